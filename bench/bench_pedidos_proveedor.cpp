// Supplier orders and stock reception over a company of 20,000 products
// (with the program's barcode indexes), a supplier catalogue of 5,000 entries (one in four matching an own product
// by barcode) and 2,000 stored purchases:
//   - the catalogue with "Solo Mis Productos" loaded into the order screen's
//     table, against the same join stepped with a bare prepared statement;
//   - an order of 50 lines saved in its one transaction, against the same
//     rows inserted with bare prepared statements in one transaction;
//   - the pending purchases of a year listed, against the same query
//     stepped bare.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "stock/uPedidoXProveedor.h"
#include "stock/urecepciondestock.h"

namespace {

// Builds one in-memory scenario the first time a benchmark asks for it and then times the
// program's supplier-order code beside hand-written SQLite doing comparable work. The shared
// database comes from Base(), which each benchmark calls ahead of its timed loop, so the loading
// stays out of the measurements. The two saving benchmarks write into that same database, so their
// orders pile up there during a run, while the catalogue and purchase rows stay as loaded. Pasar
// carries the two bare queries, and the bare save drives its own statements and transaction.
constexpr int kProductos = 20000, kCatalogo = 5000, kCompras = 2000, kLineas = 50;
constexpr const char* kProveedor = "b0000000-0000-4000-8000-000000000001";

// Turns an SQLite failure into an exception that carries the statement's text, so a wrong CREATE
// or INSERT stops the setup. The message is copied into a std::string before sqlite3_free, because
// the buffer belongs to SQLite and is gone after that call; a null message becomes "?".
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m + " en " + sql);
  }
}

// Gives a 13-digit code, unique per i and of constant width: 0 becomes 7791000000000 and 24999,
// the highest index used here, becomes 7791000024999. The last digit is simply part of the
// counter, not a computed check digit.
std::string Ean(int i) { return "779" + std::to_string(1000000000 + i); }

