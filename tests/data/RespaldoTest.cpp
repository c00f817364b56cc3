#include "data/uRespaldo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <zip.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BaseLocalPrueba.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uEnlacesDatos.h"
#include "support/TestUtil.h"

namespace {

namespace fs = std::filesystem;

using Entradas = std::vector<std::pair<std::string, std::string>>;

// Names in a folder, sorted ("" for none).
std::vector<std::string> Nombres(const std::string& carpeta) {
  std::vector<std::string> r;
  std::error_code ec;
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec))
    r.push_back(it->path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

// Entry names of an archive, in order, each with its content.
Entradas LeerZip(const std::string& archivo) {
  Entradas r;
  int error = 0;
  zip_t* za = zip_open(archivo.c_str(), ZIP_RDONLY, &error);
  if (!za) return r;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    const char* nombre = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    std::string contenido;
    if (zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0)) {
      char b[4096];
      zip_int64_t n = 0;
      while ((n = zip_fread(f, b, sizeof b)) > 0) contenido.append(b, static_cast<size_t>(n));
      zip_fclose(f);
    }
    r.emplace_back(nombre ? nombre : "", contenido);
  }
  zip_discard(za);
  return r;
}

std::vector<std::string> NombresDe(const Entradas& e) {
  std::vector<std::string> r;
  for (const auto& [n, c] : e) r.push_back(n);
  return r;
}

// An archive with exactly these entries (names stored as given).
void ArmarZip(const std::string& archivo, const Entradas& entradas) {
  int error = 0;
  zip_t* za = zip_open(archivo.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const auto& [nombre, contenido] : entradas) {
    zip_source_t* s = zip_source_buffer(za, contenido.data(), contenido.size(), 0);
    ASSERT_GE(zip_file_add(za, nombre.c_str(), s, ZIP_FL_ENC_RAW), 0) << nombre;
  }
  ASSERT_EQ(zip_close(za), 0);
}

// First column of the first row of a keyed file, or "ERROR: ...".
std::string ValorEn(const std::string& ruta, const std::string& clave, const std::string& sql) {
  TSQLite3Connection c;
  c.DatabaseName = ruta;
  c.Password = clave;
  c.OpenFlags = SQLITE_OPEN_READWRITE;
  try {
    c.Open();
  } catch (const std::exception& e) {
    return std::string("ERROR: ") + e.what();
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c.Handle(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
    return "ERROR: " + std::string(sqlite3_errmsg(c.Handle()));
  std::string r;
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return r;
}

class Respaldo : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t(v) VALUES('original')");
    LocalPOS.NombreUltimoBackup.clear();
    LocalPOS.CantidadDeBackup = 9999;
    LocalPOS.LimpiarDatosViejos = false;
    LocalPOS.DiasDatosALimpiar = 60;
  }
  void TearDown() override {
    EnlacesDatos.LimpiarDatosViejos = nullptr;
    LocalPOS.NombreUltimoBackup.clear();
    LocalPOS.CantidadDeBackup = 0;
    LocalPOS.LimpiarDatosViejos = false;
    BaseLocalPrueba::TearDown();
  }

  static std::string Dir() { return ObtenerDirectorioApp(); }
  static std::string Carpeta() { return ObtenerDirectorioApp() + "backup"; }

  // The bytes of a new database keyed with `clave`, holding table t.
  std::string BaseConClave(const std::string& clave) {
    const std::string ruta = CarpetaDePrueba() + "/ajena-" + std::to_string(++ajenas_);
    {
      TSQLite3Connection c;
      c.DatabaseName = ruta;
      c.Password = clave;
      c.Open();
      Sql(c, "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT); INSERT INTO t(v) VALUES('del respaldo')");
    }
    return LeerArchivo(ruta);
  }

  // Nothing of a restore is left in the data folder.
  void SinRestosDeRestauracion() {
    for (const auto& n : Nombres(Dir())) EXPECT_EQ(n.find("restaurar"), std::string::npos) << n;
    EXPECT_FALSE(fs::exists(ruta_ + ".bak1"));
  }

  int ajenas_ = 0;
};

