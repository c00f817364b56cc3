/*
 * Turns the request records into SOAP envelopes, sends them, and reads the XML answers back into
 * response records. Each proxy operation takes the same path: an envelope is built with
 * TEscritorSoap, Operacion sends it and fills a local answer tree, Resultado finds the result
 * element in that tree, and the fields are copied out. The voucher request and the CAEA report
 * share one envelope builder and one answer reader, each taking a lambda for the detail fields
 * that differ. The operations share only servicio_, which is set in the constructor and then only
 * read. Errors listed inside an answer are returned as data, so callers must look at them.
 */
#include "einvoice/uWSFEv1.h"

#include <algorithm>
#include <climits>

#include "einvoice/uClienteSoap.h"
#include "einvoice/uSoapEscritor.h"

namespace {

// ---- Writing.

void Escribir(TEscritorSoap& w, const std::optional<FEAuthRequest>& a) {
  // A disengaged Auth writes no element at all, while an engaged but blank one still writes Auth
  // with Cuit 0.
  if (!a) return;
  w.Abrir("Auth");
  w.TextoOpcional("Token", a->Token);
  w.TextoOpcional("Sign", a->Sign);
  w.Entero("Cuit", a->Cuit);
  w.Cerrar();
}

// Writes a wrapper element holding one `item` element per entry; `escribir` fills in only the
// inside of each entry. It captures the writer itself, so it must close whatever it opens or the
// Cerrar calls here would close the wrong element.
template <class T, class F>
void Arreglo(TEscritorSoap& w, const char* nombre, const char* item, const std::vector<T>& v, F escribir) {
  if (v.empty()) return;
  w.Abrir(nombre);
  for (const auto& x : v) {
    w.Abrir(item);
    escribir(x);
    w.Cerrar();
  }
  w.Cerrar();
}

// The order of these statements is the order of the elements in the message, which the service
// description fixes as a sequence. A new field belongs at its place in that sequence, not at the
// end. Amounts go out exactly as the caller formatted them; nothing here checks that they add up.
void Escribir(TEscritorSoap& w, const FEDetRequest& d) {
  w.Entero("Concepto", d.Concepto);
  w.Entero("DocTipo", d.DocTipo);
  w.Entero("DocNro", d.DocNro);
  w.Entero("CbteDesde", d.CbteDesde);
  w.Entero("CbteHasta", d.CbteHasta);
  w.TextoOpcional("CbteFch", d.CbteFch);
  w.Texto("ImpTotal", d.ImpTotal);
  w.Texto("ImpTotConc", d.ImpTotConc);
  w.Texto("ImpNeto", d.ImpNeto);
  w.Texto("ImpOpEx", d.ImpOpEx);
  w.Texto("ImpTrib", d.ImpTrib);
  w.Texto("ImpIVA", d.ImpIVA);
  w.TextoOpcional("FchServDesde", d.FchServDesde);
  w.TextoOpcional("FchServHasta", d.FchServHasta);
  w.TextoOpcional("FchVtoPago", d.FchVtoPago);
  w.TextoOpcional("MonId", d.MonId);
  w.TextoOpcional("MonCotiz", d.MonCotiz);
  w.TextoOpcional("CanMisMonExt", d.CanMisMonExt);
  // 0 stands for "not set", so a caller that leaves the field alone sends no element instead of a
  // condition of 0.
  if (d.CondicionIVAReceptorId != 0) w.Entero("CondicionIVAReceptorId", d.CondicionIVAReceptorId);
  Arreglo(w, "CbtesAsoc", "CbteAsoc", d.CbtesAsoc, [&](const CbteAsoc& c) {
    w.Entero("Tipo", c.Tipo);
    w.Entero("PtoVta", c.PtoVta);
    w.Entero("Nro", c.Nro);
    w.TextoOpcional("Cuit", c.Cuit);
    w.TextoOpcional("CbteFch", c.CbteFch);
  });
  Arreglo(w, "Tributos", "Tributo", d.Tributos, [&](const Tributo& t) {
    w.Entero("Id", t.Id);
    w.TextoOpcional("Desc", t.Desc);
    w.Texto("BaseImp", t.BaseImp);
    w.Texto("Alic", t.Alic);
    w.Texto("Importe", t.Importe);
  });
  Arreglo(w, "Iva", "AlicIva", d.Iva, [&](const AlicIva& a) {
    w.Entero("Id", a.Id);
    w.Texto("BaseImp", a.BaseImp);
    w.Texto("Importe", a.Importe);
  });
  Arreglo(w, "Opcionales", "Opcional", d.Opcionales, [&](const Opcional& o) {
    w.TextoOpcional("Id", o.Id);
    w.TextoOpcional("Valor", o.Valor);
  });
  Arreglo(w, "Compradores", "Comprador", d.Compradores, [&](const Comprador& c) {
    w.Entero("DocTipo", c.DocTipo);
    w.Entero("DocNro", c.DocNro);
    w.Texto("Porcentaje", c.Porcentaje);
  });
  // No associated-period element: it is not part of the record.
  Arreglo(w, "Actividades", "Actividad", d.Actividades, [&](const Actividad& a) { w.Entero("Id", a.Id); });
}

// ---- Reading.

std::vector<Err> LeerErrs(const TNodoXml* padre, const char* nombre, const char* item) {
  // Serves observations, events and errors alike, because Obs and Evt are aliases of Err. A null
  // parent or an absent array gives an empty list, but an item without its Code makes the whole
  // read fail.
  std::vector<Err> r;
  const TNodoXml* arr = padre ? padre->Hijo(nombre) : nullptr;
  if (!arr) return r;
  for (const auto* e : arr->HijosLlamados(item))
    r.push_back({static_cast<int32_t>(e->EnteroRequerido("Code")), e->TextoDe("Msg")});
  return r;
}

// Returns a reference into `respuesta`, so the caller must keep that tree alive while it reads the
// fields. When the element is absent it returns a shared empty node, which lets callers look up
// children without a null check.
const TNodoXml& Resultado(const TNodoXml& respuesta, const std::string& nombre) {
  static const TNodoXml vacio;
  const auto* r = respuesta.Hijo(nombre);
  return r ? *r : vacio;
}

// Replaces `respuesta` with the answer and returns the name of the element that holds the result,
// so that the call can be nested inside Resultado. For "FEDummy" the action is the namespace plus
// "FEDummy", the response name "FEDummyResponse" and the returned name "FEDummyResult".
std::string Operacion(const TServicioSoap& s, const std::string& op, const std::string& sobre,
                      TNodoXml& respuesta) {
  respuesta = LlamarSoap(s, s.Espacio + op, sobre, op + "Response");
  return op + "Result";
}

}  // namespace

