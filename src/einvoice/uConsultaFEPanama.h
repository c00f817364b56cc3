#pragma once
// The Panama e-invoice provider's REST API: the transport of every call
// (EnviarSolicitudPanama) and the lookup of an issued invoice by its CUFE
// (ConsultarFEPorCUFE). Both block the calling thread.
//
// The base address is the setting URLFEPanamaProduccion when the point of
// sale is in production (LocalPOS.bFEEnProduccion), else URLFEPanamaPruebas;
// the operation name is appended to it. Each call is an HTTPS POST of JSON
// with the headers "api-key" and "ocp-apim-subscription-key" (the point of
// sale's Panama keys), over TLS 1.2 or later with the certificate and host
// verified (CA bundle: the setting CertificadosCAFEPanama, or the system's).
// The keys are never logged.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct TResultadoEndpoint {
  int32_t Codigo = 0;  // HTTP status; 500 after the last failed attempt
  std::string Texto;   // answer body, or the final error text
};

struct TfeConsFEResult {
  std::string dFecProc, dProtAut;
};

inline constexpr int32_t kIntentosPanama = 3;

// The pause between attempts (3000 ms); tests replace it.
extern std::function<void(std::chrono::milliseconds)> PausaReintentoPanama;

// Up to three attempts, 3 s apart: a transport failure or an HTTP status of
// 400 or more counts as failed. Logs (debug) "PANAMA: Intento n/3 - URL: ",
// "PANAMA: Intento n exitoso - Código: ", "PANAMA: Intento n falló - Error: ",
// "PANAMA: Esperando 3 segundos antes de reintentar..." and, when all fail,
// "PANAMA: FALLO DEFINITIVO - " + the text, which is then "Error al enviar
// Factura Electronica después de 3 intentos. Último error: " + the last
// error, with code 500. Never raises.
void EnviarSolicitudPanama(TResultadoEndpoint& resultado, const std::string& cuerpo, const std::string& operacion);

// Only in production: clears both texts, sends {"gCompanyCode":..,"dCUFE":..}
// as "feConsFE" and, on 200, reads Data[0].dFecProc and Data[0].dProtAut.
// An answer of 200 that does not read raises Exception; any other code
// leaves both texts empty. Outside production the result is untouched.
void ConsultarFEPorCUFE(TfeConsFEResult& resultado, const std::string& cufe);
