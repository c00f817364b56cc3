/*
 * Keeps small lookup tables as function-local statics and searches them linearly. The list of unit
 * names and the lookup of a unit's code read the same table, so a name taken from the list finds
 * its code again.
 */
#include "core/uTablasFijas.h"

#include <QString>

#include <utility>

namespace {

// The tax authority's units of measure, in its order.
const std::vector<std::pair<std::string, int>>& TablaUnidadesAFIP() {
  // Built once, on the first call, which C++ makes safe between threads; the reference stays valid
  // afterwards. The codes have gaps, so a position is not a code: "unidades" is at index 6 with
  // code 7.
  static const std::vector<std::pair<std::string, int>> tabla = {
      {"", 0},         {"kilogramos", 1},     {"metros", 2},          {"metros cuadrados", 3},
      {"metros cúbicos", 4}, {"litros", 5},   {"unidades", 7},        {"pares", 8},
      {"docenas", 9},  {"gramos", 14},        {"milimetros", 15},     {"mm cúbicos", 16},
      {"centimetros", 20}, {"cm cúbicos", 27}, {"miligramos", 41},    {"mililitros", 47},
      {"packs", 96},   {"otras unidades", 98}};
  return tabla;
}

}  // namespace

void CargarTablaUnidadesAFIP() { (void)TablaUnidadesAFIP(); }

void CargarUnidadesDeMedida(std::vector<std::string>& lista) {
  lista.clear();
  for (const auto& u : TablaUnidadesAFIP()) lista.push_back(u.first);
}

int CodigoUnidadDeMedida(const std::string& nombre) {
  // Compared as Unicode text, so "METROS CÚBICOS" also matches; folding ASCII letters alone would
  // miss the accented one.
  const QString buscado = QString::fromUtf8(nombre.data(), static_cast<qsizetype>(nombre.size()));
  for (const auto& [n, codigo] : TablaUnidadesAFIP())
    if (QString::compare(QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size())), buscado,
                         Qt::CaseInsensitive) == 0)
      return codigo;
  // 0 is also the code of the empty first entry, so callers cannot tell a blank name from an
  // unknown one.
  return 0;
}

std::string NombreMarcaTarjeta(const std::string& clave) {
  // Keys differing only in case are separate entries: "amex" gives "American Express" but "AMEX"
  // gives "Amex", so the case must not be folded.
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
