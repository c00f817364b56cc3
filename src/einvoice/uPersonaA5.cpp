#include "einvoice/uPersonaA5.h"

#include <cctype>

#include "core/uContextoPOS.h"
#include "data/uDatosHelpers.h"
#include "einvoice/uClienteSoap.h"
#include "einvoice/uSoapEscritor.h"

namespace {

std::vector<A5Actividad> LeerActividades(const TNodoXml* padre) {
  std::vector<A5Actividad> r;
  if (!padre) return r;
  for (const auto* a : padre->HijosLlamados("actividad"))
    r.push_back({a->TextoDe("descripcionActividad"), a->EnteroDe("idActividad"),
                 static_cast<int32_t>(a->EnteroDe("nomenclador")), static_cast<int32_t>(a->EnteroDe("orden")),
                 static_cast<int32_t>(a->EnteroDe("periodo"))});
  return r;
}

std::vector<A5Impuesto> LeerImpuestos(const TNodoXml* padre) {
  std::vector<A5Impuesto> r;
  if (!padre) return r;
  for (const auto* i : padre->HijosLlamados("impuesto"))
    r.push_back({i->TextoDe("descripcionImpuesto"), static_cast<int32_t>(i->EnteroDe("idImpuesto")),
                 static_cast<int32_t>(i->EnteroDe("periodo"))});
  return r;
}

std::string Recortado(const std::string& t) {
  size_t a = 0, b = t.size();
  while (a < b && static_cast<unsigned char>(t[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ') --b;
  return t.substr(a, b - a);
}

}  // namespace

TPersonaServiceA5_Proxy::TPersonaServiceA5_Proxy(const std::string& direccion) : servicio_(ServicioPersonaA5()) {
  if (!direccion.empty()) servicio_.Direccion = direccion;
}

getPersona_v2Response TPersonaServiceA5_Proxy::getPersona_v2(const ::getPersona_v2& p) {
  TEscritorSoap w(servicio_.Espacio, "getPersona_v2", false);
  w.Texto("token", p.token);
  w.Texto("sign", p.sign);
  w.Entero("cuitRepresentada", p.cuitRepresentada);
  w.Entero("idPersona", p.idPersona);
  const TNodoXml r = LlamarSoap(servicio_, "", w.Terminar(), "getPersona_v2Response");
  getPersona_v2Response out;
  const TNodoXml* pr = r.Hijo("personaReturn");
  if (!pr) return out;
  auto& o = out.personaReturn;
  if (const auto* g = pr->Hijo("datosGenerales")) {
    auto& d = o.datosGenerales;
    d.apellido = g->TextoDe("apellido");
    if (const auto* f = g->Hijo("domicilioFiscal")) {
      d.domicilioFiscal = {f->TextoDe("codPostal"),
                           f->TextoDe("datoAdicional"),
                           f->TextoDe("descripcionProvincia"),
                           f->TextoDe("direccion"),
                           static_cast<int32_t>(f->EnteroDe("idProvincia")),
                           f->TextoDe("localidad"),
                           f->TextoDe("tipoDatoAdicional"),
                           f->TextoDe("tipoDomicilio")};
    }
    d.esSucesion = g->TextoDe("esSucesion");
    d.estadoClave = g->TextoDe("estadoClave");
    d.idPersona = g->EnteroDe("idPersona");
    d.mesCierre = static_cast<int32_t>(g->EnteroDe("mesCierre"));
    d.nombre = g->TextoDe("nombre");
    d.razonSocial = g->TextoDe("razonSocial");
    d.tipoClave = g->TextoDe("tipoClave");
    d.tipoPersona = g->TextoDe("tipoPersona");
  }
  if (const auto* m = pr->Hijo("datosMonotributo")) {
    o.datosMonotributo.actividad = LeerActividades(m);
    o.datosMonotributo.impuesto = LeerImpuestos(m);
  }
  if (const auto* g = pr->Hijo("datosRegimenGeneral")) {
    o.datosRegimenGeneral.actividad = LeerActividades(g);
    o.datosRegimenGeneral.impuesto = LeerImpuestos(g);
  }
  return out;
}

A5Result ResultadoPadron(const A5PersonaReturn& p) {
  A5Result r;
  const auto& g = p.datosGenerales;
  r.Nombre = g.nombre;
  r.Apellido = Recortado(g.apellido).empty() ? g.razonSocial : g.apellido;
  r.Direccion = g.domicilioFiscal.direccion;
  r.Localidad = g.domicilioFiscal.localidad;
  r.Provincia = g.domicilioFiscal.descripcionProvincia;
  r.RazonSocial = g.razonSocial;
  r.EsMonotributo = !p.datosMonotributo.actividad.empty();
  r.EsRegimenGeneral = !p.datosRegimenGeneral.actividad.empty();
  for (const auto& i : p.datosRegimenGeneral.impuesto)
    if (i.descripcionImpuesto == "IVA EXENTO") {
      r.EsExento = true;
      break;
    }
  r.EsConsumidorFinal = !(r.EsMonotributo || r.EsRegimenGeneral) && !r.EsExento;
  return r;
}

void ConsultarPadron(A5Result& resultado, int64_t cuit, const std::string& token, const std::string& sign) {
  const auto propio = ObtenerCUITEmpresaNumero();
  TPersonaServiceA5_Proxy proxy;
  const auto respuesta = proxy.getPersona_v2({token, sign, propio ? *propio : 2000000001, cuit});
  resultado = ResultadoPadron(respuesta.personaReturn);
}
