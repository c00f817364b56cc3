// The payment collection: lines of the local media, coverage and change,
// discounts and promotions by medium, terminal and wallet payments, credit
// note refunds, re-entry and cancelling after an approved payment.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "checkout/CobroPrueba.h"
#include "checkout/MediosDePagoPrueba.h"
#include "checkout/uCobro.h"
#include "checkout/uSaldoAfiliado.h"
#include "core/uContextoPOS.h"
#include "sale/uCustomerDisplay.h"
#include "support/ProcesoPrueba.h"

namespace {

// Offered card and terminal types. The second field is the code that joins a type to its plans in
// kCuotas, and the number at the end decides the kind: 2 makes VISA a credit card, 1 makes MAESTRO
// a debit card, and 20 gives the line of "Vale" the type "pagar20". The order matters, because
// tests pick cards by position: 0 is VISA and 1 is MAESTRO.
const std::vector<TTipoCondPagoCobro> kTipos = {
    {"T1", "VIS", "VISA", 2},   {"T2", "MAE", "MAESTRO", 1}, {"T3", "CRE", "Mercado Pago", 3},
    {"T4", "CLO", "Clover", 9}, {"T5", "PIN", "PinPad", 7},  {"T6", "VAL", "Vale", 20},
};
// Instalment plans, matched to kTipos by code. Tests pick a plan by its position among the plans
// of one code, so index 1 is 3 instalments at 1.15 for VIS, 3 at 1.10 for PIN and 6 at 1.20 for
// CRE. A plan inserted before these shifts the indexes the tests rely on.
const std::vector<TCuotaCobro> kCuotas = {
    {"C1", "VIS", 1, Currency::FromInt(1)}, {"C3", "VIS", 3, Pesos(1.15)},
    {"P1", "PIN", 1, Currency::FromInt(1)}, {"P3", "PIN", 3, Pesos(1.10)},
    {"M1", "CRE", 1, Currency::FromInt(1)}, {"M6", "CRE", 6, Pesos(1.20)},
};

// Drives TCobro directly, with no window: a fake provider answers the terminal requests and a fake
// cashier answers the prompts. A test first fills in the members below, since Abrir hands them to
// the new collection, then adds amounts with Agregar and reads the result from ListaTarjetas and
// from the public fields of the collection.
class CobroPantallaPrueba : public CobroPrueba {
 protected:
  // Turns on the providers that several tests need. The others, such as Unicobros, Yappy, BAC and
  // Mercado Pago Point, are turned on by the tests that use them, and this has to happen before
  // Abrir.
  void SetUp() override {
    CobroPrueba::SetUp();
    config.MercadoPagoQR = config.MercadoPagoPointPlus = config.Clover = config.PinPad = config.QRBind =
        config.SuperPos = config.Payway = true;
  }

  // Replaces the current collection with a new one and opens it. It can be called many times in
  // one test: each opening of a sale starts without the lines of the one before, while the
  // requests and messages kept by the fakes pile up, which is why loops clear those by hand. A
  // credit note passes a negative total.
  TCobro& Abrir(double total, TTipoVenta tipo = TTipoVenta::tvVenta, const std::vector<TTipoCondPagoCobro>& tipos = kTipos,
               const std::vector<TCuotaCobro>& cuotas = kCuotas) {
    c = std::make_unique<TCobro>(config, tipos, cuotas);
    c->Proveedores = &proveedor;
    cajero.Conectar(c->Dialogos);
    // The sale's type, callbacks and totals are set before IniciarCobro because opening already
    // depends on them: it detects promotions by medium, loads the payments of a returned sale and
    // fills the amount field.
    c->Venta.TipoVentaActual = tipo;
    c->Venta.IdVentaNotaCredito = idVentaNC;
    c->Venta.LineasConPromocion = lineasPromocion;
    c->Venta.AplicarPromociones = aplicarPromociones;
    c->Venta.RecalcularTotales = recalcular;
    // Both totals start equal, so the collection opens with no discount given.
    c->TotalACobrar = c->TotalSinDescuento = Pesos(total);
    // The dashes are there on purpose: the PIN pad gets this id as "abcd1", while Unicobros gets
    // it as written.
    c->IdVenta = "ab-cd-1";
    c->IniciarCobro();
    return *c;
  }
  // Selects the medium, types the amount and presses "+".
  void Agregar(const std::string& medio, const std::string& importe) {
    // The medium goes first because choosing it can change the total, when a promotion by medium
    // is taken off or put back. Nothing is asserted here: a refused amount just adds no line, and
    // the caller checks that.
    c->SeleccionarMedio(medio);
    c->SetTextoTotal(importe);
    c->btnAgregarClick();
  }
  // Uses at(), so a missing line throws and fails the test instead of reading outside the list.
  // The reference is good only while the line stays in ListaTarjetas.
  const TTarjetas& Linea(size_t i) const { return *ListaTarjetas.at(i); }

  TConfigCobro config;
  ProveedorPrueba proveedor;
  CajeroPrueba cajero;
  // Declared after proveedor and cajero so that it is destroyed before them: the collection keeps
  // a pointer to the provider.
  std::unique_ptr<TCobro> c;
  // Sale whose payments a credit note gives back. It stays empty for ordinary sales and
  // NotaCreditoPrueba sets it.
  std::string idVentaNC;
  // Promotion hooks of the sale. They are empty unless a test assigns them before Abrir.
  std::function<std::vector<TLineaPromocionMedio>()> lineasPromocion;
  std::function<void()> aplicarPromociones;
  std::function<Currency()> recalcular;
};

// Cash may exceed what is left, unlike other media. The line then keeps two amounts: Total is the
// part that pays the sale (1000) and TotalBilletes is what was handed over (1500), and the change
// is their difference, 500.
TEST_F(CobroPantallaPrueba, EfectivoDeMasDaVueltoYSeFusionaEnUnaLinea) {
  Abrir(1000);
  Agregar("Efectivo", "1500");
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Total, Pesos(1000));
  EXPECT_EQ(Linea(0).TotalBilletes, Pesos(1500));
  EXPECT_EQ(c->TextoVuelto, "Vuelto $500.00");
  EXPECT_EQ(c->TextoTotal, "0.00");
  EXPECT_EQ(c->ModalResult, 0) << "cash waits for OK";
  // Cash that covers the sale does not close the screen by itself, so the change can still be
  // read; accepting does, with result 1.
  c->actGrabarExecute();
  EXPECT_EQ(c->ModalResult, 1);

  // Two cash amounts become one line, placed last.
  Abrir(1000);
  // 300 in cash, a cheque of 100 and 200 more in cash give two lines, not three. The cash line is
  // rebuilt with 500 and moves behind the cheque, so code that keeps an index to it would point at
  // another line.
  Agregar("Efectivo", "300");
  cajero.textos = {"55"};
  Agregar("Cheque", "100");
  ASSERT_TRUE(cajero.prompts.size() == 1);
  Agregar("Efectivo", "200");
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  EXPECT_EQ(Linea(1).Tipo, "efectivo");
  EXPECT_EQ(Linea(1).Total, Pesos(500));
  EXPECT_EQ(Linea(1).TotalBilletes, Pesos(500));
}

