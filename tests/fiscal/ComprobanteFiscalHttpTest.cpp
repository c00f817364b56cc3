// The fiscal vouchers of the second-generation printers against their HTTP
// stand-ins: the HASAR ticket-invoice (cancel first, customer data, unit
// price, untaxed lines, transparency zones, the refused opening), the HASAR
// non-fiscal document, and the EPSON ticket-invoice (unit price without
// taxes, VAT codes, payment order, the "Campo no opcional" hint, the
// cancelled document after a refused item).
#include <gtest/gtest.h>

#include <algorithm>

#include "ServidoresFiscalesPrueba.h"
#include "core/uContextoPOS.h"
#include "fiscal/uComprobantesFiscales.h"
#include "fiscal/uFiscalEpson.h"
#include "fiscal/uFiscalHasar.h"
#include "fiscal/uImpresoraFiscal.h"
#include "fiscal/uTiemposFiscales.h"
#include "platform/Exception.h"
#include "printing/uImpresion.h"

namespace {

using nlohmann::json;

Currency C(double v) { return Currency::FromDouble(v); }

// Each test builds its own simulated printer as a local object and then points LocalPOS at it.
// LocalPOS and the two timing records are shared by the whole process, so the fixture saves what
// the tests change and pins the settings that the expected texts depend on.
class ComprobanteFiscalHttp : public ::testing::Test {
 protected:
  void SetUp() override {
    tiempos_ = TiemposFiscales;
    tiemposHttp_ = TiemposImpresoraFiscal;
    TiemposFiscales.PausaLineaFiscal = 0;
    TiemposImpresoraFiscal.PausaEspera = 20;
    TiemposImpresoraFiscal.LimiteEspera = 5000;
    // The address is only saved here. Each test assigns it once its simulated printer exists,
    // because the address comes from that object.
    ip_ = LocalPOS.IPImpresora;
    ancho_ = LocalPOS.AnchoLineaImpresora;
    LocalPOS.AnchoLineaImpresora = 42;
    condicion_ = LocalPOS.sCondicionIVA;
    version_ = LocalPOS.VersionDatos;
    copias_ = LocalPOS.CantidadDeCopias;
    cajon_ = LocalPOS.AbrirCajonDeDinero;
    // With the drawer on, a voucher sends one more command, which would use up one of the scripted
    // replies and shift the others. EpsonRechazosCancelan turns it on for a single block.
    LocalPOS.AbrirCajonDeDinero = false;
    LocalPOS.sCondicionIVA = "Responsable Inscripto";
    LocalPOS.VersionDatos = 22;
    LocalPOS.CantidadDeCopias = 1;
  }
  // This also runs after a failed ASSERT, so a test may leave its own address or VAT condition
  // behind. A setting not listed here has to be put back by the test itself, as
  // HasarDocumentoNoFiscal does with URLWeb.
  void TearDown() override {
    TiemposFiscales = tiempos_;
    TiemposImpresoraFiscal = tiemposHttp_;
    LocalPOS.IPImpresora = ip_;
    LocalPOS.AnchoLineaImpresora = ancho_;
    LocalPOS.sCondicionIVA = condicion_;
    LocalPOS.VersionDatos = version_;
    LocalPOS.CantidadDeCopias = copias_;
    LocalPOS.AbrirCajonDeDinero = cajon_;
  }

  // The amounts agree with each other: 2 × 121 = 242 with VAT, and 200 net × 1.21 = 242. Many
  // expected texts derive from them, such as the net unit price 200 / 2 = 100. The product code
  // has 14 digits and the tax number has hyphens, so that a cut or a clean-up shows in what is
  // sent.
  static TDatosComprobante Datos(const std::string& tipo, const std::string& condicion, const std::string& razon) {
    TDatosComprobante d;
    d.TipoComprobante = tipo;
    d.Cliente = {razon, "C7", condicion, "", "30-71234567-9", "Mitre 10", "Rosario", ""};
    TRenglonComprobante r;
    r.sNombre = "Yerba";
    r.sCodProducto = "12345678901234";
    r.rCantidad = C(2);
    r.rPrecioU = C(121);
    r.rNeto = C(200);
    r.rTotal = C(242);
    r.rPorcIVA = C(21);
    d.Renglones.push_back(r);
    d.Efectivo = C(242);
    d.Total = C(242);
    return d;
  }

