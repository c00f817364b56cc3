/*
 * Talks to the WSMTXCA service over HTTP: it builds SOAP envelopes, posts them and reads the XML
 * answers into the caller's result records. AutorizarComprobanteWSMTXCA asks for the authorisation
 * of one voucher, ConsultarUltimoComprobanteWSMTXCA for the last authorised number; both send
 * through Postear and then check body and fault before they look at the payload. The first reports
 * a refusal or a failed call by exception as well as in its result, the second tells what is wrong
 * with an answer in Error. Nothing is kept between calls, so all state lives in the output
 * arguments. An empty token or sign ends either operation before anything is sent.
 */
#include "einvoice/uAFIPConnectorStandalone.h"

#include <cctype>
#include <cmath>
#include <optional>

#include "checkout/uSumaIVA.h"
#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "einvoice/uMTXCAServiceProxy.h"
#include "einvoice/uServiciosAFIP.h"
#include "einvoice/uSoapLector.h"
#include "platform/ClienteHttp.h"

namespace {

// The SOAP 1.1 envelope namespace, which goes with the text/xml content type that Postear sets.
constexpr const char* kEspacioSoap = "http://schemas.xmlsoap.org/soap/envelope/";

// Works byte by byte, so the bytes of a multi-byte UTF-8 character pass unchanged. The result is
// not scanned again, so an ampersand written by a replacement is not escaped twice. Both quote
// characters are covered because Cabecera also uses it inside an attribute value.
std::string Escapar(const std::string& t) {
  std::string r;
  r.reserve(t.size());
  for (const char c : t) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      case '\'':
        r += "&apos;";
        break;
      default:
        r += c;
    }
  }
  return r;
}

// One element on its own line.
std::string E(const std::string& nombre, const std::string& valor) {
  return "<" + nombre + ">" + Escapar(valor) + "</" + nombre + ">\n";
}
// Narrower integers, such as the int32_t voucher type, widen into this overload.
std::string E(const std::string& nombre, int64_t valor) { return E(nombre, std::to_string(valor)); }
// Used for log text only: the amounts of a request stay Currency values until SobreMTXCA writes
// them.
std::string Dos(Currency c) { return MonedaATextoPunto(c, 2); }

// Leaves Envelope and Body open; the caller appends its request element and must close both, as
// SobreUltimoComprobanteWSMTXCA does.
std::string Cabecera(const std::string& espacio) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<soapenv:Envelope xmlns:soapenv=\"" +
         std::string(kEspacioSoap) + "\" xmlns:ws=\"" + Escapar(espacio) +
         "\">\n"
         "<soapenv:Header/>\n"
         "<soapenv:Body>\n";
}

// With sinCredenciales the token and sign elements are still written, but empty, so the structure
// stays the same.
std::string Auth(const TFEAuthRequest& a, bool sinCredenciales) {
  return "<authRequest>\n" + E("token", sinCredenciales ? std::string() : a.Token) +
         E("sign", sinCredenciales ? std::string() : a.Sign) + E("cuitRepresentada", a.Cuit) + "</authRequest>\n";
}

// Matching a part of the name accepts an element with or without its namespace prefix: "soap:Body"
// and "Body" both hold "Body". The comparison is case-sensitive.
bool Contiene(const std::string& nombre, const char* parte) { return nombre.find(parte) != std::string::npos; }

// Looks at direct children only and takes the first match. The pointer refers into the tree of
// `n`, so the document must outlive it.
const TNodoXml* HijoQueContiene(const TNodoXml& n, const char* parte) {
  for (const auto& h : n.Hijos)
    if (Contiene(h.Nombre, parte)) return &h;
  return nullptr;
}

