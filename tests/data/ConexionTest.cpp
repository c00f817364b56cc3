#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uSecretos.h"
#include "platform/Exception.h"
#include "platform/Logger.h"
#include "support/TestUtil.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Collects every logged line; workers log too.
class CanalCaptura : public TLogChannel {
 public:
  CanalCaptura(std::mutex& m, std::vector<std::string>& lineas) : m_(m), lineas_(lineas) {}
  void Deliver(const TLogMessage& msg) override {
    std::lock_guard<std::mutex> l(m_);
    lineas_.push_back(msg.MsgText);
  }

 private:
  std::mutex& m_;
  std::vector<std::string>& lineas_;
};

// Runs the independent fixture program; its exit status.
int CrearBaseIndependiente(const std::string& ruta, const std::string& clave, const std::string& texto) {
  const std::string programa = KESTROVA_BINARY_DIR "/tests/crear_base_mc";
  std::vector<std::string> args{programa, ruta, clave, texto};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int estado = 0;
  waitpid(pid, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// First column of the first row, or the error text behind "ERROR: ".
std::string Valor(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    return "ERROR: " + std::string(sqlite3_errmsg(db));
  std::string r;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    r = t ? reinterpret_cast<const char*>(t) : "";
  } else if (rc != SQLITE_DONE) {
    r = "ERROR: " + std::string(sqlite3_errmsg(db));
  }
  sqlite3_finalize(st);
  return r;
}

std::string MensajeDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<sin excepción>";
}

class ConexionTest : public testing::Test {
 protected:
  void SetUp() override {
    dmConnection.DataModuleCreate();
    dmConnection.MaxIntentosBloqueo = 100;
    dmConnection.PausaBloqueoMs = 50;
    ruta_ = ObtenerDirectorioApp() + "empresa";
    dmConnection.ArchivoBaseDatos = ruta_;
    clave_ = dmConnection.ClaveBaseDatos.Get();
    LocalPOS.lastuser = "cajero@empresa";
    Logger().ClearChannels();
    Logger().AddChannel(std::make_unique<CanalCaptura>(mLog_, log_));
  }
  void TearDown() override {
    LiberarConexionGlobal();
    Logger().ClearChannels();
    dmConnection.ArchivoBaseDatos = "";
    LocalPOS.lastuser.clear();
    // The key of this test must not have reached any logged line.
    for (const auto& l : Lineas()) {
      EXPECT_EQ(l.find(clave_), std::string::npos) << l;
      EXPECT_EQ(l.find("PRAGMA key"), std::string::npos) << l;
    }
  }
  std::vector<std::string> Lineas() {
    std::lock_guard<std::mutex> l(mLog_);
    return log_;
  }
  void CrearBase(const std::string& clave) { ASSERT_EQ(CrearBaseIndependiente(ruta_, clave, "hola"), 0); }

  std::string ruta_;
  std::string clave_;
  std::mutex mLog_;
  std::vector<std::string> log_;
};

