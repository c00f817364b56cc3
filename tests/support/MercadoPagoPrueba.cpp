#include "support/MercadoPagoPrueba.h"

#include <stdexcept>

#include "platform/ClienteHttp.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

MercadoPagoPrueba::MercadoPagoPrueba()
    : ServidorDePrueba({"python3", KESTROVA_TEST_SUPPORT_DIR "/mercadopago_prueba.py", "--puerto", "0"}) {}

ordered_json MercadoPagoPrueba::Respuesta(int estado, ordered_json cuerpo, double demora) {
  // The delay is sent just when it is positive, so an answer without one has no "demora" key at
  // all.
  ordered_json r = {{"estado", estado}, {"cuerpo", std::move(cuerpo)}};
  if (demora > 0) r["demora"] = demora;
  return r;
}

ordered_json MercadoPagoPrueba::RespuestaTexto(int estado, const std::string& texto) {
  return {{"estado", estado}, {"texto", texto}};
}

ordered_json MercadoPagoPrueba::RespuestaRazon(int estado, const std::string& razon) {
  return {{"estado", estado}, {"cuerpo", ordered_json::object()}, {"razon", razon}};
}

void MercadoPagoPrueba::Control(const std::string& ruta, const ordered_json& cuerpo) const {
  TClienteHttp c;
  c.EstablecerCabecera("Content-Type", "application/json");
  c.Post(Base() + ruta, cuerpo.dump());
  // A rejected order stops the test here, instead of letting it run on against answers that were
  // never set up.
  if (c.Estado() != 200) throw std::runtime_error("el doble de Mercado Pago rechazó " + ruta);
}

void MercadoPagoPrueba::Guion(const std::string& metodo, const std::string& ruta,
                              const std::vector<ordered_json>& respuestas) {
  Control("/__guion", {{"metodo", metodo}, {"ruta", ruta}, {"respuestas", respuestas}});
}

void MercadoPagoPrueba::Pagar(bool pagar) { Control("/__pagar", {{"pagar", pagar}}); }

void MercadoPagoPrueba::PagarIntento() { Control("/__pagar_intento", ordered_json::object()); }

void MercadoPagoPrueba::Terminales(int cantidad) { Control("/__terminales", {{"cantidad", cantidad}}); }

void MercadoPagoPrueba::EstadosOrden(const std::vector<std::string>& estados, const std::string& pagado) {
  ordered_json g = {{"estados", estados}};
  g["pagado"] = pagado.empty() ? ordered_json() : ordered_json(pagado);
  Control("/__orden", g);
}

void MercadoPagoPrueba::Reiniciar() { Control("/__reiniciar", ordered_json::object()); }

ordered_json MercadoPagoPrueba::Peticiones() const {
  TClienteHttp c;
  c.Get(Base() + "/__peticiones");
  return TextoAJson(c.Cuerpo());
}

std::vector<ordered_json> MercadoPagoPrueba::Peticiones(const std::string& metodo, const std::string& ruta) const {
  std::vector<ordered_json> r;
  // Fetches the full list anew on each call. rfind with position 0 matches at the start alone, so
  // "/v1" finds "/v1/x" but not "/a/v1", and an empty ruta accepts every path.
  for (const auto& p : Peticiones())
    if (p["metodo"] == metodo && p["ruta"].get<std::string>().rfind(ruta, 0) == 0) r.push_back(p);
  return r;
}