  TTiemposFiscales tiempos_;
  TTiemposImpresoraFiscal tiemposHttp_;
  std::string ip_, condicion_;
  int32_t version_ = 0, copias_ = 0, ancho_ = 0;
  bool cajon_ = false;
};

TEST_F(ComprobanteFiscalHttp, HasarTiqueFacturaConsumidorFinal) {
  ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 1234}}}});
  LocalPOS.IPImpresora = hasar.Direccion();
  TDatosComprobante d = Datos("FCB", "Consumidor Final", "Consumidor Final");
  // The second line starts as a copy of the first and then gets a zero rate and a discount of its
  // own, so one voucher covers both kinds of line.
  TRenglonComprobante exento = d.Renglones[0];
  exento.sNombre = "Sal";
  exento.rCantidad = C(3);
  exento.rNeto = C(10);
  exento.rPorcIVA = Currency();
  exento.rDescuentos = C(1);
  d.Renglones.push_back(exento);
  d.Tarjeta = C(50);
  d.Cheque = C(5);  // never sent to this printer
  bool abierto = false;
  // The voucher number returned is the one in the reply to AbrirDocumento, here 1234, not one
  // counted by the program.
  EXPECT_EQ(ImprimirComprobanteFiscalHasar(d, false, abierto), 1234);
  EXPECT_TRUE(abierto);
  EXPECT_FALSE(ImpresionEnCurso());
  // The whole sequence is compared because its order matters: pending work is cancelled and the
  // state read before opening, the discount follows the line it belongs to, and the zones are set
  // before closing. No customer command appears for a final consumer. The cheque leaves no trace,
  // so there are two payments.
  EXPECT_EQ(hasar.Comandos(),
            (std::vector<std::string>{"Cancelar", "ConsultarEstado", "AbrirDocumento", "ImprimirItem", "ImprimirItem",
                                      "ImprimirDescuentoItem", "ImprimirPago", "ImprimirPago", "ConfigurarZona",
                                      "ConfigurarZona", "ConfigurarZona", "CerrarDocumento"}));
  EXPECT_EQ(hasar.Cuerpo(2)["AbrirDocumento"]["CodigoComprobante"], "TiqueFacturaB");
  const auto item = hasar.Cuerpo(3)["ImprimirItem"];
  // The price is the net amount divided by the quantity, with four decimals: 200 / 2 gives
  // 100.0000. The price with VAT, 121, is not what goes out.
  EXPECT_EQ(item["PrecioUnitario"], "100.0000");
  EXPECT_EQ(item["CondicionIVA"], "Gravado");
  EXPECT_EQ(item["CodigoProducto"], "12345678901234");
  // A zero rate makes the line NoGravado, yet the rate field still carries 21.00. Its price is 10
  // / 3, sent as 3.3333.
  const auto sinIVA = hasar.Cuerpo(4)["ImprimirItem"];
  EXPECT_EQ(sinIVA["CondicionIVA"], "NoGravado");
  EXPECT_EQ(sinIVA["AlicuotaIVA"], "21.00");
  EXPECT_EQ(sinIVA["PrecioUnitario"], "3.3333");
  EXPECT_EQ(hasar.Cuerpo(5)["ImprimirDescuentoItem"]["Descripcion"], "DESCUENTOS");
  // The card goes before the cash, whatever the order in which the sale's fields were filled.
  EXPECT_EQ(hasar.Cuerpo(6)["ImprimirPago"]["Descripcion"], "TARJETA");
  EXPECT_EQ(hasar.Cuerpo(7)["ImprimirPago"]["Descripcion"], "EFECTIVO");
  EXPECT_EQ(hasar.Cuerpo(8)["ConfigurarZona"]["Descripcion"], kTituloTransparencia);
}

