// Single-row INSERTs through EjecutarQuery (write lock, statement object,
// commit of the shared transaction) beside sqlite3_exec of the same statement
// on the same shared connection, in autocommit.
#include <benchmark/benchmark.h>

#include "EmpresaBench.h"
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"

namespace {

const char* const kInsert = "INSERT INTO Ventas(sCliente, rTotal) VALUES ('Consumidor final', 123.45)";

// The company database with the table of the statements.
class Base : public EmpresaBench {
 public:
  Base() {
    EjecutarSQLDirecto(ConexionGlobal.get(),
                       "CREATE TABLE Ventas(id INTEGER PRIMARY KEY, sCliente TEXT, rTotal REAL)");
  }
};

void Insertar(benchmark::State& state) {
  std::string error;
  if (!EjecutarQuery("Ventas", kInsert, error)) state.SkipWithError(error.c_str());
}

void InsertarCrudo(benchmark::State& state, sqlite3* db) {
  if (sqlite3_exec(db, kInsert, nullptr, nullptr, nullptr) != SQLITE_OK) state.SkipWithError(sqlite3_errmsg(db));
}

void BM_EjecutarQuery(benchmark::State& state) {
  Base base;
  for (auto _ : state) Insertar(state);
  state.counters["filas_por_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EjecutarQuery);

void BM_Sqlite3Exec(benchmark::State& state) {
  Base base;
  for (auto _ : state) InsertarCrudo(state, base.Handle());
  state.counters["filas_por_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sqlite3Exec);

// Both, interleaved on one database, each timed on its own: rows per second
// of each and how many times slower the runner is.
void BM_EjecutarQueryFrenteASqlite3Exec(benchmark::State& state) {
  using Reloj = std::chrono::steady_clock;
  Base base;
  Reloj::duration runner{}, crudo{};
  for (auto _ : state) {
    const auto t0 = Reloj::now();
    Insertar(state);
    const auto t1 = Reloj::now();
    InsertarCrudo(state, base.Handle());
    crudo += Reloj::now() - t1;
    runner += t1 - t0;
  }
  const double n = static_cast<double>(state.iterations());
  const double sRunner = std::chrono::duration<double>(runner).count();
  const double sCrudo = std::chrono::duration<double>(crudo).count();
  if (sRunner > 0 && sCrudo > 0) {
    state.counters["ejecutarquery_por_s"] = n / sRunner;
    state.counters["sqlite3_exec_por_s"] = n / sCrudo;
    state.counters["razon"] = sRunner / sCrudo;
  }
}
BENCHMARK(BM_EjecutarQueryFrenteASqlite3Exec);

}  // namespace
