// The records of every WSMTXCA operation written and read back, the type
// registry and the service data, and a few proxy operations against the
// loopback stand-in.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "einvoice/uMTXCAService.h"
#include "einvoice/uMTXCAServiceProxy.h"
#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSoapLector.h"
#include "support/AfipPrueba.h"

namespace {

// The final slash matters: an operation's SOAP action is this text with the operation name
// appended directly.
constexpr const char* kEspacio = "http://impl.service.wsmtxca.afip.gov.ar/service/";

// Token and sign contain characters that XML must escape, so a writer that copied them raw would
// break the envelope, and a reader that did not restore them would fail the check on "SG<1>".
AuthRequestType Auth() { return {"T&K", "SG<1>", 30712345671}; }

// Returns a copy, because the parsed tree is a temporary that ends with this statement. The
// envelope needs a Body with a child; at(0) throws if the Body is empty.
TNodoXml Pedido(const std::string& sobre) { return LeerXml(sobre).Hijo("Body")->Hijos.at(0); }

// Lists direct children only, in document order and with repeats, so comparing the result checks
// order and count as well as names.
std::vector<std::string> Nombres(const TNodoXml& n) {
  std::vector<std::string> r;
  for (const auto& h : n.Hijos) r.push_back(h.Nombre);
  return r;
}

// Holds only text, so that requests of different record types fit in one vector.
struct CasoPedido {
  std::string operacion;
  std::string sobre;    // as written
  std::string releido;  // read back into a new request and written again
  std::vector<std::string> hijos;
};

// P is deduced from the request, and the same type is then used to read it back, so a case cannot
// be read as another operation's record.
template <class P>
CasoPedido Caso(const std::string& op, const P& pedido, std::vector<std::string> hijos) {
  CasoPedido c{op, SobreMTXCA(op, pedido, kEspacio), "", std::move(hijos)};
  // Comparing two written texts needs no equality operator on the records. It catches a field that
  // is written but not read back; one that is missing from both texts is caught by the list of
  // expected children.
  c.releido = SobreMTXCA(op, LeerMTXCA<P>(Pedido(c.sobre)), kEspacio);
  return c;
}

ComprobanteType Voucher() {
  ComprobanteType c;
  c.codigoTipoComprobante = 1;
  c.numeroPuntoVenta = 3;
  c.numeroComprobante = 42;
  c.codigoTipoDocumento = 80;
  c.numeroDocumento = 20111111112;
  // Raw amounts count ten-thousandths: 1000000 is 100.0000 and 1210001 is 121.0001. The last digit
  // shows whether the fourth decimal survives writing and reading.
  c.importeGravado = Currency::FromRaw(1000000);
  c.importeSubtotal = Currency::FromRaw(1000000);
  c.importeTotal = Currency::FromRaw(1210001);
  c.codigoMoneda = "PES";
  c.cancelaEnMismaMonedaExtranjera = SiNoSimpleType::N;
  c.codigoConcepto = 1;
  c.arrayItems->push_back({});
  // The ampersand puts escaped text inside a list item too.
  c.arrayItems->back().descripcion = "Yerba & mate";
  c.arrayItems->back().importeItem = Currency::FromRaw(1210001);
  c.arraySubtotalesIVA->push_back({5, Currency::FromRaw(210001)});
  // Only the first, second and last fields have a value, so the written element should hold t, c1
  // and c6 and skip the empty ones between them.
  c.arrayDatosAdicionales->push_back({2, "x", "", "", "", "", "z"});
  return c;
}

// Every operation's request: the element "<op>Request" in the service
// namespace, its children in order, and what is read back writes the same.
TEST(MTXCAService, PedidoDeCadaOperacion) {
  const std::vector<std::string> soloAuth{"authRequest"};
  ConsultarComprobanteRequestType consulta;
  *consulta.authRequest = Auth();
  consulta.consultaComprobanteRequest->numeroComprobante = 16;
  // Each of these two records serves two operations: the authorization or the report of a voucher,
  // and the matching VAT adjustment, which expects the same children.
  const AutorizarComprobanteRequestType autorizar{Auth(), Voucher()};
  const InformarComprobanteCAEARequestType informar{Auth(), Voucher()};
  // The order of the first two cases matters, because the voucher and the CAEA request are
  // inspected further down as casos[0] and casos[1]. The expected names are in the order in which
  // they must be written. The empty fechaHasta of consultarCAEAEntreFechas is expected as an
  // element too, not left out.
  const std::vector<CasoPedido> casos{
      Caso("autorizarComprobante", autorizar, {"authRequest", "comprobanteCAERequest"}),
      Caso("solicitarCAEA", SolicitarCAEARequestType{Auth(), {202612, 2}}, {"authRequest", "solicitudCAEA"}),
      Caso("informarComprobanteCAEA", informar, {"authRequest", "comprobanteCAEARequest"}),
      Caso("consultarUltimoComprobanteAutorizado", ConsultarUltimoComprobanteAutorizadoRequestType{Auth(), {6, 3}},
           {"authRequest", "consultaUltimoComprobanteAutorizadoRequest"}),
      Caso("consultarComprobante", consulta, {"authRequest", "consultaComprobanteRequest"}),
      Caso("consultarTiposComprobante", ConsultarTiposComprobanteRequestType{Auth()}, soloAuth),
      Caso("consultarTiposDocumento", ConsultarTiposDocumentoRequestType{Auth()}, soloAuth),
      Caso("consultarAlicuotasIVA", ConsultarAlicuotasIVARequestType{Auth()}, soloAuth),
      Caso("consultarCondicionesIVA", ConsultarCondicionesIVARequestType{Auth()}, soloAuth),
      Caso("consultarMonedas", ConsultarMonedasRequestType{Auth()}, soloAuth),
      Caso("consultarCotizacionMoneda", ConsultarCotizacionMonedaRequestType{Auth(), "DOL", "2026-12-18"},
           {"authRequest", "codigoMoneda", "fechaCotizacion"}),
      Caso("consultarUnidadesMedida", ConsultarUnidadesMedidaRequestType{Auth()}, soloAuth),
      Caso("consultarTiposTributo", ConsultarTiposTributoRequestType{Auth()}, soloAuth),
      Caso("consultarPuntosVenta", ConsultarPuntosVentaRequestType{Auth()}, soloAuth),
      Caso("consultarPuntosVentaCAE", ConsultarPuntosVentaCAERequestType{Auth()}, soloAuth),
      Caso("consultarPuntosVentaCAEA", ConsultarPuntosVentaCAEARequestType{Auth()}, soloAuth),
      Caso("informarCAEANoUtilizado", InformarCAEANoUtilizadoRequestType{Auth(), 36512345678901},
           {"authRequest", "CAEA"}),
      Caso("informarCAEANoUtilizadoPtoVta", InformarCAEANoUtilizadoPtoVtaRequestType{Auth(), 36512345678901, 3},
           {"authRequest", "CAEA", "numeroPuntoVenta"}),
      Caso("consultarPtosVtaCAEANoInformados", ConsultarPtosVtaCAEANoInformadosRequestType{Auth(), 0},
           {"authRequest", "CAEA"}),  // required: written even when 0
      Caso("consultarCAEA", ConsultarCAEARequestType{Auth(), 36512345678901}, {"authRequest", "CAEA"}),
      Caso("consultarCAEAEntreFechas", ConsultarCAEAEntreFechasRequestType{Auth(), "2026-12-01", ""},
           {"authRequest", "fechaDesde", "fechaHasta"}),
      Caso("autorizarAjusteIVA", autorizar, {"authRequest", "comprobanteCAERequest"}),
      Caso("informarAjusteIVACAEA", informar, {"authRequest", "comprobanteCAEARequest"}),
      Caso("consultarTiposDatosAdicionales", ConsultarTiposDatosAdicionalesRequestType{Auth()}, soloAuth),
      Caso("consultarActividadesVigentes", ConsultarActividadesVigentesRequestType{Auth()}, soloAuth),
      Caso("consultarCondicionesIVAReceptor", ConsultarCondicionesIVAReceptorRequestType{Auth(), {11}},
           {"authRequest", "consultaCondicionesIVAReceptorRequest"}),
  };
  // dummy has no case above, so it is entered by hand for the comparison with the full list of
  // operations.
  std::set<std::string> cubiertas{"dummy"};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.operacion);
    cubiertas.insert(c.operacion);
    EXPECT_NE(c.sobre.find("<ns1:" + c.operacion + "Request xmlns:ns1=\"" + kEspacio + "\">"), std::string::npos);
    // The envelope is parsed again, so these checks see what a receiver would read, with escapes
    // resolved, rather than the raw text.
    const TNodoXml n = Pedido(c.sobre);
    EXPECT_EQ(n.Nombre, c.operacion + "Request");
    EXPECT_EQ(Nombres(n), c.hijos);
    EXPECT_EQ(Nombres(*n.Hijo("authRequest")), (std::vector<std::string>{"token", "sign", "cuitRepresentada"}));
    EXPECT_EQ(n.Hijo("authRequest")->TextoDe("sign"), "SG<1>");
    // Any value lost, reordered or changed by the reader shows up as a difference between the two
    // envelopes.
    EXPECT_EQ(c.releido, c.sobre);
  }
  // Equality works both ways: an operation added to the service without a case here fails, and so
  // does a case for an unknown operation.
  EXPECT_EQ(cubiertas, std::set<std::string>(OperacionesMTXCA().begin(), OperacionesMTXCA().end()));

  // The voucher inside: optional zeros left out, required ones and the
  // enumerations written, lists with their item names.
  const TNodoXml v = *Pedido(casos[0].sobre).Hijo("comprobanteCAERequest");
  EXPECT_EQ(v.TextoDe("importeTotal"), "121.0001");
  // Hijo gives a null pointer for an absent element, which tells "left out" apart from "written as
  // zero".
  EXPECT_EQ(v.Hijo("importeExento"), nullptr);
  // Voucher() does not set this field, so "A" is the value of a new record; enumerations are
  // written even when left alone.
  EXPECT_EQ(v.TextoDe("codigoTipoAutorizacion"), "A");
  EXPECT_EQ(v.TextoDe("cancelaEnMismaMonedaExtranjera"), "N");
  // An empty list of a new voucher exists, so it is written, empty.
  ASSERT_NE(v.Hijo("arrayComprobantesAsociados"), nullptr);
  EXPECT_TRUE(v.Hijo("arrayComprobantesAsociados")->Hijos.empty());
  // One name in the result also proves that the single item was written once.
  EXPECT_EQ(Nombres(*v.Hijo("arrayItems")), std::vector<std::string>{"item"});
  EXPECT_EQ(Nombres(*v.Hijo("arraySubtotalesIVA")), std::vector<std::string>{"subtotalIVA"});
  EXPECT_EQ(Nombres(*v.Hijo("arrayDatosAdicionales")->Hijo("datoAdicional")),
            (std::vector<std::string>{"t", "c1", "c6"}));
  const TNodoXml s = *Pedido(casos[1].sobre).Hijo("solicitudCAEA");
  EXPECT_EQ(Nombres(s), (std::vector<std::string>{"periodo", "orden"}));
  EXPECT_EQ(s.TextoDe("periodo"), "202612");
}

