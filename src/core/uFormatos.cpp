/*
 * Turns amounts, reals, dates and short texts into the forms that screens, tickets, SQL and JSON
 * need, and reads them back. Money travels as scaled integers through FormatearImporte and
 * TextoAMoneda, while doubles go through FormatearReal, which rounds on decimal digits instead of
 * binary values. Screen forms take their separators from the shared FormatoNumeros and their
 * decimals from LocalPOS at the moment of the call, so InicializarFormatoNumeros has to run before
 * them for the locale to count; SQL and ISO forms use fixed marks. Date conversions work in
 * milliseconds and cross between local time and UTC with the offset from OffsetLocalMinutos.
 */
#include "core/uFormatos.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <utility>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

TFormatoNumeros FormatoNumeros;

namespace {

constexpr int64_t kMsMinuto = 60000;
constexpr int64_t kMsHora = 3600000;
constexpr int64_t kMsDia = 86400000;

// Pascal's Trim: every byte up to the blank is white space.
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

// Length of a cut at `largo` bytes that does not split a UTF-8 character: a
// character whose bytes would be left incomplete is dropped whole, so the
// printers never receive half a letter.
size_t CorteUTF8(const std::string& s, size_t largo) {
  // This early return also protects the loop below, which reads s[i] and needs i to be inside the
  // text.
  if (largo >= s.size()) return s.size();
  size_t i = largo;
  // Step back over continuation bytes to the start of the character that the
  // cut falls into; that character is incomplete unless the cut is at its start.
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  // With "Añejo" and a cut at 2, byte 2 is the second half of the ñ, so the cut moves back to 1
  // and only "A" remains.
  return i;
}

// Inserts G before every third digit from the right of a run of digits.
std::string Agrupar(const std::string& digitos, char g) {
  const size_t n = digitos.size();
  if (n <= 3) return digitos;
  std::string r;
  r.reserve(n + n / 3);
  for (size_t i = 0; i < n; ++i) {
    // n - i is the number of digits still to write. For "1234567" it is divisible by three at i =
    // 1 and i = 4, which gives 1,234,567; the i > 0 test keeps a mark from opening the text when n
    // itself is a multiple of three.
    if (i > 0 && (n - i) % 3 == 0) r.push_back(g);
    r.push_back(digitos[i]);
  }
  return r;
}

// A real written with `dec` decimals, separator D and optional grouping G
// ('\0' = none). The value is first taken to 15 significant digits, as the
// screen formats always did, and that decimal text is rounded, halves away
// from zero: 2.675 reads as 2.675 (not as its binary neighbour) and gives
// 2.68; the accumulated error of a computed amount (1.0049999999999999)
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
    // Scientific form with 14 decimals has a fixed layout for a nonzero finite value: one digit,
    // the point, 14 digits and the exponent. The fixed offsets 2 and 16 used below depend on that,
    // which is why zero, NaN and infinity are handled before.
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    // buf = "d.dddddddddddddde±XX": 15 digits and the exponent of the first.
    char dig[15];
    dig[0] = buf[0];
    std::memcpy(dig + 1, buf + 2, 14);
    const char* pe = buf + 16;  // the 'e'
    int e = 0;
    // std::from_chars accepts a minus sign but not a plus, so a "+" is stepped over and a "-" is
    // left for it to read.
    std::from_chars(pe + (pe[1] == '+' ? 2 : 1), res.ptr, e);
    // For 2.675 with two decimals, e is 0 and three digits are kept: "267". The next digit is 5,
    // so the result is "268", written as 2.68.
    const int conservar = e + dec + 1;  // digits whose weight is at least 10^-dec
    if (conservar <= 0) {
      // No digit is kept here. With one decimal, 0.05 has e = -2 and conservar = 0, so its first
      // digit decides and 5 rounds up to 0.1; when conservar is negative the value is below a
      // tenth of the last place and becomes zero.
      n = (conservar == 0 && dig[0] >= '5') ? "1" : "0";
    } else if (conservar >= 15) {
      // All 15 digits are used and the places beyond them are filled with zeros, so large values
      // show no binary noise after the fifteenth digit.
      n.assign(dig, 15);
      n.append(static_cast<size_t>(conservar - 15), '0');
    } else {
      n.assign(dig, static_cast<size_t>(conservar));
      if (dig[conservar] >= '5') {
        // Carries the rounding through trailing nines. 9.995 with two decimals keeps "999", which
        // turns into "000" and gets a leading 1: "1000", written as 10.00. The extra digit needs
        // no change of exponent because the decimal places are counted from the right below.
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
  // Guarantees at least one digit before the decimal mark. 0.05 with two decimals arrives as "5"
  // and is padded to "005", which splits into "0" and "05".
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

int DecimalesConfigurados() { return LocalPOS.iCantidadDecimales; }

// The fixed-point money text: the magnitude rounded to `dec` decimals, halves
// up, in integer arithmetic (unsigned, so the smallest amount has a magnitude).
std::string FormatearImporte(Currency importe, int dec, char g) {
  // The range check must come first because dec indexes kPot below, both directly and as 4 - dec.
  // Callers that pass the company setting have to clamp it, as MonedaATexto does.
  if (dec < 0 || dec > 4) throw Exception("Cantidad de decimales inválida para un importe: " + std::to_string(dec));
  static constexpr uint64_t kPot[] = {1, 10, 100, 1000, 10000};
  const int64_t raw = importe.Raw();
  const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t f = kPot[4 - dec];
  // Adding half the divisor before the integer division rounds halves up. A raw 12350 (1.2350)
  // with two decimals has f = 100, so (12350 + 50) / 100 = 124, which splits into 1 and 24 and
  // reads 1.24.
  const uint64_t r = (mag + f / 2) / f;
  const uint64_t ent = r / kPot[dec];
  const uint64_t frac = r % kPot[dec];

  char buf[48];
  char* p = buf;
  if (raw < 0) *p++ = '-';
  char num[24];
  auto rn = std::to_chars(num, num + sizeof num, ent);
  const int nd = static_cast<int>(rn.ptr - num);
  for (int i = 0; i < nd; ++i) {
    if (g && i > 0 && (nd - i) % 3 == 0) *p++ = g;
    *p++ = num[i];
  }
  if (dec > 0) {
    *p++ = SeparadorDecimal();
    // The fraction is written from its last digit backwards so that leading zeros are kept: 5 with
    // two decimals becomes "05".
    uint64_t x = frac;
    for (int i = dec - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + x % 10);
      x /= 10;
    }
    p += dec;
  }
  return std::string(buf, p);
}

// Reads a real from ASCII text with "." as decimal mark: blanks around and a
// leading "+" allowed, exponents allowed, nothing else; a text that is not
// wholly a finite number gives false.
bool LeerReal(std::string s, double& v) {
  s = RecortarBlancos(s);
  const char* ini = s.data();
  const char* fin = ini + s.size();
  // std::from_chars rejects a leading plus, so it is removed here. A second sign is refused
  // explicitly, since "+-5" would otherwise be read as -5.
  if (ini != fin && *ini == '+') {
    ++ini;
    if (ini != fin && (*ini == '-' || *ini == '+')) return false;
  }
  if (ini == fin) return false;
  double x = 0;
  auto r = std::from_chars(ini, fin, x, std::chars_format::general);
  // The end-of-text test refuses trailing characters such as in "12abc", and the finite test
  // refuses "inf" and "nan", which std::from_chars does parse. v is assigned only after all tests
  // pass, so a failed read leaves the caller's value untouched.
  if (r.ec != std::errc() || r.ptr != fin || !std::isfinite(x)) return false;
  v = x;
  return true;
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

void ComprobarHuso(int minutos) {
  if (minutos > 720 || minutos < -720) throw Exception("No se puede determinar huso horario");
}

std::string Dos(int v) {
  // Writes the last two digits only, which lets Cuatro build a year from two halves: 2024 gives
  // "20" and "24".
  char b[3] = {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10), 0};
  return b;
}
std::string Cuatro(int v) { return Dos(v / 100) + Dos(v % 100); }
std::string Tres(int v) { return std::string(1, static_cast<char>('0' + v / 100 % 10)) + Dos(v % 100); }

// A decimal field of an ISO text: digits only, else the conversion error.
int Entero(const std::string& s) {
  // Signs and blanks are refused along with letters. The limit of nine digits keeps the value
  // inside a 32-bit int, so the result of std::from_chars needs no check.
  int v = 0;
  if (s.empty() || !std::all_of(s.begin(), s.end(), EsDigito) || s.size() > 9)
    throw EConvertError("\"" + s + "\" no es un número entero válido");
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// 1-based copy as Pascal's Copy: never reads outside the text.
std::string Copiar(const std::string& s, size_t desde1, size_t largo) {
  // std::string::substr throws when the start lies beyond the end; here such a start gives an
  // empty text, which Entero then reports as a conversion error. ISOConHusoALocal relies on this
  // for truncated stamps.
  if (desde1 < 1 || desde1 > s.size()) return "";
  return s.substr(desde1 - 1, largo);
}

int64_t AMs(TDateTime t) { return FechaHoraAMilisegundos(t); }

// Reads a date-time by one of the two ISO reading patterns. Fields have a
// fixed number of digits, "-", ":" and "." must be where the pattern has
// them and "?" takes any one character. A final "?" (the zone letter) may be
// absent and characters after the pattern are ignored.
TDateTime LeerFechaPatron(const std::string& texto, bool conMilisegundos) {
  // The pattern drives the loop below: p walks over it while i walks over the text. A letter
  // stands for a whole numeric field, so both advance by the length of the field; other characters
  // take one position each.
  const std::string patron = conMilisegundos ? "yyyy-mm-dd?HH:nn:ss.zzz?" : "yyyy-mm-dd?HH:nn:ss?";
  int campos[7] = {0, 0, 0, 0, 0, 0, 0};  // year month day hour minute second ms
  size_t i = 0;
  auto fallo = [&]() -> TDateTime {
    throw EConvertError("\"" + texto + "\" no es una fecha válida para \"" + patron + "\"");
  };
  for (size_t p = 0; p < patron.size();) {
    const char c = patron[p];
    int campo = -1;
    size_t largo = 0;
    switch (c) {
      case 'y': campo = 0, largo = 4; break;
      case 'm': campo = 1, largo = 2; break;
      case 'd': campo = 2, largo = 2; break;
      case 'H': campo = 3, largo = 2; break;
      case 'n': campo = 4, largo = 2; break;
      case 's': campo = 5, largo = 2; break;
      case 'z': campo = 6, largo = 3; break;
      default: break;
    }
    if (campo >= 0) {
      // Checked before the digits are read so that texto[i + k] stays inside the text.
      if (i + largo > texto.size()) return fallo();
      int v = 0;
      for (size_t k = 0; k < largo; ++k) {
        if (!EsDigito(texto[i + k])) return fallo();
        v = v * 10 + (texto[i + k] - '0');
      }
      campos[campo] = v;
      i += largo;
      p += largo;
    } else if (c == '?') {
      if (i >= texto.size()) {
        // This break leaves the for loop, not a switch, and ends the read normally: the text may
        // stop just before the last "?". A text that stops at the "?" between date and time is
        // still an error.
        if (p + 1 == patron.size()) break;
        return fallo();
      }
      ++i;
      ++p;
    } else {
      if (i >= texto.size() || texto[i] != c) return fallo();
      ++i;
      ++p;
    }
  }
  // Only the layout has been checked up to here. A month of 13 passes the loop and goes to
  // CodificarFechaHora as read.
  return CodificarFechaHora(campos[0], campos[1], campos[2], campos[3], campos[4], campos[5], campos[6]);
}

// Indexed by diaSemana, so position 0 must stay Sunday.
const std::array<const char*, 7> kDias = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};
const std::array<const char*, 12> kMeses = {"Enero", "Febrero", "Marzo",     "Abril",   "Mayo",      "Junio",
                                            "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

// The tax authority's units of measure, in its order.
const std::vector<std::pair<std::string, int>>& TablaUnidadesAFIP() {
  // A function-local static, built once on first use. CodigoUnidadDeMedida searches it by name and
  // CargarUnidadesDeMedida lists it in this order, so reordering the rows changes the lists shown
  // but not the codes.
  static const std::vector<std::pair<std::string, int>> tabla = {
      {"", 0},         {"kilogramos", 1},     {"metros", 2},          {"metros cuadrados", 3},
      {"metros cúbicos", 4}, {"litros", 5},   {"unidades", 7},        {"pares", 8},
      {"docenas", 9},  {"gramos", 14},        {"milimetros", 15},     {"mm cúbicos", 16},
      {"centimetros", 20}, {"cm cúbicos", 27}, {"miligramos", 41},    {"mililitros", 47},
      {"packs", 96},   {"otras unidades", 98}};
  return tabla;
}

}  // namespace

// ---------------------------------------------------------------------------
// Separators.

void InicializarFormatoNumeros() {
  // Reads the C locale in force at this moment, so a later setlocale has no effect until this runs
  // again.
  const std::lconv* lc = std::localeconv();
  TFormatoNumeros f;
  if (lc) {
    // The separators are held as single chars, so a locale mark of several bytes cannot be used.
    // The decimal mark then keeps the default of TFormatoNumeros, and the grouping mark becomes
    // '\0', for which SeparadorGrupo picks a substitute.
    if (lc->decimal_point && std::strlen(lc->decimal_point) == 1) f.SeparadorDecimal = lc->decimal_point[0];
    f.SeparadorMiles = (lc->thousands_sep && std::strlen(lc->thousands_sep) == 1) ? lc->thousands_sep[0] : '\0';
  }
  // Only the two number separators are copied; the date and time separators in FormatoNumeros keep
  // the values they had.
  FormatoNumeros.SeparadorDecimal = f.SeparadorDecimal;
  FormatoNumeros.SeparadorMiles = f.SeparadorMiles;
}

char SeparadorDecimal() { return FormatoNumeros.SeparadorDecimal ? FormatoNumeros.SeparadorDecimal : '.'; }

char SeparadorGrupo() {
  const char d = SeparadorDecimal();
  const char g = FormatoNumeros.SeparadorMiles;
  // The grouping mark must differ from the decimal mark, or a formatted number could not be read
  // back. With "," as decimal mark and no grouping mark the answer is "."; otherwise it is ",".
  if (g == '\0' || g == d) return d == ',' ? '.' : ',';
  return g;
}

// ---------------------------------------------------------------------------
// Money and quantity.

std::string MascaraMoneda() {
  const int d = DecimalesConfigurados();
  // The "," and "." of the mask are fixed placeholders and do not follow the configured
  // separators. Two decimals give "#,##0.00", and zero or fewer drop the decimal part.
  return d <= 0 ? "#,##0" : "#,##0." + std::string(static_cast<size_t>(d), '0');
}

std::string MascaraCantidad() {
  const int d = DecimalesConfigurados();
  return d <= 0 ? "0" : "0." + std::string(static_cast<size_t>(d), '0');
}

std::string FormatearMoneda(double valor) {
  return FormatearReal(valor, DecimalesConfigurados(), SeparadorDecimal(), SeparadorGrupo());
}

std::string FormatearMiles(double valor) {
  // "0.00" with D, then the integer part grouped when it has 4 or more
  // digits; the sign stays in front of the first digit.
  return FormatearReal(valor, DecimalesConfigurados(), SeparadorDecimal(), SeparadorGrupo());
}

std::string FormatearMonedaSinMiles(Currency importe, int decimales) {
  return FormatearImporte(importe, decimales, '\0');
}

std::string FormatearMonedaConMiles(Currency importe, int decimales) {
  return FormatearImporte(importe, decimales, SeparadorGrupo());
}

std::string MonedaATexto(Currency importe) {
  // An amount holds four decimals at most; a company setting outside 0 to 4
  // must not make every money text on screen fail.
  return FormatearMonedaConMiles(importe, std::clamp(DecimalesConfigurados(), 0, 4));
}

Currency TextoAMoneda(const std::string& texto, Currency porDefecto) {
  // An empty text and a text without digits or marks both give porDefecto, while a lone "," counts
  // as zero.
  if (texto.empty()) return porDefecto;
  const char d = SeparadorDecimal();
  bool negativo = false, hayMarca = false, hayAlgo = false;
  std::string entero, decimales;
  // Characters are sorted one by one: a "-" anywhere makes the amount negative, the first "." or
  // "," starts the decimals, later marks are dropped and anything else is skipped. "$ 12,5" gives
  // "12" and "5". Because either mark opens the decimals, the text must come without grouping
  // marks.
  for (char c : texto) {
    if (c == '-') {
      negativo = true;
    } else if (EsDigito(c)) {
      (hayMarca ? decimales : entero).push_back(c);
      hayAlgo = true;
    } else if (c == '.' || c == ',' || c == d) {
      if (!hayMarca) hayMarca = hayAlgo = true;
    }
  }
  if (!hayAlgo) return porDefecto;
  // Pads to four digits and then cuts to four, so decimals beyond the fourth are dropped, not
  // rounded: "5" becomes "5000" and "23456" becomes "2345". Together with the integer part scaled
  // by Currency::kEscala this forms the raw amount.
  decimales.resize(std::max<size_t>(decimales.size(), 4), '0');
  decimales.resize(4);
  int64_t ent = 0;
  for (char c : entero)
    if (__builtin_mul_overflow(ent, 10, &ent) || __builtin_add_overflow(ent, c - '0', &ent)) return porDefecto;
  int64_t raw = 0;
  // An amount that does not fit the 64-bit raw value gives porDefecto instead of wrapping around.
  if (__builtin_mul_overflow(ent, Currency::kEscala, &raw) ||
      __builtin_add_overflow(raw, static_cast<int64_t>(std::stoi(decimales)), &raw))
    return porDefecto;
  return Currency::FromRaw(negativo ? -raw : raw);
}

// ---------------------------------------------------------------------------
// Rounding.

double Redondear(int decimales, double valor) {
  // The product and the half are taken in extended precision, as the program
  // always did: 100 × 2.675 then stays just below 267.5 (the binary value of
  // 2.675 is slightly below it) and the result is 2.67, where a double
  // product would round up to 267.5 first. The truncation stays in floating
  // point, so no value is ever forced into an integer type it does not fit.
  const long double p = std::pow(10.0L, static_cast<long double>(decimales));
  const long double v = p * static_cast<long double>(valor);
  // Adding or subtracting the half before truncating rounds halves away from zero: -2.5 with no
  // decimals becomes trunc(-3.0) = -3. Negative decimals round to tens or hundreds: with -2, 1270
  // becomes 1300.
  return static_cast<double>((v >= 0 ? std::trunc(v + 0.5L) : std::trunc(v - 0.5L)) / p);
}

double RedondearA4Decimales(double valor) { return Redondear(4, valor); }

Currency RedondearMoneda(Currency importe, int decimales) {
  // Raw units in one step of the last decimal kept. An amount has four decimals, so asking for
  // four changes nothing and has no entry; values outside the table return the amount as it came.
  static constexpr uint64_t kFactor[] = {10000, 1000, 100, 10};
  if (decimales < 0 || decimales > 3) return importe;
  const uint64_t f = kFactor[decimales];
  const int64_t raw = importe.Raw();
  const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  // Rounds the magnitude to the nearest multiple of f, halves up, and the sign returns at the end,
  // so -1.2350 and 1.2350 round alike. With two decimals, raw 12350 gives 100 * 124 = 12400.
  const uint64_t m = f * ((mag + f / 2) / f);
  // Rounding up near the top of the range can pass the largest int64_t; the check comes before the
  // cast so that no wrapped amount is returned.
  if (m > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw EConvertError("Desborde de importe");
  const int64_t r = static_cast<int64_t>(m);
  return Currency::FromRaw(raw < 0 ? -r : r);
}

double RedondearAMultiplo(double valor, double paso) {
  const double q = valor / paso;
  // A step of zero divides into infinity or NaN and is reported here, so callers need no check of
  // their own but must expect the exception.
  if (!std::isfinite(q)) throw EConvertError("No se puede redondear " + RealASQL(valor) + " al múltiplo " + RealASQL(paso));
  // Nearest integer, halves to even, whatever the floating-point rounding mode.
  double n = std::floor(q);
  const double resto = q - n;
  // An exact half goes to the even neighbour: with a step of 1, 2.5 gives 2 and 3.5 gives 4. This
  // differs from Redondear, which takes halves away from zero.
  if (resto > 0.5 || (resto == 0.5 && std::fmod(n, 2.0) != 0)) n += 1;
  return paso * n;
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
  // NaN fails this comparison and goes to FormatearReal. The bound also keeps the scaled value
  // under 10^13, well within uint64_t and the buffers below.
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
      // The n != 0 test keeps a tiny negative value from being written as "-0.0000", in line with
      // FormatearReal.
      if (valor < 0 && n != 0) *p++ = '-';
      if (nd <= 4) {
        *p++ = '0';
        *p++ = '.';
        // n holds the number in ten-thousandths, so a short one needs zeros after the point: 0.05
        // is 500, which gets one zero and reads 0.0500. In the other branch 12.5 is 125000 and
        // splits into "12" and "5000".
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
  // If the text already holds the decimal mark, its points are taken as grouping and left alone.
  // With "," as decimal mark "12.5" becomes "12,5", while "1.234,5" stays as it is.
  if (d == '.' || texto.find(d) != std::string::npos) return texto;
  std::string r = texto;
  std::replace(r.begin(), r.end(), '.', d);
  return r;
}

double StrToFloatSeguro(const std::string& texto, double porDefecto) {
  // Grouping marks are removed wherever they stand, without checking groups of three. With "." for
  // grouping and "," for decimals, "1.234,5" reads as 1234.5.
  const char g = SeparadorGrupo();
  std::string sinGrupos;
  sinGrupos.reserve(texto.size());
  for (char c : texto)
    if (c != g) sinGrupos.push_back(c);
  std::string s;
  double v = 0;
  if (!ConPunto(sinGrupos, SeparadorDecimal(), s) || !LeerReal(s, v)) return porDefecto;
  return v;
}

double StrToFloatPunto(const std::string& texto) {
  const char d = SeparadorDecimal();
  std::string conD = texto;
  // Points become the configured mark and ConPunto turns that mark back into points, so both "1.5"
  // and, where the mark is ",", "1,5" are accepted. Unlike StrToFloatSeguro, this one raises on a
  // bad text and does not remove grouping.
  std::replace(conD.begin(), conD.end(), '.', d);
  std::string s;
  double v = 0;
  if (!ConPunto(conD, d, s) || !LeerReal(s, v)) throw EConvertError("\"" + texto + "\" no es un número real válido");
  return v;
}

// ---------------------------------------------------------------------------
// Dates and times.

int64_t MilisegundosDesde1970() {
  // TDateTime counts days from its own epoch, so the days up to 1970 are subtracted. No zone
  // offset is applied: the count follows the clock that Now() gives.
  return AMs(Now()) - static_cast<int64_t>(kDiasHasta1970) * kMsDia;
}

std::string FechaHoraATexto(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  const char f = FormatoNumeros.SeparadorFecha, h = FormatoNumeros.SeparadorHora;
  return Dos(p.dia) + f + Dos(p.mes) + f + Cuatro(p.anio) + ' ' + Dos(p.hora) + h + Dos(p.minuto) + h + Dos(p.segundo);
}

std::string NombreDia(TDateTime fecha) { return kDias[static_cast<size_t>(DecodificarFechaHora(fecha).diaSemana)]; }

// mes runs from 1 to 12 while the table starts at 0; diaSemana above needs no such shift.
std::string NombreMes(TDateTime fecha) { return kMeses[static_cast<size_t>(DecodificarFechaHora(fecha).mes - 1)]; }

std::string FechaLarga(TDateTime fecha) {
  const PartesFecha p = DecodificarFechaHora(fecha);
  return std::string(kDias[static_cast<size_t>(p.diaSemana)]) + ", " + std::to_string(p.dia) + " de " +
         kMeses[static_cast<size_t>(p.mes - 1)];
}

std::string TiempoRelativo(TDateTime a, TDateTime b) {
  const int64_t ma = AMs(a), mb = AMs(b);
  const int64_t s = (ma > mb ? ma - mb : mb - ma) / 1000;
  // b is the reference moment: when it is earlier than a, a lies ahead and the text starts with
  // "en". Equal moments give "hace unos segundos".
  const bool futuro = mb < ma;
  // Each division truncates, and a month counts as 30 days and a year as 12 of those months, so
  // 360 days already read as "un año". The chain below uses the largest unit that is not zero: 90
  // minutes read as "una hora".
  const int64_t m = s / 60, h = m / 60, dd = h / 24, mo = dd / 30, y = mo / 12;
  std::string t;
  if (y > 1)
    t = std::to_string(y) + " años";
  else if (y == 1)
    t = "un año";
  else if (mo > 1)
    t = std::to_string(mo) + " meses";
  else if (mo == 1)
    t = "un mes";
  else if (dd > 1)
    t = std::to_string(dd) + " días";
  else if (dd == 1)
    t = "un día";
  else if (h > 1)
    t = std::to_string(h) + " horas";
  else if (h == 1)
    t = "una hora";
  else if (m > 1)
    t = std::to_string(m) + " minutos";
  else if (m == 1)
    t = "un minuto";
  else
    t = "unos segundos";
  return (futuro ? "en " : "hace ") + t;
}

std::string FechaAISO(TDateTime fecha) {
  const int huso = OffsetLocalMinutos();
  ComprobarHuso(huso);
  // The offset is what must be added to local time to reach UTC, so it is positive west of
  // Greenwich. With 180, 21:30 local becomes 00:30Z of the next day; shifting before decoding lets
  // the date roll over.
  const PartesFecha p = DecodificarFechaHora(MilisegundosAFechaHora(AMs(fecha) + huso * kMsMinuto));
  return Cuatro(p.anio) + '-' + Dos(p.mes) + '-' + Dos(p.dia) + 'T' + Dos(p.hora) + ':' + Dos(p.minuto) + ':' +
         Dos(p.segundo) + '.' + Tres(p.milisegundo) + 'Z';
}

std::string FechaAISOSQL(TDateTime fecha) { return "'" + FechaAISO(fecha) + "'"; }

std::string FechaAISOMenos0500(TDateTime fecha) {
  const int huso = OffsetLocalMinutos();
  ComprobarHuso(huso);
  // Goes to UTC first and then back five hours, so the text names the same instant as FechaAISO.
  // With an offset of 180, 12:00 local is 15:00 UTC and is written 10:00:00-05:00.
  const PartesFecha p = DecodificarFechaHora(MilisegundosAFechaHora(AMs(fecha) + huso * kMsMinuto - 5 * kMsHora));
  return Cuatro(p.anio) + '-' + Dos(p.mes) + '-' + Dos(p.dia) + 'T' + Dos(p.hora) + ':' + Dos(p.minuto) + ':' +
         Dos(p.segundo) + "-05:00";
}

TDateTime UTCALocal(TDateTime utc) {
  const int huso = OffsetLocalMinutos();
  ComprobarHuso(huso);
  // The inverse of the shift in FechaAISO; the two signs must stay opposite for a date to survive
  // the round trip.
  return MilisegundosAFechaHora(AMs(utc) - huso * kMsMinuto);
}

TDateTime ISOConHusoALocal(const std::string& iso) {
  const size_t t = iso.find('T');
  if (t == std::string::npos) throw Exception("Formato ISO inválido: falta separador T");
  const std::string fecha = iso.substr(0, t);
  std::string hora = iso.substr(t + 1);

  int signo = 0, husoH = 0, husoM = 0;
  // The sign is sought only in the time part, since the date part contains dashes of its own.
  size_t z = hora.find('-');
  if (z == std::string::npos) z = hora.find('+');
  if (z != std::string::npos) {
    signo = hora[z] == '-' ? -1 : 1;
    husoH = Entero(hora.substr(z + 1, 2));
    const size_t dp = hora.find(':', z + 1);
    // The offset must have the form "-03:00"; one without a colon, such as "-0300", raises.
    if (dp == std::string::npos) throw EConvertError("Formato ISO inválido: huso horario \"" + hora.substr(z) + "\"");
    husoM = Entero(hora.substr(dp + 1, 2));
    // Cuts the offset off so that the search for the fraction and the fixed positions below see
    // only the time.
    hora.resize(z);
  }
  // The fraction of a second: its first three digits, read as a fraction
  // (".5" is 500 ms, not 5; six-digit fractions keep their milliseconds).
  int ms = 0;
  const size_t punto = hora.find('.');
  if (punto != std::string::npos) {
    size_t fin = punto + 1;
    while (fin < hora.size() && fin < punto + 4 && EsDigito(hora[fin])) ++fin;
    std::string fraccion = hora.substr(punto + 1, fin - punto - 1);
    if (fraccion.empty()) fraccion = hora.substr(punto + 1, 3);  // not a number: the conversion error
    ms = Entero(fraccion);
    for (size_t k = fraccion.size(); k < 3; ++k) ms *= 10;
  }
  // Fields are taken by fixed position, so dates need padded months and days ("2024-03-05"). The
  // separators between them are not checked, and a trailing "Z" lies beyond the positions read.
  const TDateTime base = CodificarFechaHora(Entero(Copiar(fecha, 1, 4)), Entero(Copiar(fecha, 6, 2)),
                                            Entero(Copiar(fecha, 9, 2)), Entero(Copiar(hora, 1, 2)),
                                            Entero(Copiar(hora, 4, 2)), Entero(Copiar(hora, 7, 2)), ms);
  // The offset is subtracted to reach UTC: 10:00-03:00 has signo -1, so three hours are added and
  // the result is 13:00. Without an offset signo stays 0 and the time is taken as UTC.
  const int64_t utc = AMs(base) - signo * (static_cast<int64_t>(husoH) * kMsHora + husoM * kMsMinuto);
  return UTCALocal(MilisegundosAFechaHora(utc));
}

namespace {
std::string FechaCortaYHora(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  const char f = FormatoNumeros.SeparadorFecha;
  // The year has two digits and the time always uses ":"; only the date separator follows
  // FormatoNumeros.
  return Dos(p.dia) + f + Dos(p.mes) + f + Dos(p.anio % 100) + ' ' + Dos(p.hora) + ':' + Dos(p.minuto) + ':' +
         Dos(p.segundo);
}
}  // namespace

std::string FechaISOATexto(const std::string& iso) { return FechaCortaYHora(ISOConHusoALocal(iso)); }

std::string FechaISOATextoMas5Horas(const std::string& iso) {
  // The five hours are added after the conversion to local time and on the millisecond count, so
  // the date moves on when midnight is crossed.
  return FechaCortaYHora(MilisegundosAFechaHora(AMs(ISOConHusoALocal(iso)) + 5 * kMsHora));
}

// The short pattern stops before any fraction, so the milliseconds come out as 000. FechaAISO then
// treats the fields as local time and shifts them to UTC.
std::string NormalizarFechaISO(const std::string& texto) { return FechaAISO(LeerFechaPatron(texto, false)); }

TDateTime ISOAFecha(const std::string& texto) { return LeerFechaPatron(texto, true); }

TDateTime ISOAFechaLocal(const std::string& texto) {
  if (EsBlanco(texto)) return 0;  // no stamp: not a failure
  try {
    return UTCALocal(ISOAFecha(texto));
  } catch (const std::exception&) {
    // A text that cannot be read is logged and gives 0, the same answer as a blank one, so callers
    // cannot tell the two apart by the result.
    LogExcepcion("ISOAFechaLocal/" + texto);
    return 0;
  }
}

// ---------------------------------------------------------------------------
// Text utilities.

std::string QuitarAcentos(const std::string& texto) {
  // Compared as UTF-8 bytes against these precomposed letters; others, such as "ü", stay as they
  // are.
  static const std::pair<const char*, char> kCambios[] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'},
                                                          {"ú", 'u'}, {"ñ", 'n'}, {"Á", 'A'}, {"É", 'E'},
                                                          {"Í", 'I'}, {"Ó", 'O'}, {"Ú", 'U'}, {"Ñ", 'N'}};
  std::string r = texto;
  for (const auto& [acentuada, simple] : kCambios) {
    const size_t n = std::strlen(acentuada);
    // The two-byte letter is replaced by one byte, so the text shrinks in place and the search can
    // go on at p + 1.
    for (size_t p = r.find(acentuada); p != std::string::npos; p = r.find(acentuada, p + 1)) r.replace(p, n, 1, simple);
  }
  return r;
}

std::string ExtraerTalle(const std::string& nombre) {
  const size_t p = nombre.find("T.");
  if (p == std::string::npos) return "";
  size_t f = p + 2;
  while (f < nombre.size() && EsDigito(nombre[f])) ++f;
  // "Remera T.42 azul" gives "T.42", prefix included. Only the first "T." is examined: if no digit
  // follows it, the answer is empty even when a later one has digits.
  return f == p + 2 ? "" : nombre.substr(p, f - p);
}

bool EstaEnListaComas(const std::string& lista, const std::string& valor) {
  const std::string l = RecortarBlancos(lista);
  // An empty list means no restriction and accepts any value, even an empty one. A list with
  // content never accepts an empty value.
  if (l.empty()) return true;
  const std::string v = AMayusculas(RecortarBlancos(valor));
  if (v.empty()) return false;
  const std::string lm = AMayusculas(l);
  size_t ini = 0;
  while (true) {
    const size_t coma = lm.find(',', ini);
    // Compares whole items, so "1" does not match "10". Case is ignored, but blanks next to an
    // inner comma belong to the item: in "A, B" the second item is " B" and does not match "B".
    if (lm.compare(ini, coma == std::string::npos ? std::string::npos : coma - ini, v) == 0) return true;
    if (coma == std::string::npos) return false;
    ini = coma + 1;
  }
}

std::string QuitarCerosIzquierda(const std::string& texto) {
  // A text made only of zeros gives an empty text, not "0".
  const size_t p = texto.find_first_not_of('0');
  return p == std::string::npos ? "" : texto.substr(p);
}

std::string TextoEntreParentesis(const std::string& texto) {
  const size_t cierre = texto.rfind(')');
  if (cierre == std::string::npos) return "";
  // An opening parenthesis after the last closing one means the final pair is not closed, and the
  // answer is empty.
  if (texto.find('(', cierre) != std::string::npos) return "";
  const size_t apertura = texto.rfind('(', cierre);
  // Without an opening parenthesis the text is taken from the start. The loop below skips inner
  // closing ones, so "(a)b)" gives "ab".
  const size_t desde = apertura == std::string::npos ? 0 : apertura + 1;
  std::string r;
  for (size_t i = desde; i < cierre; ++i)
    if (texto[i] != ')') r.push_back(texto[i]);
  return r;
}

int ContarCaracter(const std::string& texto, char caracter) {
  return static_cast<int>(std::count(texto.begin(), texto.end(), caracter));
}

std::string StreamATexto(std::istream& stream) {
  // A stream that was already read to its end may carry the fail flag, and seekg does nothing
  // while that flag is set.
  stream.clear();
  stream.seekg(0, std::ios::beg);
  stream.clear();  // a stream that cannot seek is read from where it stands
  return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string BoolATF(bool valor) { return valor ? "T" : "F"; }

int BoolToInt(bool valor) { return valor ? 1 : 0; }

std::string TruncarConPuntos(const std::string& texto, int largo) {
  if (largo < 0) largo = 0;
  if (texto.size() <= static_cast<size_t>(largo)) return texto;
  if (largo < 3) return std::string(static_cast<size_t>(largo), '.');
  // The length counts bytes and includes the three points. Because a character is not split, the
  // result can be shorter than asked: "Añejo" with 5 gives "A...", four bytes.
  return texto.substr(0, CorteUTF8(texto, static_cast<size_t>(largo - 3))) + "...";
}

std::string TextoEntre(const std::string& texto, const std::string& inicio, const std::string& fin) {
  // std::string::find locates an empty mark at once, so an empty mark would count as found
  // everywhere; it is answered with an empty text.
  if (inicio.empty() || fin.empty()) return "";
  const size_t p = texto.find(inicio);
  if (p == std::string::npos) return "";
  const size_t desde = p + inicio.size();
  const size_t q = texto.find(fin, desde);
  if (q == std::string::npos) return "";
  return texto.substr(desde, q - desde);
}

void PartirTexto(const std::string& delimitador, const std::string& texto, std::vector<std::string>& lista) {
  // The list is emptied before texto is read, so texto must not be an element of lista.
  lista.clear();
  // An empty delimiter would be found at ini each time without advancing, and the loop below would
  // never end.
  if (delimitador.empty()) {
    lista.push_back(texto);
    return;
  }
  size_t ini = 0;
  while (true) {
    const size_t p = texto.find(delimitador, ini);
    if (p == std::string::npos) {
      // The rest after the last delimiter is always added, so the list has at least one item and
      // empty pieces are kept: "a,,b," gives "a", "", "b" and "".
      lista.push_back(texto.substr(ini));
      return;
    }
    lista.push_back(texto.substr(ini, p - ini));
    ini = p + delimitador.size();
  }
}

int BuscarPrefijoEnLista(const std::string& texto, const std::vector<std::string>& lista) {
  // Case-sensitive, and the first match wins. An empty texto is a prefix of anything, so it gives
  // 0 for a list that is not empty.
  for (size_t i = 0; i < lista.size(); ++i)
    if (lista[i].size() >= texto.size() && lista[i].compare(0, texto.size(), texto) == 0) return static_cast<int>(i);
  return -1;
}

std::string AlinearIzquierda(const std::string& texto, int ancho) {
  if (ancho <= 0) return "";
  std::string r = texto.substr(0, CorteUTF8(texto, static_cast<size_t>(ancho)));
  // The width is counted in bytes, not letters. If the cut dropped an incomplete character, the
  // blanks added here restore the exact width.
  r.resize(static_cast<size_t>(ancho), ' ');
  return r;
}

std::string AlinearDerecha(const std::string& texto, int ancho) {
  if (ancho <= 0) return "";
  const std::string r = texto.substr(0, CorteUTF8(texto, static_cast<size_t>(ancho)));
  // The cut never leaves more than ancho bytes, so this unsigned subtraction cannot wrap.
  return std::string(static_cast<size_t>(ancho) - r.size(), ' ') + r;
}

std::string AjustarTextoAncho(const std::string& texto, int ancho) {
  std::string r;
  r.reserve(texto.size() + texto.size() / 8 + 1);
  size_t i = 0;
  int columna = 0;
  while (i < texto.size()) {
    // One UTF-8 character (a stray byte counts as one).
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    // The length comes from the high bits of the first byte. Columns count characters here, unlike
    // the byte widths of AlinearIzquierda and AlinearDerecha.
    size_t largo = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    largo = std::min(largo, texto.size() - i);
    r.append(texto, i, largo);
    i += largo;
    if (c == '\n') {
      columna = 0;
      continue;
    }
    if (++columna <= ancho) continue;
    const size_t nl = r.rfind('\n');
    const size_t inicioLinea = nl == std::string::npos ? 0 : nl + 1;
    const size_t blanco = r.rfind(' ');
    // The blank must belong to the current line; one from an earlier line would undo breaks
    // already made. The bytes after it were copied unchanged from the text, so i goes back by the
    // same count. With width 5, "uno dos" overflows at "uno do", goes back two bytes and gives
    // "uno " and "dos".
    if (blanco != std::string::npos && blanco >= inicioLinea) {
      // The words after the blank go to the next line: read them again.
      i -= r.size() - (blanco + 1);
      r.resize(blanco + 1);
    } else if (columna > 1) {
      // A word longer than the line: break it at the width.
      i -= largo;
      r.resize(r.size() - largo);
    }
    // With a width of zero or less the first character of a line already overflows, but it is kept
    // because columna is 1. Each break therefore leaves at least one character written and the
    // loop ends.
    r.push_back('\n');
    columna = 0;
  }
  return r;
}

bool EsCampoInterno(const std::string& nombreCampo) {
  return nombreCampo.size() >= 3 && nombreCampo[0] == '_' && nombreCampo[1] == '_';
}

std::string NormalizarTexto(const std::string& texto) {
  // The round trip through QString replaces invalid UTF-8 sequences with the replacement
  // character; valid text comes back with the same characters, without composing accents.
  return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size())).toUtf8().toStdString();
}

std::string SoloDigitos(const std::string& texto) {
  std::string r;
  for (char c : texto)
    if (EsDigito(c)) r.push_back(c);
  return r;
}

bool SepararLeyenda(const std::string& comentario, std::string& a, std::string& b) {
  static const std::string kPrefijo = "LEYENDA=";
  if (comentario.compare(0, kPrefijo.size(), kPrefijo) != 0) return false;
  // "LEYENDA=2 X 1" gives a = "2" and b = "1". The first " X " splits, so later ones stay in b,
  // and both outputs are left untouched when the answer is false.
  const size_t x = comentario.find(" X ", kPrefijo.size());
  if (x == std::string::npos) return false;
  a = comentario.substr(kPrefijo.size(), x - kPrefijo.size());
  b = comentario.substr(x + 3);
  return true;
}

// ---------------------------------------------------------------------------
// JSON, order lines and lookups.

std::string JSONObtenerTexto(const nlohmann::ordered_json& objeto, const std::string& miembro,
                             const std::string& porDefecto) {
  if (!objeto.is_object()) return porDefecto;
  const auto it = objeto.find(miembro);
  if (it == objeto.end() || it->is_null()) return porDefecto;
  if (it->is_string()) return it->get<std::string>();
  // Numbers, booleans, arrays and objects come back as their JSON text, so true gives "true".
  return it->dump();
}

double JSONObtenerReal(const nlohmann::ordered_json& objeto, const std::string& miembro, double porDefecto) {
  if (!objeto.is_object()) return porDefecto;
  const auto it = objeto.find(miembro);
  if (it == objeto.end() || it->is_null()) return porDefecto;
  if (it->is_number()) return it->get<double>();
  if (it->is_boolean()) return it->get<bool>() ? 1.0 : 0.0;
  double v = 0;
  // Text values are read with "." as the decimal mark whatever the configured separators are;
  // "12,5" gives porDefecto.
  if (it->is_string() && LeerReal(it->get<std::string>(), v)) return v;
  return porDefecto;
}

double CalcularNetoRenglon(double cantidad, double precioUnitario, double descuento, double porcentajeIVA,
                           double porcentajeOtros) {
  // In this mode the price is already net, so the discount and both percentages are ignored.
  if (LocalPOS.bUsarPrecioNeto) return cantidad * precioUnitario;
  // Takes the taxes out of a price that includes them: 121 with 21 % and no discount is 121 / 1.21
  // = 100, and a quantity of 2 gives 200. The discount is per unit and comes off before the
  // division.
  return (precioUnitario - descuento) / ((porcentajeIVA + porcentajeOtros) / 100 + 1) * cantidad;
}

void CalcularImpuestosRenglon(double cantidad, double neto, double deduccion1, double deduccion2,
                              double impuestoFijoUnitario, double porcentajeIVA, double porcentajeOtros,
                              double& impuesto, double& base) {
  // The base is set first because the percentage part of the tax is computed on it. A net of 200
  // without deductions at 21 % gives 42, plus the fixed tax times the quantity.
  base = neto - deduccion1 - deduccion2;
  impuesto = impuestoFijoUnitario * cantidad + (porcentajeIVA + porcentajeOtros) / 100 * base;
}

// Only forces the static table to be built now instead of at its first lookup.
void CargarTablaUnidadesAFIP() { (void)TablaUnidadesAFIP(); }

void CargarUnidadesDeMedida(std::vector<std::string>& lista) {
  lista.clear();
  // The position in this list is not the code: "unidades" is at position 6 and has code 7.
  // CodigoUnidadDeMedida must be used to translate a chosen name.
  for (const auto& u : TablaUnidadesAFIP()) lista.push_back(u.first);
}

int CodigoUnidadDeMedida(const std::string& nombre) {
  // Compared through QString so that case is also ignored for accented letters. An unknown name
  // gives 0, the same code as the empty name.
  const QString buscado = QString::fromUtf8(nombre.data(), static_cast<qsizetype>(nombre.size()));
  for (const auto& [n, codigo] : TablaUnidadesAFIP())
    if (QString::compare(QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size())), buscado,
                         Qt::CaseInsensitive) == 0)
      return codigo;
  return 0;
}

