// The stock history of one product with 20,000 lines among 1,000,000
// document lines (sale lines, recipe lines, movement items, purchase lines),
// and the save of an inventory of 5,000 differing products; each beside the
// same run's raw SQLite on the same file: the same statement prepared and
// stepped to its end, and 5,001 prepared inserts in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "core/uContextoPOS.h"
#include "data/api/uEstructuraApi.h"
#include "data/uTablasMemoria.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Proveedores.h"
#include "entities/catalogue/Stockenfecha.h"
#include "entities/catalogue/Tiposmovstock.h"
#include "entities/company/Parametros.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "stock/uHistorialStock.h"
#include "stock/uInventario.h"

namespace {

constexpr int kProductos = 5000;
constexpr int kRenglones = 1000000;
constexpr int kDelProducto = 20000;  // one line in fifty is of product p0
// The history starts here. The opening stock row carries this same instant, and the generated
// documents are dated from 2 June on.
constexpr const char* kDesde = "2025-06-01T00:00:00.000Z";

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before sqlite3_free and thrown afterwards.
    std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m);
  }
}

// Fills the company database with products, an opening stock row for p0 and, when renglones is
// above 0, the documents holding that many lines. With 0 the document tables stay empty, which is
// what the save benchmarks start from.
class BaseInventario : public EmpresaBench {
 public:
  explicit BaseInventario(int renglones) {
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.IdPVActual = 1;
    // The same company as the 'emp' written literally in the rows below.
    LocalPOS.idEmpresa = "emp";
    LocalPOS.lastuser = "bench@emp";
    sqlite3* db = Handle();
    std::string sql;
    for (auto crear : {&TProductos::ObtenerSQLCreateTable, &TFamilias::ObtenerSQLCreateTable,
                       &TProveedores::ObtenerSQLCreateTable, &TStockenfecha::ObtenerSQLCreateTable,
                       &TMovstock::ObtenerSQLCreateTable, &TMovstockitems::ObtenerSQLCreateTable,
                       &TTiposmovstock::ObtenerSQLCreateTable, &TVentas::ObtenerSQLCreateTable,
                       &TVentasitems::ObtenerSQLCreateTable, &TVentasstock::ObtenerSQLCreateTable,
                       &TCompras::ObtenerSQLCreateTable, &TComprasitems::ObtenerSQLCreateTable,
                       &TParametros::ObtenerSQLCreateTable}) {
      crear(sql);
      // Only the columns a benchmark fills: the rest may stay NULL.
      for (size_t i; (i = sql.find(" NOT NULL")) != std::string::npos;) sql.erase(i, 9);
      Exec(db, sql);
    }
    // The type 'inv' is the one the generated movements refer to.
    Exec(db, "CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER);"
             "INSERT INTO Modelos VALUES ('MovStock', 3), ('MovStockItems', 3);"
             "INSERT INTO TiposMovStock (id, idEmpresa, sTipoMovStock, iSumaResta, iTipo) VALUES "
             "('inv', 'emp', 'Inventario', 1, 3)");
    // One transaction holds the whole load; in autocommit each of the million inserts would be a
    // commit of its own.
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    // Keeps a single live statement: the previous one is finalized first, and finalizing the
    // initial null does nothing. If a prepare fails, st is left null and the next paso throws.
    const auto preparar = [&](const char* s) {
      sqlite3_finalize(st);
      sqlite3_prepare_v2(db, s, -1, &st, nullptr);
    };
    // SQLITE_TRANSIENT makes SQLite copy the text, because callers pass temporaries that are gone
    // before paso runs the statement.
    const auto texto = [&](int i, const std::string& v) { sqlite3_bind_text(st, i, v.c_str(), -1, SQLITE_TRANSIENT); };
    const auto paso = [&] {
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
      sqlite3_reset(st);
    };
    preparar("INSERT INTO Productos (id, idEmpresa, sCodProducto, sNombre, sTipoProducto, bActivo, rStock) "
             "VALUES (?, 'emp', ?, ?, 'P', 'T', 10)");
    // Products p0 to p4999, each with a stock of 10; the inventory benchmark counts 9 against it.
    for (int i = 0; i < kProductos; ++i) {
      texto(1, "p" + std::to_string(i));
      texto(2, std::to_string(i + 1));
      texto(3, "Producto " + std::to_string(i));
      paso();
    }
    preparar("INSERT INTO Stockenfecha (id, idEmpresa, idDeposito, fStock, idProducto, rStock) "
             "VALUES ('s0', 'emp', 1, ?, 'p0', 100)");
    texto(1, kDesde);
    paso();
    // Documents of ten lines: 5 of 10 sales, 1 sale with recipe lines, 2
    // movements, 2 purchases.
    const char* cabeceras[] = {
        "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, fDocumento, fCarga, bAnulado, idDeposito, "
        "iAplicStock, insertedon) VALUES (?1, 'emp', 'TKB', 1, ?2, ?3, ?3, 'F', 1, -1, ?3)",
        "INSERT INTO MovStock (id, idEmpresa, idPV, idNumDoc, fMovimiento, fCarga, sTipoMovStock, bAplicado, "
        "bAnulado, idTipoMovStock, insertedon) VALUES (?1, 'emp', 1, ?2, ?3, ?3, 'Ajuste', 'T', 'F', 'inv', ?3)",
        "INSERT INTO Compras (id, idEmpresa, idTipoDoc, idPV, idNumDoc, fDocumento, fCarga, bAnulado, "
        "bAfectarStock, iAplicStock, insertedon) VALUES (?1, 'emp', 'CCA', 1, ?2, ?3, ?3, 'F', 'T', 1, ?3)"};
    const char* lineas[] = {
        "INSERT INTO VentasItems (id, idVenta, idEmpresa, idProducto, rCantidad, insertedon) "
        "VALUES (?1, ?2, 'emp', ?3, 1, ?4)",
        "INSERT INTO Ventasstock (id, idVenta, idEmpresa, idProducto, rCantidad, insertedon) "
        "VALUES (?1, ?2, 'emp', ?3, 1, ?4)",
        "INSERT INTO MovStockItems (id, idMovStock, idEmpresa, idDeposito, idProducto, rCantidad, iSumaResta, "
        "insertedon) VALUES (?1, ?2, 'emp', 1, ?3, 1, 1, ?4)",
        "INSERT INTO ComprasItems (id, idCompra, idEmpresa, idDeposito, idProducto, rCantidad, insertedon) "
        "VALUES (?1, ?2, 'emp', 1, ?3, 1, ?4)"};
    int linea = 0;
    // The line count ends the loop, not the document count: 1,000,000 lines take 100,000
    // documents, and 0 lines write none.
    for (int d = 0; linea < renglones; ++d) {
      const int clase = d % 10;
      // The last digit of d picks the header and the line table together. Document 15 has class 5:
      // a sale header with recipe lines. Document 17 has class 7: a movement with its items. The
      // two choices must agree, since each line stores the id of the header just written.
      const int cabecera = clase <= 5 ? 0 : clase <= 7 ? 1 : 2;
      const int tipoLinea = clase <= 4 ? 0 : clase == 5 ? 1 : clase <= 7 ? 2 : 3;
      char cuando[40];
      // Days run from 2 to 28, so the date is valid and later than kDesde. Document 100 gets
      // 2025-06-21T04:40.
      std::snprintf(cuando, sizeof cuando, "2025-06-%02dT%02d:%02d:00.000Z", 2 + d % 27, d % 24, d % 60);
      const std::string id = "d" + std::to_string(d);
      preparar(cabeceras[cabecera]);
      texto(1, id);
      sqlite3_bind_int(st, 2, d);
      texto(3, cuando);
      paso();
      preparar(lineas[tipoLinea]);
      for (int r = 0; r < 10 && linea < renglones; ++r, ++linea) {
        texto(1, "l" + std::to_string(linea));
        texto(2, id);
        texto(3, linea % (renglones / kDelProducto) == 0 ? "p0" : "p" + std::to_string(1 + linea % (kProductos - 1)));
        texto(4, cuando);
        paso();
      }
    }
    // preparar finalizes only the statement before the one it makes, so the last one is released
    // here.
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
    for (const char* t : {"Ventas", "VentasItems", "VentasStock", "MovStock", "MovStockItems", "Compras",
                          "ComprasItems", "Stockenfecha"})
      CreaIndices(t);
  }
};

