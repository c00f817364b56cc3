#include "backoffice/uCuentasNube.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uPeticionesApi.h"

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
    LogTiempo("Consulta a la nube fallida (" + ruta.substr(0, ruta.find('?')) + "): " + e.what());
    cuerpo.clear();
  }
  return cuerpo;
}