// Each row is tried with 500 of 1000 already paid. A refusal shows one message, leaves the cash
// line alone, rewrites the amount field with the 500.00 still due and leaves the add button
// enabled. 500.02 is refused because it is 0.02 over, beyond the 0.01 tolerance, and text that is
// no number counts as zero.
TEST_F(CobroPantallaPrueba, MontoRechazadoDejaLasLineasYPoneElRestante) {
  struct Caso {
    const char* medio;
    const char* importe;
    const char* mensaje;
    const char* campo;
  } casos[] = {
      {"Tarjeta", "800", "El monto ingresado es mayor al saldo pendiente.", "500.00"},
      {"Cheque", "500.02", "El monto ingresado es mayor al saldo pendiente.", "500.00"},
      {"Tarjeta", "", "El monto no puede ser cero.", "500.00"},
      {"Efectivo", "abc", "El monto no puede ser cero.", "500.00"},
  };
  for (const auto& k : casos) {
    // The fake cashier keeps messages across openings, and the count below must cover this row
    // alone.
    cajero.mensajes.clear();
    Abrir(1000);
    Agregar("Efectivo", "500");
    Agregar(k.medio, k.importe);
    EXPECT_EQ(ListaTarjetas.size(), 1u) << k.medio << " " << k.importe;
    ASSERT_EQ(cajero.mensajes.size(), 1u) << k.medio << " " << k.importe;
    EXPECT_EQ(cajero.mensajes[0], std::string("Información|") + k.mensaje);
    EXPECT_EQ(c->TextoTotal, k.campo);
    EXPECT_TRUE(c->AgregarHabilitado);
  }
  // Within 0.01 of what is left, a card is taken and trimmed.
  Abrir(1000);
  Agregar("Efectivo", "500");
  Agregar("Tarjeta", "500.005");
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  EXPECT_EQ(Linea(1).Total, Pesos(500));
}

// Accepting tolerates a shortfall of 0.01: 999.99 of 1000 closes with result 1, while 999.98 is
// 0.02 short, so the screen stays open with result 0 and the field offers the missing 0.02. The
// expected field text is compared just for the refused row.
TEST_F(CobroPantallaPrueba, AceptarExigeCubrirElTotalConTolerancia) {
  struct Caso {
    const char* cubierto;
    int resultado;
    const char* campo;
  } casos[] = {{"999.99", 1, ""}, {"999.98", 0, "0.02"}, {"1000", 1, ""}};
  for (const auto& k : casos) {
    cajero.mensajes.clear();
    Abrir(1000);
    // The cheque asks for its reference; without this queued answer no line would be added.
    cajero.textos = {"123"};
    Agregar("Cheque", k.cubierto);
    c->actGrabarExecute();
    EXPECT_EQ(c->ModalResult, k.resultado) << k.cubierto;
    if (k.resultado == 0) {
      ASSERT_FALSE(cajero.mensajes.empty());
      EXPECT_EQ(cajero.mensajes.back(), "Información|Todavía no se alcanzó el importe total (999.98 / 1,000.00).");
      EXPECT_EQ(c->TextoTotal, k.campo);
    }
  }
}

// A prompt is repeated until its answer is usable, and each try takes one text from the queue, so
// the number of prompts shows how many answers were refused.
TEST_F(CobroPantallaPrueba, ChequeYTarjetaPidenSusDatosHastaQueSirvan) {
  // Makes card payments ask for the card's digits. It is set before Abrir, which passes config to
  // the new collection.
  config.PedirNumerosTarjeta = true;
  Abrir(1000);
  // 37 characters are too many and blanks alone do not count, so the third answer, with exactly
  // 36, is the one kept.
  cajero.textos = {std::string(37, '1'), "   ", std::string(36, '2')};
  Agregar("Cheque", "100");
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Referencia, std::string(36, '2'));
  EXPECT_EQ(cajero.prompts.size(), 3u);

  // "12a4" has a letter and "123" is too short; four digits are accepted.
  cajero.textos = {"12a4", "123", "4321"};
  c->SeleccionarMedio("Tarjeta");
  c->SeleccionarTarjeta(0);
  c->SeleccionarCuota(c->Cuotas, 1);  // 3 instalments at 1.15
  c->SetTextoTotal("200");
  c->btnAgregarClick();
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  EXPECT_EQ(Linea(1).NumerosTarjeta, "4321");
  EXPECT_EQ(Linea(1).Coeficiente, Pesos(1.15));
  // The plan's coefficient applies to the amount of this line, not to the sale: 200 x 1.15 = 230.
  EXPECT_EQ(Linea(1).TotalConCoeficiente, Pesos(230));
  EXPECT_EQ(Linea(1).Cuotas, 3);
  EXPECT_EQ(Linea(1).idCuotas, "C3");

  // Cancelling the digits prompt adds nothing.
  Agregar("Tarjeta", "100");
  EXPECT_EQ(ListaTarjetas.size(), 2u);
  // A configurable type keeps its line without a reference.
  Agregar("Vale", "50");
  ASSERT_EQ(ListaTarjetas.size(), 3u);
  // Types without a built-in medium get "pagar" plus their number from kTipos, here 20, and ask
  // for no reference.
  EXPECT_EQ(Linea(2).Tipo, "pagar20");
  EXPECT_EQ(Linea(2).Referencia, "");
}

// The cash discount holds while cash is the only medium and covers the discounted total. Any other
// line takes it off and brings back the full total.
TEST_F(CobroPantallaPrueba, DescuentoEnEfectivoSeQuitaAlAgregarOtroMedio) {
  auto& cobro = Abrir(1000);
  // Set after Abrir: the percentage is used when the amount is added, not when the collection
  // opens.
  cobro.PorcDescuentoEfectivo = Currency::FromInt(10);
  cobro.TextoDescuentoEfectivo = "Descuento efectivo 10%";
  Agregar("Efectivo", "1000");
  EXPECT_EQ(cobro.TotalACobrar, Pesos(900));
  EXPECT_EQ(Linea(0).Total, Pesos(900));
  // Typing the full 1000 counts as paying exactly, so the notes are lowered to 900 together with
  // the line. Otherwise the cashier would be told to give 100 of change for a note that was never
  // handed over.
  EXPECT_EQ(Linea(0).TotalBilletes, Pesos(900));
  EXPECT_TRUE(cobro.DescuentoEfectivoAplicado);
  EXPECT_TRUE(cobro.DescripcionPagoVisible);
  EXPECT_EQ(cobro.TextoDescripcionPago, "Descuento efectivo 10%");
  EXPECT_EQ(cobro.TextoAhorro, "Total Ahorro: $100.00");

  cajero.textos = {"77"};
  // Even one cent by cheque ends the discount: the total goes from 900 back to 1000 and the
  // payment text is hidden.
  Agregar("Cheque", "0.01");
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  EXPECT_EQ(cobro.TotalACobrar, Pesos(1000));
  EXPECT_FALSE(cobro.DescuentoEfectivoAplicado);
  EXPECT_FALSE(cobro.DescripcionPagoVisible);

  // Cash short of the discounted total gets no discount and stays what was
  // handed; exactly the discounted total gets it; a larger banknote keeps
  // its change.
  struct Caso {
    const char* entregado;
    // What the line pays, what was handed over and the total afterwards. With 1500 the line pays
    // 900 and keeps 1500 as notes, which leaves 600 of change; with 500 the total stays at 1000.
    double cubre, billetes, aCobrar;
  } casos[] = {{"500", 500, 500, 1000}, {"900", 900, 900, 900}, {"1500", 900, 1500, 900}};
  for (const auto& k : casos) {
    Abrir(1000).PorcDescuentoEfectivo = Currency::FromInt(10);
    Agregar("Efectivo", k.entregado);
    EXPECT_EQ(Linea(0).Total, Pesos(k.cubre)) << k.entregado;
    EXPECT_EQ(Linea(0).TotalBilletes, Pesos(k.billetes)) << k.entregado;
    EXPECT_EQ(c->TotalACobrar, Pesos(k.aCobrar)) << k.entregado;
  }
}

// The 5 % for debit is given when one debit line pays the whole sale: 1000 becomes 950 and the
// line stores 0.95 as its coefficient. A part payment of 600 keeps its amount, coefficient 1 and
// the total of 1000.
TEST_F(CobroPantallaPrueba, DescuentoDebitoSoloConUnaLineaQueCubre) {
  struct Caso {
    const char* importe;
    double aCobrar, total, coeficiente;
  } casos[] = {{"1000", 950, 950, 0.95}, {"600", 1000, 600, 1}};
  for (const auto& k : casos) {
    Abrir(1000).PorcDescuentoDebito = Currency::FromInt(5);
    // The card is chosen before Agregar, which selects the medium "Tarjeta" and keeps the card
    // already selected.
    c->SeleccionarTarjeta(1);  // MAESTRO, debit
    Agregar("Tarjeta", k.importe);
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    EXPECT_EQ(c->TotalACobrar, Pesos(k.aCobrar)) << k.importe;
    EXPECT_EQ(Linea(0).Total, Pesos(k.total)) << k.importe;
    EXPECT_EQ(Linea(0).TotalConCoeficiente, Pesos(k.total)) << k.importe;
    EXPECT_EQ(Linea(0).Coeficiente, Pesos(k.coeficiente)) << k.importe;
  }
}

