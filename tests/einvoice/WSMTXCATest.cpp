// WSMTXCA against the loopback stand-in: the hand-built authorisation
// envelope and its answers, the last authorised number, the generated
// client's records and proxy, the CAE request of a sale with item detail,
// and the operations of the tax-authority client with the fortnight's CAEA
// after a login.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "checkout/uSumaIVA.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAFIPConnectorStandalone.h"
#include "einvoice/uClienteSoap.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uMTXCAService.h"
#include "einvoice/uMTXCAServiceProxy.h"
#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSoapEscritor.h"
#include "einvoice/uSoapLector.h"
#include "einvoice/uSolicitarCAE.h"
#include "support/AfipPrueba.h"
#include "support/RegistroPrueba.h"

namespace {

// Serves both as the namespace and as the prefix of the SOAP actions, so the slash at the end is
// needed.
constexpr const char* kMTXCA = "http://impl.service.wsmtxca.afip.gov.ar/service/";
// A pattern for AfipPrueba::Peticiones, not a plain path: the final $ ties it to the end of the
// address.
constexpr const char* kRutaProd = "/prod/wsmtxca/services/MTXCAService$";

Currency M(double v) { return Currency::FromDouble(v); }

// One item whose figures agree: 2 units at 50 are 100 net, plus 21 of VAT is 121. The VAT subtotal
// repeats the 21 under code 5, and the tests pass the net of 100 separately as M(100). Changing an
// amount here means changing the totals they expect.
TFEAutorizarComprobanteRequest Pedido(const std::string& codigo) {
  TFEAutorizarComprobanteRequest p;
  p.Auth = {"TOKEN-MTX", "SIGN-MTX", 30712345671};
  p.Concepto = 1;
  p.TipoComprobante = TipoComprobanteAFIP(codigo);
  p.PuntoVenta = 3;
  p.TipoDocumento = 96;
  p.NumeroDocumento = 12345678;
  // This request takes the date with hyphens, unlike TSolicitudCAE, which holds 20261218.
  p.FechaEmision = "2026-12-18";
  p.Numero = 42;
  p.CondicionIVAReceptor = 5;
  TFEItem i;
  i.UnidadesMtx = 1;
  i.CodigoMtx = "7790001";
  i.Codigo = "YER-1";
  // Holds quotes, an apostrophe, an ampersand, angle brackets and an accented letter, so that
  // faulty escaping breaks the parsing or alters the text read back.
  i.Descripcion = "Yerba \"Tía\" & <Mate> 'x'";
  i.Cantidad = 2;
  i.CodigoUnidadMedida = 7;
  i.PrecioUnitario = M(50);
  i.CodigoCondicionIVA = 5;
  i.ImporteIVA = M(21);
  i.ImporteItem = M(121);
  p.Items.push_back(i);
  p.SubtotalesIVA.push_back({5, M(21)});
  return p;
}

// The request element of an envelope, parsed back.
TNodoXml Comprobante(const std::string& sobre) {
  // Index 1 because authRequest is the first child and the voucher follows it. Names are looked up
  // without their prefix.
  const TNodoXml doc = LeerXml(sobre);
  return doc.Hijo("Body")->Hijo("autorizarComprobanteRequest")->Hijos.at(1);
}

// The response element carries a namespace prefix and its children carry none, so the reader has
// to find both kinds.
std::string Respuesta(const std::string& contenido) {
  return AfipPrueba::Sobre("<ns2:autorizarComprobanteResponse xmlns:ns2=\"" + std::string(kMTXCA) + "\">" +
                           contenido + "</ns2:autorizarComprobanteResponse>");
}

// The text is pasted in as it is, so a caller that wants an ampersand in the message has to write
// it already escaped.
std::string Falla(const std::string& texto) {
  return AfipPrueba::Sobre("<soap:Fault><faultcode>soap:Server</faultcode><faultstring>" + texto +
                           "</faultstring></soap:Fault>");
}

class WSMTXCA : public testing::Test {
 protected:
  void SetUp() override {
    LocalPOS = TrecPOS{};
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    // Selects the production address, which is why the tests look for their requests under /prod/.
    LocalPOS.bFEEnProduccion = true;
    TAFIPFEv1::VaciarTickets();
  }
  void TearDown() override {
    // The clock is shared by the whole program. An empty function removes the fixed date that
    // CAEADeLaQuincenaTrasElLogin installs, which would otherwise stay in force for later tests.
    EstablecerRelojAFIP({});
    TAFIPFEv1::VaciarTickets();
    LocalPOS = TrecPOS{};
  }

