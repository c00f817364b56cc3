// The pending-vouchers screen's "Mostrar" (the three CAE/CAEA counts and the
// list of pending CAEA sales, ContarVentasCAE and CargarVentasPendientes)
// and the e-invoice review's list (CargarComprobantesConError) on 100,000
// stored sales, each beside the same run's plain scan of those rows'
// columns: one prepared statement stepping over every sale and reading the
// columns the list shows. Both times and their ratios are printed at the
// end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "EmpresaBench.h"
#include "core/uContextoPOS.h"
#include "data/api/uEstructuraApi.h"
#include "einvoice/uConvertirPSPaFV.h"
#include "einvoice/uRevisarFE.h"
#include "entities/sales/Ventas.h"
#include "platform/TkbmMemTable.h"

namespace {

// Loads a reproducible set of sales into a temporary company and measures two of the program's
// lists against raw reads of the same table. Datos() builds the scenario once, Medir times a step
// and returns its mean in seconds, and each benchmark stores that mean in the global informe. The
// comparison is printed when informe is destroyed at program exit, so it does not depend on the
// order in which the benchmarks ran.
constexpr int kVentas = 100000;

// Holds mean seconds per pass, with 0 meaning not measured. A pair is printed only if both of its
// halves ran, which also avoids dividing by zero when a filter selects one of them. The library
// may call a benchmark several times, and the last call's mean is the one kept. Means of 0.030 and
// 0.015 print as 30.000 ms, 15.000 ms and a ratio of 2.00.
struct Informe {
  double mostrar = 0, revision = 0, crudoMostrar = 0, crudoRevision = 0;
  ~Informe() {
    if (mostrar > 0 && crudoMostrar > 0)
      std::printf("\nMostrar: %.3f ms, recorrido directo %.3f ms, proporcion %.2f\n", mostrar * 1e3,
                  crudoMostrar * 1e3, mostrar / crudoMostrar);
    if (revision > 0 && crudoRevision > 0)
      std::printf("lista de revision: %.3f ms, recorrido directo %.3f ms, proporcion %.2f\n", revision * 1e3,
                  crudoRevision * 1e3, revision / crudoRevision);
  }
} informe;

// sqlite3_exec runs several statements separated by semicolons, which the creation and filling of
// PuntosVenta relies on. The error text is copied before its buffer is freed, and any failure is
// thrown so the scenario is never measured half built.
void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m);
  }
}

