/*
 * Posts JSON to the Panama invoice service with a bounded number of retries, and looks up an
 * issued invoice on top of that transport. The transport reports its outcome through the code and
 * text of TResultadoEndpoint, so the lookup checks the code before it parses anything. Settings
 * and keys are read from LocalPOS on each call.
 */
#include "einvoice/uConsultaFEPanama.h"

#include <thread>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"
#include "platform/Exception.h"

std::function<void(std::chrono::milliseconds)> PausaReintentoPanama = [](std::chrono::milliseconds ms) {
  std::this_thread::sleep_for(ms);
};

void EnviarSolicitudPanama(TResultadoEndpoint& resultado, const std::string& cuerpo, const std::string& operacion) {
  // The operation is appended with no separator, so the configured base address must already end
  // with its slash.
  const std::string url =
      (LocalPOS.bFEEnProduccion ? LocalPOS.URLFEPanamaProduccion : LocalPOS.URLFEPanamaPruebas) + operacion;
  const std::string intentos = std::to_string(kIntentosPanama);
  // The two keys travel in the headers: never over plain http.
  if (AMinusculas(url.substr(0, 8)) != "https://") {
    // Nothing is sent and no retry is made, because a wrong setting would fail the same way each
    // time. The caller sees code 500, as after exhausted attempts, and only the text tells the two
    // apart.
    resultado.Codigo = 500;
    resultado.Texto = "La dirección de la factura electrónica de Panamá debe empezar con https://: " + url;
    LogDebug("PANAMA: FALLO DEFINITIVO - " + resultado.Texto);
    return;
  }
  std::string ultimoError;
  for (int32_t n = 1; n <= kIntentosPanama; ++n) {
    const std::string numero = std::to_string(n);
    LogDebug("PANAMA: Intento " + numero + "/" + intentos + " - URL: " + url);
    try {
      // A fresh client per attempt, so nothing of a failed one is reused.
      TClienteHttp http;
      http.ExigirTLS12 = true;
      http.TiempoConexion = 5000;
      http.TiempoLecturaEscritura = 30000;
      http.CertificadosCA = LocalPOS.CertificadosCAFEPanama;
      http.EstablecerCabecera("Content-Type", "application/json");
      http.EstablecerCabecera("api-key", LocalPOS.ParametrosPanama.apiKey);
      http.EstablecerCabecera("ocp-apim-subscription-key", LocalPOS.ParametrosPanama.subscriptionKey);
      http.Post(url, cuerpo);
      // Thrown into the catch below, so a refused request and a broken connection share one retry
      // path. A 404 is therefore also tried three times; a status under 400 is returned as it
      // came, and the caller must still compare it with 200.
      if (http.Estado() >= 400)
        throw EClienteHttp("HTTP/1.1 " + std::to_string(http.Estado()) + " " + http.Razon());
      resultado.Texto = http.Cuerpo();
      resultado.Codigo = http.Estado();
      LogDebug("PANAMA: Intento " + numero + " exitoso - Código: " + std::to_string(http.Estado()));
      return;
    } catch (const std::exception& e) {
      ultimoError = e.what();
      LogDebug("PANAMA: Intento " + numero + " falló - Error: " + ultimoError);
      // There is no pause after the last attempt, so the waits add up to 6 seconds at most.
      if (n < kIntentosPanama) {
        LogDebug("PANAMA: Esperando 3 segundos antes de reintentar...");
        PausaReintentoPanama(std::chrono::milliseconds(3000));
      }
    }
  }
  resultado.Codigo = 500;
  resultado.Texto = "Error al enviar Factura Electronica después de " + intentos + " intentos. Último error: " +
                    ultimoError;
  LogDebug("PANAMA: FALLO DEFINITIVO - " + resultado.Texto);
}

void ConsultarFEPorCUFE(TfeConsFEResult& resultado, const std::string& cufe) {
  if (!LocalPOS.bFEEnProduccion) return;
  resultado = {};
  nlohmann::ordered_json cuerpo;
  cuerpo["gCompanyCode"] = LocalPOS.ParametrosPanama.companyCode;
  cuerpo["dCUFE"] = cufe;
  TResultadoEndpoint r;
  EnviarSolicitudPanama(r, cuerpo.dump(), "feConsFE");
  if (r.Codigo != 200) return;
  try {
    // The answer body is already capped by the HTTP client's default limit.
    const nlohmann::ordered_json j = TextoAJson(r.Texto);
    // at() raises a json exception on a missing key or an empty array, which the catch below turns
    // into Exception; operator[] on a const value would not be checked.
    const nlohmann::ordered_json& dato = j.at("Data").at(0);
    resultado.dFecProc = dato.at("dFecProc").get<std::string>();
    resultado.dProtAut = dato.at("dProtAut").get<std::string>();
  } catch (const nlohmann::json::exception& e) {
    throw Exception(std::string("Respuesta inválida de la consulta por CUFE: ") + e.what());
  }
}