  // Authorises `p` against the stand-in; the message of what it raises, ""
  // when nothing.
  std::string Autorizar(const TFEAutorizarComprobanteRequest& p, const std::string& codigo, TFEResult& r,
                        std::string& mensaje, bool& parcial, Currency percepcion = Currency()) {
    // The VAT summary of the same sale as Pedido: rate 21, tax 21, base 100.
    TSumaIVA suma;
    suma.Agregar(21, M(21), M(100));
    try {
      AutorizarComprobanteWSMTXCA(r, mensaje, parcial, p, M(100), Currency(), Currency(), M(121), codigo, percepcion,
                                  false, suma, true);
      return "";
    } catch (const EDocumentoRechazado& e) {
      // The prefix lets a test tell a rejection by the service apart from other failures that come
      // with a similar text.
      return std::string("rechazo:") + e.what();
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  AfipPrueba afip;
};

// The element names of a node's children, in order.
std::vector<std::string> Nombres(const TNodoXml& n) {
  // Used to compare a whole sequence at once, as the schema fixes the order of the elements and
  // not just their presence.
  std::vector<std::string> r;
  for (const auto& h : n.Hijos) r.push_back(h.Nombre);
  return r;
}

TEST_F(WSMTXCA, SobreDeAutorizacionBienFormadoYEscapado) {
  // Kept in a variable because the same request is written three times: as sent, through the
  // generic writer, and in its logged form.
  const auto fca = Pedido("FCA");
  const std::string sobre = SobreAutorizarComprobanteWSMTXCA(fca, "FCA", M(100), Currency());
  // The generated operations' writer: the request element in the service
  // namespace, its children unqualified.
  EXPECT_NE(sobre.find("<ns1:autorizarComprobanteRequest xmlns:ns1=\"" + std::string(kMTXCA) + "\"><authRequest>"),
            std::string::npos)
      << sobre;
  // The two ways of producing the envelope must give identical text, so a change in the record or
  // in the writer cannot affect only one of them.
  EXPECT_EQ(sobre, SobreMTXCA("autorizarComprobante", PedidoAutorizarComprobanteWSMTXCA(fca, "FCA", M(100), {}),
                              ServicioWSMTXCA().Espacio));
  // Parsed back: well-formed, and the description survives its escaping.
  const TNodoXml c = Comprobante(sobre);
  EXPECT_EQ(c.Nombre, "comprobanteCAERequest");
  const TNodoXml* item = c.Hijo("arrayItems")->Hijo("item");
  // Fatal, because the pointer is dereferenced on the following lines.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->TextoDe("descripcion"), "Yerba \"Tía\" & <Mate> 'x'");
  // Quantities are written with two decimals, so the 2 of the request becomes 2.00.
  EXPECT_EQ(item->TextoDe("cantidad"), "2.00");
  EXPECT_EQ(item->TextoDe("importeIVA"), "21.00");
  EXPECT_EQ(c.TextoDe("importeGravado"), "100.00");
  EXPECT_EQ(c.TextoDe("importeSubtotal"), "100.00");
  EXPECT_EQ(c.TextoDe("importeTotal"), "121.00") << "subtotal + VAT";
  EXPECT_EQ(c.TextoDe("codigoTipoAutorizacion"), "E");
  EXPECT_EQ(c.TextoDe("codigoMoneda"), "PES");
  EXPECT_EQ(c.TextoDe("cotizacionMoneda"), "1.00");
  // Optional blocks with no data must be left out entirely, since an empty block is not the same
  // as an absent one.
  for (const char* ausente : {"arrayComprobantesAsociados", "periodoComprobantesAsociados", "arrayOtrosTributos",
                              "importeOtrosTributos", "arrayDatosAdicionales", "arrayCompradores", "arrayActividades"})
    EXPECT_EQ(c.Hijo(ausente), nullptr) << ausente;
  // Invoice B: no VAT per item.
  const TNodoXml b = Comprobante(SobreAutorizarComprobanteWSMTXCA(Pedido("FCB"), "FCB", M(100), {}));
  EXPECT_EQ(b.Hijo("arrayItems")->Hijo("item")->Hijo("importeIVA"), nullptr);
  // A credit note's associated voucher, without its tax id.
  auto nota = Pedido("NCA");
  // The first value is the issuer's tax id, which the record accepts but the envelope must not
  // contain; the check on the raw text below covers it under any element name.
  nota.ComprobantesAsociados.push_back({20123456786, 3, 1, 41});
  const std::string sn = SobreAutorizarComprobanteWSMTXCA(nota, "NCA", M(100), {});
  const TNodoXml cn = Comprobante(sn);
  const TNodoXml* asoc = cn.Hijo("arrayComprobantesAsociados")->Hijo("comprobanteAsociado");
  ASSERT_NE(asoc, nullptr);
  EXPECT_EQ(Nombres(*asoc), (std::vector<std::string>{"codigoTipoComprobante", "numeroPuntoVenta", "numeroComprobante"}));
  EXPECT_EQ(sn.find("20123456786"), std::string::npos);
  // The logged form carries no credentials.
  const std::string log = SobreAutorizarComprobanteWSMTXCA(fca, "FCA", M(100), {}, true);
  EXPECT_EQ(log.find("TOKEN-MTX"), std::string::npos);
  EXPECT_EQ(log.find("SIGN-MTX"), std::string::npos);
}

// The strict stand-in refuses the voucher in the order the text-built
// envelope had (other taxes after the items), one without its total, and
// one whose request element's children are qualified.
TEST_F(WSMTXCA, ElServidorRechazaLoQueNoSigueElEsquema) {
  auto fca = Pedido("FCA");
  // Gives the voucher a block of other taxes, a base of 100 and a tax of 3, since without it there
  // would be nothing to move out of order.
  fca.OtrosTributos.push_back({kTributoIIBB, "IIBB Prov Salta", M(100), M(3)});
  const std::string valido = SobreAutorizarComprobanteWSMTXCA(fca, "FCA", M(100), {});
  const TServicioSoap servicio = ServicioWSMTXCA(true);
  // Proves that the envelope is accepted as written, so the refusals below come from the edits.
  EXPECT_NO_THROW(LlamarSoap(servicio, "", valido, "autorizarComprobanteResponse"));
  const auto desde = valido.find("<arrayOtrosTributos>");
  // Points just past the closing tag, so that the block is cut out whole.
  const auto hasta = valido.find("</arrayOtrosTributos>") + std::string("</arrayOtrosTributos>").size();
  ASSERT_NE(desde, std::string::npos);
  std::string anterior = valido;
  const std::string tributos = anterior.substr(desde, hasta - desde);
  // The block is removed before the insertion point is looked up: the position found next belongs
  // to the shortened text and would be wrong in the earlier one.
  anterior.erase(desde, hasta - desde);
  anterior.insert(anterior.find("</arrayItems>") + std::string("</arrayItems>").size(), tributos);
  std::string sinTotal = valido;
  // Removes the element with both of its tags; the text stays well-formed and only the schema
  // check can object.
  sinTotal.erase(sinTotal.find("<importeTotal>"),
                 sinTotal.find("</importeTotal>") + std::string("</importeTotal>").size() - sinTotal.find("<importeTotal>"));
  std::string calificado = valido;
  // Both tags are renamed, and ns1 is already declared on the enclosing request, so this is still
  // valid XML whose only difference is the qualified name.
  calificado.replace(calificado.find("<authRequest>"), std::string("<authRequest>").size(), "<ns1:authRequest>");
  calificado.replace(calificado.find("</authRequest>"), std::string("</authRequest>").size(), "</ns1:authRequest>");
  const std::pair<std::string, std::string> casos[] = {
      {anterior, "elemento fuera de orden: autorizarComprobanteRequest/comprobanteCAERequest/arrayOtrosTributos"},
      {sinTotal, "falta el elemento requerido autorizarComprobanteRequest/comprobanteCAERequest/importeTotal"},
      {calificado, "elemento calificado: autorizarComprobanteRequest/authRequest"},
  };
  for (const auto& [sobre, motivo] : casos) {
    SCOPED_TRACE(motivo);
    try {
      LlamarSoap(servicio, "", sobre, "autorizarComprobanteResponse");
      ADD_FAILURE() << "aceptada";
    } catch (const ESoapFault& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Solicitud fuera del esquema: " + motivo, 0), 0u) << e.what();
    }
  }
}

// The perception is declared among the other taxes (by the caller, above
// 3000 on A vouchers): never again inside the taxed amount.
TEST_F(WSMTXCA, LaPercepcionNoEntraEnElGravado) {
  struct Caso {
    const char* codigo;
    double percepcion;
    const char* gravado;
  };
  // 3000.00 and 3000.01 lie on either side of the threshold for A vouchers, and the other two
  // cases cover a credit note and a B voucher. The expected taxed amount is 100.00 in the four of
  // them.
  const Caso casos[] = {{"FCA", 3000.00, "100.00"},
                        {"FCA", 3000.01, "100.00"},
                        {"NCA", 4000, "100.00"},
                        {"FCB", 5000, "100.00"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + " " + std::to_string(c.percepcion));
    // Forgets the requests of the previous case; the check for exactly one request depends on it.
    afip.Limpiar();
    TFEResult r;
    std::string mensaje;
    bool parcial = false;
    // The perception goes only as the separate argument while the request itself declares no other
    // taxes, so if the amount leaked into the taxed sum it would show as 3100.00 instead of
    // 100.00.
    EXPECT_EQ(Autorizar(Pedido(c.codigo), c.codigo, r, mensaje, parcial, M(c.percepcion)), "");
    const auto p = afip.Peticiones(kRutaProd);
    ASSERT_EQ(p.size(), 1u);
    // The authorisation is sent with an empty action in quotes, whereas the generated proxy sends
    // the name of the operation.
    EXPECT_EQ(p[0]["soapaction"], "\"\"");
    EXPECT_EQ(p[0]["content_type"], "text/xml; charset=utf-8");
    const TNodoXml comp = Comprobante(p[0]["cuerpo"].get<std::string>());
    EXPECT_EQ(comp.TextoDe("importeGravado"), c.gravado);
    EXPECT_EQ(comp.TextoDe("importeSubtotal"), c.gravado);
  }
}

TEST_F(WSMTXCA, RespuestasDeLaAutorizacion) {
  const std::string obs =
      "<arrayObservaciones><codigoDescripcion><codigo>10</codigo><descripcion>Observado</descripcion>"
      "</codigoDescripcion></arrayObservaciones>";
  // The service dates the expiry with hyphens; the result has to hold it compact, 2026-12-28 as
  // 20261228.
  const std::string comp =
      "<comprobanteResponse><CAE>76123456789099</CAE><fechaVencimientoCAE>2026-12-28</fechaVencimientoCAE>"
      "</comprobanteResponse>";
  // lanza is what Autorizar returns: empty when nothing is raised, or the message, with its prefix
  // for a rejection. observaciones and mensaje are checked apart because some failures fill only
  // the first.
  struct Caso {
    const char* nombre;
    std::string cuerpo;
    int estado;
    std::string lanza;  // "" nothing
    bool aprobado, parcial, psp;
    std::string cae, vence, observaciones, mensaje;
  };
  // Only a result of R raises. O is an approval with parcial set and its observations in mensaje,
  // while A drops them. Faults, unknown results and incomplete answers return normally with the
  // reason in Observaciones, so a caller has to look at Aprobado. PermitePSP becomes true for a
  // rejection and for a fault, but not for an answer that cannot be understood.
  const std::vector<Caso> casos{
      {"aprobada", Respuesta("<resultado>A</resultado>" + comp), 200, "", true, false, false, "76123456789099",
       "20261228", "", ""},
      {"aprobada con observaciones", Respuesta("<resultado>O</resultado>" + comp + obs), 200, "", true, true, false,
       "76123456789099", "20261228", "", " *10 : Observado\n"},
      // The word in a text of the answer does not make it a fault.
      {"aprobada que menciona Fault",
       Respuesta("<resultado>A</resultado>" + comp +
                 "<arrayObservaciones><codigoDescripcion><codigo>1</codigo><descripcion>Fault tolerante"
                 "</descripcion></codigoDescripcion></arrayObservaciones>"),
       200, "", true, false, false, "76123456789099", "20261228", "", ""},
      {"rechazada",
       Respuesta("<resultado>R</resultado><arrayErrores><codigoDescripcion><codigo>10015</codigo><descripcion>"
                 "Documento invalido</descripcion></codigoDescripcion></arrayErrores>" +
                 obs),
       200, "rechazo:Rechazado: 10015 : Documento invalido\n *10 : Observado\n", false, false, true, "", "",
       "Error Rechazado: 10015 : Documento invalido\n *10 : Observado\n",
       "Error Rechazado: 10015 : Documento invalido\n *10 : Observado\n"},
      {"falla SOAP", Falla("Token vencido &amp; rechazado"), 500, "", false, false, true, "", "",
       "AFIP SOAP Fault: Token vencido & rechazado", "AFIP SOAP Fault: Token vencido & rechazado"},
      {"falla sin texto", AfipPrueba::Sobre("<soap:Fault><faultcode>x</faultcode></soap:Fault>"), 500, "", false,
       false, true, "", "", "", ""},
      {"resultado desconocido", Respuesta("<resultado>X</resultado>"), 200, "", false, false, false, "", "",
       "Unknown result code: X", ""},
      {"sin respuesta", AfipPrueba::Sobre("<otraCosa/>"), 200, "", false, false, false, "", "",
       "Could not find \"autorizarComprobanteResponse\" in the response.", ""},
      {"sin resultado", Respuesta(comp), 200, "", false, false, false, "", "",
       "Could not find \"resultado\" in the response.", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    RegistroPrueba registro;
    afip.Responder("wsmtxca", c.cuerpo, c.estado);
    TFEResult r;
    // A marker to show that the call leaves this field alone, whatever the answer.
    r.Resultado = "previo";
    std::string mensaje;
    // Starts as true so that a case expecting false proves the call writes it.
    bool parcial = true;
    EXPECT_EQ(Autorizar(Pedido("FCA"), "FCA", r, mensaje, parcial), c.lanza);
    EXPECT_EQ(r.Aprobado, c.aprobado);
    EXPECT_EQ(parcial, c.parcial);
    EXPECT_EQ(r.PermitePSP, c.psp);
    EXPECT_EQ(r.CAE, c.cae);
    EXPECT_EQ(r.FchVtoCAE, c.vence);
    // The number 42 of the request is stored only on approval; in the other cases it stays at 0,
    // so a failed voucher does not look numbered.
    EXPECT_EQ(r.Numero, c.aprobado ? 42 : 0);
    EXPECT_EQ(r.Resultado, "previo");
    // A fault without a faultstring gets a text that goes on after a fixed start, so only the
    // prefix is compared, and both outputs must hold the same text.
    if (std::string(c.nombre) == "falla sin texto") {
      EXPECT_EQ(r.Observaciones.rfind("Unknown AFIP SOAP Fault: ", 0), 0u);
      EXPECT_EQ(mensaje, r.Observaciones);
    } else {
      EXPECT_EQ(r.Observaciones, c.observaciones);
      EXPECT_EQ(mensaje, c.mensaje);
    }
    EXPECT_EQ(registro.Cuantas("TOKEN-MTX"), 0u);
    EXPECT_EQ(registro.Cuantas("SIGN-MTX"), 0u);
    // The request must be logged for diagnosis, which gives the two checks above their meaning:
    // the credentials are absent from a log that does contain the envelope.
    EXPECT_TRUE(registro.Hay("SOAP Request para AutorizarComprobanteWSMTXCA:"));
  }
}

TEST_F(WSMTXCA, FallasDelIntercambio) {
  TFEResult r;
  std::string mensaje;
  bool parcial = false;
  // Not XML at all (a proxy's error page): no CAE came back.
  afip.Responder("wsmtxca", "Bad gateway", 502);
  // Unlike a SOAP fault, an answer that is not XML raises an exception. The original error is
  // nested in parentheses in its message, while mensaje holds it without the retry text.
  EXPECT_EQ(Autorizar(Pedido("FCA"), "FCA", r, mensaje, parcial).rfind(
                "CAE no valido, reintente. (Error Exception en Factura electronica: ", 0),
            0u);
  EXPECT_TRUE(r.PermitePSP);
  EXPECT_EQ(mensaje.rfind("Error Exception en Factura electronica: ", 0), 0u);
  // Nobody listening.
  auto p = Pedido("FCA");
  LocalPOS.AFIPWSMTXCAProduccion = "http://127.0.0.1:1/wsmtxca/services/MTXCAService";
  EXPECT_EQ(Autorizar(p, "FCA", r, mensaje, parcial).rfind("CAE no valido, reintente. (", 0), 0u);
  LocalPOS.AFIPWSMTXCAProduccion.clear();
  // No ticket: nothing is sent.
  afip.Limpiar();
  // An empty sign is enough to stop the call. No exception is raised; the reason is left in
  // Observaciones.
  p.Auth.Sign.clear();
  EXPECT_EQ(Autorizar(p, "FCA", r, mensaje, parcial), "");
  EXPECT_EQ(r.Observaciones, "Token and Sign must be provided.");
  // The same result object had true from the failures above, so this also shows that the field is
  // reset at the start of a call.
  EXPECT_FALSE(r.PermitePSP);
  EXPECT_TRUE(afip.Peticiones("wsmtxca").empty());
}

TEST_F(WSMTXCA, UltimoComprobanteAutorizado) {
  const auto resp = [](const std::string& r) {
    return AfipPrueba::Sobre("<ns2:consultarUltimoComprobanteAutorizadoResponse xmlns:ns2=\"" + std::string(kMTXCA) +
                             "\">" + r + "</ns2:consultarUltimoComprobanteAutorizadoResponse>");
  };
  // Builds an error block with a given code; the description is irrelevant because the outcome
  // depends on the code.
  const auto errores = [](const char* codigo) {
    return std::string("<arrayErrores><codigoDescripcion><codigo>") + codigo +
           "</codigo><descripcion>x</descripcion></codigoDescripcion></arrayErrores>";
  };
  struct Caso {
    const char* nombre;
    std::string cuerpo;  // "" the stand-in's own answer (41)
    int estado;
    bool ok;
    int32_t numero, tipo;
    std::string error;
  };
  // Code 1502 is not a failure: it means there are no vouchers yet, so the query succeeds with 0
  // and the next voucher would be number 1. With another code the missing number makes the query
  // fail. On failure the voucher type is left at 0.
  const std::vector<Caso> casos{
      {"numero", "", 200, true, 41, 6, ""},
      {"sin comprobantes", resp(errores("1502")), 200, true, 0, 6, ""},
      {"otro error", resp(errores("1600")), 200, false, 0, 0, "Could not find \"numeroComprobante\" in the response."},
      {"falla", Falla("Servicio caido"), 500, false, 0, 0, "AFIP SOAP Fault: Servicio caido"},
      {"sin cuerpo", "<?xml version=\"1.0\"?><nada/>", 200, false, 0, 0, "Could not find SOAP Body in the response."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    afip.Limpiar();
    if (!c.cuerpo.empty()) afip.Responder("wsmtxca", c.cuerpo, c.estado);
    TFEConsultarUltimoAutorizadoResult r;
    ConsultarUltimoComprobanteWSMTXCA(r, 30712345671, "TK", "SG", 3, "FCB", true);
    EXPECT_EQ(r.Ok, c.ok);
    EXPECT_EQ(r.CbteNro, c.numero);
    EXPECT_EQ(r.CbteTipo, c.tipo);
    // The point of sale is filled in even when the query fails, unlike the number and the type.
    EXPECT_EQ(r.PtoVta, 3);
    EXPECT_EQ(r.Error, c.error);
    const auto p = afip.Peticiones(kRutaProd);
    ASSERT_EQ(p.size(), 1u);
    // Copied into a value because the parsed document is a temporary that ends with this
    // statement; a reference into it would dangle.
    const TNodoXml op = LeerXml(p[0]["cuerpo"].get<std::string>()).Hijo("Body")->Hijos.at(0);
    EXPECT_EQ(op.Nombre, "consultarUltimoComprobanteAutorizadoRequest");
    // The inner element begins with consulta and the outer one with consultar; the two spellings
    // belong to the service and must not be unified.
    EXPECT_EQ(op.Hijo("consultaUltimoComprobanteAutorizadoRequest")->TextoDe("codigoTipoComprobante"), "6");
  }
  // Homologation by the flag, and an address setting wins over the fallback.
  afip.Limpiar();
  TFEConsultarUltimoAutorizadoResult r;
  // The flag of the call decides here, since LocalPOS.bFEEnProduccion is still true from SetUp.
  ConsultarUltimoComprobanteWSMTXCA(r, 1, "TK", "SG", 3, "FCA", false);
  EXPECT_EQ(afip.Peticiones("/homo/wsmtxca/").size(), 1u);
  LocalPOS.AFIPWSMTXCAHomologacion = afip.Url("/otra/wsmtxca/services/MTXCAService");
  ConsultarUltimoComprobanteWSMTXCA(r, 1, "TK", "SG", 3, "FCA", false);
  EXPECT_EQ(afip.Peticiones("/otra/wsmtxca/").size(), 1u);
  EXPECT_TRUE(r.Ok);
  // The result is reused after a successful query, so this also proves that Ok goes back to false
  // when the token is missing.
  ConsultarUltimoComprobanteWSMTXCA(r, 1, "", "SG", 3, "FCA", false);
  EXPECT_EQ(r.Error, "Token and Sign must be provided.");
  EXPECT_FALSE(r.Ok);
}

// The address settings read the published addresses as their defaults,
// the same ones the client falls back on when a setting is empty.
TEST(DireccionesAFIP, AjustesConLasDireccionesPublicadas) {
  // Default construction gives the published addresses, which makes this record the single source
  // the settings are compared with.
  const TDireccionesAFIP publicadas;
  // Pairs the name of each setting with its address. A new address needs a row here to be covered.
  const std::pair<const char*, std::string> claves[] = {
      {"AFIPWSAAProduccion", publicadas.WSAAProduccion},
      {"AFIPWSAAHomologacion", publicadas.WSAAHomologacion},
      {"AFIPWSFEProduccion", publicadas.WSFEProduccion},
      {"AFIPWSFEHomologacion", publicadas.WSFEHomologacion},
      {"AFIPA5Produccion", publicadas.A5Produccion},
      {"AFIPWSMTXCAProduccion", publicadas.WSMTXCAProduccion},
      {"AFIPWSMTXCAHomologacion", publicadas.WSMTXCAHomologacion},
  };
  for (const auto& [nombre, direccion] : claves) {
    SCOPED_TRACE(nombre);
    const TClaveConfiguracion* clave = nullptr;
    // Looks the setting up by name and keeps a pointer into the catalogue, which is used after the
    // loop and so relies on the catalogue still being there. A name that is missing leaves it null
    // and stops the test.
    for (const auto& k : CatalogoConfiguracion())
      if (std::string(k.Nombre) == nombre) clave = &k;
    ASSERT_NE(clave, nullptr);
    EXPECT_EQ(clave->Defecto, direccion);
    EXPECT_EQ(direccion.rfind("https://", 0), 0u);
  }
  EXPECT_NE(publicadas.WSMTXCAProduccion.find("/wsmtxca/services/MTXCAService"), std::string::npos);
  EXPECT_NE(publicadas.WSMTXCAHomologacion.find("/wsmtxca/services/MTXCAService"), std::string::npos);
}

// ---- The generated client's records and proxy.

std::string Escrito(const ComprobanteType& c) {
  // Writes just the voucher, without authRequest, so it is the first child here and not the second
  // as in Comprobante. The voucher element is opened and left for Terminar to close.
  TEscritorSoap w(kMTXCA, "autorizarComprobanteRequest", false);
  w.Abrir("comprobanteCAERequest");
  Escribir(w, c);
  return w.Terminar();
}

TEST_F(WSMTXCA, RegistrosOpcionalesYRequeridos) {
  ComprobanteType c;
  // A zero is treated according to the field: an optional amount of 0 disappears, while a required
  // one has to be written as 0.00 even if it was not assigned, as importeSubtotal shows.
  c.importeGravado = Currency();  // optional 0: left out
  c.importeTotal = Currency();    // required 0: written
  // The list exists from construction, so an item can be added at once.
  c.arrayItems->push_back({});
  c.arrayItems->back().descripcion = "A & B";
  c.arrayOtrosTributos.reset();
  const TNodoXml n = LeerXml(Escrito(c)).Hijo("Body")->Hijos.at(0).Hijos.at(0);
  EXPECT_EQ(n.Hijo("importeGravado"), nullptr);
  EXPECT_EQ(n.TextoDe("importeTotal"), "0.00");
  EXPECT_EQ(n.TextoDe("importeSubtotal"), "0.00");
  // TextoDe gives an empty text for an element that does not exist, so this check alone could not
  // tell absent from empty; the next one does.
  EXPECT_EQ(n.TextoDe("codigoAutorizacion"), "");
  EXPECT_EQ(n.Hijo("codigoAutorizacion"), nullptr);
  EXPECT_EQ(n.TextoDe("codigoTipoAutorizacion"), "A");
  EXPECT_EQ(n.TextoDe("cancelaEnMismaMonedaExtranjera"), "S");
  EXPECT_EQ(n.Hijo("arrayItems")->Hijo("item")->TextoDe("descripcion"), "A & B");
  EXPECT_NE(n.Hijo("arraySubtotalesIVA"), nullptr);  // exists from the start
  EXPECT_EQ(n.Hijo("arrayOtrosTributos"), nullptr);  // dropped by the caller
  // The reader returns an optional: A can be read and written back, and a letter outside the
  // enumeration gives no value instead of an error.
  EXPECT_EQ(TextoEnum(*LeerResultadoSimpleType("A")), "A");
  EXPECT_EQ(LeerResultadoSimpleType("P"), std::nullopt);
  // Amounts have at least two decimals and up to the four that Currency holds: 12.5 becomes 12.50,
  // and the smallest unit becomes 0.0001 without being rounded away.
  EXPECT_EQ(ImporteMTXCA(M(12.5)), "12.50");
  EXPECT_EQ(ImporteMTXCA(Currency::FromRaw(1)), "0.0001");
  // A response without comprobante still has one, empty.
  const auto vacia = LeerConsultarComprobanteResponse(LeerXml("<consultarComprobanteResponse/>"));
  // The nested record is part of the response by value, so it can be read without a null check and
  // shows zeros when the answer has no voucher.
  EXPECT_EQ(vacia.comprobante.codigoAutorizacion, 0);
  EXPECT_EQ(vacia.comprobante.importeTotal, Currency());
}

TEST_F(WSMTXCA, ProxyDireccionYAccion) {
  // Guards against an operation being dropped from or added to the generated list unnoticed.
  EXPECT_EQ(OperacionesMTXCA().size(), 27u);
  EXPECT_EQ(AccionSoapMTXCA("consultarComprobante"), std::string(kMTXCA) + "consultarComprobante");
  ConsultarComprobanteRequestType p;
  p.authRequest->token = "T&K";
  p.authRequest->sign = "SG";
  p.authRequest->cuitRepresentada = 30712345671;
  p.consultaComprobanteRequest->codigoTipoComprobante = 6;
  p.consultaComprobanteRequest->numeroPuntoVenta = 3;
  p.consultaComprobanteRequest->numeroComprobante = 16;
  // A proxy fixes its address when it is created: antes was made before the switch to homologation
  // and goes on to production, despues goes to homologation, and propia uses the address it was
  // given.
  auto antes = CrearProxyMTXCAServicePortType("SOAP:", "HTTP:", "");
  RegistrarMetadatosMTXCA(false);
  auto despues = CrearProxyMTXCAServicePortType("SOAP:", "HTTP:", "");
  auto propia = CrearProxyMTXCAServicePortType("SOAP:", "HTTP:", afip.Url("/propia/wsmtxca/services/MTXCAService"));
  // Put back before the calls are made; despues still reaches /homo/, which shows that a later
  // change does not move an existing proxy.
  RegistrarMetadatosMTXCA(true);
  const auto r = antes->consultarComprobante(p);
  EXPECT_EQ(r.comprobante.codigoAutorizacion, 76123456789013);
  // The answer's amount is compared as Currency, so 121.5 and 121.50 are the same value.
  EXPECT_EQ(r.comprobante.importeTotal, M(121.5));
  EXPECT_EQ(r.comprobante.arrayItems->size(), 1u);
  despues->consultarComprobante(p);
  propia->consultarComprobante(p);
  const auto peticiones = afip.Peticiones("wsmtxca");
  ASSERT_EQ(peticiones.size(), 3u);
  // Requests are recorded in order of arrival, so the indexes follow the three calls above.
  EXPECT_EQ(peticiones[0]["ruta"], "/prod/wsmtxca/services/MTXCAService");
  EXPECT_EQ(peticiones[1]["ruta"], "/homo/wsmtxca/services/MTXCAService");
  EXPECT_EQ(peticiones[2]["ruta"], "/propia/wsmtxca/services/MTXCAService");
  EXPECT_EQ(peticiones[0]["soapaction"], "\"" + std::string(kMTXCA) + "consultarComprobante\"");
  const TNodoXml op = LeerXml(peticiones[0]["cuerpo"].get<std::string>()).Hijo("Body")->Hijos.at(0);
  EXPECT_EQ(op.Nombre, "consultarComprobanteRequest");
  // The ampersand must come back intact, which shows that the token is escaped when it is written.
  EXPECT_EQ(op.Hijo("authRequest")->TextoDe("token"), "T&K");
  EXPECT_EQ(op.Hijo("consultaComprobanteRequest")->TextoDe("numeroComprobante"), "16");
  const auto d = antes->dummy();
  EXPECT_EQ(d.appserver + d.authserver + d.dbserver, "OKOKOK");
}

// ---- The CAE of a sale with item detail.

TRenglonFE Linea(double iva, double precio, double neto, const std::string& nombre = "Yerba") {
  // The price includes VAT and the net does not: Linea(21, 121, 100) is one unit sold at 121 with
  // 21 of tax. Callers have to keep the two in step with the rate.
  TRenglonFE l;
  l.rPorcIVA = iva;
  l.rPrecioU = M(precio);
  l.rNeto = M(neto);
  l.rCantidad = 1;
  l.sEAN = "7790001";
  l.sCodProducto = "YER-1";
  l.sNombre = nombre;
  return l;
}

// The same sale as in the WSFEv1 tests, a document number and no tax id, with 15 as the last
// number used, so the voucher goes out as 16.
TSolicitudCAE Venta(const std::string& codigo, std::vector<TRenglonFE> lineas) {
  TSolicitudCAE s;
  s.Codigo = codigo;
  s.Renglones = std::move(lineas);
  s.Cliente = {"", "12345678", "Consumidor Final"};
  s.TipoComprobante = TipoComprobanteAFIP(codigo);
  s.PuntoDeVenta = 3;
  s.UltimoNumero = 15;
  s.Fecha = "20261218";
  return s;
}

class CAEWSMTXCA : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    // The table has to exist with a row for idPV 3 before a CAE is requested, as the key and
    // certificate of the point of sale are read from it.
    Sql("CREATE TABLE PuntosVenta(idPV INTEGER, sAfipKey TEXT, sAfipCrt TEXT)");
    Sql("INSERT INTO PuntosVenta VALUES (3, '" + afip.Llave() + "', '" + afip.Certificado() + "')");
    LocalPOS.sPais = "Argentina";
    LocalPOS.sCUIT = "30-71234567-1";
    LocalPOS.idPV = "3";
    // This switch sends the CAE request to WSMTXCA; with it off the same sale would go to WSFEv1.
    LocalPOS.bUsarGetin = true;
    LocalPOS.bFEEnProduccion = true;
    // High enough for the sales of these tests; RechazoYMontoMaximo lowers it to provoke the
    // refusal.
    LocalPOS.rMontoMaximoTicket = M(1000000);
    TAFIPFEv1::VaciarTickets();
    LocalPOS.AFIPTOKEN = "TOKEN-GUARDADO";
    LocalPOS.AFIPSIGN = "SIGN-GUARDADO";
    LocalPOS.AFIPEXPIRATION = "2099-01-01T00:00:00.000-03:00";
  }
  void TearDown() override {
    TAFIPFEv1::VaciarTickets();
    LocalPOS.sPais.clear();
    LocalPOS.sCUIT.clear();
    LocalPOS.idPV.clear();
    // Must be turned off again, because tests that share the global and expect WSFEv1 would
    // otherwise be sent to the other service.
    LocalPOS.bUsarGetin = false;
    LocalPOS.AFIPTOKEN.clear();
    LocalPOS.AFIPSIGN.clear();
    LocalPOS.AFIPEXPIRATION.clear();
    BaseLocalPrueba::TearDown();
  }
  // The voucher as it went to the stand-in.
  TNodoXml Enviado() {
    const auto p = afip.Peticiones(kRutaProd);
    // A fatal assertion cannot be used in a function that returns a value, so this only records
    // the failure; if there was no request, at(0) below throws.
    EXPECT_EQ(p.size(), 1u);
    return Comprobante(p.at(0)["cuerpo"].get<std::string>());
  }
  AfipPrueba afip;
};

TEST_F(CAEWSMTXCA, ItemsImportesYDocumento) {
  struct Caso {
    const char* nombre;
    TSolicitudCAE venta;
    const char* precio;
    const char* item;
    const char* iva;  // nullptr: no importeIVA
    const char* condicion;
  };
  // A customer with a tax id and no document: the voucher has to carry type 80 and that number,
  // not the type 96 of the other cases.
  auto cuitFijo = Venta("FCB", {Linea(21, 121, 100)});
  cuitFijo.Cliente = {"20111111112", "", "Consumidor Final"};
  // Invoice B shows the price with VAT, 121.00, and leaves the tax of the item out. Invoice A
  // shows the net price, 100.00, and the 21.00 apart. In both the item adds up to 121.00. At rate
  // 0 there is no tax element even on an A, and the VAT condition changes from 5 to 3.
  const std::vector<Caso> casos{
      {"factura B", Venta("FCB", {Linea(21, 121, 100)}), "121.00", "121.00", nullptr, "5"},
      {"factura A", Venta("FCA", {Linea(21, 121, 100)}), "100.00", "121.00", "21.00", "5"},
      {"tasa 0", Venta("FCA", {Linea(0, 100, 100)}), "100.00", "100.00", nullptr, "3"},
      {"CUIT genérico", cuitFijo, "121.00", "121.00", nullptr, "5"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Enviado expects exactly one request, so the previous case's must be gone.
    afip.Limpiar();
    TFEResult r;
    SolicitarCAE(r, c.venta);
    EXPECT_TRUE(r.Aprobado);
    EXPECT_EQ(r.CAE, "76123456789013");
    EXPECT_EQ(r.FchVtoCAE, "20261228");
    EXPECT_EQ(r.Numero, 16);
    const TNodoXml comp = Enviado();
    EXPECT_EQ(comp.TextoDe("numeroComprobante"), "16");
    // The sale holds 20261218, which is rewritten with hyphens for this service.
    EXPECT_EQ(comp.TextoDe("fechaEmision"), "2026-12-18");
    const TNodoXml* item = comp.Hijo("arrayItems")->Hijo("item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->TextoDe("precioUnitario"), c.precio);
    EXPECT_EQ(item->TextoDe("importeItem"), c.item);
    EXPECT_EQ(item->TextoDe("codigoCondicionIVA"), c.condicion);
    EXPECT_EQ(item->TextoDe("codigoMtx"), "7790001");
    EXPECT_EQ(item->TextoDe("codigoUnidadMedida"), "7");
    // A null expectation means that the element must be absent, which is not the same as present
    // with 0.00.
    if (c.iva)
      EXPECT_EQ(item->TextoDe("importeIVA"), c.iva);
    else
      EXPECT_EQ(item->Hijo("importeIVA"), nullptr);
    if (std::string(c.nombre) == "CUIT genérico") {
      EXPECT_EQ(comp.TextoDe("codigoTipoDocumento"), "80");
      EXPECT_EQ(comp.TextoDe("numeroDocumento"), "20111111112");
    } else {
      EXPECT_EQ(comp.TextoDe("codigoTipoDocumento"), "96");
    }
  }
  // A rate without a service code could not add up: refused, nothing sent.
  afip.Limpiar();
  TFEResult r;
  // The failure has to come before the exchange, so no number is used up at the service by a
  // voucher whose totals would not match.
  EXPECT_THROW(SolicitarCAE(r, Venta("FCA", {Linea(19, 119, 100)})), EErrorFEOthers);
  EXPECT_TRUE(afip.Peticiones(kRutaProd).empty());
}

// Net 100, internal taxes 5, VAT 21 and IIBB 3 on an invoice A: the
// strict stand-in accepted the request, whose elements follow the schema's
// order (other taxes before the items) and whose parts add up to the total:
// subtotal 100 (the net: internal taxes are declared once, among the other
// taxes) + VAT 21 + other taxes 8 = 129, the sale's total.
TEST_F(CAEWSMTXCA, TotalesSubtotalesYTributos) {
  auto l = Linea(21, 121, 100);
  l.rValorImpInterno = M(5);
  // A percentage, not an amount: 3 % of the net 100 gives the 3.00 of IIBB checked below.
  l.rPorcDGR = 3;
  TFEResult r;
  SolicitarCAE(r, Venta("FCA", {l}));
  EXPECT_TRUE(r.Aprobado);
  TNodoXml comp = Enviado();
  // The whole list is compared, so an element that is added, lost or moved fails here with the
  // names printed.
  EXPECT_EQ(Nombres(comp), (std::vector<std::string>{
                               "codigoTipoComprobante", "numeroPuntoVenta", "numeroComprobante", "fechaEmision",
                               "codigoTipoAutorizacion", "codigoTipoDocumento", "numeroDocumento",
                               "condicionIVAReceptor", "importeGravado", "importeSubtotal", "importeOtrosTributos",
                               "importeTotal", "codigoMoneda", "cotizacionMoneda", "cancelaEnMismaMonedaExtranjera",
                               "codigoConcepto", "arrayOtrosTributos", "arrayItems", "arraySubtotalesIVA"}));
  EXPECT_EQ(comp.TextoDe("importeGravado"), "100.00");  // the net alone
  EXPECT_EQ(comp.TextoDe("importeSubtotal"), "100.00");
  EXPECT_EQ(comp.TextoDe("importeOtrosTributos"), "8.00");
  EXPECT_EQ(comp.TextoDe("importeTotal"), "129.00");
  const TNodoXml* sub = comp.Hijo("arraySubtotalesIVA");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->Hijo("subtotalIVA")->TextoDe("codigo"), "5");
  EXPECT_EQ(sub->Hijo("subtotalIVA")->TextoDe("importe"), "21.00");
  const auto tributos = comp.Hijo("arrayOtrosTributos")->HijosLlamados("otroTributo");
  // One entry per tax, the internal taxes first and the IIBB second; 5.00 + 3.00 is the 8.00
  // declared in importeOtrosTributos.
  ASSERT_EQ(tributos.size(), 2u);
  EXPECT_EQ(tributos[0]->TextoDe("descripcion"), "Impuestos Internos");
  EXPECT_EQ(tributos[0]->TextoDe("importe"), "5.00");
  EXPECT_EQ(tributos[0]->TextoDe("baseImponible"), "108.00");
  EXPECT_EQ(tributos[1]->TextoDe("codigo"), "2");
  EXPECT_EQ(tributos[1]->TextoDe("importe"), "3.00");
  // Invoice C: no subtotals nor other taxes, the net is the total.
  afip.Limpiar();
  SolicitarCAE(r, Venta("FCC", {Linea(21, 121, 100)}));
  comp = Enviado();
  EXPECT_EQ(comp.Hijo("arraySubtotalesIVA"), nullptr);
  EXPECT_EQ(comp.Hijo("arrayOtrosTributos"), nullptr);
  // In a type C voucher the VAT is not shown apart, so the taxed amount is the full price: 100 +
  // 21 = 121.00.
  EXPECT_EQ(comp.TextoDe("importeGravado"), "121.00");
  EXPECT_EQ(comp.TextoDe("importeTotal"), "121.00");
  // Credit note: the associated invoice of the same letter, at the point of
  // sale it was issued at (another station's or its CAEA one); this
  // station's (3) when the note knows none.
  for (const int32_t puntoVenta : {0, 7}) {
    SCOPED_TRACE(puntoVenta);
    afip.Limpiar();
    auto nota = Venta("NCB", {Linea(21, 121, 100)});
    // A number other than the default makes the request carry the block of associated vouchers.
    nota.NumeroAsociado = 9;
    nota.PuntoVentaAsociado = puntoVenta;
    SolicitarCAE(r, nota);
    comp = Enviado();
    const TNodoXml* asoc = comp.Hijo("arrayComprobantesAsociados")->Hijo("comprobanteAsociado");
    ASSERT_NE(asoc, nullptr);
    // The note is an NCB, so the voucher it refers to is an invoice of letter B, type 6.
    EXPECT_EQ(asoc->TextoDe("codigoTipoComprobante"), "6");
    EXPECT_EQ(asoc->TextoDe("numeroPuntoVenta"), puntoVenta == 0 ? "3" : "7");
    EXPECT_EQ(asoc->TextoDe("numeroComprobante"), "9");
  }
}

TEST_F(CAEWSMTXCA, RechazoYMontoMaximo) {
  afip.Responder("wsmtxca", Respuesta("<resultado>R</resultado><arrayErrores><codigoDescripcion><codigo>7</codigo>"
                                      "<descripcion>No</descripcion></codigoDescripcion></arrayErrores>"));
  TFEResult r;
  // The rejection keeps its own exception type on the way up from the authorisation, so that
  // callers can tell it from a failed connection.
  EXPECT_THROW(SolicitarCAE(r, Venta("FCB", {Linea(21, 121, 100)})), EDocumentoRechazado);
  EXPECT_TRUE(r.PermitePSP);
  // Equal to the total of the sale, 100 + 21 = 121: as with WSFEv1, reaching the maximum is enough
  // to be refused, and nothing is sent.
  LocalPOS.rMontoMaximoTicket = M(121);
  afip.Limpiar();
  EXPECT_THROW(SolicitarCAE(r, Venta("FCB", {Linea(21, 121, 100)})), EErrorMontoExcedido);
  EXPECT_TRUE(afip.Peticiones("wsmtxca").empty());
}

// ---- The tax-authority client's operations.

TEST_F(WSMTXCA, UltimoAutorizadoPorServicio) {
  TFEConsultarUltimoAutorizadoResult r;
  TAFIPFEv1::ConsultarUltimoAutorizado(r, 30712345671, "TK", "SG", 3, "FCB");
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.CbteNro, 15);
  EXPECT_EQ(r.CbteTipo, 6);
  // A refused query is a failure, not number 0.
  afip.Responder("wsfev1", AfipPrueba::Sobre(
                               "<FECompUltimoAutorizadoResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\">"
                               "<FECompUltimoAutorizadoResult><PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><CbteNro>0"
                               "</CbteNro><Errors><Err><Code>600</Code><Msg>No autorizado</Msg></Err></Errors>"
                               "</FECompUltimoAutorizadoResult></FECompUltimoAutorizadoResponse>"));
  // The answer holds both a number 0 and an error. Taking the 0 at face value would restart the
  // numbering, so the error has to win.
  TAFIPFEv1::ConsultarUltimoAutorizado(r, 30712345671, "TK", "SG", 3, "FCB");
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Error, "600 : No autorizado");
  // With the WSMTXCA switch on the question goes there.
  LocalPOS.bUsarGetin = true;
  TAFIPFEv1::ConsultarUltimoAutorizado(r, 30712345671, "TK", "SG", 3, "FCB");
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.CbteNro, 41);
}

// A last number the next voucher cannot follow (negative, beyond a 32-bit
// integer, or the largest one) is an unreadable answer of either service:
// the query fails instead of giving a number that wraps around (4294967297
// read as 1) or that reads as "no vouchers yet".
TEST_F(WSMTXCA, UltimoAutorizadoFueraDeRangoEsUnaFalla) {
  struct Caso {
    bool wsmtxca;
    const char* numero;
  };
  // 4294967297 is 2^32 + 1 and would wrap to 1; 2147483648 is one more than a signed 32-bit
  // integer can hold. 2147483647 does fit, but adding 1 for the next voucher would overflow, so it
  // is refused as well.
  const std::vector<Caso> casos{{false, "4294967297"}, {false, "2147483648"}, {false, "2147483647"}, {false, "-3"},
                                {true, "4294967297"},  {true, "2147483647"},  {true, "-3"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.wsmtxca ? "WSMTXCA " : "WSFEv1 ") + c.numero);
    afip.Limpiar();
    // The same switch chooses the service, so one call below covers both readers.
    LocalPOS.bUsarGetin = c.wsmtxca;
    if (c.wsmtxca)
      afip.Responder("wsmtxca", AfipPrueba::Sobre("<ns2:consultarUltimoComprobanteAutorizadoResponse xmlns:ns2=\"" +
                                                  std::string(kMTXCA) + "\"><numeroComprobante>" + c.numero +
                                                  "</numeroComprobante></ns2:"
                                                  "consultarUltimoComprobanteAutorizadoResponse>"));
    else
      afip.ResponderWSFE("FECompUltimoAutorizado",
                         std::string("<PtoVta>3</PtoVta><CbteTipo>6</CbteTipo><CbteNro>") + c.numero + "</CbteNro>");
    TFEConsultarUltimoAutorizadoResult r;
    TAFIPFEv1::ConsultarUltimoAutorizado(r, 30712345671, "TK", "SG", 3, "FCB");
    // The number is printed on failure to show which value got through.
    EXPECT_FALSE(r.Ok) << r.CbteNro;
  }
}