// The base class is constructed before this constructor's body, which is why Handle() can be used
// straight away. The body fills the LocalPOS globals first, then creates and loads the tables
// inside one transaction.
class BasePedidos : public EmpresaBench {
 public:
  BasePedidos() {
    LocalPOS.idEmpresa = "emp-1";
    LocalPOS.lastuser = "bench@empresa";
    LocalPOS.IdSucursalActual = 1;
    LocalPOS.VersionDatos = 24;
    sqlite3* db = Handle();
    // One transaction covers the roughly 27,000 inserts below; without it SQLite would commit
    // after each statement and the setup would take far longer.
    Exec(db, "BEGIN");
    Exec(db, "CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Exec(db, "INSERT INTO Modelos VALUES ('PedidosXProveedor', 3), ('DetallePedidosXProveedor', 3), "
             "('ImpuestosXCompra', 3), ('Compras', 3), ('ComprasItems', 3)");
    Exec(db, "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sCodProducto TEXT(50), sNombre TEXT(250), "
             "sEAN TEXT(15), sEAN2 TEXT(15), idFamilia TEXT(36), rStock REAL)");
    Exec(db, "CREATE TABLE ProductosXProveedor (id TEXT(36) PRIMARY KEY, idEmpresa TEXT(36), idProveedor TEXT(36), "
             "sNombre TEXT(250), sEAN TEXT(15), sEAN2 TEXT(15), rPrecioFinal REAL, rPorcIVA REAL, rPorcDGR REAL, "
             "rValorImpInterno REAL, bActivo TEXT(1), insertedon TEXT(36))");
    Exec(db, "CREATE TABLE Proveedores (id TEXT(36) PRIMARY KEY, sCodProveedor TEXT(20), sRazonSocial TEXT(250), "
             "sCuit TEXT(20), sCondicionIVA TEXT(50), sDomicilio TEXT(250), sLocalidad TEXT(100), bActivo TEXT(1))");
    Exec(db, "CREATE TABLE Familias (id TEXT(36) PRIMARY KEY, sFamilia TEXT(100), bActivo TEXT(1))");
    Exec(db, "CREATE TABLE Impuestos (id TEXT(36) PRIMARY KEY, sImpuesto TEXT(100), rPorc REAL, "
             "idTipoImpuesto INTEGER, bActivo TEXT(1))");
    Exec(db, "CREATE TABLE ImpuestosXCompra (id TEXT(36) PRIMARY KEY, idEmpresa TEXT(36), idCompra TEXT(36), "
             "idImpuesto TEXT(36), rMonto REAL, idSucursal INTEGER, InsertedOn TEXT(36), UpdatedOn TEXT(36))");
    Exec(db, "CREATE TABLE PedidosXProveedor (id TEXT(36) PRIMARY KEY, idEmpresa TEXT(36), idSucursal INTEGER, "
             "sRazonSocial TEXT(250), idProveedor TEXT(36), fCreacion TEXT(36), fModificacion TEXT(36), "
             "fAnulacion TEXT(36), fPedido TEXT(36), fPreparacion TEXT(36), fEnvio TEXT(36), fEntrega TEXT(36), "
             "rTotNeto REAL, rTotDescuento REAL, rTotImpuestos REAL, rTotBruto REAL, sCondPago TEXT(10), "
             "sCondVenta TEXT(10), sEstado TEXT(50), bAnulado TEXT(1), InsertedOn TEXT(36), UpdatedOn TEXT(36), "
             "DeletedOn TEXT(36))");
    Exec(db, "CREATE TABLE DetallePedidosXProveedor (id TEXT(36) PRIMARY KEY, idPedido TEXT(36), "
             "idEmpresa TEXT(36), idSucursal INTEGER, idNumLinea INTEGER, idProducto TEXT(36), idProveedor TEXT(36), "
             "rCantidad REAL, rPrecioNeto REAL, rPrecioU REAL, rNeto REAL, rDescuentos REAL, rImpuestos REAL, "
             "rPorcIVA REAL, rPorcDGR REAL, rValorImpInterno REAL, rTotal REAL, sOperadorCreacion TEXT(100), "
             "InsertedOn TEXT(36), UpdatedOn TEXT(36), DeletedOn TEXT(36))");
    Exec(db, "CREATE TABLE Compras (id TEXT(36) PRIMARY KEY, idProveedor TEXT(36), idTipoDoc TEXT(3), idPV INTEGER, "
             "idNumDoc INTEGER, fCarga TEXT(36), fDocumento TEXT(36), fRecepcion TEXT(36), CAE TEXT(20), "
             "CAEFchVto TEXT(8), bAnulado TEXT(1), sCondVenta TEXT(3), iAplicStock INTEGER, rTotNeto REAL, "
             "rTotDescuento REAL, rTotImpuestos REAL, rTotBruto REAL, rTotSaldo REAL, DeletedOn TEXT(36), "
             "UpdatedOn TEXT(36))");
    Exec(db, "INSERT INTO Proveedores VALUES ('" + std::string(kProveedor) +
                 "', '1', 'Distribuidora Norte', '30-71111111-1', 'Responsable Inscripto', '', '', 'T')");
    Exec(db, "INSERT INTO Impuestos VALUES ('i1', 'IVA 21%', 21, 2, 'T'), ('i2', 'IVA 10.5%', 10.5, 2, 'T'), "
             "('i3', 'IIBB', 3, 3, 'T')");
    // sEAN2 is an empty string in these rows and in the catalogue's, so the join's tests against
    // '' are what stops each entry from pairing with each product.
    for (int i = 0; i < kProductos; ++i)
      Exec(db, "INSERT INTO Productos VALUES ('p" + std::to_string(i) + "', '" + std::to_string(i) + "', 'Producto " +
                   std::to_string(i) + "', '" + Ean(i) + "', '', NULL, 10)");
    // Entries whose index is a multiple of 4 take the barcode of the product with the same index,
    // which exists because 5,000 is below 20,000. The others use codes from 20001 up, past the
    // last product's 19999. Entry 8 therefore matches product p8, entry 9 gets code index 20009
    // and matches nothing, and 1,250 entries match in total.
    for (int i = 0; i < kCatalogo; ++i)
      Exec(db, "INSERT INTO ProductosXProveedor VALUES ('c" + std::to_string(i) + "', 'emp-1', '" + kProveedor +
                   "', 'Entrada " + std::to_string(i) + "', '" + Ean(i % 4 == 0 ? i : kProductos + i) +
                   "', '', 121, 21, 0, 0, 'T', '2026-01-01T00:00:00.000Z')");
    // Months cycle through 2026 with a zero added below 10, so i = 0 is dated 2026-01-10 and i =
    // 11 is dated 2026-12-10. Even rows have a NULL reception date and are the pending ones, 1,000
    // in all; as i is even, i % 12 + 1 is odd, so they fall only in odd months.
    for (int i = 0; i < kCompras; ++i)
      Exec(db, "INSERT INTO Compras VALUES ('k" + std::to_string(i) + "', '" + kProveedor + "', 'CCA', 1, " +
                   std::to_string(i) + ", '2026-03-01T12:00:00.000Z', '2026-" +
                   (i % 12 + 1 < 10 ? "0" : "") + std::to_string(i % 12 + 1) + "-10T12:00:00.000Z', " +
                   (i % 2 == 0 ? "NULL" : "'2026-06-01T00:00:00.000Z'") +
                   ", '', '', 'F', 'CDO', 1, 100, 0, 21, 121, 0, NULL, NULL)");
    // The barcode indexes the program's schema has (data/api/uEstructuraApi.cpp).
    Exec(db, "CREATE INDEX idx_productos_sean ON Productos (sEan)");
    // SQLite ignores case in column names, so sEan2 refers to the sEAN2 column created above. The
    // indexes are created once the rows are in, which avoids updating them on each insert.
    Exec(db, "CREATE INDEX idx_productos_sean2 ON Productos (sEan2)");
    Exec(db, "COMMIT");
  }
};

