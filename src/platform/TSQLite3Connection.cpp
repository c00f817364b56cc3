/*
 * Opens a SQLite connection on demand, applies its key, and runs BEGIN, COMMIT and ROLLBACK on it
 * for a transaction object. The connection owns the handle and two cached version statements,
 * which live from their first use until Close. The transaction borrows that handle, so the
 * connection must outlive any transaction still pending. Errors from SQLite become Exception, with
 * the password masked in the text.
 */
#include "platform/TSQLite3Connection.h"

#include "platform/Exception.h"
#include "platform/Logger.h"
#include "platform/Sqlite3mc.h"

// ---------------------------------------------------------------- connection

TSQLite3Connection::~TSQLite3Connection() { Close(); }

std::string TSQLite3Connection::OcultarClave(std::string mensaje) const {
  if (Password.empty()) return mensaje;
  // The search resumes after the three asterisks just written, so a password that itself contains
  // "*" can't match its own mask and loop forever.
  for (size_t p = mensaje.find(Password); p != std::string::npos; p = mensaje.find(Password, p + 3))
    mensaje.replace(p, Password.size(), "***");
  return mensaje;
}

void TSQLite3Connection::Open() {
  if (db_) return;
  if (DatabaseName.empty()) throw Exception("No se indicó el archivo de la base de datos");

  sqlite3* h = nullptr;
  int rc = sqlite3_open_v2(DatabaseName.c_str(), &h, OpenFlags, nullptr);
  // The handle is closed on every failure path below; a failed open still
  // allocates one (except when memory runs out).
  auto fallar = [&](const std::string& mensaje) {
    // The message was copied into a string before this call, since the handle's own error text
    // dies with it. Closing a null handle does nothing.
    sqlite3_close_v2(h);
    throw Exception(OcultarClave(mensaje));
  };
  if (rc != SQLITE_OK) fallar(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
  if (!Password.empty()) {
    // The key has to be set before anything reads the database.
    rc = sqlite3_key_v2(h, "main", Password.data(), static_cast<int>(Password.size()));
    if (rc != SQLITE_OK) fallar(sqlite3_errmsg(h));
  }
  try {
    RegistrarAliasCifrado(h);
  } catch (const std::exception& e) {
    fallar(e.what());
  }
  // Stored only once every step has worked, so a failed Open leaves the object closed and can be
  // retried.
  db_ = h;
}

void TSQLite3Connection::Close() {
  if (!db_) return;
  sqlite3_finalize(versionDatos_);
  sqlite3_finalize(versionEsquema_);
  // Nulled so that after a reopen LeerVersionContenido prepares them again on the new handle.
  versionDatos_ = versionEsquema_ = nullptr;
  // The _v2 form leaves the handle to be closed by the last statement that
  // still uses it being finalised, instead of failing with SQLITE_BUSY.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

TSQLite3Connection::VersionContenido TSQLite3Connection::LeerVersionContenido() {
  if (!db_) throw Exception("La conexión no está abierta");
  // (Two plain statements: cheaper than one over both pragma tables.)
  auto leer = [&](sqlite3_stmt*& st, const char* sql) {
    if (!st && sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
      st = nullptr;
      throw Exception(OcultarClave(sqlite3_errmsg(db_)));
    }
    const int rc = sqlite3_step(st);
    // Read before the reset, which ends the row; the reset in turn keeps the cached statement from
    // holding a read lock.
    const int64_t v = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_reset(st);
    if (rc != SQLITE_ROW) throw Exception(OcultarClave(sqlite3_errmsg(db_)));
    return v;
  };
  VersionContenido v;
  v.datos = leer(versionDatos_, "PRAGMA data_version");
  v.esquema = leer(versionEsquema_, "PRAGMA schema_version");
  // data_version doesn't move for this connection's own commits, so its own row changes are
  // counted here.
  v.cambios = sqlite3_total_changes64(db_);
  return v;
}

// ---------------------------------------------------------------- transaction

TSQLTransaction::~TSQLTransaction() {
  try {
    if (iniciada_) Rollback();
  } catch (const std::exception& e) {
    LogErrorPlataforma(std::string("TSQLTransaction: no se pudo deshacer la transacción: ") + e.what());
  } catch (...) {
    LogErrorPlataforma("TSQLTransaction: no se pudo deshacer la transacción");
  }
}

bool TSQLTransaction::Active() const {
  // SQLite itself is asked, so a BEGIN issued elsewhere on this connection counts too.
  return database_ && database_->Connected() && sqlite3_get_autocommit(database_->Handle()) == 0;
}

void TSQLTransaction::Ejecutar(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(database_->Handle(), sql, nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return;
  std::string mensaje = error ? error : sqlite3_errstr(rc);
  sqlite3_free(error);
  throw Exception(database_->OcultarClave(mensaje));
}

void TSQLTransaction::StartTransaction() {
  if (!database_) throw Exception("La transacción no tiene una conexión asignada");
  database_->Open();
  Ejecutar("BEGIN");
  iniciada_ = true;
}

void TSQLTransaction::Commit() {
  if (!database_) throw Exception("La transacción no tiene una conexión asignada");
  // A closed handle has no transaction: the same words SQLite uses.
  if (!database_->Connected()) throw Exception("cannot commit - no transaction is active");
  Ejecutar("COMMIT");
  // Reached only if COMMIT succeeded; after a busy failure the flag stays set and the destructor
  // still rolls back.
  iniciada_ = false;
}

void TSQLTransaction::Rollback() {
  iniciada_ = false;
  // SQLite may already have rolled back by itself after an error, and a second ROLLBACK would then
  // fail.
  if (Active()) Ejecutar("ROLLBACK");
}
