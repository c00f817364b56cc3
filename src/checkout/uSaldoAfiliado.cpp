/*
 * Asks the credit service for an affiliate's available balance in one blocking GET and turns the
 * JSON reply into a Currency. Failures are logged and come back as zero, so a caller can't tell
 * them from a balance that really is zero.
 */
#include "checkout/uSaldoAfiliado.h"

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

Currency ConsultarSaldoAfiliado(const std::string& direccion, const std::string& autorizacion,
                                const std::string& codigoAfiliado) {
  // A blank address ends here, before any connection is tried.
  if (RecortarBlancos(direccion).empty()) {
    LogError(
        "ConsultarSaldoAfiliado: no está configurada la dirección del servicio de crédito (DireccionCreditoMutual)");
    return Currency();
  }
  try {
    TClienteHttp http;
    http.TiempoConexion = 5000;
    http.TiempoLecturaEscritura = 15000;
    http.EstablecerCabecera("Authorization", autorizacion);
    // The code goes into the query percent-encoded: it reaches us from the
    // affiliate lookup and must not add parameters or a path of its own.
    http.Get("http://" + direccion +
             "/CreditoKestrova?codafi=" + TClienteHttp::CodificarURL(RecortarBlancos(codigoAfiliado)));
    if (http.Estado() != 200) {
      LogError("ConsultarSaldoAfiliado: estado " + std::to_string(http.Estado()));
      return Currency();
    }
    const auto j = TextoAJson(http.Cuerpo());
    // at() throws when a key is absent, so a reply of another shape ends in the catch below.
    const auto& d = j.at("resultado").at("disponible");
    double v = 0;
    // The balance is accepted as text or as a JSON number; null, a boolean or an object is
    // rejected by throwing.
    if (d.is_string()) {
      if (!LeerRealPunto(d.get<std::string>(), v)) throw std::runtime_error("disponible no numérico");
    } else if (d.is_number()) {
      v = d.get<double>();
    } else {
      throw std::runtime_error("disponible de otro tipo");
    }
    return Currency::FromDouble(v);
  } catch (const std::exception& e) {
    LogError("ConsultarSaldoAfiliado: " + std::string(e.what()));
    return Currency();
  }
}
