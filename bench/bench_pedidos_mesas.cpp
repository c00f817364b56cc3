// The table orders of the local server: 16 waiters saving a table of 10
// lines each at once through "pedidosmesas", beside the same rows written
// raw in one transaction with prepared statements; and "mesas-websocket" for
// 100 tables of 20 lines, beside one read of those rows. Both ratios are
// printed at the end.
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EmpresaBench.h"
#include "FalloSQLite.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "restserver/uAutenticacionHTTP.h"
#include "restserver/uRutasPedidosHTTP.h"
#include "restserver/uhttp.h"

namespace {

// A pass of the waiters saves 16 orders with 160 lines; the floor for the state route holds 100
// orders with 2,000 lines.
constexpr int kMozos = 16, kLineas = 10, kMesasEstado = 100, kLineasEstado = 20;

// Prints at program exit, leaving out a pair when either time is still zero. The two ratios point
// in opposite directions: the first is raw time over server time, so 40 ms against 100 ms prints
// 40 % and higher is better; the second is route time over read time, so 30 ms against 10 ms
// prints 3.0 and lower is better. The goals are only printed, not enforced.
struct Informe {
  double servidor = 0, crudo = 0, estado = 0, lectura = 0;
  ~Informe() {
    if (servidor > 0 && crudo > 0)
      std::printf("\n%d mesas de %d lineas: servidor %.1f ms, SQLite directo %.1f ms, proporcion %.0f %% (meta >= 30 %%)\n",
                  kMozos, kLineas, servidor * 1e3, crudo * 1e3, 100 * crudo / servidor);
    if (estado > 0 && lectura > 0)
      std::printf("mesas-websocket de %d mesas x %d lineas: %.1f ms, lectura directa %.1f ms, %.1f veces (meta <= 3)\n",
                  kMesasEstado, kLineasEstado, estado * 1e3, lectura * 1e3, estado / lectura);
  }
} informe;

void Ejecutar(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the buffer is freed, since the exception needs the text afterwards.
    const std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m);
  }
}

