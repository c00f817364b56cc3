#pragma once
// The first failure of a raw SQLite baseline, kept with SQLite's reason. A
// baseline whose prepare or step fails gets quicker without any error (a
// column renamed in the schema would do it), so its benchmark stops with
// that reason instead of reporting the error path as the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

class FalloSQLite {
 public:
  explicit FalloSQLite(sqlite3* db) : db_(db) {}

  // True when `rc` (what a prepare or a step returned) is `esperado`.
  // Otherwise keeps SQLite's reason, unless an earlier failure's is kept
  // already. Only the comparison on success, so it may sit in a timed loop.
  bool Comprobar(int rc, int esperado) {
    if (rc == esperado) return true;
    if (!hubo_) {
      hubo_ = true;
      error_ = sqlite3_errmsg(db_);
    }
    return false;
  }

  // Prepares `sql` into `st`, the failure kept as Comprobar keeps it.
  bool Preparar(const char* sql, sqlite3_stmt** st) {
    return Comprobar(sqlite3_prepare_v2(db_, sql, -1, st, nullptr), SQLITE_OK);
  }

  // Skips the benchmark with the reason kept; true when there was one (the
  // caller then leaves its loop).
  bool Detener(benchmark::State& state) const {
    if (!hubo_) return false;
    state.SkipWithError(error_.c_str());
    return true;
  }

 private:
  sqlite3* db_;
  bool hubo_ = false;
  std::string error_;
};
