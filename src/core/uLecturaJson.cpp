/*
 * Reads one member of a JSON object leniently: each getter looks the name up once with find and
 * falls back to the caller's default, so a row of unexpected shape needs no check beforehand.
 */
#include "core/uLecturaJson.h"

#include "core/uFormatosNumeros.h"

std::string JSONObtenerTexto(const nlohmann::ordered_json& objeto, const std::string& miembro,
                             const std::string& porDefecto) {
  if (!objeto.is_object()) return porDefecto;
  const auto it = objeto.find(miembro);
  if (it == objeto.end() || it->is_null()) return porDefecto;
  if (it->is_string()) return it->get<std::string>();
  // The number 5 gives "5", true gives "true", and an array or object its compact JSON.
  return it->dump();
}

double JSONObtenerReal(const nlohmann::ordered_json& objeto, const std::string& miembro, double porDefecto) {
  if (!objeto.is_object()) return porDefecto;
  const auto it = objeto.find(miembro);
  if (it == objeto.end() || it->is_null()) return porDefecto;
  if (it->is_number()) return it->get<double>();
  if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
  double v = 0;
  if (it->is_string() && LeerRealPunto(it->get<std::string>(), v)) return v;
  return porDefecto;
}
