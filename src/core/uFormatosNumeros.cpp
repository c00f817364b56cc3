#include "core/uFormatosNumeros.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/Exception.h"
#include "platform/TextoAscii.h"

TFormatoNumeros FormatoNumeros;

namespace {

// Inserts G before every third digit from the right of a run of digits.
std::string Agrupar(const std::string& digitos, char g) {
  const size_t n = digitos.size();
  if (n <= 3) return digitos;
  std::string r;
  r.reserve(n + n / 3);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) r.push_back(g);
    r.push_back(digitos[i]);
  }
  return r;
}

// A real written with `dec` decimals, separator D and optional grouping G
// ('\0' = none). The value is first taken to 15 significant digits, as the
// screen formats always did, and that decimal text is rounded, halves away
// from zero: 2.675 reads as 2.675 (not as its binary neighbour) and gives
// 2.68; the accumulated error of a computed value (1.0049999999999999)
// does not push it to the wrong side. No locale, no streams.
std::string FormatearReal(double v, int dec, char d, char g) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (dec < 0) dec = 0;
  bool negativo = std::signbit(v);
  const double a = std::fabs(v);

  std::string n;  // the digits of round(a * 10^dec)
  if (a == 0) {
    n = "0";
  } else {
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    // buf = "d.dddddddddddddde±XX": 15 digits and the exponent of the first.
    char dig[15];
    dig[0] = buf[0];
    std::memcpy(dig + 1, buf + 2, 14);
    const char* pe = buf + 16;  // the 'e'
    int e = 0;
    std::from_chars(pe + (pe[1] == '+' ? 2 : 1), res.ptr, e);
    const int conservar = e + dec + 1;  // digits whose weight is at least 10^-dec
    if (conservar <= 0) {
      n = (conservar == 0 && dig[0] >= '5') ? "1" : "0";
    } else if (conservar >= 15) {
      n.assign(dig, 15);
      n.append(static_cast<size_t>(conservar - 15), '0');
    } else {
      n.assign(dig, static_cast<size_t>(conservar));
      if (dig[conservar] >= '5') {
        int i = conservar - 1;
        while (i >= 0 && n[i] == '9') n[i--] = '0';
        if (i >= 0)
          ++n[i];
        else
          n.insert(n.begin(), '1');
      }
    }
  }
  if (n.find_first_not_of('0') == std::string::npos) negativo = false;  // never "-0.00"
  if (n.size() < static_cast<size_t>(dec) + 1) n.insert(0, static_cast<size_t>(dec) + 1 - n.size(), '0');
  const size_t corte = n.size() - static_cast<size_t>(dec);
  std::string entero = n.substr(0, corte);
  if (g) entero = Agrupar(entero, g);
  std::string r;
  r.reserve(entero.size() + dec + 2);
  if (negativo) r.push_back('-');
  r += entero;
  if (dec > 0) {
    r.push_back(d);
    r.append(n, corte, std::string::npos);
  }
  return r;
}