TEST(MTXCAService, RespuestasLeidas) {
  // The root is called "r" in these answers: the reader fills the record from the children and
  // does not need the operation's element name.
  const auto autorizada = LeerMTXCA<AutorizarComprobanteResponseType>(
      LeerXml("<r><resultado>O</resultado><comprobanteResponse><cuit>30712345671</cuit><numeroComprobante>42"
              "</numeroComprobante><CAE>76123456789013</CAE><fechaVencimientoCAE>2026-12-28</fechaVencimientoCAE>"
              "</comprobanteResponse><arrayObservaciones><codigoDescripcion><codigo>10</codigo><descripcion>Obs"
              "</descripcion></codigoDescripcion></arrayObservaciones><evento><codigo>3</codigo><descripcion>Aviso"
              "</descripcion></evento></r>"));
  EXPECT_EQ(autorizada.resultado, ResultadoSimpleType::O);
  EXPECT_EQ(autorizada.comprobanteResponse.CAE, 76123456789013);
  EXPECT_EQ(autorizada.comprobanteResponse.fechaVencimientoCAE, "2026-12-28");
  ASSERT_EQ(autorizada.arrayObservaciones.codigoDescripcion.size(), 1u);
  EXPECT_EQ(autorizada.arrayObservaciones.codigoDescripcion[0].descripcion, "Obs");
  // A list absent from the answer reads as empty, so callers can go through the errors without
  // checking first.
  EXPECT_TRUE(autorizada.arrayErrores.codigoDescripcion.empty());
  EXPECT_EQ(autorizada.evento.codigo, 3);
  // "A" reads as the first value, and a missing resultado keeps it.
  EXPECT_EQ(LeerMTXCA<InformarCAEANoUtilizadoResponseType>(LeerXml("<r><resultado>A</resultado></r>")).resultado,
            ResultadoSimpleType::ResultadoSimpleType_A);
  EXPECT_EQ(LeerMTXCA<InformarCAEANoUtilizadoResponseType>(LeerXml("<r><resultado>R</resultado></r>")).resultado,
            ResultadoSimpleType::R);

  // The third child of the list has another name and must be skipped, although it holds a CAEA, so
  // the size is two. The second answer has no periodo, which does not stop it from being read.
  const auto caea = LeerMTXCA<ConsultarCAEAEntreFechasResponseType>(
      LeerXml("<r><arrayCAEAResponse><CAEAResponse><CAEA>1</CAEA><periodo>202612</periodo><orden>1</orden>"
              "<arrayObservaciones><codigoDescripcion><codigo>5</codigo></codigoDescripcion></arrayObservaciones>"
              "</CAEAResponse><CAEAResponse><CAEA>2</CAEA><orden>2</orden></CAEAResponse><otro><CAEA>9</CAEA></otro>"
              "</arrayCAEAResponse></r>"));
  ASSERT_EQ(caea.arrayCAEAResponse.size(), 2u);
  EXPECT_EQ(caea.arrayCAEAResponse[0].periodo, 202612);
  // The observations are nested in one answer of the list; at(0) throws instead of reading past
  // the end if they were lost.
  EXPECT_EQ(caea.arrayCAEAResponse[0].arrayObservaciones.codigoDescripcion.at(0).codigo, 5);
  EXPECT_EQ(caea.arrayCAEAResponse[1].CAEA, 2);

  // Currency codes are text, unlike the numeric codes of the observations above. Here the field
  // itself is the list, with no inner codigoDescripcion member.
  const auto monedas = LeerMTXCA<ConsultarMonedasResponseType>(
      LeerXml("<r><arrayMonedas><codigoDescripcion><codigo>DOL</codigo><descripcion>Dolar</descripcion>"
              "</codigoDescripcion></arrayMonedas></r>"));
  ASSERT_EQ(monedas.arrayMonedas.size(), 1u);
  EXPECT_EQ(monedas.arrayMonedas[0].codigo, "DOL");
  const auto actividades = LeerMTXCA<ConsultarActividadesVigentesResponseType>(
      LeerXml("<r><arrayActividades><actividad><codigo>620100</codigo><orden>1</orden><descripcion>Software"
              "</descripcion></actividad></arrayActividades></r>"));
  ASSERT_EQ(actividades.arrayActividades.size(), 1u);
  EXPECT_EQ(actividades.arrayActividades[0].codigo, 620100);
  EXPECT_EQ(actividades.arrayActividades[0].descripcion, "Software");
  // Amounts keep four decimals.
  EXPECT_EQ(
      LeerMTXCA<ConsultarCotizacionMonedaResponseType>(LeerXml("<r><cotizacionMoneda>1050.1234</cotizacionMoneda></r>"))
          .cotizacionMoneda,
      Currency::FromRaw(10501234));
  EXPECT_EQ(LeerMTXCA<ExceptionResponseType>(LeerXml("<r><exception>Caido</exception></r>")).exception, "Caido");
}

