#pragma once
// Shared by the document routines of TLazCF (tickets, invoices, credit
// notes, their lines, discounts and payments, closings): the written forms
// of numbers and texts in their fields and printed lines. Every number is
// written with "." whatever the process's locale, so a printer never gets
// a comma where it expects a point.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "entities/company/uContextoPOSDatos.h"
#include "fiscal/uFormatosFiscales.h"
#include "platform/Currency.h"

namespace lazcf {

// The families whose progress texts name fiscal work ("Computando pago...",
// "Imprimiendo item fiscal...").
inline bool TextoFiscal(TLazCFMarca m) {
  return m == cfMarcaEpson || m == cfMarcaEpson2daGen || m == cfMarcaHasar || m == cfMarcaBematech;
}

inline long double Real(Currency v) { return static_cast<long double>(v.Raw()) / Currency::kEscala; }

inline std::string RellenarA(const std::string& t, int ancho) { return RellenarIzquierda(t, ancho, ' '); }

// "%-<ancho>s": the text, blanks after it up to the width; never cut.
inline std::string Izq(const std::string& t, int ancho) {
  return static_cast<int>(t.size()) < ancho ? t + std::string(static_cast<size_t>(ancho) - t.size(), ' ') : t;
}

// "%<ancho>.<dec>f" of an amount: exact, halves away from zero.
inline std::string Fijo(Currency v, int dec, int ancho = 0) {
  const int64_t raw = v.Raw();
  const bool negativo = raw < 0;
  uint64_t a = negativo ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  uint64_t escala = 1;
  for (int i = 0; i < (dec < 4 ? dec : 4); ++i) escala *= 10;
  uint64_t q = a;
  if (dec < 4) {
    uint64_t div = 1;
    for (int i = dec; i < 4; ++i) div *= 10;
    q = (a + div / 2) / div;
  }
  const uint64_t entero = q / escala;
  std::string frac = dec > 0 ? std::to_string(q % escala) : std::string();
  if (dec > 0) {
    const int propios = dec < 4 ? dec : 4;
    frac = std::string(static_cast<size_t>(propios) - frac.size(), '0') + frac;
    if (dec > 4) frac += std::string(static_cast<size_t>(dec - 4), '0');
  }
  std::string t = (negativo && q != 0 ? "-" : "") + std::to_string(entero) + (dec > 0 ? "." + frac : "");
  return RellenarA(t, ancho);
}

// "%<ancho>.<dec>f" of a derived real (a coefficient, a net price).
inline std::string Fijo(long double v, int dec, int ancho = 0) {
  char buf[128];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, dec);
  return RellenarA(std::string(buf, r.ptr), ancho);
}

inline std::string SinBlancosIzq(const std::string& t) {
  size_t a = 0;
  while (a < t.size() && static_cast<unsigned char>(t[a]) <= ' ') ++a;
  return t.substr(a);
}

inline std::string Recortado(const std::string& t) {
  size_t a = 0, b = t.size();
  while (a < b && static_cast<unsigned char>(t[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(t[b - 1]) <= ' ') --b;
  return t.substr(a, b - a);
}

inline bool EnBlanco(const std::string& t) { return Recortado(t).empty(); }

// The formatted number without its leading blanks: the fields that carry
// a decimal point.
template <typename T>
std::string ConPunto(T v, int dec, int ancho = 0) {
  return SinBlancosIzq(Fijo(v, dec, ancho));
}

// N(w.d): the number with d decimals and every blank, comma and point
// removed.
template <typename T>
std::string SinPunto(T v, int dec) {
  std::string r;
  for (char c : Fijo(v, dec))
    if (c != ' ' && c != ',' && c != '.') r += c;
  return r;
}

// The nearest integer, halves away from zero.
inline int64_t Redondo(long double v) { return static_cast<int64_t>(std::llround(v)); }

inline std::string Primeros(const std::string& t, size_t n) { return t.size() > n ? t.substr(0, n) : t; }

inline std::string SinGuiones(const std::string& t) {
  std::string r;
  for (char c : t)
    if (c != '-') r += c;
  return r;
}

inline std::string Mayusculas(std::string t) {
  for (char& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return t;
}

// The local date and time with an strftime pattern.
inline std::string Ahora(const char* patron) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, patron, &tm);
  return buf;
}

// The digits of the text read as one integer; 0 when there are none or
// they are too many to fit.
inline int64_t DigitosComoEntero(const std::string& t) {
  size_t n = 0;
  for (char c : t)
    if (c >= '0' && c <= '9') ++n;
  return n > 18 ? 0 : EnteroDeDigitos(t);
}

// The closing lines of the second generation: the extension, then per
// text its line number and the text, or two empty fields when it is blank.
inline std::vector<std::string> LineasDeCierre(const std::string& extension, const std::string& t1,
                                               const std::string& t2, const std::string& t3) {
  std::vector<std::string> campos = {extension};
  int linea = 1;
  for (const std::string* t : {&t1, &t2, &t3}) {
    const std::string texto = LimpiarTextoExterno(*t);
    const bool vacio = EnBlanco(texto);
    campos.push_back(vacio ? "" : std::to_string(linea));
    campos.push_back(vacio ? "" : texto);
    ++linea;
  }
  return campos;
}

}  // namespace lazcf