// Each block has its own simulated printer, which is gone before the next one starts, so the
// positions in Comandos and Cuerpo count from zero again.
TEST_F(ComprobanteFiscalHttp, HasarClienteYRechazos) {
  {
    ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 7}}}});
    LocalPOS.IPImpresora = hasar.Direccion();
    bool abierto = false;
    EXPECT_EQ(ImprimirComprobanteFiscalHasar(Datos("FCA", "Monotributista", "Kiosco Ana"), false, abierto), 7);
    // The customer data is the third command, after the cancel and the state. The ASSERT stops the
    // test before an index past the end is read.
    ASSERT_GE(hasar.Comandos().size(), 3u);
    EXPECT_EQ(hasar.Comandos()[2], "CargarDatosCliente");
    const auto cliente = hasar.Cuerpo(2)["CargarDatosCliente"];
    // The hyphens of 30-71234567-9 are dropped. A Monotributista who receives an A voucher is sent
    // as ResponsableInscripto, and the second additional line carries the legend that tells the
    // difference.
    EXPECT_EQ(cliente["NumeroDocumento"], "30712345679");
    EXPECT_EQ(cliente["ResponsabilidadIVA"], "ResponsableInscripto");
    EXPECT_EQ(cliente["DatosAdicionales2"], kReceptorMonotributo);
  }
  {
    // The name is cut at 50 characters, never inside one: an "ñ" on the 50th
    // stays whole (a split one would stop the voucher).
    ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 8}}}});
    LocalPOS.IPImpresora = hasar.Direccion();
    bool abierto = false;
    // In UTF-8 the ñ takes two bytes, the 50th and the 51st. A cut at 50 bytes would keep half of
    // it; the expected name has 50 characters in 51 bytes.
    const std::string nombre = std::string(49, 'A') + "ñandú";
    EXPECT_EQ(ImprimirComprobanteFiscalHasar(Datos("FCA", "Monotributista", nombre), false, abierto), 8);
    ASSERT_GE(hasar.Comandos().size(), 3u);
    EXPECT_EQ(hasar.Cuerpo(2)["CargarDatosCliente"]["RazonSocial"], std::string(49, 'A') + "ñ");
  }
  {
    // The refusal comes inside a well-formed reply: the fiscal state lists ErrorEjecucion and the
    // number is 0. The three scripted replies answer the cancel, the state and the opening in that
    // order, so only the opening fails.
    const std::string rechazo =
        R"({"AbrirDocumento":{"Estado":{"Impresora":[],"Fiscal":["ErrorEjecucion"]},"NumeroComprobante":0}})";
    ImpresoraHasar hasar({{R"({"Cancelar":{"Estado":{"Impresora":[],"Fiscal":[]}}})"},
                          {R"({"ConsultarEstado":{"Estado":{"Impresora":[],"Fiscal":[]}}})"},
                          {rechazo}});
    LocalPOS.IPImpresora = hasar.Direccion();
    bool abierto = false;
    try {
      ImprimirComprobanteFiscalHasar(Datos("FCB", "Consumidor Final", "Consumidor Final"), false, abierto);
      ADD_FAILURE();
    } catch (const Exception& e) {
      // The message joins the document kind, the translated state and the advice for the user. It
      // is compared whole, so a change in any of the three parts shows here.
      EXPECT_EQ(e.Message(),
                "No se pudo abrir el documento \"TiqueFacturaB\" en la impresora fiscal. Error de ejecución.\n"
                "Verifique que se haya realizado el Cierre Z del dia anterior. Verifique que esté configurado en "
                "Kestrova y en la Impresora Fiscal el tipo de responsabilidad frente al IVA y que coincidan.");
    }
    // A refused opening leaves the flag false, which tells the caller that no document was opened.
    // The busy flag must be free as well, or the next voucher would be turned away.
    EXPECT_FALSE(abierto);
    EXPECT_FALSE(ImpresionEnCurso());
  }
  {
    ImpresoraHasar hasar;
    LocalPOS.IPImpresora = hasar.Direccion();
    bool abierto = false;
    // An unknown voucher type is found after the cancel but before the state is read, so Cancelar
    // is the only command the printer sees.
    EXPECT_THROW(ImprimirComprobanteFiscalHasar(Datos("PSP", "Consumidor Final", "x"), false, abierto), Exception);
    EXPECT_EQ(hasar.Comandos(), std::vector<std::string>{"Cancelar"});
  }
}