TEST_F(WSMTXCA, CAEAPedidoYConsultado) {
  std::string caea, hasta, error;
  // The period is the year and month, and the order is the fortnight: 202612 with order 2 is valid
  // until 20261231.
  EXPECT_TRUE(TAFIPFEv1::SolicitarCAEA(30712345671, "TK", "SG", 202612, 2, caea, hasta, error));
  EXPECT_EQ(caea, "31234567890123");
  EXPECT_EQ(hasta, "20261231");
  EXPECT_EQ(error, "");
  // back() takes the latest request, the one just made.
  const TNodoXml op = LeerCuerpoSoap(afip.Peticiones("wsfev1").back()["cuerpo"].get<std::string>(), "FECAEASolicitar");
  EXPECT_EQ(op.TextoDe("Periodo"), "202612");
  EXPECT_EQ(op.TextoDe("Orden"), "2");
  // The stand-in has no code to consult: its errors make a failure.
  EXPECT_FALSE(TAFIPFEv1::ConsultarCAEA(30712345671, "TK", "SG", 202612, 1, caea, hasta, error));
  // The variables still held the code of the first call, so this proves that a failure clears them
  // and an old code cannot be mistaken for a new one.
  EXPECT_EQ(caea, "");
  EXPECT_EQ(error.rfind("602 : No existen datos", 0), 0u);
  afip.Responder("wsfev1", Falla("Servicio no disponible"), 500);
  EXPECT_FALSE(TAFIPFEv1::SolicitarCAEA(30712345671, "TK", "SG", 202612, 1, caea, hasta, error));
  // The text of a fault is handed over as it came, without a prefix, and both outputs are left
  // empty.
  EXPECT_EQ(error, "Servicio no disponible");
  EXPECT_EQ(hasta, "");
}