std::string NombreMarcaTarjeta(const std::string& clave) {
  // Keys are matched with their case, and it matters: "amex" gives "American Express" but "AMEX"
  // gives "Amex". A key outside the table is returned unchanged.
  static const std::pair<const char*, const char*> kMarcas[] = {
      {"maestro", "Maestro"},       {"debvisa", "Visa Débito"},        {"cmr", "CMR"},
      {"master", "Mastercard"},     {"diners", "Diners"},              {"argencard", "Argencard"},
      {"visa", "Visa"},             {"debmaster", "Mastercard Débito"}, {"debcabal", "Cabal Débito"},
      {"tarshop", "Tarjeta Shopping"}, {"cencosud", "Cencosud"},       {"cabal", "Cabal"},
      {"amex", "American Express"}, {"naranja", "Naranja"},            {"rapipago", "Rapipago"},
      {"pagofacil", "Pago Fácil"},  {"VISA", "Visa"},                  {"MC", "Mastercard"},
      {"AMEX", "Amex"},             {"DISCOVER", "Discover"},          {"DINERS_CLUB", "Diners Club"},
      {"JCB", "JCB"},               {"DEBIT", "Débito"},               {"QR", "QR"}};
  for (const auto& [k, nombre] : kMarcas)
    if (clave == k) return nombre;
  return clave;
}

