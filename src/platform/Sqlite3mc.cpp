/*
 * Lets SQL text reach the cipher settings function under a second name, and reports the versions
 * of the linked library. One callback serves the registered argument counts, running the real
 * function in a nested statement.
 */
#include "platform/Sqlite3mc.h"

#include <sqlite3.h>

#include "platform/Exception.h"

namespace {

// Forwards the call to sqlite3mc_config on the same connection and hands its
// result (value or error) back unchanged.
void AliasConfig(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Indexed by argc; slot 0 only fills the place that the range check rejects.
  static const char* const kSql[] = {"", "SELECT sqlite3mc_config(?1)", "SELECT sqlite3mc_config(?1, ?2)",
                                     "SELECT sqlite3mc_config(?1, ?2, ?3)"};
  if (argc < 1 || argc > 3) {
    sqlite3_result_error(ctx, "wxsqlite3_config: cantidad de argumentos inválida", -1);
    return;
  }
  sqlite3* db = sqlite3_context_db_handle(ctx);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kSql[argc], -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
    return;
  }
  for (int i = 0; i < argc; ++i) sqlite3_bind_value(st, i + 1, argv[i]);
  int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW)
    sqlite3_result_value(ctx, sqlite3_column_value(st, 0));
  else
    sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
  // The column value belongs to the statement, so this comes after the result is set.
  sqlite3_finalize(st);
}

}  // namespace

void RegistrarAliasCifrado(sqlite3* db) {
  // SQLite tells functions apart by name and argument count, hence one registration for each.
  for (int n = 1; n <= 3; ++n) {
    if (sqlite3_create_function(db, "wxsqlite3_config", n, SQLITE_UTF8, nullptr, AliasConfig, nullptr, nullptr) !=
        SQLITE_OK)
      throw Exception(std::string("No se puede registrar wxsqlite3_config: ") + sqlite3_errmsg(db));
  }
}

std::string VersionSQLite() { return sqlite3_libversion(); }
std::string VersionCifrado() { return SQLITE3MC_VERSION_STRING; }