// Choosing a medium the promotion does not accept takes it off and recalculates the total;
// choosing one it accepts applies it again. This is free until an amount is paid with a medium
// that does not qualify; from then on PromocionesQuitadas keeps it off.
TEST_F(CobroPantallaPrueba, PromocionPorMedioSeQuitaYVuelve) {
  // One line with a promotion of 100.00 valid for cash and debit; the
  // engine puts it back whenever the promotions are applied again.
  std::string idPromocion;
  // The line is built on each call, so it carries the promotion id of that moment. Its last member
  // is the action that takes the promotion off the line.
  lineasPromocion = [&] {
    return std::vector<TLineaPromocionMedio>{{"efectivo, DEBITO", idPromocion, [&] { idPromocion.clear(); }}};
  };
  aplicarPromociones = [&] { idPromocion = "PR1"; };
  // The total depends on whether the promotion is on: 900 with it, 1000 without. This lets the
  // test see that the total was really recalculated after each change.
  recalcular = [&] { return idPromocion.empty() ? Pesos(1000) : Pesos(900); };
  Abrir(900);
  EXPECT_TRUE(c->HayPromocionesPorMedio);
  // The steps run in this order on one collection, each from the state the last one left. "PVS -
  // SuperPos" is expected without promotion because the card before it had already taken it off;
  // placed after cash, it would keep it.
  struct Paso {
    const char* medio;
    bool conPromocion;
    double aCobrar;
  } pasos[] = {{"Efectivo", true, 900},         {"Mercado Pago (QR)", false, 1000},
               {"Efectivo", true, 900},         {"Tarjeta", false, 1000},  // VISA is a credit card
               {"PVS - SuperPos", false, 1000},                            // no code: as it was
               {"Efectivo", true, 900}};
  for (const auto& p : pasos) {
    c->SeleccionarMedio(p.medio);
    EXPECT_EQ(!idPromocion.empty(), p.conPromocion) << p.medio;
    EXPECT_EQ(c->TotalACobrar, Pesos(p.aCobrar)) << p.medio;
  }
  // Once paid in part by QR, no medium brings it back until the lines go.
  Agregar("Mercado Pago (QR)", "300");
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_TRUE(c->PromocionesQuitadas);
  // Cash would normally bring the promotion back, but 300 are already paid by QR at the full
  // price.
  c->SeleccionarMedio("Efectivo");
  EXPECT_TRUE(idPromocion.empty());
  cajero.respuestasSiNo = {true};  // reverse the QR payment
  // Removing the QR line first reverses its payment, which needs the cashier's yes queued above.
  // With no lines left and cash selected, the promotion returns and the total is 900 again.
  ASSERT_TRUE(c->EliminarLinea(ListaTarjetas[0].get()));
  EXPECT_FALSE(c->PromocionesQuitadas);
  EXPECT_EQ(idPromocion, "PR1");
  EXPECT_EQ(c->TotalACobrar, Pesos(900));
}

// The PIN pad is asked for the amount with the plan's surcharge included, 1000 x 1.10 = 1100, and
// the line is stored from that answer.
TEST_F(CobroPantallaPrueba, PinPadCobraConElCoeficienteDeLaOpcion) {
  Abrir(1000);
  c->SeleccionarMedio("PinPad - Fiserv");
  // The position chosen here is also the card kind sent to the terminal: 0 for debit, 1 for
  // credit.
  c->SeleccionarMedioCliSiTef(1);  // Credito
  ASSERT_TRUE(c->OpcionesCliSiTef.Visible);
  c->SeleccionarCuota(c->OpcionesCliSiTef, 1);  // 3 at 1.10
  c->SetTextoTotal("1000");
  c->btnAgregarClick();
  ASSERT_EQ(proveedor.solicitudes.size(), 1u);
  const auto& s = proveedor.solicitudes[0];
  EXPECT_EQ(s.Proveedor, TProveedorPago::CliSiTef);
  EXPECT_EQ(s.Importe, Pesos(1100));
  EXPECT_EQ(s.Etiqueta, "$1,100.00");
  EXPECT_EQ(s.TipoTarjeta, 1);
  EXPECT_EQ(s.Cuotas, 3);
  EXPECT_EQ(s.Descripcion, "FISERV - Credito - 3 Cuotas");
  // The PIN pad gets the sale's id without dashes.
  EXPECT_EQ(s.Referencia, "abcd1");
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Codigo, "CREDITO - FISERV");
  EXPECT_EQ(Linea(0).Tipo, "FCR");
  EXPECT_EQ(Linea(0).iTipo, 2);
  // The coefficient is stored as 1 because the charged 1100 already includes the surcharge;
  // applying 1.10 again would count it twice.
  EXPECT_EQ(Linea(0).Coeficiente, Currency::FromInt(1));
  EXPECT_EQ(Linea(0).TotalConCoeficiente, Pesos(1100));
  // "ID1" is the id the fake provider gives to an approval when no answer is queued.
  EXPECT_EQ(Linea(0).Referencia, "ID1");
  EXPECT_EQ(c->ModalResult, 1) << "a terminal that covers the sale closes the screen";
}

// A refusal must leave earlier lines as they were: the 400 in cash keeps both its amounts and the
// field still offers the 600 due.
TEST_F(CobroPantallaPrueba, PinPadRechazadoNoTocaNingunaLinea) {
  Abrir(1000);
  Agregar("Efectivo", "400");
  // A default answer is not an approval, so queuing one simulates a refusal.
  proveedor.respuestas = {TRespuestaPago{}};
  c->SeleccionarMedio("PinPad - Fiserv");
  c->SeleccionarMedioCliSiTef(0);  // Debito: kind 0, one instalment
  c->SetTextoTotal("600");
  c->btnAgregarClick();
  ASSERT_EQ(proveedor.solicitudes.size(), 1u);
  EXPECT_EQ(proveedor.solicitudes[0].TipoTarjeta, 0);
  EXPECT_EQ(proveedor.solicitudes[0].Cuotas, 1);
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Total, Pesos(400));
  EXPECT_EQ(Linea(0).TotalBilletes, Pesos(400));
  EXPECT_EQ(c->TextoTotal, "600.00");
}

// An approved payment that covers the sale closes the screen with result 1, except for "PVS -
// SuperPos QR", which leaves it open with result 0 until the cashier accepts. The amount sent
// always includes the plan: 6 instalments at 1.20 ask Point Plus for 1200, while the line keeps
// 1000 as its total.
TEST_F(CobroPantallaPrueba, PagoAprobadoCierraSoloConMediosQueCierran) {
  struct Caso {
    const char* medio;
    TProveedorPago proveedor;
    const char* tipo;
    double total, conCoeficiente, enviado;
    int resultado;
  } casos[] = {
      {"Mercado Pago (QR)", TProveedorPago::MercadoPagoQR, "mercadopago", 1000, 1000, 1000, 1},
      {"Mercado Pago (Point Plus/Smart)", TProveedorPago::MercadoPagoPointPlus, "mercadopago", 1000, 1200, 1200, 1},
      {"Clover - Fiserv", TProveedorPago::Clover, "clover", 1000, 1000, 1000, 1},
      {"Bind (QR)", TProveedorPago::QRBind, "qrbind", 1000, 1000, 1000, 1},
      {"PVS - SuperPos QR", TProveedorPago::SuperPos, "superpos", 1000, 1000, 1000, 0},
  };
  for (const auto& k : casos) {
    proveedor.solicitudes.clear();
    Abrir(1000);
    c->SeleccionarMedio(k.medio);
    // Plans are chosen just for media that open the Mercado Pago panel; the QR row does not, so it
    // is sent 1000 without a coefficient.
    if (c->Panel() == TPanelCobro::MercadoPago) c->SeleccionarCuota(c->CuotasMercadoPago, 1);  // 6 at 1.20
    c->SetTextoTotal("1000");
    c->btnAgregarClick();
    ASSERT_EQ(proveedor.solicitudes.size(), 1u) << k.medio;
    EXPECT_EQ(proveedor.solicitudes[0].Proveedor, k.proveedor) << k.medio;
    EXPECT_EQ(proveedor.solicitudes[0].Importe, Pesos(k.enviado)) << k.medio;
    ASSERT_EQ(ListaTarjetas.size(), 1u) << k.medio;
    EXPECT_EQ(Linea(0).Tipo, k.tipo);
    EXPECT_EQ(Linea(0).Total, Pesos(k.total)) << k.medio;
    EXPECT_EQ(Linea(0).TotalConCoeficiente, Pesos(k.conCoeficiente)) << k.medio;
    EXPECT_EQ(c->ModalResult, k.resultado) << k.medio;
  }
}

