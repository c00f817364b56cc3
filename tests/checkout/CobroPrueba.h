#pragma once
// Fixture of the checkout tests: a keyed company database in the test's
// folder with the tables a voucher writes (made by the row classes' own
// CREATE statements), a customer, three products (a recipe of flour and a
// box among them), the sale-lines table built in memory, the payment lines
// cleared, and the checkout's message box answering from a script while it
// records every text it is shown.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/BaseLocalPrueba.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"
#include "support/TablasCobroPrueba.h"

inline Currency Pesos(double v) { return Currency::FromDouble(v); }

class CobroPrueba : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    LocalPOS.idEmpresa = "E1";
    LocalPOS.idSucursal = "2";
    LocalPOS.idDeposito = "5";
    LocalPOS.IdPVActual = 3;
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.bEmitirTipoM = false;
    LocalPOS.iTipoPV = 1;
    LocalPOS.sPais = "Argentina";
    LocalPOS.bUsarFidelizacion = false;
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    LocalPOS.rMontoMaximoTicketConsumidorFinal = Currency::FromInt(99999999);
    LocalPOS.SesionOnline = false;
    ListaTarjetas.clear();
    EnlacesCobro = {};
    EnlacesCobro.Mensaje = [this](const std::string& titulo, const std::string& texto, uint8_t, uint8_t, uint8_t) {
      mensajes.push_back(titulo + "|" + texto);
      return respuesta;
    };
    std::string sql;
    auto crear = [&](auto* tabla) {
      std::decay_t<decltype(*tabla)>::ObtenerSQLCreateTable(sql);
      Sql(sql);
    };
    crear(static_cast<TVentas*>(nullptr));
    crear(static_cast<TVentasitems*>(nullptr));
    crear(static_cast<TVentasstock*>(nullptr));
    crear(static_cast<TMovcaja*>(nullptr));
    // The tables the checkout only reads, reduced to what it reads.
    Sql(kSqlTablasQueLeeElCobro);
    Sql("INSERT INTO TiposCondVenta (id, sCondVenta, bContado) VALUES ('1', 'CDO', 'T'), ('2', 'CRE', 'F');"
        "INSERT INTO TiposMovCaja (id, sTipoMovCaja, iTipo) VALUES ('7', 'Venta Contado', 1);"
        "INSERT INTO TiposCondPago (id, sCondPago, sDescripcion, iTipo) VALUES ('1', 'VIS', 'VISA', 2);"
        "INSERT INTO Productos (id, sNombre, sTipoProducto, rStock, iPuntosFidelizacion) VALUES "
        "('P1', 'Pan', 'R', 10, 10), ('HARINA', 'Harina', 'I', 50, 0), ('CAJA', 'Caja', 'I', 20, 0), "
        "('P2', 'Gaseosa', 'P', 30, 0);"
        "INSERT INTO Productosextendido (id, idProductoExtendido, idProducto, sTipoExtendido, rCantidad, bActivo) "
        "VALUES ('X1', 'P1', 'HARINA', 'R', 0.25, 'T'), ('X2', 'P1', 'CAJA', 'R', 1, 'T'), "
        "('X3', 'P1', 'SAL', 'R', 9, 'F');"
        "INSERT INTO Clientes (id, sRazonSocial, sCondicionIVA, sCUIT, sDocumento, rLimiteCredito, bActivo, "
        "bFidelizar) VALUES ('K1', 'Consumidor Final', 'Consumidor Final', '20111111112', '', 0, 'T', 'T');");

    clientes.AddFieldDef("id", TFieldType::ftString, 36);
    clientes.AddFieldDef("sRazonSocial", TFieldType::ftString, 100);
    clientes.AddFieldDef("sCondicionIVA", TFieldType::ftString, 30);
    clientes.AddFieldDef("sCUIT", TFieldType::ftString, 20);
    clientes.AddFieldDef("sDocumento", TFieldType::ftString, 20);
    clientes.AddFieldDef("rLimiteCredito", TFieldType::ftFloat);
    clientes.AddFieldDef("bFidelizar", TFieldType::ftString, 1);
    clientes.CreateTable();
    clientes.AppendRecord({TValor::Texto("K1"), TValor::Texto("Consumidor Final"), TValor::Texto("Consumidor Final"),
                           TValor::Texto("20111111112"), TValor::Texto(""), TValor::Real(0), TValor::Texto("T")});

    productos.AddFieldDef("id", TFieldType::ftString, 36);
    productos.AddFieldDef("sTipoProducto", TFieldType::ftString, 1);
    productos.AddFieldDef("rStock", TFieldType::ftFloat);
    productos.CreateTable();
    for (const auto& [id, tipo, stock] :
         {std::tuple{"P1", "R", 10.0}, {"HARINA", "I", 50.0}, {"CAJA", "I", 20.0}, {"P2", "P", 30.0}})
      productos.AppendRecord({TValor::Texto(id), TValor::Texto(tipo), TValor::Real(stock)});

    DefinirRenglonesEnMemoria(renglones);
  }

  void TearDown() override {
    ListaTarjetas.clear();
    EnlacesCobro = {};
    LocalPOS.idEmpresa.clear();
    LocalPOS.idSucursal.clear();
    LocalPOS.idDeposito.clear();
    LocalPOS.IdPVActual = 0;
    LocalPOS.iCantidadDecimales = 0;
    LocalPOS.sCondicionIVA.clear();
    LocalPOS.iTipoPV = 0;
    LocalPOS.sPais.clear();
    LocalPOS.bUsarFidelizacion = false;
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    LocalPOS.rMontoMaximoTicketConsumidorFinal = Currency::FromInt(99999999);
    BaseLocalPrueba::TearDown();
  }

  // A sale line; the amounts are the line's total (VAT included), its net
  // at 21 %.
  void Linea(int idRenglon, const std::string& idProducto, const std::string& tipo, double cantidad, double total) {
    renglones.Append();
    renglones.FieldByName("idRenglon").SetAsInteger(idRenglon);
    renglones.FieldByName("idProducto").SetAsString(idProducto);
    renglones.FieldByName("sNombre").SetAsString("Producto " + idProducto);
    renglones.FieldByName("sTipoProducto").SetAsString(tipo);
    renglones.FieldByName("rCantidad").SetAsFloat(cantidad);
    renglones.FieldByName("rPrecioU").SetAsFloat(cantidad ? total / cantidad : 0);
    renglones.FieldByName("rNeto").SetAsCurrency(Pesos(total) / Pesos(1.21));
    renglones.FieldByName("rImpuestos").SetAsCurrency(Pesos(total) - Pesos(total) / Pesos(1.21));
    renglones.FieldByName("rTotal").SetAsFloat(total);
    renglones.FieldByName("rDescuentos").SetAsFloat(0);
    renglones.FieldByName("rPromociones").SetAsFloat(0);
    renglones.FieldByName("rPorcIVA").SetAsFloat(21);
    renglones.Post();
  }

  static TTarjetas& Efectivo(double entregado) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = Pesos(entregado);
    t.Total = t.TotalConCoeficiente = Pesos(entregado);
    return t;
  }
  static TTarjetas& Medio(const std::string& tipo, const std::string& codigo, double importe) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = codigo;
    t.Codigo = codigo;
    t.Tipo = tipo;
    t.Total = t.TotalConCoeficiente = Pesos(importe);
    return t;
  }

  // A checkout of the lines in `renglones`, filled as the driver fills it
  // and with the payment of ListaTarjetas accepted (change `vuelto`).
  std::unique_ptr<TCobrarVenta> Cobro(TTipoVenta tipo = TTipoVenta::tvVenta, double vuelto = 0) {
    auto c = std::make_unique<TCobrarVenta>();
    c->dsClientes = &clientes;
    c->dsProductos = &productos;
    c->dsRenglones = &renglones;
    c->TipoVenta = tipo;
    c->Pausa = [this](std::chrono::milliseconds ms) { pausas.push_back(ms.count()); };
    Currency total, neto, impuestos;
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
      total += renglones.FieldByName("rTotal").AsCurrency();
      neto += renglones.FieldByName("rNeto").AsCurrency();
      impuestos += renglones.FieldByName("rImpuestos").AsCurrency();
    }
    c->Total = total < Currency() ? -total : total;
    c->Neto = neto;
    c->Impuestos = impuestos;
    c->InicializarCondicionDeVenta();
    c->GenerarIdVenta();
    c->FormCobrar.TotalACobrar = c->Total;
    c->FormCobrar.TotalSinDescuento = c->Total;
    c->FormCobrar.Vuelto = Pesos(vuelto);
    c->PrepararImportesCobro(false, total);
    return c;
  }

  // Each row of the query as its columns joined by "|" (NULL as "NULL").
  std::vector<std::string> Filas(const std::string& sql) const {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> r;
    EXPECT_EQ(sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      std::string fila;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        if (i) fila += "|";
        // Whole numbers of REAL columns (numbers, counters) as integers.
        const double d = sqlite3_column_double(st, i);
        if (sqlite3_column_type(st, i) == SQLITE_FLOAT && d == static_cast<double>(static_cast<int64_t>(d))) {
          fila += std::to_string(static_cast<int64_t>(d));
          continue;
        }
        const auto* t = sqlite3_column_text(st, i);
        fila += t ? reinterpret_cast<const char*>(t) : "NULL";
      }
      r.push_back(fila);
    }
    sqlite3_finalize(st);
    return r;
  }
  // The stock of the products P1, HARINA, CAJA and P2 in the database.
  std::vector<std::string> StockEnBase() const {
    return Filas("SELECT id || '=' || printf('%.2f', rStock) FROM Productos ORDER BY id");
  }
  double StockEnMemoria(const std::string& id) {
    EXPECT_TRUE(productos.Locate("id", {TValor::Texto(id)}));
    return productos.FieldByName("rStock").AsFloat();
  }
  int Cuenta(const std::string& tabla) const { return std::stoi(Valor("SELECT count(*) FROM " + tabla)); }
  // The row another station's checkout keeps in ReservasCobro while its
  // voucher is authorised: of its sale, kind ('T' a transfer, 'C' credit)
  // and key (the reference, the customer), made now or, `vieja`, an hour
  // ago by the clock (a station that stopped half-way).
  static std::string Reserva(const std::string& idVenta, const std::string& tipo, const std::string& clave, int importe,
                             bool vieja = false) {
    return "INSERT INTO ReservasCobro (id, idVenta, sTipo, sClave, rImporte, fCreacion) VALUES ('R-" + idVenta + "-" +
           clave + "', '" + idVenta + "', '" + tipo + "', '" + clave + "', " + std::to_string(importe) + ", '" +
           FechaAISO(Now() - (vieja ? 1.0 / 24 : 0.0)) + "');";
  }

  TkbmMemTable clientes, productos, renglones;
  std::vector<std::string> mensajes;
  std::vector<int64_t> pausas;
  int respuesta = kResOK;
};