// A second handle on the file that holds it locked (rollback journal,
// exclusive transaction) until released.
struct Bloqueador {
  TSQLite3Connection c;
  explicit Bloqueador(const std::string& ruta, const std::string& clave) {
    c.DatabaseName = ruta;
    c.Password = clave;
    c.Open();
    EXPECT_EQ(sqlite3_exec(c.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void Liberar() { sqlite3_exec(c.Handle(), "COMMIT", nullptr, nullptr, nullptr); }
};

// ---------------------------------------------------------------- opening

TEST_F(ConexionTest, GlobalAbreBaseDeOtroProgramaYLaDejaEnWal) {
  // The installation's key: 32 lower-case letters and digits.
  ASSERT_EQ(clave_.size(), 32u);
  for (const char c : clave_) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << clave_;
  EXPECT_EQ(clave_, ObtenerClaveBaseDatos());
  CrearBase(clave_);
  {
    // Plain SQLite, without the key, cannot read the file.
    sqlite3* sinClave = nullptr;
    ASSERT_EQ(sqlite3_open_v2(ruta_.c_str(), &sinClave, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(Valor(sinClave, "SELECT texto FROM Datos"), "ERROR: file is not a database");
    sqlite3_close(sinClave);
  }

  CrearConexionGlobal();
  ASSERT_TRUE(ConexionGlobal && ConexionGlobal->Connected());
  ASSERT_TRUE(TransaccionGlobal);
  EXPECT_EQ(TransaccionGlobal->Database(), ConexionGlobal.get());
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "SELECT texto FROM Datos WHERE id = 1"), "hola");
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "PRAGMA synchronous"), "1");
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "PRAGMA temp_store"), "2");
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "SELECT wxsqlite3_config('cipher')"), "aes128cbc");

  // A second call keeps the shared connection it has.
  TSQLite3Connection* antes = ConexionGlobal.get();
  CrearConexionGlobal();
  EXPECT_EQ(ConexionGlobal.get(), antes);
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(ConexionTest, PrivadaCreaArchivoNuevoCifradoYEnWal) {
  std::unique_ptr<TSQLite3Connection> c;
  ASSERT_TRUE(CrearConexion(c));
  ASSERT_TRUE(c && c->Connected());
  EXPECT_EQ(c->DatabaseName, ruta_);
  EXPECT_EQ(Valor(c->Handle(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(Valor(c->Handle(), "PRAGMA temp_store"), "2");
  EjecutarSQLDirecto(c.get(), "CREATE TABLE t(x TEXT); INSERT INTO t VALUES ('fila');");
  CerrarConexion(c);
  EXPECT_FALSE(c);
  EXPECT_NE(LeerArchivo(ruta_).rfind("SQLite format 3", 0), 0u);

  // Opened again by the shared connection with the same key.
  CrearConexionGlobal();
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "SELECT x FROM t"), "fila");
}

TEST_F(ConexionTest, ErroresDeConexionLleganAlLlamadorYAlLog) {
  CrearBase("zzzzzz99");  // another installation's key

  const std::string global = MensajeDe(CrearConexionGlobal);
  EXPECT_EQ(global, "Error al conectar BD Global: Query failed: file is not a database");
  EXPECT_FALSE(ConexionGlobal);
  EXPECT_FALSE(TransaccionGlobal);

  std::unique_ptr<TSQLite3Connection> c;
  const std::string privada = MensajeDe([&] { CrearConexion(c); });
  EXPECT_EQ(privada, "Error al conectar BD: Query failed: file is not a database: " + ruta_);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->Connected());
  CerrarConexion(c);

  // A file that cannot be opened at all.
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "no-existe/empresa";
  EXPECT_EQ(MensajeDe([&] { CrearConexion(c); }),
            "Error al conectar BD: unable to open database file: " + ObtenerDirectorioApp() + "no-existe/empresa");

  const std::vector<std::string> esperadas{
      "cajero@empresa: CrearConexionGlobal ERROR:  Query failed: file is not a database",
      "cajero@empresa: CrearConexion ERROR:  Query failed: file is not a database: " + ruta_,
      "cajero@empresa: CrearConexion ERROR:  unable to open database file: " + ObtenerDirectorioApp() +
          "no-existe/empresa"};
  EXPECT_EQ(Lineas(), esperadas);
  for (const auto& m : {global, privada}) EXPECT_EQ(m.find(clave_), std::string::npos);

  // The shared connection can still be made once the right file is there.
  fs::remove(ruta_);
  dmConnection.ArchivoBaseDatos = ruta_;
  CrearBase(clave_);
  CrearConexionGlobal();
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "SELECT texto FROM Datos"), "hola");
}

