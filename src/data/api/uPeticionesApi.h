#pragma once
// Plain requests to the cloud API: data by route, one value of a table, the
// weather token, the banknote list, invoice mail, and reading its answers
// (the body and the error code of an answer are read in data/api/uClienteApi.h).
#include <string>

#include <nlohmann/json.hpp>

// Path form (under BaseApi); address form when `ruta` starts with "http://" or "https://".
void ObtenerDatosDesdeApi(std::string& cuerpo, const std::string& ruta);
std::string ObtenerValorTablaDesdeApi(const std::string& tabla, const std::string& condicion);
void ObtenerTokenClima();
void ObtenerBilletesDesdeApi();
bool EnviarFacturaPorMail(const std::string& archivoBase64, const std::string& email);
nlohmann::ordered_json ProcesarRespuestaJson(const std::string& cuerpo);
