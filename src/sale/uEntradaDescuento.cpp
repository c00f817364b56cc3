/*
 * Turns keypad keys and edited text into a discount, a quantity or a price. The key methods only
 * build and return the entry text; ActualizarValor reads a text and stores its number in the field
 * of the current mode. ElegirModo therefore has to run before the text of a new mode is handed
 * over, or the number lands in the previous mode's field.
 */
#include "sale/uEntradaDescuento.h"

#include <cmath>
#include <cstdlib>

#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"

namespace {
const Currency kCien = Currency::FromInt(100);
}  // namespace

std::string FormatoDosDecimales(Currency v) {
  std::string s = MonedaATextoPunto(v, 2);
  for (char& c : s)
    if (c == '.') c = SeparadorDecimal();
  return s;
}

namespace {
// The amount with its four decimals, "0.00" at least (the third and fourth
// only when it has them), with the configured decimal separator.
std::string FormatoCompleto(Currency v) {
  // Trailing zeros go while more than two decimals remain: "1.2550" becomes "1.255", and
  // "100.0000" stops at "100.00".
  std::string s = MonedaATextoPunto(v, 4);
  while (s.size() > 3 && s.back() == '0' && s[s.size() - 3] != '.') s.pop_back();
  // Swapped only after the trimming, which locates the decimals by the '.'.
  for (char& c : s)
    if (c == '.') c = SeparadorDecimal();
  return s;
}
}  // namespace

bool LeerNumero(const std::string& texto, Currency& valor) {
  static const Currency kMaximo = Currency::FromRaw(int64_t{1000000000000} * Currency::kEscala);
  const std::optional<Currency> leido = LeerImporte(texto);
  // On failure valor keeps what it held.
  if (!leido || *leido > kMaximo || *leido < -kMaximo) return false;
  valor = *leido;
  return true;
}

std::string TEntradaDescuento::NombreModo(TModoDescuento modo) {
  switch (modo) {
    case TModoDescuento::Porcentaje: return "Descuento %";
    case TModoDescuento::Monto: return "Descuento $";
    case TModoDescuento::Cantidad: return "Cantidad";
    case TModoDescuento::Precio: return "Precio";
  }
  return "";
}

std::string TEntradaDescuento::ElegirModo(TModoDescuento modo) {
  // Entrada keeps its old text here; the cleared flag makes the next key discard it.
  EntradaIniciada = false;
  Modo = modo;
  switch (modo) {
    case TModoDescuento::Porcentaje: return FormatoDosDecimales(DescuentoPorc);
    case TModoDescuento::Monto: return FormatoDosDecimales(DescuentoMonto);
    // The line's own quantity and price read back as they are: a weighed
    // 1.255 kg shown as "1.26" would become 1.26 kg on accept.
    case TModoDescuento::Cantidad: return FormatoCompleto(Currency::FromDouble(Cantidad));
    case TModoDescuento::Precio: return FormatoCompleto(Precio);
  }
  return "";
}

std::string TEntradaDescuento::Digito(char d) {
  if (!EntradaIniciada) {
    Entrada.clear();
    EntradaIniciada = true;
  }
  if (Entrada.size() < kMaximoEntrada) {
    // A lone zero is replaced, so 0 then 5 gives "5" and repeated zeros stay "0".
    if (Entrada == "0") {
      if (d != '0') Entrada = std::string(1, d);
    } else {
      Entrada += d;
    }
  }
  return Entrada;
}

std::string TEntradaDescuento::Punto() {
  const char sep = SeparadorDecimal();
  if (!EntradaIniciada) {
    Entrada = "0";
    EntradaIniciada = true;
  }
  if (Entrada.find(sep) != std::string::npos) return Entrada;
  if (Entrada.empty()) Entrada = "0";
  Entrada += sep;
  return Entrada;
}

std::string TEntradaDescuento::Borrar() {
  // Right after a mode is chosen, the shown value is dropped whole instead of losing its last
  // character.
  if (!EntradaIniciada) {
    Entrada.clear();
    EntradaIniciada = true;
  } else if (!Entrada.empty()) {
    Entrada.pop_back();
  }
  return Entrada;
}

void TEntradaDescuento::Escrito(const std::string& texto) {
  Entrada = texto;
  // Later keys now extend the typed text instead of replacing it.
  EntradaIniciada = true;
}

void TEntradaDescuento::ActualizarValor(const std::string& texto) {
  Currency valor;
  if (!LeerNumero(texto, valor)) valor = Currency();
  if (Modo == TModoDescuento::Cantidad) {
    Cantidad = valor.ToDouble();
    return;
  }
  if (Modo == TModoDescuento::Precio) {
    Precio = valor;
    return;
  }
  const Currency base = Currency::FromDouble(Cantidad) * Precio;
  if (Modo == TModoDescuento::Porcentaje) {
    DescuentoPorc = valor;
    return;
  }
  DescuentoMonto = valor;
  // A zero base cannot be divided by, so the percentage stays as it was.
  if (base == Currency()) return;
  // With 2 units at 50.00 the base is 100.00: an amount of 25 gives 25 %, while 150 gives 150 %
  // and is cut to 100 % and 100.00.
  DescuentoPorc = Currency::MulDiv(DescuentoMonto, kCien, base);
  if (DescuentoPorc > kCien) {
    DescuentoPorc = kCien;
    DescuentoMonto = base;
  }
}
