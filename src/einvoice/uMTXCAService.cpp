#include "einvoice/uMTXCAService.h"

#include <cctype>

#include "core/uFormatosMoneda.h"
#include "einvoice/uSoapEscritor.h"
#include "einvoice/uSoapLector.h"

namespace {

void Requerido(TEscritorSoap& w, const char* n, int64_t v) { w.Entero(n, v); }
void Opcional(TEscritorSoap& w, const char* n, int64_t v) {
  if (v != 0) w.Entero(n, v);
}
void Requerido(TEscritorSoap& w, const char* n, Currency v) { w.Texto(n, ImporteMTXCA(v)); }
void Opcional(TEscritorSoap& w, const char* n, Currency v) {
  if (v != Currency()) w.Texto(n, ImporteMTXCA(v));
}

template <class T, class F>
void Lista(TEscritorSoap& w, const char* nombre, const char* item, const std::optional<std::vector<T>>& v,
           F escribir) {
  if (!v) return;
  w.Abrir(nombre);
  for (const auto& x : *v) {
    w.Abrir(item);
    escribir(x);
    w.Cerrar();
  }
  w.Cerrar();
}

// An amount of the service: sign, digits, "." and decimals; a fifth decimal
// and beyond are rounded (halves away from zero). Anything else reads as 0.
Currency LeerImporte(const std::string& t) {
  size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  __int128 entero = 0;
  bool digitos = false;
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, digitos = true) {
    entero = entero * 10 + (t[i] - '0');
    if (entero > static_cast<__int128>(INT64_MAX / Currency::kEscala)) return Currency();
  }
  int64_t fraccion = 0;
  int cifras = 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, digitos = true) {
      if (cifras < 4) {
        fraccion = fraccion * 10 + (t[i] - '0');
        ++cifras;
      } else if (cifras == 4) {
        if (t[i] >= '5') ++fraccion;
        cifras = 5;
      }
    }
  }
  if (!digitos || i != t.size()) return Currency();
  for (int k = cifras; k < 4; ++k) fraccion *= 10;
  const int64_t crudo = static_cast<int64_t>(entero) * Currency::kEscala + fraccion;
  return Currency::FromRaw(negativo ? -crudo : crudo);
}

CodigoDescripcionType LeerCodigoDescripcion(const TNodoXml& n) {
  return {static_cast<int16_t>(n.EnteroDe("codigo")), n.TextoDe("descripcion")};
}

}  // namespace

std::string TextoEnum(SiNoSimpleType v) { return v == SiNoSimpleType::S ? "S" : "N"; }
std::string TextoEnum(CodigoTipoAutorizacionSimpleType v) {
  return v == CodigoTipoAutorizacionSimpleType::A ? "A" : "E";
}
std::string TextoEnum(ResultadoSimpleType v) {
  switch (v) {
    case ResultadoSimpleType::ResultadoSimpleType_A:
      return "A";
    case ResultadoSimpleType::O:
      return "O";
    case ResultadoSimpleType::R:
      return "R";
  }
  return "A";
}
std::optional<ResultadoSimpleType> LeerResultadoSimpleType(const std::string& t) {
  if (t == "A") return ResultadoSimpleType::ResultadoSimpleType_A;
  if (t == "O") return ResultadoSimpleType::O;
  if (t == "R") return ResultadoSimpleType::R;
  return std::nullopt;
}

std::string ImporteMTXCA(Currency c) {
  std::string t = MonedaATextoPunto(c, 4);
  // Trailing zeros go, down to two decimals.
  while (t.size() > 3 && t.back() == '0' && t[t.size() - 3] != '.') t.pop_back();
  return t;
}

void Escribir(TEscritorSoap& w, const AuthRequestType& a) {
  w.Texto("token", a.token);
  w.Texto("sign", a.sign);
  w.Entero("cuitRepresentada", a.cuitRepresentada);
}