// The product's units of reference go in the item's integer field; a
// quantity no int holds (3000000000, from the product row) stops the
// voucher before the item is sent, never a wrapped negative number.
TEST_F(ComprobanteFiscalHttp, HasarUnidadDeReferenciaEnRango) {
  struct Caso {
    double cantidad;
    bool enviado;
  };
  // 2147483647 is the largest 32-bit signed integer and must still pass. 3000000000 kept in 32
  // bits would become 3000000000 − 4294967296 = −1294967296.
  for (const Caso& c : {Caso{12, true}, Caso{2147483647, true}, Caso{3000000000.0, false}}) {
    SCOPED_TRACE(c.cantidad);
    ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 5}}}});
    LocalPOS.IPImpresora = hasar.Direccion();
    TDatosComprobante d = Datos("FCB", "Consumidor Final", "Consumidor Final");
    d.Renglones[0].ConUnidadReferencia = true;
    d.Renglones[0].rCantidadUMX = C(c.cantidad);
    d.Renglones[0].sUnidadUMX = "unidades";
    bool abierto = false;
    if (c.enviado) {
      EXPECT_EQ(ImprimirComprobanteFiscalHasar(d, false, abierto), 5);
      ASSERT_GE(hasar.Comandos().size(), 4u);
      // The field is compared with an integer, so a quantity sent as text would fail. The item is
      // command 3, after the cancel, the state and the opening.
      EXPECT_EQ(hasar.Cuerpo(3)["ImprimirItem"]["UnidadReferencia"], static_cast<int64_t>(c.cantidad));
    } else {
      try {
        ImprimirComprobanteFiscalHasar(d, false, abierto);
        ADD_FAILURE() << "no se rechazó";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  "No se puede imprimir comprobante. La cantidad de la unidad de referencia de Yerba está fuera de "
                  "rango.");
      }
      // The range is checked while the item is prepared, when the document is already open. The
      // list ends at AbrirDocumento: neither the item nor a cancel is sent from here.
      EXPECT_EQ(hasar.Comandos(), (std::vector<std::string>{"Cancelar", "ConsultarEstado", "AbrirDocumento"}));
      EXPECT_TRUE(abierto) << "the open document is the caller's to cancel";
    }
    EXPECT_FALSE(ImpresionEnCurso());
  }
}