// A provider charges whole cents: the amount it is asked for and the line
// stored are the same two-decimal amount, half away from zero, whether the
// fraction comes from the plan's coefficient (19.99 x 1.15 = 22.9885) or
// from an amount kept with four decimals.
TEST_F(CobroPantallaPrueba, ElProveedorYLaLineaVanEnCentavos) {
  config.Unicobros = true;
  // With four decimals a total such as 22.9885 can exist at all, which is what the last five rows
  // need.
  LocalPOS.iCantidadDecimales = 4;
  const std::vector<TTipoCondPagoCobro> tipos = {
      {"T1", "VIS", "VISA", 2}, {"T3", "CRE", "Mercado Pago", 3}, {"T5", "PIN", "PinPad", 7}, {"T7", "PAY", "Payway", 14}};
  const std::vector<TCuotaCobro> cuotas = {
      {"M1", "CRE", 1, Currency::FromInt(1)}, {"M3", "CRE", 3, Pesos(1.15)}, {"P1", "PIN", 1, Currency::FromInt(1)},
      {"P3", "PIN", 3, Pesos(1.15)},          {"W1", "PAY", 1, Currency::FromInt(1)}, {"W3", "PAY", 3, Pesos(1.15)}};
  // In the first three rows the plan makes the fraction: the line pays 19.99 of the sale and 22.99
  // is charged. In the others the sale itself has it, so the line's total is rounded too, 22.9885
  // to 22.99, and still counts as covering the sale.
  struct Caso {
    const char* medio;
    double total;
    const char* tecleado;
    double lineaTotal;
  } casos[] = {
      {"Mercado Pago (Point Plus/Smart)", 19.99, "19.99", 19.99},
      {"Payway (Tarjeta)", 19.99, "19.99", 19.99},
      {"PinPad - Fiserv", 19.99, "19.99", 19.99},
      {"Mercado Pago (QR)", 22.9885, "22.9885", 22.99},
      {"Unicobros", 22.9885, "22.9885", 22.99},
      {"PVS - SuperPos", 22.9885, "22.9885", 22.99},
      {"Bind (QR)", 22.9885, "22.9885", 22.99},
      {"Payway (QR)", 22.9885, "22.9885", 22.99},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.medio);
    proveedor.solicitudes.clear();
    Abrir(k.total, TTipoVenta::tvVenta, tipos, cuotas);
    c->SeleccionarMedio(k.medio);
    // Each panel keeps its own list of plans, so the plan has to be chosen in the list of the
    // panel that is showing. Index 1 is the 1.15 plan in all three.
    if (c->Panel() == TPanelCobro::MercadoPago) c->SeleccionarCuota(c->CuotasMercadoPago, 1);
    if (c->Panel() == TPanelCobro::Payway) c->SeleccionarCuota(c->CuotasPayway, 1);
    if (c->Panel() == TPanelCobro::CliSiTef) {
      c->SeleccionarMedioCliSiTef(1);
      c->SeleccionarCuota(c->OpcionesCliSiTef, 1);
    }
    c->SetTextoTotal(k.tecleado);
    c->btnAgregarClick();
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    EXPECT_EQ(proveedor.solicitudes[0].Importe, Pesos(22.99));
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    EXPECT_EQ(Linea(0).Total, Pesos(k.lineaTotal));
    EXPECT_EQ(Linea(0).TotalConCoeficiente, Pesos(22.99));
    EXPECT_EQ(c->ModalResult, 1) << "the sale is covered";
  }
  // LocalPOS is not rebuilt by Abrir, so the setting is put back by hand.
  LocalPOS.iCantidadDecimales = 2;
}

TEST_F(CobroPantallaPrueba, CadaEnvioAUnicobrosDeLaVentaLlevaSuReferencia) {
  // The terminal's coupons are read back by reference: a second request with
  // the sale's id would find the first payment's coupon, approved, and book
  // the second amount as paid. A refused first try counts too.
  config.Unicobros = true;
  Abrir(1000);
  // Just the first request is refused; once the queue is empty the fake approves. The three tries
  // are then 400 refused, 400 approved and 600 approved, which makes two lines that add up to
  // 1000.
  proveedor.respuestas = {TRespuestaPago{}};
  Agregar("Unicobros", "400");
  Agregar("Unicobros", "400");
  Agregar("Unicobros", "600");
  ASSERT_EQ(proveedor.solicitudes.size(), 3u);
  // The first request uses the plain id and later ones add "-2", "-3". The number counts requests,
  // not lines, so the refused one uses up its reference.
  EXPECT_EQ(proveedor.solicitudes[0].Referencia, "ab-cd-1");
  EXPECT_EQ(proveedor.solicitudes[1].Referencia, "ab-cd-1-2");
  EXPECT_EQ(proveedor.solicitudes[2].Referencia, "ab-cd-1-3");
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  EXPECT_EQ(Linea(0).Total + Linea(1).Total, Pesos(1000));
}

// Cash-out is money handed to the customer on top of the sale. The label shows 1000 + 200 =
// 1,200.00, but the line's total stays at 1000 with the 200 in a field of its own, so the extra
// does not count as payment of the sale.
TEST_F(CobroPantallaPrueba, CashOutDeMercadoPagoVaEnLaEtiquetaYLaLinea) {
  config.UsarCashOutMP = true;
  Abrir(1000);
  // Assigned after Abrir, which connects the fake cashier's dialogs and would replace it.
  // Returning true means the cashier confirmed the amount.
  c->Dialogos.PedirImporte = [](const std::string&, const std::string&, Currency& v) {
    v = Pesos(200);
    return true;
  };
  Agregar("Mercado Pago (QR)", "1000");
  ASSERT_EQ(proveedor.solicitudes.size(), 1u);
  EXPECT_EQ(proveedor.solicitudes[0].Etiqueta, "$1,200.00");
  EXPECT_EQ(proveedor.solicitudes[0].CashOut, Pesos(200));
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Total, Pesos(1000));
  EXPECT_EQ(Linea(0).CashOut, Pesos(200));
  EXPECT_EQ(c->MontoCashOut, Pesos(200));
  EXPECT_EQ(c->ReferenciaPago, "ID1");
}

// The cash-out the cashier types goes to Mercado Pago with the order's
// amount: it is charged, and handed over, in whole cents (half away from
// zero), and the line keeps the same amount.
TEST_F(CobroPantallaPrueba, ElCashOutTecleadoVaEnCentavos) {
  config.UsarCashOutMP = true;
  // 200.555 rounds up to 200.56, so the label is 1,200.56. 0.0049 rounds to zero and behaves as if
  // no cash-out had been asked for.
  struct Caso {
    double tecleado, enviado;
    const char* etiqueta;
  } casos[] = {{200.555, 200.56, "$1,200.56"}, {0.0049, 0, "$1,000.00"}, {150.5, 150.5, "$1,150.50"}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.tecleado);
    proveedor.solicitudes.clear();
    Abrir(1000);
    c->Dialogos.PedirImporte = [&](const std::string&, const std::string&, Currency& v) {
      v = Pesos(k.tecleado);
      return true;
    };
    Agregar("Mercado Pago (QR)", "1000");
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    EXPECT_EQ(proveedor.solicitudes[0].CashOut, Pesos(k.enviado));
    EXPECT_EQ(proveedor.solicitudes[0].Etiqueta, k.etiqueta);
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    EXPECT_EQ(Linea(0).CashOut, Pesos(k.enviado));
  }
}

