// The checkout's fiscal steps (printing/uImprimirCobro.h) on this station's
// fiscal printers (TImpresoraFiscalSistema) as the composition root wires
// them, against the EPSON stand-in: a credit note carries the credited
// voucher and is stored with the printer's number; a refused voucher leaves
// nothing stored and the printer without an open document. Then the serial
// printer on a scripted controller: the window's event loop runs while the
// voucher prints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <ostream>

#include "DocumentosFiscalesPrueba.h"
#include "ServidoresFiscalesPrueba.h"
#include "checkout/CobroPrueba.h"
#include "fiscal/screens/uComprobanteFiscalEnCurso.h"
#include "fiscal/uImpresoraFiscalSistema.h"
#include "fiscal/uLazCF.h"
#include "fiscal/uTiemposFiscales.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImprimirCobro.h"
#include "promotions/uPromocionesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uVentaEnCurso.h"
#include "support/AplicacionPrueba.h"
#include "support/ControladorFiscalPrueba.h"
#include "support/PromocionesDeVentaPrueba.h"

namespace {

using nlohmann::json;

class CobroFiscal : public CobroPrueba {
 protected:
  void SetUp() override {
    CobroPrueba::SetUp();
    tiempos_ = TiemposFiscales;
    TiemposFiscales.PausaLineaFiscal = 0;
    LocalPOS.iTipoPV = 2;
    LocalPOS.TipoImpresion = 1;
    LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
    LocalPOS.AnchoLineaImpresora = 42;
    LocalPOS.CantidadDeCopias = 1;
    EnlacesImpresion.ImpresoraFiscal = [this]() -> IImpresoraFiscalCobro* { return &sistema; };
    EnlacesCobro.EmitirAntesDeGuardar = EmitirEnImpresoraFiscal;
    EnlacesCobro.ContadorImpresoraFiscal = [this] { return sistema.ContadorInicial(); };
  }
  void TearDown() override {
    EnlacesImpresion = {};
    TiemposFiscales = tiempos_;
    CobroPrueba::TearDown();
    LocalPOS.ProtocoloImpresora.clear();
    LocalPOS.IPImpresora.clear();
    LocalPOS.TipoImpresion = 0;
  }
  static std::vector<std::vector<std::string>> Campos(const ImpresoraExt& ext, const std::string& comando) {
    std::vector<std::vector<std::string>> r;
    for (const auto& p : ext.Pedidos()) {
      const json c = json::parse(p["cuerpo"].get<std::string>());
      if (c["command"] == comando) r.push_back(c["fields"].get<std::vector<std::string>>());
    }
    return r;
  }

