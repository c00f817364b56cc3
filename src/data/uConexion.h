#pragma once
// Connections to the company's encrypted local database.
//
// The data module `dmConnection` keeps what every connection needs: the key of
// the installation's databases and the path of the current company's file
// (set by the login). The shared connection `ConexionGlobal` with its
// transaction `TransaccionGlobal` is opened at login and belongs to the main
// thread; every other use opens a private connection for one call
// (`CrearConexion` / `CerrarConexion`). `TConexionDeLlamada` picks between
// them at the start of a data routine.
//
// Every connection is opened read-write, created when missing, in SQLite's
// full-mutex mode, keyed with the installation key, and set to write-ahead
// logging. The key is never written to a log or an error text.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/Compartido.h"
#include "platform/TSQLite3Connection.h"

// The SQLite library. Ours is linked into the program, so "loading" it only
// prepares the data folder; Enabled says whether that has been done.
struct TSQLDBLibraryLoader {
  std::atomic<bool> Enabled{false};
};

class TdmConnection {
 public:
  // Start-up of the module: the library counts as not loaded, no company file
  // is chosen and the key is read from the installation's secrets
  // (ObtenerClaveBaseDatos). Throws when the secrets cannot be read.
  void DataModuleCreate();

  // True when the library is ready after the call. The first successful call
  // creates the application data folder when it is missing; later calls
  // return true at once without touching the disk. A failure leaves the
  // loader disabled and returns false (the caller reports it).
  bool CargarLibreria();

  // The key of the local databases: six lower-case letters and two digits.
  // When it is still empty at the first connection it is read from the
  // secrets then, so a database is never created without a key.
  TextoCompartido ClaveBaseDatos;
  // Full path of the current company's database file; empty before login.
  TextoCompartido ArchivoBaseDatos;
  // The same field under its other name.
  TextoCompartido& RutaBaseDatos() { return ArchivoBaseDatos; }

  TSQLDBLibraryLoader SQLDBLibraryLoader;

  // Bound of the retry of a connection that finds the database locked: at
  // most this many attempts, with this pause between two of them.
  std::atomic<int> MaxIntentosBloqueo{100};
  std::atomic<int> PausaBloqueoMs{50};

  // The key, read from the secrets when not set yet.
  std::string Clave();

 private:
  std::mutex mCargar_;
};

extern TdmConnection dmConnection;

// The shared connection and its transaction; main thread only.
extern std::unique_ptr<TSQLite3Connection> ConexionGlobal;
extern std::unique_ptr<TSQLTransaction> TransaccionGlobal;

// Opens and configures the shared connection (and creates its transaction)
// at login; does nothing when it exists already. A locked database is tried
// again up to the bound of dmConnection; any other failure, or the bound
// reached, is logged and raised as "Error al conectar BD Global: " followed by
// the message, and leaves no shared connection behind.
void CrearConexionGlobal();
// Closes the shared connection but keeps it (restore of a backup, closing of
// the main window): the next statement run on it opens it again.
void CerrarConexionGlobal();
// Closes and frees the shared connection and its transaction (reset of the
// account, removal of the database file); data routines fall back to private
// connections until the next login.
void LiberarConexionGlobal();
// Counts the closes and frees of the shared connection and the changes of
// the tables' columns: what is kept about the database (the table layouts)
// is stale once it changes.
unsigned GeneracionConexionGlobal();
// A table of the database gained or lost a column.
void AvisarCambioDeColumnas();

// Where the local database's content stands for a data routine of the
// main thread: the shared connection's generation and what it reads of the
// file's versions (TSQLite3Connection::LeerVersionContenido). Two equal
// readings mean that no row and no table changed in between, by this
// program or any other, so a query then reads what it read before. Empty
// off the main thread (each call there opens a connection of its own, with
// no history), without an open shared connection, inside a transaction of
// it (whose rollback would undo rows without moving the versions), or when
// the versions cannot be read.
struct TVersionBase {
  unsigned generacion = 0;
  TSQLite3Connection::VersionContenido contenido;
  bool operator==(const TVersionBase&) const = default;
};
std::optional<TVersionBase> VersionBaseCompartida();

// Makes a private connection in `conexion` and opens it. False, without
// touching the disk, when no company file is chosen (the new object stays in
// `conexion`). Raises "No se puede cargar libreria BD." when the library is
// not ready and "Error al conectar BD: " + message + ": " + path on any other
// failure (locks are retried up to the bound first).
bool CrearConexion(std::unique_ptr<TSQLite3Connection>& conexion);
// Closes and frees a private connection (one that never opened too).
void CerrarConexion(std::unique_ptr<TSQLite3Connection>& conexion);

// Runs `sql` straight on the handle, outside any transaction object. Nothing
// when the connection is null; on failure raises "Query failed: " followed
// by SQLite's message.
void EjecutarSQLDirecto(TSQLite3Connection* conexion, const std::string& sql);

// True when an explicit transaction is open on the connection; false for
// null. It does not start TransaccionGlobal again: the next write does, so
// the main thread's reads never sit on an old snapshot of the file.
bool HayTransaccionActiva(TSQLite3Connection* conexion);

// True when the message, in upper case, contains "DATABASE IS LOCKED".
bool EsBaseBloqueada(const std::string& mensaje);

// True on the thread that owns the shared connection: the application's
// thread when a QCoreApplication exists, otherwise the process's first
// thread (the one that runs main).
bool EsHiloPrincipalBD();

// The connection and transaction of one call of a data routine.
//   - Handed a connection by the caller: that connection, with a transaction
//     of the call (rolled back if still open at the end).
//   - On the main thread while ConexionGlobal exists: the shared connection
//     and TransaccionGlobal (bound to it again).
//   - Otherwise: a private transaction and a private connection opened with
//     CrearConexion ("No se puede conectar a la BD." when there is no
//     company file), both freed when the object goes, whatever happened.
class TConexionDeLlamada {
 public:
  explicit TConexionDeLlamada(TSQLite3Connection* propia = nullptr);
  ~TConexionDeLlamada();
  TConexionDeLlamada(const TConexionDeLlamada&) = delete;
  TConexionDeLlamada& operator=(const TConexionDeLlamada&) = delete;

  TSQLite3Connection& Conexion() const { return *conexion_; }
  TSQLTransaction& Transaccion() const { return *transaccion_; }
  // True when the call works on the shared connection.
  bool EsCompartida() const { return compartida_; }
  // True when the call opened a private connection of its own.
  bool EsPrivada() const { return privada_ != nullptr; }

 private:
  std::unique_ptr<TSQLite3Connection> privada_;
  std::unique_ptr<TSQLTransaction> transaccionPropia_;
  TSQLite3Connection* conexion_ = nullptr;
  TSQLTransaction* transaccion_ = nullptr;
  bool compartida_ = false;
};
