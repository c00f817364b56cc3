#pragma once
// The taxpayer lookup of the record editor: one GET of
// <base>/Rest/GetContribuyenteFull?cuit=<tax id, URL-encoded> on the
// registry service whose base address is the setting URLPadronContribuyentes,
// with a 5 s connect and a 15 s total limit. The answer is UTF-8 JSON: the
// flag "errorGetData" (true, or absent, is the service's own error) and the
// object "Contribuyente" with "nombre", the flags "EsRI", "EsMonotributo",
// "EsExento", "EsConsumidorFinal" and "domicilioFiscal" ("localidad",
// "direccion", "nombreProvincia").
//
// Blocking; the editor calls it on the main thread under the wait cursor.
// Every failure is logged (the tax id and the route, never the body).
#include <optional>
#include <string>

struct TContribuyente {
  std::string Nombre, Direccion, Localidad, Provincia;
  bool HayContribuyente = false;  // the answer had the object "Contribuyente"
  // The VAT condition of the last true flag among RI, Monotributo, Exento and
  // Consumidor Final ("Responsable Inscripto", "Monotributista", "Exento",
  // "Consumidor Final"); "" when none is true.
  std::string Condicion;
};

enum class TResultadoContribuyente {
  Encontrado,
  ErrorServicio,  // "errorGetData" true or absent: tell the user
  Falla,          // network, status or parsing: the row stays as it was
};

inline constexpr const char* kMsgErrorPadron = "Error al obtener los datos para el CUIT ingresado.";

struct TConsultaPadron {
  std::string Base;  // scheme and host (and port); "" the setting's
  int TiempoConexion = 5000;   // ms
  int TiempoTotal = 15000;     // ms
};

// The address asked for the tax id.
std::string URLPadron(const std::string& base, const std::string& cuit);
// Reads an answer body.
TResultadoContribuyente LeerRespuestaPadron(const std::string& cuerpo, TContribuyente& c);
// The lookup.
TResultadoContribuyente ConsultarPadron(const std::string& cuit, TContribuyente& c, const TConsultaPadron& consulta = {});
