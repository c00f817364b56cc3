#pragma once
// The scenario of the checkout benchmarks: a company file with the tables of
// a voucher, 50 recipe products of one component each, the sale condition,
// the movement type, a customer, the 50 sale lines and a card and a cash
// payment; and a checkout of them filled as the driver fills it.
#include <sqlite3.h>

#include <chrono>
#include <string>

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

constexpr int kLineas = 50;

inline void Ejecutar(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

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
    clientes.AddFieldDef("sCUIT", TFieldType::ftString, 20);
    clientes.CreateTable();
    clientes.AppendRecord({TValor::Texto("K1"), TValor::Texto("Consumidor Final"), TValor::Texto("Consumidor Final"),
                           TValor::Texto("20111111112")});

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

inline Escenario& Datos() {
  static Escenario e;
  return e;
}

// A paid checkout of the scenario's lines, numbered `numero`.
inline void PrepararCobro(TCobrarVenta& c, Escenario& d, int numero) {
  c.dsClientes = &d.clientes;
  c.dsProductos = &d.productos;
  c.dsRenglones = &d.renglones;
  c.IdVenta = NuevoGUID();
  c.TipoComprobante = "FCB";
  c.PuntoVenta = "1";
  c.NumeroComprobante = numero;
  c.CondicionVenta = "CDO";
  c.CondicionPago = "EFE";
  c.Total = Currency::FromInt(1000);
  c.Neto = Currency::FromRaw(8265000);
  c.Impuestos = Currency::FromRaw(1735000);
  c.CobroTarjeta = Currency::FromInt(600);
  c.CobroEfectivo = Currency::FromInt(400);
}

// The checkout's three saving steps of the voucher; the seconds they took.
inline double GuardarComprobanteMedido(TCobrarVenta& c) {
  const auto t0 = std::chrono::steady_clock::now();
  c.GuardarVentasMain();
  c.GuardarVentasItemsMain();
  c.GuardarMovimientoDeCajaMain(true);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
