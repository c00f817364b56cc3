#include "dialogs/uRedesWifi.h"

#include "platform/InfoSistema.h"
#include "core/globales.h"

std::string SSIDWifi;
bool ConectadoWifi = false;

std::string TRedesWifiSistema::Ejecutar(const std::vector<std::string>& argumentos, const std::string* entrada) {
  std::vector<std::string> linea = {programa_};
  linea.insert(linea.end(), argumentos.begin(), argumentos.end());
  const std::optional<std::string> salida =
      entrada ? EjecutarConEntradaYLeerSalida(linea, *entrada, 60000) : EjecutarYLeerSalida(linea, 60000);
  if (!salida) {
    LogError("RedesWifi: no se pudo ejecutar " + programa_);
    return "No se pudo ejecutar " + programa_ + ".";
  }
  return *salida;
}

std::string TRedesWifiSistema::ConectarRedWifi(const std::string& ssid, const std::string& clave) {
  // The password on the client's standard input, where it asks for what is
  // missing: never on its command line, which every local user can read.
  const std::string entrada = clave + "\n";
  return Ejecutar({"--ask", "device", "wifi", "connect", ssid}, &entrada);
}

std::string TRedesWifiSistema::OlvidarRedWifi(const std::string& ssid) {
  return Ejecutar({"connection", "delete", "id", ssid});
}

IRedesWifi& RedesWifiSistema() {
  static TRedesWifiSistema sistema;
  return sistema;
}