// Drops control characters as well as blanks at both ends. The cast to unsigned char matters: with
// a signed char, UTF-8 bytes from 0x80 up would be negative and count as blanks. A text of blanks
// only gives "".
std::string Recortado(const std::string& t) {
  size_t a = 0, b = t.size();
  while (a < b && static_cast<unsigned char>(t[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ') --b;
  return t.substr(a, b - a);
}

// " *" + code + " : " + description per observation.
std::vector<std::string> Observaciones(const TNodoXml& respuesta) {
  // A missing list gives an empty result, and an entry lacking its code or its description is
  // skipped.
  std::vector<std::string> r;
  if (const auto* lista = respuesta.Hijo("arrayObservaciones"))
    for (const auto& h : lista->Hijos)
      if (Contiene(h.Nombre, "codigoDescripcion") && h.Hijo("codigo") && h.Hijo("descripcion"))
        r.push_back(" *" + h.TextoDe("codigo") + " : " + h.TextoDe("descripcion"));
  return r;
}

// The last line gets its LF too, and an empty list gives "", so a message without lines stays
// empty.
std::string ConSaltos(const std::vector<std::string>& lineas) {
  std::string r;
  for (const auto& l : lineas) r += l + "\n";
  return r;
}

// The answer's body, or nothing. The body is the first child of the
// document element whose name holds "Body".
const TNodoXml* Cuerpo(const TNodoXml& documento) { return HijoQueContiene(documento, "Body"); }

// The fault of a body: "AFIP SOAP Fault: " + its string, or "Unknown AFIP
// SOAP Fault: " + the answer when it carries none. Nothing when the body
// holds no fault.
std::optional<std::string> MensajeFault(const TNodoXml& cuerpo, const std::string& respuesta) {
  const TNodoXml* fault = HijoQueContiene(cuerpo, "Fault");
  if (!fault) return std::nullopt;
  // A faultstring without text still counts as found and gives the prefix alone; the whole answer
  // is quoted only when the element is absent.
  if (const auto* s = HijoQueContiene(*fault, "faultstring")) return "AFIP SOAP Fault: " + s->Texto;
  return "Unknown AFIP SOAP Fault: " + respuesta;
}

// Uses a new client per call, with the connection and read/write limits of the AFIP settings and a
// cap on the size of the answer. The status code is not reported, so callers recognise a failure
// from the body. Whatever the client raises goes through to the caller.
std::string Postear(const std::string& direccion, const std::string& sobre, const std::string& certificados) {
  TClienteHttp http;
  http.CertificadosCA = certificados;
  http.TiempoConexion = TiempoConexionAFIPMs();
  http.TiempoLecturaEscritura = TiempoLimiteAFIPMs();
  http.TamanoMaximoCuerpo = static_cast<int64_t>(kTamanoMaximoRespuestaSoap);
  http.EstablecerCabecera("Content-Type", "text/xml; charset=utf-8");
  // The header is sent with a quoted empty value, as SOAP 1.1 expects the header to be present.
  http.EstablecerCabecera("SOAPAction", "\"\"");
  http.Post(direccion, sobre);
  // The whole body is read whatever the status: a fault comes with 500.
  return http.Cuerpo();
}

// Characters of a UTF-8 text (its bytes that start a character).
size_t Caracteres(const std::string& t) {
  size_t n = 0;
  // A UTF-8 continuation byte has the form 10xxxxxx, so masking it with 0xC0 gives 0x80 and it is
  // not counted. "año" takes four bytes and counts as 3.
  for (const unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

// The base must not be zero; LogBloque checks that first. The division goes through double, which
// is enough for a log line: 25 of 200 gives 12.5.
std::string Porcentaje(Currency parte, Currency base) {
  return Dos(Currency::FromDouble(parte.ToDouble() / base.ToDouble() * 100.0));
}

void LogBloque(const std::string& codigo, const TFEAutorizarComprobanteRequest& req, Currency netoGravado,
               Currency exento, Currency otros, Currency total, Currency interno, Currency percepcion, Currency iibb,
               const TSumaIVA& suma) {
  // Writing the block must not stop the authorisation, so a standard exception raised here ends in
  // a log line. `suma` serves these lines only; the VAT that is declared comes from the request's
  // SubtotalesIVA.
  try {
    LogDebug("-------------------------");
    LogDebug("FE " + codigo + "-" + std::to_string(req.PuntoVenta) + "-" + std::to_string(req.Numero));
    LogDebug("FE ImpTotal: " + Dos(total));
    LogDebug("FE NetoNoGravado: " + Dos(req.ImporteNoGravado));
    LogDebug("FE Neto: " + Dos(netoGravado));
    LogDebug("FE Exento: " + Dos(exento));
    LogDebug("FE ImpTrib: " + Dos(otros));
    LogDebug("FE IVA21: " + Dos(suma.ObtenerPorAlicuota(21).IVA));
    LogDebug("FE IVA105: " + Dos(suma.ObtenerPorAlicuota(10.5).IVA));
    LogDebug("FE BASE Imponible IVA0: " + Dos(suma.ObtenerPorAlicuota(0).Neto));
    LogDebug("FE Interno: " + Dos(interno));
    LogDebug("FE OtrosTribBaseImp: " + Dos(netoGravado + interno + percepcion));
    // This sum and sOtras below are the divisors of the logged percentages, so a zero sum writes a
    // fixed text instead. With a net of 900 and internal taxes of 100 the first share is 100 /
    // 1000, that is 10 percent.
    const Currency sInt = netoGravado + interno;
    LogDebug(sInt == Currency() ? std::string("FE OtrosTribAlic (Interno): Valor no definido")
                                : "FE OtrosTribAlic (Interno): " + Porcentaje(interno, sInt));
    const Currency sOtras = percepcion + interno;
    LogDebug(sOtras == Currency() ? std::string("FE OtrosTribAlic (Otras Percepciones)): Valor no definido")
                                  : "FE OtrosTribAlic (Otras Percepciones)): " + Porcentaje(percepcion, sOtras));
    LogDebug("FE OtrosTribImporte (Interno): " + Dos(interno));
    LogDebug("FE OtrosTribImporte (Otras Percepciones): " + Dos(percepcion));
    LogDebug("FE IIBB: " + Dos(iibb));
    LogDebug("-------------------------");
  } catch (const std::exception& e) {
    LogDebug(std::string("Error al debugtofile en AutorizarComprobanteWSMTXCA (before SOAP): ") + e.what());
  }
}

// Reads an answer without a fault into the result; raises
// EDocumentoRechazado on "R".
void LeerAutorizacion(const TNodoXml& cuerpo, const std::string& respuesta, const TFEAutorizarComprobanteRequest& req,
                      TFEResult& r, std::string& mensaje, bool& parcial) {
  // When the response or its result code is missing, the function returns without raising:
  // Aprobado and PermitePSP keep the false set by AutorizarComprobanteWSMTXCA, and only
  // Observaciones tells why.
  const TNodoXml* resp = HijoQueContiene(cuerpo, "autorizarComprobanteResponse");
  if (!resp) {
    r.Observaciones = "Could not find \"autorizarComprobanteResponse\" in the response.";
    LogDebug("No se encontró \"autorizarComprobanteResponse\" en la respuesta.");
    return;
  }
  const TNodoXml* resultado = resp->Hijo("resultado");
  if (!resultado) {
    r.Observaciones = "Could not find \"resultado\" in the response.";
    LogDebug("No se encontró \"resultado\" en la respuesta.");
    return;
  }
  std::string cae, vencimiento;
  // The flags tell an absent element from an empty one; an absent one leaves the field as the
  // caller cleared it.
  bool hayCAE = false, hayVencimiento = false;
  if (const auto* c = resp->Hijo("comprobanteResponse")) {
    if (const auto* n = c->Hijo("CAE")) {
      cae = n->Texto;
      hayCAE = true;
    }
    if (const auto* n = c->Hijo("fechaVencimientoCAE")) {
      // The dashes are dropped: "2025-03-11" becomes "20250311".
      for (const char ch : n->Texto)
        if (ch != '-') vencimiento += ch;
      hayVencimiento = true;
    }
  }
  const std::string& res = resultado->Texto;
  const auto observaciones = Observaciones(*resp);
  // "A" is a full approval and "O" an approval with observations. Both set Aprobado and copy the
  // CAE, but only "O" sets `parcial` and hands the observations over in `mensaje`; with "A" they
  // are not passed on.
  if (res == "A" || res == "O") {
    r.Aprobado = true;
    parcial = res == "O";
    if (hayCAE) r.CAE = cae;
    if (hayVencimiento) r.FchVtoCAE = vencimiento;
    // The number is the one requested; the answer's own number is not read.
    r.Numero = static_cast<int32_t>(req.Numero);
    if (res == "A") {
      LogDebug("FE APROBADA: CAE: " + r.CAE + " FVTOCAE: " + r.FchVtoCAE);
    } else {
      mensaje = ConSaltos(observaciones);
      LogDebug("FE APROBADA PARCIAL: CAE: " + r.CAE + " FVTOCAE: " + r.FchVtoCAE);
      LogDebug("FE OBSERVACIONES: " + ConSaltos(observaciones));
    }
  } else if (res == "R") {
    r.Aprobado = false;
    parcial = false;
    std::vector<std::string> lineas;
    if (const auto* errores = resp->Hijo("arrayErrores"))
      for (const auto& h : errores->Hijos)
        if (h.Hijo("codigo") && h.Hijo("descripcion"))
          lineas.push_back(h.TextoDe("codigo") + " : " + h.TextoDe("descripcion"));
    // Errors come first and observations after them, so the message opens with the reasons for the
    // refusal.
    lineas.insert(lineas.end(), observaciones.begin(), observaciones.end());
    mensaje = ConSaltos(lineas);
    LogDebug("FE RECHAZADA: " + mensaje);
    // The caller's handler puts "Error " in front and overwrites `mensaje` with the result. An
    // error "1 : x" is thus raised as "Rechazado: 1 : x" plus LF and ends in Observaciones as
    // "Error Rechazado: 1 : x" plus LF.
    throw EDocumentoRechazado("Rechazado: " + mensaje);
  } else {
    // An unknown code raises nothing: the voucher stays unapproved, and the whole answer goes to
    // the debug log.
    r.Observaciones = "Unknown result code: " + res;
    LogDebug("Unknown result code: " + res + ". Full Response: " + respuesta);
  }
}

}  // namespace

// In AutorizarComprobanteWSMTXCA the result feeds only the log block; the perception that is sent
// comes from the request's OtrosTributos.
Currency PercepcionGravadaWSMTXCA(const std::string& codigo, Currency percepcion) {
  // Currency holds four decimals: already rounded to them.
  return PercepcionRG5329Declarada(codigo, percepcion);
}

// Maps the request onto the service's type without sending anything. `gravado` and `exento` are
// taken from the arguments, the other amounts from `req`; `codigo` only decides whether the items
// carry their VAT.
AutorizarComprobanteRequestType PedidoAutorizarComprobanteWSMTXCA(const TFEAutorizarComprobanteRequest& req,
                                                                   const std::string& codigo, Currency gravado,
                                                                   Currency exento) {
  AutorizarComprobanteRequestType p;
  p.authRequest = {req.Auth.Token, req.Auth.Sign, req.Auth.Cuit};
  ComprobanteType& c = p.comprobanteCAERequest;
  c.codigoTipoComprobante = static_cast<int16_t>(req.TipoComprobante);
  c.numeroPuntoVenta = req.PuntoVenta;
  c.numeroComprobante = req.Numero;
  c.fechaEmision = req.FechaEmision;
  // A CAE request ("E"), in pesos: the two enumerations are always written.
  c.codigoTipoAutorizacion = CodigoTipoAutorizacionSimpleType::E;
  c.cancelaEnMismaMonedaExtranjera = SiNoSimpleType::N;
  c.codigoTipoDocumento = static_cast<int16_t>(req.TipoDocumento);
  c.numeroDocumento = req.NumeroDocumento;
  c.condicionIVAReceptor = static_cast<int16_t>(req.CondicionIVAReceptor);
  c.importeGravado = gravado;
  c.importeNoGravado = req.ImporteNoGravado;
  c.importeExento = exento;
  // Totals are derived here, not taken from the caller. Taxed 1000, non-taxed 0 and exempt 100
  // give a subtotal of 1100; with VAT of 210 and other taxes of 30 the total becomes 1340.
  c.importeSubtotal = gravado + req.ImporteNoGravado + exento;
  for (const auto& t : req.OtrosTributos) c.importeOtrosTributos += t.Importe;
  Currency iva;
  for (const auto& v : req.SubtotalesIVA) iva += v.Importe;
  // The voucher's parts add up to its total, as the service checks.
  c.importeTotal = c.importeSubtotal + iva + c.importeOtrosTributos;
  c.codigoMoneda = "PES";
  c.cotizacionMoneda = Currency::FromInt(1);
  c.codigoConcepto = static_cast<int16_t>(req.Concepto);
  // Lists without entries and the period of associated vouchers are left
  // out: the service takes no empty list.
  c.periodoComprobantesAsociados.reset();
  c.arrayDatosAdicionales.reset();
  c.arrayCompradores.reset();
  c.arrayActividades.reset();
  // The entries are pushed without a check, so the code relies on the list existing from
  // construction. It is dropped only afterwards, when nothing was added; the other taxes and the
  // VAT subtotals follow the same pattern.
  for (const auto& a : req.ComprobantesAsociados)  // the tax id is not sent
    c.arrayComprobantesAsociados->push_back(
        {static_cast<int16_t>(a.TipoComprobante), a.PuntoVenta, a.Numero, 0, std::string()});
  if (c.arrayComprobantesAsociados->empty()) c.arrayComprobantesAsociados.reset();
  for (const auto& t : req.OtrosTributos)
    c.arrayOtrosTributos->push_back({static_cast<int16_t>(t.Codigo), t.Descripcion, t.BaseImponible, t.Importe});
  if (c.arrayOtrosTributos->empty()) c.arrayOtrosTributos.reset();
  // For these two codes, compared exactly, importeIVA stays unset on each item. The VAT is still
  // declared in arraySubtotalesIVA and still counts in importeTotal.
  const bool sinIVA = codigo == "FCB" || codigo == "NCB";
  for (const auto& i : req.Items) {
    ItemType x;
    x.unidadesMtx = i.UnidadesMtx;
    x.codigoMtx = i.CodigoMtx;
    x.codigo = i.Codigo;
    x.descripcion = i.Descripcion;
    // The quantity becomes a Currency and so keeps four decimals at most: 0.33333 is sent as
    // 0.3333.
    x.cantidad = Currency::FromDouble(i.Cantidad);
    x.codigoUnidadMedida = static_cast<int16_t>(i.CodigoUnidadMedida);
    x.precioUnitario = i.PrecioUnitario;
    x.importeBonificacion = i.ImporteBonificacion;
    x.codigoCondicionIVA = static_cast<int16_t>(i.CodigoCondicionIVA);
    if (!sinIVA) x.importeIVA = i.ImporteIVA;  // B vouchers carry no VAT per item
    x.importeItem = i.ImporteItem;
    c.arrayItems->push_back(std::move(x));
  }
  for (const auto& v : req.SubtotalesIVA) c.arraySubtotalesIVA->push_back({static_cast<int16_t>(v.Codigo), v.Importe});
  if (c.arraySubtotalesIVA->empty()) c.arraySubtotalesIVA.reset();
  return p;
}

// Builds its text from the same mapping as the real call. With sinCredenciales the token and sign
// are blanked before writing, which gives an envelope that may be logged.
std::string SobreAutorizarComprobanteWSMTXCA(const TFEAutorizarComprobanteRequest& req, const std::string& codigo,
                                             Currency gravado, Currency exento, bool sinCredenciales) {
  AutorizarComprobanteRequestType p = PedidoAutorizarComprobanteWSMTXCA(req, codigo, gravado, exento);
  if (sinCredenciales) p.authRequest.token = p.authRequest.sign = std::string();
  return SobreMTXCA("autorizarComprobante", p, ServicioWSMTXCA().Espacio);
}

// Only the request element carries the ws prefix; the elements inside it have none. The text holds
// the real token and sign, so it must not be written to a log.
std::string SobreUltimoComprobanteWSMTXCA(const TFEAuthRequest& auth, int32_t tipo, int32_t puntoVenta) {
  return Cabecera(ServicioWSMTXCA().Espacio) + "<ws:consultarUltimoComprobanteAutorizadoRequest>\n" +
         Auth(auth, false) + "<consultaUltimoComprobanteAutorizadoRequest>\n" + E("codigoTipoComprobante", tipo) +
         E("numeroPuntoVenta", puntoVenta) +
         "</consultaUltimoComprobanteAutorizadoRequest>\n</ws:consultarUltimoComprobanteAutorizadoRequest>\n"
         "</soapenv:Body>\n</soapenv:Envelope>";
}

// A normal return does not mean approval: missing credentials, a SOAP fault or an unexpected
// structure also return, so callers must check Aprobado. A refusal raises EDocumentoRechazado, and
// another standard exception during the call becomes EErrorFEOthers or Exception.
void AutorizarComprobanteWSMTXCA(TFEResult& r, std::string& mensaje, bool& parcial,
                                 const TFEAutorizarComprobanteRequest& req, Currency netoGravado, Currency exento,
                                 Currency otrosTributos, Currency total, const std::string& codigo,
                                 Currency percepcion, bool mostrarMensajes, const TSumaIVA& sumaIVA,
                                 bool produccion) {
  // Clears what an earlier use of `r` may have left. The general handler below tests r.CAE to
  // choose its exception, so an old CAE would mislead it.
  r.Aprobado = false;
  r.CAE.clear();
  r.FchVtoCAE.clear();
  r.Numero = 0;
  r.PermitePSP = false;
  r.Observaciones.clear();
  parcial = false;
  mensaje.clear();

  // Address, CA certificates and namespace come from one record, so production and homologation
  // values cannot mix.
  const TServicioSoap servicio = ServicioWSMTXCA(produccion);
  // PermitePSP stays false here, unlike after a fault or an exception.
  if (req.Auth.Token.empty() || req.Auth.Sign.empty()) {
    r.Observaciones = "Token and Sign must be provided.";
    return;
  }

  // The internal taxes and the provincial tax travel in the request's other
  // taxes (codes 4 and 2); the non-taxed amount in ImporteNoGravado.
  Currency interno, iibb;
  // These two sums are for the log block; the request takes each tax from req.OtrosTributos by
  // itself.
  for (const auto& t : req.OtrosTributos) {
    if (t.Codigo == kTributoImpuestosInternos) interno += t.Importe;
    if (t.Codigo == kTributoIIBB) iibb += t.Importe;
  }
  const Currency percepcionGravada = PercepcionGravadaWSMTXCA(codigo, percepcion);
  // Internal taxes and the perception travel among the other taxes: counted
  // there once, the declared total is the sale's (subtotal + VAT + other taxes).
  const Currency gravado = netoGravado;
  AutorizarComprobanteRequestType pedido = PedidoAutorizarComprobanteWSMTXCA(req, codigo, gravado, exento);
  const ComprobanteType& declarado = pedido.comprobanteCAERequest;
  // A difference is logged and does not stop the call: with a sale total of 1340.01 and a declared
  // 1340.00, it is 1340.00 that is sent.
  if (declarado.importeTotal != total)
    LogDebug("FE ImpTotal de la venta: " + Dos(total) + "; declarado (subtotal + IVA + otros tributos): " +
             Dos(declarado.importeTotal));
  LogBloque(codigo, req, netoGravado, exento, declarado.importeOtrosTributos, declarado.importeTotal, interno,
            percepcionGravada, iibb, sumaIVA);

  // The envelope to send must be written before the credentials are cleared. The same request is
  // then written a second time without them, for the log.
  const std::string sobre = SobreMTXCA("autorizarComprobante", pedido, servicio.Espacio);
  pedido.authRequest.token.clear();
  pedido.authRequest.sign.clear();
  LogDebug("SOAP Request para AutorizarComprobanteWSMTXCA:");
  LogDebug(SobreMTXCA("autorizarComprobante", pedido, servicio.Espacio));

  try {
    const std::string respuesta = Postear(servicio.Direccion, sobre, servicio.CertificadosCA);
    LogDebug("Respuesta WSMTXCA recibida, longitud: " + std::to_string(Caracteres(respuesta)));
    LogDebug(respuesta);
    const TNodoXml documento = LeerXml(respuesta);
    const TNodoXml* cuerpo = Cuerpo(documento);
    if (!cuerpo) return;  // nothing more is set
    // A fault returns without raising. PermitePSP and the fault text in both Observaciones and
    // `mensaje` tell the caller what happened.
    if (auto fault = MensajeFault(*cuerpo, respuesta)) {
      r.Observaciones = *fault;
      LogDebug(*fault);
      r.PermitePSP = true;
      mensaje = r.Observaciones;
      return;
    }
    LeerAutorizacion(*cuerpo, respuesta, req, r, mensaje, parcial);
  } catch (const EDocumentoRechazado& e) {
    // Handled ahead of the general handler, so a refusal keeps its own type and is not turned into
    // the retry message below.
    r.PermitePSP = true;
    r.Observaciones = std::string("Error ") + e.what();
    mensaje = r.Observaciones;
    throw;
  } catch (const std::exception& e) {
    r.PermitePSP = true;
    LogError(std::string("Exception al solicitar CAE: ") + e.what());
    r.Observaciones = std::string("Error Exception en Factura electronica: ") + e.what();
    mensaje = r.Observaciones;
    if (mostrarMensajes) {
      if (EnlacesEinvoice.MostrarMensaje)
        EnlacesEinvoice.MostrarMensaje(e.what());
      else
        LogError(std::string("AutorizarComprobanteWSMTXCA: sin pantalla para mostrar: ") + e.what());
    }
    // A CAE already copied into `r` means the service authorised the voucher before something
    // failed, so the exception differs and does not ask for a retry. Otherwise Observaciones wraps
    // the first text, as in "CAE no valido, reintente. (Error Exception en Factura electronica:
    // ...)", while `mensaje` keeps the shorter one.
    if (!Recortado(r.CAE).empty()) throw EErrorFEOthers(r.Observaciones);
    r.Observaciones = "CAE no valido, reintente. (" + mensaje + ")";
    throw Exception(r.Observaciones);
  }
}

// Ok stays false until a usable number, or the answer for "no vouchers", has been read. CbteNro is
// 0 in both cases, so callers must look at Ok before they use it.
void ConsultarUltimoComprobanteWSMTXCA(TFEConsultarUltimoAutorizadoResult& r, int64_t cuit, const std::string& token,
                                       const std::string& sign, int32_t puntoVenta, const std::string& codigo,
                                       bool produccion) {
  r.Ok = false;
  r.PtoVta = puntoVenta;
  r.CbteTipo = 0;
  r.CbteNro = 0;
  r.Error.clear();
  const TServicioSoap servicio = ServicioWSMTXCA(produccion);
  const int32_t tipo = TipoComprobanteAFIP(codigo);
  if (token.empty() || sign.empty()) {
    r.Error = "Token and Sign must be provided.";
    return;
  }
  // Only a title line is logged for this request, because the envelope carries the token and sign.
  const std::string sobre = SobreUltimoComprobanteWSMTXCA({token, sign, cuit}, tipo, puntoVenta);
  LogDebug("SOAP Request para WSMTXCA:");
  // This call stands outside the try block, so an exception from the connection reaches the caller
  // with Ok still false; only an answer that cannot be parsed is turned into Error.
  const std::string respuesta = Postear(servicio.Direccion, sobre, servicio.CertificadosCA);
  LogDebug("Respuesta WSMTXCA recibida, longitud: " + std::to_string(Caracteres(respuesta)));
  LogDebug(respuesta);

  // Declared outside the try block because `cuerpo` and the nodes below point into it.
  TNodoXml documento;
  try {
    documento = LeerXml(respuesta);
  } catch (const std::exception& e) {
    // An unreadable answer is a failed query, told in Error.
    r.Error = "Respuesta WSMTXCA ilegible: " + std::string(e.what()) + ". Full Response: " + respuesta;
    LogError(r.Error);
    return;
  }
  const TNodoXml* cuerpo = Cuerpo(documento);
  if (!cuerpo) {
    r.Error = "Could not find SOAP Body in the response.";
    LogDebug("No se encontró el Body SOAP en la respuesta.");
    return;
  }
  if (auto fault = MensajeFault(*cuerpo, respuesta)) {
    r.Error = *fault;
    LogDebug(*fault);
    return;
  }
  for (const auto& h : cuerpo->Hijos) {
    if (!Contiene(h.Nombre, "consultarUltimoComprobanteAutorizadoResponse")) continue;
    // Error 1502 means that no voucher exists yet for this type and point of sale. It is looked
    // for before the number and counts as success with 0, so a caller that adds one starts at 1.
    // Other error codes do not set the flag.
    bool sinComprobantes = false;
    if (const auto* errores = h.Hijo("arrayErrores"))
      for (const auto& e : errores->Hijos)
        if (Contiene(e.Nombre, "codigoDescripcion") && e.Hijo("codigo") && e.TextoDe("codigo") == "1502")
          sinComprobantes = true;
    if (sinComprobantes) {
      r.CbteNro = 0;
      r.Ok = true;
      r.PtoVta = puntoVenta;
      r.CbteTipo = tipo;
      LogDebug("Error 1502: No hay comprobantes registrados. Devolviendo 0.");
      return;
    }
    if (const auto* n = h.Hijo("numeroComprobante")) {
      const int64_t v = h.EnteroDe("numeroComprobante");
      // A number the next voucher cannot follow is no answer, not "none yet".
      if (v < 0 || v >= INT32_MAX) {
        r.Error = "Invalid \"numeroComprobante\" in the response: " + n->Texto;
        LogDebug("numeroComprobante fuera de rango en la respuesta: " + n->Texto);
        return;
      }
      r.CbteNro = static_cast<int32_t>(v);
      r.Ok = true;
      r.PtoVta = puntoVenta;
      r.CbteTipo = tipo;
      LogDebug("Numero comprobante encontrado: " + n->Texto);
      return;
    }
    r.Error = "Could not find \"numeroComprobante\" in the response.";
    LogDebug("No se encontró numeroComprobante en la respuesta.");
  }
}