// The provider's dialog runs while btnAgregarClick is still working, so a second click or Enter
// can arrive in the middle. Without the block, one sale could be charged twice.
TEST_F(CobroPantallaPrueba, SegundaPulsacionDuranteUnDialogoNoAgregaNada) {
  Abrir(1000);
  // Runs inside the provider's call, while the first payment is still waiting for its answer.
  proveedor.durante = [&] {
    EXPECT_FALSE(c->AgregarHabilitado);
    c->btnAgregarClick();
    c->TeclaEnter();
  };
  Agregar("Mercado Pago (QR)", "400");
  EXPECT_EQ(proveedor.solicitudes.size(), 1u);
  EXPECT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_TRUE(c->AgregarHabilitado);
}

// Every row of the provider table is reachable: its medium is offered when
// its provider is, goes to that provider and adds the row's own line; and
// every provider medium but the PIN pad (a dialog of its own) has a row.
TEST_F(CobroPantallaPrueba, CadaProveedorDeLaTablaAgregaSuLinea) {
  config.MercadoPagoPoint = config.Unicobros = config.Yappy = config.MercadoPagoTransferencia = config.BAC = true;
  std::vector<std::string> medios;
  for (const TCobro::TProveedorCobro& f : TCobro::TablaProveedores()) {
    SCOPED_TRACE(f.Medio);
    EXPECT_EQ(std::count(medios.begin(), medios.end(), f.Medio), 0) << "one row per medium";
    medios.push_back(f.Medio);
    // Compares addresses, not contents: the lookup must return the row of the table itself, not a
    // copy.
    EXPECT_EQ(TCobro::ProveedorDeMedio(f.Medio), &f);
    proveedor.solicitudes.clear();
    Abrir(1000);
    EXPECT_NE(std::find(c->Medios.begin(), c->Medios.end(), f.Medio), c->Medios.end()) << "offered";
    // 400 of 1000, so that the sale stays open and the line can be checked before anything closes.
    Agregar(f.Medio, "400");
    ASSERT_EQ(proveedor.solicitudes.size(), 1u);
    EXPECT_EQ(proveedor.solicitudes[0].Proveedor, f.Proveedor);
    EXPECT_EQ(proveedor.solicitudes[0].Importe, Pesos(400));
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    EXPECT_EQ(Linea(0).Nombre, f.Nombre);
    EXPECT_EQ(Linea(0).Codigo, f.Codigo);
    EXPECT_EQ(Linea(0).Tipo, f.Tipo);
    EXPECT_EQ(Linea(0).Total, Pesos(400));
    EXPECT_EQ(Linea(0).Referencia, "ID1");
    ASSERT_EQ(c->PagosElectronicos().size(), 1u);
    EXPECT_EQ(c->PagosElectronicos()[0].Medio, f.Medio);
  }
  // The check in the other direction: a medium constant without a row would never be reached by
  // the loop above.
  for (const char* m : {TCobro::kClover, TCobro::kMPQR, TCobro::kMPPoint, TCobro::kMPPointPlus, TCobro::kQRBind,
                        TCobro::kSuperPos, TCobro::kSuperPosQR, TCobro::kMPTransferencia, TCobro::kUnicobros,
                        TCobro::kPaywayTarjeta, TCobro::kPaywayQR, TCobro::kYappy, TCobro::kBAC})
    EXPECT_NE(TCobro::ProveedorDeMedio(m), nullptr) << m;
  EXPECT_EQ(TCobro::ProveedorDeMedio(TCobro::kPinPad), nullptr);
  EXPECT_EQ(TCobro::ProveedorDeMedio(TCobro::kEfectivo), nullptr);
}

// A Clover approval that came after its dialog closed, recorded by the
// cashier: the open collection names its sale, takes the payment as a line
// of the amount charged with its card details, and gives the slot up when
// it closes.
TEST_F(CobroPantallaPrueba, UnPagoTardioRegistradoEsUnaLineaDeLaVenta) {
  // Opening fills the provider's slot with this collection and its sale id, and that is how a late
  // approval finds the sale it belongs to.
  Abrir(1000);
  Agregar("Efectivo", "300");
  ASSERT_EQ(proveedor.CobroEnPantalla.Cobro, c.get());
  EXPECT_EQ(proveedor.CobroEnPantalla.IdVenta, "ab-cd-1");
  TRespuestaPago r;
  r.Resultado = 1;
  r.Id = "TARDE";
  r.ConTarjeta = true;
  r.Tarjeta.NombreTarjeta = "Visa";
  r.Tarjeta.NumerosTarjeta = "4242";
  // Exactly what the 300 in cash leaves due, so the late payment completes the sale and the field
  // reads 0.00.
  r.ImporteMovido = Pesos(700);
  // Only Clover's late approvals are recorded this way.
  EXPECT_THROW(proveedor.CobroEnPantalla.Registrar(TProveedorPago::Payway, r), std::exception);
  EXPECT_EQ(ListaTarjetas.size(), 1u);
  proveedor.CobroEnPantalla.Registrar(TProveedorPago::Clover, r);
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  // Found by type, not by position, because the cash line is moved to the end when lines are
  // added.
  const auto clover =
      std::find_if(ListaTarjetas.begin(), ListaTarjetas.end(), [](const auto& l) { return l->Tipo == "clover"; });
  ASSERT_NE(clover, ListaTarjetas.end());
  EXPECT_EQ((*clover)->Codigo, "CLOVER");
  EXPECT_EQ((*clover)->Total, Pesos(700));
  EXPECT_EQ((*clover)->TotalConCoeficiente, Pesos(700));
  EXPECT_EQ((*clover)->Referencia, "TARDE");
  EXPECT_EQ((*clover)->NumerosTarjeta, "4242");
  ASSERT_EQ(c->PagosElectronicos().size(), 1u);
  EXPECT_EQ(c->TextoTotal, "0.00");
  EXPECT_EQ(proveedor.solicitudes.size(), 0u) << "no dialog opened for it";
  c->actGrabarExecute();
  EXPECT_EQ(c->ModalResult, 1);
  // Closing must empty the slot, or a later approval would be recorded in a collection that is no
  // longer open.
  c->FormClose();
  EXPECT_EQ(proveedor.CobroEnPantalla.Cobro, nullptr);
  EXPECT_FALSE(proveedor.CobroEnPantalla.Registrar);
}

