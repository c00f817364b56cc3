/*
 * Joins an in-memory catalogue, a sale in progress and a local order database, so that a test can
 * drive the sale and then look at the stored rows. Scans put lines into the sale, and the sale's
 * hooks build a fresh context from it and hand that to the order routines. In the other direction,
 * rows seeded with plain SQL are loaded into the sale by opening a table. Charging needs a further
 * preparation step first, which adds the voucher tables and its own settings. Settings and hooks
 * are process-wide, so set-up saves or clears them and tear-down puts them back.
 */
#pragma once
// Fixture of the order store tests: a keyed company database in the test's
// folder with the three order tables as the row classes create them (plus
// the columns the local schema upkeep adds), a small catalogue with an
// option link, customers and sellers like the main window's, the sale in
// progress over them, and the sale's order hooks pointed at the order
// routines as the composition root points them. The point-of-sale settings
// the routines read are put back when the test ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "checkout/uEnlacesCobro.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uRegistroGenerico.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Pedidosstock.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "orders/uCargarPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/TkbmMemTable.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTarjetas.h"
#include "sale/uVentaACobrar.h"
#include "sale/uVentaEnCurso.h"
#include "support/TablasCobroPrueba.h"
#include "support/TablasPedidosPrueba.h"

// A derived fixture that declares its own Pedido hides the one here instead of overloading it, as
// C++ looks the name up in the derived class first.
class PedidosPrueba : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // Saved before anything is overwritten. The values are matched by position to the members of
    // Ajustes, so a new setting goes in the same place in both; two swapped neighbours of the same
    // type would compile and be restored crosswise.
    g_ = {LocalPOS.idEmpresa,        LocalPOS.VersionDatos,       LocalPOS.iCantidadDeMesas,
          LocalPOS.HacerPedidosEnLAN, LocalPOS.UsarKVS,           LocalPOS.bAgruparProductosIdenticos,
          LocalPOS.rTopeDescuento,    LocalPOS.iCantidadDecimales, LocalPOS.sPais,
          LocalPOS.sCondicionIVA,     LocalPOS.rMontoMaximoTicket, LocalPOS.bPuedeEditarCantidad,
          LocalPOS.bPuedeEditarPrecioUnitario};
    LocalPOS.idEmpresa = "E1";
    LocalPOS.VersionDatos = 35;
    LocalPOS.iCantidadDeMesas = 20;
    LocalPOS.HacerPedidosEnLAN = false;
    LocalPOS.UsarKVS = false;
    LocalPOS.bAgruparProductosIdenticos = true;
    LocalPOS.rTopeDescuento = 100;
    LocalPOS.iCantidadDecimales = 2;
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
    LocalPOS.bPuedeEditarCantidad = true;
    LocalPOS.bPuedeEditarPrecioUnitario = true;
    gbGrabarPSP = false;
    // Hooks left from elsewhere are dropped before this fixture sets its own.
    EnlacesVenta = {};
    // Errors are kept as title|text in mensajes, so a test can compare them and nothing waits for
    // a user.
    EnlacesVenta.MostrarError = [this](const std::string& t, const std::string& x) { mensajes.push_back(t + "|" + x); };
    // Answers 0 for any product, even for the milanesa, which has an option link in the catalogue.
    EnlacesVenta.ContarOpcionales = [](const std::string&) { return 0; };
    // The hook captures the fixture and builds the context when it is called, because venta does
    // not exist yet at this point. The table it receives is ignored: the context reaches the lines
    // through the sale.
    EnlacesVenta.GuardarRenglonEnPedido = [this](TkbmMemTable&) {
      TVentaPedido v = Contexto();
      GuardarRenglonEnPedido(v);
    };
    EnlacesVenta.QuitarRenglonDePedido = [this](TkbmMemTable&) {
      TVentaPedido v = Contexto();
      QuitarRenglonDePedido(v);
    };
    EnlacesVenta.RenglonEliminadoDePedido = [this](bool quedan) {
      TVentaPedido v = Contexto();
      RenglonEliminadoDePedido(v, quedan);
    };
    CrearTablas();
    DefinirCatalogo();
    DefinirRenglonesEnMemoria(renglones);
    // Comes after the catalogue and the line table have their fields, since the sale is built over
    // both.
    venta = std::make_unique<TVentaEnCurso>(productos, renglones);
    venta->Operador = "cajero";
  }

  void TearDown() override {
    venta.reset();
    // The hooks hold a pointer to this fixture, which is destroyed after the test, so none may
    // stay set.
    EnlacesVenta = {};
    EnlacesCobro = {};
    ListaTarjetas.clear();
    // Empty unless PrepararCobro ran; without it none of these settings was changed and there is
    // nothing to restore.
    if (cobro_) {
      LocalPOS.idSucursal = cobro_->sucursal;
      LocalPOS.idDeposito = cobro_->deposito;
      LocalPOS.IdPVActual = cobro_->pv;
      LocalPOS.iTipoPV = cobro_->tipoPV;
      LocalPOS.bEmitirTipoM = cobro_->tipoM;
      LocalPOS.bUsarFidelizacion = cobro_->fidelizacion;
      LocalPOS.rMontoMaximoTicketConsumidorFinal = cobro_->maximoCF;
      LocalPOS.SesionOnline = cobro_->online;
    }
    // Set-up leaves this hook alone, so one set by a test has to be removed here or it would run
    // in the next test.
    AntesDeEscribirPedido = nullptr;
    LocalPOS.idEmpresa = g_.idEmpresa;
    LocalPOS.VersionDatos = g_.version;
    LocalPOS.iCantidadDeMesas = g_.mesas;
    LocalPOS.HacerPedidosEnLAN = g_.lan;
    LocalPOS.UsarKVS = g_.kvs;
    LocalPOS.bAgruparProductosIdenticos = g_.agrupar;
    LocalPOS.rTopeDescuento = g_.tope;
    LocalPOS.iCantidadDecimales = g_.decimales;
    LocalPOS.sPais = g_.pais;
    LocalPOS.sCondicionIVA = g_.iva;
    LocalPOS.rMontoMaximoTicket = g_.maximo;
    LocalPOS.bPuedeEditarCantidad = g_.editarCantidad;
    LocalPOS.bPuedeEditarPrecioUnitario = g_.editarPrecio;
    OlvidarEstructurasLocales();
    BaseLocalPrueba::TearDown();
  }

  // The three tables as the row classes create them, with the upkeep's
  // columns; `sinColumnasNuevas` leaves out iComensales and iCuenta as an
  // older database does.
  void CrearTablas(bool sinColumnasNuevas = false) {
    for (const std::string& s : SentenciasTablasPedidos()) Sql(s);
    // Item names iCuenta in its INSERT, so it cannot add lines to tables created without the new
    // columns.
    if (sinColumnasNuevas)
      Sql("ALTER TABLE Pedidos DROP COLUMN iComensales; ALTER TABLE PedidosItems DROP COLUMN iCuenta;");
    OlvidarEstructurasLocales();
  }

  // Flags are the texts T and F, and numbers are floats, tags included. Columns that Producto does
  // not fill, such as DeletedOn and rPrecioU2, stay unset.
  void DefinirCatalogo() {
    const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
    for (const char* c : {"id", "sCodProducto", "sNombre", "sEan", "sTipoProducto", "bActivo", "DeletedOn",
                          "bEsFraccionado", "idFamilia", "sPromocion"})
      productos.AddFieldDef(c, T, 100);
    for (const char* c : {"rPrecioU", "rPrecioU2", "rStock", "rPorcIVA", "rPorcDGR", "rCostoU", "rTopeDescuento",
                          "iTag", "iTag2"})
      productos.AddFieldDef(c, R);
    productos.CreateTable();
    productos.Open();
    Producto("mila-0001", "MILA", "Milanesa", "P", 100);
    Producto("papa-0002", "PAPA", "Papas fritas", "P", 50);
    Producto("vari-0003", "VARIOS", "Varios", "U", 0);
    Producto("sals-0004", "SALSA", "Salsa criolla", "P", 0);
    for (const char* c : {"id", "idProducto", "idProductoExtendido", "sTipoExtendido"})
      extendidos.AddFieldDef(c, T, 100);
    extendidos.CreateTable();
    extendidos.Open();
    // The sauce is an option of the milanesa; the potatoes are an add-on.
    Extendido("ext-salsa", "sals-0004", "mila-0001", "O");
    Extendido("ext-papas", "papa-0002", "mila-0001", "A");
    for (const char* c : {"id", "sCodCliente", "sRazonSocial", "sCondicionIVA", "sCUIT", "sDocumento", "bFidelizar"})
      clientes.AddFieldDef(c, T, 100);
    clientes.AddFieldDef("rTopeDescuento", R);
    clientes.AddFieldDef("rLimiteCredito", R);
    clientes.CreateTable();
    clientes.Open();
    for (const auto& [id, cod, nombre] : {std::tuple{"cli-0", "0", "Consumidor Final"}, {"cli-7", "7", "Ana Gómez"}}) {
      clientes.Append();
      clientes.FieldByName("id").SetAsString(id);
      clientes.FieldByName("sCodCliente").SetAsString(cod);
      clientes.FieldByName("sRazonSocial").SetAsString(nombre);
      clientes.FieldByName("rTopeDescuento").SetAsFloat(100);
      clientes.Post();
    }
    // Appending leaves the cursor on the last row, Ana Gómez; going back to the first makes the
    // final consumer the current customer. The sellers below get the same treatment, so ven-1 is
    // current.
    clientes.First();
    for (const char* c : {"id", "sCodVendedor"}) vendedores.AddFieldDef(c, T, 100);
    vendedores.CreateTable();
    vendedores.Open();
    for (const auto& [id, cod] : {std::pair{"ven-1", "1"}, {"ven-2", "2"}}) {
      vendedores.Append();
      vendedores.FieldByName("id").SetAsString(id);
      vendedores.FieldByName("sCodVendedor").SetAsString(cod);
      vendedores.Post();
    }
    vendedores.First();
  }

  // Products differ only in what the parameters say: each one is active, not fractioned, in the
  // same family, with a stock of 100 and 21 % VAT, the rate Item also uses for its totals.
  void Producto(const char* id, const char* codigo, const char* nombre, const char* tipo, double precio,
                double tope = 100) {
    productos.Append();
    productos.FieldByName("id").SetAsString(id);
    productos.FieldByName("sCodProducto").SetAsString(codigo);
    productos.FieldByName("sNombre").SetAsString(nombre);
    productos.FieldByName("sTipoProducto").SetAsString(tipo);
    productos.FieldByName("bActivo").SetAsString("T");
    productos.FieldByName("bEsFraccionado").SetAsString("F");
    productos.FieldByName("idFamilia").SetAsString("fam-cocina");
    productos.FieldByName("rPrecioU").SetAsFloat(precio);
    productos.FieldByName("rStock").SetAsFloat(100);
    productos.FieldByName("rPorcIVA").SetAsFloat(21);
    productos.FieldByName("rPorcDGR").SetAsFloat(0);
    productos.FieldByName("rTopeDescuento").SetAsFloat(tope);
    productos.Post();
  }

  // The owner goes into idProductoExtendido and the product offered with it into idProducto: for
  // the sauce, idProducto is sals-0004 and idProductoExtendido is mila-0001.
  void Extendido(const char* id, const char* producto, const char* de, const char* tipo) {
    extendidos.Append();
    extendidos.FieldByName("id").SetAsString(id);
    extendidos.FieldByName("idProducto").SetAsString(producto);
    extendidos.FieldByName("idProductoExtendido").SetAsString(de);
    extendidos.FieldByName("sTipoExtendido").SetAsString(tipo);
    extendidos.Post();
  }

  // What the order routines read of the sale, as the composition root
  // builds it from the sale screen.
  TVentaPedido Contexto() {
    // Needs a live venta. The customer and seller tables go in as pointers, so the order routines
    // see the row each cursor stands on at the time of the call.
    TVentaPedido v(*venta);
    v.Clientes = &clientes;
    v.Vendedores = &vendedores;
    v.NombreDelivery = "Ana";
    v.DomicilioDelivery = "Calle 1";
    v.TelefonoDelivery = "555";
    return v;
  }
  // The callbacks only record: CargarCliente keeps the name it is given, and MostrarVendedor keeps
  // the id of the row the sellers' cursor is on when it is called.
  TCargaPedido Carga() {
    TCargaPedido c;
    c.ProductosExtendido = &extendidos;
    c.CargarCliente = [this](const std::string& nombre) { clientesCargados.push_back(nombre); };
    c.MostrarVendedor = [this] { vendedoresMostrados.push_back(vendedores.FieldByName("id").AsString()); };
    return c;
  }

  // A scan of the product: one more unit of its line, or a new line.
  TRengVentas* Escanear(const char* codigo) {
    // A filter left on the catalogue could hide the row from Locate. An unknown code marks the
    // test as failed but does not stop it, so the call below still runs.
    productos.SetFiltered(false);
    EXPECT_TRUE(productos.Locate("sCodProducto", {TValor::Texto(codigo)})) << codigo;
    return venta->AgregarProducto(false);
  }

  // The default condition 1 is true for each row, so without a condition the whole table is
  // counted.
  int Cuenta(const std::string& tabla, const std::string& donde = "1") {
    return std::stoi(Valor("SELECT count(*) FROM " + tabla + " WHERE " + donde));
  }

  // An order row written straight into the database.
  void Pedido(const std::string& id, int mesa, int tipo, int estado, const std::string& extra = "",
              const std::string& valores = "") {
    // The optional columns and values are pasted in as SQL, so both start with a comma, match in
    // number and bring their own quotes: ", rTotBruto" goes with ", 120".
    Sql("INSERT INTO Pedidos (id, idEmpresa, iMesa, iTipo, iEstado" + extra + ") VALUES ('" + id + "', 'E1', " +
        std::to_string(mesa) + ", " + std::to_string(tipo) + ", " + std::to_string(estado) + valores + ")");
  }
  // Amounts follow from quantity and price: 2 units at 100 store rNeto 200, no discount and rTotal
  // 242, with 21 % added. The name is a fixed text unlike any in the catalogue, so a test can tell
  // which of the two a loaded line shows.
  void Item(const std::string& id, const std::string& pedido, int linea, const std::string& producto, double cantidad,
            double precio, int cuenta = 0, const std::string& extra = "", const std::string& valores = "") {
    Sql("INSERT INTO PedidosItems (id, idPedido, idEmpresa, idNumLinea, idProducto, sNombre, rCantidad, rPrecioU, "
        "rNeto, rDescuentos, rTotal, rPorcIVA, iCuenta" +
        extra + ") VALUES ('" + id + "', '" + pedido + "', 'E1', " + std::to_string(linea) + ", '" + producto +
        "', 'Nombre del pedido', " + std::to_string(cantidad) + ", " + std::to_string(precio) + ", " +
        std::to_string(cantidad * precio) + ", 0, " + std::to_string(cantidad * precio * 1.21) + ", 21, " +
        std::to_string(cuenta) + valores + ")");
  }
  // An option belongs to its line through the order id and the line number, not through the item's
  // id, so `linea` must be the number given to Item.
  void Opcion(const std::string& id, const std::string& pedido, int linea, const std::string& producto) {
    Sql("INSERT INTO PedidosStock (id, idPedido, idEmpresa, idNumLinea, idProducto, rCantidad) VALUES ('" + id +
        "', '" + pedido + "', 'E1', " + std::to_string(linea) + ", '" + producto + "', 1)");
  }

  // The tables a voucher writes and the checkout reads, for the tests that
  // charge a table through the checkout driver.
  void PrepararCobro() {
    std::string sql;
    TVentas::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TVentasitems::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TVentasstock::ObtenerSQLCreateTable(sql);
    Sql(sql);
    TMovcaja::ObtenerSQLCreateTable(sql);
    Sql(sql);
    Sql(kSqlTablasQueLeeElCobro);
    // The stored customer has the id cli-0, the same as the first in-memory one, so the customer
    // on screen also exists in the database.
    Sql("INSERT INTO TiposCondVenta (id, sCondVenta, bContado) VALUES ('1', 'CDO', 'T'), ('2', 'CRE', 'F');"
        "INSERT INTO TiposMovCaja (id, sTipoMovCaja, iTipo) VALUES ('7', 'Venta Contado', 1);"
        "INSERT INTO Clientes (id, sRazonSocial, sCondicionIVA, sCUIT, sDocumento, rLimiteCredito, bActivo, "
        "bFidelizar) VALUES ('cli-0', 'Consumidor Final', 'Consumidor Final', '', '', 0, 'T', 'F');");
    OlvidarEstructurasLocales();
    // Taken before the assignments below, again matched by position. Call this once per test: a
    // second call would save the test's own values as the ones to put back.
    cobro_ = {LocalPOS.idSucursal, LocalPOS.idDeposito, LocalPOS.IdPVActual, LocalPOS.iTipoPV,
              LocalPOS.bEmitirTipoM, LocalPOS.bUsarFidelizacion, LocalPOS.rMontoMaximoTicketConsumidorFinal,
              LocalPOS.SesionOnline.Get()};
    LocalPOS.idSucursal = "2";
    LocalPOS.idDeposito = "5";
    LocalPOS.IdPVActual = 3;
    LocalPOS.iTipoPV = 1;
    LocalPOS.bEmitirTipoM = false;
    LocalPOS.bUsarFidelizacion = false;
    LocalPOS.rMontoMaximoTicketConsumidorFinal = Currency::FromInt(99999999);
    LocalPOS.SesionOnline = false;
    // Any question is recorded and answered with cancel, so a test that expects a charge to go
    // through finds the reason in mensajes.
    EnlacesCobro.Mensaje = [this](const std::string& t, const std::string& x, uint8_t, uint8_t, uint8_t) {
      mensajes.push_back(t + "|" + x);
      return kResCancelar;
    };
    // Stands in for the payment form: one cash payment of exactly the amount asked, so a total of
    // 242 is paid with 242 and there is no change or surcharge. Returning true accepts the form.
    EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& f) {
      TTarjetas& t = AgregarTarjeta();
      t.Nombre = "Efectivo";
      t.Codigo = "EFE";
      t.Tipo = "efectivo";
      t.TotalBilletes = t.Total = t.TotalConCoeficiente = f.TotalACobrar;
      return true;
    };
  }

  // Sub-account `cuenta` of table `mesa` opened as the tables screen opens
  // it (AbrirMesaEnPantalla): the sale cleared keeping the order, the lines
  // loaded, the table set.
  void AbrirMesaCargada(int mesa, int cuenta) {
    // The table goes to 0 before the lines are emptied, so that clearing the screen does not touch
    // the stored order of the table that was open.
    venta->MesaActual = 0;
    venta->VaciarRenglones();
    venta->CuentaActual = cuenta;
    TVentaPedido v = Contexto();
    TCargaPedido c = Carga();
    CargarRenglonesDesdePedidos(v, c, mesa, cuenta);
    // The counter never goes down: at 2 with a last loaded line of 5 it becomes 5, and at 7 it
    // stays 7. A lower counter could give a new line a number already in use.
    venta->ContadorRenglones = std::max(venta->ContadorRenglones, c.UltimoRenglon);
    // Set only after the load, so the sale has no table while the stored lines are coming in.
    venta->MesaActual = mesa;
  }

  // The sale on screen charged in cash by the checkout driver, the screen
  // cleared afterwards as the sale screen clears it: its lines emptied, then
  // the table's order dealt with by LimpiarMesa. The voucher's total.
  Currency CobrarEnEfectivo() {
    // Requires PrepararCobro, which creates the voucher tables and supplies the cash payment.
    TVentaACobrar c(*venta);
    clientes.First();
    c.Clientes = &clientes;
    c.CondicionIVACliente = [] { return std::string("Consumidor Final"); };
    c.LimpiarVenta = [this] {
      // Read before the lines are emptied, so LimpiarMesa gets the charged table whatever the
      // emptying does to the sale.
      const int mesa = venta->MesaActual;
      venta->VaciarRenglones();
      LimpiarMesa(*venta, mesa, false);
    };
    std::string idVenta;
    // The voucher's id is caught here because the sale is cleared by the time the total is looked
    // up.
    c.AntesDeCerrar = [&](TCobrarVenta& cobro) { idVenta = cobro.IdVenta; };
    EXPECT_TRUE(CobrarVentaEnCurso(c)) << (mensajes.empty() ? std::string() : mensajes.back());
    // No id means the charge never got as far as closing; the result is then zero and the
    // expectation above has already failed. Otherwise the total comes from the stored voucher, not
    // from the screen.
    if (idVenta.empty()) return Currency();
    return Currency::FromDouble(std::stod(Valor("SELECT rTotBruto FROM Ventas WHERE id = '" + idVenta + "'")));
  }

  // Declared before venta, so the tables outlive the sale built over them even if tear-down does
  // not reset it.
  TkbmMemTable productos, renglones, extendidos, clientes, vendedores;
  std::unique_ptr<TVentaEnCurso> venta;
  std::vector<std::string> mensajes, clientesCargados, vendedoresMostrados;

 private:
  struct AjustesCobro {
    std::string sucursal, deposito;
    int32_t pv, tipoPV;
    bool tipoM, fidelizacion;
    Currency maximoCF;
    bool online;
  };
  std::optional<AjustesCobro> cobro_;
  // The order of these members is the order of the brace list in SetUp.
  struct Ajustes {
    std::string idEmpresa;
    int32_t version, mesas;
    bool lan, kvs, agrupar;
    double tope;
    int32_t decimales;
    std::string pais, iva;
    Currency maximo;
    bool editarCantidad, editarPrecio;
  } g_;
};