// The function-local static is built on the first call and lives until the program exits, so
// benchmarks left out by a filter do not change who builds it: whichever runs first pays for the
// load.
BasePedidos& Base() {
  static BasePedidos base;
  return base;
}

// The four OR branches compare both barcodes of one side with both of the other. An entry that
// matches two products gives two rows. The supplier id is the only parameter.
const char* kJoin =
    "SELECT ProductosXProveedor.*, Productos.sNombre, Productos.sCodProducto FROM ProductosXProveedor "
    "JOIN Productos ON ((Productos.sEAN = ProductosXProveedor.sEAN AND ProductosXProveedor.sEAN <> '') OR "
    "(Productos.sEAN2 = ProductosXProveedor.sEAN2 AND ProductosXProveedor.sEAN2 <> '') OR "
    "(Productos.sEAN = ProductosXProveedor.sEAN2 AND ProductosXProveedor.sEAN2 <> '') OR "
    "(Productos.sEAN2 = ProductosXProveedor.sEAN AND ProductosXProveedor.sEAN <> '')) "
    "WHERE ProductosXProveedor.idProveedor = ? ORDER BY Productos.sNombre";

// Steps a bound statement through every row and column.
int64_t Pasar(sqlite3* db, const char* sql, std::initializer_list<std::string> valores) {
  // The statement is prepared and finalized on each call, so both costs are part of every timed
  // pass.
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  int i = 0;
  // SQLite numbers parameters from 1, hence the increment before use; the values are bound in the
  // order the caller lists them.
  for (const auto& v : valores) sqlite3_bind_text(st, ++i, v.c_str(), -1, SQLITE_TRANSIENT);
  int64_t n = 0;
  // Asking for the byte length makes SQLite produce the text form of numeric columns too, so
  // numbers are converted as well as read. The sum is returned to give the caller a result to keep
  // alive.
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) n += sqlite3_column_bytes(st, c);
  sqlite3_finalize(st);
  return n;
}

void BM_CatalogoSoloMisProductos(benchmark::State& state) {
  Base();
  TPedidoXProveedor p;
  // The company's tax condition is set before Preparar and both stay outside the loop, so only the
  // reload and the record count are timed.
  p.EmpresaResponsableInscripta = true;
  p.Preparar();
  for (auto _ : state) {
    p.RecargarProductos();
    benchmark::DoNotOptimize(p.Productos.RecordCount());
  }
  state.counters["filas"] = p.Productos.RecordCount();
}
BENCHMARK(BM_CatalogoSoloMisProductos)->Unit(benchmark::kMillisecond);

void BM_CatalogoBase_SQLite(benchmark::State& state) {
  sqlite3* db = Base().Handle();
  for (auto _ : state) benchmark::DoNotOptimize(Pasar(db, kJoin, {kProveedor}));
}
BENCHMARK(BM_CatalogoBase_SQLite)->Unit(benchmark::kMillisecond);

// Each timed pass covers adding the 50 lines as well as saving them. The screen object and its
// loaded catalogue are prepared once and reused by every pass.
void BM_GrabarPedido50Lineas(benchmark::State& state) {
  Base();
  TPedidoXProveedor p;
  p.EmpresaResponsableInscripta = true;
  p.SoloMisProductos = false;
  p.Preparar();
  for (auto _ : state) {
    for (int i = 0; i < kLineas; ++i) {
      // Record numbers start at 1, so the 50 lines come from the first 50 records of the table,
      // and the cursor has to be moved before the cost price is asked for.
      p.Productos.SetRecNo(i + 1);
      p.AgregarItem(2, p.PrecioDeCosto());
    }
    const TResultadoGrabarPedido r = p.Grabar();
    if (!r.Guardado) state.SkipWithError(r.Error.c_str());
  }
}
BENCHMARK(BM_GrabarPedido50Lineas)->Unit(benchmark::kMillisecond);

