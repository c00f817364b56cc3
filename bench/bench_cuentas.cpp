// The customer balances list's local query over 10,000 customers, 200,000
// sales and 50,000 cash movements, and the statement of one customer with
// 5,000 rows, each beside the same SQL text run as a raw prepared SQLite
// statement on the same file (prepared once, bound and stepped, every column
// read). Both times and their ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "EmpresaBench.h"
#include "backoffice/uExtractoDeCuenta.h"
#include "backoffice/uestadodecuenta.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uEjecutarQuery.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"
#include "platform/TkbmMemTable.h"

namespace {

// Loads one database with customers, sales and cash movements, then measures two reports, each
// through the application's loader into a memory table and through Crudo(), which steps the same
// SQL text directly. Datos() builds the data on first use and all four benchmarks share it without
// changing it. The row counter published by both ways of a report lets a reader check that they
// returned the same amount. Mean seconds go to the global informe, which prints each finished pair
// at program end.
constexpr int kClientes = 10000;
constexpr int kVentas = 200000;
constexpr int kMovimientos = 50000;
// The customer of the statement: 4,000 credit sales and 1,000 collections.
constexpr int kVentasExtracto = 4000;
// These movements and the sales above go to K0 on top of its normal share, which makes its
// statement far longer than any other customer's.
constexpr int kCobranzasExtracto = 1000;

// Each report is printed only when both of its times are set, so running just one pair still gives
// its line. A proportion of 1.50 means the application took one and a half times as long as plain
// SQLite.
struct Informe {
  double saldos = 0, saldosCrudo = 0, extracto = 0, extractoCrudo = 0;
  ~Informe() {
    if (saldos > 0 && saldosCrudo > 0)
      std::printf("\nsaldos de clientes: %.3f ms, SQLite directo %.3f ms, proporcion %.2f\n", saldos * 1e3,
                  saldosCrudo * 1e3, saldos / saldosCrudo);
    if (extracto > 0 && extractoCrudo > 0)
      std::printf("extracto de cuenta: %.3f ms, SQLite directo %.3f ms, proporcion %.2f\n", extracto * 1e3,
                  extractoCrudo * 1e3, extracto / extractoCrudo);
  }
} informe;

// Errors go to stderr and do not stop the load; the message belongs to SQLite and is released with
// sqlite3_free.
void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "");
    sqlite3_free(error);
  }
}

