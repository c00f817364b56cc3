/*
 * Folds, trims, checks and quotes text byte by byte with no shared state; only ASCII letters
 * change case, so UTF-8 letters pass intact.
 */
#include "platform/TextoAscii.h"

#include <algorithm>
#include <cctype>

namespace {
char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Mayuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string AMayusculas(std::string_view texto) {
  std::string r(texto);
  for (char& c : r) c = Mayuscula(c);
  return r;
}

std::string AMinusculas(std::string_view texto) {
  std::string r(texto);
  for (char& c : r) c = Minuscula(c);
  return r;
}

bool IgualesSinMayusculas(std::string_view a, std::string_view b) {
  // Folding keeps the length, so texts of different sizes can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Minuscula(a[i]) != Minuscula(b[i])) return false;
  return true;
}

std::string_view RecortarBlancosVista(std::string_view texto) {
  // The unsigned casts keep bytes above 0x7F from comparing as negative, hence blank. For "  ab "
  // a stops at 2 and b at 4; in an all-blank text they meet, giving an empty view.
  size_t a = 0, b = texto.size();
  while (a < b && static_cast<unsigned char>(texto[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(texto[b - 1]) <= ' ') --b;
  return texto.substr(a, b - a);
}

std::string RecortarBlancos(std::string_view texto) { return std::string(RecortarBlancosVista(texto)); }

bool EsBlanco(std::string_view texto) { return RecortarBlancosVista(texto).empty(); }

bool EsNombreSQLSimple(std::string_view nombre) {
  return !nombre.empty() && nombre.size() <= 128 && std::all_of(nombre.begin(), nombre.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool EsIdentificadorSQL(const std::string& nombre) {
  if (nombre.empty() || nombre.size() > 128) return false;
  const unsigned char primero = static_cast<unsigned char>(nombre[0]);
  // isalpha follows the C locale and may accept bytes from 0x80 up, so those are refused
  // separately. A leading digit fails here, though EsNombreSQLSimple allows it.
  if (!(std::isalpha(primero) || primero == '_') || primero >= 0x80) return false;
  return EsNombreSQLSimple(nombre);
}

std::string IdentificadorEntreComillas(const std::string& nombre) {
  std::string r = "\"";
  for (char c : nombre) {
    r += c;
    // So a"b comes out as "a""b".
    if (c == '"') r += '"';
  }
  return r + "\"";
}

std::string MensajeDe(const std::exception_ptr& e) {
  try {
    // Rethrowing gives access to the exception's type; e must not be null.
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "Error desconocido";
  }
}
