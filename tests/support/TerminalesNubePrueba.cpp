#include "support/TerminalesNubePrueba.h"

#include <stdexcept>

#include "platform/ClienteHttp.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

TerminalesNubePrueba::TerminalesNubePrueba(const std::string& servicio)
    : ServidorDePrueba(
          {"python3", KESTROVA_TEST_SUPPORT_DIR "/terminales_nube_prueba.py", "--servicio", servicio, "--puerto", "0"}) {}

ordered_json TerminalesNubePrueba::Respuesta(int estado, ordered_json cuerpo, double demora) {
  ordered_json r = {{"estado", estado}, {"cuerpo", std::move(cuerpo)}};
  if (demora > 0) r["demora"] = demora;
  return r;
}

ordered_json TerminalesNubePrueba::RespuestaTexto(int estado, const std::string& texto) {
  return {{"estado", estado}, {"texto", texto}};
}

void TerminalesNubePrueba::Control(const std::string& ruta, const ordered_json& cuerpo) const {
  TClienteHttp c;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.Post(Base() + ruta, cuerpo.dump());
  if (c.Estado() != 200) throw std::runtime_error("el doble de la terminal rechazó " + ruta);
}

void TerminalesNubePrueba::Guion(const std::string& metodo, const std::string& ruta,
                                 const std::vector<ordered_json>& respuestas) {
  Control("/__guion", {{"metodo", metodo}, {"ruta", ruta}, {"respuestas", respuestas}});
}

void TerminalesNubePrueba::Estados(const std::vector<std::string>& estados, ordered_json total) {
  Control("/__estados", {{"estados", estados}, {"total", std::move(total)}});
}

void TerminalesNubePrueba::Terminales(const std::vector<std::string>& series) {
  Control("/__terminales", {{"series", series}});
}

void TerminalesNubePrueba::Reiniciar() { Control("/__reiniciar", ordered_json::object()); }

ordered_json TerminalesNubePrueba::Peticiones() const {
  TClienteHttp c;
  c.Get(Base() + "/__peticiones");
  return TextoAJson(c.Cuerpo());
}

std::vector<ordered_json> TerminalesNubePrueba::Peticiones(const std::string& metodo, const std::string& ruta) const {
  std::vector<ordered_json> r;
  for (const auto& p : Peticiones())
    if (p["metodo"] == metodo && p["ruta"].get<std::string>().rfind(ruta, 0) == 0) r.push_back(p);
  return r;
}