namespace {

// The wrapper of FECAESolicitar and FECAEARegInformativo: Auth, then the
// request record (`nombre`) with its header FeCabReq and one `item` per
// detail in FeDetReq.
template <class Pedido, class F>
std::string SobrePedidoCAE(const std::string& espacio, const char* operacion, const std::optional<FEAuthRequest>& auth,
                           const char* nombre, const std::optional<Pedido>& pedido, const char* item, F detalle) {
  TEscritorSoap w(espacio, operacion, true);
  Escribir(w, auth);
  if (pedido) {
    w.Abrir(nombre);
    // CantReg is written as the caller set it and is not derived from FeDetReq, so the caller must
    // keep the two in step.
    if (const auto& c = pedido->FeCabReq) {
      w.Abrir("FeCabReq");
      w.Entero("CantReg", c->CantReg);
      w.Entero("PtoVta", c->PtoVta);
      w.Entero("CbteTipo", c->CbteTipo);
      w.Cerrar();
    }
    // The lambda takes `auto` because the detail type depends on Pedido. With no details FeDetReq
    // is left out, yet the request record and its header are still written.
    Arreglo(w, "FeDetReq", item, pedido->FeDetReq, [&](const auto& d) { detalle(w, d); });
    w.Cerrar();
  }
  return w.Terminar();
}

}  // namespace