void BM_HistorialStock(benchmark::State& state) {
  // Built before the timed loop, but again on each call of this function, and the library may call
  // it several times while it settles the iteration count.
  BaseInventario base(kRenglones);
  TkbmMemTable t;
  for (auto _ : state) {
    MostrarHistorial(t, "p0", 1, kDesde, false, 0);
    // The table is reused between iterations, so this count also shows that each call replaces the
    // rows instead of adding to them.
    if (t.RecordCount() != kDelProducto + 1)
      state.SkipWithError(("faltan lineas: " + std::to_string(t.RecordCount())).c_str());
  }
}
BENCHMARK(BM_HistorialStock)->Unit(benchmark::kMillisecond);

// The same statement on the same file, stepped to its end.
void BM_HistorialStockSQLite(benchmark::State& state) {
  BaseInventario base(kRenglones);
  sqlite3* db = base.Handle();
  sqlite3_stmt* st = nullptr;
  // Prepared once outside the loop, so an iteration pays for binding and stepping but not for
  // parsing.
  sqlite3_prepare_v2(db, ConsultaHistorialStock().c_str(), -1, &st, nullptr);
  for (auto _ : state) {
    sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":deposito"), 1);
    // SQLITE_STATIC avoids a copy; the literal and kDesde outlive the statement.
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":producto"), "p0", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":desde"), kDesde, -1, SQLITE_STATIC);
    int filas = 0;
    double acumulado = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      ++filas;
      // Every column is read as text so that the cost of fetching and converting the values is
      // part of the measure, not just the stepping.
      for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      acumulado += sqlite3_column_double(st, 4);
    }
    // Needed before the next iteration binds again, since SQLite refuses to bind to a statement
    // that has been stepped and not reset.
    sqlite3_reset(st);
    benchmark::DoNotOptimize(acumulado);
    if (filas != kDelProducto + 1) state.SkipWithError("faltan lineas");
  }
  sqlite3_finalize(st);
}
BENCHMARK(BM_HistorialStockSQLite)->Unit(benchmark::kMillisecond);

