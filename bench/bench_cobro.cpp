// Storing a paid sale of 50 lines: the checkout's three saving steps (the
// sale, its items, a stock row and two stock updates per line for a recipe
// of one component, the in-memory stock after the commit, a card and a cash
// movement) committed as one voucher under the write lock, beside the same
// rows written raw with prepared statements in one transaction. Both rates
// and their ratio are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CobroBench.h"
#include "FalloSQLite.h"

namespace {

// Seconds per stored sale of each way, printed when the program ends.
struct Informe {
  double cobro = 0, crudo = 0;
  ~Informe() {
    if (cobro <= 0 || crudo <= 0) return;
    std::printf("\nventa de %d lineas: checkout %.1f ventas/s, SQLite directo %.1f ventas/s, proporcion %.0f %%\n",
                kLineas, 1 / cobro, 1 / crudo, 100 * crudo / cobro);
  }
} informe;

void BM_CobroGuardarVenta(benchmark::State& state) {
  Escenario& d = Datos();
  int numero = 0;
  double segundos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCobrarVenta c;
    PrepararCobro(c, d, ++numero);
    state.ResumeTiming();
    segundos += GuardarComprobanteMedido(c);
  }
  if (state.iterations()) informe.cobro = segundos / static_cast<double>(state.iterations());
}

// The same rows with hand-written prepared statements in one transaction.
void BM_SQLiteDirecto(benchmark::State& state) {
  Escenario& d = Datos();
  sqlite3* db = d.empresa.Handle();
  FalloSQLite fallo(db);
  auto preparar = [db, &fallo](const char* sql) {
    sqlite3_stmt* st = nullptr;
    fallo.Preparar(sql, &st);
    return st;
  };
  sqlite3_stmt* venta = preparar(
      "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, idCliente, DocTipo, DocNro, fDocumento, fCarga, "
      "rTotNeto, rTotDescuento, rTotPromociones, rTotImpuestos, rTotBruto, sCondVenta, sCondPago, bAnulado, "
      "sConcepto, iAplicStock, sOperadorCreacion, fCreacion, InsertedOn, iPuntosFidelizacion, rintereses, "
      "iComensales, idSucursal, idDeposito) VALUES (?, 'E1', 'FCB', 1, ?, 'K1', 99, 0, ?, ?, 826.5, 0, 0, 173.5, 1000, "
      "'CDO', 'EFE', 'F', "
      "'0', -1, 'cajero', ?, ?, 0, 0, 0, 1, 1)");
  sqlite3_stmt* item = preparar(
      "INSERT INTO VentasItems (id, idVenta, idEmpresa, idNumLinea, idTipoDoc, idPV, idNumDoc, idProducto, "
      "rCantidad, rPrecioU, rNeto, rDescuentos, rPromociones, rImpuestos, rPorcIVA, rPorcDGR, rValorImpInterno, "
      "rTotal, rCostoU, sOperadorCreacion, fCreacion, InsertedOn, rValorIVA) VALUES (?, ?, 'E1', ?, 'FCB', 1, ?, ?, "
      "2, 10, 16.53, 0, 0, 3.47, 21, 0, 0, 20, 0, 'cajero', ?, ?, 0)");
  sqlite3_stmt* stock = preparar(
      "INSERT INTO Ventasstock (id, idVenta, idEmpresa, idNumLinea, idProducto, rCantidad) "
      "VALUES (?, ?, 'E1', ?, ?, 0.5)");
  sqlite3_stmt* producto = preparar("UPDATE Productos SET rStock = rStock + (? * -1) WHERE id = ?");
  sqlite3_stmt* caja = preparar(
      "INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idVenta, "
      "bMovimientoAuto, sObservacion, sCondPago, bAnulado, idTipoMovCaja, sOperadorCreacion, fCreacion, InsertedOn) "
      "VALUES (?, 'E1', 'C1', 1, ?, ?, 'Venta Contado', ?, 'T', 'Venta a Consumidor Final', ?, 'F', '7', 'cajero', "
      "?, ?)");
  auto texto = [](sqlite3_stmt* st, int n, const std::string& v) {
    sqlite3_bind_text(st, n, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  };
  auto correr = [&fallo](sqlite3_stmt* st) {
    fallo.Comprobar(sqlite3_step(st), SQLITE_DONE);
    sqlite3_reset(st);
  };
  // A statement that did not prepare leaves nothing to compare with.
  if (fallo.Detener(state)) {
    for (sqlite3_stmt* st : {venta, item, stock, producto, caja}) sqlite3_finalize(st);
    return;
  }
  int numero = 0;
  double segundos = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string id = NuevoGUID(), ahora = "2026-12-18T08:00:00.000Z";
    Ejecutar(db, "BEGIN IMMEDIATE");
    texto(venta, 1, id);
    sqlite3_bind_int(venta, 2, ++numero);
    for (int n = 3; n <= 6; ++n) texto(venta, n, ahora);
    correr(venta);
    for (int i = 0; i < kLineas; ++i) {
      const std::string p = "P" + std::to_string(i), c = "C" + std::to_string(i);
      texto(item, 1, NuevoGUID());
      texto(item, 2, id);
      sqlite3_bind_int(item, 3, i + 1);
      sqlite3_bind_int(item, 4, numero);
      texto(item, 5, p);
      texto(item, 6, ahora);
      texto(item, 7, ahora);
      correr(item);
      sqlite3_bind_double(producto, 1, 2);
      texto(producto, 2, p);
      correr(producto);
      texto(stock, 1, NuevoGUID());
      texto(stock, 2, id);
      sqlite3_bind_int(stock, 3, i + 1);
      texto(stock, 4, c);
      correr(stock);
      sqlite3_bind_double(producto, 1, 0.5);
      texto(producto, 2, c);
      correr(producto);
    }
    for (const auto& [importe, cond] : {std::pair{600.0, "VIS"}, std::pair{400.0, "EFECTIVO"}}) {
      texto(caja, 1, NuevoGUID());
      texto(caja, 2, ahora);
      sqlite3_bind_double(caja, 3, importe);
      texto(caja, 4, id);
      texto(caja, 5, cond);
      texto(caja, 6, ahora);
      texto(caja, 7, ahora);
      correr(caja);
    }
    Ejecutar(db, "COMMIT");
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // Outside the timing: a step that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
  if (state.iterations() && !state.error_occurred()) informe.crudo = segundos / static_cast<double>(state.iterations());
  for (sqlite3_stmt* st : {venta, item, stock, producto, caja}) sqlite3_finalize(st);
}

}  // namespace

// Wall-clock time: the commit's wait for the disk is part of storing a sale.
BENCHMARK(BM_CobroGuardarVenta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SQLiteDirecto)->Unit(benchmark::kMillisecond)->UseRealTime();