TEST_F(WSMTXCA, ComprobanteConsultadoPorServicio) {
  TFEConsultarComprobanteResult r;
  TAFIPFEv1::ConsultarComprobanteTipo(r, 30712345671, "TK", "SG", 3, "XYZ", 16);
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.CbteTipo, 1);  // unknown code: type 1
  EXPECT_EQ(r.Resultado, "A");
  EXPECT_EQ(r.FchProceso, "20261218101112");
  LocalPOS.bUsarGetin = true;
  TFEConsultarComprobanteResult m;
  // With the switch on the same kind of query goes to WSMTXCA, and its answer is brought to the
  // common record: dates become compact and the total is written without a trailing zero, 121.5.
  // That service gives no Resultado or EmisionTipo, so they stay empty and a caller must not rely
  // on them.
  TAFIPFEv1::ConsultarComprobante(m, 30712345671, "TK", "SG", 3, 6, 16);
  EXPECT_TRUE(m.Ok);
  EXPECT_EQ(m.CodAutorizacion, "76123456789013");
  EXPECT_EQ(m.FchVto, "20261228");
  EXPECT_EQ(m.FchProceso, "20261218101112");
  EXPECT_EQ(m.ImpTotal, "121.5");
  EXPECT_EQ(m.CbteTipo, 6);
  EXPECT_EQ(m.PtoVta, 3);
  EXPECT_EQ(m.Resultado, "");
  EXPECT_EQ(m.EmisionTipo, "");
  afip.Responder("wsmtxca", Falla("No existe"), 500);
  TFEConsultarComprobanteResult f;
  TAFIPFEv1::ConsultarComprobante(f, 30712345671, "TK", "SG", 3, 6, 16);
  // A fault makes the query fail without raising an exception.
  EXPECT_FALSE(f.Ok);
}