TEST_F(ConexionTest, BaseBloqueadaSeReintentaHastaLiberarse) {
  CrearBase(clave_);
  for (bool global : {true, false}) {
    SCOPED_TRACE(global ? "global" : "privada");
    Bloqueador otro(ruta_, clave_);
    std::atomic<bool> liberada{false};
    std::thread liberador([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      liberada = true;
      otro.Liberar();
    });
    std::unique_ptr<TSQLite3Connection> c;
    if (global)
      CrearConexionGlobal();
    else
      EXPECT_TRUE(CrearConexion(c));
    // It could only have got through after the lock was gone.
    EXPECT_TRUE(liberada.load());
    liberador.join();
    TSQLite3Connection* abierta = global ? ConexionGlobal.get() : c.get();
    ASSERT_TRUE(abierta && abierta->Connected());
    EXPECT_EQ(Valor(abierta->Handle(), "PRAGMA journal_mode"), "wal");
    LiberarConexionGlobal();
    CerrarConexion(c);
    // Back to a rollback journal, so the next holder can lock readers out.
    TSQLite3Connection r;
    r.DatabaseName = ruta_;
    r.Password = clave_;
    r.Open();
    ASSERT_EQ(Valor(r.Handle(), "PRAGMA journal_mode=DELETE"), "delete");
  }
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(ConexionTest, BaseQueNuncaSeLiberaTerminaEnElLimite) {
  CrearBase(clave_);
  dmConnection.MaxIntentosBloqueo = 3;
  dmConnection.PausaBloqueoMs = 5;
  Bloqueador otro(ruta_, clave_);

  EXPECT_EQ(MensajeDe(CrearConexionGlobal), "Error al conectar BD Global: Query failed: database is locked");
  EXPECT_FALSE(ConexionGlobal);
  std::unique_ptr<TSQLite3Connection> c;
  EXPECT_EQ(MensajeDe([&] { CrearConexion(c); }), "Error al conectar BD: Query failed: database is locked: " + ruta_);

  const std::vector<std::string> esperadas{
      "cajero@empresa: CrearConexionGlobal ERROR:  Query failed: database is locked",
      "cajero@empresa: CrearConexion ERROR:  Query failed: database is locked: " + ruta_};
  EXPECT_EQ(Lineas(), esperadas);
  otro.Liberar();
}

TEST_F(ConexionTest, SinRutaNoHayConexion) {
  dmConnection.ArchivoBaseDatos = "";
  const auto antes = std::distance(fs::directory_iterator(ObtenerDirectorioApp()), fs::directory_iterator());
  std::unique_ptr<TSQLite3Connection> c;
  EXPECT_FALSE(CrearConexion(c));
  ASSERT_TRUE(c);  // the unopened object stays with the caller
  EXPECT_FALSE(c->Connected());
  CerrarConexion(c);
  EXPECT_EQ(MensajeDe([] { TConexionDeLlamada llamada; }), "No se puede conectar a la BD.");
  EXPECT_EQ(std::distance(fs::directory_iterator(ObtenerDirectorioApp()), fs::directory_iterator()), antes);
  EXPECT_TRUE(Lineas().empty());
}

// ---------------------------------------------------------------- library and key

TEST_F(ConexionTest, CargarLibreriaUnaVezYFalloSinCarpeta) {
  const std::string carpeta = ObtenerDirectorioApp();
  fs::remove_all(carpeta);
  EXPECT_TRUE(dmConnection.CargarLibreria());
  EXPECT_TRUE(dmConnection.SQLDBLibraryLoader.Enabled);
  EXPECT_TRUE(fs::is_directory(carpeta));
  fs::remove_all(carpeta);
  EXPECT_TRUE(dmConnection.CargarLibreria());  // already loaded: no disk work
  EXPECT_FALSE(fs::exists(carpeta));

  // The data folder cannot be made: a file stands where its parent should be.
  const std::string xdg = CarpetaDePrueba();
  EscribirArchivo(xdg + "/archivo", "x");
  setenv("XDG_CONFIG_HOME", (xdg + "/archivo").c_str(), 1);
  dmConnection.SQLDBLibraryLoader.Enabled = false;
  EXPECT_FALSE(dmConnection.CargarLibreria());
  EXPECT_FALSE(dmConnection.SQLDBLibraryLoader.Enabled);
  std::unique_ptr<TSQLite3Connection> c;
  EXPECT_EQ(MensajeDe([&] { CrearConexion(c); }), "No se puede cargar libreria BD.");
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
}

TEST_F(ConexionTest, ClaveNuncaApareceEnLosMensajes) {
  std::unique_ptr<TSQLite3Connection> c;
  ASSERT_TRUE(CrearConexion(c));
  struct Caso {
    std::string sql;
    std::string mensaje;
  } casos[] = {
      {"SELEC 1", "Query failed: near \"SELEC\": syntax error"},
      // Bracketed: a key may start with a digit.
      {"SELECT [" + clave_ + "]", "Query failed: no such column: ***"},
      {"SELECT * FROM \"" + clave_ + "x\"", "Query failed: no such table: ***x"},
  };
  for (const auto& caso : casos) EXPECT_EQ(MensajeDe([&] { EjecutarSQLDirecto(c.get(), caso.sql); }), caso.mensaje);
  EXPECT_NO_THROW(EjecutarSQLDirecto(nullptr, "SELEC 1"));

  // A key that is not set yet is read from the secrets, never left empty.
  CerrarConexion(c);
  dmConnection.ClaveBaseDatos = "";
  ASSERT_TRUE(CrearConexion(c));
  EXPECT_EQ(c->Password, clave_);
}

// ---------------------------------------------------------------- choice of connection

TEST_F(ConexionTest, EleccionDeConexionPorHilo) {
  CrearBase(clave_);
  auto leer = [](TConexionDeLlamada& l) { return Valor(l.Conexion().Handle(), "SELECT texto FROM Datos"); };

  {  // before login: a private connection, also on the main thread
    TConexionDeLlamada l;
    EXPECT_TRUE(l.EsPrivada());
    EXPECT_EQ(leer(l), "hola");
  }
  CrearConexionGlobal();
  {
    TConexionDeLlamada l;
    EXPECT_TRUE(l.EsCompartida());
    EXPECT_EQ(&l.Conexion(), ConexionGlobal.get());
    EXPECT_EQ(&l.Transaccion(), TransaccionGlobal.get());
    EXPECT_EQ(leer(l), "hola");
  }
  EXPECT_TRUE(ConexionGlobal->Connected());

  // A worker: its own connection and transaction, gone at the end of the
  // call, also when the call fails.
  std::string texto;
  bool privada = false;
  std::thread([&] {
    try {
      TConexionDeLlamada l;
      privada = l.EsPrivada() && &l.Conexion() != ConexionGlobal.get() &&
                &l.Transaccion() != TransaccionGlobal.get() && l.Transaccion().Database() == &l.Conexion();
      l.Transaccion().StartTransaction();
      EjecutarSQLDirecto(&l.Conexion(), "INSERT INTO Datos(id, texto) VALUES (2, 'no queda')");
      texto = leer(l);
      throw Exception("falla la rutina");
    } catch (const Exception&) {
    }
  }).join();
  EXPECT_TRUE(privada);
  EXPECT_EQ(texto, "hola");
  // Its transaction was rolled back with it.
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "SELECT count(*) FROM Datos"), "1");

  // With every connection closed, SQLite removes the write-ahead log: none
  // was left open.
  LiberarConexionGlobal();
  EXPECT_TRUE(fs::exists(ruta_));
  EXPECT_FALSE(fs::exists(ruta_ + "-wal"));
}

