// Storing a paid sale of 50 lines: the checkout's three saving steps (the
// sale, its items, a stock row and two stock updates per line for a recipe
// of one component, the in-memory stock after the commit, a card and a cash
// movement) committed as one voucher under the write lock, beside the same
// rows written raw with prepared statements in one transaction. Both rates
// and their ratio are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "EmpresaBench.h"
#include "checkout/uCobrarVenta.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "platform/TkbmMemTable.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"

namespace {

constexpr int kLineas = 50;

// Seconds per stored sale of each way, printed when the program ends.
struct Informe {
  double cobro = 0, crudo = 0;
  ~Informe() {
    if (cobro <= 0 || crudo <= 0) return;
    std::printf("\nventa de %d lineas: checkout %.1f ventas/s, SQLite directo %.1f ventas/s, proporcion %.0f %%\n",
                kLineas, 1 / cobro, 1 / crudo, 100 * crudo / cobro);
  }
} informe;

void Ejecutar(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// The company file with the tables of a voucher, 50 recipe products of one
// component each, the sale condition, the movement type and a customer.
struct Escenario {
  EmpresaBench empresa;
  TkbmMemTable clientes, productos, renglones;

  Escenario() {
    LocalPOS.idEmpresa = "E1";
    LocalPOS.idSucursal = "1";
    LocalPOS.idDeposito = "1";
    LocalPOS.IdPVActual = 1;
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.lastuser = "cajero@empresa";
    std::string sql;
    TVentas::ObtenerSQLCreateTable(sql), Ejecutar(empresa.Handle(), sql.c_str());
    TVentasitems::ObtenerSQLCreateTable(sql), Ejecutar(empresa.Handle(), sql.c_str());
    TVentasstock::ObtenerSQLCreateTable(sql), Ejecutar(empresa.Handle(), sql.c_str());
    TMovcaja::ObtenerSQLCreateTable(sql), Ejecutar(empresa.Handle(), sql.c_str());
    Ejecutar(empresa.Handle(),
             "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sTipoProducto TEXT(1), rStock REAL, "
             "iPuntosFidelizacion INTEGER);"
             "CREATE TABLE Productosextendido (id TEXT(36) PRIMARY KEY, idProductoExtendido TEXT(36), "
             "idProducto TEXT(36), sTipoExtendido TEXT(1), rCantidad REAL, bActivo TEXT(1), DeletedOn TEXT(24));"
             "CREATE INDEX ixExtendido ON Productosextendido (idProductoExtendido);"
             "CREATE TABLE Cajas (id TEXT(36) PRIMARY KEY, idPV INTEGER, fInicio TEXT(24), fCierre TEXT(24), "
             "rSaldoInicial REAL, rEntradas REAL, rSalidas REAL, rSaldoFinal REAL, sOperadorApertura TEXT(50), "
             "sOperadorCierre TEXT(50));"
             "CREATE TABLE TiposMovCaja (id TEXT(36) PRIMARY KEY, sTipoMovCaja TEXT(50), iTipo INTEGER);"
             "CREATE TABLE TiposCondVenta (id TEXT(36) PRIMARY KEY, sCondVenta TEXT(3), bContado TEXT(1));");
    Ejecutar(empresa.Handle(),
             "INSERT INTO TiposCondVenta (id, sCondVenta, bContado) VALUES ('1', 'CDO', 'T');"
             "INSERT INTO TiposMovCaja (id, sTipoMovCaja, iTipo) VALUES ('7', 'Venta Contado', 1);");
    productos.AddFieldDef("id", TFieldType::ftString, 36);
    productos.AddFieldDef("rStock", TFieldType::ftFloat);
    productos.CreateTable();
    productos.AddIndex("ixId", "id");
    Ejecutar(empresa.Handle(), "BEGIN");
    for (int i = 0; i < kLineas; ++i) {
      const std::string p = "P" + std::to_string(i), c = "C" + std::to_string(i);
      Ejecutar(empresa.Handle(),
               ("INSERT INTO Productos (id, sTipoProducto, rStock) VALUES ('" + p + "', 'R', 1000), ('" + c +
                "', 'I', 1000); INSERT INTO Productosextendido (id, idProductoExtendido, "
                "idProducto, sTipoExtendido, rCantidad, bActivo) VALUES ('X" +
                std::to_string(i) + "', '" + p + "', '" + c + "', 'R', 0.25, 'T');")
                   .c_str());
      productos.AppendRecord({TValor::Texto(p), TValor::Real(1000)});
      productos.AppendRecord({TValor::Texto(c), TValor::Real(1000)});
    }
    Ejecutar(empresa.Handle(), "COMMIT");

    clientes.AddFieldDef("id", TFieldType::ftString, 36);
    clientes.AddFieldDef("sRazonSocial", TFieldType::ftString, 100);
    clientes.AddFieldDef("sCondicionIVA", TFieldType::ftString, 30);
    clientes.CreateTable();
    clientes.AppendRecord({TValor::Texto("K1"), TValor::Texto("Consumidor Final"), TValor::Texto("Consumidor Final")});

    DefinirRenglonesEnMemoria(renglones);
    for (int i = 0; i < kLineas; ++i) {
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(i + 1);
      renglones.FieldByName("idProducto").SetAsString("P" + std::to_string(i));
      renglones.FieldByName("sNombre").SetAsString("Producto " + std::to_string(i));
      renglones.FieldByName("sTipoProducto").SetAsString("R");
      renglones.FieldByName("rCantidad").SetAsFloat(2);
      renglones.FieldByName("rPrecioU").SetAsFloat(10);
      renglones.FieldByName("rNeto").SetAsFloat(16.53);
      renglones.FieldByName("rImpuestos").SetAsFloat(3.47);
      renglones.FieldByName("rTotal").SetAsFloat(20);
      renglones.FieldByName("rPorcIVA").SetAsFloat(21);
      renglones.Post();
    }
    ListaTarjetas.clear();
    TTarjetas& t = AgregarTarjeta();
    t.Tipo = "tarjeta";
    t.Codigo = "VIS";
    t.Total = t.TotalConCoeficiente = Currency::FromInt(600);
    TTarjetas& e = AgregarTarjeta();
    e.Tipo = "efectivo";
    e.TotalBilletes = e.Total = e.TotalConCoeficiente = Currency::FromInt(400);
  }
};

Escenario& Datos() {
  static Escenario e;
  return e;
}

void BM_CobroGuardarVenta(benchmark::State& state) {
  Escenario& d = Datos();
  int numero = 0;
  double segundos = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TCobrarVenta c;
    c.dsClientes = &d.clientes;
    c.dsProductos = &d.productos;
    c.dsRenglones = &d.renglones;
    c.IdVenta = NuevoGUID();
    c.TipoComprobante = "FCB";
    c.PuntoVenta = "1";
    c.NumeroComprobante = ++numero;
    c.CondicionVenta = "CDO";
    c.CondicionPago = "EFE";
    c.Total = Currency::FromInt(1000);
    c.Neto = Currency::FromRaw(8265000);
    c.Impuestos = Currency::FromRaw(1735000);
    c.CobroTarjeta = Currency::FromInt(600);
    c.CobroEfectivo = Currency::FromInt(400);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    c.GuardarVentasMain();
    c.GuardarVentasItemsMain();
    c.GuardarMovimientoDeCajaMain(true);
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (state.iterations()) informe.cobro = segundos / static_cast<double>(state.iterations());
}

// The same rows with hand-written prepared statements in one transaction.
void BM_SQLiteDirecto(benchmark::State& state) {
  Escenario& d = Datos();
  sqlite3* db = d.empresa.Handle();
  auto preparar = [db](const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
  };
  sqlite3_stmt* venta = preparar(
      "INSERT INTO Ventas (id, idEmpresa, idTipoDoc, idPV, idNumDoc, idCliente, DocTipo, DocNro, fDocumento, fCarga, "
      "rTotNeto, rTotDescuento, rTotPromociones, rTotImpuestos, rTotBruto, sCondVenta, sCondPago, bAnulado, "
      "sConcepto, iAplicStock, sOperadorCreacion, fCreacion, InsertedOn, iPuntosFidelizacion, rintereses, "
      "iComensales, idSucursal, idDeposito) VALUES (?, 'E1', 'FCB', 1, ?, 'K1', 99, 0, ?, ?, 826.5, 0, 0, 173.5, 1000, "
      "'CDO', 'EFE', 'F', "
      "'0', -1, 'cajero', ?, ?, 0, 0, 0, 1, 1)");
  sqlite3_stmt* item = preparar(
      "INSERT INTO VentasItems (id, idVenta, idEmpresa, idNumLinea, idTipoDoc, idPV, idNumDoc, idProducto, "
      "rCantidad, rPrecioU, rNeto, rDescuentos, rPromociones, rImpuestos, rPorcIVA, rPorcDGR, rValorImpInterno, "
      "rTotal, rCostoU, sOperadorCreacion, fCreacion, InsertedOn, rValorIVA) VALUES (?, ?, 'E1', ?, 'FCB', 1, ?, ?, "
      "2, 10, 16.53, 0, 0, 3.47, 21, 0, 0, 20, 0, 'cajero', ?, ?, 0)");
  sqlite3_stmt* stock = preparar(
      "INSERT INTO Ventasstock (id, idVenta, idEmpresa, idNumLinea, idProducto, rCantidad) "
      "VALUES (?, ?, 'E1', ?, ?, 0.5)");
  sqlite3_stmt* producto = preparar("UPDATE Productos SET rStock = rStock + (? * -1) WHERE id = ?");
  sqlite3_stmt* caja = preparar(
      "INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, sTipoMovCaja, idVenta, "
      "bMovimientoAuto, sObservacion, sCondPago, bAnulado, idTipoMovCaja, sOperadorCreacion, fCreacion, InsertedOn) "
      "VALUES (?, 'E1', 'C1', 1, ?, ?, 'Venta Contado', ?, 'T', 'Venta a Consumidor Final', ?, 'F', '7', 'cajero', "
      "?, ?)");
  auto texto = [](sqlite3_stmt* st, int n, const std::string& v) {
    sqlite3_bind_text(st, n, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  };
  auto correr = [](sqlite3_stmt* st) {
    sqlite3_step(st);
    sqlite3_reset(st);
  };
  int numero = 0;
  double segundos = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string id = NuevoGUID(), ahora = "2026-12-18T08:00:00.000Z";
    Ejecutar(db, "BEGIN IMMEDIATE");
    texto(venta, 1, id);
    sqlite3_bind_int(venta, 2, ++numero);
    for (int n = 3; n <= 6; ++n) texto(venta, n, ahora);
    correr(venta);
    for (int i = 0; i < kLineas; ++i) {
      const std::string p = "P" + std::to_string(i), c = "C" + std::to_string(i);
      texto(item, 1, NuevoGUID());
      texto(item, 2, id);
      sqlite3_bind_int(item, 3, i + 1);
      sqlite3_bind_int(item, 4, numero);
      texto(item, 5, p);
      texto(item, 6, ahora);
      texto(item, 7, ahora);
      correr(item);
      sqlite3_bind_double(producto, 1, 2);
      texto(producto, 2, p);
      correr(producto);
      texto(stock, 1, NuevoGUID());
      texto(stock, 2, id);
      sqlite3_bind_int(stock, 3, i + 1);
      texto(stock, 4, c);
      correr(stock);
      sqlite3_bind_double(producto, 1, 0.5);
      texto(producto, 2, c);
      correr(producto);
    }
    for (const auto& [importe, cond] : {std::pair{600.0, "VIS"}, std::pair{400.0, "EFECTIVO"}}) {
      texto(caja, 1, NuevoGUID());
      texto(caja, 2, ahora);
      sqlite3_bind_double(caja, 3, importe);
      texto(caja, 4, id);
      texto(caja, 5, cond);
      texto(caja, 6, ahora);
      texto(caja, 7, ahora);
      correr(caja);
    }
    Ejecutar(db, "COMMIT");
    segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  if (state.iterations()) informe.crudo = segundos / static_cast<double>(state.iterations());
  for (sqlite3_stmt* st : {venta, item, stock, producto, caja}) sqlite3_finalize(st);
}

}  // namespace

// Wall-clock time: the commit's wait for the disk is part of storing a sale.
BENCHMARK(BM_CobroGuardarVenta)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SQLiteDirecto)->Unit(benchmark::kMillisecond)->UseRealTime();
