// The kitchen sweep's work: the pending items of 50 stored orders of 20
// items each, on three network kitchen printers, printed order by order
// (the order loaded, one ticket per kitchen printer handed to the spool
// folder, each item recorded as printed), beside the bare work of the same
// run: the items read with a prepared query, one prepared UPDATE per item
// and one spool file per ticket. Both rates and their ratio are printed at
// the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EmpresaBench.h"
#include "core/uContextoPOS.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "printing/uComandaPedido.h"
#include "printing/uImpresion.h"
#include "services/uSpooler.h"

namespace {

// Compares two ways of printing the same pending kitchen items, both working on the one Escenario
// that Datos() builds on first use. Before each pass Reiniciar() makes the items pending again and
// removes the spool folder, with the benchmark timer paused, so each pass starts from the same
// state. The application's way takes its products, extended data and sellers from memory tables
// and the orders from the database, while the direct way uses only SQLite and the spooler call.
// Mean seconds per sweep go to the global informe, which prints at program end.
constexpr int kPedidos = 50;
constexpr int kItems = 20;
const char* const kComanderas[3] = {"127.0.0.1", "127.0.0.2", "127.0.0.3"};

// Seconds per sweep of each way, printed when the program ends.
struct Informe {
  // 0 means not measured, and the destructor then prints nothing. With 0.5 and 0.25 seconds it
  // shows 2.0 and 4.0 sweeps per second and a proportion of 2.00: the rates are inverses of the
  // times, but the proportion is time over time, so higher means slower than the direct work.
  double comandas = 0, crudo = 0;
  ~Informe() {
    if (comandas <= 0 || crudo <= 0) return;
    std::printf("\n%d pedidos de %d items: comandas %.1f barridos/s, trabajo directo %.1f barridos/s, proporcion %.2f\n",
                kPedidos, kItems, 1 / comandas, 1 / crudo, comandas / crudo);
  }
} informe;

void Ejecutar(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The loader and both benchmarks get their order ids from here, so they must keep using it to find
// the stored rows.
std::string IdPedido(int p) { return "pedido-" + std::to_string(p); }

// Owns the database and the three memory tables that the catalogue points to. It lives in a static
// inside Datos(), so those pointers stay valid through every pass.
struct Escenario {
  EmpresaBench empresa;
  TkbmMemTable productos, extendido, vendedores;

  Escenario() {
    LocalPOS.idPV = "1";
    LocalPOS.sPais = "ARGENTINA";
    LocalPOS.VersionDatos = 35;
    LocalPOS.iCantidadDeMesas = 20;
    // The same three names fill the printer list and the three kitchen printer settings, and the
    // direct way hands its tickets to them too.
    LocalPOS.Impresoras = {kComanderas[0], kComanderas[1], kComanderas[2]};
    LocalPOS.Comandera1 = kComanderas[0];
    LocalPOS.Comandera2 = kComanderas[1];
    LocalPOS.Comandera3 = kComanderas[2];
    Ejecutar(empresa.Handle(),
             "CREATE TABLE Pedidos (id TEXT(36), iMesa REAL, sCodVendedor TEXT(10), sDomicilio TEXT(200), "
             "sNombre TEXT(250), sObservacion TEXT(36), DeletedOn TEXT(36));"
             "CREATE TABLE PedidosItems (id TEXT(36) PRIMARY KEY, idPedido TEXT(36), idNumLinea REAL, "
             "idProducto TEXT(36), sNombre TEXT(100), sConcepto TEXT(255), rCantidad REAL, bImpreso TEXT(1), "
             "iCantidadImpreso REAL, bEsAdicional TEXT(1), sIDRenglonPadre TEXT(36), DeletedOn TEXT(36));"
             "CREATE INDEX ixItemsPedido ON PedidosItems (idPedido);"
             "CREATE TABLE PedidosStock (id TEXT(36), idPedido TEXT(36), idNumLinea REAL, idProducto TEXT(36), "
             "DeletedOn TEXT(36));"
             "CREATE TABLE Familias (id TEXT(36), iTag REAL);");
    productos.AddFieldDef("id", TFieldType::ftString, 36);
    productos.AddFieldDef("sNombre", TFieldType::ftString, 100);
    productos.AddFieldDef("idFamilia", TFieldType::ftString, 36);
    productos.AddFieldDef("iTag", TFieldType::ftFloat);
    productos.AddFieldDef("iTag2", TFieldType::ftFloat);
    productos.CreateTable();
    productos.AddIndex("ixdID", "id");
    // The values follow the order of the AddFieldDef calls above. iTag cycles through 1, 2 and 3:
    // product 0 gets 1, product 2 gets 3 and product 19 gets 2, which splits the 20 products 7, 7
    // and 6.
    for (int i = 0; i < kItems; ++i)
      productos.AppendRecord({TValor::Texto("prod" + std::to_string(i)), TValor::Texto("Plato " + std::to_string(i)),
                              TValor::Texto(""), TValor::Real(i % 3 + 1), TValor::Real(0)});
    // Created with its fields but left without rows, so no product has extended data in this run.
    extendido.AddFieldDef("id", TFieldType::ftString, 36);
    extendido.AddFieldDef("idProducto", TFieldType::ftString, 36);
    extendido.AddFieldDef("sTipoExtendido", TFieldType::ftString, 1);
    extendido.CreateTable();
    vendedores.AddFieldDef("sCodVendedor", TFieldType::ftString, 10);
    vendedores.AddFieldDef("sApellido", TFieldType::ftString, 50);
    vendedores.AddFieldDef("sNombre", TFieldType::ftString, 50);
    vendedores.CreateTable();
    // The orders below all carry seller code 2, which is the second of these rows.
    vendedores.AppendRecord({TValor::Texto("1"), TValor::Texto("Perez"), TValor::Texto("Juan")});
    vendedores.AppendRecord({TValor::Texto("2"), TValor::Texto("Gomez"), TValor::Texto("Ana")});

    // One transaction for the 50 orders and their 1,000 items, so the load does not commit row by
    // row.
    Ejecutar(empresa.Handle(), "BEGIN");
    for (int p = 0; p < kPedidos; ++p) {
      const std::string id = IdPedido(p);
      // Tables run from 1 to 20, within iCantidadDeMesas, and then repeat: orders 0, 20 and 40 are
      // all on table 1.
      Ejecutar(empresa.Handle(), ("INSERT INTO Pedidos (id, iMesa, sCodVendedor, sNombre) VALUES ('" + id + "', " +
                                  std::to_string(p % 20 + 1) + ", '2', 'Mesa')")
                                     .c_str());
      // Each item orders 2 and has 0 printed, so all of it is pending. Its id joins order and
      // position, as in pedido-3-7, which keeps the primary key unique across orders.
      for (int i = 0; i < kItems; ++i)
        Ejecutar(empresa.Handle(),
                 ("INSERT INTO PedidosItems (id, idPedido, idNumLinea, idProducto, sNombre, rCantidad, "
                  "iCantidadImpreso, bEsAdicional) VALUES ('" +
                  id + "-" + std::to_string(i) + "', '" + id + "', " + std::to_string(i + 1) + ", 'prod" +
                  std::to_string(i) + "', 'Plato " + std::to_string(i) + "', 2, 0, 'F')")
                     .c_str());
    }
    Ejecutar(empresa.Handle(), "COMMIT");
  }

  // Every item pending again and the spool folder empty.
  void Reiniciar() {
    // Must come before the folder is removed: a spool job still being written from the last pass
    // could otherwise put a file back into it.
    TThread::EsperarLiberados();
    Ejecutar(empresa.Handle(), "UPDATE PedidosItems SET iCantidadImpreso = 0");
    // With an error_code remove_all reports a failure there instead of throwing, and a folder that
    // does not exist yet is no error.
    std::error_code ec;
    std::filesystem::remove_all(CarpetaSpooler(), ec);
  }
};

Escenario& Datos() {
  static Escenario e;
  return e;
}

void BM_ComandasDePedidos(benchmark::State& state) {
  Escenario& d = Datos();
  // Holds only pointers to the scenario's tables, so it is built once and used for every order.
  const TCatalogoComanda catalogo{&d.productos, &d.extendido, &d.vendedores};
  double segundos = 0;
  for (auto _ : state) {
    // The pause keeps the reset out of the time Google Benchmark reports; t0 is taken after it, so
    // segundos leaves it out as well.
    state.PauseTiming();
    d.Reiniciar();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int p = 0; p < kPedidos; ++p) ImprimirLineaPorPOSComanda(0, IdPedido(p), false, catalogo, {});
    TThread::EsperarLiberados();  // every spool file written
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (state.iterations()) informe.comandas = segundos / static_cast<double>(state.iterations());
}

// The items read with a prepared query, one prepared UPDATE per item and one
// spool file per ticket, on the same database and folder.
void BM_TrabajoDirecto(benchmark::State& state) {
  Escenario& d = Datos();
  sqlite3* db = d.empresa.Handle();
  // Both statements are prepared once outside the loop, so their compilation is not part of a
  // sweep.
  sqlite3_stmt* leer = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT id, idProducto, sNombre, rCantidad, iCantidadImpreso FROM PedidosItems WHERE idPedido = ?",
                     -1, &leer, nullptr);
  sqlite3_stmt* marcar = nullptr;
  sqlite3_prepare_v2(db, "UPDATE PedidosItems SET iCantidadImpreso = ? WHERE id = ? AND idPedido = ?", -1, &marcar,
                     nullptr);
  double segundos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    d.Reiniciar();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    for (int p = 0; p < kPedidos; ++p) {
      const std::string id = IdPedido(p);
      // New for each order, so lines never carry over from one order's tickets to the next.
      std::string tickets[3];
      sqlite3_bind_text(leer, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      // The items are collected first and updated after the query has been reset, so the UPDATEs
      // do not change PedidosItems while it is still being read.
      std::vector<std::pair<std::string, double>> items;
      int n = 0;
      while (sqlite3_step(leer) == SQLITE_ROW) {
        // The pointer from sqlite3_column_text holds only until the next step or reset, so the
        // text is copied at once.
        const std::string item = reinterpret_cast<const char*>(sqlite3_column_text(leer, 0));
        const double q = sqlite3_column_double(leer, 3);
        // Lines are dealt in turn to the three tickets: rows 0, 3 and 6 go to the first, 1, 4 and
        // 7 to the second. The 2.00 is fixed text that matches the quantity stored for every item.
        tickets[n++ % 3] += "2.00 X " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(leer, 2))) + "\n";
        items.emplace_back(item, q);
      }
      sqlite3_reset(leer);
      // Three tickets per order make 150 spool jobs in a sweep.
      for (int k = 0; k < 3; ++k)
        GuardarTrabajoSpooler("Comanda", kComanderas[k], "cajero", tickets[k], Now());
      for (const auto& [item, q] : items) {
        // Writes the ordered quantity as the printed one, so 2 of 2 are done and nothing is left
        // pending. No transaction is opened around these updates, so each of the 1,000 in a sweep
        // commits by itself.
        sqlite3_bind_double(marcar, 1, q);
        sqlite3_bind_text(marcar, 2, item.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(marcar, 3, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(marcar);
        sqlite3_reset(marcar);
      }
    }
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (state.iterations()) informe.crudo = segundos / static_cast<double>(state.iterations());
  // Finalized before the scenario's database goes away at program end, since SQLite does not fully
  // close a connection with live statements.
  sqlite3_finalize(leer);
  sqlite3_finalize(marcar);
}

}  // namespace

// Wall-clock time: the commits' waits for the disk are part of the sweep.
BENCHMARK(BM_ComandasDePedidos)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TrabajoDirecto)->Unit(benchmark::kMillisecond)->UseRealTime();
