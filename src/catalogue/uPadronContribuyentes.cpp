/*
 * Asks the registry service for a taxpayer by tax id and turns the JSON answer into a
 * TContribuyente. ConsultarPadron drives the path: it picks the base address, builds the URL,
 * performs one blocking GET and hands the body to LeerRespuestaPadron, which fills the record and
 * classifies the answer. Failures come back as result codes, and the log lines are written in
 * ConsultarPadron.
 */
#include "catalogue/uPadronContribuyentes.h"

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"

namespace {

// A missing key, a null or a number reads as "", so an incomplete answer raises no JSON type
// error.
std::string TextoDe(const nlohmann::ordered_json& o, const char* clave) {
  const auto it = o.find(clave);
  return it != o.end() && it->is_string() ? it->get<std::string>() : "";
}

// Only a JSON true counts; the text "true" or the number 1 reads as false.
bool FlagDe(const nlohmann::ordered_json& o, const char* clave) {
  const auto it = o.find(clave);
  return it != o.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::string URLPadron(const std::string& base, const std::string& cuit) {
  // Trailing slashes are dropped so that base and route meet in a single slash.
  std::string b = base;
  while (!b.empty() && b.back() == '/') b.pop_back();
  return b + "/Rest/GetContribuyenteFull?cuit=" + TClienteHttp::CodificarURL(cuit);
}

TResultadoContribuyente LeerRespuestaPadron(const std::string& cuerpo, TContribuyente& c) {
  // Reset first, so no field of an earlier lookup survives a failed or partial answer.
  c = TContribuyente{};
  const std::optional<ordered_json> leido = IntentarTextoAJson(cuerpo);
  if (!leido || !leido->is_object()) return TResultadoContribuyente::Falla;
  const ordered_json& j = *leido;
  const auto error = j.find("errorGetData");
  // A flag that is present but not a boolean counts as the service's error too.
  if (error == j.end() || !error->is_boolean() || error->get<bool>()) return TResultadoContribuyente::ErrorServicio;
  const auto contribuyente = j.find("Contribuyente");
  // Without the object the result is still Encontrado, so callers must test HayContribuyente
  // before using the fields.
  if (contribuyente == j.end() || !contribuyente->is_object()) return TResultadoContribuyente::Encontrado;
  const nlohmann::ordered_json& o = *contribuyente;
  c.HayContribuyente = true;
  c.Nombre = TextoDe(o, "nombre");
  if (const auto d = o.find("domicilioFiscal"); d != o.end() && d->is_object()) {
    c.Localidad = TextoDe(*d, "localidad");
    c.Direccion = TextoDe(*d, "direccion");
    c.Provincia = TextoDe(*d, "nombreProvincia");
  }
  // In this order, so the last true flag wins.
  if (FlagDe(o, "EsRI")) c.Condicion = "Responsable Inscripto";
  if (FlagDe(o, "EsMonotributo")) c.Condicion = "Monotributista";
  // With EsRI and EsExento both true, this line replaces "Responsable Inscripto" by "Exento".
  if (FlagDe(o, "EsExento")) c.Condicion = "Exento";
  if (FlagDe(o, "EsConsumidorFinal")) c.Condicion = "Consumidor Final";
  return TResultadoContribuyente::Encontrado;
}

TResultadoContribuyente ConsultarPadron(const std::string& cuit, TContribuyente& c, const TConsultaPadron& consulta) {
  c = TContribuyente{};
  const std::string base = consulta.Base.empty() ? LocalPOS.URLPadronContribuyentes : consulta.Base;
  const std::string rutina = "ConsultarPadron(" + cuit + ")";
  if (base.empty()) {
    LogError(rutina + " ERROR: no hay dirección del padrón configurada");
    return TResultadoContribuyente::Falla;
  }
  try {
    TClienteHttp cliente;
    cliente.TiempoConexion = consulta.TiempoConexion;
    cliente.TiempoLecturaEscritura = consulta.TiempoTotal;
    cliente.TamanoMaximoCuerpo = 1 << 20;
    cliente.Get(URLPadron(base, cuit));
    if (cliente.Estado() != 200) {
      LogError(rutina + " ERROR: respuesta " + std::to_string(cliente.Estado()));
      return TResultadoContribuyente::Falla;
    }
    const TResultadoContribuyente r = LeerRespuestaPadron(cliente.Cuerpo(), c);
    if (r == TResultadoContribuyente::Falla) LogError(rutina + " ERROR: respuesta ilegible");
    if (r == TResultadoContribuyente::ErrorServicio) LogError(rutina + " ERROR: el padrón no tiene datos");
    return r;
  } catch (const std::exception& e) {
    LogError(rutina + " ERROR: " + e.what());
    return TResultadoContribuyente::Falla;
  }
}
