#pragma once
// Plain requests to the cloud API: data by route, one value of a table, the
// weather token, the banknote list, invoice mail, and reading its answers.
#include <string>

#include <nlohmann/json.hpp>

// Path form (under BaseApi); address form when `ruta` starts with "http://" or "https://".
void ObtenerDatosDesdeApi(std::string& cuerpo, const std::string& ruta);
std::string ObtenerValorTablaDesdeApi(const std::string& tabla, const std::string& condicion);
void ObtenerTokenClima();
void ObtenerBilletesDesdeApi();
bool EnviarFacturaPorMail(const std::string& archivoBase64, const std::string& email);
nlohmann::ordered_json ProcesarRespuestaJson(const std::string& cuerpo);
std::string CodigoErrorEnApi(const std::string& cuerpo);
// Body of an answer: < 11 bytes -> "[]"; starts with 1F 8B -> inflated; else as is.
std::string CuerpoDeRespuesta(const std::string& bytes);