// The text with D turned into "."; false when it holds a "." that is not D
// (with D = "," the text 1.5 is not a number).
bool ConPunto(const std::string& texto, char d, std::string& salida) {
  salida.clear();
  salida.reserve(texto.size());
  for (char c : texto) {
    if (c == d)
      salida.push_back('.');
    else if (c == '.')
      return false;
    else
      salida.push_back(c);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Separators.

void InicializarFormatoNumeros() {
  const std::lconv* lc = std::localeconv();
  TFormatoNumeros f;
  if (lc) {
    if (lc->decimal_point && std::strlen(lc->decimal_point) == 1) f.SeparadorDecimal = lc->decimal_point[0];
    f.SeparadorMiles = (lc->thousands_sep && std::strlen(lc->thousands_sep) == 1) ? lc->thousands_sep[0] : '\0';
  }
  FormatoNumeros.SeparadorDecimal = f.SeparadorDecimal;
  FormatoNumeros.SeparadorMiles = f.SeparadorMiles;
}

char SeparadorDecimal() { return FormatoNumeros.SeparadorDecimal ? FormatoNumeros.SeparadorDecimal : '.'; }

char SeparadorGrupo() {
  const char d = SeparadorDecimal();
  const char g = FormatoNumeros.SeparadorMiles;
  if (g == '\0' || g == d) return d == ',' ? '.' : ',';
  return g;
}

// ---------------------------------------------------------------------------
// Rounding of reals.

double Redondear(int decimales, double valor) {
  // The product and the half are taken in extended precision, as the program
  // always did: 100 × 2.675 then stays just below 267.5 (the binary value of
  // 2.675 is slightly below it) and the result is 2.67, where a double
  // product would round up to 267.5 first. The truncation stays in floating
  // point, so no value is ever forced into an integer type it does not fit.
  const long double p = std::pow(10.0L, static_cast<long double>(decimales));
  const long double v = p * static_cast<long double>(valor);
  return static_cast<double>((v >= 0 ? std::trunc(v + 0.5L) : std::trunc(v - 0.5L)) / p);
}

double RedondearA4Decimales(double valor) { return Redondear(4, valor); }

double RedondearAMultiplo(double valor, double paso) {
  const double q = valor / paso;
  if (!std::isfinite(q)) throw EConvertError("No se puede redondear " + RealASQL(valor) + " al múltiplo " + RealASQL(paso));
  // Nearest integer, halves to even, whatever the floating-point rounding mode.
  double n = std::floor(q);
  const double resto = q - n;
  if (resto > 0.5 || (resto == 0.5 && std::fmod(n, 2.0) != 0)) n += 1;
  return paso * n;
}

std::optional<int> EnteroEnRango(double valor, int minimo, int maximo) {
  if (!std::isfinite(valor)) return std::nullopt;
  const double n = std::nearbyint(valor);  // the default rounding mode: halves to even
  if (n < static_cast<double>(minimo) || n > static_cast<double>(maximo)) return std::nullopt;
  return static_cast<int>(n);
}

// ---------------------------------------------------------------------------
// Number texts.

std::string RealATextoPunto(double valor, int decimales) { return FormatearReal(valor, decimales, '.', '\0'); }

std::string RealASQL(double valor) {
  // Every number of every statement passes here. Below 10^9 the value times
  // 10^4 is computed to within 0.002 and its 15-digit form lies within 0.005
  // of it, so away from a half the integer rounding gives the same text as
  // the general path; a value near a half goes the general way.
  const double a = std::fabs(valor);
  if (a < 1e9) {
    const double x = a * 10000.0;
    const double piso = std::floor(x);
    const double resto = x - piso;
    if (std::fabs(resto - 0.5) > 0.01) {
      const uint64_t n = static_cast<uint64_t>(piso) + (resto > 0.5 ? 1 : 0);
      char num[24];
      auto rn = std::to_chars(num, num + sizeof num, n);
      int nd = static_cast<int>(rn.ptr - num);
      char buf[32];
      char* p = buf;
      if (valor < 0 && n != 0) *p++ = '-';
      if (nd <= 4) {
        *p++ = '0';
        *p++ = '.';
        for (int i = nd; i < 4; ++i) *p++ = '0';
        std::memcpy(p, num, static_cast<size_t>(nd));
        p += nd;
      } else {
        std::memcpy(p, num, static_cast<size_t>(nd - 4));
        p += nd - 4;
        *p++ = '.';
        std::memcpy(p, num + nd - 4, 4);
        p += 4;
      }
      return std::string(buf, p);
    }
  }
  return FormatearReal(valor, 4, '.', '\0');
}

std::string RealATexto2Decimales(double valor) { return FormatearReal(valor, 2, '.', '\0'); }

std::string NormalizarSeparadorDecimal(const std::string& texto) {
  const char d = SeparadorDecimal();
  if (d == '.' || texto.find(d) != std::string::npos) return texto;
  std::string r = texto;
  std::replace(r.begin(), r.end(), '.', d);
  return r;
}

bool LeerRealPunto(const std::string& texto, double& valor) {
  const std::string s = RecortarBlancos(texto);
  const char* ini = s.data();
  const char* fin = ini + s.size();
  if (ini != fin && *ini == '+') {
    ++ini;
    if (ini != fin && (*ini == '-' || *ini == '+')) return false;
  }
  if (ini == fin) return false;
  double x = 0;
  auto r = std::from_chars(ini, fin, x, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != fin || !std::isfinite(x)) return false;
  valor = x;
  return true;
}

double StrToFloatSeguro(const std::string& texto, double porDefecto) {
  const char g = SeparadorGrupo();
  std::string sinGrupos;
  sinGrupos.reserve(texto.size());
  for (char c : texto)
    if (c != g) sinGrupos.push_back(c);
  std::string s;
  double v = 0;
  if (!ConPunto(sinGrupos, SeparadorDecimal(), s) || !LeerRealPunto(s, v)) return porDefecto;
  return v;
}

double StrToFloatPunto(const std::string& texto) {
  const char d = SeparadorDecimal();
  std::string conD = texto;
  std::replace(conD.begin(), conD.end(), '.', d);
  std::string s;
  double v = 0;
  if (!ConPunto(conD, d, s) || !LeerRealPunto(s, v)) throw EConvertError("\"" + texto + "\" no es un número real válido");
  return v;
}
