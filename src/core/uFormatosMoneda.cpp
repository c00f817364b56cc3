#include "core/uFormatosMoneda.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "platform/Exception.h"

namespace {

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

int DecimalesConfigurados() { return LocalPOS.iCantidadDecimales; }

// The fixed-point money text: the magnitude rounded to `dec` decimals, halves
// up, in integer arithmetic (unsigned, so the smallest amount has a
// magnitude), D as decimal mark and G ('\0' = none) every three digits. The
// sign follows the unrounded amount; with `sinSignoEnCero` an amount that
// rounds to zero is written without it.
std::string FormatearImporte(Currency importe, int dec, char d, char g, bool sinSignoEnCero) {
  if (dec < 0 || dec > 4) throw Exception("Cantidad de decimales inválida para un importe: " + std::to_string(dec));
  static constexpr uint64_t kPot[] = {1, 10, 100, 1000, 10000};
  const int64_t raw = importe.Raw();
  const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t f = kPot[4 - dec];
  const uint64_t r = (mag + f / 2) / f;
  const uint64_t ent = r / kPot[dec];
  const uint64_t frac = r % kPot[dec];

  char buf[48];
  char* p = buf;
  if (raw < 0 && !(sinSignoEnCero && r == 0)) *p++ = '-';
  char num[24];
  auto rn = std::to_chars(num, num + sizeof num, ent);
  const int nd = static_cast<int>(rn.ptr - num);
  for (int i = 0; i < nd; ++i) {
    if (g && i > 0 && (nd - i) % 3 == 0) *p++ = g;
    *p++ = num[i];
  }
  if (dec > 0) {
    *p++ = d;
    uint64_t x = frac;
    for (int i = dec - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + x % 10);
      x /= 10;
    }
    p += dec;
  }
  return std::string(buf, p);
}