void Escribir(TEscritorSoap& w, const ComprobanteType& c) {
  Requerido(w, "codigoTipoComprobante", c.codigoTipoComprobante);
  Requerido(w, "numeroPuntoVenta", c.numeroPuntoVenta);
  Requerido(w, "numeroComprobante", c.numeroComprobante);
  w.TextoOpcional("fechaEmision", c.fechaEmision);
  w.Texto("codigoTipoAutorizacion", TextoEnum(c.codigoTipoAutorizacion));
  Opcional(w, "codigoAutorizacion", c.codigoAutorizacion);
  w.TextoOpcional("fechaVencimiento", c.fechaVencimiento);
  Opcional(w, "codigoTipoDocumento", c.codigoTipoDocumento);
  Opcional(w, "numeroDocumento", c.numeroDocumento);
  Opcional(w, "condicionIVAReceptor", c.condicionIVAReceptor);
  Opcional(w, "importeGravado", c.importeGravado);
  Opcional(w, "importeNoGravado", c.importeNoGravado);
  Opcional(w, "importeExento", c.importeExento);
  Requerido(w, "importeSubtotal", c.importeSubtotal);
  Opcional(w, "importeOtrosTributos", c.importeOtrosTributos);
  Requerido(w, "importeTotal", c.importeTotal);
  w.Texto("codigoMoneda", c.codigoMoneda);
  Opcional(w, "cotizacionMoneda", c.cotizacionMoneda);
  w.Texto("cancelaEnMismaMonedaExtranjera", TextoEnum(c.cancelaEnMismaMonedaExtranjera));
  w.TextoOpcional("observaciones", c.observaciones);
  Requerido(w, "codigoConcepto", c.codigoConcepto);
  w.TextoOpcional("fechaServicioDesde", c.fechaServicioDesde);
  w.TextoOpcional("fechaServicioHasta", c.fechaServicioHasta);
  w.TextoOpcional("fechaVencimientoPago", c.fechaVencimientoPago);
  w.TextoOpcional("fechaHoraGen", c.fechaHoraGen);
  Lista(w, "arrayComprobantesAsociados", "comprobanteAsociado", c.arrayComprobantesAsociados,
        [&](const ComprobanteAsociadoType& a) {
          Requerido(w, "codigoTipoComprobante", a.codigoTipoComprobante);
          Requerido(w, "numeroPuntoVenta", a.numeroPuntoVenta);
          Requerido(w, "numeroComprobante", a.numeroComprobante);
          Opcional(w, "cuit", a.cuit);
          w.TextoOpcional("fechaEmision", a.fechaEmision);
        });
  if (c.periodoComprobantesAsociados) {
    w.Abrir("periodoComprobantesAsociados");
    w.Texto("fechaDesde", c.periodoComprobantesAsociados->fechaDesde);
    w.Texto("fechaHasta", c.periodoComprobantesAsociados->fechaHasta);
    w.Cerrar();
  }
  Lista(w, "arrayOtrosTributos", "otroTributo", c.arrayOtrosTributos, [&](const OtroTributoType& t) {
    Requerido(w, "codigo", t.codigo);
    w.TextoOpcional("descripcion", t.descripcion);
    Requerido(w, "baseImponible", t.baseImponible);
    Requerido(w, "importe", t.importe);
  });
  Lista(w, "arrayItems", "item", c.arrayItems, [&](const ItemType& i) {
    Opcional(w, "unidadesMtx", i.unidadesMtx);
    w.TextoOpcional("codigoMtx", i.codigoMtx);
    w.TextoOpcional("codigo", i.codigo);
    w.Texto("descripcion", i.descripcion);
    Opcional(w, "cantidad", i.cantidad);
    Requerido(w, "codigoUnidadMedida", i.codigoUnidadMedida);
    Opcional(w, "precioUnitario", i.precioUnitario);
    Opcional(w, "importeBonificacion", i.importeBonificacion);
    Requerido(w, "codigoCondicionIVA", i.codigoCondicionIVA);
    Opcional(w, "importeIVA", i.importeIVA);
    Requerido(w, "importeItem", i.importeItem);
  });
  Lista(w, "arraySubtotalesIVA", "subtotalIVA", c.arraySubtotalesIVA, [&](const SubtotalIVAType& s) {
    Requerido(w, "codigo", s.codigo);
    Requerido(w, "importe", s.importe);
  });
  Lista(w, "arrayDatosAdicionales", "datoAdicional", c.arrayDatosAdicionales, [&](const DatoAdicionalType& d) {
    Requerido(w, "t", d.t);
    w.TextoOpcional("c1", d.c1);
    w.TextoOpcional("c2", d.c2);
    w.TextoOpcional("c3", d.c3);
    w.TextoOpcional("c4", d.c4);
    w.TextoOpcional("c5", d.c5);
    w.TextoOpcional("c6", d.c6);
  });
  Lista(w, "arrayCompradores", "comprador", c.arrayCompradores, [&](const CompradorType& x) {
    Requerido(w, "codigoTipoDocumento", x.codigoTipoDocumento);
    Requerido(w, "numeroDocumento", x.numeroDocumento);
    Requerido(w, "porcentaje", x.porcentaje);
  });
  Lista(w, "arrayActividades", "actividad", c.arrayActividades,
        [&](const ActividadType& a) { Requerido(w, "codigo", a.codigo); });
}

