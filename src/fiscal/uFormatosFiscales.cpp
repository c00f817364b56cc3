/*
 * Turns text, amounts and numbers into the strings printer frames carry, and decodes hexadecimal
 * and BCD strings back. Outgoing text loses its control characters before conversion to the
 * printer's code, and is cut to length only afterwards. Length and checksum fields go through Hex4
 * and then HexFiscat, which gives four characters from 0x30 to 0x3F. The functions keep no state
 * between calls.
 */
#include "fiscal/uFormatosFiscales.h"

#include <charconv>
#include <cstdio>

#include "platform/Exception.h"
#include "printing/uImpresion.h"

namespace {

// Answers -1 for a non-hex character, and each caller decides what that means: HexFiscat throws,
// HexATexto writes a zero byte, HexAEntero counts it as zero.
int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The format sets only a minimum of four digits, so callers mask the value to 16 bits first.
std::string Hex4(uint32_t valor) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", valor);
  return buf;
}

}  // namespace

std::string LimpiarTextoExterno(const std::string& texto) {
  std::string r = texto;
  // Blanks replace control characters one for one, so the length holds; the unsigned cast keeps
  // bytes above 0x7F from comparing as negative.
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return r;
}

std::string TextoDeLinea(const std::string& texto, size_t caracteres) {
  std::string t = ConvertirACodigoImpresora(LimpiarTextoExterno(texto));
  if (t.size() > caracteres) t.resize(caracteres);
  return t;
}

std::string TextoFijo(const std::string& texto, int32_t ancho) {
  std::string t = LimpiarTextoExterno(texto);
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // Width is measured on the converted text, since that is what gets cut and padded.
  t = ConvertirACodigoImpresora(t);
  const size_t w = ancho > 0 ? static_cast<size_t>(ancho) : 0;
  if (t.size() > w) t.resize(w);
  t.append(w - t.size(), ' ');
  return t;
}

std::string RellenarIzquierda(const std::string& texto, int32_t ancho, char relleno) {
  // Signed 64-bit arithmetic makes a text longer than the width give a negative count; such text
  // comes back whole, never cut.
  const int64_t faltan = static_cast<int64_t>(ancho) - static_cast<int64_t>(texto.size());
  return faltan > 0 ? std::string(static_cast<size_t>(faltan), relleno) + texto : texto;
}

std::string CompletarConCeros(const std::string& texto, int32_t ancho) {
  size_t a = 0, b = texto.size();
  while (a < b && static_cast<unsigned char>(texto[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(texto[b - 1]) <= ' ') --b;
  return RellenarIzquierda(texto.substr(a, b - a), ancho, '0');
}

std::string EnteroConCeros(int64_t valor, int32_t ancho) { return CompletarConCeros(std::to_string(valor), ancho); }

std::string ImporteSinPunto(int32_t ancho, int32_t decimales, double valor) {
  // to_chars never follows the locale; the width only adds blanks, which
  // go away with the separators.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, decimales < 0 ? 0 : decimales);
  std::string t(buf, r.ptr);
  std::string salida;
  // Dropping the point leaves the decimals implied: 12.5 with two decimals is "12.50" and leaves
  // as "1250".
  for (char c : t)
    if (c != ' ' && c != ',' && c != '.') salida += c;
  (void)ancho;
  return salida;
}

int64_t EnteroDeDigitos(const std::string& texto) {
  int64_t v = 0;
  // Anything but a digit is skipped, a sign included: "12-34" gives 1234, and a text without
  // digits gives 0.
  for (char c : texto)
    if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
  return v;
}

std::string HexFiscat(const std::string& texto) {
  std::string r;
  for (char c : texto) {
    const int v = ValorHex(c);
    if (v < 0) throw EConvertError("\"" + texto + "\" no es un número hexadecimal válido");
    // Digits above 9 continue past '9' in ASCII: 'A' becomes ':' and 'F' becomes '?'.
    r += static_cast<char>(0x30 + v);
  }
  return r;
}

std::string HexATexto(const std::string& texto) {
  std::string r;
  // Takes whole pairs only, so an odd last character is ignored.
  for (size_t i = 0; i + 1 < texto.size(); i += 2) {
    const int a = ValorHex(texto[i]), b = ValorHex(texto[i + 1]);
    r += static_cast<char>(a < 0 || b < 0 ? 0 : a * 16 + b);
  }
  return r;
}

std::string BCDATexto(const std::string& bytes) {
  std::string r;
  for (unsigned char b : bytes) {
    r += static_cast<char>(0x30 + (b >> 4));
    r += static_cast<char>(0x30 + (b & 0x0F));
  }
  return r;
}

int64_t HexAEntero(const std::string& texto) {
  int64_t v = 0, peso = 1;
  for (size_t i = texto.size(); i-- > 0;) {
    const int d = ValorHex(texto[i]);
    // An invalid digit adds nothing but still holds its place: "1G" gives 16.
    if (d > 0) v += d * peso;
    peso *= 16;
  }
  return v;
}

// The range check comes first, so a bit outside 0 to 15 answers false without shifting.
bool BitActivo(int64_t palabra, int32_t bit) { return bit >= 0 && bit <= 15 && ((palabra >> bit) & 1) != 0; }

uint8_t XorBytes(const std::string& bytes) {
  uint8_t x = 0;
  for (unsigned char b : bytes) x ^= b;
  return x;
}

std::string LongitudFiscat(const std::string& desdeSecuenciaHastaENQ) {
  // For 10 bytes, 10 + 36 = 46, "002E" in hexadecimal, sent as "002>".
  return HexFiscat(Hex4(static_cast<uint32_t>(desdeSecuenciaHastaENQ.size() + 36) & 0xFFFF));
}

std::string ChecksumFiscat(const std::string& desdeLongitudHastaENQ) {
  uint32_t suma = 0;
  // Bytes add as 0 to 255; a signed char would subtract for those above 0x7F.
  for (unsigned char b : desdeLongitudHastaENQ) suma += b;
  return HexFiscat(Hex4(suma % 65536));
}

std::string SumaHex4(const std::string& bytes) {
  uint32_t suma = 0;
  for (unsigned char b : bytes) suma += b;
  // Four characters always: a long frame's sum keeps its low 16 bits, as the
  // reader of a reply takes exactly four.
  return Hex4(suma & 0xFFFF);
}

std::string BytesAHex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string r;
  for (unsigned char b : bytes) {
    r += d[b >> 4];
    r += d[b & 15];
  }
  return r;
}
