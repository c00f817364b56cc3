// The sales tab over a month of 100,000 sales (with a customer search) and
// the VAT sales book over the same month (600,000 lines), each beside the
// same SQL text run as a raw prepared SQLite statement on the same file
// (prepared once, bound and stepped, every column read). Both times and
// their ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "EmpresaBench.h"
#include "backoffice/uLibrosIVA.h"
#include "backoffice/uOficinaGrillas.h"
#include "backoffice/uOficinaVentas.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Vendedores.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/catalogue/Productos.h"

namespace {

// 100,000 sales of 6 lines give the 600,000 lines of the book, and 500 customers taken in turn get
// 200 sales each.
constexpr int kVentas = 100000;
constexpr int kLineas = 6;
constexpr int kClientes = 500;

// Collects mean seconds per pass from the four benchmarks and prints them when the global object
// is destroyed at program exit. A zero means that the benchmark did not run or failed, so its pair
// is left out, which also avoids dividing by zero. The ratio is application time over raw time:
// 2.00 means twice as slow as SQLite alone.
struct Informe {
  double lista = 0, listaCruda = 0, libro = 0, libroCrudo = 0;
  ~Informe() {
    if (lista > 0 && listaCruda > 0)
      std::printf("\nlista de ventas: %.3f ms, SQLite directo %.3f ms, proporcion %.2f\n", lista * 1e3,
                  listaCruda * 1e3, lista / listaCruda);
    if (libro > 0 && libroCrudo > 0)
      std::printf("libro IVA ventas: %.3f ms, SQLite directo %.3f ms, proporcion %.2f\n", libro * 1e3,
                  libroCrudo * 1e3, libro / libroCrudo);
  }
} informe;

// Unlike a throwing helper, this one reports the failure on stderr and lets the set-up go on.
void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "");
    sqlite3_free(error);
  }
}

TDateTime Dia(int d) { return CodificarFechaHora(2026, 11, d); }

