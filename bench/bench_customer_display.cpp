// The orders part of the customer display's document with kitchen screens
// on: 30 open table orders of 10 items (one add-on each) among 20,000 closed
// old orders of 5 items (100,000 item rows, an add-on on every other item).
// One document (TCustomerDisplay::ObtenerJSON) beside the same run's raw
// read, with prepared statements, of the rows it shows: the headers, their
// items and their add-ons. Both times and their ratio are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "core/uContextoPOS.h"
#include "data/api/uEstructuraApi.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"
#include "sale/uCustomerDisplay.h"
#include "support/TablasPedidosPrueba.h"

namespace {

// Times two ways of reading the same open orders: as the finished JSON document, and as bare rows
// through prepared statements. Both benchmarks take their database from Datos(), which fills it on
// the first call, before either clock starts. Each checks its last result after timing and marks
// itself failed if the expected rows are not there. Each also leaves its mean seconds per
// iteration in the global informe, whose destructor prints the comparison when the process ends.
constexpr int kMesas = 30;
constexpr int kItemsPorMesa = 10;
constexpr int kViejos = 20000;
constexpr int kItemsPorViejo = 5;
constexpr int kProductos = 40;

// Holds seconds, turned into milliseconds only when printed. Nothing is printed unless both
// figures were set, so a run filtered down to one benchmark ends without a ratio or a division by
// zero.
struct Informe {
  double documento = 0, lectura = 0;
  ~Informe() {
    if (documento <= 0 || lectura <= 0) return;
    std::printf(
        "\n%d mesas abiertas entre %d pedidos viejos (%d items): documento %.2f ms, lectura cruda %.2f ms, "
        "proporcion %.1f\n",
        kMesas, kViejos, kViejos * kItemsPorViejo, documento * 1e3, lectura * 1e3, documento / lectura);
  }
} informe;

// Accepts several statements separated by semicolons and stops at the first that fails. A failure
// is only printed and the load goes on, so the row checks after the timing are what turn a broken
// load into a failed benchmark.
void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s en %s\n", error ? error : "?", sql.c_str());
    sqlite3_free(error);
  }
}

// DATETIME('now', modificador) as SQLite gives it.
std::string Fecha(sqlite3* db, const std::string& modificador) {
  std::string r;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT DATETIME('now', ?)", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, modificador.c_str(), -1, SQLITE_TRANSIENT);
    // The text belongs to the statement, so it is copied into r before the finalize below. If the
    // prepare or the step gives no row, r stays empty.
    if (sqlite3_step(st) == SQLITE_ROW) r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return r;
}