std::string SobreFECAESolicitar(const FECAESolicitar_Type& p, const std::string& espacio) {
  return SobrePedidoCAE(espacio, "FECAESolicitar", p.Auth, "FeCAEReq", p.FeCAEReq, "FECAEDetRequest",
                        [](TEscritorSoap& w, const FEDetRequest& d) { Escribir(w, d); });
}

std::string SobreFECAEARegInformativo(const FECAEARegInformativo_Type& p, const std::string& espacio) {
  return SobrePedidoCAE(espacio, "FECAEARegInformativo", p.Auth, "FeCAEARegInfReq", p.FeCAEARegInfReq,
                        "FECAEADetRequest", [](TEscritorSoap& w, const FECAEADetRequest& d) {
                          // The common elements go first, since CAEA and CbteFchHsGen follow them
                          // in the message.
                          Escribir(w, static_cast<const FEDetRequest&>(d));
                          w.TextoOpcional("CAEA", d.CAEA);
                          w.TextoOpcional("CbteFchHsGen", d.CbteFchHsGen);
                        });
}

// Copies the registered service into the proxy, so a given address replaces it for this proxy
// alone.
TServiceSoap_Proxy::TServiceSoap_Proxy(const std::string& direccion) : servicio_(ServicioWSFEv1()) {
  if (!direccion.empty()) servicio_.Direccion = direccion;
}

namespace {

// The answer of FECAESolicitar and FECAEARegInformativo: the header, one
// detail per voucher (the common elements, then `extra` reads the rest),
// events and errors.
template <class Respuesta, class F>
void LeerRespuestaCAE(const TNodoXml& res, const char* item, Respuesta& f, F extra) {
  // The header is optional as a whole, but once present its integers are required. An answer that
  // carries only errors therefore passes through with a zeroed header.
  if (const auto* c = res.Hijo("FeCabResp")) {
    f.FeCabResp.Cuit = c->EnteroRequerido("Cuit");
    f.FeCabResp.PtoVta = static_cast<int32_t>(c->EnteroRequerido("PtoVta"));
    f.FeCabResp.CbteTipo = static_cast<int32_t>(c->EnteroRequerido("CbteTipo"));
    f.FeCabResp.FchProceso = c->TextoDe("FchProceso");
    f.FeCabResp.CantReg = static_cast<int32_t>(c->EnteroRequerido("CantReg"));
    f.FeCabResp.Resultado = c->TextoDe("Resultado");
    f.FeCabResp.Reproceso = c->TextoDe("Reproceso");
  }
  if (const auto* dets = res.Hijo("FeDetResp")) {
    for (const auto* d : dets->HijosLlamados(item)) {
      // Takes the detail type from the response's own vector, so the same loop builds CAE and CAEA
      // details.
      typename decltype(f.FeDetResp)::value_type x;
      x.Concepto = static_cast<int32_t>(d->EnteroRequerido("Concepto"));
      x.DocTipo = static_cast<int32_t>(d->EnteroRequerido("DocTipo"));
      x.DocNro = d->EnteroRequerido("DocNro");
      x.CbteDesde = d->EnteroRequerido("CbteDesde");
      x.CbteHasta = d->EnteroRequerido("CbteHasta");
      x.CbteFch = d->TextoDe("CbteFch");
      x.Resultado = d->TextoDe("Resultado");
      x.Observaciones = LeerErrs(d, "Observaciones", "Obs");
      extra(*d, x);
      f.FeDetResp.push_back(std::move(x));
    }
  }
  // Read outside the header and detail blocks, so they reach the caller even when the answer has
  // neither.
  f.Events = LeerErrs(&res, "Events", "Evt");
  f.Errors = LeerErrs(&res, "Errors", "Err");
}

}  // namespace