TEST(MTXCAService, ListaDeObservaciones) {
  ArrayObservacionesType a;
  a.SetLength(2);
  a.Item(0) = "uno";
  a.Item(1) = "dos";
  ArrayObservacionesType b;
  // b starts longer than a, so Assign has to shrink it: its length must become 2, not stay at 5.
  b.SetLength(5);
  b.Assign(a);
  ASSERT_EQ(b.Length(), 2);
  EXPECT_EQ(b.Item(1), "dos");
  // Valid indexes run from 0 to Length() - 1; with two entries, index 2 is already out of range.
  EXPECT_THROW(b.Item(2), std::out_of_range);
  // A negative length is taken as zero and empties the list.
  b.SetLength(-3);
  EXPECT_EQ(b.Length(), 0);
}

TEST(MTXCAService, RegistroDeTiposYDatosDelServicio) {
  std::map<std::string, std::string> tipos;
  // emplace reports false when the name is already present, so a type registered twice fails here
  // instead of hiding the first entry.
  for (const auto& t : RegistroTiposMTXCA()) EXPECT_TRUE(tipos.emplace(t.Nombre, t.Item).second) << t.Nombre;
  const std::vector<std::pair<std::string, std::string>> listas{
      {"ArrayItemsType", "item"},
      {"ArrayComprobantesAsociadosType", "comprobanteAsociado"},
      {"ArrayOtrosTributosType", "otroTributo"},
      {"ArraySubtotalesIVAType", "subtotalIVA"},
      {"ArrayCodigosDescripcionesType", "codigoDescripcion"},
      {"ArrayTiposComprobanteType", "codigoDescripcion"},
      {"ArrayTiposDocumentoType", "codigoDescripcion"},
      {"ArrayCodigosDescripcionesStringType", "codigoDescripcion"},
      {"ArrayPuntosVentaType", "puntoVenta"},
      {"ArrayCAEAResponseType", "CAEAResponse"},
      {"ArrayDatosAdicionalesType", "datoAdicional"},
      {"ArrayCompradoresType", "comprador"},
      {"ArrayActividadesVigentesType", "actividad"},
      {"ArrayActividadesType", "actividad"},
      {"ArrayObservacionesType", "observacion"}};
  // Looking up a name that is not registered yields an empty item name, so a missing type shows up
  // as a plain mismatch with its list name.
  for (const auto& [lista, item] : listas) EXPECT_EQ(tipos[lista], item) << lista;
  for (const auto& op : OperacionesMTXCA()) {
    if (op == "dummy") continue;
    std::string clase = op;
    // The request type is the operation with a capital first letter: "solicitarCAEA" gives
    // "SolicitarCAEARequestType". The cast is needed because toupper is undefined for negative
    // char values.
    clase[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(clase[0])));
    EXPECT_TRUE(tipos.count(clase + "RequestType")) << op;
  }
  for (const char* t : {"DummyResponseType", "ConsultarPuntosVentaResponseType", "ExceptionResponseType",
                        "AuthRequestType", "ComprobanteType", "ResultadoSimpleType"})
    EXPECT_TRUE(tipos.count(t)) << t;
  // The CAE point-of-sale query shares ConsultarPuntosVentaResponseType, so a type of its own must
  // not be registered.
  EXPECT_FALSE(tipos.count("ConsultarPuntosVentaCAEResponseType"));

  const auto& m = MetadatosMTXCA();
  EXPECT_EQ(m.Version, "WST_METADATA_0.6");
  // These are the 26 operations with a request case above plus dummy. The exact size is asserted
  // before the entries are indexed.
  ASSERT_EQ(m.Operaciones.size(), 27u);
  EXPECT_EQ(m.Operaciones[0].ParametroPedido, "");
  EXPECT_EQ(m.Operaciones[0].ElementoRespuesta, "dummyResponse");
  // The parameter is the request element's name with "Param" added, while dummy, at index 0, has
  // no parameter.
  EXPECT_EQ(m.Operaciones[1].ParametroPedido, "autorizarComprobanteRequestParam");
  EXPECT_EQ(m.Operaciones[1].ElementoPedido, "autorizarComprobanteRequest");

  // Returns the first entry that matches both scope and key. The marker text keeps a missing entry
  // distinct from one whose value is empty.
  auto dato = [](const std::string& ambito, const std::string& clave) {
    for (const auto& d : DatosServicioMTXCA())
      if (d.Ambito == ambito && d.Clave == clave) return d.Valor;
    return std::string("(falta)");
  };
  RegistrarMetadatosMTXCA(false);
  EXPECT_EQ(dato("MTXCAServicePortType", "TRANSPORT_Address"), ServicioWSMTXCA(false).Direccion);
  // Registering again must replace the address: if the new one were only appended, the lookup
  // would still find the first.
  RegistrarMetadatosMTXCA(true);
  EXPECT_EQ(dato("MTXCAServicePortType", "TRANSPORT_Address"), ServicioWSMTXCA(true).Direccion);
  EXPECT_EQ(dato("MTXCAService", "namespace"), kEspacio);
  EXPECT_EQ(dato("MTXCAServicePortType", "FORMAT_Style"), "document");
  EXPECT_EQ(dato("consultarCAEAEntreFechas", "TRANSPORT_soapAction"),
            std::string(kEspacio) + "consultarCAEAEntreFechas");
  EXPECT_EQ(dato("consultarCAEAEntreFechas", "FORMAT_OutputEncodingStyle"), "literal");
  EXPECT_EQ(dato("dummy", "_E_N_"), "dummy");
}