// The screen's money text with the configured decimals: an amount has four,
// so decimals past the fourth are zeros.
std::string ImporteConMascara(Currency importe) {
  const int dec = std::max(DecimalesConfigurados(), 0);
  std::string r = FormatearImporte(importe, std::min(dec, 4), SeparadorDecimal(), SeparadorGrupo(), true);
  if (dec > 4) r.append(static_cast<size_t>(dec - 4), '0');
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------
// Masks.

std::string MascaraMoneda() {
  const int d = DecimalesConfigurados();
  return d <= 0 ? "#,##0" : "#,##0." + std::string(static_cast<size_t>(d), '0');
}

std::string MascaraCantidad() {
  const int d = DecimalesConfigurados();
  return d <= 0 ? "0" : "0." + std::string(static_cast<size_t>(d), '0');
}

// ---------------------------------------------------------------------------
// Money texts.

std::string FormatearMoneda(Currency importe) { return ImporteConMascara(importe); }

// "0.00" with D, then the integer part grouped when it has 4 or more digits;
// the sign stays in front of the first digit. The same text as the mask's.
std::string FormatearMiles(Currency importe) { return ImporteConMascara(importe); }

std::string FormatearMonedaSinMiles(Currency importe, int decimales) {
  return FormatearImporte(importe, decimales, SeparadorDecimal(), '\0', false);
}

std::string FormatearMonedaParaEditar(Currency importe) {
  std::string texto = FormatearMonedaSinMiles(importe, 4);
  const size_t marca = texto.find(SeparadorDecimal());
  if (marca == std::string::npos) return texto;
  while (texto.back() == '0') texto.pop_back();
  if (texto.size() == marca + 1) texto.pop_back();
  return texto;
}

std::string FormatearMonedaConMiles(Currency importe, int decimales) {
  return FormatearImporte(importe, decimales, SeparadorDecimal(), SeparadorGrupo(), false);
}

std::string MonedaATexto(Currency importe) {
  // An amount holds four decimals at most; a company setting outside 0 to 4
  // must not make every money text on screen fail.
  return FormatearMonedaConMiles(importe, std::clamp(DecimalesConfigurados(), 0, 4));
}

std::string MonedaATextoPunto(Currency importe, int decimales) {
  return FormatearImporte(importe, decimales, '.', '\0', true);
}

Currency TextoAMoneda(const std::string& texto, Currency porDefecto) {
  if (texto.empty()) return porDefecto;
  const char d = SeparadorDecimal();
  bool negativo = false, hayMarca = false, hayAlgo = false;
  std::string entero, decimales;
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
  decimales.resize(std::max<size_t>(decimales.size(), 4), '0');
  decimales.resize(4);
  int64_t ent = 0;
  for (char c : entero)
    if (__builtin_mul_overflow(ent, 10, &ent) || __builtin_add_overflow(ent, c - '0', &ent)) return porDefecto;
  int64_t raw = 0;
  if (__builtin_mul_overflow(ent, Currency::kEscala, &raw) ||
      __builtin_add_overflow(raw, static_cast<int64_t>(std::stoi(decimales)), &raw))
    return porDefecto;
  return Currency::FromRaw(negativo ? -raw : raw);
}

Currency LeerMonedaConMiles(const std::string& texto, Currency porDefecto) {
  const char d = SeparadorDecimal(), g = SeparadorGrupo();
  size_t a = 0, b = texto.size();
  while (a < b && (texto[a] == ' ' || texto[a] == '\t')) ++a;
  while (b > a && (texto[b - 1] == ' ' || texto[b - 1] == '\t')) --b;
  // "-"? digits (G ddd)* (D digits)? : the written form, read strictly.
  std::string normal;
  size_t i = a;
  if (i < b && texto[i] == '-') normal.push_back(texto[i++]);
  size_t grupo = 0;  // digits since the last G (or the start)
  bool agrupado = false, escrito = i < b;
  for (; i < b && escrito; ++i) {
    const char c = texto[i];
    if (EsDigito(c)) {
      normal.push_back(c);
      ++grupo;
    } else if (c == g && grupo > 0 && (agrupado ? grupo == 3 : grupo <= 3)) {
      agrupado = true;
      grupo = 0;
    } else if (c == d) {
      break;
    } else {
      escrito = false;
    }
  }
  if (escrito && grupo == 0) escrito = false;  // empty, or a G not followed by digits
  if (escrito && agrupado && grupo != 3) escrito = false;
  if (escrito && i < b) {  // at D: the decimals, digits only
    normal.push_back('.');
    for (++i; i < b && escrito; ++i)
      if (EsDigito(texto[i]))
        normal.push_back(texto[i]);
      else
        escrito = false;
  }
  return TextoAMoneda(escrito ? normal : texto.substr(a, b - a), porDefecto);
}

std::optional<Currency> LeerImporte(const std::string& texto) {
  size_t a = 0, b = texto.size();
  while (a < b && (texto[a] == ' ' || texto[a] == '\t')) ++a;
  while (b > a && (texto[b - 1] == ' ' || texto[b - 1] == '\t')) --b;
  const bool negativo = a < b && texto[a] == '-';
  if (negativo) ++a;
  const std::string_view s(texto.data() + a, b - a);
  size_t puntos = 0, comas = 0, digitos = 0;
  for (char c : s) {
    if (EsDigito(c))
      ++digitos;
    else if (c == '.')
      ++puntos;
    else if (c == ',')
      ++comas;
    else
      return std::nullopt;
  }
  if (digitos == 0) return std::nullopt;
  // Which mark is the decimal one (0: none).
  char decimal = 0, grupo = 0;
  if (puntos && comas) {
    decimal = s.find_last_of(".,") == s.rfind('.') ? '.' : ',';
    grupo = decimal == '.' ? ',' : '.';
    if ((decimal == '.' ? puntos : comas) != 1) return std::nullopt;
  } else if (puntos + comas > 1) {
    grupo = puntos ? '.' : ',';
  } else if (puntos + comas == 1) {
    const char marca = puntos ? '.' : ',';
    const size_t pos = s.find(marca);
    const bool comoGrupo = marca == SeparadorGrupo() && pos >= 1 && pos <= 3 && s.size() - pos - 1 == 3;
    (comoGrupo ? grupo : decimal) = marca;
  }
  const size_t finEntero = decimal ? s.find(decimal) : s.size();
  // The integer part: digits, grouped by threes when there is a group mark.
  int64_t entero = 0;
  size_t enGrupo = 0;
  bool agrupado = false;
  for (size_t i = 0; i < finEntero; ++i) {
    const char c = s[i];
    if (c == grupo) {
      if (enGrupo == 0 || (agrupado ? enGrupo != 3 : enGrupo > 3)) return std::nullopt;
      agrupado = true;
      enGrupo = 0;
      continue;
    }
    if (!EsDigito(c)) return std::nullopt;
    ++enGrupo;
    if (__builtin_mul_overflow(entero, 10, &entero) || __builtin_add_overflow(entero, c - '0', &entero))
      return std::nullopt;
  }
  if (agrupado && enGrupo != 3) return std::nullopt;
  if (finEntero == 0 && !decimal) return std::nullopt;
  int64_t fraccion = 0;
  if (decimal) {
    const std::string_view d = s.substr(finEntero + 1);
    if (d.empty() && finEntero == 0) return std::nullopt;
    // Past the fourth decimal only zeros (a company showing six decimals
    // writes "2,500000"): an amount holds four.
    for (size_t i = 4; i < d.size(); ++i)
      if (d[i] != '0') return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
      if (i < d.size() && !EsDigito(d[i])) return std::nullopt;
      fraccion = fraccion * 10 + (i < d.size() ? d[i] - '0' : 0);
    }
  }
  int64_t raw = 0;
  if (__builtin_mul_overflow(entero, Currency::kEscala, &raw) || __builtin_add_overflow(raw, fraccion, &raw))
    return std::nullopt;
  return Currency::FromRaw(negativo ? -raw : raw);
}