void BM_GrabarPedidoBase_SQLite(benchmark::State& state) {
  sqlite3* db = Base().Handle();
  FalloSQLite fallo(db);
  // Counted across the calls the library makes of this function (it calls it
  // again with more iterations): an order id used twice fails the insert of
  // the order and of its lines, and the pass then times those refusals.
  static int pedido = 0;
  for (auto _ : state) {
    // Ids continue from one pass to the next: the first order is base-1 and its lines are base-1-0
    // to base-1-49, while their idNumLinea values run from 1 to 50.
    const std::string id = "base-" + std::to_string(++pedido);
    // IMMEDIATE takes the write lock at the start instead of at the first insert.
    Exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* h = nullptr;
    fallo.Preparar(
        "INSERT INTO PedidosXProveedor (id, idEmpresa, idProveedor, sEstado) "
        "VALUES (?, 'emp-1', ?, 'Pendiente')",
        &h);
    sqlite3_bind_text(h, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    // SQLITE_STATIC lets SQLite keep the pointer without copying, which suits a string literal
    // that lasts for the whole program.
    sqlite3_bind_text(h, 2, kProveedor, -1, SQLITE_STATIC);
    fallo.Comprobar(sqlite3_step(h), SQLITE_DONE);
    sqlite3_finalize(h);
    sqlite3_stmt* l = nullptr;
    fallo.Preparar(
        "INSERT INTO DetallePedidosXProveedor (id, idPedido, idNumLinea, "
        "rCantidad, rPrecioU, rTotal) VALUES (?, ?, ?, 2, 121, 242)",
        &l);
    // One prepared statement serves all the lines. It must be reset after each step before new
    // values can be bound, and all three parameters are bound again each time, so nothing carries
    // over from the previous line.
    for (int i = 0; i < kLineas; ++i) {
      const std::string idl = id + "-" + std::to_string(i);
      sqlite3_bind_text(l, 1, idl.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(l, 2, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(l, 3, i + 1);
      fallo.Comprobar(sqlite3_step(l), SQLITE_DONE);
      sqlite3_reset(l);
    }
    sqlite3_finalize(l);
    // The transaction is closed before the failure check, so leaving the loop there does not leave
    // it open.
    Exec(db, "COMMIT");
    // A prepare or a step that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
}
BENCHMARK(BM_GrabarPedidoBase_SQLite)->Unit(benchmark::kMillisecond);

void BM_ComprasPendientesDelAnio(benchmark::State& state) {
  Base();
  TkbmMemTable consulta;
  // Declared outside the loop so that the size of the last list is still available for the
  // counter.
  size_t n = 0;
  for (auto _ : state) n = CargarOrdenesPendientes(consulta, CodificarFechaHora(2026, 1, 1),
                                                   CodificarFechaHora(2026, 12, 31), "").size();
  state.counters["filas"] = static_cast<double>(n);
}
BENCHMARK(BM_ComprasPendientesDelAnio)->Unit(benchmark::kMillisecond);

void BM_ComprasPendientesBase_SQLite(benchmark::State& state) {
  sqlite3* db = Base().Handle();
  // The range is half-open: the upper bound is the start of 2027 compared with <, so a document
  // from any hour of 31 December still counts. The bounds are built once, outside the timed loop.
  const std::string desde = FechaAISO(CodificarFechaHora(2026, 1, 1)), hasta = FechaAISO(CodificarFechaHora(2027, 1, 1));
  for (auto _ : state)
    benchmark::DoNotOptimize(Pasar(db,
                                   "SELECT C.*, P.sRazonSocial, P.sCuit FROM Compras C, Proveedores P WHERE "
                                   "P.id = C.idProveedor AND C.fDocumento >= ? AND C.fDocumento < ? AND "
                                   "(C.fRecepcion IS NULL OR C.fRecepcion = '') AND C.DeletedOn IS NULL "
                                   "ORDER BY date(C.fDocumento) DESC",
                                   {desde, hasta}));
}
BENCHMARK(BM_ComprasPendientesBase_SQLite)->Unit(benchmark::kMillisecond);

}  // namespace
