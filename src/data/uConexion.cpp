#include "data/uConexion.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uSecretos.h"
#include "platform/Exception.h"
#include "platform/TThread.h"

TdmConnection dmConnection;
std::unique_ptr<TSQLite3Connection> ConexionGlobal;
std::unique_ptr<TSQLTransaction> TransaccionGlobal;

namespace {

// Namespace-scope objects are initialised before main, on the process's
// first thread.
const std::thread::id kHiloInicial = std::this_thread::get_id();

// The cipher statements, run before the configuration of every connection.
// The handle is already keyed by the open; they keep working with a library
// that needs them. Their failures are passed over without a line of their
// own: a library without wxsqlite3_config or a repeated key is no failure of
// the connection, and a database that cannot be used (locked, not a
// database) fails the configuration statements that follow with the same
// cause, which the caller retries and reports once.
void EjecutarCifrado(TSQLite3Connection* c, const std::string& clave) {
  try {
    EjecutarSQLDirecto(c, "SELECT wxsqlite3_config('sqlcipher', 'legacy', 0);");
    EjecutarSQLDirecto(c, "SELECT wxsqlite3_config('default:cipher', 'aes128cbc');");
    EjecutarSQLDirecto(c, "PRAGMA key=\"" + clave + "\";");
  } catch (...) {
  }
}

// Opens and configures `c` by the given statements, repeating the whole
// attempt while the database is locked, up to the bound of the data module.
// `antes` runs after each open (the shared connection binds its transaction
// there). Returns the empty text on success, else the message of the last
// failure; the connection is then closed.
template <typename Antes>
std::string Conectar(TSQLite3Connection* c, const std::string& clave, std::initializer_list<const char*> pragmas,
                     Antes antes) {
  const int maximo = std::max(1, dmConnection.MaxIntentosBloqueo.load());
  for (int intento = 1;; ++intento) {
    std::string error;
    try {
      c->Close();
      c->Open();
      antes();
      EjecutarCifrado(c, clave);
      // A lock met here, after the open, repeats the whole attempt too: a
      // connection left half configured would run without write-ahead
      // logging.
      for (const char* sql : pragmas) EjecutarSQLDirecto(c, sql);
      return {};
    } catch (const std::exception& e) {
      error = e.what();
    }
    c->Close();
    if (!EsBaseBloqueada(error) || intento >= maximo) return error;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, dmConnection.PausaBloqueoMs.load())));
  }
}

}  // namespace

// ---------------------------------------------------------------- data module

void TdmConnection::DataModuleCreate() {
  SQLDBLibraryLoader.Enabled = false;
  ArchivoBaseDatos = "";
  ClaveBaseDatos = ObtenerClaveBaseDatos();
}

std::string TdmConnection::Clave() {
  std::string clave = ClaveBaseDatos.Get();
  if (clave.empty()) {
    clave = ObtenerClaveBaseDatos();
    ClaveBaseDatos = clave;
  }
  return clave;
}

bool TdmConnection::CargarLibreria() {
  if (SQLDBLibraryLoader.Enabled) return true;
  std::lock_guard<std::mutex> l(mCargar_);
  if (SQLDBLibraryLoader.Enabled) return true;
  try {
    const std::string carpeta = ObtenerDirectorioApp();
    std::error_code ec;
    if (!std::filesystem::is_directory(carpeta, ec)) {
      std::filesystem::create_directories(carpeta, ec);
      if (ec) {
        LogErrorRutina("CargarLibreria/" + carpeta, ec.message());
        return false;
      }
    }
    SQLDBLibraryLoader.Enabled = true;
    return true;
  } catch (...) {
    LogExcepcion("CargarLibreria");
    SQLDBLibraryLoader.Enabled = false;
    return false;
  }
}

// ---------------------------------------------------------------- shared connection

void CrearConexionGlobal() {
  if (ConexionGlobal) return;
  auto conexion = std::make_unique<TSQLite3Connection>();
  conexion->OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  conexion->DatabaseName = dmConnection.RutaBaseDatos().Get();

  std::string error;
  try {
    const std::string clave = dmConnection.Clave();
    conexion->Password = clave;
    error = Conectar(conexion.get(), clave,
                     {"PRAGMA wal_checkpoint(truncate);", "PRAGMA journal_mode=WAL;", "PRAGMA synchronous = normal;",
                      "PRAGMA temp_store = memory;", "PRAGMA mmap_size = 30000000000;"},
                     [&] {
                       if (!TransaccionGlobal) TransaccionGlobal = std::make_unique<TSQLTransaction>();
                       TransaccionGlobal->SetDatabase(conexion.get());
                     });
  } catch (const std::exception& e) {  // the secrets could not be read
    error = e.what();
  }
  if (!error.empty()) {
    // No half-made shared connection stays behind: the routines keep using
    // private connections and a later login may try again.
    TransaccionGlobal.reset();
    LogError(LocalPOS.lastuser + ": CrearConexionGlobal" + " ERROR:  " + error);
    throw Exception("Error al conectar BD Global: " + error);
  }
  ConexionGlobal = std::move(conexion);
}