bool EsTipoTarjeta(TTipoVenta tipo) { return tipo == tvNC || tipo == tvNCVenta; }

void ObtenerRangoDeMesas(int32_t& desde, int32_t& hasta) {
  if (LocalPOS.RangoDeMesas) {
    desde = LocalPOS.RangoDeMesasDesde;
    hasta = LocalPOS.RangoDeMesasHasta;
  } else {
    // Without a configured range the tables run from 1 to their count, both included; a count of 0
    // gives 1 to 0, an empty range.
    desde = 1;
    hasta = LocalPOS.iCantidadDeMesas;
  }
}

// Nothing is inserted between the directory and the domain, so the directory has to end with its
// separator.
std::string ArchivoAsignarMesas() { return ObtenerDirectorioApp() + LocalPOS.sDominio + "_asignarmesas.json"; }

bool BuscarValorEnArchivo(const std::string& archivo, const std::string& valor, std::string& clave,
                          std::string& valorEncontrado) {
  clave.clear();
  valorEncontrado.clear();
  std::ifstream f(archivo, std::ios::binary);
  if (!f.is_open()) throw Exception("No se puede abrir el archivo \"" + archivo + "\"");

  // Examines one line; true when its value is the one sought.
  auto examinar = [&](const std::string& linea) {
    const size_t p = linea.find(';');
    if (p == std::string::npos) return false;
    // The key is stored before the value is compared, so after a failed search clave may hold the
    // key of the last line examined. Callers must go by the returned bool; valorEncontrado is
    // filled only on a match.
    clave = RecortarBlancos(linea.substr(0, p));
    const std::string v = RecortarBlancos(linea.substr(p + 1));
    if (v != valor) return false;
    valorEncontrado = v;
    return true;
  };

  std::string linea;
  char bloque[4096];
  while (true) {
    f.read(bloque, sizeof bloque);
    // A short last block sets the end and fail flags together, so the loop relies on the byte
    // count, and only bad() is treated as a read error.
    const std::streamsize n = f.gcount();
    if (f.bad()) throw Exception("No se puede leer el archivo \"" + archivo + "\"");
    for (std::streamsize i = 0; i < n; ++i) {
      if (bloque[i] == '\n') {
        if (examinar(linea)) return true;
        // linea is cleared only at a line break, so a line that spans two blocks is put together
        // before it is examined.
        linea.clear();
      } else {
        linea.push_back(bloque[i]);
      }
    }
    if (n < static_cast<std::streamsize>(sizeof bloque)) break;
  }
  // The last line may lack its line break and is still examined here.
  return !linea.empty() && examinar(linea);
}
