// The checkout driver on a sale in progress against a real keyed database:
// the diagnostics test sale writes one whole voucher and clears the sale;
// the checks that stop before anything is asked or written, each with its
// message; a cancelled payment screen writes nothing; an accepted one
// stores the voucher with its cash row. Whatever happens, the sale's
// checkout flags end false and the screen is enabled again.
#include <gtest/gtest.h>

#include "checkout/CobroPrueba.h"
#include "checkout/uCobroVentaEnCurso.h"
#include "core/uFormatosMoneda.h"
#include "data/uEjecutarQuery.h"
#include "data/uEstructuraLocal.h"
#include "entities/sales/Giftcards.h"
#include "platform/Exception.h"
#include "sale/uCargarVentaGuardada.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"

namespace {

class CobroVentaEnCurso : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    venta = std::make_unique<TVentaEnCurso>(productos, renglones);
    EnlacesCobro.MostrarFormCobrar = [this](TCobrarVenta&, TFormCobrar& f) {
      ++pantallasDeCobro;
      if (!aceptarCobro) return false;
      Efectivo(f.TotalACobrar.ToDouble());
      return true;
    };
  }
  void TearDown() override {
    venta.reset();
    EnlacesVenta.GuardarPedidoEnLAN = nullptr;
    CobroPrueba::TearDown();
  }

  // The sale as the screen hands it over; records the screen's steps.
  TVentaACobrar Pedido() {
    TVentaACobrar c(*venta);
    c.Clientes = &clientes;
    c.HabilitarPantalla = [this](bool h) { habilitada.push_back(h); };
    c.LimpiarVenta = [this] {
      ++limpiezas;
      renglones.EmptyDataSet();
    };
    return c;
  }

  std::unique_ptr<TVentaEnCurso> venta;
  int pantallasDeCobro = 0, limpiezas = 0;
  bool aceptarCobro = true;
  std::vector<bool> habilitada;
};

