/*
 * Sends the HTTP requests of the cloud terminal clients in two ways. Pedir raises on failure and
 * does not look at the HTTP status, so its caller must read a refusal from the JSON members.
 * GetGraduado absorbs request failures, scores the answer in the caller's history and returns a
 * body or "".
 */
#include "payments/uTerminalesNubeComun.h"

#include <chrono>

#include "core/globales.h"
#include "payments/uMercadoPagoComun.h"

namespace terminales {

ordered_json Pedir(TClienteHttp& c, const std::string& metodo, const std::string& url, const std::string& cuerpo,
                   const char* proveedor) {
  c.Ejecutar(metodo, url, cuerpo);
  if (mp::FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
  if (c.Cuerpo().empty()) return ordered_json();
  auto j = IntentarTextoAJson(c.Cuerpo());
  // The parser's text would quote the answer.
  if (!j) throw Exception(std::string("la respuesta de ") + proveedor + " no es JSON");
  return *j;
}

std::string GetGraduado(THistorialConexion& h, TClienteHttp& c, const std::string& url, int32_t lento,
                        int32_t reintento, const std::function<void(int32_t)>& pausa, const char* proveedor) {
  std::string cuerpo;
  // A monotonic clock, so a change of the system time cannot distort the grade.
  const auto desde = std::chrono::steady_clock::now();
  try {
    c.Get(url);
    if (mp::FalloDeNombre(c.Razon())) throw EClienteHttp("HOST NAME RESOLUTION");
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - desde).count();
    if (c.Estado() == 200) {
      // A slow 200 scores bad, yet its body is still used and no pause follows: with `lento` at
      // 5000, 5000 ms is good and 5001 bad.
      h.Muestra(ms > lento ? 0 : 1);
      cuerpo = c.Cuerpo();
    } else {
      h.Muestra(0);
      LogDebug(std::string(proveedor) + ": la consulta respondió " + std::to_string(c.Estado()));
      pausa(reintento);
    }
  } catch (const std::exception& e) {
    LogDebug(std::string(proveedor) + ": la consulta falló: " + e.what());
    if (mp::FalloDeNombre(e.what())) {
      h.SinConexion();
    } else {
      h.Muestra(0);
      pausa(reintento);
    }
  }
  if (h.Calcular() < 70) LogTiempo(std::string(proveedor) + " RESPONSE: " + cuerpo);
  return cuerpo;
}

}  // namespace terminales