// Cancelling goes ahead, with result 2 and no lines, once the payment is refunded or the cashier
// confirms it was reversed at the terminal. In any other case the screen stays open with result 0
// and keeps the line, so money already charged is not lost from sight.
TEST_F(CobroPantallaPrueba, CancelarConPagoAprobadoLoDevuelveOLoDaPorAnuladoEnLaTerminal) {
  // Answers: "devolverlos antes de cancelar?", then, where the provider has
  // no refund here or it failed, "ya fue anulado en la terminal?".
  struct Caso {
    const char* medio;
    // Answers in the order the questions come. The queue must end up empty, so a row with two
    // answers also proves that the second question was asked.
    std::vector<bool> respuestas;
    bool devolucionOk;
    int resultado;
    size_t lineas;
    const char* llamada;  // the refund client's call
    // True when the cashier's word stands in for a refund; the reversal then has to be noted in
    // AnulacionesEnTerminal.
    bool anuladoEnTerminal;
  } casos[] = {
      {"Mercado Pago (QR)", {false}, true, 0, 1, "", false},
      {"Mercado Pago (QR)", {true}, true, 2, 0, "MP ID1 400.00", false},
      {"Mercado Pago (QR)", {true, false}, false, 0, 1, "MP ID1 400.00", false},
      {"Mercado Pago (QR)", {true, true}, false, 2, 0, "MP ID1 400.00", true},
      {"Clover - Fiserv", {true, false}, true, 0, 1, "", false},
      {"Clover - Fiserv", {true, true}, true, 2, 0, "", true},
      {"Mercado Pago (Point)", {true, true}, true, 2, 0, "", true},
      {"Bind (QR)", {true}, true, 2, 0, "Bind ID1", false},
      {"PinPad - Fiserv", {true}, true, 2, 0, "", false},          // refunded by its own dialog
      {"PinPad - Fiserv", {true, true}, false, 2, 0, "", true},    // the terminal refused the refund
      {"PinPad - Fiserv", {true, false}, false, 0, 1, "", false},
  };
  config.MercadoPagoPoint = true;
  LocalPOS.lastuser = "cajera@demo";
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.medio) + " " + std::to_string(k.respuestas.size()) + " ok " +
                 std::to_string(k.devolucionOk));
    proveedor.llamadas.clear();
    proveedor.solicitudes.clear();
    proveedor.devolucionOk = k.devolucionOk;
    proveedor.estadosBind = {"DEVUELTA"};
    proveedor.respuestas.clear();
    // The PIN pad refunds through its own dialog, so its row needs two queued answers, the
    // approval and then the refund, where result 2 is a refusal. devolucionOk alone affects the
    // other refunds.
    if (std::string(k.medio) == "PinPad - Fiserv") {
      TRespuestaPago aprobado, devolucion;
      aprobado.Resultado = 1;
      aprobado.Id = "ID1";
      devolucion.Resultado = k.devolucionOk ? 1 : 2;
      proveedor.respuestas = {aprobado, devolucion};
    }
    cajero.mensajes.clear();
    Abrir(1000);
    Agregar(k.medio, "400");
    ASSERT_EQ(ListaTarjetas.size(), 1u);
    // Queued after the payment was added, so the answers belong to the cancellation alone.
    cajero.respuestasSiNo = {k.respuestas.begin(), k.respuestas.end()};
    c->actCancelarExecute();
    EXPECT_EQ(c->ModalResult, k.resultado);
    EXPECT_EQ(ListaTarjetas.size(), k.lineas);
    EXPECT_EQ(proveedor.llamadas.empty() ? "" : proveedor.llamadas[0], std::string(k.llamada));
    EXPECT_TRUE(cajero.respuestasSiNo.empty()) << "every question was asked";
    if (k.lineas == 0) {
      EXPECT_EQ(c->ReferenciaPago, "") << "a reversed payment's reference is not kept";
    }
    // Expected when the cashier agreed to give the money back: the second request is a refund of
    // 400 that names the approved payment in ReferenciaADevolver and repeats the reference of the
    // charge.
    if (std::string(k.medio) == "PinPad - Fiserv" && k.respuestas.front()) {
      // The refund goes through the PIN pad's dialog for the approved payment.
      ASSERT_EQ(proveedor.solicitudes.size(), 2u);
      const TSolicitudPago& d = proveedor.solicitudes[1];
      EXPECT_TRUE(d.Devolucion);
      EXPECT_EQ(d.ReferenciaADevolver, "ID1");
      EXPECT_EQ(d.Importe, Pesos(400));
      EXPECT_EQ(d.FechaADevolver.size(), 8u);
      EXPECT_EQ(d.Referencia, "abcd1");
    }
    if (k.anuladoEnTerminal) {
      ASSERT_EQ(c->AnulacionesEnTerminal.size(), 1u);
      const auto& a = c->AnulacionesEnTerminal[0];
      EXPECT_EQ(a.Medio, k.medio);
      EXPECT_EQ(a.Referencia, "ID1");
      EXPECT_EQ(a.Importe, Pesos(400));
      // The operator is the user name up to the "@": "cajera@demo" is noted as "cajera".
      EXPECT_EQ(a.Operador, "cajera");
      EXPECT_EQ(a.Fecha.substr(0, 2), "20");
    } else {
      EXPECT_TRUE(c->AnulacionesEnTerminal.empty());
    }
    if (k.resultado == 0) {
      EXPECT_NE(cajero.mensajes.back().find("Cobro|No se"), std::string::npos);
    }
  }
  // Deleting the line of an approved Clover payment confirmed as reversed at
  // the terminal lets the line go and the rest is collected again.
  Abrir(1000);
  Agregar("Clover - Fiserv", "400");
  cajero.respuestasSiNo = {true, true};
  EXPECT_TRUE(c->EliminarLinea(ListaTarjetas.at(0).get()));
  EXPECT_TRUE(ListaTarjetas.empty());
  EXPECT_EQ(c->AnulacionesEnTerminal.size(), 1u);
  EXPECT_EQ(c->TextoTotal, "1,000.00");
  // Without electronic payments, cancelling just cancels.
  Abrir(1000);
  Agregar("Efectivo", "400");
  c->actCancelarExecute();
  EXPECT_EQ(c->ModalResult, 2);
  LocalPOS.lastuser.clear();
}

// Collection of a credit note. The payments of the returned sale must be inserted with Pago before
// Abrir, because opening reads them from MovCaja by idVentaNC.
class NotaCreditoPrueba : public CobroPantallaPrueba {
 protected:
  void SetUp() override {
    CobroPantallaPrueba::SetUp();
    idVentaNC = "V-NC";
    Sql("INSERT INTO TiposMovCaja (id, sTipoMovCaja, iTipo) VALUES ('8', 'Tarjeta', 2)");
  }
  // Inserts one payment of the returned sale. The reference is what a refund later sends to the
  // provider; cash leaves it empty.
  void Pago(const char* id, const char* tipoMov, double importe, const char* cond, const char* ref) {
    Sql(std::string("INSERT INTO MovCaja (id, idEmpresa, idCaja, idPV, idVenta, idTipoMovCaja, fMovimiento, rImporte, "
                    "sCondPago, sRefPago) VALUES ('") +
        id + "', 'E1', 'C1', 3, 'V-NC', '" + tipoMov + "', '2026-03-05T10:00:00Z', " + std::to_string(importe) + ", '" +
        cond + "', '" + ref + "')");
  }
};

// Opening a credit note already proposes the original payments as lines. The 300 in cash is
// copied, while the 200 charged by PIN pad is sent to the terminal as a refund during the opening
// and becomes a line once approved.
TEST_F(NotaCreditoPrueba, PrecargaLosPagosDeLaVentaDevuelta) {
  Pago("M1", "7", 300, "EFE", "");
  Pago("M2", "8", 200, "CREDITO - FISERV", "R9");
  Abrir(-500, TTipoVenta::tvNC);
  ASSERT_EQ(ListaTarjetas.size(), 2u);
  EXPECT_EQ(Linea(0).Tipo, "efectivo");
  EXPECT_EQ(Linea(0).Total, Pesos(300));
  ASSERT_EQ(proveedor.solicitudes.size(), 1u);
  const auto& s = proveedor.solicitudes[0];
  EXPECT_TRUE(s.Devolucion);
  EXPECT_EQ(s.ReferenciaADevolver, "R9");
  // The date of the original movement, 2026-03-05, sent as day, month and year without separators.
  EXPECT_EQ(s.FechaADevolver, "05032026");
  EXPECT_EQ(s.Descripcion, "Devolucion FISERV - Credito");
  EXPECT_EQ(Linea(1).Codigo, "CREDITO - FISERV");
  EXPECT_EQ(c->TotalACobrar, Pesos(500)) << "a credit note collects its absolute total";
  c->actGrabarExecute();
  EXPECT_EQ(c->ModalResult, 1);
}