  TTiemposFiscales tiempos_;
  TLazCF serial;
  TImpresoraFiscalSistema sistema{[this](bool) { return &serial; }};
};

const std::string kOk = R"({"return code":"0000"})";

TEST_F(CobroFiscal, NotaDeCreditoEpsonConElComprobanteAcreditado) {
  // Open, one line, close; then the printer's number.
  ImpresoraExt ext({kOk, kOk, kOk, R"({"return code":"0000","fields":["","","","","","25"]})"});
  LocalPOS.IPImpresora = ext.Direccion();
  Linea(1, "P2", "P", -1, -100);
  Efectivo(-100);
  auto c = Cobro(TTipoVenta::tvNC);
  c->NCTipoDoc = "FCB";
  c->NCPuntoVenta = 3;
  c->NCNumero = 25;
  ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  const auto apertura = Campos(ext, "0D01");
  ASSERT_EQ(apertura.size(), 1u);
  EXPECT_EQ(apertura[0].at(11), "082-00003-00000025");
  EXPECT_EQ(Filas("SELECT idTipoDoc, idNumDoc FROM Ventas"), std::vector<std::string>{"NCB|25"});
  EXPECT_TRUE(Campos(ext, "0D07").empty());
}

// An invoice B's transparency closing states the VAT the sale charges, in
// cents: each rate's amount taken apart at its rate, as the e-invoice and
// the ticket declare it. The lines come from the sale's own arithmetic, so
// their nets are kept at two decimals and their VAT is what each line
// charges above its net (100.00 at 21 %: net 82.64, VAT 17.36, not
// 82.64 x 21 % = 17.3544).
TEST_F(CobroFiscal, LaFacturaBDeclaraElIVAQueCobraLaVenta) {
  struct Renglon {
    double cantidad, precio, iva, descuento = 0;
  };
  struct Caso {
    const char* nombre;
    std::vector<Renglon> renglones;
    const char* iva;
  };
  const std::vector<Caso> casos = {
      {"100 al 21 %", {{1, 100, 21}}, "$17.36"},
      {"tres renglones de 10 al 21 %", {{1, 10, 21}, {1, 10, 21}, {1, 10, 21}}, "$5.21"},
      {"dos alícuotas y un descuento", {{3, 33.33, 21}, {2, 55.25, 10.5, 10}, {1, 7.77, 21}}, "$28.15"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    renglones.EmptyTable();
    ListaTarjetas.clear();
    ImpresoraExt ext({R"({"return code":"0000","fields":["","","","","","31"]})"});
    LocalPOS.IPImpresora = ext.Direccion();
    Currency total;
    int id = 0;
    for (const Renglon& r : caso.renglones) {
      TEntradaRenglon e;
      e.Q = Pesos(r.cantidad);
      e.P = Pesos(r.precio);
      e.IVA = Pesos(r.iva);
      e.D = Pesos(r.descuento);
      const TImportesRenglon i = CalcularImportesRenglon(e);
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsInteger(++id);
      renglones.FieldByName("idProducto").SetAsString("P2");
      renglones.FieldByName("sNombre").SetAsString("Producto P2");
      renglones.FieldByName("sTipoProducto").SetAsString("P");
      renglones.FieldByName("rCantidad").SetAsCurrency(e.Q);
      renglones.FieldByName("rPrecioU").SetAsCurrency(e.P);
      renglones.FieldByName("rNeto").SetAsCurrency(i.rNeto);
      renglones.FieldByName("rImpuestos").SetAsCurrency(i.rImpuestos);
      renglones.FieldByName("rTotal").SetAsCurrency(i.rTotal);
      renglones.FieldByName("rDescuentos").SetAsCurrency(i.rDescuentos);
      renglones.FieldByName("rPromociones").SetAsCurrency(i.rPromociones);
      renglones.FieldByName("rPorcIVA").SetAsCurrency(e.IVA);
      renglones.Post();
      total += i.rTotal;
    }
    Efectivo(total.ToDouble());
    auto c = Cobro();
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    const auto cierre = Campos(ext, "0B06");
    ASSERT_EQ(cierre.size(), 1u);
    EXPECT_EQ(cierre[0].at(3), RellenarLinea("IVA CONTENIDO:", caso.iva, 40));
  }
}

TEST_F(CobroFiscal, ComprobanteRechazadoNoSeGuarda) {
  ImpresoraExt ext({kOk, R"({"return code":"0102"})", kOk});
  LocalPOS.IPImpresora = ext.Direccion();
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = Cobro();
  EXPECT_FALSE(c->CerrarFactura());
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find("No se puede imprimir comprobante. Error en producto: Producto P2"),
            std::string::npos)
      << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_EQ(Campos(ext, "0B07").size(), 1u);
}

// The printer refuses the general discount of a credit note or an invoice:
// nothing more goes out (no payment, no close, so no voucher is left closed
// for the amount without its discount), the document is cancelled, the
// checkout shows the reason and stores nothing.
TEST_F(CobroFiscal, DescuentoGeneralRechazadoNoCierraElComprobante) {
  struct Caso {
    const char* nombre;
    TTipoVenta tipo;
    double cantidad;
    const char *descuento, *cierre, *cancelacion;
  };
  const std::vector<Caso> casos = {
      {"nota de crédito", TTipoVenta::tvNC, -1, "0D04", "0D06", "0D07"},
      {"factura", TTipoVenta::tvVenta, 1, "0B04", "0B06", "0B07"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    renglones.EmptyTable();
    ListaTarjetas.clear();
    mensajes.clear();
    // Open and the line accepted, the discount refused, the rest accepted.
    ImpresoraExt ext(
        {kOk, kOk, R"({"return code":"0102"})", R"({"return code":"0000","fields":["","","","","","25"]})"});
    LocalPOS.IPImpresora = ext.Direccion();
    Linea(1, "P2", "P", caso.cantidad, 100 * caso.cantidad);
    renglones.Edit();
    renglones.FieldByName("rDescuentos").SetAsFloat(10);
    renglones.FieldByName("rTotal").SetAsFloat((100 - 12.1) * caso.cantidad);
    renglones.Post();
    Efectivo((100 - 12.1) * caso.cantidad);
    auto c = Cobro(caso.tipo);
    if (caso.tipo == TTipoVenta::tvNC) {
      c->NCTipoDoc = "FCB";
      c->NCPuntoVenta = 3;
      c->NCNumero = 25;
    }
    EXPECT_FALSE(c->CerrarFactura());
    ASSERT_EQ(Campos(ext, caso.descuento).size(), 1u);
    EXPECT_TRUE(Campos(ext, "0B05").empty()) << "a payment went out after the refusal";
    EXPECT_TRUE(Campos(ext, caso.cierre).empty()) << "the printer closed the voucher without its discount";
    EXPECT_EQ(Campos(ext, caso.cancelacion).size(), 1u);
    ASSERT_FALSE(mensajes.empty());
    EXPECT_NE(mensajes.back().find("Error en descuento general"), std::string::npos) << mensajes.back();
    EXPECT_EQ(Cuenta("Ventas"), 0);
  }
}

// One line of 25.00 at 21 % whose product caps its discount at 10 %, with
// the sale's 10 % (kind 2) applied by the sale screen's engine: the row's
// promotion is 2.07 off a net of 20.66, total 22.49. The customer's 5 %
// (kind 0) marks the promotion "with taxes" and changes nothing, so the
// mark stays on the row, which holds the promotion net all the same. The
// B ticket lists the line at 24.99 and the promotion at 2.50; the printer is
// sent that 2.50 whatever the mark, or it would close the voucher for the
// line less 2.07, above the 22.49 the sale charged.
TEST_F(CobroFiscal, LaPromocionMarcadaConImpuestosVaALaImpresoraComoEnElTicket) {
  struct Caso {
    const char* marca;
    std::vector<PromocionDeProducto> promociones;
    const char* leyenda;
  };
  const std::vector<Caso> casos = {
      {"F", {{2, "", 0, 10, 0}}, "PROMO-1"},
      {"T", {{2, "", 0, 10, 0}, {0, "K1", 0, 5, 0}}, "PROMO-2"},
  };
  AjustesDePromociones ajustes;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.marca);
    renglones.EmptyTable();
    ListaTarjetas.clear();
    TkbmMemTable promociones;
    CrearPromociones(promociones, caso.promociones);
    promociones.Last();
    promociones.Edit();
    if (promociones.FieldByName("iTipo").AsInteger() == 0)
      promociones.FieldByName("Cond1iTipoRef").SetAsInteger(0);  // this customer
    promociones.Post();
    PromocionesSobreUnRenglon(productos, renglones, promociones, [this] { Linea(1, "P2", "P", 1, 25); });
    ASSERT_TRUE(renglones.Locate("idRenglon", {TValor::Real(1)}));
    ASSERT_EQ(renglones.FieldByName("bPromocionConImpuestos").AsString(), caso.marca);
    ASSERT_EQ(renglones.FieldByName("rPromociones").AsCurrency(), Pesos(2.07));
    const Currency total = renglones.FieldByName("rTotal").AsCurrency();
    ASSERT_EQ(total, Pesos(22.49));

    ImpresoraExt ext({R"({"return code":"0000","fields":["","","","","","31"]})"});
    LocalPOS.IPImpresora = ext.Direccion();
    Efectivo(total.ToDouble());
    auto c = Cobro();
    ASSERT_TRUE(c->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
    const auto promocion = Campos(ext, "0B04");
    ASSERT_EQ(promocion.size(), 1u);
    EXPECT_EQ(promocion[0].at(0), caso.leyenda);
    EXPECT_EQ(promocion[0].at(1), "250") << "the amount in cents, as the ticket lists it";
  }
}

TEST_F(CobroFiscal, ImpresionManualYOcupada) {
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  LocalPOS.TipoImpresion = 0;
  auto manual = Cobro();
  EXPECT_FALSE(manual->CerrarFactura());
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find("No se puede utilizar la impresión manual con impresoras fiscales."),
            std::string::npos);
  LocalPOS.TipoImpresion = 1;
  LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
  LocalPOS.PuertoSerial = "/dev/null";
  TTomaImpresionEnCurso otro;
  auto ocupada = Cobro();
  EXPECT_FALSE(ocupada->CerrarFactura());
  EXPECT_NE(mensajes.back().find(kMensajeImpresionEnCursoSerial), std::string::npos) << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
  LocalPOS.PuertoSerial.clear();
}