// Holds the database, the running server and the token that the clients send. The constructor
// creates the tables, registers the routes and the token, and only then starts the server, so no
// request can arrive before they are in place.
struct Escenario {
  EmpresaBench empresa;
  std::unique_ptr<TTCPHttpDaemon> servidor;
  int puerto = 0;
  std::string token;
  Escenario() {
    LocalPOS.idEmpresa = "E1";
    LocalPOS.lastuser = "mozo@empresa";
    // The same constant decides how many tables LlenarMesasEstado fills, so the configured floor
    // and the stored orders agree.
    LocalPOS.iCantidadDeMesas = kMesasEstado;
    std::string sql;
    TPedidos::ObtenerSQLCreateTable(sql);
    Ejecutar(empresa.Handle(), sql);
    TPedidositems::ObtenerSQLCreateTable(sql);
    Ejecutar(empresa.Handle(), sql);
    TPedidosstock::ObtenerSQLCreateTable(sql);
    Ejecutar(empresa.Handle(), sql);
    // The order counts: the three columns are added before RawItems is made, so the copy has them
    // too. CREATE TABLE AS SELECT with WHERE 0 copies the column names without rows, and carries
    // over no keys, constraints or indexes.
    Ejecutar(empresa.Handle(),
             "ALTER TABLE PedidosItems ADD COLUMN iTag INTEGER; ALTER TABLE PedidosItems ADD COLUMN bEsAdicional "
             "TEXT(1); ALTER TABLE PedidosItems ADD COLUMN sIDRenglonPadre TEXT(36);"
             "CREATE TABLE Clientes (id TEXT PRIMARY KEY, sCodCliente TEXT, bActivo TEXT, DeletedOn TEXT);"
             "INSERT INTO Clientes VALUES ('cli', '1', 'T', NULL);"
             "CREATE TABLE RawPedidos AS SELECT * FROM Pedidos WHERE 0; CREATE TABLE RawItems AS SELECT * FROM "
             "PedidosItems WHERE 0;");
    RegistrarRutasPedidos();
    token = GenerarCadenaAleatoria(32);
    RegistrarAuthToken(token, "V1", 86400000);
    // Looks for a port on which the server comes up, starting between 30000 and 49999 according to
    // the process id, so that two runs at once seldom begin at the same one: pid 12345 starts at
    // 42345. Filling servidor ends the loop.
    for (int p = 30000 + getpid() % 20000; p < 65000 && !servidor; ++p) {
      auto s = std::make_unique<TTCPHttpDaemon>("/tmp/htdocs/", p, "127.0.0.1");
      // Waits up to about one second, 100 naps of 10 ms, for the server to become active; if it
      // does not, the continue below destroys it and the next port is tried.
      for (int i = 0; i < 100 && !s->Activo(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!s->Activo()) continue;
      servidor = std::move(s);
      puerto = p;
    }
  }
};

Escenario& Datos() {
  static Escenario e;
  return e;
}

// Builds the JSON body of one table's order. The id joins table and pass, so table 3 in pass 7
// sends "p3-7" and no pass repeats an earlier id. The total of 1000 is written by hand and equals
// 10 lines of 100, so it has to change together with kLineas.
std::string Mesa(int mesa, int vuelta) {
  ordered_json j;
  j["pedido"] = {{"id", "p" + std::to_string(mesa) + "-" + std::to_string(vuelta)},
                 {"imesa", std::to_string(mesa)},
                 {"iestado", 4},
                 {"rtotbruto", 1000}};
  j["items"] = ordered_json::array();
  for (int i = 1; i <= kLineas; ++i)
    j["items"].push_back({{"id", ""},
                          {"idempresa", "E1"},
                          {"idnumlinea", i},
                          {"idproducto", "prod-" + std::to_string(i)},
                          {"snombre", "Plato " + std::to_string(i)},
                          {"rcantidad", 1},
                          {"rpreciou", 100},
                          {"rtotal", 100}});
  return JsonATexto(j);
}

void BM_PedidosMesasServidor(benchmark::State& state) {
  Escenario& d = Datos();
  int vuelta = 0;
  double segundos = 0;
  // One client per waiter, made once outside the timing, so that no two threads share a client.
  std::vector<std::unique_ptr<TClienteHttp>> clientes;
  for (int m = 0; m < kMozos; ++m) {
    clientes.push_back(std::make_unique<TClienteHttp>());
    clientes.back()->EstablecerCabecera("Content-Type", "application/json");
    clientes.back()->EstablecerCabecera("Authorization", "Bearer " + d.token);
  }
  // Set by a waiter whose table the server did not take (a status other
  // than 200): the pass then timed a refusal, not a save.
  std::atomic<bool> rechazado{false};
  for (auto _ : state) {
    ++vuelta;
    std::vector<std::string> cuerpos;
    // The bodies are composed before the clock starts. Tables count from 1 and the vector from 0,
    // so thread 0 sends the order of table 1.
    for (int m = 1; m <= kMozos; ++m) cuerpos.push_back(Mesa(m, vuelta));
    const auto inicio = std::chrono::steady_clock::now();
    std::vector<std::thread> hilos;
    // The thread takes m by value, because the loop changes it while threads are running; the rest
    // is captured by reference, which holds because all threads are joined before those variables
    // go out of scope.
    for (int m = 0; m < kMozos; ++m)
      hilos.emplace_back([&, m] {
        clientes[m]->Post("http://127.0.0.1:" + std::to_string(d.puerto) + "/api/pedidosmesas", cuerpos[m]);
        if (clientes[m]->Estado() != 200) rechazado.store(true, std::memory_order_relaxed);
      });
    // The pass ends when the slowest waiter has its answer. The joins also make the relaxed writes
    // to rechazado visible to the check below.
    for (auto& h : hilos) h.join();
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    if (rechazado.load(std::memory_order_relaxed)) {
      state.SkipWithError("pedidosmesas no respondió 200");
      break;
    }
  }
  // A run that ended in an error leaves the figure untouched, so no ratio is printed from refused
  // saves.
  if (state.iterations() && !state.error_occurred())
    informe.servidor = segundos / static_cast<double>(state.iterations());
}

void BM_PedidosMesasSQLiteDirecto(benchmark::State& state) {
  sqlite3* db = Datos().empresa.Handle();
  FalloSQLite fallo(db);
  sqlite3_stmt *borrarItems = nullptr, *borrar = nullptr, *pedido = nullptr, *item = nullptr;
  // Must run before the next statement: it finds the lines through their orders in RawPedidos, and
  // with the orders already gone it would match nothing and leave the old lines behind.
  fallo.Preparar("DELETE FROM RawItems WHERE idPedido IN (SELECT id FROM RawPedidos WHERE iMesa = ?)", &borrarItems);
  fallo.Preparar("DELETE FROM RawPedidos WHERE iMesa = ?", &borrar);
  fallo.Preparar(
      "INSERT INTO RawPedidos (id, idEmpresa, iMesa, iEstado, iOrigen, idCliente, "
      "rTotBruto, InsertedOn) VALUES (?, 'E1', ?, 4, 1, 'cli', 1000, '2026-01-01')",
      &pedido);
  fallo.Preparar(
      "INSERT INTO RawItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, "
      "rCantidad, rPrecioU, rTotal, InsertedOn) VALUES (?, ?, 'E1', ?, ?, ?, 1, 100, "
      "100, '2026-01-01')",
      &item);
  // A statement that did not prepare leaves nothing to compare with.
  if (fallo.Detener(state)) {
    // Some of these may be null after a failed prepare; sqlite3_finalize accepts null and does
    // nothing.
    for (sqlite3_stmt* s : {borrarItems, borrar, pedido, item}) sqlite3_finalize(s);
    return;
  }
  int vuelta = 0;
  double segundos = 0;
  for (auto _ : state) {
    ++vuelta;
    const auto inicio = std::chrono::steady_clock::now();
    // One transaction covers all 16 tables, so each pass pays for a single commit. IMMEDIATE takes
    // the write lock at the start instead of at the first write.
    Ejecutar(db, "BEGIN IMMEDIATE");
    for (int m = 1; m <= kMozos; ++m) {
      for (sqlite3_stmt* s : {borrarItems, borrar}) {
        sqlite3_bind_int(s, 1, m);
        fallo.Comprobar(sqlite3_step(s), SQLITE_DONE);
        // Each statement is reset after its step so that it can be bound again for the next table.
        sqlite3_reset(s);
      }
      const std::string id = "p" + std::to_string(m) + "-" + std::to_string(vuelta);
      sqlite3_bind_text(pedido, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(pedido, 2, m);
      fallo.Comprobar(sqlite3_step(pedido), SQLITE_DONE);
      sqlite3_reset(pedido);
      for (int i = 1; i <= kLineas; ++i) {
        const std::string idItem = id + "-" + std::to_string(i), producto = "prod-" + std::to_string(i),
                          nombre = "Plato " + std::to_string(i);
        sqlite3_bind_text(item, 1, idItem.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(item, 3, i);
        sqlite3_bind_text(item, 4, producto.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(item, 5, nombre.c_str(), -1, SQLITE_TRANSIENT);
        fallo.Comprobar(sqlite3_step(item), SQLITE_DONE);
        sqlite3_reset(item);
      }
    }
    Ejecutar(db, "COMMIT");
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // Outside the timing: a step that failed ends the run with SQLite's reason.
    if (fallo.Detener(state)) break;
  }
  for (sqlite3_stmt* s : {borrarItems, borrar, pedido, item}) sqlite3_finalize(s);
  if (state.iterations() && !state.error_occurred()) informe.crudo = segundos / static_cast<double>(state.iterations());
}

// The floor for the state route: 100 tables of 20 lines.
void LlenarMesasEstado() {
  // The floor is filled once for both state benchmarks, whichever runs first. It clears the orders
  // left by the waiters, so the two measure the same 100 tables.
  static bool lleno = false;
  if (lleno) return;
  lleno = true;
  sqlite3* db = Datos().empresa.Handle();
  Ejecutar(db, "BEGIN; DELETE FROM PedidosItems; DELETE FROM Pedidos;");
  for (int m = 1; m <= kMesasEstado; ++m) {
    const std::string id = "e" + std::to_string(m);
    Ejecutar(db, "INSERT INTO Pedidos (id, idEmpresa, iMesa, iEstado, rTotBruto) VALUES ('" + id + "', 'E1', " +
                     std::to_string(m) + ", 4, 2000)");
    for (int i = 1; i <= kLineasEstado; ++i)
      Ejecutar(db, "INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, "
                   "rPrecioU, rTotal) VALUES ('" + id + "-" + std::to_string(i) + "', '" + id + "', 'E1', " +
                       std::to_string(i) + ", 'prod', 'Plato', 1, 100, 100)");
  }
  // The indexes are created after the rows are in, so the inserts do not have to maintain them,
  // and they serve the direct read as well as the route.
  Ejecutar(db, "COMMIT; CREATE INDEX IF NOT EXISTS ix_items_pedido ON PedidosItems (idPedido);"
               "CREATE INDEX IF NOT EXISTS ix_pedidos_mesa ON Pedidos (iMesa);"
               "CREATE INDEX IF NOT EXISTS ix_stock_pedido ON Pedidosstock (idPedido, idNumLinea);");
}

// Despite the name, this measures a plain HTTP GET, with one client making one request per pass.
void BM_MesasWebSocket(benchmark::State& state) {
  Escenario& d = Datos();
  LlenarMesasEstado();
  TClienteHttp c;
  c.EstablecerCabecera("Authorization", "Bearer " + d.token);
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    c.Get("http://127.0.0.1:" + std::to_string(d.puerto) + "/api/mesas-websocket");
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    // The state of 2,000 lines cannot fit in 1,000 bytes, so a shorter body means an error or an
    // empty floor. The check comes after the clock has been read.
    if (c.Cuerpo().size() < 1000) state.SkipWithError("respuesta corta");
  }
  if (state.iterations()) informe.estado = segundos / static_cast<double>(state.iterations());
}

// One read of the same rows: every order of the floor with its lines.
void BM_MesasLecturaDirecta(benchmark::State& state) {
  LlenarMesasEstado();
  sqlite3* db = Datos().empresa.Handle();
  FalloSQLite fallo(db);
  sqlite3_stmt* s = nullptr;
  // The join returns one row per line with its order's columns repeated, 2,000 rows per pass; an
  // order without lines would not appear, but here each has 20.
  fallo.Preparar(
      "SELECT p.*, i.* FROM Pedidos p JOIN PedidosItems i ON i.idPedido = p.id WHERE p.iMesa BETWEEN 1 AND ? ORDER BY "
      "p.iMesa",
      &s);
  if (fallo.Detener(state)) return;
  double segundos = 0;
  for (auto _ : state) {
    const auto inicio = std::chrono::steady_clock::now();
    sqlite3_bind_int(s, 1, kMesasEstado);
    size_t bytes = 0;
    // Asking for the byte length makes SQLite fetch each value, and converts numbers to text, so
    // no column goes unread.
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(s); ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(s, c));
    // Rewinds the statement, so the next pass can bind it again and read from the first row.
    sqlite3_reset(s);
    benchmark::DoNotOptimize(bytes);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  sqlite3_finalize(s);
  if (state.iterations()) informe.lectura = segundos / static_cast<double>(state.iterations());
}

}  // namespace

// Real time is used because the waiters and the server work in other threads, whose CPU time the
// benchmark's main thread does not count. The other three use it too, so that the figures can be
// compared.
BENCHMARK(BM_PedidosMesasServidor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PedidosMesasSQLiteDirecto)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MesasWebSocket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MesasLecturaDirecta)->Unit(benchmark::kMillisecond)->UseRealTime();