TEST_F(Respaldo, ArchivoFechadoConInstantaneaCifradaYArchivosLaterales) {
  // The account as typed names the side files; its lower case names the
  // database and the archive.
  CuentaActual = "Empresa";
  EscribirArchivo(Dir() + "Empresa_listas.json", "[\"listas\"]");
  Sql("INSERT INTO t(v) VALUES('segunda')");

  ASSERT_TRUE(HacerBackup());
  const std::string nombre = LocalPOS.NombreUltimoBackup;
  ASSERT_EQ(nombre.size(), std::string("empresa").size() + 14 + 4) << nombre;
  EXPECT_EQ(nombre.substr(0, 7), "empresa");
  EXPECT_EQ(nombre.find_first_not_of("0123456789", 7), 21u) << nombre;
  EXPECT_EQ(nombre.substr(21), ".zip");
  // Only the archive stays: the copies it was made from are gone.
  EXPECT_EQ(Nombres(Carpeta()), std::vector<std::string>{nombre});

  // The snapshot is whole on its own: no companion entries.
  const Entradas entradas = LeerZip(Carpeta() + "/" + nombre);
  EXPECT_EQ(NombresDe(entradas), (std::vector<std::string>{"empresa.bak", "empresa_listas.json.bak"}));
  ASSERT_EQ(entradas.size(), 2u);
  EXPECT_EQ(entradas[1].second, "[\"listas\"]");

  // Keyed like the live database: it opens with the key and only with it.
  const std::string copia = CarpetaDePrueba() + "/copia";
  EscribirArchivo(copia, entradas[0].second);
  EXPECT_EQ(ValorEn(copia, dmConnection.Clave(), "SELECT group_concat(v) FROM t"), "original,segunda");
  EXPECT_EQ(ValorEn(copia, dmConnection.Clave(), "PRAGMA quick_check"), "ok");
  EXPECT_EQ(ValorEn(copia, "", "SELECT count(*) FROM t").rfind("ERROR: ", 0), 0u);
}

TEST_F(Respaldo, LimpiezaDeDatosViejosSoloCuandoEstaActivada) {
  for (const bool activada : {false, true}) {
    std::vector<int32_t> llamadas;
    EnlacesDatos.LimpiarDatosViejos = [&](int32_t dias) {
      llamadas.push_back(dias);
      return true;
    };
    LocalPOS.LimpiarDatosViejos = activada;
    LocalPOS.DiasDatosALimpiar = 45;
    EXPECT_TRUE(HacerBackup());
    EXPECT_EQ(llamadas, activada ? std::vector<int32_t>{45} : std::vector<int32_t>{}) << activada;
  }
}

TEST_F(Respaldo, PodaSoloLosArchivosMasViejosDeLaCuenta) {
  const std::vector<std::string> propios = {"empresa20230101000001.zip", "empresa20230101000002.zip",
                                            "empresa20230101000003.zip", "empresa20230101000004.zip",
                                            "empresa20230101000005.zip"};
  // Another account whose name starts with this one, and names that are
  // not archives of this account.
  const std::vector<std::string> ajenos = {"empresa220230101000000.zip", "empresa.zip", "empresa2023.zip",
                                           "otra20230101000001.zip"};
  struct Caso {
    int32_t guardar;
    std::vector<std::string> quedanPropios;
  };
  const std::vector<Caso> casos = {
      {3, {propios[3], propios[4]}},
      {9999, propios},
      {0, propios},
      {-1, propios},
  };
  for (const auto& caso : casos) {
    fs::remove_all(Carpeta());
    fs::create_directories(Carpeta());
    for (const auto& n : propios) EscribirArchivo(Carpeta() + "/" + n, "zip");
    for (const auto& n : ajenos) EscribirArchivo(Carpeta() + "/" + n, "zip");
    LocalPOS.CantidadDeBackup = caso.guardar;

    ASSERT_TRUE(HacerBackup());
    std::vector<std::string> esperados = caso.quedanPropios;
    esperados.push_back(LocalPOS.NombreUltimoBackup);
    esperados.insert(esperados.end(), ajenos.begin(), ajenos.end());
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(Nombres(Carpeta()), esperados) << "guardar " << caso.guardar;
  }
}