struct Escenario {
  EmpresaBench empresa;
  Escenario() {
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 1;
    LocalPOS.lastuser = "cajero@empresa";
    sqlite3* db = empresa.Handle();
    std::string sql;
    // The tables without their NOT NULL checks: the rows fill only what the
    // list and the book read (with them every insert failed and both ran
    // over empty tables).
    const auto crear = [&] {
      // Works on the shared sql string that the call to the left of each comma below has just
      // filled; the comma operator guarantees that order.
      for (size_t p; (p = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(p, 9);
      Ejecutar(db, sql);
    };
    TVentas::ObtenerSQLCreateTable(sql), crear();
    TVentasitems::ObtenerSQLCreateTable(sql), crear();
    TClientes::ObtenerSQLCreateTable(sql), crear();
    TVendedores::ObtenerSQLCreateTable(sql), crear();
    TProductos::ObtenerSQLCreateTable(sql), crear();
    TMovcaja::ObtenerSQLCreateTable(sql), crear();
    // All 700,500 rows go into one transaction; without it SQLite would commit after each insert
    // and the set-up would take far longer.
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, sCondicionIVA, bActivo) "
                       "VALUES (?1, 'E1', ?1, ?2, 'Consumidor Final', 'T')",
                       -1, &st, nullptr);
    for (int c = 0; c < kClientes; ++c) {
      const std::string id = "K" + std::to_string(c);
      // Every tenth customer is a Garcia, 50 of the 500, and together they own 10,000 of the
      // 100,000 sales. The search text set in Filtros aims at them.
      const std::string nombre = (c % 10 == 0 ? "Garcia " : "Perez ") + std::to_string(c);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, nombre.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) std::fprintf(stderr, "Clientes: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_stmt* v = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idPVCAEA, idNumDoc, idCliente, fDocumento, "
                       "fCarga, rTotNeto, rTotDescuento, rTotPromociones, rTotImpuestos, rTotBruto, sCondVenta, "
                       "bAnulado, iAplicStock, idSucursal, idDeposito, CAE, CAEFchVto) VALUES (?1, 'E1', ?2, 1, 0, ?3, "
                       "?4, ?5, ?5, 100, 0, 0, 21, 121, 'CDO', 'F', ?6, 1, 1, '71234567890123', '20261230')",
                       -1, &v, nullptr);
    sqlite3_stmt* l = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO VentasItems (id, idVenta, idEmpresa, idNumLinea, idProducto, rCantidad, rPrecioU, "
                       "rNeto, rDescuentos, rPorcIVA, rPorcDGR, rValorImpInterno, rTotal) VALUES (?1, ?2, 'E1', ?3, "
                       "'P1', 1, 20.17, 16.67, 0, ?4, 0, 0, 20.17)",
                       -1, &l, nullptr);
    for (int i = 0; i < kVentas; ++i) {
      const std::string id = "v" + std::to_string(i);
      // One sale in 20 is an NCB, 5,000 in all, with iAplicStock 1 instead of -1. As 500 is a
      // multiple of 20, they all fall on the customers K0, K20 and so on up to K480: sale 520, for
      // instance, belongs to K20.
      const bool nc = i % 20 == 0;
      // Spreads the sales evenly over 30 days: i = 50,000 falls 15 days after Dia(1) and the last
      // one 29.9997 days after, still inside the month. The factor must stay a double, since
      // integer division would drop the time of day.
      const std::string fecha = FechaAISO(Dia(1) + 30.0 * i / kVentas);
      sqlite3_bind_text(v, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      // SQLITE_STATIC is enough here because string literals outlive the statement; the other
      // texts are rebuilt on each turn and must be copied.
      sqlite3_bind_text(v, 2, nc ? "NCB" : "FCB", -1, SQLITE_STATIC);
      sqlite3_bind_int(v, 3, i + 1);
      const std::string cliente = "K" + std::to_string(i % kClientes);
      sqlite3_bind_text(v, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(v, 5, fecha.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(v, 6, nc ? 1 : -1);
      if (sqlite3_step(v) != SQLITE_DONE) std::fprintf(stderr, "Ventas: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(v);
      for (int n = 1; n <= kLineas; ++n) {
        const std::string idl = id + "-" + std::to_string(n);
        sqlite3_bind_text(l, 1, idl.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(l, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(l, 3, n);
        sqlite3_bind_double(l, 4, n % 2 ? 21.0 : 10.5);
        if (sqlite3_step(l) != SQLITE_DONE) std::fprintf(stderr, "VentasItems: %s\n", sqlite3_errmsg(db));
        sqlite3_reset(l);
      }
    }
    sqlite3_finalize(v);
    sqlite3_finalize(l);
    Ejecutar(db, "COMMIT");
    CreaIndices("Ventas");
    CreaIndices("VentasItems");
    CreaIndices("Clientes");
    CreaIndices("MovCaja");
  }
};

// The data set is built on the first call and then shared by all four benchmarks. Each one calls
// this before its timed loop, so the long load is not measured and LocalPOS is already set when
// the application's objects are used.
Escenario& Datos() {
  static Escenario e;
  return e;
}

// The month and the customer search of both runs.
void Filtros(TOficinaVentas& o) {
  o.Desde = Dia(1);
  o.Hasta = Dia(30);
  o.Busqueda = "garcia";
}

// The statement run raw: prepared once, every named value bound, every
// column of every row read.
double Crudo(benchmark::State& state, const std::string& sql, const TParametrosSQL& p) {
  // The return value is the mean seconds per pass, or 0 when the statement does not prepare, which
  // Informe reads as no result.
  sqlite3* db = Datos().empresa.Handle();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return 0;
  }
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    // The reset must come before the binds: SQLite refuses to bind to a statement that has been
    // stepped and not reset. On the first pass it does nothing.
    sqlite3_reset(st);
    for (const TParametroSQL& x : p) {
      // The parameter names are stored without the colon that the SQL text puts before them.
      const int i = sqlite3_bind_parameter_index(st, (":" + x.Nombre).c_str());
      // Integers are bound as integers and all other values as their text, because SQLite does not
      // treat the number 1 and the text '1' as equal unless column affinity converts one of them.
      if (x.Valor.tipo() == TValor::Tipo::Entero) sqlite3_bind_int64(st, i, x.Valor.entero());
      else sqlite3_bind_text(st, i, std::string(x.Valor.texto()).c_str(), -1, SQLITE_TRANSIENT);
    }
    int64_t celdas = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // DoNotOptimize keeps the compiler from dropping reads whose values nobody uses; without
        // it the raw run could skip work.
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        else benchmark::DoNotOptimize(sqlite3_column_double(st, c));
        ++celdas;
      }
    benchmark::DoNotOptimize(celdas);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  sqlite3_finalize(st);
  return state.iterations() ? segundos / static_cast<double>(state.iterations()) : 0;
}

void BM_ListaVentas(benchmark::State& state) {
  Datos();
  TOficinaVentas o;
  Filtros(o);
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    o.CargarVentas();
    benchmark::DoNotOptimize(o.sqlqyVentas.RecordCount());
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.counters["filas"] = o.sqlqyVentas.RecordCount();
  // The library may call the function several times with growing iteration counts; each call
  // overwrites the figure, so the last one is printed.
  if (state.iterations()) informe.lista = segundos / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListaVentas)->Unit(benchmark::kMillisecond);

void BM_ListaVentasSQLite(benchmark::State& state) {
  Datos();
  TOficinaVentas o;
  Filtros(o);
  TParametrosSQL p;
  // Building the text also fills p, so the two belong together; both are ready before the timed
  // loop, which leaves the cost of composing the query out of the raw figure.
  const std::string sql = o.SqlVentas("", true, p);
  informe.listaCruda = Crudo(state, sql, p);
}
BENCHMARK(BM_ListaVentasSQLite)->Unit(benchmark::kMillisecond);

void BM_LibroIVAVentas(benchmark::State& state) {
  Datos();
  TkbmMemTable t;
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    CargarIVAVentas(Dia(1), Dia(30), t);
    benchmark::DoNotOptimize(t.RecordCount());
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.counters["filas"] = t.RecordCount();
  if (state.iterations()) informe.libro = segundos / static_cast<double>(state.iterations());
}
// The pass count is fixed at three for both runs of the book, instead of letting the library
// repeat it until its minimum time is reached.
BENCHMARK(BM_LibroIVAVentas)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LibroIVAVentasSQLite(benchmark::State& state) {
  Datos();
  TParametrosSQL p;
  ParametrosRangoFechas(Dia(1), Dia(30), p);
  informe.libroCrudo = Crudo(state, SqlIVAVentas(), p);
}
BENCHMARK(BM_LibroIVAVentasSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