// The checkout on this station's serial fiscal printer (EPSON SERIAL), the
// scripted controller on the other end of a pty pair; the protocol's waits
// shrunk to moments.
class CobroFiscalSerial : public CobroFiscal {
 protected:
  void SetUp() override {
    CobroFiscal::SetUp();
    TiemposFiscales.EsperaByte = 60;
    TiemposFiscales.Pausa = 2;
    TiemposFiscales.EsperaLecturaVacia = 10;
    TiemposFiscales.EsperaConDSR = 0;
    TiemposFiscales.EsperaCierrePuerto = 0;
    LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
    LocalPOS.VelocidadSerial = "9600";
  }
  void TearDown() override {
    LocalPOS.PuertoSerial.clear();
    CobroFiscal::TearDown();
    fake_.reset();
  }
  void Controlador(const json& guion, const std::string& familia = "epson") {
    fake_ = std::make_unique<TControladorFiscalPrueba>(CarpetaDePrueba(), familia, guion);
    LocalPOS.PuertoSerial = fake_->Dispositivo();
    if (familia == "hasar") LocalPOS.ProtocoloImpresora = "HASAR SERIAL";
    if (familia == "epson2") LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN SERIAL";
  }
  std::unique_ptr<TControladorFiscalPrueba> fake_;
};