// The item goes at its net unit price in base-price mode, so its promotion
// goes net too, as the row holds it whatever its "with taxes" mark, on
// every letter and on a Monotributo station: the printer takes the item and
// its promotion on the same footing, and 2 × 100 net less 20 net closes at
// the sale's 217.80. The line's own discount goes with it.
TEST_F(ComprobanteFiscalHttp, HasarPromocionNetaConSuItem) {
  struct Caso {
    const char *tipo, *estacion, *marca;
    double descuento;
    const char* monto;
  };
  // The expected amount is the promotion plus the line's own discount, both net: 20 + 0 = 20.00,
  // and 20 + 1.5 = 21.50 in the fourth case. The T and F marks come in pairs that expect the same
  // amount.
  const Caso casos[] = {
      {"FCA", "Responsable Inscripto", "T", 0, "20.00"}, {"FCA", "Responsable Inscripto", "F", 0, "20.00"},
      {"FCB", "Responsable Inscripto", "T", 0, "20.00"}, {"FCB", "Responsable Inscripto", "T", 1.5, "21.50"},
      {"FCC", "Monotributista", "T", 0, "20.00"},        {"FCC", "Monotributista", "F", 0, "20.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.estacion + " " + c.marca);
    LocalPOS.sCondicionIVA = c.estacion;
    ImpresoraHasar hasar({}, json{{"AbrirDocumento", {{"NumeroComprobante", 9}}}});
    LocalPOS.IPImpresora = hasar.Direccion();
    TDatosComprobante d = Datos(c.tipo, "Responsable Inscripto", "Kiosco Ana");
    TRenglonComprobante& r = d.Renglones[0];
    r.rPromociones = C(20);
    r.bPromocionConImpuestos = c.marca;
    r.sLeyendaTicket = "2X1 YERBA";
    r.rDescuentos = C(c.descuento);
    // (200 − 20) × 1.21 = 217.80. A net discount of 1.5 takes off 1.5 × 1.21 = 1.815 more, which
    // keeps the total in step with the lines.
    r.rTotal = C(217.80 - c.descuento * 1.21);
    d.Efectivo = d.Total = r.rTotal;
    bool abierto = false;
    EXPECT_EQ(ImprimirComprobanteFiscalHasar(d, false, abierto), 9);
    const auto comandos = hasar.Comandos();
    // The discount is looked up by name because the commands before it depend on the customer and
    // the letter. A position in Comandos is also the position of its body in Cuerpo.
    const auto i = std::find(comandos.begin(), comandos.end(), "ImprimirDescuentoItem");
    ASSERT_NE(i, comandos.end());
    const auto promocion = hasar.Cuerpo(static_cast<size_t>(i - comandos.begin()))["ImprimirDescuentoItem"];
    EXPECT_EQ(promocion["Descripcion"], "2X1 YERBA");
    EXPECT_EQ(promocion["Monto"], c.monto);
    // The mode is compared with that of the command just before, which has to be the item itself.
    // The rule is that both agree, so no fixed value is written here.
    EXPECT_EQ(promocion["ModoBaseTotal"],
              hasar.Cuerpo(static_cast<size_t>(i - comandos.begin()) - 1)["ImprimirItem"]["ModoBaseTotal"]);
  }
}

TEST_F(ComprobanteFiscalHttp, HasarDocumentoNoFiscal) {
  ImpresoraHasar hasar;
  LocalPOS.IPImpresora = hasar.Direccion();
  // The fixture does not save URLWeb, so it is kept here and put back right after printing, before
  // any expectation is checked.
  const std::string web = LocalPOS.URLWeb;
  LocalPOS.URLWeb = "https://kestrova.example";
  ImprimirDocumentoNoFiscalHasar({"CIERRE DE CAJA", "Total: 100"});
  LocalPOS.URLWeb = web;
  // Each text line becomes one ImprimirTextoGenerico, in the order given, so two lines take
  // positions 3 and 4. The three zones follow and come before the closing.
  EXPECT_EQ(hasar.Comandos(), (std::vector<std::string>{"Cancelar", "ConsultarEstado", "AbrirDocumento",
                                                        "ImprimirTextoGenerico", "ImprimirTextoGenerico",
                                                        "ConfigurarZona", "ConfigurarZona", "ConfigurarZona",
                                                        "CerrarDocumento"}));
  EXPECT_EQ(hasar.Cuerpo(2)["AbrirDocumento"]["CodigoComprobante"], "Generico");
  EXPECT_EQ(hasar.Cuerpo(4)["ImprimirTextoGenerico"]["Texto"], "Total: 100");
  EXPECT_EQ(hasar.Cuerpo(5)["ConfigurarZona"]["Descripcion"], "Kestrova");
  EXPECT_EQ(hasar.Cuerpo(6)["ConfigurarZona"]["Descripcion"], "https://kestrova.example");
  EXPECT_EQ(hasar.Cuerpo(7)["ConfigurarZona"]["Descripcion"], "NO VALIDO COMO FACTURA");
}

// The fields of the EPSON requests whose command is `comando`.
std::vector<std::vector<std::string>> Campos(const ImpresoraExt& ext, const std::string& comando) {
  std::vector<std::vector<std::string>> r;
  for (const auto& p : ext.Pedidos()) {
    // The recorded body is text that holds JSON, so it is parsed again. Matches keep the order of
    // sending, which lets the callers tell the first payment from the second.
    const json c = json::parse(p["cuerpo"].get<std::string>());
    if (c["command"] == comando) r.push_back(c["fields"].get<std::vector<std::string>>());
  }
  return r;
}

const std::string kOk = R"({"return code":"0000"})";
// The number is read from the sixth field, as text. The five before it are empty here.
const std::string kNumero57 = R"({"return code":"0000","fields":["","","","","","57"]})";

TEST_F(ComprobanteFiscalHttp, EpsonTiqueFactura) {
  struct Caso {
    const char* nombre;
    std::string tipo;
    std::string precio, codigoIVA;
  };
  // Prices carry four implied decimals: the net 100 goes as 1000000 and the final 121 as 1210000.
  // Letters A and B send the net price with the code for 21 %, while letter C sends the final
  // price with code 0.
  const std::vector<Caso> casos = {
      {"A: precio sin impuestos", "FCA", "1000000", "7"},
      {"B: precio sin impuestos", "FCB", "1000000", "7"},
      {"C: precio final y codigo 0", "FCC", "1210000", "0"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Open, item, two payments, close; then the number the printer gives.
    ImpresoraExt ext({kOk, kOk, kOk, kOk, kOk, kNumero57});
    LocalPOS.IPImpresora = ext.Direccion();
    TDatosComprobante d = Datos(c.tipo, "Responsable Inscripto", "Almacen Sur");
    // The two amounts need not add up to the sale's 242, since only the number of payments and
    // their order are checked. The cash is set first here, yet the card must be sent first.
    d.Efectivo = C(50);
    d.Tarjeta = C(70);
    bool abierto = false;
    EXPECT_EQ(ImprimirComprobanteFiscalEpson(d, false, "", abierto), 57);
    EXPECT_TRUE(abierto);
    const auto items = Campos(ext, "0B02");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0][6], c.precio);
    // The 14-digit product code 12345678901234 is cut to its first 13 characters for this printer.
    EXPECT_EQ(items[0][11], "1234567890123");
    EXPECT_EQ(items[0].back(), c.codigoIVA);
    const auto pagos = Campos(ext, "0B05");
    ASSERT_EQ(pagos.size(), 2u);
    EXPECT_EQ(pagos[0][0], "TARJETA");
    EXPECT_EQ(pagos[1][0], "EFECTIVO");
    const auto apertura = Campos(ext, "0B01");
    ASSERT_EQ(apertura.size(), 1u);
    EXPECT_EQ(apertura[0][5], "T");
    // The customer's tax number goes without hyphens, and the next field, I, matches the
    // customer's Responsable Inscripto condition.
    EXPECT_EQ(apertura[0][6], "30712345679");
    EXPECT_EQ(apertura[0][7], "I");
    // 0B07 is the cancel command, so a voucher that went well must not send it.
    EXPECT_EQ(Campos(ext, "0B07").size(), 0u);
  }
}