TEST_F(WSMTXCA, FEDummyRegistraElEstado) {
  RegistroPrueba registro;
  afip.Responder("wsfev1", AfipPrueba::Sobre("<FEDummyResponse xmlns=\"http://ar.gov.afip.dif.FEV1/\"><FEDummyResult>"
                                             "<AppServer>OK</AppServer><DbServer>OK</DbServer><AuthServer>ERROR"
                                             "</AuthServer></FEDummyResult></FEDummyResponse>"));
  // The starting values are the opposite of what the answer says, so each flag is shown to be
  // written.
  bool app = false, auth = true, db = false;
  // The return value says whether the service could be asked, not whether its parts are well: it
  // is true although the authentication server reports an error.
  EXPECT_TRUE(TAFIPFEv1::FEDummy(app, auth, db));
  EXPECT_TRUE(registro.Hay("FEDummy=True; appserver=True; authserver=False; dbserver=True"));
  afip.Responder("wsfev1", "caido", 503);
  EXPECT_FALSE(TAFIPFEv1::FEDummy(app, auth, db));
  // When the call fails the three flags are cleared, so the true values left by the first call do
  // not survive.
  EXPECT_FALSE(app || auth || db);
  EXPECT_TRUE(registro.Hay("FEDummy=False; appserver=False; authserver=False; dbserver=False"));
}

