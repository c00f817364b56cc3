/*
 * Decides what a typed or scanned product entry means and works out the quantity and price it
 * leaves pending. ClasificarEntrada picks the form, and the matching splitter
 * (PartirMultiplicador, PartirLista or LeerItemsJson) takes the text apart. Once the product is
 * known, PendientesPorMultiplicador or AplicarEtiquetaBalanza turns the numbers into a
 * TPendientes. Nothing is kept between calls; the search counter of DebeBuscar belongs to its
 * caller.
 */
#include "sale/uEntradaProducto.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

bool Contiene(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

bool EmpiezaCon(const std::string& texto, const char* prefijo) { return texto.rfind(prefijo, 0) == 0; }

// A real to Currency without throwing: an absurd value becomes zero, which
// every caller treats as "not given".
Currency ACurrency(double v) {
  try {
    return Currency::FromDouble(v);
  } catch (...) {
    return Currency();
  }
}

// An empty or unknown flag is neither "F" here nor "T" in the tests below: such a product is not
// rounded up by SubirAEntero, yet its quotient is still cut to whole units.
bool EsNoFraccionado(const TDatosProductoEntrada& p) { return AMayusculas(p.EsFraccionado) == "F"; }

// A value with a fraction becomes its whole part (toward zero) plus one.
double SubirAEntero(double v) { return v == std::trunc(v) ? v : std::trunc(v) + 1; }

}  // namespace

// The order of the tests matters. "-*" also contains "*", and a JSON list may hold "#", "*" or "|"
// inside its strings, so both are tested first. "3*AB#" counts as Comodin because "#" is tested
// before "*".
TFormaEntrada ClasificarEntrada(const std::string& texto) {
  if (texto.empty()) return TFormaEntrada::Vacia;
  if (EmpiezaCon(texto, "-*")) return TFormaEntrada::Quitar;
  if (Contiene(texto, "[{") && Contiene(texto, "}]")) return TFormaEntrada::Json;
  if (Contiene(texto, "#")) return TFormaEntrada::Comodin;
  if (Contiene(texto, "*")) return TFormaEntrada::Multiplicador;
  if (Contiene(texto, "|") || Contiene(texto, kSeparadorCedilla)) return TFormaEntrada::Lista;
  return TFormaEntrada::Codigo;
}

