/*
 * Checks the encrypted SQLite build through real connections: a database written with a key must
 * be readable again only with that key, and the wxsqlite3_config alias must match
 * sqlite3mc_config. Each connection registers the alias right after opening, so the SQL in both
 * tests can call either name.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/Sqlite3mc.h"
#include "support/TestUtil.h"

namespace {

// A connection that closes itself.
struct Conexion {
  sqlite3* db = nullptr;
  explicit Conexion(const std::string& ruta) {
    // Opening does not read the file's contents yet, so this succeeds even on an encrypted
    // database with no key.
    EXPECT_EQ(sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    RegistrarAliasCifrado(db);
  }
  ~Conexion() { sqlite3_close_v2(db); }
  int Exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
  std::string Texto(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    // Stays "<error>" if preparing fails or no row comes back; an SQL NULL gives an empty string
    // instead.
    std::string r = "<error>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      r = t ? reinterpret_cast<const char*>(t) : "";
    }
    // Must come after the copy into r, because finalizing frees the column text.
    sqlite3_finalize(st);
    return r;
  }
};

}  // namespace

TEST(Sqlite3mc, BaseCifradaSoloAbreConSuClave) {
  const std::string ruta = CarpetaDePrueba() + "/empresa";
  {
    Conexion c(ruta);
    // Chosen before the key is set, since the key is applied with the cipher then configured.
    EXPECT_EQ(c.Exec("SELECT wxsqlite3_config('default:cipher', 'aes128cbc');"), SQLITE_OK);
    EXPECT_EQ(c.Exec("PRAGMA key = 'abcdef12';"), SQLITE_OK);
    ASSERT_EQ(c.Exec("CREATE TABLE t(x TEXT); INSERT INTO t VALUES ('hola');"), SQLITE_OK);
    EXPECT_EQ(c.Texto("SELECT sqlite3mc_config('cipher')"), "aes128cbc");
    EXPECT_EQ(c.Texto("SELECT wxsqlite3_config('cipher')"), "aes128cbc");
  }
  {
    Conexion sinClave(ruta);
    EXPECT_NE(sinClave.Exec("SELECT count(*) FROM t"), SQLITE_OK);
  }
  {
    Conexion otraClave(ruta);
    // A wrong key goes unnoticed here; it shows when the SELECT first reads a page.
    otraClave.Exec("PRAGMA key = 'zzzzzz99';");
    EXPECT_NE(otraClave.Exec("SELECT count(*) FROM t"), SQLITE_OK);
  }
  {
    Conexion buena(ruta);
    buena.Exec("PRAGMA key = 'abcdef12';");
    EXPECT_EQ(buena.Texto("SELECT x FROM t"), "hola");
  }
  // The file on disk does not show the plain SQLite header.
  EXPECT_NE(LeerArchivo(ruta).rfind("SQLite format 3", 0), 0u);
}

TEST(Sqlite3mc, AliasInformaErroresYVersiones) {
  Conexion c(":memory:");
  // The alias answers exactly what the library's function answers.
  for (const char* args : {"'cipher'", "'default:cipher'", "'cipher', 'cifrado-inexistente'", "'aes128cbc', 'legacy'",
                           "'aes128cbc', 'legacy', 0", "'cipher', 'aes256cbc'"})
    EXPECT_EQ(c.Texto(std::string("SELECT wxsqlite3_config(") + args + ")"),
              c.Texto(std::string("SELECT sqlite3mc_config(") + args + ")"))
        << args;
  EXPECT_NE(c.Exec("SELECT wxsqlite3_config()"), SQLITE_OK);
  EXPECT_EQ(c.Texto("SELECT json_object('a', 1)"), "{\"a\":1}");
  EXPECT_EQ(VersionSQLite(), "3.53.2");
  EXPECT_EQ(VersionCifrado(), "SQLite3 Multiple Ciphers 2.3.5");
  // 1 is serialized mode: SQLite's own mutexes let threads share a connection.
  EXPECT_EQ(sqlite3_threadsafe(), 1);
}
