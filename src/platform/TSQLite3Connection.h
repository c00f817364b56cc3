#pragma once
// A connection to one SQLite database file and the transaction object bound to
// it, over the SQLite C API of the cipher build linked into the program.
//
//   TSQLite3Connection c;
//   c.DatabaseName = "/ruta/empresa";
//   c.Password = clave;          // empty: the file is opened without a key
//   c.Open();                    // open + key + the wxsqlite3_config alias
//   TSQLTransaction t(&c);
//   t.StartTransaction();        // "BEGIN"
//   ... sqlite3_* calls on c.Handle() ...
//   t.Commit();                  // "COMMIT"
//
// Every failure throws Exception carrying SQLite's own message text (for
// example "database is locked"), so callers can look for a lock in it. The key
// never appears in a message: where SQLite would echo it, it reads "***".
//
// The handle is opened in SQLite's full-mutex mode, so it may be used from
// several threads; the C++ objects themselves are not synchronised and belong
// to the thread that uses them.
#include <sqlite3.h>

#include <cstdint>
#include <string>

class TSQLite3Connection {
 public:
  TSQLite3Connection() = default;
  ~TSQLite3Connection();  // closes
  TSQLite3Connection(const TSQLite3Connection&) = delete;
  TSQLite3Connection& operator=(const TSQLite3Connection&) = delete;

  // Settings read by Open().
  std::string DatabaseName;
  std::string Password;
  int OpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;

  // Opens the file; nothing when already open. With a non-empty Password the
  // handle is keyed (sqlite3_key_v2) right after the open; on every open the
  // SQL function wxsqlite3_config is registered (RegistrarAliasCifrado).
  // SQLite reads the file only at the first statement, so a wrong key or a
  // locked file shows there, not here. An empty DatabaseName is refused.
  void Open();
  // Closes the handle; nothing when closed. An open transaction is rolled
  // back by SQLite.
  void Close();
  bool Connected() const { return db_ != nullptr; }
  // The SQLite handle; null while closed.
  sqlite3* Handle() const { return db_; }

  // `mensaje` with every occurrence of the Password replaced by "***".
  std::string OcultarClave(std::string mensaje) const;

  // Where the file's content stands as this connection sees it: SQLite's
  // data version (moved by every commit of any other connection, of this
  // process or another), its schema version (moved by every change of a
  // table or index, by anyone) and the count of this connection's own row
  // changes, committed or not. Two equal readings on one open handle, each
  // outside a transaction of it, mean no row and no table changed in
  // between (a rollback undoes this handle's changes without moving any of
  // the three). Throws with SQLite's message; a closed connection throws
  // "La conexión no está abierta".
  struct VersionContenido {
    int64_t datos = 0, esquema = 0, cambios = 0;
    bool operator==(const VersionContenido&) const = default;
  };
  VersionContenido LeerVersionContenido();

 private:
  sqlite3* db_ = nullptr;
  // The statements of LeerVersionContenido, kept prepared while open.
  sqlite3_stmt* versionDatos_ = nullptr;
  sqlite3_stmt* versionEsquema_ = nullptr;
};

// The transaction of one connection. Active() reads SQLite's own state (the
// handle is not in autocommit mode), so a transaction that SQLite ended by
// itself, or one begun by a statement run straight on the handle, shows as it
// really is. Freeing the object rolls back a transaction that it began and
// that is still open (one begun by someone else on the handle is left alone).
class TSQLTransaction {
 public:
  explicit TSQLTransaction(TSQLite3Connection* database = nullptr) : database_(database) {}
  ~TSQLTransaction();
  TSQLTransaction(const TSQLTransaction&) = delete;
  TSQLTransaction& operator=(const TSQLTransaction&) = delete;

  // The connection it works on; must outlive the binding.
  void SetDatabase(TSQLite3Connection* database) { database_ = database; }
  TSQLite3Connection* Database() const { return database_; }

  bool Active() const;
  // "BEGIN". A closed connection is opened first (file and key only); no
  // bound connection throws. Inside a transaction SQLite refuses it.
  void StartTransaction();
  // "COMMIT"; with no open transaction SQLite's "cannot commit - no
  // transaction is active".
  void Commit();
  // "ROLLBACK"; nothing when no transaction is open.
  void Rollback();

 private:
  void Ejecutar(const char* sql);
  TSQLite3Connection* database_;
  bool iniciada_ = false;  // this object ran the BEGIN of the open transaction
};