// A few operations over the proxy: the request reaches the stand-in with
// its action, and the answer element "<op>Response" is read.
TEST(MTXCAService, OperacionesContraElServicio) {
  AfipPrueba afip;
  RegistrarMetadatosMTXCA(true);
  // The address argument is empty, so the calls go to the service data registered just above.
  auto proxy = CrearProxyMTXCAServicePortType("SOAP:", "HTTP:", "");

  // Period and order come back as sent, so the checks below cover both the writing of the request
  // and the reading of the answer.
  const auto caea = proxy->solicitarCAEA({Auth(), {202612, 2}});
  EXPECT_EQ(caea.CAEAResponse.CAEA, 36512345678901);
  EXPECT_EQ(caea.CAEAResponse.periodo, 202612);
  EXPECT_EQ(caea.CAEAResponse.orden, 2);
  EXPECT_EQ(caea.CAEAResponse.fechaTopeInforme, "2027-01-08");

  // The CAE point-of-sale query reads the plain query's answer class.
  const auto pv = proxy->consultarPuntosVentaCAE({Auth()});
  ASSERT_EQ(pv.arrayPuntosVenta.size(), 2u);
  EXPECT_EQ(pv.arrayPuntosVenta[0].bloqueado, SiNoSimpleType::N);
  EXPECT_EQ(pv.arrayPuntosVenta[1].numeroPuntoVenta, 7);
  EXPECT_EQ(pv.arrayPuntosVenta[1].fechaBaja, "2026-06-30");

  const auto nu = proxy->informarCAEANoUtilizadoPtoVta({Auth(), 36512345678901, 3});
  EXPECT_EQ(nu.resultado, ResultadoSimpleType::ResultadoSimpleType_A);
  EXPECT_EQ(nu.CAEA, 36512345678901);
  EXPECT_EQ(nu.numeroPuntoVenta, 3);

  // An operation the stand-in does not know answers with a fault.
  EXPECT_THROW(proxy->consultarMonedas({Auth()}), ESoapFault);

  const auto peticiones = afip.Peticiones("wsmtxca");
  // The call that ended in a fault counts too, since it reached the service. The size is asserted
  // first because the loop indexes four entries.
  ASSERT_EQ(peticiones.size(), 4u);
  const std::vector<std::string> ops{"solicitarCAEA", "consultarPuntosVentaCAE", "informarCAEANoUtilizadoPtoVta",
                                     "consultarMonedas"};
  for (size_t i = 0; i < ops.size(); ++i) {
    // Actions are compared in the order of the calls, and each keeps the double quotes that
    // surround it in the header.
    EXPECT_EQ(peticiones[i]["soapaction"], "\"" + std::string(kEspacio) + ops[i] + "\"");
    EXPECT_EQ(Pedido(peticiones[i]["cuerpo"].get<std::string>()).Nombre, ops[i] + "Request");
  }
}

}  // namespace