FECAESolicitarResponse TServiceSoap_Proxy::FECAESolicitar(const FECAESolicitar_Type& pedido) {
  TNodoXml r;
  // `r` is both filled and searched in this one expression. Resultado receives it by reference and
  // its body runs after both arguments are evaluated, so it sees the filled tree whichever
  // argument comes first. `r` must stay declared outside the expression, because `res` points into
  // it.
  const auto& res = Resultado(r, Operacion(servicio_, "FECAESolicitar", SobreFECAESolicitar(pedido, servicio_.Espacio), r));
  FECAESolicitarResponse out;
  // A detail without CAE leaves the text empty and raises nothing here; the caller decides what a
  // missing CAE means.
  LeerRespuestaCAE(res, "FECAEDetResponse", out.FECAESolicitarResult, [](const TNodoXml& d, FECAEDetResponse& x) {
    x.CAE = d.TextoDe("CAE");
    x.CAEFchVto = d.TextoDe("CAEFchVto");
  });
  return out;
}

FECAEARegInformativoResponse TServiceSoap_Proxy::FECAEARegInformativo(const FECAEARegInformativo_Type& pedido) {
  TNodoXml r;
  const auto& res = Resultado(
      r, Operacion(servicio_, "FECAEARegInformativo", SobreFECAEARegInformativo(pedido, servicio_.Espacio), r));
  FECAEARegInformativoResponse out;
  LeerRespuestaCAE(res, "FECAEADetResponse", out.FECAEARegInformativoResult,
                   [](const TNodoXml& d, FECAEADetResponse& x) { x.CAEA = d.TextoDe("CAEA"); });
  return out;
}

// Sends no Auth, so it needs no login. An answer without the result element gives three empty
// texts.
DummyResponse TServiceSoap_Proxy::FEDummy() {
  TEscritorSoap w(servicio_.Espacio, "FEDummy", true);
  TNodoXml r;
  const auto& res = Resultado(r, Operacion(servicio_, "FEDummy", w.Terminar(), r));
  return {res.TextoDe("AppServer"), res.TextoDe("DbServer"), res.TextoDe("AuthServer")};
}

FERecuperaLastCbteResponse TServiceSoap_Proxy::FECompUltimoAutorizado(const FECompUltimoAutorizado_Type& p) {
  TEscritorSoap w(servicio_.Espacio, "FECompUltimoAutorizado", true);
  Escribir(w, p.Auth);
  w.Entero("PtoVta", p.PtoVta);
  w.Entero("CbteTipo", p.CbteTipo);
  TNodoXml r;
  const auto& res = Resultado(r, Operacion(servicio_, "FECompUltimoAutorizado", w.Terminar(), r));
  FERecuperaLastCbteResponse out;
  // Also covers a result element that is present but has no children. Without this return, the
  // required PtoVta below would raise instead.
  if (res.Hijos.empty()) return out;  // no result element: nothing to read
  out.PtoVta = static_cast<int32_t>(res.EnteroRequerido("PtoVta"));
  out.CbteTipo = static_cast<int32_t>(res.EnteroRequerido("CbteTipo"));
  // The next voucher is this number + 1: one it cannot follow (negative,
  // beyond a 32-bit integer or its largest) is an unreadable answer, never
  // a number cut down to 32 bits.
  const int64_t numero = res.EnteroRequerido("CbteNro");
  // 0 is accepted, making the next voucher 1. 2147483646 is the largest number accepted, as its
  // successor 2147483647 still fits; 2147483647 itself raises.
  if (numero < 0 || numero >= INT32_MAX)
    throw ESoapLectura("El último número autorizado " + res.TextoDe("CbteNro") + " de la respuesta no es válido.");
  out.CbteNro = static_cast<int32_t>(numero);
  out.Errors = LeerErrs(&res, "Errors", "Err");
  out.Events = LeerErrs(&res, "Events", "Evt");
  return out;
}