TEST_F(ConexionTest, ConexionDelLlamadorSeRespeta) {
  CrearBase(clave_);
  CrearConexionGlobal();
  std::unique_ptr<TSQLite3Connection> propia;
  ASSERT_TRUE(CrearConexion(propia));
  TSQLTransaction delLlamador(propia.get());
  delLlamador.StartTransaction();
  {
    TConexionDeLlamada l(propia.get());
    EXPECT_FALSE(l.EsCompartida());
    EXPECT_FALSE(l.EsPrivada());
    EXPECT_EQ(&l.Conexion(), propia.get());
    EXPECT_TRUE(l.Transaccion().Active());  // the caller's, seen on the handle
  }
  // The call neither closed the caller's connection nor ended its transaction.
  EXPECT_TRUE(propia->Connected());
  EXPECT_TRUE(delLlamador.Active());
  delLlamador.Commit();
  {
    TConexionDeLlamada l(propia.get());
    l.Transaccion().StartTransaction();
    EjecutarSQLDirecto(&l.Conexion(), "INSERT INTO Datos(id, texto) VALUES (2, 'no queda')");
  }
  // What the call began and left open is rolled back.
  EXPECT_FALSE(delLlamador.Active());
  EXPECT_EQ(Valor(propia->Handle(), "SELECT count(*) FROM Datos"), "1");
}