TEST_F(Respaldo, CopiaConsistenteMientrasOtroHiloEscribe) {
  // Enough data for the copy to take a while, and two tables that every
  // write changes together.
  Sql("CREATE TABLE a(id INTEGER PRIMARY KEY, relleno BLOB);"
      "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 3000)"
      "  INSERT INTO a SELECT n, randomblob(2000) FROM c;"
      "CREATE TABLE p(id INTEGER PRIMARY KEY); CREATE TABLE q(id INTEGER PRIMARY KEY)");
  CrearConexionGlobal();

  std::atomic<bool> parar{false};
  std::atomic<int> escritas{0};
  std::atomic<int> fallidas{0};
  std::thread escritor([&] {
    for (int i = 1; !parar; ++i) {
      std::string error;
      const std::string n = std::to_string(i);
      if (!EjecutarQuery("p", "INSERT INTO p VALUES(" + n + "); INSERT INTO q VALUES(" + n + ");", error)) {
        ++fallidas;
        return;
      }
      escritas = i;
    }
  });
  while (escritas < 20 && fallidas == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const int antes = escritas;
  const bool hecho = HacerBackup();
  const std::string nombre = LocalPOS.NombreUltimoBackup;
  const int escritasDurante = escritas - antes;
  parar = true;
  escritor.join();
  ASSERT_TRUE(hecho);
  ASSERT_EQ(fallidas, 0);
  EXPECT_GT(escritasDurante, 0);

  ASSERT_TRUE(RestaurarBackup(Carpeta() + "/" + nombre));
  EXPECT_EQ(Valor("PRAGMA quick_check"), "ok");
  // Every write the copy saw is there whole: the same ids in both tables,
  // with no gap, at least all written before the copy began.
  const int filas = std::stoi(Valor("SELECT count(*) FROM p"));
  EXPECT_GE(filas, antes);
  EXPECT_LE(filas, escritas.load());
  EXPECT_EQ(Valor("SELECT count(*) FROM q"), std::to_string(filas));
  EXPECT_EQ(Valor("SELECT coalesce(max(id), 0) FROM p"), std::to_string(filas));
  EXPECT_EQ(Valor("SELECT coalesce(max(id), 0) FROM q"), std::to_string(filas));
  EXPECT_EQ(Valor("SELECT count(*) FROM a"), "3000");
  EXPECT_TRUE(fs::exists(ruta_ + ".bak1"));
}

TEST_F(Respaldo, RestaurarElUltimoRespaldoGuardado) {
  EscribirArchivo(Dir() + "empresa_pp.json", "{\"pp\":1}");
  ASSERT_TRUE(HacerBackup());
  // The name comes from the settings file, not from memory.
  EscribirArchivo(Dir() + "config.json",
                  "{\"empresa\":{\"NombreUltimoBackup\":\"" + LocalPOS.NombreUltimoBackup + "\"}}");
  LocalPOS.NombreUltimoBackup.clear();
  Sql("INSERT INTO t(v) VALUES('posterior')");
  // Write-ahead files of the replaced database must not stay beside the
  // restored one.
  EscribirArchivo(ruta_ + "-wal", "wal viejo");
  EscribirArchivo(ruta_ + "-shm", "shm viejo");

  ASSERT_TRUE(RestaurarBackup(""));
  EXPECT_EQ(LeerArchivo(ruta_ + "-wal.bak1"), "wal viejo");
  EXPECT_EQ(LeerArchivo(ruta_ + "-shm.bak1"), "shm viejo");
  EXPECT_NE(LeerArchivo(ruta_ + "-wal"), "wal viejo");
  EXPECT_EQ(Valor("SELECT group_concat(v) FROM t"), "original");
  EXPECT_EQ(ValorEn(ruta_ + ".bak1", dmConnection.Clave(), "SELECT group_concat(v) FROM t"), "original,posterior");
  // The side file comes back under its ".bak" name; the one in use stays.
  EXPECT_EQ(LeerArchivo(Dir() + "empresa_pp.json.bak"), "{\"pp\":1}");
  EXPECT_EQ(LeerArchivo(Dir() + "empresa_pp.json"), "{\"pp\":1}");
  for (const auto& n : Nombres(Dir())) EXPECT_EQ(n.find("restaurar"), std::string::npos) << n;
}

TEST_F(Respaldo, RestaurarSinArchivoNiNombreGuardadoNoTocaNada) {
  ASSERT_TRUE(HacerBackup());
  // The settings file has no last backup, whatever memory says.
  EscribirArchivo(Dir() + "config.json", "{\"empresa\":{}}");
  EXPECT_FALSE(RestaurarBackup(""));
  EXPECT_FALSE(RestaurarBackup(Carpeta() + "/empresa20000101000000.zip"));
  EXPECT_EQ(Valor("SELECT v FROM t"), "original");
  SinRestosDeRestauracion();
  EXPECT_TRUE(
      AlgunaLineaCon("RestaurarBackup ERROR: no existe el respaldo " + Carpeta() + "/empresa20000101000000.zip"));
}

TEST_F(Respaldo, ArchivosManipuladosSeRechazanEnteros) {
  const std::string valida = BaseConClave(dmConnection.Clave());
  const std::string fuera = CarpetaDePrueba() + "/fuera";
  struct Caso {
    const char* que;
    Entradas entradas;
  };
  const std::vector<Caso> casos = {
      {"sale de la carpeta", {{"empresa.bak", valida}, {"../x", "x"}}},
      {"ruta absoluta", {{"empresa.bak", valida}, {fuera, "x"}}},
      {"sin base de datos", {{"empresa_listas.json.bak", "[]"}}},
      {"otra clave", {{"empresa.bak", BaseConClave("otraclave99")}}},
      {"no es una base de datos", {{"empresa.bak", "esto no es una base de datos, solo texto de relleno"}}},
      {"base vacia", {{"empresa.bak", ""}}},
      {"entrada de mas", {{"empresa.bak", valida}, {"extra.txt", "x"}}},
      {"otra cuenta", {{"otra.bak", valida}}},
      {"otra clave con un sello roto", {{"empresa.bak", BaseConClave("otraclave99")}, {"empresa_clave.json.bak", "{}"}}},
  };
  const std::string archivo = CarpetaDePrueba() + "/manipulado.zip";
  for (const auto& caso : casos) {
    ArmarZip(archivo, caso.entradas);
    EXPECT_FALSE(RestaurarBackup(archivo)) << caso.que;
    EXPECT_EQ(Valor("SELECT v FROM t"), "original") << caso.que;
    EXPECT_FALSE(fs::exists(fuera)) << caso.que;
    EXPECT_FALSE(fs::exists(Dir() + "x")) << caso.que;
    EXPECT_FALSE(fs::exists(Dir() + "extra.txt")) << caso.que;
    SinRestosDeRestauracion();
  }
  // Each refusal tells why, in the checker's own words.
  EXPECT_TRUE(AlgunaLineaCon("RestaurarBackup ERROR: la base de datos del respaldo está vacía"));
  // The same valid database alone is accepted.
  ArmarZip(archivo, {{"empresa.bak", valida}});
  EXPECT_TRUE(RestaurarBackup(archivo));
  EXPECT_EQ(Valor("SELECT v FROM t"), "del respaldo");
}

// What an archive would unpack to is weighed before anything is written:
// beyond the restore's limit, or beyond the free space of the data folder's
// disk less the room kept free, the archive is refused with the figures and
// nothing lands on the disk. A small hand-made bomb (4 MiB of zeros in a
// few kilobytes) stands for the big one, with the limit lowered to 1 MiB.
TEST_F(Respaldo, RespaldoQueNoCabeOPasaElLimiteNoSeDescomprime) {
  const std::string archivo = CarpetaDePrueba() + "/bomba.zip";
  ArmarZip(archivo, {{"empresa.bak", std::string(4 << 20, '\0')}});
  ASSERT_LT(fs::file_size(archivo), 20000u);
  const int64_t limite = LimiteRestauracion, reserva = ReservaLibreRestauracion;
  LimiteRestauracion = 1 << 20;
  EXPECT_FALSE(RestaurarBackup(archivo));
  LimiteRestauracion = limite;
  EXPECT_TRUE(AlgunaLineaCon("RestaurarBackup ERROR: el respaldo descomprimido ocuparía 4194304 bytes, más que el "
                             "límite de 1048576"));
  ReservaLibreRestauracion = INT64_MAX / 2;
  EXPECT_FALSE(RestaurarBackup(archivo));
  ReservaLibreRestauracion = reserva;
  EXPECT_TRUE(AlgunaLineaCon("RestaurarBackup ERROR: no hay lugar en el disco para descomprimir el respaldo: "
                             "ocuparía 4194304 bytes"));
  EXPECT_EQ(Valor("SELECT v FROM t"), "original");
  SinRestosDeRestauracion();
}

TEST_F(Respaldo, ReinicioApartaLaBaseConSusCompaneros) {
  CrearConexionGlobal();
  std::string error;
  ASSERT_TRUE(EjecutarQuery("t", "INSERT INTO t(v) VALUES('compartida')", error)) << error;
  // Another handle keeps the write-ahead files present, as a worker's would.
  auto otra = Abrir();
  Sql(*otra, "SELECT count(*) FROM t");
  ASSERT_TRUE(fs::exists(ruta_ + "-wal"));
  ASSERT_TRUE(fs::exists(ruta_ + "-shm"));
  EscribirArchivo(ruta_ + ".bak", "reinicio anterior");
  EscribirArchivo(ruta_ + "-wal.bak", "reinicio anterior");

  EliminarBaseDeDatos();
  otra.reset();
  EXPECT_EQ(ConexionGlobal, nullptr);
  for (const char* s : {"", "-wal", "-shm"}) {
    EXPECT_FALSE(fs::exists(ruta_ + s)) << s;
    EXPECT_TRUE(fs::exists(ruta_ + s + ".bak")) << s;
  }
  EXPECT_NE(LeerArchivo(ruta_ + "-wal.bak"), "reinicio anterior");
  // Checkpointed before the move: the moved file holds every committed row.
  const std::string apartada = CarpetaDePrueba() + "/apartada";
  fs::copy_file(ruta_ + ".bak", apartada);
  EXPECT_EQ(ValorEn(apartada, dmConnection.Clave(), "SELECT group_concat(v) FROM t"), "original,compartida");
  EXPECT_EQ(Nombres(Carpeta()).size(), 1u);
}

TEST_F(Respaldo, ReinicioConRespaldoFallidoNoTocaLaBase) {
  // The backup folder cannot be created: a file has its name.
  EscribirArchivo(Carpeta(), "no es una carpeta");
  EliminarBaseDeDatos();
  EXPECT_TRUE(AlgunaLineaCon("HacerBackup ERROR: "));
  EXPECT_TRUE(fs::exists(ruta_));
  EXPECT_FALSE(fs::exists(ruta_ + ".bak"));
  EXPECT_EQ(Valor("SELECT v FROM t"), "original");
}

TEST_F(Respaldo, NombreDeCuentaNoValidoSeRechaza) {
  for (const std::string& bueno : std::vector<std::string>{"empresa", "Mi-Empresa_2.0", std::string(64, 'a')})
    EXPECT_TRUE(NombreDeCuentaValido(bueno)) << bueno;
  for (const std::string& malo : std::vector<std::string>{"", "../x", ".oculta", "a/b", "a b", "a\\b", "ñandú", std::string(65, 'a')})
    EXPECT_FALSE(NombreDeCuentaValido(malo)) << malo;

  for (const std::string& malo : std::vector<std::string>{"../x", ".oculta", "a/b", std::string(65, 'a')}) {
    CuentaActual = malo;
    EXPECT_FALSE(HacerBackup()) << malo;
    EXPECT_FALSE(RestaurarBackup("")) << malo;
    EXPECT_EQ(MensajeDeFallo([] { EliminarBaseDeDatos(); }), "No se puede eliminar: nombre de cuenta no valido")
        << malo;
    EXPECT_TRUE(Nombres(Carpeta()).empty()) << malo;
    EXPECT_EQ(Valor("SELECT v FROM t"), "original") << malo;
  }
  EXPECT_TRUE(AlgunaLineaCon("HacerBackup ERROR: nombre de cuenta no valido"));
}

// Another computer: its own data folder, and so its own secrets and key.
// The old computer's folder comes back when the object goes.
class OtraComputadora {
 public:
  explicit OtraComputadora(const std::string& carpeta) : anterior_(std::getenv("XDG_CONFIG_HOME")) {
    fs::create_directories(carpeta);
    setenv("XDG_CONFIG_HOME", carpeta.c_str(), 1);
    dmConnection.DataModuleCreate();
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
  }
  ~OtraComputadora() {
    LiberarConexionGlobal();
    setenv("XDG_CONFIG_HOME", anterior_.c_str(), 1);
    dmConnection.DataModuleCreate();
  }

 private:
  std::string anterior_;
};

mode_t Modo(const std::string& ruta) {
  struct stat st {};
  return ::stat(ruta.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(Respaldo, RespaldoSeRestauraEnOtraComputadoraConLaContrasenaDelAdministrador) {
  const std::string claveVieja = dmConnection.Clave();
  ASSERT_TRUE(ProtegerClaveDeRespaldo("Empresa", "Admin-Secreta 1"));
  const std::string sellada = LeerArchivo(Dir() + "empresa_clave.json");
  EXPECT_EQ(Modo(Dir() + "empresa_clave.json"), 0600u);
  EXPECT_EQ(sellada.find(claveVieja), std::string::npos);
  // Sealed already with the same password: the file is kept.
  ASSERT_TRUE(ProtegerClaveDeRespaldo("empresa", "Admin-Secreta 1"));
  EXPECT_EQ(LeerArchivo(Dir() + "empresa_clave.json"), sellada);

  Sql("INSERT INTO t(v) VALUES('de la vieja')");
  ASSERT_TRUE(HacerBackup());
  const Entradas entradas = LeerZip(Carpeta() + "/" + LocalPOS.NombreUltimoBackup);
  EXPECT_EQ(NombresDe(entradas), (std::vector<std::string>{"empresa.bak", "empresa_clave.json.bak"}));
  // The archive goes to a USB drive; the old computer is gone.
  const std::string pendrive = CarpetaDePrueba() + "/pendrive.zip";
  ASSERT_TRUE(fs::copy_file(Carpeta() + "/" + LocalPOS.NombreUltimoBackup, pendrive));

  OtraComputadora nueva(CarpetaDePrueba() + "/nueva");
  const std::string base = ObtenerDirectorioApp() + "empresa";
  ASSERT_NE(dmConnection.Clave(), claveVieja);

  // Without the password, with a wrong one, or with the admin password of
  // another account's sealed key: refused, nothing written.
  const std::string ajeno = CarpetaDePrueba() + "/ajeno.zip";
  ArmarZip(ajeno, {{"otra.bak", entradas[0].second}, {"otra_clave.json.bak", entradas[1].second}});
  CuentaActual = "otra";
  EXPECT_FALSE(RestaurarBackup(ajeno, "Admin-Secreta 1"));
  CuentaActual = "empresa";
  for (const std::string& mala : {std::string(), std::string("admin-secreta 1"), std::string("Admin-Secreta 12")}) {
    EXPECT_FALSE(RestaurarBackup(pendrive, mala)) << mala;
    EXPECT_FALSE(fs::exists(base)) << mala;
    EXPECT_FALSE(fs::exists(base + ".bak1")) << mala;
    EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "empresa_clave.json")) << mala;
    for (const auto& n : Nombres(ObtenerDirectorioApp())) EXPECT_EQ(n.find("restaurar"), std::string::npos) << n;
  }
  EXPECT_TRUE(AlgunaLineaCon("RestaurarBackup ERROR: la contraseña del administrador no abre la clave del respaldo"));
  EXPECT_TRUE(AlgunaLineaCon("se necesita la contraseña del administrador"));

  // The right password: the database is there, keyed with this computer's
  // key and only with it, and this computer's key is sealed for its own
  // archives.
  ASSERT_TRUE(RestaurarBackup(pendrive, "Admin-Secreta 1"));
  EXPECT_EQ(ValorEn(base, dmConnection.Clave(), "SELECT group_concat(v) FROM t"), "original,de la vieja");
  EXPECT_EQ(ValorEn(base, dmConnection.Clave(), "PRAGMA quick_check"), "ok");
  EXPECT_EQ(ValorEn(base, claveVieja, "SELECT count(*) FROM t").rfind("ERROR: ", 0), 0u);
  EXPECT_EQ(Modo(ObtenerDirectorioApp() + "empresa_clave.json"), 0600u);
  EXPECT_NE(LeerArchivo(ObtenerDirectorioApp() + "empresa_clave.json"), sellada);
}

}  // namespace