TEST_F(CobroVentaEnCurso, VentaDePruebaDiagnosticoEscribeUnComprobanteYLimpiaLaVenta) {
  // One recipe product three times; the test sale charges 1.00 in cash with
  // no payment screen and no questions.
  Linea(1, "P1", "R", 3, 1);
  TVentaACobrar c = Pedido();
  std::string idVenta;
  c.AntesDeCerrar = [&](TCobrarVenta& cobro) { idVenta = cobro.IdVenta; };
  EXPECT_TRUE(VentaDePruebaDiagnostico(c));
  EXPECT_FALSE(VentaDePruebaDiagnosticoEnCurso);
  EXPECT_TRUE(ResultadoVentaDePrueba);
  EXPECT_TRUE(mensajes.empty()) << mensajes.front();
  EXPECT_EQ(pantallasDeCobro, 0);

  EXPECT_EQ(Filas("SELECT id, idTipoDoc, idNumDoc, iAplicStock, sCondVenta FROM Ventas"),
            std::vector<std::string>{idVenta + "|FCB|1|-1|CDO"});
  EXPECT_EQ(Filas("SELECT idProducto, printf('%.4f', rCantidad) FROM VentasItems"),
            std::vector<std::string>{"P1|3.0000"});
  EXPECT_EQ(Filas("SELECT idProducto, printf('%.2f', rCantidad) FROM Ventasstock ORDER BY idProducto"),
            (std::vector<std::string>{"CAJA|3.00", "HARINA|0.75"}));
  EXPECT_EQ(StockEnBase(), (std::vector<std::string>{"CAJA=17.00", "HARINA=49.25", "P1=7.00", "P2=30.00"}));
  EXPECT_EQ(Filas("SELECT sCondPago, printf('%.2f', rImporte), idVenta FROM MovCaja"),
            std::vector<std::string>{"EFECTIVO|1.00|" + idVenta});

  // The sale was cleared once; the flags and the screen are back.
  EXPECT_EQ(limpiezas, 1);
  EXPECT_FALSE(venta->CobroAceptado);
  EXPECT_FALSE(venta->CobroEnCurso);
  ASSERT_FALSE(habilitada.empty());
  EXPECT_EQ(habilitada.front(), false);
  EXPECT_EQ(habilitada.back(), true);

  // The next test sale takes the next number.
  Linea(1, "P2", "P", 1, 1);
  TVentaACobrar otra = Pedido();
  EXPECT_TRUE(VentaDePruebaDiagnostico(otra));
  EXPECT_EQ(Filas("SELECT idNumDoc FROM Ventas ORDER BY idNumDoc"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(CobroVentaEnCurso, LosControlesPreviosDetienenSinEscribirNada) {
  const std::string alto = FormatearMoneda(Pesos(1000)), total = FormatearMoneda(Pesos(50));
  struct Caso {
    const char* nombre;
    TTipoVenta tipo;
    std::vector<std::tuple<const char*, double>> lineas;  // name, total (one unit)
    std::string mensaje;  // "" = the payment screen is reached (and cancelled)
  };
  const std::vector<Caso> casos = {
      {"subtotal cero con nombre", TTipoVenta::tvVenta, {{"Gaseosa", 100}, {"Regalo", 0}},
       "Error|El subtotal de un producto no puede ser cero. Producto o rubro: Regalo"},
      {"subtotal cero sin nombre", TTipoVenta::tvVenta, {{"Gaseosa", 100}, {"   ", 0}}, ""},
      {"cambio con total negativo", TTipoVenta::tvNCVenta, {{"Gaseosa", 100}, {"Devuelta", -150}},
       "Error|El total no puede ser negativo en modo devolución / venta."},
      {"renglón diez veces el total", TTipoVenta::tvVenta, {{"Gaseosa", 1000}, {"Devuelta", -950}},
       "Error|Error guardando el comprobante: \nEl subtotal del renglón es muy alto (mas de 10 veces el total): " +
           alto + " comparado con el total: " + total},
  };
  aceptarCobro = false;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    renglones.EmptyDataSet();
    mensajes.clear();
    habilitada.clear();
    pantallasDeCobro = 0;
    int id = 0;
    for (const auto& [nombre, importe] : caso.lineas) {
      Linea(++id, "P2", "P", importe < 0 ? -1 : 1, importe);
      renglones.Edit();
      renglones.FieldByName("sNombre").SetAsString(nombre);
      renglones.Post();
    }
    venta->TipoVentaActual = caso.tipo;
    TVentaACobrar c = Pedido();
    EXPECT_FALSE(CobrarVentaEnCurso(c));
    if (caso.mensaje.empty()) {
      EXPECT_TRUE(mensajes.empty()) << mensajes.front();
      EXPECT_EQ(pantallasDeCobro, 1);
    } else {
      EXPECT_EQ(mensajes, std::vector<std::string>{caso.mensaje});
      EXPECT_EQ(pantallasDeCobro, 0);
    }
    EXPECT_EQ(Cuenta("Ventas"), 0);
    EXPECT_EQ(Cuenta("MovCaja"), 0);
    EXPECT_EQ(limpiezas, 0);
    EXPECT_EQ(renglones.RecordCount(), static_cast<int>(caso.lineas.size()));
    EXPECT_FALSE(venta->CobroAceptado);
    EXPECT_FALSE(venta->CobroEnCurso);
    EXPECT_TRUE(habilitada.empty() || habilitada.back());
  }
}

TEST_F(CobroVentaEnCurso, ElCobroAceptadoGuardaElComprobanteYElCanceladoNada) {
  Linea(1, "P2", "P", 2, 200);
  // Cancelled with an affiliate code: the payment lines go, nothing is
  // written and the sale stays.
  aceptarCobro = false;
  Efectivo(50);
  TVentaACobrar cancelado = Pedido();
  cancelado.CodigoAfiliadoVenta = "AF-1";
  EXPECT_FALSE(CobrarVentaEnCurso(cancelado));
  EXPECT_EQ(pantallasDeCobro, 1);
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_EQ(renglones.RecordCount(), 1);

  // The company names its cash condition otherwise: the cash is still
  // recorded.
  Sql("DELETE FROM TiposCondVenta WHERE sCondVenta = 'CDO'");
  aceptarCobro = true;
  TVentaACobrar c = Pedido();
  std::string idVenta;
  c.AntesDeCerrar = [&](TCobrarVenta& cobro) {
    idVenta = cobro.IdVenta;
    EXPECT_TRUE(venta->CobroAceptado);
    EXPECT_TRUE(venta->CobroEnCurso);
  };
  EXPECT_TRUE(CobrarVentaEnCurso(c));
  EXPECT_TRUE(c.Cobrada);
  EXPECT_EQ(Filas("SELECT id, printf('%.2f', rTotBruto) FROM Ventas"), std::vector<std::string>{idVenta + "|200.00"});
  EXPECT_EQ(Filas("SELECT sCondPago, printf('%.2f', rImporte) FROM MovCaja"),
            std::vector<std::string>{"EFECTIVO|200.00"});
  EXPECT_EQ(StockEnBase(), (std::vector<std::string>{"CAJA=20.00", "HARINA=50.00", "P1=10.00", "P2=28.00"}));
  EXPECT_EQ(limpiezas, 1);
  EXPECT_FALSE(venta->CobroAceptado);
  EXPECT_FALSE(venta->CobroEnCurso);
}

TEST_F(CobroVentaEnCurso, DescuentoPorMedioYGiftCardLleganAlCobroYElCoeficienteSeDeshaceSiFalla) {
  // The promotions offer 10 % for a debit card; the customer applied a gift
  // card of 25. The collection screen applies the debit discount: 90 of 100
  // charged, so the coefficient 0.9 goes to the line prices, and the ticket
  // caption is the screen's payment description.
  venta->PorcDescEfectivo = Currency::FromInt(5);
  venta->PorcDescDebito = Currency::FromInt(10);
  venta->GiftCardVenta = std::make_unique<TGiftcards>();
  venta->GiftCardVenta->stipo = std::string("M");
  venta->GiftCardVenta->rvalor = Currency::FromInt(25);
  std::vector<TFormCobrar> vistos;
  EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta&, TFormCobrar& f) {
    vistos.push_back(f);
    f.TotalACobrar = Currency::FromInt(90);
    f.MontoGiftCard = Currency();
    f.DescuentoMedioPagoAplicado = true;
    f.DescripcionPago = "Débito 10%";
    Efectivo(90);
    return true;
  };
  struct Caso {
    const char* nombre;
    bool fallaAlGuardar;
  };
  for (const Caso caso : {Caso{"el comprobante falla", true}, Caso{"el comprobante se guarda", false}}) {
    SCOPED_TRACE(caso.nombre);
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    mensajes.clear();
    vistos.clear();
    Linea(1, "P2", "P", 1, 100);
    std::vector<double> aplicados;
    int reseteos = 0;
    TVentaACobrar c = Pedido();
    c.AplicarCoeficiente = [&](Currency k) { aplicados.push_back(k.ToDouble()); };
    c.ResetearCoeficiente = [&] { ++reseteos; };
    std::string texto;
    c.AntesDeCerrar = [&](TCobrarVenta& cobro) {
      texto = cobro.TextoDescuentoMedioPago;
      EXPECT_TRUE(cobro.TextoDescuentoEfectivo.empty());
      if (caso.fallaAlGuardar)
        cobro.AntesDeSentencia = [](const std::string& tabla) {
          if (tabla == "MovCaja") throw Exception("disco lleno");
        };
    };
    EXPECT_EQ(CobrarVentaEnCurso(c), !caso.fallaAlGuardar);
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0].PorcDescuentoEfectivo, Currency::FromInt(5));
    EXPECT_EQ(vistos[0].PorcDescuentoDebito, Currency::FromInt(10));
    EXPECT_EQ(vistos[0].MontoGiftCard, Currency::FromInt(25));
    EXPECT_EQ(aplicados, std::vector<double>{0.9});
    EXPECT_EQ(texto, "Débito 10%");
    // A failed voucher gives the prices back, once; a stored one keeps them
    // until the sale is cleared.
    EXPECT_EQ(reseteos, caso.fallaAlGuardar ? 1 : 0);
    EXPECT_EQ(Cuenta("Ventas"), caso.fallaAlGuardar ? 0 : 1);
    if (caso.fallaAlGuardar) {
      EXPECT_EQ(mensajes,
                std::vector<std::string>{"Error|Error al Cobrar la Venta: \nNo se puede Agregar MovCaja: disco lleno"});
    } else {
      EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    }
  }
}