// A timer of the window keeps firing while the voucher prints; one that asks
// the printer for an X closing meanwhile is refused and leaves the voucher
// whole.
TEST_F(CobroFiscalSerial, ElBucleDeEventosSigueMientrasSeImprime) {
  AplicacionPrueba<> app;
  Controlador(GuionEpsonDoc());
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = Cobro();
  bool imprimiendo = false;
  int latidos = 0;
  std::string rechazo;
  QTimer reloj;
  reloj.setInterval(10);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    if (!imprimiendo) return;
    if (++latidos == 2) {
      try {
        serial.CierreX();
      } catch (const std::exception& e) {
        rechazo = e.what();
      }
    }
  });
  reloj.start();
  imprimiendo = true;
  const bool ok = c->CerrarFactura();
  imprimiendo = false;
  ASSERT_TRUE(ok) << (mensajes.empty() ? "" : mensajes.back());
  EXPECT_GE(latidos, 3);
  EXPECT_EQ(rechazo, "La impresora fiscal está ocupada con otro comando; vuelva a intentarlo cuando termine.");
  EXPECT_EQ(Cuenta("Ventas"), 1);
  for (const auto& t : Decodificar(fake_->Tramas())) EXPECT_NE(t.comando, "9");  // no X closing went out
}

// A printer that answers every command with an endless "still working":
// the voucher fails with the reason within the commands' bounds, nothing is
// stored, and the window's timers fired meanwhile.
TEST_F(CobroFiscalSerial, UnaImpresoraQueNoTerminaNoCongelaElCobro) {
  AplicacionPrueba<> app;
  TiemposFiscales.LimiteComando = 1000;
  Controlador({{"defecto", {{"hostil", "dc2"}, {"cada_ms", 20}, {"duracion_ms", 3000}}}});
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto c = Cobro();
  bool imprimiendo = false;
  int latidos = 0;
  QTimer reloj;
  reloj.setInterval(10);
  QObject::connect(&reloj, &QTimer::timeout, [&] { latidos += imprimiendo; });
  reloj.start();
  imprimiendo = true;
  EXPECT_FALSE(c->CerrarFactura());
  imprimiendo = false;
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find("La impresora fiscal no terminó de responder a tiempo; se canceló el comando."),
            std::string::npos)
      << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
  EXPECT_GE(latidos, 3);
}

