/*
 * Keeps the weight as text, edited by keys or replaced by scale readings, and derives the numeric
 * weight and the amount from it. The key methods and AplicarLectura change only the text and the
 * entry flag; Peso is refreshed when RecalcularTotal is called after them.
 */
#include "devices/uPesajeBalanza.h"

#include <cstdio>

#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uEjecutarQuery.h"
#include "platform/TkbmMemTable.h"

namespace {

// Heavier than this the reader takes an answer as a weight.
constexpr double kPesoMinimoLector = 0.02;

}  // namespace

std::string TextoPesoGeneral(double peso) {
  char b[64];
  std::snprintf(b, sizeof b, "%.15g", peso);
  std::string t = b;
  for (char& c : t)
    if (c == '.') c = SeparadorDecimal();
  return t;
}

// The id is stored and the old product dropped before the query, so if it raises, no product of
// another id remains loaded.
bool TPesajeBalanza::CargarProducto(const std::string& id) {
  IdProducto = id;
  Producto.reset();
  TkbmMemTable fila;
  CargarQueryDesdeFS("Select * From Productos where id=?", {TParametroSQL(1, TValor::Texto(id))}, fila);
  if (fila.IsEmpty()) return false;
  fila.First();
  TProductoPesaje p;
  p.sCodProducto = fila.FieldByName("sCodProducto").AsString();
  p.sNombre = fila.FieldByName("sNombre").AsString();
  p.rPrecioU = fila.FieldByName("rPrecioU").AsFloat();
  p.Filas = fila.RecordCount();
  PrecioKg = p.rPrecioU;
  Producto = p;
  return true;
}

void TPesajeBalanza::Digito(int digito) {
  if (NuevoIngreso != 0 && PesoEnMillonesimas(TextoPeso) == 0) TextoPeso.clear();
  TextoPeso += static_cast<char>('0' + digito);
  // A 0 clears the flag so that leading zeros survive: "0,0" followed by 5 becomes "0,05" instead
  // of being replaced by "5".
  NuevoIngreso = digito;
}

void TPesajeBalanza::Decimal() {
  const char sep = SeparadorDecimal();
  if (TextoPeso.empty())
    TextoPeso = std::string("0") + sep;
  else if (TextoPeso.find(sep) == std::string::npos)
    TextoPeso += sep;
  NuevoIngreso = 0;
}

void TPesajeBalanza::Cero() {
  TextoPeso = "0";
  NuevoIngreso = 1;
}

void TPesajeBalanza::Borrar() {
  // The text may become empty; it then counts as weight 0, and Decimal starts it again with "0".
  if (!TextoPeso.empty()) TextoPeso.pop_back();
  NuevoIngreso = 1;
}

std::string TPesajeBalanza::RecalcularTotal() {
  const long long millonesimas = PesoEnMillonesimas(TextoPeso);
  Peso = static_cast<double>(millonesimas) / 1'000'000;
  // Price times weight in exact arithmetic, every typed decimal of the
  // weight counted (1,234567 kg is not cut to 1,2345 first).
  const Currency total = Currency::MulDiv(Currency::FromDouble(PrecioKg), Currency::FromRaw(millonesimas),
                                          Currency::FromRaw(1'000'000));
  return FormatearMoneda(total);
}

bool TPesajeBalanza::AplicarLectura(double resultado, double leido) {
  std::string texto;
  // -1 is the "no valid weight" mark. As `leido` it lies outside the band of 0.02 around zero, so
  // a silent scale leaves the text alone.
  if (resultado != -1)
    texto = TextoPesoGeneral(resultado);
  // An emptied scale may read a hair below zero (tare drift): empty too.
  else if (leido >= -kPesoMinimoLector && leido <= kPesoMinimoLector)
    texto = "0";
  else
    return false;
  if (texto == TextoPeso) return false;
  TextoPeso = texto;
  return true;
}
