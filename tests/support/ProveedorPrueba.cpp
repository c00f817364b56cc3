#include "support/ProveedorPrueba.h"

#include <stdexcept>

#include "platform/ClienteHttp.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

ProveedorPrueba::ProveedorPrueba()
    : ServidorDePrueba({"python3", KESTROVA_TEST_SUPPORT_DIR "/proveedor_prueba.py", "--puerto", "0"}) {}

ordered_json ProveedorPrueba::Respuesta(int estado, ordered_json cuerpo, bool fija, double demora) {
  ordered_json r = {{"estado", estado}, {"cuerpo", std::move(cuerpo)}};
  if (fija) r["fija"] = true;
  if (demora > 0) r["demora"] = demora;
  return r;
}

ordered_json ProveedorPrueba::RespuestaTexto(int estado, const std::string& texto, bool fija) {
  ordered_json r = {{"estado", estado}, {"texto", texto}};
  if (fija) r["fija"] = true;
  return r;
}

void ProveedorPrueba::Guion(const std::string& metodo, const std::string& ruta,
                            const std::vector<ordered_json>& respuestas) {
  TClienteHttp c;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.Post(Base() + "/__guion", ordered_json{{"metodo", metodo}, {"ruta", ruta}, {"respuestas", respuestas}}.dump());
  if (c.Estado() != 200) throw std::runtime_error("el doble del proveedor rechazó el guion");
}

void ProveedorPrueba::Reiniciar() {
  TClienteHttp c;
  c.Post(Base() + "/__reiniciar", "{}");
}

ordered_json ProveedorPrueba::Peticiones() const {
  TClienteHttp c;
  c.Get(Base() + "/__peticiones");
  return TextoAJson(c.Cuerpo());
}

std::vector<ordered_json> ProveedorPrueba::Peticiones(const std::string& metodo, const std::string& ruta) const {
  std::vector<ordered_json> r;
  for (const auto& p : Peticiones())
    if (p["metodo"] == metodo && p["ruta"].get<std::string>().rfind(ruta, 0) == 0) r.push_back(p);
  return r;
}
