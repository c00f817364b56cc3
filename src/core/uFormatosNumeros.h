#pragma once
// Numbers as text and reals rounded: the separators of the process's locale,
// the number texts of SQL statements, of protocols and of the screen, the
// reading of numbers typed by a person, and the rounding of reals.
//
// Every helper is a free function without state of its own. The separators
// below are set before worker threads start. Amounts of money have their own
// helpers (core/uFormatosMoneda.h); these serve every other number
// (quantities, weights, percentages, rates).
#include <optional>
#include <string>

// ---------------------------------------------------------------------------
// Separators of the process's locale.

struct TFormatoNumeros {
  char SeparadorDecimal = '.';  // D
  char SeparadorMiles = ',';    // as the locale gives it; '\0' when it has none
  char SeparadorFecha = '/';    // stands for "/" in the display date patterns
  char SeparadorHora = ':';     // stands for ":" in the display time patterns
};
extern TFormatoNumeros FormatoNumeros;

// Reads D and the thousands separator from the current C locale (the
// application object sets it from the environment). A separator that is not
// one byte counts as absent; D then stays ".".
void InicializarFormatoNumeros();

// D, and the grouping separator G: the locale's thousands separator, or, when
// it is empty or equal to D, "." when D is "," and "," otherwise.
char SeparadorDecimal();
char SeparadorGrupo();

// ---------------------------------------------------------------------------
// Rounding of reals.

// trunc(v ± 0.5) / p with p = 10^decimales, on the binary value (2.675 to 2
// decimals gives 2.67); halves away from zero.
double Redondear(int decimales, double valor);
double RedondearA4Decimales(double valor);
// paso × the nearest integer to valor / paso, halves to even.
double RedondearAMultiplo(double valor, double paso);

// Largest position or size in pixels a number from outside may give (Qt's
// own widget size limit); far beyond any screen.
constexpr int kMaximoPixeles = 16777215;
// A real turned into an integer of [minimo, maximo], rounded to the nearest
// one, halves to even: the one checked conversion of numbers read from files
// and settings into pixels and other whole numbers. Nothing when the value is
// not a finite number or lies outside the range (a float-to-int conversion
// of such a value is undefined behaviour).
std::optional<int> EnteroEnRango(double valor, int minimo, int maximo);
// EnteroEnRango for a position or size in pixels: within ±kMaximoPixeles.
inline std::optional<int> PixelesDesdeReal(double valor) {
  return EnteroEnRango(valor, -kMaximoPixeles, kMaximoPixeles);
}

// ---------------------------------------------------------------------------
// Number texts.

// "0.0000" with "." whatever the locale, no grouping: the text of a number
// inside an SQL statement.
std::string RealASQL(double valor);
// "0.00" with ".", no grouping.
std::string RealATexto2Decimales(double valor);
// A real with the given decimals and ".", halves away from zero after taking
// the value to 15 significant digits (the form of every number text here).
std::string RealATextoPunto(double valor, int decimales);
// When D is not "." and the text holds no D, every "." becomes D.
std::string NormalizarSeparadorDecimal(const std::string& texto);
// G removed, read with D; the default when unreadable.
double StrToFloatSeguro(const std::string& texto, double porDefecto);
// Every "." becomes D, then read; raises EConvertError when unreadable.
double StrToFloatPunto(const std::string& texto);
// Reads a real written with "." as decimal mark, whatever the locale: blanks
// around and a leading "+" allowed, exponents allowed, nothing else. False,
// with `valor` untouched, when the text is not wholly a finite number.
bool LeerRealPunto(const std::string& texto, double& valor);