FECompConsultaResponse TServiceSoap_Proxy::FECompConsultar(const FECompConsultar_Type& p) {
  TEscritorSoap w(servicio_.Espacio, "FECompConsultar", true);
  Escribir(w, p.Auth);
  if (p.FeCompConsReq) {
    w.Abrir("FeCompConsReq");
    w.Entero("CbteTipo", p.FeCompConsReq->CbteTipo);
    w.Entero("CbteNro", p.FeCompConsReq->CbteNro);
    w.Entero("PtoVta", p.FeCompConsReq->PtoVta);
    w.Cerrar();
  }
  TNodoXml r;
  const auto& res = Resultado(r, Operacion(servicio_, "FECompConsultar", w.Terminar(), r));
  FECompConsultaResponse out;
  // When the answer has no ResultGet, the record keeps its initial values and Errors and Events
  // are still read. The fields here are read leniently, so a stored voucher lacking one of them
  // does not fail the query.
  if (const auto* g = res.Hijo("ResultGet")) {
    auto& x = out.ResultGet;
    // Clamped before narrowing so that an out-of-range value cannot wrap into another type: -1
    // becomes 0 and 5000000000 becomes 2147483647.
    x.DocTipo = static_cast<int32_t>(std::clamp<int64_t>(g->EnteroDe("DocTipo"), 0, INT32_MAX));
    x.DocNro = g->EnteroDe("DocNro");
    x.CbteFch = g->TextoDe("CbteFch");
    x.ImpTotal = g->TextoDe("ImpTotal");
    x.Resultado = g->TextoDe("Resultado");
    x.CodAutorizacion = g->TextoDe("CodAutorizacion");
    x.EmisionTipo = g->TextoDe("EmisionTipo");
    x.FchVto = g->TextoDe("FchVto");
    x.FchProceso = g->TextoDe("FchProceso");
    x.Observaciones = LeerErrs(g, "Observaciones", "Obs");
    x.PtoVta = static_cast<int32_t>(g->EnteroDe("PtoVta"));
    x.CbteTipo = static_cast<int32_t>(g->EnteroDe("CbteTipo"));
  }
  out.Errors = LeerErrs(&res, "Errors", "Err");
  out.Events = LeerErrs(&res, "Events", "Evt");
  return out;
}

namespace {
// Requesting and consulting a CAEA differ only in the operation name, and `op` supplies it for the
// envelope, the action and the result element.
FECAEAGetResponse CAEA(const TServicioSoap& s, const std::string& op, const FECAEASolicitar_Type& p) {
  TEscritorSoap w(s.Espacio, op, true);
  Escribir(w, p.Auth);
  w.Entero("Periodo", p.Periodo);
  w.Entero("Orden", p.Orden);
  TNodoXml r;
  const auto& res = Resultado(r, Operacion(s, op, w.Terminar(), r));
  FECAEAGetResponse out;
  if (const auto* g = res.Hijo("ResultGet")) {
    auto& x = out.ResultGet;
    x.CAEA = g->TextoDe("CAEA");
    // Periodo and Orden are required only inside a ResultGet. An answer without that element
    // returns them as 0, along with its errors.
    x.Periodo = static_cast<int32_t>(g->EnteroRequerido("Periodo"));
    x.Orden = static_cast<int16_t>(g->EnteroRequerido("Orden"));
    x.FchVigDesde = g->TextoDe("FchVigDesde");
    x.FchVigHasta = g->TextoDe("FchVigHasta");
    x.FchTopeInf = g->TextoDe("FchTopeInf");
    x.FchProceso = g->TextoDe("FchProceso");
    x.Observaciones = LeerErrs(g, "Observaciones", "Obs");
  }
  out.Errors = LeerErrs(&res, "Errors", "Err");
  out.Events = LeerErrs(&res, "Events", "Evt");
  return out;
}
}  // namespace

FECAEAGetResponse TServiceSoap_Proxy::FECAEASolicitar(const FECAEASolicitar_Type& p) {
  return CAEA(servicio_, "FECAEASolicitar", p);
}
FECAEAGetResponse TServiceSoap_Proxy::FECAEAConsultar(const FECAEAConsultar_Type& p) {
  return CAEA(servicio_, "FECAEAConsultar", p);
}
