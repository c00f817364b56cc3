#pragma once
// What the discount keypad computes, with no widget: the entry typed on its
// twelve keys and the discount it stands for, as a percentage ("Descuento
// %") or as an amount ("Descuento $") converted into the percentage of the
// amount it refers to (Cantidad × Precio), never above 100 %.
//
// Opened on a sale line, the same keypad also takes the line's quantity
// ("Cantidad") and unit price ("Precio"); the discount modes then refer to
// the quantity and price as typed.
//
// The keypad dialog (sale/screens/uInputNumber.h) owns one, hands it every
// key and every change of its edit, and shows Texto().
#include <string>

#include "platform/Currency.h"

enum class TModoDescuento { Porcentaje, Monto, Cantidad, Precio };

class TEntradaDescuento {
 public:
  // The longest entry the keys build.
  static constexpr size_t kMaximoEntrada = 12;

  std::string Entrada;
  // False after a mode is chosen: the next key starts a new entry.
  bool EntradaIniciada = false;
  double Cantidad = 1;
  Currency Precio;
  Currency DescuentoPorc;
  Currency DescuentoMonto;
  TModoDescuento Modo = TModoDescuento::Porcentaje;

  // Chooses a mode; the text the edit shows: "0.00" of the discount; the
  // quantity and price with every decimal they have ("1.255", "100.00").
  std::string ElegirModo(TModoDescuento modo);
  // "Descuento %", "Descuento $", "Cantidad" or "Precio".
  static std::string NombreModo(TModoDescuento modo);
  // A digit key, the decimal key "." and "<-". The text the edit shows
  // afterwards.
  std::string Digito(char d);
  std::string Punto();
  std::string Borrar();
  // The edit changed (keys or typing): the values follow its text, read as
  // a number with ',' or '.' (0 when unreadable).
  void ActualizarValor(const std::string& texto);
  // Text typed in the edit becomes the entry.
  void Escrito(const std::string& texto);
};

// "0.00" of an amount, with the configured decimal separator.
std::string FormatoDosDecimales(Currency v);
// A number a person typed or pasted, read as LeerImporte reads it ("2600.50"
// and "2600,50" alike, "1.234,56" and "1,234.56" alike) and at most 10^12
// in magnitude; false when it is not one.
bool LeerNumero(const std::string& texto, Currency& valor);
