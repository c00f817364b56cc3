// The kitchen sweep's query: 10,000 stored orders with 100,000 items, 200 of
// the orders created in the last 12 hours and 20 of those with an item the
// kitchen has not seen; one sweep (the orders that qualify loaded into the
// in-memory table, nothing to print) beside the same run's indexed read of
// the orders created in the last 12 hours with a prepared statement. Both
// rates and their ratio are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "EmpresaBench.h"
#include "core/uFormatosFecha.h"
#include "orders/uBarridoComandas.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr int kPedidos = 10000;
constexpr int kItemsPorPedido = 10;
constexpr int kRecientes = 200;
constexpr int kPendientes = 20;

struct Informe {
  double barrido = 0, lectura = 0;
  ~Informe() {
    if (barrido <= 0 || lectura <= 0) return;
    std::printf("\n%d pedidos, %d items: barrido %.0f/s, lectura indexada %.0f/s, proporcion %.2f\n", kPedidos,
                kPedidos * kItemsPorPedido, 1 / barrido, 1 / lectura, barrido / lectura);
  }
} informe;

void Ejecutar(sqlite3* db, const std::string& sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

struct Escenario {
  EmpresaBench empresa;
  Escenario() {
    sqlite3* db = empresa.Handle();
    Ejecutar(db,
             "CREATE TABLE Pedidos (id TEXT(36), iMesa REAL, iOrigen REAL, iEstado REAL, iTipo REAL, sNombre TEXT(250), "
             "rTotBruto REAL, fCreacion TEXT(36), DeletedOn TEXT(36));"
             "CREATE TABLE PedidosItems (id TEXT(36), idPedido TEXT(36), idNumLinea REAL, rCantidad REAL, "
             "iCantidadImpreso REAL);"
             // The indexes of the schema upkeep.
             "CREATE INDEX idx_Pedidos_fcreacion ON Pedidos (fCreacion);"
             "CREATE INDEX idx_PedidosItems_pk ON PedidosItems (idPedido);");
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* pedido = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Pedidos VALUES (?, ?, 0, 4, 1, 'Mesa', 100, ?, NULL)", -1, &pedido, nullptr);
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO PedidosItems VALUES (?, ?, ?, 2, ?)", -1, &item, nullptr);
    const TDateTime ahora = Now();
    for (int p = 0; p < kPedidos; ++p) {
      const std::string id = "pedido-" + std::to_string(p);
      // The last orders are the recent ones; the others are days old.
      const bool reciente = p >= kPedidos - kRecientes;
      const bool pendiente = p >= kPedidos - kPendientes;
      const std::string f = FechaAISO(reciente ? ahora - (kPedidos - p) / 1440.0 : ahora - 2 - p / 100.0);
      sqlite3_bind_text(pedido, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(pedido, 2, p % 20 + 1);
      sqlite3_bind_text(pedido, 3, f.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(pedido);
      sqlite3_reset(pedido);
      for (int i = 0; i < kItemsPorPedido; ++i) {
        const std::string idItem = id + "-" + std::to_string(i);
        sqlite3_bind_text(item, 1, idItem.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(item, 3, i + 1);
        // Old orders were printed in full; a pending one has its last item
        // unprinted.
        sqlite3_bind_double(item, 4, pendiente && i == kItemsPorPedido - 1 ? 0 : 2);
        sqlite3_step(item);
        sqlite3_reset(item);
      }
    }
    sqlite3_finalize(pedido);
    sqlite3_finalize(item);
    Ejecutar(db, "COMMIT");
    Ejecutar(db, "ANALYZE");
  }
};

Escenario& Datos() {
  static Escenario e;
  return e;
}

void BM_BarridoComandas(benchmark::State& state) {
  Datos();
  TkbmMemTable pedidos;
  int impresos = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    impresos = BarrerComandas(pedidos, false, 0, Now(), [](const std::string&) {});
    benchmark::DoNotOptimize(impresos);
  }
  if (impresos != kPendientes) state.SkipWithError("the sweep did not find the pending orders");
  if (state.iterations())
    informe.barrido = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
}

void BM_LecturaIndexadaRecientes(benchmark::State& state) {
  sqlite3* db = Datos().empresa.Handle();
  sqlite3_stmt* leer = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM Pedidos WHERE fCreacion >= ?", -1, &leer, nullptr);
  int filas = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::string desde = FechaAISO(Now() - 0.5);
    sqlite3_bind_text(leer, 1, desde.c_str(), -1, SQLITE_TRANSIENT);
    filas = 0;
    while (sqlite3_step(leer) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(leer); ++c) benchmark::DoNotOptimize(sqlite3_column_text(leer, c));
      ++filas;
    }
    sqlite3_reset(leer);
  }
  if (state.iterations())
    informe.lectura = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
  sqlite3_finalize(leer);
  if (filas != kRecientes) state.SkipWithError("the read did not find the recent orders");
}

}  // namespace

BENCHMARK(BM_BarridoComandas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LecturaIndexadaRecientes)->Unit(benchmark::kMicrosecond);
