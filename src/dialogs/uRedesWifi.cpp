#include "dialogs/uRedesWifi.h"

#include "platform/InfoSistema.h"
#include "core/globales.h"

std::string SSIDWifi;
bool ConectadoWifi = false;

std::string TRedesWifiSistema::Ejecutar(const std::vector<std::string>& argumentos) {
  std::vector<std::string> linea = {programa_};
  linea.insert(linea.end(), argumentos.begin(), argumentos.end());
  const std::optional<std::string> salida = EjecutarYLeerSalida(linea, 60000);
  if (!salida) {
    LogError("RedesWifi: no se pudo ejecutar " + programa_);
    return "No se pudo ejecutar " + programa_ + ".";
  }
  return *salida;
}

std::string TRedesWifiSistema::ConectarRedWifi(const std::string& ssid, const std::string& clave) {
  return Ejecutar({"device", "wifi", "connect", ssid, "password", clave});
}

std::string TRedesWifiSistema::OlvidarRedWifi(const std::string& ssid) {
  return Ejecutar({"connection", "delete", "id", ssid});
}

IRedesWifi& RedesWifiSistema() {
  static TRedesWifiSistema sistema;
  return sistema;
}