TEST_F(ComprobanteFiscalHttp, EpsonRechazosCancelan) {
  const std::string campoNoOpcional = R"({"return code":"0205"})";
  {
    // A drawer the printer refuses is ignored: the voucher still prints.
    ImpresoraExt ext({R"({"return code":"0801"})", kOk, kOk, kOk, kOk, kNumero57});
    LocalPOS.IPImpresora = ext.Direccion();
    // The drawer command goes first and takes the 0801 reply. The four accepted replies then serve
    // the opening, the item, the single payment and the closing, and the last one gives the
    // number.
    LocalPOS.AbrirCajonDeDinero = true;
    TDatosComprobante d = Datos("FCB", "Responsable Inscripto", "Almacen Sur");
    d.Efectivo = C(121);
    bool abierto = false;
    EXPECT_EQ(ImprimirComprobanteFiscalEpson(d, false, "", abierto), 57);
    // Turned off again at once, because the scripts of the next blocks have no reply for a drawer
    // command.
    LocalPOS.AbrirCajonDeDinero = false;
    EXPECT_EQ(Campos(ext, "0B07").size(), 0u);
    EXPECT_EQ(Campos(ext, "0B02").size(), 1u);
  }
  {
    ImpresoraExt ext({campoNoOpcional, kOk});
    LocalPOS.IPImpresora = ext.Direccion();
    bool abierto = false;
    try {
      ImprimirComprobanteFiscalEpson(Datos("FCA", "Responsable Inscripto", "Almacen"), false, "", abierto);
      ADD_FAILURE();
    } catch (const Exception& e) {
      // Only this return code on the opening is tested with the customer-data hint. The start and
      // the hint are checked apart, so the printer's own text between them may vary.
      EXPECT_NE(e.Message().find(". Revise si esta cargado el CUIT, Domicilio y Localidad en el cliente."),
                std::string::npos)
          << e.Message();
      EXPECT_EQ(e.Message().rfind("No se puede imprimir comprobante. Error: \n", 0), 0u);
    }
    // The opening failed, so the flag stays false, but one cancel is still sent. It takes the
    // second scripted reply.
    EXPECT_FALSE(abierto);
    EXPECT_EQ(Campos(ext, "0B07").size(), 1u);
  }
  {
    // The opening is accepted, the first item refused: cancelled, raised once.
    ImpresoraExt ext({kOk, R"({"return code":"0102"})", kOk});
    LocalPOS.IPImpresora = ext.Direccion();
    bool abierto = false;
    int errores = 0;
    try {
      ImprimirComprobanteFiscalEpson(Datos("FCB", "Consumidor Final", "Consumidor Final"), false, "", abierto);
    } catch (const Exception& e) {
      ++errores;
      EXPECT_EQ(e.Message().rfind("No se puede imprimir comprobante. Error en producto: Yerba\n", 0), 0u);
    }
    EXPECT_EQ(errores, 1);
    // The flag says that the opening was accepted, not that the document is still open: by now the
    // voucher has already been cancelled.
    EXPECT_TRUE(abierto);
    const auto p = ext.Pedidos();
    // Opening, refused item and cancel make three requests. Nothing else may come between the
    // refusal and the cancel, and the ASSERT keeps p[2] in range.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(json::parse(p[2]["cuerpo"].get<std::string>())["command"], "0B07");
    EXPECT_FALSE(ImpresionEnCurso());
  }
}

}  // namespace