struct Escenario {
  EmpresaBench empresa;
  Escenario() {
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 1;
    sqlite3* db = empresa.Handle();
    std::string sql;
    // Strips every NOT NULL from the generated CREATE TABLE, because the inserts below fill only
    // some columns and would be rejected. The 9 is the length of the searched text with its
    // leading space, so the two must change together.
    const auto crear = [&] {
      for (size_t p; (p = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(p, 9);
      Ejecutar(db, sql);
    };
    TVentas::ObtenerSQLCreateTable(sql), crear();
    TClientes::ObtenerSQLCreateTable(sql), crear();
    TMovcaja::ObtenerSQLCreateTable(sql), crear();
    // The three loads share one transaction, which spares a commit for each of the 260,000 rows.
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* c = nullptr;
    // ?1 appears twice, so the customer's id is also its code.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Clientes (id, idEmpresa, sCodCliente, sRazonSocial, sCUIT, bActivo, bCredito) "
                       "VALUES (?1, 'E1', ?1, ?2, ?3, ?4, ?5)",
                       -1, &c, nullptr);
    for (int i = 0; i < kClientes; ++i) {
      const std::string id = "K" + std::to_string(i), nombre = "Cliente " + std::to_string(i),
                        cuit = "20" + std::to_string(10000000 + i);
      sqlite3_bind_text(c, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(c, 2, nombre.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(c, 3, cuit.c_str(), -1, SQLITE_TRANSIENT);
      // One customer in seven is inactive and one in three has credit, independently of each
      // other. K0 is both inactive and with credit. SQLITE_STATIC is enough for literals, which
      // outlive the statement, so SQLite need not copy them.
      sqlite3_bind_text(c, 4, i % 7 == 0 ? "F" : "T", -1, SQLITE_STATIC);
      sqlite3_bind_text(c, 5, i % 3 == 0 ? "T" : "F", -1, SQLITE_STATIC);
      if (sqlite3_step(c) != SQLITE_DONE) std::fprintf(stderr, "Clientes: %s\n", sqlite3_errmsg(db));
      // Needed before the next row can be bound. The reset keeps the old bindings, so every
      // parameter has to be set again for each row.
      sqlite3_reset(c);
    }
    sqlite3_finalize(c);
    sqlite3_stmt* v = nullptr;
    // ?5 fills both the document date and the load date, and every sale has the same total of 121.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, idCliente, fDocumento, fCarga, "
                       "rTotBruto, rTotSaldo, sCondVenta, bAnulado, iAplicStock) VALUES (?1, 'E1', ?2, 1, ?3, ?4, ?5, "
                       "?5, 121, ?6, ?7, 'F', ?8)",
                       -1, &v, nullptr);
    // Sales 0 to 3,999 go to K0 and the rest by i % 10,000, so K0 also gets sales 10,000, 20,000
    // and so on up to 190,000.
    for (int i = 0; i < kVentas; ++i) {
      const std::string id = "v" + std::to_string(i);
      // The first sales belong to the statement's customer K0.
      const std::string cliente = i < kVentasExtracto ? "K0" : "K" + std::to_string(i % kClientes);
      // Every 25th sale is a credit note, with iAplicStock 1 instead of -1, and one sale in four
      // is cash. Sale 2 is an invoice on credit with 60.5 still owed, sale 3 is on credit but
      // settled, and sale 25 is a credit note in cash with no balance.
      const bool nc = i % 25 == 0, credito = i % 4 != 1;
      // Spreads the sales evenly in rising order from the first of January: the offset is 0 for
      // sale 0, 150 for sale 100,000 and stays just under 300 at the end. Writing 300.0 keeps the
      // fraction that integer division would cut off.
      const std::string fecha = FechaAISO(CodificarFechaHora(2026, 1, 1) + 300.0 * i / kVentas);
      sqlite3_bind_text(v, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(v, 2, nc ? "NCB" : "FCB", -1, SQLITE_STATIC);
      sqlite3_bind_int(v, 3, i + 1);
      sqlite3_bind_text(v, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(v, 5, fecha.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(v, 6, credito ? (i % 3 == 0 ? 0.0 : 60.5) : 0.0);
      sqlite3_bind_text(v, 7, credito ? "CRE" : "CDO", -1, SQLITE_STATIC);
      sqlite3_bind_int(v, 8, nc ? 1 : -1);
      if (sqlite3_step(v) != SQLITE_DONE) std::fprintf(stderr, "Ventas: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(v);
    }
    sqlite3_finalize(v);
    sqlite3_stmt* m = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO MovCaja (id, idEmpresa, idPV, fMovimiento, rImporte, rSaldoDisponible, idVenta, "
                       "idCliente, bAnulado, sObservacion) VALUES (?1, 'E1', 1, ?2, 100, ?3, ?4, ?5, 'F', 'Pago')",
                       -1, &m, nullptr);
    for (int i = 0; i < kMovimientos; ++i) {
      const std::string id = "m" + std::to_string(i);
      const std::string cliente = i < kCobranzasExtracto ? "K0" : "K" + std::to_string(i % kClientes);
      // All of K0's extra rows are collections; after them even rows are collections and odd rows
      // are tied to a sale.
      const bool cobranza = i < kCobranzasExtracto || i % 2 == 0;
      const std::string venta = "v" + std::to_string(i);
      const std::string fecha = FechaAISO(CodificarFechaHora(2026, 1, 2) + 300.0 * i / kMovimientos);
      sqlite3_bind_text(m, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(m, 2, fecha.c_str(), -1, SQLITE_TRANSIENT);
      // Bindings survive the reset, so the unused column is set to NULL explicitly. Without it a
      // sale's row would keep the 40 available from the collection before it, and a collection the
      // idVenta of the row before.
      if (cobranza) {
        sqlite3_bind_double(m, 3, 40);
        sqlite3_bind_null(m, 4);
      } else {
        sqlite3_bind_null(m, 3);
        sqlite3_bind_text(m, 4, venta.c_str(), -1, SQLITE_TRANSIENT);
      }
      sqlite3_bind_text(m, 5, cliente.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(m) != SQLITE_DONE) std::fprintf(stderr, "MovCaja: %s\n", sqlite3_errmsg(db));
      sqlite3_reset(m);
    }
    sqlite3_finalize(m);
    Ejecutar(db, "COMMIT");
    CreaIndices("Ventas");
    CreaIndices("Clientes");
    CreaIndices("MovCaja");
  }
};

// The first benchmark to run pays for the load, before its loop starts; the later ones get the
// same object.
Escenario& Datos() {
  static Escenario e;
  return e;
}

// Runs one query in every pass of the calling benchmark and returns the mean seconds. A query that
// does not prepare marks the benchmark as failed and returns 0, which informe takes as not
// measured. An empty idCliente leaves the query without a bound customer.
double Crudo(benchmark::State& state, const std::string& sql, const std::string& idCliente) {
  sqlite3* db = Datos().empresa.Handle();
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    return 0;
  }
  double segundos = 0;
  int64_t filas = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    // Rewinds the statement left at its end by the previous pass; without this the customer could
    // not be bound again.
    sqlite3_reset(st);
    if (!idCliente.empty())
      sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":idCliente"), idCliente.c_str(), -1, SQLITE_TRANSIENT);
    filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // Reading each column makes SQLite fetch and decode the values, work the application's
      // loader is compared against. Anything that is not text is read as a number, and NULL comes
      // back as 0.
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_TEXT)
          benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        else
          benchmark::DoNotOptimize(sqlite3_column_double(st, c));
      }
      ++filas;
    }
    benchmark::DoNotOptimize(filas);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  // The count is set back to 0 at the start of each pass, so this is the rows of the last one and
  // not a sum.
  state.counters["filas"] = static_cast<double>(filas);
  sqlite3_finalize(st);
  return state.iterations() ? segundos / static_cast<double>(state.iterations()) : 0;
}

void BM_SaldosClientes(benchmark::State& state) {
  Datos();
  // One table serves all passes, and its count after the loop is the rows of the last load.
  TkbmMemTable t;
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    CargarQueryDesdeFS(SentenciaEstadoDeCuenta(), t);
    benchmark::DoNotOptimize(t.RecordCount());
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.counters["filas"] = t.RecordCount();
  if (state.iterations()) informe.saldos = segundos / static_cast<double>(state.iterations());
}
// Fixed at three passes, like its SQLite counterpart, so both means rest on the same number of
// runs.
BENCHMARK(BM_SaldosClientes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaldosClientesSQLite(benchmark::State& state) {
  Datos();
  informe.saldosCrudo = Crudo(state, SentenciaEstadoDeCuenta(), "");
}
BENCHMARK(BM_SaldosClientesSQLite)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Extracto(benchmark::State& state) {
  Datos();
  TkbmMemTable t;
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    // Customer and both flags must stay equal to those in BM_ExtractoSQLite, or the ratio would
    // compare different queries.
    CargarExtractoLocal("K0", true, true, t);
    benchmark::DoNotOptimize(t.RecordCount());
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  state.counters["filas"] = t.RecordCount();
  if (state.iterations()) informe.extracto = segundos / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Extracto)->Unit(benchmark::kMillisecond);

void BM_ExtractoSQLite(benchmark::State& state) {
  Datos();
  informe.extractoCrudo = Crudo(state, SentenciaExtracto(true, true), "K0");
}
BENCHMARK(BM_ExtractoSQLite)->Unit(benchmark::kMillisecond);

}  // namespace