// 100,000 sales of points of sale 1 and 2 over a year, 200 customers: most
// with their CAE, one in 200 a pending CAEA sale of this point of sale, one in 100 an informed
// one, one in 500 a PSP, one in 1000 with an empty CAE (for the review);
// cancelled and deleted ones among them.
struct Escenario {
  // As a member it is constructed before the constructor's body runs, so its database handle is
  // ready there.
  EmpresaBench empresa;
  Escenario() {
    LocalPOS.idEmpresa = "E1";
    LocalPOS.IdPVActual = 1;
    LocalPOS.idPV = "1";
    LocalPOS.iTipoPV = 3;
    LocalPOS.sPais = "Argentina";
    LocalPOS.lastuser = "cajero@empresa";
    sqlite3* db = empresa.Handle();
    std::string sql;
    // The comma operator guarantees that sql has been filled before Ejecutar reads it.
    TVentas::ObtenerSQLCreateTable(sql), Ejecutar(db, sql);
    // The customers reduced to what the lists read.
    Ejecutar(db, "CREATE TABLE Clientes (id TEXT PRIMARY KEY, idEmpresa TEXT, sRazonSocial TEXT, sCodCliente TEXT, "
                 "sCUIT TEXT, sDocumento TEXT, sDomicilio TEXT, sLocalidad TEXT, sCondicionIVA TEXT, DeletedOn TEXT)");
    // The CAEA numbers 12 and 13 are the 11 + pv stored in the sales below, so both must change
    // together.
    Ejecutar(db, "CREATE TABLE PuntosVenta (id TEXT PRIMARY KEY, idPV INTEGER, idPVCAEA INTEGER, iTipo INTEGER);"
                 "INSERT INTO PuntosVenta VALUES ('1', 1, 12, 3), ('2', 2, 13, 3);");
    Ejecutar(db, "BEGIN");
    sqlite3_stmt* c = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Clientes (id, idEmpresa, sRazonSocial, sCodCliente, sCUIT) VALUES (?1, 'E1', ?2, ?3, ?4)", -1, &c,
                       nullptr);
    for (int i = 0; i < 200; ++i) {
      const std::string id = "K" + std::to_string(i);
      sqlite3_bind_text(c, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(c, 2, ("Cliente " + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(c, 3, std::to_string(i).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(c, 4, "20111111112", -1, SQLITE_STATIC);
      if (sqlite3_step(c) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(c);
    }
    sqlite3_finalize(c);
    sqlite3_stmt* v = nullptr;
    // Parameter ?7 is used twice, giving each sale the same document and load date. The amounts
    // are constants, 100 net plus 21 tax making 121.
    sqlite3_prepare_v2(db,
                       "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idPVCAEA, idNumDoc, idCliente, fDocumento, "
                       "fCarga, fCAEAInformado, rTotNeto, rTotDescuento, rTotPromociones, rTotImpuestos, rTotBruto, "
                       "rTotSaldo, bAnulado, CAE, CAEFchVto, iAplicStock, DeletedOn, idSucursal, idDeposito, sCondVenta) VALUES (?1, 'E1', "
                       "?2, ?3, ?4, ?5, ?6, ?7, ?7, ?8, 100, 0, 0, 21, 121, 0, ?9, ?10, '20261231', -1, ?11, 1, 1, 'CDO')",
                       -1, &v, nullptr);
    for (int i = 0; i < kVentas; ++i) {
      char fecha[32];
      // Days stop at 28 so that each month accepts them. Sale 100 gets 2026-05-17T10:40:00.000Z:
      // 100 % 12 is 4, 100 % 28 is 16 and 100 % 60 is 40. The text takes 24 characters plus the
      // terminator.
      std::snprintf(fecha, sizeof fecha, "2026-%02d-%02dT%02d:%02d:00.000Z", 1 + i % 12, 1 + i % 28, 10 + i % 10,
                    i % 60);
      // The four kinds never overlap, since their remainders modulo 100 are 8, 3, 11 and 14. That
      // gives 500 pending, 1,000 informed, 200 PSP and 100 without a CAE. Parity also fixes the
      // point of sale: pending sales have an even i and go to 1, informed ones have an odd i and
      // go to 2.
      const bool pendiente = i % 200 == 8, informada = i % 100 == 3, psp = i % 500 == 11, sinCAE = i % 1000 == 14;
      const int pv = 1 + i % 2;
      sqlite3_bind_text(v, 1, ("v" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(v, 2, psp ? "PSP" : "FCB", -1, SQLITE_STATIC);
      sqlite3_bind_int(v, 3, pv);
      sqlite3_bind_int(v, 4, pendiente || informada ? 11 + pv : 0);
      // Two consecutive sales share a number but not a point of sale: 0 and 1 are both number 1,
      // at points 1 and 2. Numbers thus stay unique within each point, up to 50,000.
      sqlite3_bind_int(v, 5, i / 2 + 1);
      sqlite3_bind_text(v, 6, ("K" + std::to_string(i % 200)).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(v, 7, fecha, -1, SQLITE_TRANSIENT);
      // The NULL has to be bound explicitly because sqlite3_reset keeps earlier bindings;
      // otherwise a later sale would inherit this date and look informed.
      if (informada)
        sqlite3_bind_text(v, 8, fecha, -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(v, 8);
      sqlite3_bind_text(v, 9, i % 97 == 0 ? "T" : "F", -1, SQLITE_STATIC);
      sqlite3_bind_text(v, 10, psp || sinCAE ? "" : "76123456789012", -1, SQLITE_STATIC);
      // Deletion and cancellation follow separate cycles, 89 and 97, so a sale can have either,
      // both (sale 0) or neither.
      if (i % 89 == 0)
        sqlite3_bind_text(v, 11, fecha, -1, SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(v, 11);
      if (sqlite3_step(v) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(v);
    }
    sqlite3_finalize(v);
    Ejecutar(db, "COMMIT");
    // Indexes are created after the commit, so the 100,000 inserts do not have to maintain them.
    CreaIndices("Ventas");
  }
};

// Built on the first call and kept until exit. If the constructor throws, the static stays
// uninitialized and the next call tries again.
Escenario& Datos() {
  static Escenario e;
  return e;
}

// Keeps its own clock around the step because the mean is needed by informe, beyond what the
// library reports. With zero iterations it returns 0, which informe treats as not measured.
template <typename Paso>
double Medir(benchmark::State& state, Paso paso) {
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    paso();
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  return state.iterations() ? segundos / static_cast<double>(state.iterations()) : 0;
}

// Steps over every sale reading the columns given; the number of rows read.
double Recorrer(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  // Text adds its byte length and other values add their number, so 'FCB' adds 3, a total of 121
  // adds 121 and NULL adds 0. The sum exists to make each column be read.
  double suma = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      if (sqlite3_column_type(st, c) == SQLITE_TEXT) suma += sqlite3_column_bytes(st, c);
      else suma += sqlite3_column_double(st, c);
    }
  sqlite3_finalize(st);
  return suma;
}

// Both calls receive the same filter, and a new result table is created and destroyed within each
// timed pass.
void BM_Mostrar(benchmark::State& state) {
  Datos();
  TFiltroPendientes f;
  informe.mostrar = Medir(state, [&] {
    const TConteosCAE c = ContarVentasCAE(f, true);
    TkbmMemTable ventas;
    CargarVentasPendientes(f, ventas);
    // An empty list or a zero count would make the time meaningless, so the run is aborted instead
    // of reporting it.
    if (ventas.RecordCount() == 0 || c.Total() == 0) throw std::runtime_error("sin ventas pendientes");
    benchmark::DoNotOptimize(ventas.RecordCount());
  });
}
BENCHMARK(BM_Mostrar)->Unit(benchmark::kMillisecond);

// Datos() is called before Medir, which keeps the load out of the timing. The query has no WHERE,
// so it reads cancelled and deleted sales as well.
void BM_RecorridoMostrar(benchmark::State& state) {
  sqlite3* db = Datos().empresa.Handle();
  informe.crudoMostrar = Medir(state, [&] {
    benchmark::DoNotOptimize(Recorrer(
        db, "SELECT V.id, V.idPVCAEA, V.fCAEAInformado, V.fCarga, V.fDocumento, V.idTipoDoc, V.idPV, V.idNumDoc, "
            "V.CAE, V.CAEFchVto, V.rTotNeto, V.rTotDescuento, V.rTotPromociones, V.rTotImpuestos, V.rTotBruto, "
            "V.rTotSaldo, V.bAnulado, V.DeletedOn, V.idCliente FROM Ventas V"));
  });
}
BENCHMARK(BM_RecorridoMostrar)->Unit(benchmark::kMillisecond);

void BM_ListaRevision(benchmark::State& state) {
  Datos();
  informe.revision = Medir(state, [&] {
    TkbmMemTable lista;
    CargarComprobantesConError(lista);
    // The sales stored with an empty CAE are there to give this list content; finding none ends
    // the run.
    if (lista.RecordCount() == 0) throw std::runtime_error("sin comprobantes a revisar");
    benchmark::DoNotOptimize(lista.RecordCount());
  });
}
BENCHMARK(BM_ListaRevision)->Unit(benchmark::kMillisecond);

// Reads 12 columns against the 19 of the other scan, so each list has its own baseline and the two
// raw times are not interchangeable.
void BM_RecorridoRevision(benchmark::State& state) {
  sqlite3* db = Datos().empresa.Handle();
  informe.crudoRevision = Medir(state, [&] {
    benchmark::DoNotOptimize(Recorrer(db,
                                      "SELECT V.id, V.idEmpresa, V.fDocumento, V.idTipoDoc, V.idPV, V.idNumDoc, "
                                      "V.rTotBruto, V.CAE, V.CAEFchVto, V.idPVCAEA, V.DeletedOn, V.idCliente "
                                      "FROM Ventas V"));
  });
}
BENCHMARK(BM_RecorridoRevision)->Unit(benchmark::kMillisecond);

}  // namespace
