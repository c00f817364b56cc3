// One change on a 200-line sale, as the sale screen makes it: a quantity
// changed (the line recalculated and its row of RENGLONES written), then
// CalcularTotales over the whole sale; beside the floor of one indexed
// SQLite lookup of a barcode in a 50,000-product table (a prepared SELECT
// bound, stepped and reset), on the same run.
//
// The last benchmark prints both per-operation times and their ratio
// (counters "cambio_ns", "busqueda_ns", "razon"); the aim is a change within
// 10 times the lookup.
//
// The scan benchmarks put one barcode through the product entry (lookup in
// a 5,000-product table indexed as the main window indexes it, then the
// add) on a sale of 200 lines: the cashier's hot path, which must land at
// once on a sale of any size.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CatalogoBench.h"
#include "FalloSQLite.h"
#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"

namespace {

constexpr int kRenglones = 200;
constexpr int kProductos = 50000;

double gCambioNs = 0;
double gBusquedaNs = 0;

using Reloj = std::chrono::steady_clock;

void BM_CambioEnVentaDe200Renglones(benchmark::State& state) {
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.CodeBarDecimales = 2;
  LocalPOS.sPais = "Argentina";
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  LocalPOS.VersionDatos = 30;
  TkbmMemTable tabla;
  DefinirRenglonesEnMemoria(tabla);
  std::vector<std::unique_ptr<TRengVentas>> lineas;
  for (int id = 1; id <= kRenglones; ++id) {
    tabla.Append();
    tabla.FieldByName("idRenglon").SetAsFloat(id);
    tabla.FieldByName("idProducto").SetAsString("prod-" + std::to_string(id));
    tabla.FieldByName("sTipoProducto").SetAsString("P");
    tabla.FieldByName("sNombre").SetAsString("Producto " + std::to_string(id));
    tabla.FieldByName("rCantidad").SetAsFloat(1 + id % 5);
    tabla.FieldByName("rPrecioU").SetAsFloat(100 + id * 3.25);
    tabla.FieldByName("rPorcIVA").SetAsFloat(id % 3 == 0 ? 10.5 : 21);
    tabla.FieldByName("rPorcDGR").SetAsFloat(3);
    tabla.FieldByName("rStock").SetAsFloat(50);
    tabla.FieldByName("__TieneRG532923").SetAsInteger(id % 2);
    tabla.Post();
    lineas.push_back(std::make_unique<TRengVentas>(tabla, true, true, true, true));
    lineas.back()->RecordCurrent = id;
    lineas.back()->Recalcular();
  }
  TTotalesVenta totales;
  int i = 0;
  const auto inicio = Reloj::now();
  for (auto _ : state) {
    TRengVentas& r = *lineas[static_cast<size_t>(i % kRenglones)];
    r.SetQuantity(r.Quantity() + Currency::FromInt(1));
    totales.CalcularTotales(tabla, TTipoVenta::tvVenta, "Responsable Inscripto");
    benchmark::DoNotOptimize(totales.TotalVenta);
    ++i;
  }
  gCambioNs = std::chrono::duration<double, std::nano>(Reloj::now() - inicio).count() /
              static_cast<double>(state.iterations());
  if (!totales.Validos) state.SkipWithError("totales inválidos");
}
BENCHMARK(BM_CambioEnVentaDe200Renglones);

// state.range(0): 1 groups identical products (the scan raises a line's
// quantity), 0 does not (every scan is a new line; the sale is cleared back
// to 200 lines outside the timing when it reaches 400).
void BM_EscaneoEnVentaDe200Renglones(benchmark::State& state) {
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.CodeBarDecimales = 2;
  LocalPOS.CodeBarIncio = "20";
  LocalPOS.sPais = "Argentina";
  LocalPOS.VersionDatos = 30;
  LocalPOS.UsarSonidos = false;
  LocalPOS.UsarBalanza = false;
  LocalPOS.bAgruparProductosIdenticos = state.range(0) == 1;
  EnlacesVenta.ContarOpcionales = [](const std::string&) { return 0; };
  TkbmMemTable productos;
  CatalogoBench(productos, 0, 4999, {}, {}, [](TkbmMemTable& p, int i) {
    p.FieldByName("rPrecioU").SetAsFloat(100 + i % 97);
    p.FieldByName("rPorcIVA").SetAsFloat(21);
  });
  TkbmMemTable renglones;
  DefinirRenglonesEnMemoria(renglones);
  TVentaEnCurso venta(productos, renglones);
  venta.SumarEliminadaEnCaja = nullptr;
  auto llenar = [&] {
    venta.VaciarRenglones();
    for (int i = 0; i < kRenglones; ++i) venta.ProcesarEnter(EanBench(i));
  };
  llenar();
  if (venta.CantidadRenglones() != kRenglones) state.SkipWithError("la venta no llegó a 200 renglones");
  int i = 0, llenadoEn = 0;
  for (auto _ : state) {
    if (venta.CantidadRenglones() >= 2 * kRenglones) {
      state.PauseTiming();
      llenar();
      llenadoEn = i;
      state.ResumeTiming();
    }
    const TResultadoEnter r = venta.ProcesarEnter(EanBench(i++ % kRenglones));
    benchmark::DoNotOptimize(r);
    // A scan the entry did not take to the add times a refusal, not a scan.
    if (r != TResultadoEnter::Agregado) {
      state.SkipWithError("el escaneo no llegó a agregar el producto");
      break;
    }
  }
  // The add may still refuse: each scan since the last fill must have put one
  // unit more in the sale, on its line when grouping, on a new line when not.
  if (!state.error_occurred()) {
    const int escaneos = i - llenadoEn;
    Currency unidades;
    for (const TRengVentas* linea : venta.Renglones()) unidades += linea->Quantity();
    const int renglones = LocalPOS.bAgruparProductosIdenticos ? kRenglones : kRenglones + escaneos;
    if (venta.CantidadRenglones() != renglones || unidades != Currency::FromInt(kRenglones + escaneos))
      state.SkipWithError("los escaneos no sumaron a la venta");
  }
  EnlacesVenta = {};
}
BENCHMARK(BM_EscaneoEnVentaDe200Renglones)->Arg(1)->Arg(0);

void Ejecutar(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "error");
    sqlite3_free(error);
    std::abort();
  }
}