// The printer refuses a ticket's close (Epson: printer word 4000, fiscal
// B020), leaves it unanswered, refuses an invoice's close with the return
// code 0B1A (second generation), (Hasar) refuses a line or the close with
// fiscal B020, or (Epson) refuses the ticket's general discount and then
// accepts its payment: the checkout stops with the printer's reason, and the
// sale is not stored, so no voucher number is kept and nothing counts as
// printed.
struct TRechazoFiscal {
  const char* nombre;
  const char* familia;
  const char* comando;  // hex, as the controller records it
  json respuestas;      // its answers to that command
  const char* paso;
  const char* motivo;
  double descuento = 0;  // the line's net discount
};

void PrintTo(const TRechazoFiscal& c, std::ostream* os) { *os << c.nombre; }

class CobroFiscalRechazado : public CobroFiscalSerial, public ::testing::WithParamInterface<TRechazoFiscal> {};

TEST_P(CobroFiscalRechazado, NoSeGuardaYSeMuestraElMotivo) {
  const TRechazoFiscal& c = GetParam();
  const std::string familia = c.familia;
  json guion = familia == "hasar" ? GuionHasarDoc() : familia == "epson2" ? GuionEpson2Doc() : GuionEpsonDoc();
  guion["por_comando"] = {{c.comando, c.respuestas}};
  Controlador(guion, c.familia);
  Linea(1, "P2", "P", 1, 100);
  double total = 100;
  if (c.descuento != 0) {
    total -= c.descuento * 1.21;
    renglones.Edit();
    renglones.FieldByName("rDescuentos").SetAsFloat(c.descuento);
    renglones.FieldByName("rTotal").SetAsFloat(total);
    renglones.Post();
  }
  Efectivo(total);
  auto cobro = Cobro();
  EXPECT_FALSE(cobro->CerrarFactura());
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find(c.paso), std::string::npos) << mensajes.back();
  EXPECT_NE(mensajes.back().find(c.motivo), std::string::npos) << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
}

const json kSilencio = {{"silencio", true}};
const json kB020 = {{"campos", {"0000", "B020"}}};
const char* const kBit5 = "Bit  5 Comando no válido para el estado fiscal actual";
// The second generation's answer with the return code 0B1A.
json Epson20B1A() {
  json campos = CamposEpson2Doc();
  campos[3] = CampoHex("\x0B\x1A");
  return {{"campos", campos}};
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CobroFiscalRechazado,
    ::testing::Values(
        TRechazoFiscal{"EpsonCierreRechazado",
                       "epson",
                       "45",
                       {{{"campos", {"4000", "B020"}}}},
                       "Error al cerrar comprobante",
                       "Bit 14 Impresora sin Papel"},
        TRechazoFiscal{"EpsonCierreSinRespuesta",
                       "epson",
                       "45",
                       {kSilencio, kSilencio, kSilencio},
                       "Error al cerrar comprobante",
                       "Se reintentó muchas veces."},
        TRechazoFiscal{
            "SegundaGeneracionCierre0B1A", "epson2", "0B06", {Epson20B1A()}, "Error al cerrar comprobante", "[0B1A]"},
        TRechazoFiscal{"HasarRenglonB020", "hasar", "42", {kB020}, "Error en producto: Producto P2", kBit5},
        TRechazoFiscal{"HasarCierreB020", "hasar", "45", {kB020}, "Error al cerrar comprobante", kBit5},
        // "D" with the first field "DESCUENTO GENERAL": the ticket's discount.
        TRechazoFiscal{"EpsonDescuentoGeneralB020",
                       "epson",
                       "44/4445534355454E544F2047454E4552414C",
                       {kB020},
                       "Error en descuento",
                       "Bit  5 Comando Inválido para el Estado Lógico del Equipo",
                       10}),
    [](const ::testing::TestParamInfo<TRechazoFiscal>& i) { return std::string(i.param.nombre); });

