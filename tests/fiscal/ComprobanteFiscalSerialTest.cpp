// The fiscal vouchers of the first-generation serial printers against a
// recording printer: the document kind and categories, the Monotributo
// receiver, the named final consumer per family, promotions by letter and
// data version, the transparency closing, payments, the reprint, the busy
// flag and the printer lock held through the voucher.
#include <gtest/gtest.h>

#include <functional>

#include "FiscalSerialPrueba.h"
#include "core/uContextoPOS.h"
#include "fiscal/uComprobantesFiscales.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"
#include "printing/uImpresion.h"

namespace {

Currency C(double v) { return Currency::FromDouble(v); }

// No port is used here: TCFSerialGrabador keeps each call as a text with its arguments, and the
// tests compare those texts. The settings live in the shared LocalPOS, so they are pinned before
// each test and put back after it.
class ComprobanteFiscalSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    tiempos_ = TiemposFiscales;
    TiemposFiscales.PausaLineaFiscal = 0;
    // The pair holds the VAT condition first and the protocol second; TearDown relies on that
    // order.
    previo_ = {LocalPOS.sCondicionIVA, LocalPOS.ProtocoloImpresora};
    version_ = LocalPOS.VersionDatos;
    ancho_ = LocalPOS.AnchoLineaImpresora;
    copias_ = LocalPOS.CantidadDeCopias;
    cajon_ = LocalPOS.AbrirCajonDeDinero;
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.ProtocoloImpresora = "EPSON SERIAL";
    LocalPOS.VersionDatos = 22;
    LocalPOS.AnchoLineaImpresora = 42;
    LocalPOS.CantidadDeCopias = 1;
    LocalPOS.AbrirCajonDeDinero = false;
  }
  void TearDown() override {
    TiemposFiscales = tiempos_;
    LocalPOS.sCondicionIVA = previo_.first;
    LocalPOS.ProtocoloImpresora = previo_.second;
    LocalPOS.VersionDatos = version_;
    LocalPOS.AnchoLineaImpresora = ancho_;
    LocalPOS.CantidadDeCopias = copias_;
    LocalPOS.AbrirCajonDeDinero = cajon_;
  }

  // One line of 121 (net 100 at 21 %) for a customer.
  static TDatosComprobante Datos(const std::string& tipo, const std::string& condicion = "Responsable Inscripto",
                                 const std::string& razon = "Almacen Sur SRL") {
    TDatosComprobante d;
    d.TipoComprobante = tipo;
    // The customer has two different numbers, 30111222 and 30-71234567-9, so the opening call
    // shows which one was chosen. DocumentoCategoriasYCierre expects the long one on an A invoice
    // and the short one on B invoices.
    d.Cliente = {razon, "C7", condicion, "30111222", "30-71234567-9", "Mitre 10", "Rosario", ""};
    TRenglonComprobante r;
    r.sNombre = "Yerba";
    r.sCodProducto = "P1";
    r.rCantidad = C(1);
    r.rPrecioU = C(121);
    r.rNeto = C(100);
    r.rTotal = C(121);
    r.rPorcIVA = C(21);
    d.Renglones.push_back(r);
    d.Efectivo = C(121);
    d.Total = C(121);
    return d;
  }

  TTiemposFiscales tiempos_;
  std::pair<std::string, std::string> previo_;
  int32_t version_ = 0, ancho_ = 0, copias_ = 0;
  bool cajon_ = false;
};