// Bind confirms a refund later, so its state is asked every 3 seconds. "DEVUELTA" adds the line,
// "RECHAZADA" stops at the first query, and an empty state keeps waiting up to 60 queries, which
// would be 180 seconds. The waits go through the fake cashier, so the test does not really sleep.
TEST_F(NotaCreditoPrueba, DevolucionBindEsperaHastaDevuelta) {
  Pago("M1", "8", 400, "CRE", "BIND-7");
  struct Caso {
    std::deque<std::string> estados;
    size_t consultas, lineas;
  } casos[] = {{{"", "", "DEVUELTA"}, 3, 1}, {{"RECHAZADA"}, 1, 0}, {{}, 60, 0}};
  for (const auto& k : casos) {
    proveedor.llamadas.clear();
    proveedor.estadosBind = k.estados;
    cajero.esperas.clear();
    Abrir(-400, TTipoVenta::tvNC);
    cajero.respuestasSiNo = {true};
    Agregar("Bind (QR)", "400");
    ASSERT_FALSE(cajero.mensajes.empty());
    EXPECT_EQ(cajero.mensajes.back(),
              "Kestrova|Vamos a hacer el reembolso en Bind de $400.00 esta accion no se puede deshacer. Esta seguro?");
    // One call more than the queries: the first asks for the refund, the rest ask for its state.
    ASSERT_EQ(proveedor.llamadas.size(), k.consultas + 1);
    EXPECT_EQ(proveedor.llamadas[0], "Bind BIND-7");
    EXPECT_EQ(proveedor.llamadas.back(), "Estado BIND-7");
    EXPECT_EQ(cajero.esperas.size(), k.consultas);
    for (auto ms : cajero.esperas) EXPECT_EQ(ms.count(), 3000);
    ASSERT_EQ(ListaTarjetas.size(), k.lineas);
    if (k.lineas) {
      EXPECT_EQ(Linea(0).Referencia, "BIND-7");
      EXPECT_EQ(Linea(0).Tipo, "qrbind");
    }
  }
}

// The first yes confirms the refund and the second keeps the line although the provider failed.
// That line has no reference, so it cannot be taken for a refund the provider made.
TEST_F(NotaCreditoPrueba, DevolucionMercadoPagoFallidaConfirmadaQuedaSinReferencia) {
  Pago("M1", "8", 400, "MERCADO PAGO", "MP-5");
  proveedor.devolucionOk = false;
  Abrir(-400, TTipoVenta::tvNC);
  cajero.respuestasSiNo = {true, true};
  Agregar("Mercado Pago (QR)", "400");
  EXPECT_EQ(proveedor.llamadas, std::vector<std::string>{"MP MP-5 400.00"});
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Referencia, "");
  // Yappy adds nothing in a credit note.
  config.Yappy = true;
  Abrir(-400, TTipoVenta::tvNC);
  Agregar("Yappy", "400");
  EXPECT_TRUE(ListaTarjetas.empty());
}

// The affiliate's balance comes from a small local server, so the real request and its reply are
// exercised. Charging needs a balance greater than the amount: with 500.00 available, 500 is
// refused and 499.99 is taken.
TEST_F(CobroPantallaPrueba, CuentaCorrienteDeLaMutualConsultaElSaldo) {
  // Port 0 lets the system choose a free one, and Puerto() tells which; that is why the address
  // below is built at run time.
  ServidorDePrueba mutual({"python3", KESTROVA_TEST_SUPPORT_DIR "/../checkout/credito_mutual.py", "--puerto", "0",
                           "--clave", "clave-de-prueba", "--saldo", "AF 1=500.00"});
  // The service's address and key come from the point of sale's settings.
  LocalPOS.sDominio = "mutaliaquimar";
  LocalPOS.DireccionCreditoMutual = " 127.0.0.1:" + std::to_string(mutual.Puerto()) + " ";
  LocalPOS.AutorizacionCreditoMutual = "clave-de-prueba";
  // Reads the LocalPOS values set just above, so it has to come after them. It also trims the
  // blanks around the address, and replaces the provider switches set by SetUp.
  config = ConfigCobroDesdeLocalPOS(nullptr);
  EXPECT_EQ(config.DireccionMutual, "127.0.0.1:" + std::to_string(mutual.Puerto()));
  struct Caso {
    const char* afiliado;
    const char* importe;
    size_t lineas;
    const char* mensaje;
  } casos[] = {
      {"AF 1", "500", 0, "Información|El saldo disponible (500.00) no es suficiente."},
      {"AF 1", "499.99", 1, ""},
      {"", "100", 0, "Información|No identificó al afiliado."},
  };
  for (const auto& k : casos) {
    cajero.mensajes.clear();
    // Built by hand instead of with Abrir, because the affiliate and the customer promotion have
    // to be in place before IniciarCobro.
    c = std::make_unique<TCobro>(config, kTipos, kCuotas);
    cajero.Conectar(c->Dialogos);
    c->Venta.CodigoAfiliadoVenta = k.afiliado;
    c->Venta.HayPromocionCliente = [] { return true; };
    c->TotalACobrar = c->TotalSinDescuento = Pesos(1000);
    c->IniciarCobro();
    // Without an affiliate the medium is not offered: pick it all the same.
    c->MedioSeleccionado = "Cuenta Corriente";
    c->SetTextoTotal(k.importe);
    c->btnAgregarClick();
    EXPECT_EQ(ListaTarjetas.size(), k.lineas) << k.importe;
    EXPECT_EQ(cajero.mensajes.empty() ? "" : cajero.mensajes.back(), std::string(k.mensaje)) << k.importe;
    if (k.lineas) {
      EXPECT_EQ(Linea(0).Referencia, "AF 1");
    }
  }
  // A wrong key or an unknown code reads as no balance.
  EXPECT_EQ(ConsultarSaldoAfiliado(config.DireccionMutual, "otra", "AF 1"), Currency());
  EXPECT_EQ(ConsultarSaldoAfiliado(config.DireccionMutual, "clave-de-prueba", "AF 2"), Currency());
  // The "&" has to travel as part of the code. If it split the request, "AF 1" would be read alone
  // and its 500.00 returned.
  EXPECT_EQ(ConsultarSaldoAfiliado(config.DireccionMutual, "clave-de-prueba", "AF 1&codafi=x"), Currency());
}

// Account credit needs both an affiliate and a customer promotion; either one alone leaves it out
// of the list of media.
TEST_F(CobroPantallaPrueba, CuentaCorrienteSeOfreceConAfiliadoYPromocionDeCliente) {
  // With no service address set the balance is never asked anywhere: the
  // amount is refused as over the (zero) balance.
  LocalPOS.DireccionCreditoMutual.clear();
  EXPECT_EQ(ConsultarSaldoAfiliado(ConfigCobroDesdeLocalPOS(nullptr).DireccionMutual, "k", "AF 1"), Currency());

  enum Promocion { Ninguna, Hay, Falla };
  struct Caso {
    const char* afiliado;
    Promocion promocion;
    bool ofrecida;
  } casos[] = {
      {"AF 1", Hay, true},
      {"AF 1", Ninguna, false},
      {"", Hay, false},
      // A failing promotion lookup leaves the medium out; the screen opens.
      {"AF 1", Falla, false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.afiliado) + " " + std::to_string(k.promocion));
    c = std::make_unique<TCobro>(config, kTipos, kCuotas);
    cajero.Conectar(c->Dialogos);
    c->Venta.CodigoAfiliadoVenta = k.afiliado;
    // Copied and captured by value, so the callback does not depend on the loop's row while the
    // collection keeps it.
    const Promocion promocion = k.promocion;
    c->Venta.HayPromocionCliente = [promocion]() -> bool {
      if (promocion == Falla) throw std::runtime_error("sin promociones");
      return promocion == Hay;
    };
    c->TotalACobrar = c->TotalSinDescuento = Pesos(1000);
    c->IniciarCobro();
    const bool ofrecida = std::find(c->Medios.begin(), c->Medios.end(), "Cuenta Corriente") != c->Medios.end();
    EXPECT_EQ(ofrecida, k.ofrecida);
    // A lookup that throws must not stop the opening halfway and leave the add button disabled.
    EXPECT_TRUE(c->AgregarHabilitado);
  }
}

