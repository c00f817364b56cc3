/*
 * Guards and performs reads from the cloud: PedirNube asks NubeDisponible first and folds a failed
 * request into an empty body, and ImporteNube turns a member of the parsed answer into a double.
 */
#include "backoffice/uCuentasNube.h"

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "data/api/uPeticionesApi.h"
#include "platform/Exception.h"

bool NubeDisponible() {
  if (LocalPOS.offline || !LocalPOS.SesionOnline) return false;
  const std::string token = LocalPOS.TokenAPI.Get();
  return !token.empty() && token != "login failed";
}

std::string PedirNube(const std::string& ruta) {
  std::string cuerpo;
  if (!NubeDisponible()) return cuerpo;
  try {
    ObtenerDatosDesdeApi(cuerpo, ruta);
  } catch (const std::exception& e) {
    // Logs the route up to '?', which keeps query values such as customer ids out of this message;
    // without a '?' find gives npos and substr keeps the whole route.
    LogTiempo("Consulta a la nube fallida (" + ruta.substr(0, ruta.find('?')) + "): " + e.what());
    // Drops whatever the failed call had already put in the body, since callers take a non-empty
    // text as an answer.
    cuerpo.clear();
  }
  return cuerpo;
}

double ImporteNube(const nlohmann::ordered_json& valor, const std::string& que) {
  if (valor.is_number()) return valor.get<double>();
  double v = 0;
  if (valor.is_string() && LeerRealPunto(valor.get<std::string>(), v)) return v;
  throw Exception(que + " no es un número.");
}