// ---------------------------------------------------------------- transactions

TEST_F(ConexionTest, TransaccionYHayTransaccionActiva) {
  TransaccionGlobal.reset();
  EXPECT_FALSE(HayTransaccionActiva(nullptr));
  EXPECT_FALSE(TransaccionGlobal);

  CrearBase(clave_);
  CrearConexionGlobal();
  TSQLTransaction& t = *TransaccionGlobal;
  EXPECT_FALSE(t.Active());
  EXPECT_EQ(MensajeDe([&] { t.Commit(); }), "cannot commit - no transaction is active");
  EXPECT_FALSE(HayTransaccionActiva(nullptr));
  EXPECT_FALSE(t.Active());  // a nil connection leaves it alone

  t.StartTransaction();
  EjecutarSQLDirecto(ConexionGlobal.get(), "INSERT INTO Datos(id, texto) VALUES (2, 'dos')");
  EXPECT_TRUE(HayTransaccionActiva(ConexionGlobal.get()));
  t.Commit();
  EXPECT_FALSE(t.Active());

  // Neither a worker nor the main thread starts the shared transaction by
  // asking: an idle transaction would hold the main thread's reads on an old
  // snapshot.
  bool resultado = true;
  std::thread([&] { resultado = HayTransaccionActiva(ConexionGlobal.get()); }).join();
  EXPECT_FALSE(resultado);
  EXPECT_FALSE(HayTransaccionActiva(ConexionGlobal.get()));
  EXPECT_FALSE(t.Active());

  // A closed shared connection is opened again by the next transaction,
  // without the configuration statements but with its key.
  CerrarConexionGlobal();
  EXPECT_TRUE(ConexionGlobal);
  EXPECT_FALSE(ConexionGlobal->Connected());
  EXPECT_FALSE(t.Active());
  t.StartTransaction();
  EXPECT_TRUE(ConexionGlobal->Connected());
  EXPECT_EQ(Valor(ConexionGlobal->Handle(), "SELECT texto FROM Datos WHERE id = 2"), "dos");
  t.Commit();

  TSQLTransaction suelta;
  EXPECT_FALSE(suelta.Active());
  EXPECT_EQ(MensajeDe([&] { suelta.StartTransaction(); }), "La transacción no tiene una conexión asignada");
}

TEST(ConexionSQLite3, AbrirSinNombreOConArchivoAjeno) {
  TSQLite3Connection c;
  EXPECT_EQ(MensajeDe([&] { c.Open(); }), "No se indicó el archivo de la base de datos");
  EXPECT_FALSE(c.Connected());
  c.DatabaseName = CarpetaDePrueba() + "/no-existe/base";
  EXPECT_EQ(MensajeDe([&] { c.Open(); }), "unable to open database file");
  EXPECT_FALSE(c.Connected());
  c.DatabaseName = CarpetaDePrueba() + "/base";
  c.Open();
  ASSERT_TRUE(c.Connected());
  // The alias is there on every open.
  EXPECT_EQ(Valor(c.Handle(), "SELECT wxsqlite3_config('cipher')"), "aes128cbc");
  c.Close();
  c.Close();
  EXPECT_EQ(c.Handle(), nullptr);
}

}  // namespace