// The cashier presses "Cancelar" on the voucher's status box while the
// printer is slow to answer one command: the opening, the line, the card's
// text line or the first of two payments (the routine reads neither of the
// last two results); on an invoice voucher of the fiscal point of sale and
// on the ticket of the other point of sale. The voucher ends cancelled all
// the same: no later command and no close go out, the printer's cancel of
// the document runs, the sale is not stored and the cashier reads the
// reason. A click elsewhere meanwhile reaches nothing.
// The printer (a TM-2002AF+) tells the cancel a ticket is open, so the
// cancel sends the ticket's "D" with "CANCELA"; a printer that leaves the
// cancel's status query unanswered sends none, and the cashier is told the
// voucher may still be open.
const json kSilencioRepetido = {{{"silencio", true}}, {{"silencio", true}}, {{"silencio", true}}};

struct TCancelacionFiscal {
  const char* nombre;
  const char* comando;  // hex, as the controller records it
  bool anulaSinResponder = false;
  int32_t tipoPV = 2;  // 1: the ticket without customer data
};

void PrintTo(const TCancelacionFiscal& c, std::ostream* os) { *os << c.nombre; }

class CobroFiscalCancelado : public CobroFiscalSerial, public ::testing::WithParamInterface<TCancelacionFiscal> {};

TEST_P(CobroFiscalCancelado, ElComprobanteTerminaCanceladoYNoSeGuarda) {
  const TCancelacionFiscal& c = GetParam();
  AplicacionPrueba<QApplication> app;
  serial.OnComprobante = MostrarComprobanteFiscalEnCurso;
  // The slow answer comes within the first attempt's empty reads, and its
  // late arrival within the quiet that ends it after the cancel.
  TiemposFiscales.EsperaLecturaVacia = 400;
  TiemposFiscales.SilencioTrasCancelar = 1500;
  json guion = GuionEpsonDoc();
  json lento = guion["defecto"];
  lento["retraso_ms"] = 1000;
  const json ticketAbierto = {{"campos", {"0000", "3000", "K"}}};
  const json estado = c.anulaSinResponder ? kSilencioRepetido : json{ticketAbierto};
  guion["por_comando"] = {{c.comando, {lento}}, {"2A/44", estado}};
  Controlador(guion);
  LocalPOS.iTipoPV = c.tipoPV;
  Linea(1, "P2", "P", 1, 100);
  Medio("tarjeta", "VIS", 40);
  Efectivo(60);
  auto cobro = Cobro();

  QPushButton otro("Otro");
  int otros = 0;
  QObject::connect(&otro, &QPushButton::clicked, [&] { ++otros; });
  otro.show();
  size_t pulsadoEn = 0;
  std::string textoCaja;
  QTimer reloj;
  reloj.setInterval(5);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    auto* caja = qobject_cast<TfrmComprobanteFiscalEnCurso*>(QApplication::activeModalWidget());
    if (pulsadoEn || !caja) return;
    const auto tramas = fake_->Tramas();
    if (tramas.empty() || tramas.back()["comando"] != c.comando) return;
    QTest::mouseClick(&otro, Qt::LeftButton);
    QTest::mouseClick(caja->btnCancelar, Qt::LeftButton);
    pulsadoEn = tramas.size();
    textoCaja = caja->lblEstado->text().toStdString();
  });
  reloj.start();
  EXPECT_FALSE(cobro->CerrarFactura());
  reloj.stop();

  ASSERT_GT(pulsadoEn, 0u) << "the status box never showed the command";
  EXPECT_EQ(otros, 0);
  EXPECT_EQ(textoCaja, "Cancelando el comprobante fiscal…");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  ASSERT_FALSE(mensajes.empty());
  EXPECT_NE(mensajes.back().find("No se puede imprimir comprobante. Comprobante cancelado por el cajero."),
            std::string::npos)
      << mensajes.back();
  EXPECT_EQ(mensajes.back().find("No se pudo anular el comprobante en la impresora: Se reintentó muchas veces.") !=
                std::string::npos,
            c.anulaSinResponder)
      << mensajes.back();
  EXPECT_EQ(Cuenta("Ventas"), 0);
  // Right after the command cut short: the cancel's status query and the
  // ticket's cancel.
  auto nombre = [](const TTramaLeida& t) { return t.comando + (t.campos.empty() ? "" : t.campos[0]); };
  const auto tramas = Decodificar(fake_->EsperarTramas(pulsadoEn + (c.anulaSinResponder ? 3 : 2)));
  ASSERT_GE(tramas.size(), pulsadoEn + 2);
  EXPECT_EQ(nombre(tramas[pulsadoEn]), "*D");
  EXPECT_EQ(nombre(tramas[pulsadoEn + 1]), c.anulaSinResponder ? "*D" : "DCANCELA");
  for (const auto& t : tramas) {
    EXPECT_NE(t.comando, "E");  // no close
    if (c.anulaSinResponder) {
      EXPECT_NE(nombre(t), "DCANCELA");
    }
  }
}

