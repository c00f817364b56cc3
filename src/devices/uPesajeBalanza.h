#pragma once
// The weighing screen's state without its widgets: the weight text the
// keypad edits, the chosen product and its price per kilogram, the amount,
// the "label printed" mark that allows one automatic label per weighing, and
// what a reading of the serial scale changes.
//
// Keypad rules: a digit replaces a zero weight while the new-entry flag is
// set, and then sets the flag to its own value (0 clears it); the decimal key
// appends the locale's separator once ("0" first on an empty text) and
// clears the flag; M writes "0", X drops the last character; both set the
// flag. The screen follows every change of the text but the decimal key's
// with RecalcularTotal.
#include <optional>
#include <string>

#include "devices/uCodigoBalanza.h"
#include "platform/Currency.h"

inline constexpr const char* kSinProductoPesaje = "(NO HAY PRODUCTO SELECCIONADO)";
inline constexpr const char* kLeyendoBalanza = "Leyendo balanza serial";

class TPesajeBalanza {
 public:
  // The text of lblPeso ("0" at start).
  std::string TextoPeso = "0";
  // Non-zero when the next digit may replace a zero weight.
  int NuevoIngreso = 1;
  // The last weight taken from the text or from the scale.
  double Peso = 0;
  // The chosen product's id and its price per kilogram ("rPrecioU").
  std::string IdProducto;
  double PrecioKg = 0;
  // The loaded product row; empty when none was found for IdProducto.
  std::optional<TProductoPesaje> Producto;
  // Not empty once a label was printed for this weighing: the code printed.
  std::string EtiquetaImpresa;

  // Loads the product row of `id` ("Select * From Productos where id=?",
  // the id bound, never spliced into the text): IdProducto := id; when a
  // row is found, Producto and PrecioKg take its values and the answer is
  // true; otherwise Producto is empty and the price stays. Raises what the
  // query raises.
  bool CargarProducto(const std::string& id);

  void Digito(int digito);
  void Decimal();
  void Cero();    // M
  void Borrar();  // X

  // Weight := the text as a number (0 when it is not one); answers the
  // amount text (FormatearMoneda of price per kilogram times weight).
  std::string RecalcularTotal();

  // The scale's result of one automatic reading: `resultado` as
  // LeerPesoEnBalanza gives it (-1: no valid weight) and `leido`, the weight
  // of its last answer (-1 when none). An empty scale (a last answer of 0 to
  // 0.02 kg, which the reader does not take as a weight) reads as "0", so
  // that removing the goods ends the weighing. True when the text changed
  // (the caller then recalculates).
  bool AplicarLectura(double resultado, double leido);
};

// A weight in the general number format (up to 15 significant digits) with
// the locale's decimal separator.
std::string TextoPesoGeneral(double peso);