void BM_BuscarCodigoDeBarras(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  Ejecutar(db, "CREATE TABLE Productos(id TEXT PRIMARY KEY, sCodProducto TEXT, sEAN TEXT, sNombre TEXT, "
               "rPrecioU REAL, rStock REAL)");
  Ejecutar(db, "BEGIN");
  FalloSQLite fallo(db);
  sqlite3_stmt* ins = nullptr;
  fallo.Preparar("INSERT INTO Productos VALUES(?1, ?2, ?3, ?4, ?5, 10)", &ins);
  for (int i = 0; i < kProductos; ++i) {
    const std::string id = "prod-" + std::to_string(i), ean = std::to_string(7790000000000LL + i * 7LL);
    const std::string nombre = "Producto " + std::to_string(i);
    sqlite3_bind_text(ins, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, std::to_string(i).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 3, ean.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 4, nombre.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(ins, 5, 100 + i % 1000);
    fallo.Comprobar(sqlite3_step(ins), SQLITE_DONE);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Ejecutar(db, "COMMIT");
  Ejecutar(db, "CREATE INDEX ixEAN ON Productos(sEAN)");
  sqlite3_stmt* sel = nullptr;
  fallo.Preparar("SELECT id, sNombre, rPrecioU FROM Productos WHERE sEAN = ?1", &sel);
  std::vector<std::string> codigos;
  for (int i = 0; i < 1024; ++i) codigos.push_back(std::to_string(7790000000000LL + (i * 48271LL % kProductos) * 7LL));
  size_t k = 0;
  int64_t halladas = 0;
  const auto inicio = Reloj::now();
  for (auto _ : state) {
    sqlite3_bind_text(sel, 1, codigos[k++ % codigos.size()].c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(sel) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_double(sel, 2));
      ++halladas;
    }
    sqlite3_reset(sel);
  }
  const double ns =
      std::chrono::duration<double, std::nano>(Reloj::now() - inicio).count() / static_cast<double>(state.iterations());
  // A lookup that finds nothing is the floor of a miss, not of a lookup.
  if (!fallo.Detener(state)) {
    if (halladas != static_cast<int64_t>(state.iterations()))
      state.SkipWithError("la búsqueda no halló todos los códigos");
    else
      gBusquedaNs = ns;
  }
  sqlite3_finalize(sel);
  sqlite3_close(db);
}
BENCHMARK(BM_BuscarCodigoDeBarras);

// Runs after the two above (benchmarks run in registration order).
void BM_Razon(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gCambioNs);
  state.counters["cambio_ns"] = gCambioNs;
  state.counters["busqueda_ns"] = gBusquedaNs;
  const double razon = gBusquedaNs > 0 ? gCambioNs / gBusquedaNs : 0;
  state.counters["razon"] = razon;
  std::printf(
      "Cambio en una venta de %d renglones: %.0f ns; búsqueda de un código de barras entre %d productos: "
      "%.0f ns; razón %.1f (objetivo: 10 o menos)\n",
      kRenglones, gCambioNs, kProductos, gBusquedaNs, razon);
}
BENCHMARK(BM_Razon)->Iterations(1);

}  // namespace