void Escribir(TEscritorSoap& w, const ConsultarComprobanteRequestType& p) {
  if (p.authRequest) {
    w.Abrir("authRequest");
    Escribir(w, *p.authRequest);
    w.Cerrar();
  }
  if (p.consultaComprobanteRequest) {
    const auto& c = *p.consultaComprobanteRequest;
    w.Abrir("consultaComprobanteRequest");
    Requerido(w, "codigoTipoComprobante", c.codigoTipoComprobante);
    Requerido(w, "numeroPuntoVenta", c.numeroPuntoVenta);
    Requerido(w, "numeroComprobante", c.numeroComprobante);
    w.Cerrar();
  }
}

ArrayCodigosDescripcionesType LeerCodigosDescripciones(const TNodoXml& n) {
  ArrayCodigosDescripcionesType r;
  for (const auto* h : n.HijosLlamados("codigoDescripcion")) r.codigoDescripcion.push_back(LeerCodigoDescripcion(*h));
  return r;
}

ComprobanteType LeerComprobante(const TNodoXml& n) {
  ComprobanteType c;
  c.codigoTipoComprobante = static_cast<int16_t>(n.EnteroDe("codigoTipoComprobante"));
  c.numeroPuntoVenta = static_cast<int32_t>(n.EnteroDe("numeroPuntoVenta"));
  c.numeroComprobante = n.EnteroDe("numeroComprobante");
  c.fechaEmision = n.TextoDe("fechaEmision");
  if (n.TextoDe("codigoTipoAutorizacion") == "E") c.codigoTipoAutorizacion = CodigoTipoAutorizacionSimpleType::E;
  c.codigoAutorizacion = n.EnteroDe("codigoAutorizacion");
  c.fechaVencimiento = n.TextoDe("fechaVencimiento");
  c.codigoTipoDocumento = static_cast<int16_t>(n.EnteroDe("codigoTipoDocumento"));
  c.numeroDocumento = n.EnteroDe("numeroDocumento");
  c.condicionIVAReceptor = static_cast<int16_t>(n.EnteroDe("condicionIVAReceptor"));
  c.importeGravado = LeerImporte(n.TextoDe("importeGravado"));
  c.importeNoGravado = LeerImporte(n.TextoDe("importeNoGravado"));
  c.importeExento = LeerImporte(n.TextoDe("importeExento"));
  c.importeSubtotal = LeerImporte(n.TextoDe("importeSubtotal"));
  c.importeOtrosTributos = LeerImporte(n.TextoDe("importeOtrosTributos"));
  c.importeTotal = LeerImporte(n.TextoDe("importeTotal"));
  c.codigoMoneda = n.TextoDe("codigoMoneda");
  c.cotizacionMoneda = LeerImporte(n.TextoDe("cotizacionMoneda"));
  if (n.TextoDe("cancelaEnMismaMonedaExtranjera") == "N") c.cancelaEnMismaMonedaExtranjera = SiNoSimpleType::N;
  c.observaciones = n.TextoDe("observaciones");
  c.codigoConcepto = static_cast<int16_t>(n.EnteroDe("codigoConcepto"));
  c.fechaServicioDesde = n.TextoDe("fechaServicioDesde");
  c.fechaServicioHasta = n.TextoDe("fechaServicioHasta");
  c.fechaVencimientoPago = n.TextoDe("fechaVencimientoPago");
  c.fechaHoraGen = n.TextoDe("fechaHoraGen");
  if (const auto* a = n.Hijo("arrayComprobantesAsociados"))
    for (const auto* h : a->HijosLlamados("comprobanteAsociado"))
      c.arrayComprobantesAsociados->push_back({static_cast<int16_t>(h->EnteroDe("codigoTipoComprobante")),
                                               static_cast<int32_t>(h->EnteroDe("numeroPuntoVenta")),
                                               h->EnteroDe("numeroComprobante"), h->EnteroDe("cuit"),
                                               h->TextoDe("fechaEmision")});
  if (const auto* p = n.Hijo("periodoComprobantesAsociados"))
    *c.periodoComprobantesAsociados = {p->TextoDe("fechaDesde"), p->TextoDe("fechaHasta")};
  if (const auto* a = n.Hijo("arrayOtrosTributos"))
    for (const auto* h : a->HijosLlamados("otroTributo"))
      c.arrayOtrosTributos->push_back({static_cast<int16_t>(h->EnteroDe("codigo")), h->TextoDe("descripcion"),
                                       LeerImporte(h->TextoDe("baseImponible")), LeerImporte(h->TextoDe("importe"))});
  if (const auto* a = n.Hijo("arrayItems"))
    for (const auto* h : a->HijosLlamados("item")) {
      ItemType i;
      i.unidadesMtx = static_cast<int32_t>(h->EnteroDe("unidadesMtx"));
      i.codigoMtx = h->TextoDe("codigoMtx");
      i.codigo = h->TextoDe("codigo");
      i.descripcion = h->TextoDe("descripcion");
      i.cantidad = LeerImporte(h->TextoDe("cantidad"));
      i.codigoUnidadMedida = static_cast<int16_t>(h->EnteroDe("codigoUnidadMedida"));
      i.precioUnitario = LeerImporte(h->TextoDe("precioUnitario"));
      i.importeBonificacion = LeerImporte(h->TextoDe("importeBonificacion"));
      i.codigoCondicionIVA = static_cast<int16_t>(h->EnteroDe("codigoCondicionIVA"));
      i.importeIVA = LeerImporte(h->TextoDe("importeIVA"));
      i.importeItem = LeerImporte(h->TextoDe("importeItem"));
      c.arrayItems->push_back(std::move(i));
    }
  if (const auto* a = n.Hijo("arraySubtotalesIVA"))
    for (const auto* h : a->HijosLlamados("subtotalIVA"))
      c.arraySubtotalesIVA->push_back({static_cast<int16_t>(h->EnteroDe("codigo")), LeerImporte(h->TextoDe("importe"))});
  if (const auto* a = n.Hijo("arrayDatosAdicionales"))
    for (const auto* h : a->HijosLlamados("datoAdicional"))
      c.arrayDatosAdicionales->push_back({static_cast<int16_t>(h->EnteroDe("t")), h->TextoDe("c1"), h->TextoDe("c2"),
                                          h->TextoDe("c3"), h->TextoDe("c4"), h->TextoDe("c5"), h->TextoDe("c6")});
  if (const auto* a = n.Hijo("arrayCompradores"))
    for (const auto* h : a->HijosLlamados("comprador"))
      c.arrayCompradores->push_back({static_cast<int16_t>(h->EnteroDe("codigoTipoDocumento")),
                                     h->EnteroDe("numeroDocumento"), LeerImporte(h->TextoDe("porcentaje"))});
  if (const auto* a = n.Hijo("arrayActividades"))
    for (const auto* h : a->HijosLlamados("actividad")) c.arrayActividades->push_back({h->EnteroDe("codigo")});
  return c;
}

ConsultarComprobanteResponseType LeerConsultarComprobanteResponse(const TNodoXml& n) {
  ConsultarComprobanteResponseType r;
  if (const auto* c = n.Hijo("comprobante")) r.comprobante = LeerComprobante(*c);
  if (const auto* o = n.Hijo("arrayObservaciones")) r.arrayObservaciones = LeerCodigosDescripciones(*o);
  if (const auto* e = n.Hijo("arrayErrores")) r.arrayErrores = LeerCodigosDescripciones(*e);
  if (const auto* e = n.Hijo("evento")) r.evento = LeerCodigoDescripcion(*e);
  return r;
}

DummyResponseType LeerDummyResponse(const TNodoXml& n) {
  return {n.TextoDe("appserver"), n.TextoDe("authserver"), n.TextoDe("dbserver")};
}