// Empties what a save writes and leaves the products and movement types, so each iteration saves
// into empty movement tables.
void Limpiar(sqlite3* db) { Exec(db, "DELETE FROM MovStock; DELETE FROM MovStockItems"); }

// Every product counted one below its stock: one header and 5,000 items.
void BM_GuardarInventario(benchmark::State& state) {
  BaseInventario base(0);
  TInventario inv;
  for (auto _ : state) {
    state.PauseTiming();
    Limpiar(base.Handle());
    // The list is loaded again for every iteration, then each product gets 9 against its stored
    // 10, a difference of -1. All of this is untimed; only Guardar is measured.
    inv.MostrarProductos();
    for (inv.sqlqyProductos.First(); !inv.sqlqyProductos.Eof(); inv.sqlqyProductos.Next()) inv.FijarStockFisico(9);
    state.ResumeTiming();
    const TInventario::TResultado r = inv.Guardar();
    if (!r.Guardado) state.SkipWithError(r.aviso.texto.c_str());
  }
}
BENCHMARK(BM_GuardarInventario)->Unit(benchmark::kMillisecond);

void BM_GuardarInventarioSQLite(benchmark::State& state) {
  BaseInventario base(0);
  sqlite3* db = base.Handle();
  FalloSQLite fallo(db);
  for (auto _ : state) {
    state.PauseTiming();
    Limpiar(db);
    state.ResumeTiming();
    // Takes the write lock at the start instead of at the first insert.
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* c = nullptr;
    // The ids are fixed, 'm' here and 'i0' to 'i4999' for the items, and repeat in every
    // iteration; Limpiar has removed the earlier ones.
    fallo.Preparar(
        "INSERT INTO MovStock (id, idEmpresa, idPV, idNumDoc, fMovimiento, fCarga, "
        "fCreacion, sTipoMovStock, idTipoMovStock, bAplicado, bAnulado, "
        "sOperadorCreacion, idDepOrigen, idDepDestino, insertedon) VALUES ('m', 'emp', "
        "1, 1, 'x', 'x', 'x', 'Inventario', 'inv', 'T', 'F', 'bench', 1, 1, 'x')",
        &c);
    fallo.Comprobar(sqlite3_step(c), SQLITE_DONE);
    sqlite3_finalize(c);
    sqlite3_stmt* st = nullptr;
    // One prepare serves all 5,000 items. The quantity -1 is the same difference as in
    // BM_GuardarInventario, 9 counted less 10 in stock.
    fallo.Preparar(
        "INSERT INTO MovStockItems (id, idMovStock, idEmpresa, idPV, idNumDoc, "
        "idDeposito, idProducto, rCantidad, rCantidadOrig, iSumaResta, "
        "sOperadorCreacion, fCreacion, insertedon) VALUES (?, 'm', 'emp', 1, 1, 1, ?, "
        "-1, 9, 1, 'bench', 'x', 'x')",
        &st);
    for (int i = 0; i < kProductos; ++i) {
      const std::string id = "i" + std::to_string(i), p = "p" + std::to_string(i);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, p.c_str(), -1, SQLITE_TRANSIENT);
      fallo.Comprobar(sqlite3_step(st), SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // The commit comes before the check below, so leaving the loop on a failed step doesn't leave
    // the transaction open.
    Exec(db, "COMMIT");
    // A prepare or a step that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
}
BENCHMARK(BM_GuardarInventarioSQLite)->Unit(benchmark::kMillisecond);

}  // namespace
