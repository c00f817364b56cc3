/*
 * Checks the table number in the posted JSON, answers the error's text when it is missing or
 * unusable, and otherwise has the connection delete that table's order on the main thread.
 */
#include "restserver/uLimpiarMesaHTTP.h"

#include "core/globales.h"
#include "orders/uPedidoJSON.h"
#include "platform/Json.h"
#include "restserver/uRutasHTTP.h"
#include "restserver/uhttp.h"

std::string EndpointLimpiarMesa(TTCPHttpThrd& hilo, const std::string& cuerpo) {
  int mesa = 0;
  try {
    const ordered_json j = TextoAJson(cuerpo);
    if (!j.is_object() || !j.contains("imesa")) throw Exception("Falta el número de mesa.");
    const std::optional<double> n = NumeroMiembro(j["imesa"]);
    // The range is checked before the cast, because converting a double that int cannot hold is
    // undefined.
    if (!n || *n < 0 || *n > 1e6) throw Exception("Número de mesa inválido.");
    mesa = static_cast<int>(*n);
  } catch (const std::exception& e) {
    LogTiempo(std::string("limpiarmesa: ") + e.what());
    ordered_json r = ordered_json::object();
    r["error"] = e.what();
    return JsonATexto(r);
  }
  if (mesa > 0) {
    LogTiempo("limpiarmesa: mesa " + std::to_string(mesa));
    // BorrarPedidoDeMesa reads its table from iMesa, so the field must be set first.
    hilo.iMesa = mesa;
    hilo.BorrarPedidoDeMesa();
  }
  return R"({"error": "false"})";
}

void RegistrarRutaLimpiarMesa() {
  RegistrarManejadorPOST("limpiarmesa",
                         [](TTCPHttpThrd& h, const std::string& c) { return EndpointLimpiarMesa(h, c); });
}