// These refusals come from the data and the settings alone. They must happen before the printer is
// initialised or a document opened.
TEST_F(ComprobanteFiscalSerial, RechazosAntesDeAbrir) {
  struct Caso {
    const char* nombre;
    std::string tipo, condicionEmisor, condicionCliente;
    bool sinCliente;
    std::string error;
  };
  // The type is refused for PSP and NCP. The issuer's condition is compared with its capitals, so
  // the lower-case text is not recognised. Clearing the whole customer gives the missing-customer
  // error, which differs from the one for an unknown condition.
  const std::vector<Caso> casos = {
      {"PSP", "PSP", "Responsable Inscripto", "Responsable Inscripto", false, kErrorTipoComprobante},
      {"NCP", "NCP", "Responsable Inscripto", "Responsable Inscripto", false, kErrorTipoComprobante},
      {"sin cliente", "FCA", "Responsable Inscripto", "", true, kErrorCliente},
      {"emisor en minusculas", "FCA", "responsable inscripto", "Exento", false, kErrorTipoPuntoVenta},
      {"cliente desconocido", "FCB", "Juridico", "Otro", false, kErrorTipoCliente},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    LocalPOS.sCondicionIVA = c.condicionEmisor;
    TDatosComprobante d = Datos(c.tipo, c.condicionCliente);
    if (c.sinCliente) d.Cliente = {};
    TCFSerialGrabador cf;
    // It starts as true on purpose: reading false afterwards proves that the function resets the
    // flag itself, even when it throws early.
    bool abierto = true;
    try {
      ImprimirComprobanteFiscalSerial(cf, d, false, abierto);
      ADD_FAILURE() << "no se rechazó";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_FALSE(abierto);
    // Purging the port is the only call allowed before the checks. An Init here would mean that a
    // bad voucher had already reached the printer.
    EXPECT_EQ(cf.Llamadas, std::vector<std::string>{"PurgarPuerto"});
    EXPECT_FALSE(ImpresionEnCurso());
  }
}

TEST_F(ComprobanteFiscalSerial, DocumentoCategoriasYCierre) {
  // The opening text is the beginning of the expected call and may stop early. An empty closing
  // text means that the closing is not checked for that case.
  struct Caso {
    const char* nombre;
    std::string tipo, condicion, razon;
    TLazCFMarca marca;
    bool notaCredito;
    std::string apertura, cierre;
  };
  const std::string ley = kLeyendaFacturaAMonotributo;
  // A final consumer under the generic name gets a ticket with cfMarcaEpson and cfMarcaHasar, and
  // the name may be in capitals. The other four marks open a B invoice for the same customer. A
  // different name gives an invoice even with cfMarcaEpson, and a credit note uses NC_Open instead
  // of a ticket.
  const std::vector<Caso> casos = {
      {"monotributo en A", "FCA", "Monotributista", "Kiosco Ana", cfMarcaEpson, false,
       "TF_Open A 1 1 Kiosco Ana|Codigo:C7|30-71234567-9|Mitre 10|Rosario|" + std::string(kReceptorMonotributo),
       "Cerrar0 " + ley + "||"},
      {"consumidor final epson: ticket", "FCB", "Consumidor Final", "Consumidor Final", cfMarcaEpson, false,
       "Tic_Open", "Cerrar2 ||"},
      {"consumidor final hasar: ticket", "FCB", "Consumidor Final", "CONSUMIDOR FINAL", cfMarcaHasar, false,
       "Tic_Open", "Cerrar2 ||"},
      {"consumidor final bematech: factura", "FCB", "Natural", "Consumidor Final", cfMarcaBematech, false,
       "TF_Open B 6 1 Consumidor Final|Codigo:C7|30111222|Mitre 10|Rosario|", ""},
      {"consumidor final bixolon: factura", "FCB", "Consumidor Final", "Consumidor Final", cfMarcaBixolon, false,
       "TF_Open B 6 1", ""},
      {"consumidor final fiscat: factura", "FCB", "Consumidor Final", "Consumidor Final", cfMarcaFiscat, false,
       "TF_Open B 6 1", ""},
      {"consumidor final epson 2da: factura", "FCB", "Consumidor Final", "Consumidor Final", cfMarcaEpson2daGen,
       false, "TF_Open B 6 1", ""},
      {"consumidor final con otro nombre", "FCB", "Consumidor Final", "Juan Perez", cfMarcaEpson, false,
       "TF_Open B 6 1 Juan Perez|Codigo:C7|30111222|", ""},
      {"nota de credito de consumidor final", "NCB", "Consumidor Final", "Consumidor Final", cfMarcaEpson, true,
       "NC_Open B 6 1", "Cerrar1 ||"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TCFSerialGrabador cf;
    cf.MarcaCF = c.marca;
    bool abierto = false;
    const int32_t n = ImprimirComprobanteFiscalSerial(cf, Datos(c.tipo, c.condicion, c.razon), c.notaCredito, abierto);
    EXPECT_EQ(n, 321);
    EXPECT_TRUE(abierto);
    // Seven characters are enough to tell TF_Open, NC_Open and Tic_Ope apart. Requiring exactly
    // one match shows that the voucher was not opened twice; the longer text is then compared only
    // as far as the case gives it.
    const auto aperturas = cf.Con(c.apertura.substr(0, 7));
    ASSERT_EQ(aperturas.size(), 1u);
    EXPECT_EQ(aperturas[0].substr(0, c.apertura.size()), c.apertura);
    if (!c.cierre.empty()) {
      EXPECT_EQ(cf.Con("Cerrar").at(0), c.cierre);
    }
    // A ticket gets its letter before it opens; the printer was initialised.
    if (c.apertura == "Tic_Open") {
      EXPECT_EQ(cf.Con("SetLetra"), std::vector<std::string>{"SetLetra B"});
    }
    // One initialisation serves the whole voucher, and each call inside it must find the printer
    // lock held.
    EXPECT_EQ(cf.Con("Init").size(), 1u);
    EXPECT_EQ(cf.SinBloqueo, 0) << "another thread could take the printer inside the voucher";
  }
}

TEST_F(ComprobanteFiscalSerial, PromocionesPorLetraYVersion) {
  struct Caso {
    const char* nombre;
    std::string tipo;
    std::string conImpuestos;
    int32_t version;
    double promocion;
    std::string esperado;
  };
  // The stored promotion is 100 net. Letter A sends it as it is, and letter B adds the VAT: 100 ×
  // 1.21 = 121. With data version 21 the amount goes unchanged even on a B voucher, under a fixed
  // legend instead of the row's own.
  const std::vector<Caso> casos = {
      {"sin impuestos en A", "FCA", "F", 22, 100, "Descuento0 2X1 YERBA T 100"},
      {"sin impuestos en B", "FCB", "F", 22, 100, "Descuento0 2X1 YERBA T 121"},
      // The row holds its promotion net whatever its "with taxes" mark.
      {"con impuestos en A", "FCA", "T", 22, 100, "Descuento0 2X1 YERBA T 100"},
      {"con impuestos en B", "FCB", "T", 22, 100, "Descuento0 2X1 YERBA T 121"},
      {"version 21: leyenda fija y monto tal cual", "FCB", "F", 21, 100, "Descuento0 PROMOCIONES T 100"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    LocalPOS.VersionDatos = c.version;
    TDatosComprobante d = Datos(c.tipo);
    d.Renglones[0].rPromociones = C(c.promocion);
    // The spaces and the small letters are deliberate: the legend must reach the printer trimmed
    // and in capitals, as 2X1 YERBA.
    d.Renglones[0].sLeyendaTicket = " 2x1 Yerba ";
    d.Renglones[0].bPromocionConImpuestos = c.conImpuestos;
    // The second line is a copy without promotion. It must add nothing, neither a second discount
    // call nor an amount to the first.
    d.Renglones.push_back(d.Renglones[0]);
    d.Renglones[1].rPromociones = Currency();  // no promotion on the second line
    TCFSerialGrabador cf;
    bool abierto = false;
    ImprimirComprobanteFiscalSerial(cf, d, false, abierto);
    EXPECT_EQ(cf.Con("Descuento"), std::vector<std::string>{c.esperado});
  }
}

// Three lines of 25.00 at 21 % with 10 % off each, as the sale screen
// computes them (net 20.66, promotion or discount 2.07, total 22.49): on a
// B voucher each line's part with VAT is 2.50 in cents, so the printer is
// sent 7.50, as the ticket prints it, never the unrounded 7.5141.
TEST_F(ComprobanteFiscalSerial, LaPromocionYElDescuentoVanEnCentavos) {
  // The pointer to member says which field of the line gets the 2.07, so promotion and general
  // discount run through the same steps and differ only in the legend.
  struct Caso {
    Currency TRenglonComprobante::*campo;
    std::string esperado;
  };
  const Caso casos[] = {{&TRenglonComprobante::rPromociones, "Descuento0 PROMO-1 T 7.5"},
                        {&TRenglonComprobante::rDescuentos, "Descuento0 DESCUENTO GENERAL T 7.5"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    TDatosComprobante d = Datos("FCB");
    TRenglonComprobante& r = d.Renglones[0];
    // 25 / 1.21 gives 20.66 net, 10 % of it is 2.07, and (20.66 − 2.07) × 1.21 gives 22.49. With
    // VAT the discount is 2.07 × 1.21 = 2.5047, which has to become 2.50 before the three lines
    // are added up.
    r.rPrecioU = C(25);
    r.rNeto = C(20.66);
    r.rTotal = C(22.49);
    r.*c.campo = C(2.07);
    r.sLeyendaTicket = "PROMO-1";
    r.bPromocionConImpuestos = "F";
    d.Renglones.assign(3, r);
    d.Efectivo = d.Total = C(67.47);
    TCFSerialGrabador cf;
    bool abierto = false;
    ImprimirComprobanteFiscalSerial(cf, d, false, abierto);
    EXPECT_EQ(cf.Con("Descuento"), std::vector<std::string>{c.esperado});
  }
}

TEST_F(ComprobanteFiscalSerial, TransparenciaPagosYCopias) {
  TDatosComprobante d = Datos("FCB");
  // The internal tax gives the transparency closing its second amount, the line of other indirect
  // taxes looked for below.
  d.Renglones[0].rValorImpInterno = C(2);
  d.Tarjeta = C(70);
  // This amount is added to the card payment, so the printer gets one card payment of 70 + 1 = 71
  // instead of two.
  d.OtrosMedios[1] = C(1);
  d.Efectivo = C(50);
  d.Transferencia = C(3);
  // The card's detail goes as free text through Tic_Texto, although this voucher is an invoice and
  // its payments use TF_Pago.
  d.LineasTarjeta = {"Visa 4111"};
  LocalPOS.CantidadDeCopias = 2;
  TCFSerialGrabador cf;
  bool abierto = false;
  ImprimirComprobanteFiscalSerial(cf, d, false, abierto);
  EXPECT_EQ(cf.Con("Tic_Texto"), std::vector<std::string>{"Tic_Texto Visa 4111"});
  EXPECT_EQ(cf.Con("TF_Pago"), (std::vector<std::string>{"TF_Pago TARJETA 71", "TF_Pago EFECTIVO 50",
                                                         "TF_Pago TRANSFERENCIA 3"}));
  const std::string cierre = cf.Con("Cerrar0").at(0);
  // A position of 0 means that the text starts this way. The amounts after it are left out of the
  // comparison.
  EXPECT_EQ(cierre.rfind(std::string("Cerrar0 ") + kTituloTransparencia + "|IVA CONTENIDO:", 0), 0u) << cierre;
  EXPECT_NE(cierre.find("|OTROS IMP. NAC. INDIRECTOS:"), std::string::npos);
  // Two copies mean the voucher itself plus one reprint, asked for by type and by the number the
  // printer gave.
  EXPECT_EQ(cf.Con("Reimprimir"), std::vector<std::string>{"Reimprimir FCB 321"});

  // On current account only the sale's total; a refused payment: no copy.
  TDatosComprobante cc = Datos("FCA");
  // The sale still has 121 in cash and 10 on the card, but on current account neither is sent. A
  // single payment for the total, 121, takes their place.
  cc.EnCuentaCorriente = true;
  cc.Tarjeta = C(10);
  TCFSerialGrabador rechazo;
  rechazo.FallarEn = "TF_Pago";
  try {
    ImprimirComprobanteFiscalSerial(rechazo, cc, false, abierto);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No se puede imprimir comprobante. Error en medio de pago: \nBit  5 Poco papel");
  }
  EXPECT_EQ(rechazo.Con("TF_Pago"), std::vector<std::string>{"TF_Pago CUENTA CORRIENTE 121"});
  // The setting of two copies is still in force, so the missing reprint comes from the refused
  // payment. The document had been opened by then, and the flag has to say so.
  EXPECT_TRUE(rechazo.Con("Reimprimir").empty());
  EXPECT_TRUE(abierto);
}

TEST_F(ComprobanteFiscalSerial, FallasDelImpresor) {
  struct Caso {
    const char* nombre;
    std::function<void(TCFSerialGrabador&)> preparar;
    std::string error;
    bool abierto;
  };
  // The flag changes at the opening: a failure in Init or in the opening itself leaves it false,
  // and one in a line or at the closing leaves it true. The caller depends on this to know whether
  // a document was opened. Each stage also has its own message, followed by the printer's status
  // text.
  const std::vector<Caso> casos = {
      {"init", [](TCFSerialGrabador& cf) { cf.InitOk = false; },
       "No se puede conectar a la impresora. Error: sin respuesta", false},
      {"apertura", [](TCFSerialGrabador& cf) { cf.FallarEn = "TF_Open"; },
       "No se puede imprimir comprobante. Error: \nBit  5 Poco papel", false},
      {"renglon", [](TCFSerialGrabador& cf) { cf.FallarEn = "TF_ItemPrecision"; },
       "No se puede imprimir comprobante. Error en producto: Yerba\nBit  5 Poco papel", true},
      {"cierre", [](TCFSerialGrabador& cf) { cf.FallarEn = "Cerrar"; },
       "No se puede imprimir comprobante. Error al cerrar comprobante: \nBit  5 Poco papel", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TCFSerialGrabador cf;
    c.preparar(cf);
    bool abierto = false;
    try {
      // An A invoice is used because it opens with TF_Open, the call that the second case makes
      // fail. A ticket would open with Tic_Open.
      ImprimirComprobanteFiscalSerial(cf, Datos("FCA"), false, abierto);
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    EXPECT_EQ(abierto, c.abierto);
    EXPECT_FALSE(ImpresionEnCurso());
  }
  // A ticket that cannot open reports the serial printer's text.
  TCFSerialGrabador tique;
  // Here the opening throws instead of reporting a failure. The function has to catch that and put
  // its usual beginning before the text, so the user sees the same form of message.
  tique.TicOpenLanza = true;
  bool abierto = false;
  try {
    ImprimirComprobanteFiscalSerial(tique, Datos("FCB", "Consumidor Final", "Consumidor Final"), false, abierto);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No se puede imprimir comprobante. Error: \nNo se puede Abrir ticket/Factura en Impresora Serial");
  }
}

TEST_F(ComprobanteFiscalSerial, OcupadoNoSeImprimeNiSeLibera) {
  // Holds the busy flag until the end of the test, as another voucher in progress would. The
  // ASSERT checks that no earlier test left it taken.
  TTomaImpresionEnCurso otro;
  ASSERT_TRUE(otro.Tomada());
  TCFSerialGrabador cf;
  bool abierto = false;
  // Both entry points have to respect the flag, so each one is tried while it is taken.
  for (const auto& imprimir : std::vector<std::function<void()>>{
           [&] { ImprimirComprobanteFiscalSerial(cf, Datos("FCA"), false, abierto); },
           [&] { ImprimirTiqueFiscalSerial(cf, Datos("FCB")); }}) {
    try {
      imprimir();
      ADD_FAILURE();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), kMensajeImpresionEnCurso);
    }
    // The rejected attempt must not free a flag it did not take. If it did, the second entry point
    // would go ahead and a third voucher could mix with the one being printed.
    EXPECT_TRUE(ImpresionEnCurso());
  }
  // Not even PurgarPuerto is recorded: the flag is checked before the port is touched, since a
  // purge could disturb the voucher in progress.
  EXPECT_TRUE(cf.Llamadas.empty());
}

TEST_F(ComprobanteFiscalSerial, TiqueSinDatosDelCliente) {
  TDatosComprobante d = Datos("FCB");
  d.Tarjeta = C(20);
  d.QRBind = C(5);
  d.Cheque = C(9);  // never on this ticket
  d.DescuentoEfectivo = {"Descuento efectivo", C(10)};
  TCFSerialGrabador cf;
  ImprimirTiqueFiscalSerial(cf, d);
  // The first calls are checked by position because their order counts: Init, then the header,
  // then the letter, and only then the opening. Position 2 is not checked.
  EXPECT_EQ(cf.Llamadas.at(0), "Init");
  EXPECT_EQ(cf.Llamadas.at(1), "Enc1 Fecha: ");
  EXPECT_EQ(cf.Llamadas.at(3), "SetLetra B");
  EXPECT_EQ(cf.Llamadas.at(4), "Tic_Open");
  // The line goes at its price with VAT, 121, together with the rate of 21.
  EXPECT_EQ(cf.Con("Tic_Item"), std::vector<std::string>{"Tic_Item Yerba 1 121 21 0"});
  // The cash discount goes as its own call with its text in capitals. It does not change the cash
  // payment, which is still 121 below.
  EXPECT_EQ(cf.Con("Descuento0"), std::vector<std::string>{"Descuento0 DESCUENTO EFECTIVO T 10"});
  // The cash goes first here, unlike the invoice, where the card leads. The cheque of 9 must not
  // appear, so three payments are expected.
  EXPECT_EQ(cf.Con("Tic_Pago"), (std::vector<std::string>{"Tic_Pago EFECTIVO 121", "Tic_Pago TARJETA 20",
                                                          "Tic_Pago QR BIND 5"}));
  // Only the start is compared: the ticket's closing call with the transparency title. The amounts
  // that follow are not checked here.
  EXPECT_EQ(cf.Con("Cerrar2").at(0).rfind(std::string("Cerrar2 ") + kTituloTransparencia, 0), 0u);
}

}  // namespace