// The kept table layouts belong to the database the connection had open:
// the file may be replaced (a restored backup) or another one chosen before
// the next connection, so they go with it.
namespace {
std::atomic<unsigned> Generacion{0};
}  // namespace

unsigned GeneracionConexionGlobal() { return Generacion.load(); }

std::optional<TVersionBase> VersionBaseCompartida() {
  if (!EsHiloPrincipalBD() || !ConexionGlobal || !ConexionGlobal->Connected()) return std::nullopt;
  // Inside a transaction the connection may still undo what it wrote, and
  // a rollback moves none of the versions back: no reading then.
  if (sqlite3_get_autocommit(ConexionGlobal->Handle()) == 0) return std::nullopt;
  try {
    return TVersionBase{GeneracionConexionGlobal(), ConexionGlobal->LeerVersionContenido()};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void AvisarCambioDeColumnas() { ++Generacion; }

void CerrarConexionGlobal() {
  if (ConexionGlobal) ConexionGlobal->Close();
  ++Generacion;
}

void LiberarConexionGlobal() {
  // The transaction first: it points at the connection.
  TransaccionGlobal.reset();
  ConexionGlobal.reset();
  ++Generacion;
}

// ---------------------------------------------------------------- private connections

bool CrearConexion(std::unique_ptr<TSQLite3Connection>& conexion) {
  conexion = std::make_unique<TSQLite3Connection>();
  conexion->OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
  const std::string ruta = dmConnection.RutaBaseDatos().Get();
  if (ruta.empty()) return false;
  conexion->DatabaseName = ruta;
  if (!dmConnection.CargarLibreria()) throw Exception("No se puede cargar libreria BD.");

  std::string error;
  try {
    const std::string clave = dmConnection.Clave();
    conexion->Password = clave;
    error = Conectar(conexion.get(), clave, {"PRAGMA temp_store = 2;", "PRAGMA journal_mode=WAL;"}, [] {});
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) {
    error += ": " + ruta;
    LogError(LocalPOS.lastuser + ": CrearConexion" + " ERROR:  " + error);
    throw Exception("Error al conectar BD: " + error);
  }
  return conexion->Connected();
}

void CerrarConexion(std::unique_ptr<TSQLite3Connection>& conexion) { conexion.reset(); }

// ---------------------------------------------------------------- statements

void EjecutarSQLDirecto(TSQLite3Connection* conexion, const std::string& sql) {
  if (!conexion) return;
  if (!conexion->Connected()) throw Exception("Query failed: la conexión está cerrada");
  char* error = nullptr;
  const int rc = sqlite3_exec(conexion->Handle(), sql.c_str(), nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return;
  std::string mensaje = error ? error : "";
  sqlite3_free(error);
  throw Exception("Query failed: " + conexion->OcultarClave(mensaje));
}

bool EsBaseBloqueada(const std::string& mensaje) {
  std::string m = mensaje;
  std::transform(m.begin(), m.end(), m.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return m.find("DATABASE IS LOCKED") != std::string::npos;
}

bool EsHiloPrincipalBD() {
  if (QCoreApplication::instance()) return TThread::EsHiloPrincipal();
  return std::this_thread::get_id() == kHiloInicial;
}

bool HayTransaccionActiva(TSQLite3Connection* conexion) {
  if (!conexion) return false;
  // The shared transaction is not started again here: an idle BEGIN would
  // pin the main thread's reads to an old snapshot, so it would not see what
  // the synchronisation thread commits. The next write starts it.
  return conexion->Connected() && sqlite3_get_autocommit(conexion->Handle()) == 0;
}

// ---------------------------------------------------------------- connection of one call

TConexionDeLlamada::TConexionDeLlamada(TSQLite3Connection* propia) {
  if (propia) {
    transaccionPropia_ = std::make_unique<TSQLTransaction>(propia);
    conexion_ = propia;
  } else if (EsHiloPrincipalBD() && ConexionGlobal) {
    if (!TransaccionGlobal) TransaccionGlobal = std::make_unique<TSQLTransaction>();
    TransaccionGlobal->SetDatabase(ConexionGlobal.get());
    conexion_ = ConexionGlobal.get();
    transaccion_ = TransaccionGlobal.get();
    compartida_ = true;
    return;
  } else {
    transaccionPropia_ = std::make_unique<TSQLTransaction>();
    if (!CrearConexion(privada_)) throw Exception("No se puede conectar a la BD.");
    transaccionPropia_->SetDatabase(privada_.get());
    conexion_ = privada_.get();
  }
  transaccion_ = transaccionPropia_.get();
}

TConexionDeLlamada::~TConexionDeLlamada() {
  // The call's own transaction goes before its connection; the shared ones
  // stay.
  transaccionPropia_.reset();
  CerrarConexion(privada_);
}
