// Importing a sheet of 5,000 lines into a pending stock movement (the sheet
// read, the product lookups, the writes in one transaction and one reload
// of the lines) beside the same run's raw work on the same file: the sheet
// unzipped and parsed, then 5,000 prepared inserts in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <string>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "backoffice/uOficinaStock.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uEjecutarQuery.h"
#include "data/uExportar.h"
#include "data/uLeerPlanilla.h"
#include "entities/catalogue/Depositos.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Tiposmovstock.h"

namespace {

// One count governs the products created, the lines written to the sheet and both completeness
// checks, so every sheet line names a product of its own.
constexpr int kLineas = 5000;

// Throws on the first statement that fails, with SQLite's message copied before sqlite3_free
// releases its buffer.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m);
  }
}

// The constructor does the untimed set-up in an order that matters: tables first, then the pending
// movement 'm' and the products, then the sheet at Archivo with the same product codes, and last
// the Productos table that is handed to LeerImportacionMovStock.
class BaseMovStock : public EmpresaBench {
 public:
  BaseMovStock() {
    // These globals repeat the keys of the rows inserted below: company 'emp', deposit 1 and point
    // of sale 1.
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.IdPVActual = 1;
    LocalPOS.idEmpresa = "emp";
    LocalPOS.lastuser = "bench@emp";
    LocalPOS.VersionDatos = 30;
    sqlite3* db = Handle();
    std::string sql;
    for (auto crear : {&TProductos::ObtenerSQLCreateTable, &TMovstock::ObtenerSQLCreateTable,
                       &TMovstockitems::ObtenerSQLCreateTable, &TTiposmovstock::ObtenerSQLCreateTable,
                       &TDepositos::ObtenerSQLCreateTable}) {
      crear(sql);
      // The inserts below fill only some columns, so each 9-character " NOT NULL" is cut from the
      // CREATE text; the search restarts from the front until none is left.
      for (size_t i; (i = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(i, 9);
      Exec(db, sql);
    }
    // The trailing BEGIN stays open until the COMMIT after the loop, so the 5,000 products go in
    // as one transaction.
    Exec(db, "CREATE INDEX ix_items_mov ON MovStockItems (idMovStock);"
             "INSERT INTO TiposMovStock (id, idEmpresa, sTipoMovStock, iSumaResta, iTipo) VALUES ('e', 'emp', "
             "'Ingreso', 1, 0);"
             "INSERT INTO Depositos (id, idEmpresa, idDeposito, sDescripcion) VALUES ('d1', 'emp', 1, 'Central');"
             "INSERT INTO MovStock (id, idEmpresa, idPV, idNumDoc, fMovimiento, fCarga, idTipoMovStock, bAplicado, "
             "bAnulado, idDepOrigen, idDepDestino) VALUES ('m', 'emp', 1, 1, '" +
                 FechaAISO(Now()) + "', '" + FechaAISO(Now()) + "', 'e', 'F', 'F', 1, 1);"
                                    "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Productos (id, idEmpresa, sCodProducto, sNombre, sTipoProducto, bActivo, rStock) "
                       "VALUES (?, 'emp', ?, ?, 'P', 'T', 10)",
                       -1, &st, nullptr);
    TkbmMemTable hoja;
    hoja.AddFieldDef("Codigo", TFieldType::ftString, 20);
    hoja.AddFieldDef("Cantidad", TFieldType::ftFloat);
    hoja.Open();
    for (int i = 0; i < kLineas; ++i) {
      const std::string id = "p" + std::to_string(i), codigo = "C" + std::to_string(i);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, codigo.c_str(), -1, SQLITE_TRANSIENT);
      // The bound string is a temporary that ends with this statement, so SQLITE_TRANSIENT, which
      // makes SQLite take its own copy, is required here.
      sqlite3_bind_text(st, 3, ("Producto " + id).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
      // Quantities cycle from 1 to 7 and are never zero: i = 6 gives 7 and i = 7 gives 1 again.
      hoja.AppendRecord({TValor::Texto(codigo), TValor::Real(1 + i % 7)});
    }
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
    Archivo = ObtenerDirectorioApp() + "lineas.xlsx";
    ExportarDatasetAPlanilla(hoja, Archivo, {"Codigo", "Cantidad"});
    CargarQueryDesdeFS("SELECT id, sCodProducto FROM Productos", Productos);
  }
  std::string Archivo;
  TkbmMemTable Productos;
};

void BM_ImportarMovStock(benchmark::State& state) {
  BaseMovStock base;
  for (auto _ : state) {
    state.PauseTiming();
    // Emptied outside the timing, so that the lines of one pass do not add to the next and the
    // count below can be exactly 5,000.
    Exec(base.Handle(), "DELETE FROM MovStockItems");
    TOficinaStock o;
    o.CargarMovStock();
    state.ResumeTiming();
    o.AgregarLineas(LeerImportacionMovStock(base.Archivo, base.Productos).Lineas);
    if (o.sqlqyMovStockItems.RecordCount() != kLineas) state.SkipWithError("faltan lineas");
  }
}
BENCHMARK(BM_ImportarMovStock)->Unit(benchmark::kMillisecond);

// The same file unzipped and parsed, and the same number of rows written by
// one prepared insert in one transaction.
void BM_ImportarMovStockCrudo(benchmark::State& state) {
  BaseMovStock base;
  sqlite3* db = base.Handle();
  FalloSQLite fallo(db);
  for (auto _ : state) {
    state.PauseTiming();
    Exec(db, "DELETE FROM MovStockItems");
    state.ResumeTiming();
    const THojaPlanilla hoja = LeerPlanilla(base.Archivo, 101, 100001);
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* st = nullptr;
    fallo.Preparar(
        "INSERT INTO MovStockItems (id, idEmpresa, idMovStock, idPV, idNumDoc, "
        "idDeposito, iSumaResta, idProducto, rCantidad, sOperadorCreacion, fCreacion, "
        "InsertedOn) VALUES (?, 'emp', 'm', 1, 1, 1, 1, ?, ?, 'bench', 'x', 'x')",
        &st);
    // Row 0 holds the column headings, so the data starts at 1 and the ids run from l1 to l5000;
    // they can repeat in the next pass because the table is emptied first.
    for (size_t f = 1; f < hoja.size(); ++f) {
      const std::string id = "l" + std::to_string(f);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      // The sheet's code goes straight into idProducto: this run does no product lookup, which is
      // part of what the other benchmark pays for.
      sqlite3_bind_text(st, 2, hoja[f][0].texto.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, hoja[f][1].numero);
      fallo.Comprobar(sqlite3_step(st), SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
    // The headings count as a row, so a complete sheet has 5,001.
    if (hoja.size() != kLineas + 1) state.SkipWithError("faltan filas");
    // A prepare or a step that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
}
BENCHMARK(BM_ImportarMovStockCrudo)->Unit(benchmark::kMillisecond);

}  // namespace