// A sale on credit checks the customer's limit (100) before it is
// confirmed; another station on this database may write to the same
// account while the cashier confirms. The sale's write checks the limit
// again against the account as it is then: a sale of 80 after another
// station's credit sale of 60 is refused whole, one after that sale and a
// collection of 50 on account is stored. A station whose voucher is
// authorised before its write reserves its 60 first: while it lasts, the
// sale is refused too, not once the reservation is an hour old.
TEST_F(CobroVentaEnCurso, VentaACreditoControlaElLimiteAlGuardar) {
  PrepararTablasLocales();
  Sql("UPDATE Clientes SET rLimiteCredito = 100");
  struct Caso {
    const char* nombre;
    std::string otraEstacion;  // what the other station writes meanwhile
    bool guardada;
  };
  const Caso casos[] = {
      {"nada cambia", "", true},
      {"otra estación vende 60 a crédito",
       "INSERT INTO Ventas (id, idEmpresa, idCliente, idTipoDoc, idPV, idNumDoc, fDocumento, rTotNeto, rTotBruto, "
       "rTotSaldo, sCondVenta, idSucursal, idDeposito, iAplicStock, bAnulado) VALUES ('OTRA', 'E1', 'K1', 'FCB', 4, 1, "
       "'2026-01-01T12:00:00.000Z', 49.59, 60, 60, 'CRE', 2, 5, -1, 'F')",
       false},
      {"otra estación vende 60 y cobra 50 a cuenta",
       "INSERT INTO Ventas (id, idEmpresa, idCliente, idTipoDoc, idPV, idNumDoc, fDocumento, rTotNeto, rTotBruto, "
       "rTotSaldo, sCondVenta, idSucursal, idDeposito, iAplicStock, bAnulado) VALUES ('OTRA', 'E1', 'K1', 'FCB', 4, 1, "
       "'2026-01-01T12:00:00.000Z', 49.59, 60, 60, 'CRE', 2, 5, -1, 'F');"
       "INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, fMovimiento, rImporte, rSaldoDisponible, idCliente, "
       "bAnulado) VALUES ('COBRO', 'E1', 'C9', 4, '2026-01-01T12:00:00.000Z', 50, 50, 'K1', 'F')",
       true},
      {"otra estación reservó 60 mientras autoriza su comprobante", Reserva("OTRA", "C", "K1", 60), false},
      {"la reserva de 60 de una estación detenida", Reserva("OTRA", "C", "K1", 60, true), true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM MovCaja; DELETE FROM ReservasCobro");
    renglones.EmptyDataSet();
    mensajes.clear();
    Linea(1, "P2", "P", 1, 80);
    EnlacesCobro.Mensaje = [&](const std::string& titulo, const std::string& texto, uint8_t, uint8_t, uint8_t) {
      mensajes.push_back(titulo + "|" + texto);
      if (texto.find("a CREDITO?") != std::string::npos && !caso.otraEstacion.empty()) Sql(caso.otraEstacion);
      return kResOK;
    };
    TVentaACobrar c = Pedido();
    c.VentaACredito = true;
    EXPECT_EQ(CobrarVentaEnCurso(c), caso.guardada);
    EXPECT_EQ(pantallasDeCobro, 0);  // a sale on credit shows no payment screen
    ASSERT_FALSE(mensajes.empty());
    EXPECT_EQ(mensajes.front(), "Confirmación|Confirma emitir el comprobante a Consumidor Final a CREDITO?");
    const int otras = caso.otraEstacion.find("INSERT INTO Ventas") == std::string::npos ? 0 : 1;
    if (caso.guardada) {
      EXPECT_EQ(mensajes.size(), 1u) << mensajes.back();
      EXPECT_EQ(Filas("SELECT sCondVenta, printf('%.2f', rTotSaldo) FROM Ventas WHERE id <> 'OTRA'"),
                std::vector<std::string>{"CRE|80.00"});
    } else {
      EXPECT_EQ(mensajes.back(), std::string("Error|Error al Cobrar la Venta: \n") + kLimiteCreditoCambiado);
      EXPECT_EQ(Cuenta("Ventas"), otras);  // nothing of this sale
      EXPECT_EQ(Cuenta("VentasItems"), 0);
      EXPECT_EQ(renglones.RecordCount(), 1);
    }
  }
}

TEST_F(CobroVentaEnCurso, UnPedidoEnviadoPorLANNoSeCobraEnEstaEstacion) {
  Linea(1, "P2", "P", 1, 100);
  struct Caso {
    const char* nombre;
    bool enviado;
    int pantallas;
  };
  for (const Caso caso : {Caso{"enviado como pedido", true, 0}, Caso{"se cobra aquí", false, 1}}) {
    SCOPED_TRACE(caso.nombre);
    pantallasDeCobro = 0;
    aceptarCobro = false;
    int pedidos = 0;
    EnlacesVenta.GuardarPedidoEnLAN = [&](TVentaACobrar& v) {
      ++pedidos;
      EXPECT_EQ(&v.Venta, venta.get());
      return caso.enviado;
    };
    TVentaACobrar c = Pedido();
    EXPECT_FALSE(CobrarVentaEnCurso(c));
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(pantallasDeCobro, caso.pantallas);
    EXPECT_EQ(Cuenta("Ventas"), 0);
    EXPECT_EQ(renglones.RecordCount(), 1);
    EXPECT_TRUE(habilitada.back());
  }
}

// A return made from a stored sale (its items loaded into the sale in
// credit-note mode, the quantities the customer brings back) takes back the
// points that sale earned for what comes back, whatever the products give
// today: 3 units of P1 at 10 points and 2 of P2 at 5 earned 40. The points
// are shared among the sale's units by what each product gives today (by
// units when none gives any), and two returns of all its goods take back what
// it earned; a sale paid with a gift card earned none, and its return takes
// none.
TEST_F(CobroVentaEnCurso, UnaDevolucionQuitaLosPuntosQueLaVentaSumo) {
  LocalPOS.bUsarFidelizacion = true;
  struct Caso {
    const char* nombre;
    bool conGiftCard;        // the sale's 100 of 500 paid with a gift card
    int puntosP1, puntosP2;  // what the products give when the goods come back
    // Each return: product and units brought back (none: the whole sale).
    std::vector<std::vector<std::pair<std::string, int>>> devoluciones;
    std::vector<int> puntos;  // signed points of the sale and each return
  };
  const Caso casos[] = {
      {"puntos duplicados desde la venta", false, 20, 10, {{}}, {40, -40}},
      {"puntos bajados desde la venta", false, 1, 0, {{}}, {40, -40}},
      {"los productos ya no dan puntos", false, 0, 0, {{}}, {40, -40}},
      {"devolución parcial con puntos duplicados", false, 20, 10, {{{"P1", 1}}}, {40, -10}},
      {"dos devoluciones quitan lo sumado", false, 10, 5, {{{"P1", 2}}, {{"P1", 1}, {"P2", 2}}}, {40, -20, -20}},
      {"la venta pagada con gift card no sumó", true, 10, 5, {{}}, {0, 0}},
  };
  bool conGiftCard = false;
  EnlacesCobro.MostrarFormCobrar = [&](TCobrarVenta&, TFormCobrar& f) {
    f.MontoGiftCard = conGiftCard ? Pesos(100) : Currency();
    Efectivo((f.TotalACobrar - f.MontoGiftCard).ToDouble());
    return true;
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    Sql("DELETE FROM Ventas; DELETE FROM VentasItems; DELETE FROM Ventasstock; DELETE FROM MovCaja;"
        "DROP TABLE IF EXISTS Movpuntos;"
        "UPDATE Productos SET iPuntosFidelizacion = 10 WHERE id = 'P1';"
        "UPDATE Productos SET iPuntosFidelizacion = 5 WHERE id = 'P2';");
    mensajes.clear();
    renglones.EmptyDataSet();
    ListaTarjetas.clear();
    venta = std::make_unique<TVentaEnCurso>(productos, renglones);
    Linea(1, "P1", "R", 3, 300);
    Linea(2, "P2", "P", 2, 200);
    conGiftCard = caso.conGiftCard;
    TVentaACobrar c = Pedido();
    ASSERT_TRUE(CobrarVentaEnCurso(c));
    conGiftCard = false;
    ASSERT_EQ(Cuenta("Ventas"), 1);
    const std::string idVenta = Valor("SELECT id FROM Ventas");
    const std::string tipo = Valor("SELECT idTipoDoc FROM Ventas");
    const int pv = std::stoi(Valor("SELECT CAST(idPV AS INTEGER) FROM Ventas"));
    const int numero = std::stoi(Valor("SELECT CAST(idNumDoc AS INTEGER) FROM Ventas"));

    Sql("UPDATE Productos SET iPuntosFidelizacion = " + std::to_string(caso.puntosP1) +
        " WHERE id = 'P1'; UPDATE Productos SET iPuntosFidelizacion = " + std::to_string(caso.puntosP2) +
        " WHERE id = 'P2';");
    for (const auto& devuelto : caso.devoluciones) {
      ListaTarjetas.clear();
      venta = std::make_unique<TVentaEnCurso>(productos, renglones);
      venta->TipoVentaActual = TTipoVenta::tvNC;
      venta->NCIdVenta = idVenta;
      venta->NCTipoDoc = tipo;
      venta->NCPuntoVenta = pv;
      venta->NCNumero = numero;
      // The items the customer brings back; the others were taken out.
      std::string sql =
          "SELECT idProducto, rCantidad, rPrecioU, rNeto, rPorcIVA, rDescuentos, rPromociones, rTotal, rImpuestos "
          "FROM VentasItems WHERE idVenta = :idVenta";
      if (!devuelto.empty()) {
        sql += " AND idProducto IN (''";
        for (const auto& [producto, unidades] : devuelto) sql += ", '" + producto + "'";
        sql += ")";
      }
      TkbmMemTable items;
      CargarQueryDesdeFS(sql + " ORDER BY idNumLinea", {TParametroSQL("idVenta", TValor::Texto(idVenta))}, items);
      ASSERT_EQ(CargarRenglonesDesdeVenta(*venta, items, &clientes),
                devuelto.empty() ? 2 : static_cast<int>(devuelto.size()));
      for (const auto& [producto, unidades] : devuelto)
        for (TRengVentas* l : venta->Renglones())
          if (l->idProducto == producto) l->SetQuantity(Currency::FromInt(unidades));
      TVentaACobrar nc = Pedido();
      ASSERT_TRUE(CobrarVentaEnCurso(nc));
    }
    EXPECT_TRUE(mensajes.empty()) << mensajes.front();
    // Each voucher's row tells the points it moved; a movement stands for
    // each voucher that moved some.
    std::vector<int> enComprobantes, movidos, movimientos;
    for (const std::string& p : Filas("SELECT CAST(iPuntosFidelizacion AS INTEGER) * -CAST(iAplicStock AS INTEGER) "
                                      "FROM Ventas ORDER BY rowid"))
      enComprobantes.push_back(std::stoi(p));
    EXPECT_EQ(enComprobantes, caso.puntos);
    for (int p : caso.puntos)
      if (p != 0) movidos.push_back(p);
    if (Valor("SELECT count(*) FROM sqlite_master WHERE name = 'Movpuntos'") == "1")
      for (const std::string& m :
           Filas("SELECT CAST(isumaresta * ipuntosfidelizacion AS INTEGER) FROM Movpuntos ORDER BY rowid"))
        movimientos.push_back(std::stoi(m));
    EXPECT_EQ(movimientos, movidos);
  }
}

}  // namespace