Currency LeerImporteEditado(const std::string& texto, Currency porDefecto) {
  if (const std::optional<Currency> leido = LeerImporte(texto)) return *leido;
  if (std::count_if(texto.begin(), texto.end(), [](char c) { return c == '.' || c == ','; }) > 1) return porDefecto;
  return LeerMonedaConMiles(texto, porDefecto);
}

std::optional<std::string> MarcaTecleada(const std::string& antes, const std::string& despues, char tecla) {
  if (tecla != '.' && tecla != ',') return std::nullopt;
  const char d = SeparadorDecimal(), g = SeparadorGrupo();
  const auto esMarca = [d, g](char c) { return c == '.' || c == ',' || c == d || c == g; };
  const auto hayMarca = [&](const std::string& t) { return std::any_of(t.begin(), t.end(), esMarca); };
  if (!hayMarca(antes) && !hayMarca(despues)) return antes + d;
  if (!despues.empty()) return std::nullopt;
  // "-"? d{1,3} (M ddd)+ with M the only D or any number of G: thousands
  // being grouped.
  size_t i = antes.empty() || antes[0] != '-' ? 0 : 1;
  const size_t inicio = i;
  while (i < antes.size() && EsDigito(antes[i])) ++i;
  if (i == inicio || i - inicio > 3) return std::nullopt;
  std::string agrupado = antes.substr(0, i);
  size_t grupos = 0, decimales = 0;
  while (i < antes.size()) {
    const char m = antes[i];
    if (m != g && m != d) return std::nullopt;
    if (m == d) ++decimales;
    if (i + 4 > antes.size() || !std::all_of(antes.begin() + i + 1, antes.begin() + i + 4, EsDigito))
      return std::nullopt;
    agrupado += g;
    agrupado.append(antes, i + 1, 3);
    i += 4;
    ++grupos;
  }
  if (grupos == 0 || (decimales > 0 && grupos > 1)) return std::nullopt;
  return agrupado + (tecla == d ? d : g);
}

// ---------------------------------------------------------------------------
// Rounding of amounts.

Currency RedondearMoneda(Currency importe, int decimales) {
  static constexpr uint64_t kFactor[] = {10000, 1000, 100, 10};
  if (decimales < 0 || decimales > 3) return importe;
  const uint64_t f = kFactor[decimales];
  const int64_t raw = importe.Raw();
  const uint64_t mag = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  const uint64_t m = f * ((mag + f / 2) / f);
  if (m > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw EConvertError("Desborde de importe");
  const int64_t r = static_cast<int64_t>(m);
  return Currency::FromRaw(raw < 0 ? -r : r);
}

Currency RedondearAMultiplo(Currency importe, Currency paso) {
  if (paso.Raw() == 0)
    throw EConvertError("No se puede redondear " + MonedaATextoPunto(importe, 4) + " al múltiplo " +
                        MonedaATextoPunto(paso, 4));
  // The quotient in whole steps, truncated, then moved to the nearest whole
  // number (halves to even) by comparing twice the remainder with the step.
  const __int128 a = importe.Raw(), p = paso.Raw();
  __int128 q = a / p;
  const __int128 r = a % p;
  const __int128 dobleResto = 2 * (r < 0 ? -r : r), absPaso = p < 0 ? -p : p;
  if (dobleResto > absPaso || (dobleResto == absPaso && q % 2 != 0)) q += (a < 0) == (p < 0) ? 1 : -1;
  const __int128 m = q * p;
  if (m > std::numeric_limits<int64_t>::max() || m < std::numeric_limits<int64_t>::min())
    throw EConvertError("Desborde de importe");
  return Currency::FromRaw(static_cast<int64_t>(m));
}

// ---------------------------------------------------------------------------
// Order lines.

Currency CalcularNetoRenglon(Currency cantidad, Currency precioUnitario, Currency descuento, double porcentajeIVA,
                             double porcentajeOtros) {
  if (LocalPOS.bUsarPrecioNeto) return cantidad * precioUnitario;
  // One rounding for the whole expression: the quantity over the tax
  // coefficient is taken in extended precision and the amount is stored once.
  const long double coeficiente =
      (static_cast<long double>(porcentajeIVA) + static_cast<long double>(porcentajeOtros)) / 100 + 1;
  const long double q = static_cast<long double>(cantidad.Raw()) / Currency::kEscala;
  return (precioUnitario - descuento).PorFactor(q / coeficiente);
}

void CalcularImpuestosRenglon(Currency cantidad, Currency neto, Currency deduccion1, Currency deduccion2,
                              Currency impuestoFijoUnitario, double porcentajeIVA, double porcentajeOtros,
                              Currency& impuesto, Currency& base) {
  base = neto - deduccion1 - deduccion2;
  impuesto = impuestoFijoUnitario * cantidad +
             base.PorFactor((static_cast<long double>(porcentajeIVA) + static_cast<long double>(porcentajeOtros)) / 100);
}
