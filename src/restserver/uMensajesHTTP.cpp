// The error messages of the local server's handlers, as the log and as a
// client may read them.
#include "restserver/uMensajesHTTP.h"

#include <nlohmann/json.hpp>
#include <string_view>

namespace {

// The text TextoAJson throws for a malformed body (platform/Json.h).
constexpr const char kPrefijoJSONInvalido[] = "JSON inválido";

bool EsCuerpoInvalido(const std::exception& e) {
  return dynamic_cast<const nlohmann::json::exception*>(&e) == nullptr &&
         std::string_view(e.what()).rfind(kPrefijoJSONInvalido, 0) == 0;
}

}  // namespace

const char* const kCuerpoJSONInvalido = "JSON inválido en el cuerpo de la solicitud";

std::string MensajeParaRegistro(const std::exception& e) {
  const auto* json = dynamic_cast<const nlohmann::json::exception*>(&e);
  if (json == nullptr) {
    std::string r = e.what();
    // The parser's message ends with the text it read last: " (cerca de '...')".
    if (EsCuerpoInvalido(e))
      if (const size_t cerca = r.find(" (cerca de "); cerca != std::string::npos) r.erase(cerca);
    return r;
  }
  std::string r = "error de JSON " + std::to_string(json->id);
  if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e))
    r += " en la posición " + std::to_string(p->byte);
  return r;
}

std::string MensajeParaCliente(const std::exception& e) {
  if (EsCuerpoInvalido(e) || dynamic_cast<const nlohmann::json::parse_error*>(&e) != nullptr) return kCuerpoJSONInvalido;
  // The library's other errors name a member or a type, never a value.
  return e.what();
}