// ---- The fortnight's CAEA after a fresh login.

int64_t MediodiaLocal(int dia) {
  // Noon keeps the date clear of midnight. tm counts years from 1900 and months from 0, so 11 is
  // December, and tm_isdst at -1 lets mktime work out daylight saving. The seconds are widened to
  // 64 bits before being turned into milliseconds, as the product would not fit in 32.
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = dia;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

TEST_F(WSMTXCA, CAEADeLaQuincenaTrasElLogin) {
  struct Caso {
    const char* nombre;
    int dia;
    std::string guardado;  // stored period of that fortnight's code
    size_t pedidos;        // FECAEA calls
    std::string codigo, periodo, vigencia;
  };
  // Days 15 and 16 are the border between the fortnights. In the last two cases a code is already
  // stored: it is kept only if its period is that of the clock, 202612, and one from 202611 is
  // replaced.
  const std::vector<Caso> casos{
      {"día 15: primera quincena", 15, "", 2, "31234567890123", "202612", "20261215"},
      {"día 16: segunda quincena", 16, "", 2, "31234567890123", "202612", "20261231"},
      {"código del período", 16, "202612", 0, "GUARDADO", "202612", "20261231"},
      {"código de otro período", 16, "202611", 2, "31234567890123", "202612", "20261231"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    afip.Limpiar();
    // The stored ticket and the three LocalPOS keys have to go together, otherwise the login could
    // be skipped and with it the step that obtains the code.
    TAFIPFEv1::VaciarTickets();
    LocalPOS.AFIPTOKEN = LocalPOS.AFIPSIGN = LocalPOS.AFIPEXPIRATION = "";
    LocalPOS.AFIPCAEA1Q = LocalPOS.AFIPCAEA1QFECHA = LocalPOS.AFIPCAEA1QVIGENCIA = "";
    LocalPOS.AFIPCAEA2Q = LocalPOS.AFIPCAEA2QFECHA = LocalPOS.AFIPCAEA2QVIGENCIA = "";
    if (!c.guardado.empty()) {
      LocalPOS.AFIPCAEA2Q = "GUARDADO";
      LocalPOS.AFIPCAEA2QFECHA = c.guardado;
      LocalPOS.AFIPCAEA2QVIGENCIA = "20261231";
    }
    const int64_t ahora = MediodiaLocal(c.dia);
    // The date is captured by value because the clock outlives this iteration of the loop.
    EstablecerRelojAFIP([ahora] { return ahora; });
    ASSERT_TRUE(LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()));
    // Counts only the voucher service, so the login's own request is not included.
    EXPECT_EQ(afip.Peticiones("wsfev1").size(), c.pedidos);
    const bool primera = c.dia <= 15;
    EXPECT_EQ(primera ? LocalPOS.AFIPCAEA1Q : LocalPOS.AFIPCAEA2Q, c.codigo);
    EXPECT_EQ(primera ? LocalPOS.AFIPCAEA1QFECHA : LocalPOS.AFIPCAEA2QFECHA, c.periodo);
    EXPECT_EQ(primera ? LocalPOS.AFIPCAEA1QVIGENCIA : LocalPOS.AFIPCAEA2QVIGENCIA, c.vigencia);
    EXPECT_EQ(primera ? LocalPOS.AFIPCAEA2Q : LocalPOS.AFIPCAEA1Q, "");  // the other fortnight stays
  }
  // Both calls failing: the keys stay and the login still succeeds.
  afip.Limpiar();
  TAFIPFEv1::VaciarTickets();
  LocalPOS.AFIPTOKEN = LocalPOS.AFIPEXPIRATION = "";
  // The clock still shows the 16th from the last case, so it is the second fortnight's code, of an
  // earlier period, that the login tries to renew.
  LocalPOS.AFIPCAEA2Q = "VIEJO";
  LocalPOS.AFIPCAEA2QFECHA = "202611";
  // The final argument repeats the fault for two requests, the query and the one for a new code;
  // with a single fault the second call would succeed and replace the stored code.
  afip.Responder("wsfev1", Falla("caido"), 500, 2);
  EXPECT_TRUE(LoginAfipWSFEConCredenciales(afip.Llave(), afip.Certificado()));
  EXPECT_EQ(LocalPOS.AFIPCAEA2Q, "VIEJO");
  EXPECT_EQ(LocalPOS.AFIPCAEA2QFECHA, "202611");
}

}  // namespace