// From the close on the printer may hold a closed voucher: the box no
// longer offers the cancel, a click or Esc on it does nothing, and the sale
// is stored (an invoice voucher with the printer's number; the ticket of the
// other point of sale, 1, keeps the sale's own).
class CobroFiscalCierre : public CobroFiscalSerial, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CobroFiscalCierre, ElCierreYaNoSeCancela) {
  AplicacionPrueba<QApplication> app;
  serial.OnComprobante = MostrarComprobanteFiscalEnCurso;
  Controlador(GuionEpsonDoc());
  LocalPOS.iTipoPV = GetParam();
  Linea(1, "P2", "P", 1, 100);
  Efectivo(100);
  auto cobro = Cobro();
  bool visto = false, habilitado = true;
  std::string textoCaja;
  QTimer reloj;
  reloj.setInterval(5);
  QObject::connect(&reloj, &QTimer::timeout, [&] {
    auto* caja = qobject_cast<TfrmComprobanteFiscalEnCurso*>(QApplication::activeModalWidget());
    if (visto || !caja || serial.EstadoComprobante() != ecCerrando) return;
    visto = true;
    habilitado = caja->btnCancelar->isEnabled();
    textoCaja = caja->lblEstado->text().toStdString();
    QTest::mouseClick(caja->btnCancelar, Qt::LeftButton);
    QTest::keyClick(caja, Qt::Key_Escape);
  });
  reloj.start();
  EXPECT_TRUE(cobro->CerrarFactura()) << (mensajes.empty() ? "" : mensajes.back());
  ASSERT_TRUE(visto);
  EXPECT_FALSE(habilitado);
  EXPECT_EQ(textoCaja, "Cerrando el comprobante fiscal…");
  if (GetParam() == 2)
    EXPECT_EQ(Filas("SELECT idNumDoc FROM Ventas"), std::vector<std::string>{"41"});
  else
    EXPECT_EQ(Cuenta("Ventas"), 1);
  for (const auto& t : Decodificar(fake_->Tramas()))  // no cancel's status query
    EXPECT_NE(t.comando + (t.campos.empty() ? "" : t.campos[0]), "*D");
}

INSTANTIATE_TEST_SUITE_P(PuntosDeVenta, CobroFiscalCierre, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return i.param == 2 ? "Fiscal" : "Tique"; });

INSTANTIATE_TEST_SUITE_P(
    Casos, CobroFiscalCancelado,
    ::testing::Values(TCancelacionFiscal{"EnLaApertura", "40"}, TCancelacionFiscal{"EnElRenglon", "42"},
                      TCancelacionFiscal{"EnElTextoDeLaTarjeta", "41"}, TCancelacionFiscal{"EnElPrimerPago", "44"},
                      TCancelacionFiscal{"LaImpresoraNoAnula", "44", true},
                      TCancelacionFiscal{"TiqueEnLaApertura", "40", false, 1},
                      TCancelacionFiscal{"TiqueEnElRenglon", "42", false, 1},
                      TCancelacionFiscal{"TiqueEnElPrimerPago", "44", false, 1}),
    [](const ::testing::TestParamInfo<TCancelacionFiscal>& i) { return std::string(i.param.nombre); });

}  // namespace