struct Escenario {
  EmpresaBench empresa;
  // Initialised before the constructor body switches the setting on, so the destructor can put
  // back the value found here.
  bool kvs = LocalPOS.UsarKVS;
  Escenario() {
    sqlite3* db = empresa.Handle();
    // The order tables with the upkeep's columns, the catalogue, and the
    // schema's indexes.
    for (const std::string& s : SentenciasTablasPedidos()) Ejecutar(db, s);
    Ejecutar(db,
             "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sNombre TEXT(100), idFamilia TEXT(36), iTag REAL, "
             "iTag2 REAL);"
             "CREATE TABLE ProductosExtendido (id TEXT(36) PRIMARY KEY, idProductoExtendido TEXT(36), "
             "sTipoExtendido TEXT(1));"
             "CREATE TABLE Familias (id TEXT(36) PRIMARY KEY, iTag REAL);"
             "CREATE TABLE Vendedores (id TEXT(36) PRIMARY KEY, sApellido TEXT(50), sNombre TEXT(50));"
             "CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sRazonSocial TEXT(100));");
    for (const char* t : {"Pedidos", "PedidosItems", "PedidosStock"})
      for (const std::string& indice : SentenciasIndices(t)) Ejecutar(db, indice);
    // One transaction covers the whole load. Otherwise each of the roughly 180,000 inserts would
    // be a commit of its own.
    Ejecutar(db, "BEGIN");
    Ejecutar(db,
             "INSERT INTO Familias VALUES ('fam-1', 2), ('fam-2', 5);"
             "INSERT INTO Vendedores VALUES ('v1', 'Pérez', 'Ana');"
             "INSERT INTO Clientes VALUES ('c1', 'Consumidor Final');");
    // Even products get fam-1 and an iTag of 3, odd ones fam-2 and a NULL iTag: prod-0 is (fam-1,
    // 3), prod-1 is (fam-2, NULL).
    for (int p = 0; p < kProductos; ++p) {
      const std::string id = "prod-" + std::to_string(p);
      // Half print on a group of their own, half on their family's.
      Ejecutar(db, "INSERT INTO Productos VALUES ('" + id + "', 'Producto " + std::to_string(p) + "', 'fam-" +
                       std::to_string(p % 2 + 1) + "', " + (p % 2 ? "NULL" : "3") + ", 0)");
      // An add-on is a product too, tied to its base by the ProductosExtendido row. Sharing the
      // number (opc-7 belongs to prod-7) lets the loader derive an item's add-on from its product.
      const std::string opcion = "opc-" + std::to_string(p);
      Ejecutar(db, "INSERT INTO Productos VALUES ('" + opcion + "', 'Agregado " + std::to_string(p) +
                       "', 'fam-1', 0, 0); INSERT INTO ProductosExtendido VALUES ('" + opcion + "', '" + id +
                       "', 'O')");
    }
    // The three inserts are prepared once and rerun for every row. Table, date, iEstado and
    // iOrigen are parameters here because they are what tells an open table from an old order.
    sqlite3_stmt* pedido = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Pedidos (id, idEmpresa, idCliente, iMesa, fCarga, rTotBruto, idVendedor, iTipo, "
                       "iEstado, iOrigen, iComensales) VALUES (?, 'e', 'c1', ?, ?, 100, 'v1', 1, ?, ?, 2)",
                       -1, &pedido, nullptr);
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sCodProducto, "
                       "sTipoProducto, sNombre, rCantidad, rPrecioU, rNeto, rDescuentos, rImpuestos, rPorcIVA, "
                       "rPorcDGR, rTotal, rCostoU, idFamilia, bImpreso, iCantidadImpreso, iEstado, fCarga, iCuenta) "
                       "VALUES (?, ?, 'e', ?, ?, 'COD', 'P', 'Producto', 2, 10, 20, 0, 4.2, 21, 0, 24.2, 5, 'fam-1', "
                       "'T', 2, 1, ?, 1)",
                       -1, &item, nullptr);
    sqlite3_stmt* opcion = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO PedidosStock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) "
                       "VALUES (?, ?, 'e', ?, ?, 1)",
                       -1, &opcion, nullptr);
    const auto agregar = [&](const std::string& id, int mesa, const std::string& fecha, int estado, int origen,
                             int items, bool todosConOpcion) {
      sqlite3_bind_text(pedido, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(pedido, 2, mesa);
      sqlite3_bind_text(pedido, 3, fecha.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(pedido, 4, estado);
      sqlite3_bind_int(pedido, 5, origen);
      sqlite3_step(pedido);
      // A statement must be reset before its parameters can be bound again for the next order.
      sqlite3_reset(pedido);
      for (int i = 0; i < items; ++i) {
        const std::string idItem = id + "-" + std::to_string(i);
        // 7 and 40 share no factor, so the items of an order are all different products: table 1
        // gets 1, 8, 15, 22, 29, 36, 3, 10, 17 and 24.
        const int producto = (i * 7 + mesa) % kProductos;
        const std::string idProducto = "prod-" + std::to_string(producto);
        sqlite3_bind_text(item, 1, idItem.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(item, 3, i + 1);
        sqlite3_bind_text(item, 4, idProducto.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 5, fecha.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(item);
        sqlite3_reset(item);
        if (!todosConOpcion && i % 2) continue;
        const std::string idOpcion = "opc-" + std::to_string(producto);
        // The concatenated id is a temporary that dies with this line. SQLITE_TRANSIENT makes
        // SQLite copy it, so it is still valid at the step.
        sqlite3_bind_text(opcion, 1, (idItem + "-o").c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(opcion, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        // The same line number as the item's: order and line together match an add-on to its item.
        sqlite3_bind_int(opcion, 3, i + 1);
        sqlite3_bind_text(opcion, 4, idOpcion.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(opcion);
        sqlite3_reset(opcion);
      }
    };
    // The history first (delivery and web orders of the last 270 days,
    // closed), the open tables of the last hour after it; dated from the
    // clock, as the document's selection is.
    for (int p = 0; p < kViejos; ++p)
      agregar("viejo-" + std::to_string(p), 0, Fecha(db, "-" + std::to_string(1 + p % 270) + " day"), 2, 1 + p % 2,
              kItemsPorViejo, false);
    const std::string haceUnaHora = Fecha(db, "-1 hour");
    for (int m = 0; m < kMesas; ++m)
      agregar("mesa-" + std::to_string(m), m + 1, haceUnaHora, 1, 0, kItemsPorMesa, true);
    sqlite3_finalize(pedido);
    sqlite3_finalize(item);
    sqlite3_finalize(opcion);
    Ejecutar(db, "COMMIT");
    // Stays on until the process ends, since the only Escenario is a static.
    LocalPOS.UsarKVS = true;
  }
  ~Escenario() { LocalPOS.UsarKVS = kvs; }
};

// The library may call a benchmark function several times while it settles the iteration count;
// the static keeps those calls from loading the data again.
Escenario& Datos() {
  static Escenario e;
  return e;
}

// True when the document holds the open tables with all their items and
// add-ons.
bool DocumentoCompleto(const std::string& texto) {
  const auto leido = IntentarTextoAJson(texto);
  if (!leido) return false;
  const auto& d = *leido;
  if (!d.contains("pedidos") || !d["pedidos"].is_array() || d["pedidos"].size() != kMesas) return false;
  for (const auto& p : d["pedidos"]) {
    // The counts are exact, so a missing item fails the check just as an extra one does.
    if (!p.contains("items") || p["items"].size() != kItemsPorMesa) return false;
    for (const auto& i : p["items"])
      if (!i.contains("opcionales") || i["opcionales"].size() != 1) return false;
  }
  return true;
}

void BM_PedidosDelCustomerDisplay(benchmark::State& state) {
  // Called only to have the data loaded before the clock starts.
  Datos();
  TDatosCustomerDisplay datos;
  TkbmMemTable sinPromociones;  // the promotions' part reads it instead of the database
  datos.Promociones = &sinPromociones;
  std::string texto;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    texto = TCustomerDisplay::ObtenerJSON(datos, 0, 0, 0, 0);
    benchmark::DoNotOptimize(texto.data());
  }
  // Assigned, not added up: if the library calls the function again with more iterations, the last
  // call's mean is the one kept. The test avoids dividing by zero.
  if (state.iterations())
    informe.documento = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                        static_cast<double>(state.iterations());
  if (!DocumentoCompleto(texto)) state.SkipWithError("el documento no tiene las mesas abiertas");
}

// Reads each column as text so that the values are really fetched, not just stepped over. The
// final reset lets the next iteration run the same statement from its start.
int LeerTodo(sqlite3_stmt* st) {
  int filas = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
    ++filas;
  }
  sqlite3_reset(st);
  return filas;
}

void BM_LecturaCrudaDeLasFilasMostradas(benchmark::State& state) {
  sqlite3* db = Datos().empresa.Handle();
  FalloSQLite fallo(db);
  sqlite3_stmt *cabeceras = nullptr, *items = nullptr, *opciones = nullptr;
  fallo.Preparar(kSentenciaPedidosDelDisplay, &cabeceras);
  // Wraps the display's own header query as a subquery, so items and add-ons are read for exactly
  // the orders it selects.
  const std::string deLasCabeceras =
      std::string(" WHERE idPedido IN (SELECT id FROM (") + kSentenciaPedidosDelDisplay + "))";
  fallo.Preparar(("SELECT * FROM PedidosItems" + deLasCabeceras).c_str(), &items);
  fallo.Preparar(("SELECT * FROM PedidosStock" + deLasCabeceras).c_str(), &opciones);
  if (fallo.Detener(state)) {
    // Statements that were never prepared are still null, which sqlite3_finalize accepts.
    for (sqlite3_stmt* s : {cabeceras, items, opciones}) sqlite3_finalize(s);
    return;
  }
  int filas = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) filas = LeerTodo(cabeceras) + LeerTodo(items) + LeerTodo(opciones);
  if (state.iterations())
    informe.lectura = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                      static_cast<double>(state.iterations());
  sqlite3_finalize(cabeceras);
  sqlite3_finalize(items);
  sqlite3_finalize(opciones);
  // Each table gives one header, 10 items and 10 add-ons: 30 * (1 + 2 * 10) = 630 rows.
  if (filas != kMesas * (1 + 2 * kItemsPorMesa))
    state.SkipWithError("la lectura no halló las filas de las mesas abiertas");
}

}  // namespace

BENCHMARK(BM_PedidosDelCustomerDisplay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LecturaCrudaDeLasFilasMostradas)->Unit(benchmark::kMillisecond);
