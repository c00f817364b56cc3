#include "platform/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Exception.h"

namespace {

// Deepest nesting of arrays and objects a text may have. The writers and the
// value's own copy and dump() recurse once per level, so a deeper text read
// here would overflow the stack when it is written back (a settings save,
// a cloud row sent up again); no text the program exchanges comes near it.
constexpr int kProfundidadMaxima = 512;

// Builds the value from the parser's events, keeping the first of repeated
// member names. Only the innermost open container is ever changed, so the
// pointers to the outer ones (elements of their parents) stay valid.
class LectorPrimeroGana final : public nlohmann::json_sax<ordered_json> {
 public:
  explicit LectorPrimeroGana(ordered_json& raiz) : raiz_(raiz) {}

  bool null() override { return Valor(nullptr); }
  bool boolean(bool v) override { return Valor(v); }
  bool number_integer(number_integer_t v) override { return Valor(v); }
  bool number_unsigned(number_unsigned_t v) override { return Valor(v); }
  bool number_float(number_float_t v, const string_t&) override { return Valor(v); }
  bool string(string_t& v) override { return Valor(std::move(v)); }
  bool binary(binary_t& v) override { return Valor(ordered_json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return Abrir(ordered_json::object()); }
  bool start_array(std::size_t) override { return Abrir(ordered_json::array()); }
  bool end_object() override { return Cerrar(); }
  bool end_array() override { return Cerrar(); }

  bool key(string_t& nombre) override {
    if (profundidadSaltada_ > 0) return true;
    ordered_json& objeto = *abiertos_.back();
    if (objeto.find(nombre) != objeto.end()) {
      saltarSiguiente_ = true;  // a repeated name: its value is dropped
    } else {
      destino_ = &objeto[nombre];
    }
    return true;
  }

  bool parse_error(std::size_t posicion, const std::string& ultimo, const nlohmann::detail::exception&) override {
    error_ = "JSON inválido: error de sintaxis en el byte " + std::to_string(posicion);
    // The text read last, when it is plain ASCII (the message must itself be
    // valid UTF-8 for the log and the screen).
    const bool legible = !ultimo.empty() && std::all_of(ultimo.begin(), ultimo.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
    if (legible) error_ += " (cerca de '" + ultimo + "')";
    return false;
  }

  const std::string& Error() const { return error_; }

 private:
  // Where the next value goes: the root, a new element of the open array, or
  // the member whose name was just read.
  ordered_json* Ranura() {
    if (abiertos_.empty()) return &raiz_;
    ordered_json& c = *abiertos_.back();
    if (c.is_array()) {
      c.push_back(nullptr);
      return &c.back();
    }
    return destino_;
  }

  bool Valor(ordered_json v) {
    if (profundidadSaltada_ > 0) return true;
    if (saltarSiguiente_) {
      saltarSiguiente_ = false;
      return true;
    }
    *Ranura() = std::move(v);
    return true;
  }

  bool Abrir(ordered_json vacio) {
    if (++profundidad_ > kProfundidadMaxima) {
      error_ = "JSON inválido: más de " + std::to_string(kProfundidadMaxima) + " niveles de anidamiento";
      return false;
    }
    if (profundidadSaltada_ > 0) {
      ++profundidadSaltada_;
      return true;
    }
    if (saltarSiguiente_) {
      saltarSiguiente_ = false;
      profundidadSaltada_ = 1;
      return true;
    }
    ordered_json* r = Ranura();
    *r = std::move(vacio);
    abiertos_.push_back(r);
    return true;
  }

  bool Cerrar() {
    --profundidad_;
    if (profundidadSaltada_ > 0) {
      --profundidadSaltada_;
      return true;
    }
    abiertos_.pop_back();
    return true;
  }

  ordered_json& raiz_;
  std::vector<ordered_json*> abiertos_;
  ordered_json* destino_ = nullptr;
  bool saltarSiguiente_ = false;
  int profundidadSaltada_ = 0;  // > 0 while inside a dropped object or array
  int profundidad_ = 0;         // open arrays and objects, dropped ones included
  std::string error_;
};

bool Leer(const std::string& texto, bool comentarios, ordered_json& salida, std::string& error) {
  // The parser takes a raw NUL byte for the end of the text and would accept
  // whatever follows it unread; the whole text must be one value, so such a
  // text is refused (a NUL inside a string is written \u0000).
  if (const size_t nul = texto.find('\0'); nul != std::string::npos) {
    error = "JSON inválido: byte nulo en el byte " + std::to_string(nul);
    return false;
  }
  ordered_json raiz;
  LectorPrimeroGana lector(raiz);
  const bool ok = ordered_json::sax_parse(texto, &lector, nlohmann::json::input_format_t::json, true, comentarios);
  if (!ok) {
    if (texto.find_first_not_of(" \t\r\n") == std::string::npos) {
      error = "JSON inválido: texto vacío";
    } else {
      error = lector.Error().empty() ? std::string("JSON inválido") : lector.Error();
    }
    return false;
  }
  salida = std::move(raiz);
  return true;
}

void EscribirNumero(std::string& s, double v) {
  if (!std::isfinite(v)) {
    s += "null";
    return;
  }
  char buf[400];  // the largest double has 309 integer digits
  auto [fin, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  std::string_view t(buf, fin - buf);
  if (t == "-0.0000") t.remove_prefix(1);
  s += t;
}

template <typename Entero>
void EscribirEntero(std::string& s, Entero v, bool conDecimales) {
  s += std::to_string(v);
  if (conDecimales) s += ".0000";
}

// The four-decimal forms (the normal one is dump() itself).
void Escribir(std::string& s, const ordered_json& v, FormatoNumerosJson formato) {
  const bool enteros4 = formato == FormatoNumerosJson::TodosCuatroDecimales;
  switch (v.type()) {
    case ordered_json::value_t::object: {
      s += '{';
      bool primero = true;
      for (const auto& [nombre, miembro] : v.items()) {
        if (!primero) s += ',';
        primero = false;
        s += ordered_json(nombre).dump();
        s += ':';
        Escribir(s, miembro, formato);
      }
      s += '}';
      break;
    }
    case ordered_json::value_t::array: {
      s += '[';
      bool primero = true;
      for (const auto& e : v) {
        if (!primero) s += ',';
        primero = false;
        Escribir(s, e, formato);
      }
      s += ']';
      break;
    }
    case ordered_json::value_t::number_float:
      EscribirNumero(s, v.get<double>());
      break;
    case ordered_json::value_t::number_integer:
      EscribirEntero(s, v.get<int64_t>(), enteros4);
      break;
    case ordered_json::value_t::number_unsigned:
      EscribirEntero(s, v.get<uint64_t>(), enteros4);
      break;
    default:  // strings, booleans, null, binary: exactly as dump() writes them
      s += v.dump();
      break;
  }
}

}  // namespace

ordered_json TextoAJson(const std::string& texto, bool permitirComentarios) {
  ordered_json salida;
  std::string error;
  if (!Leer(texto, permitirComentarios, salida, error)) throw Exception(error);
  return salida;
}

std::optional<ordered_json> IntentarTextoAJson(const std::string& texto, std::string* error,
                                               bool permitirComentarios) {
  ordered_json salida;
  std::string e;
  if (!Leer(texto, permitirComentarios, salida, e)) {
    if (error) *error = e;
    return std::nullopt;
  }
  return salida;
}

std::string JsonATexto(const ordered_json& valor, FormatoNumerosJson formato) {
  try {
    if (formato == FormatoNumerosJson::Normal) return valor.dump();
    std::string s;
    Escribir(s, valor, formato);
    return s;
  } catch (const nlohmann::json::type_error&) {
    // dump() refuses texts that are not valid UTF-8 (its only failure).
    throw Exception("No se puede escribir el JSON: contiene un texto que no es UTF-8 válido");
  }
}

ordered_json JsonImporte(Currency importe) { return ordered_json(importe.ToDouble()); }