// Opening reports cash as the current payment type once, and closing reports none, so the sale
// does not keep a payment type after the screen is gone.
TEST_F(CobroPantallaPrueba, TipoPagoActualEnEfectivoMientrasElCobroEstaAbierto) {
  std::vector<TTipoPago> medios;
  std::vector<std::string> refrescos;
  c = std::make_unique<TCobro>(config, kTipos, kCuotas);
  c->Venta.CambiarTipoPago = [&](TTipoPago t) { medios.push_back(t); };
  c->Venta.RefrescarDisplay = [&](const std::string& motivo) { refrescos.push_back(motivo); };
  c->TotalACobrar = c->TotalSinDescuento = Pesos(100);
  c->IniciarCobro();
  EXPECT_EQ(medios, std::vector<TTipoPago>{TTipoPago::tpEfectivo});
  c->FormClose();
  EXPECT_EQ(medios, (std::vector<TTipoPago>{TTipoPago::tpEfectivo, TTipoPago::tpNinguno}));
  ASSERT_FALSE(refrescos.empty());
  EXPECT_EQ(refrescos.back(), "Abrir ventana de Cobrar");
}

// The customer display's cash block follows the screen while it is open:
// the amount to collect, what the lines pay and the change, and nothing
// once it closed.
TEST_F(CobroPantallaPrueba, DisplayMuestraTotalPagadoYVueltoMientrasEstaAbierto) {
  // Takes no collection as argument: the figures come from whichever one is open, which is what
  // the rest of this test checks.
  auto figuras = [] {
    TDatosCustomerDisplay d;
    LlenarCobroAbierto(d);
    return std::vector<Currency>{d.EfectivoTotal, d.EfectivoPagado, d.EfectivoVuelto};
  };
  Abrir(1000);
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(1000), Pesos(0), Pesos(0)}));
  Agregar("Efectivo", "300");
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(1000), Pesos(300), Pesos(0)}));
  Agregar("Efectivo", "1200");
  // 300 + 1200 = 1500 handed over for 1000, so 500 of change.
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(1000), Pesos(1500), Pesos(500)}));
  // Both cash amounts are in one merged line, so removing it takes the paid figure straight to
  // zero.
  ASSERT_TRUE(c->EliminarLinea(ListaTarjetas.front().get()));
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(1000), Pesos(0), Pesos(0)}));
  c->FormClose();
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(0), Pesos(0), Pesos(0)}));

  // An earlier collection destroyed after a newer one opened leaves the
  // newer one's figures alone.
  auto anterior = std::move(c);
  Abrir(250);
  anterior.reset();
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(250), Pesos(0), Pesos(0)}));
  // Destroying the open collection without FormClose clears the figures as well.
  c.reset();
  EXPECT_EQ(figuras(), (std::vector<Currency>{Pesos(0), Pesos(0), Pesos(0)}));
}

TEST_F(CobroPantallaPrueba, TeclasYMontosRapidos) {
  // Text already in the field, key pressed and what is inserted. A comma or a point always becomes
  // a point, preceded by 0 in an empty field; a second decimal mark and letters insert nothing.
  struct Caso {
    const char* texto;
    char tecla;
    const char* sale;
  } casos[] = {{"", ',', "0."}, {"", '.', "0."}, {"12", ',', "."}, {"1.5", '.', ""}, {"1", 'a', ""}, {"1", '7', "7"}};
  for (const auto& k : casos) EXPECT_EQ(TCobro::FiltrarTecla(k.texto, k.tecla), k.sale) << k.texto << k.tecla;

  Abrir(1000);
  // The first press replaces the 1000.00 the field opened with; the next one adds to it, giving
  // 200.00.
  c->btnMontoClick(0);
  EXPECT_EQ(c->TextoTotal, "100.00");
  c->btnMontoClick(0);
  EXPECT_EQ(c->TextoTotal, "200.00");
  // F6 walks the cards round.
  for (int esperado : {1, 0, 1}) {
    c->actTarjetaExecute();
    EXPECT_EQ(c->TarjetaSeleccionada, esperado);
    EXPECT_EQ(c->MedioSeleccionado, "Tarjeta");
  }
}

// The gift card becomes a line during the opening, so its amount and the line callback are set
// before IniciarCobro. The line is announced without a button, and the field offers 1000 - 300 =
// 700.
TEST_F(CobroPantallaPrueba, GiftCardAbreConSuLineaYElRestante) {
  c = std::make_unique<TCobro>(config, kTipos, kCuotas);
  std::vector<bool> conBoton;
  c->AlAgregarLinea = [&](TTarjetas&, bool b) { conBoton.push_back(b); };
  c->TotalACobrar = c->TotalSinDescuento = Pesos(1000);
  c->MontoGiftCard = Pesos(300);
  c->IniciarCobro();
  ASSERT_EQ(ListaTarjetas.size(), 1u);
  EXPECT_EQ(Linea(0).Tipo, "giftcard");
  EXPECT_EQ(conBoton, std::vector<bool>{false});
  EXPECT_EQ(c->TextoTotal, "700.00");
}

}  // namespace

namespace {

TEST_F(CobroPantallaPrueba, AjustesDelPuestoYMaquinaDeEfectivo) {
  // Five notes for four quick-amount buttons: the first four are used, in order, and 20000 gets
  // none.
  LocalPOS.Billetes = "[1000, 2000, 5000, 10000, 20000]";
  LocalPOS.Cashlogy = true;
  TConfigCobro sin = ConfigCobroDesdeLocalPOS(nullptr);
  EXPECT_FALSE(sin.Cashlogy) << "no cash machine without the providers";
  EXPECT_FALSE(sin.MercadoPagoQR);
  TCobro cobro(sin, kTipos, kCuotas);
  EXPECT_EQ((std::vector<std::string>{cobro.BotonesMonto, cobro.BotonesMonto + 4}),
            (std::vector<std::string>{"1000", "2000", "5000", "10000"}));
  config = ConfigCobroDesdeLocalPOS(&proveedor);
  EXPECT_TRUE(config.Cashlogy);
  EXPECT_TRUE(config.MercadoPagoQR);
  // Text that is not valid JSON gives an empty list instead of an error, so a bad setting does not
  // keep the collection from opening.
  LocalPOS.Billetes = "no es json";
  EXPECT_TRUE(ConfigCobroDesdeLocalPOS(nullptr).Billetes.empty());
  LocalPOS.Billetes.clear();
  // Turned off before the cases run; they rely on config, which was already read with the machine
  // on.
  LocalPOS.Cashlogy = false;

  // The machine takes the cash in; in an exchange it is not used.
  struct Caso {
    TTipoVenta tipo;
    // Operation code expected in the request. It is compared just when a line is added, so the 0
    // of the exchange row is never used.
    int operacion;
    size_t lineas;
    int resultado;
  } casos[] = {{TTipoVenta::tvVenta, 2, 1, 1}, {TTipoVenta::tvNCVenta, 0, 0, 0}};
  for (const auto& k : casos) {
    proveedor.solicitudes.clear();
    TRespuestaPago r;
    r.Resultado = 1;
    // The machine reports more than the 1000 asked for. The line takes the notes from this figure,
    // not from the typed amount, and pays 1000 of the sale.
    r.ImporteMovido = Pesos(1500);
    proveedor.respuestas = {r};
    Abrir(1000, k.tipo);
    Agregar("Efectivo", "1000");
    ASSERT_EQ(ListaTarjetas.size(), k.lineas);
    // Unlike cash typed by the cashier, cash counted by the machine closes the screen as soon as
    // it covers the sale.
    EXPECT_EQ(c->ModalResult, k.resultado);
    if (k.lineas) {
      ASSERT_EQ(proveedor.solicitudes.size(), 1u);
      EXPECT_EQ(proveedor.solicitudes[0].Operacion, k.operacion);
      EXPECT_EQ(Linea(0).TotalBilletes, Pesos(1500));
      EXPECT_EQ(Linea(0).Total, Pesos(1000));
      // The line keeps the id of the machine's operation as its reference, which ties the payment
      // to that request.
      EXPECT_EQ(Linea(0).Referencia, proveedor.solicitudes[0].IdOperacion);
      EXPECT_FALSE(Linea(0).Referencia.empty());
    }
  }
}

}  // namespace