std::optional<double> LeerNumeroEntrada(const std::string& texto) {
  std::string s = RecortarBlancos(texto);
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.empty()) return std::nullopt;
  const char* inicio = s.data();
  // std::from_chars does not accept a leading plus sign, so it is skipped.
  if (*inicio == '+') ++inicio;
  double v = 0;
  const auto [fin, error] = std::from_chars(inicio, s.data() + s.size(), v);
  // The whole text must be consumed: "1.234,56" has become "1.234.56", stops at the second point
  // and is refused. The finite test is needed because from_chars also reads "inf" and "nan".
  if (error != std::errc() || fin != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Expects a "*" in the text. With the symbol "$", "$150*779" gives the code "779", EsImporte true
// and Valor 150.
TMultiplicador PartirMultiplicador(const std::string& texto, const std::string& simboloMoneda,
                                   bool usarSubtotalEnCargaRapida) {
  TMultiplicador m;
  const auto estrella = texto.find('*');
  std::string p = texto.substr(0, estrella);
  // Only the first "*" splits, so "2*3*5" leaves the code "3*5".
  m.Codigo = RecortarBlancos(texto.substr(estrella + 1, 99));
  // An empty symbol would be found at position 0 forever, and the erasing loop would never end.
  if (!simboloMoneda.empty() && Contiene(p, simboloMoneda.c_str())) {
    m.EsImporte = true;
    for (auto i = p.find(simboloMoneda); i != std::string::npos; i = p.find(simboloMoneda))
      p.erase(i, simboloMoneda.size());
  }
  // With this setting a plain "150*779" is an amount too.
  if (usarSubtotalEnCargaRapida) m.EsImporte = true;
  m.Valor = LeerNumeroEntrada(p).value_or(0);
  return m;
}

TPendientes PendientesPorMultiplicador(const TMultiplicador& m, const TDatosProductoEntrada& p) {
  TPendientes r;
  if (!m.EsImporte) {
    double q = m.Valor;
    if (EsNoFraccionado(p)) q = SubirAEntero(q);
    r.Cantidad = ACurrency(q);
    return r;
  }
  const Currency precio = p.Precio.value_or(Currency());
  if (AMayusculas(p.TipoProducto) == "U") {
    // An open-priced item sells one unit at the typed amount; a zero amount falls back to the list
    // price.
    r.Precio = m.Valor != 0 ? ACurrency(m.Valor) : precio;
    r.Cantidad = Currency::FromInt(1);
    return r;
  }
  double importe = m.Valor != 0 ? m.Valor : precio.ToDouble();
  if (EsNoFraccionado(p)) importe = SubirAEntero(importe);
  // A missing or zero price divides by 1, so the amount itself becomes the quantity.
  const Currency divisor = precio == Currency() ? Currency::FromInt(1) : precio;
  // An amount of 100 at a price of 30 gives 3.3333, which a "T" product keeps as its quantity.
  const Currency cociente = ACurrency(importe) / divisor;  // four decimals
  if (p.EsFraccionado == "T") {
    r.Cantidad = cociente;
  } else {
    // Integer division on the raw value drops the decimals: 3.3333 becomes 3.
    r.Cantidad = Currency::FromRaw(cociente.Raw() / Currency::kEscala * Currency::kEscala);
  }
  r.Precio = precio;
  return r;
}

TPendientes AplicarEtiquetaBalanza(Currency Lq, Currency La, bool soloImporte, const TDatosProductoEntrada& p,
                                   TPendientes r) {
  const Currency cero;
  const bool rubro = AMayusculas(p.TipoProducto) == "U";
  const bool fraccionado = p.EsFraccionado == "T";
  if (soloImporte && La > cero) {
    // One unit at the label's amount, whatever the product's kind.
    r.Cantidad = Currency::FromInt(1);
    r.Precio = La;
    // A fractional product with a price gets its quantity from the amount instead: 50 at a price
    // of 20 gives 2.5. The pending price goes back to zero.
    if (fraccionado && !rubro && p.Precio.has_value() && *p.Precio != cero) {
      r.Cantidad = La / *p.Precio;
      r.Precio = cero;
    }
    return r;
  }
  // For an open-priced item the label's quantity field is taken as the amount, replacing any La,
  // and the quantity passed in is kept.
  if ((Lq > cero || La > cero) && rubro && Lq > cero) {
    La = Lq;
    Lq = cero;
  }
  // A non-fractional product takes the label quantity times 1000, so 1.255 becomes 1255.
  if (Lq > cero) r.Cantidad = fraccionado ? Lq : Lq * 1000;
  // Runs after the quantity step, so when a label carries both values the quantity derived from
  // the amount wins.
  if (La > cero) {
    r.Precio = La;
    if (rubro) return r;
    if (fraccionado) {
      if (!p.Precio.has_value() || *p.Precio == cero) {
        r.Cantidad = Currency::FromInt(1);
      } else {
        r.Cantidad = La / *p.Precio;
        r.Precio = cero;
      }
    } else {
      r.Cantidad = Currency::FromInt(1);
    }
  }
  return r;
}

std::vector<std::pair<std::string, std::string>> PartirLista(const std::string& texto) {
  // The separator can be two bytes long, so the scan advances by its size. Empty items are kept,
  // which holds quantities and codes in their places.
  const std::string sep = Contiene(texto, "|") ? "|" : kSeparadorCedilla;
  std::vector<std::string> items;
  std::string::size_type desde = 0;
  for (;;) {
    const auto hasta = texto.find(sep, desde);
    items.push_back(texto.substr(desde, hasta == std::string::npos ? std::string::npos : hasta - desde));
    if (hasta == std::string::npos) break;
    desde = hasta + sep.size();
  }
  std::vector<std::pair<std::string, std::string>> pares;
  // "2|A|3|B" gives (2, A) and (3, B).
  for (size_t i = 0; i + 1 < items.size(); i += 2) pares.emplace_back(items[i], items[i + 1]);
  return pares;
}

std::optional<std::vector<TItemJson>> LeerItemsJson(const std::string& texto) {
  // Unreadable text becomes a null document, which then fails the array test.
  const ordered_json doc = IntentarTextoAJson(texto).value_or(ordered_json());
  if (!doc.is_array()) return std::nullopt;
  std::vector<TItemJson> items;
  for (const auto& e : doc) {
    TItemJson i;
    i.Completo = e.is_object();
    if (i.Completo)
      for (const char* miembro : {"plu", "serie", "cantU", "cantP"})
        if (!e.contains(miembro)) i.Completo = false;
    // An incomplete element keeps its place in the list but is not read: [] with a missing key on
    // a const JSON value is undefined behaviour.
    if (!i.Completo) {
      items.push_back(std::move(i));
      continue;
    }
    auto texto_ = [&](const char* m) { return e[m].is_string() ? e[m].get<std::string>() : std::string(); };
    auto numero = [&](const char* m) { return e[m].is_number() ? e[m].get<double>() : 0.0; };
    i.plu = texto_("plu");
    i.serie = texto_("serie");
    i.cantU = numero("cantU");
    i.cantP = numero("cantP");
    items.push_back(std::move(i));
  }
  return items;
}

std::string ComentarioItemJson(const TItemJson& item) {
  char buf[64];
  // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as "0.3".
  std::snprintf(buf, sizeof buf, "%.15g", item.cantU);
  return item.serie + ";" + buf;
}

// Checks characters without converting, so a long barcode cannot overflow. "007" passes, "000"
// does not.
bool EsEnteroPositivo(const std::string& texto) {
  if (texto.empty()) return false;
  bool alguno = false;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
    if (c != '0') alguno = true;
  }
  return alguno;
}

bool DebeBuscar(const std::string& texto, int& contador) {
  if (texto.empty() || EmpiezaCon(texto, "-*")) return false;
  if (EsEnteroPositivo(texto)) {
    // From 0, four calls wait and the fifth searches. The counter is not reset here, and other
    // texts search at once without touching it.
    ++contador;
    if (contador < 5) return false;
  }
  return true;
}
