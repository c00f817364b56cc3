#pragma once
// Amounts of money: the money and quantity masks, the money texts of the
// screen, of tickets and of protocols, the reading of an amount typed by a
// person, the rounding of amounts and the arithmetic of an order line.
//
// Every amount is a Currency (four fixed decimals) and every helper here
// works on its 64-bit count, so no result depends on binary floating-point
// rounding. The configured decimals and the net-price flag are read from
// LocalPOS, the separators from core/uFormatosNumeros.h; both are set before
// worker threads start.
#include <optional>
#include <string>

#include "platform/Currency.h"

// ---------------------------------------------------------------------------
// Masks.

// "#,##0" / "#,##0.00"... and "0" / "0.00"... after the configured decimals.
std::string MascaraMoneda();
std::string MascaraCantidad();

// ---------------------------------------------------------------------------
// Money texts.

// The amount with the configured decimals (none when they are 0 or less),
// D, and G every three digits of the integer part; halves away from zero.
// An amount that rounds to zero has no sign ("0.00", never "-0.00").
// Configured decimals beyond four show zeros past the fourth.
std::string FormatearMoneda(Currency importe);
std::string FormatearMiles(Currency importe);
// An amount with 0 to 4 decimals (halves up on the magnitude, the sign of the
// unrounded amount); other decimals raise. No grouping / grouped with G.
std::string FormatearMonedaSinMiles(Currency importe, int decimales);
// An amount as a person edits it: every decimal it holds in the locale's
// decimal mark, no grouping, no trailing zeros ("2,125", "3" under es_AR),
// so the text typed back unchanged (LeerImporte) is the same amount.
std::string FormatearMonedaParaEditar(Currency importe);
std::string FormatearMonedaConMiles(Currency importe, int decimales);
// FormatearMonedaConMiles with the configured decimals (taken into 0 to 4).
std::string MonedaATexto(Currency importe);
// The amount with 0 to 4 decimals and "." whatever the locale, no grouping,
// halves away from zero, no sign when it rounds to zero ("12.50"): the
// amount text of protocols and log lines. Other decimals raise.
std::string MonedaATextoPunto(Currency importe, int decimales);
// Reads an amount typed by a person; never raises: the default when there is
// nothing to read or the digits do not fit.
Currency TextoAMoneda(const std::string& texto, Currency porDefecto);
// Reads back an amount this program wrote for a person to edit: a text in
// the form FormatearMoneda, FormatearMonedaConMiles or FormatearMonedaSinMiles
// give under the current separators (an optional "-", digits grouped by G in
// threes, D and the decimals) is read with G as grouping and D as the
// decimal mark, so "2.500,00" (D ",") and "2,500.00" (D ".") are both 2500.
// Any other text is read as TextoAMoneda reads it (what the cashier typed).
// Blanks around are ignored; never raises.
Currency LeerMonedaConMiles(const std::string& texto, Currency porDefecto);

// Reads an amount a person typed or pasted, refusing what is not one: an
// optional "-", digits, and "." or "," as marks. With both marks the last is
// the decimal mark and the other groups thousands ("1.234,56" and
// "1,234.56" are both 1234.56 in every locale); a mark that repeats groups
// thousands; a single mark is the decimal one, except the locale's G before
// exactly three digits ("1.234" under es_AR is 1234). Groups must be of
// three digits, decimals at most four (zeros past them, as a company that
// shows more decimals writes its amounts, are read). Empty, other characters ("1e3"),
// misplaced groups or amounts that do not fit give nullopt.
std::optional<Currency> LeerImporte(const std::string& texto);
// Reads an amount field a person edits and the program writes into: the
// amount LeerImporte reads; a text of more than one mark that is no amount
// ("1.234.56") gives porDefecto, never the digits before its second mark;
// any other text as LeerMonedaConMiles reads it. Never raises.
Currency LeerImporteEditado(const std::string& texto, Currency porDefecto);

// A "." or "," key typed into an amount a person is typing, written in the
// locale's own marks so that the text shown reads back (LeerImporte) as the
// amount it shows. `antes` and `despues` are the text before and after the
// caret, a selection already left out; the answer is the new text before
// the caret (`despues` stays), or nullopt when the key is refused:
//  - a text without marks takes D at the caret, whichever the key
//    ("2600.50" typed under es_AR shows "2600,50");
//  - with the caret at the end of one to three digits followed by groups of
//    three digits, each after G, or after D when it is the only mark
//    ("1,234" under es_AR), the person is grouping thousands: every mark
//    becomes G, then the key of D starts the decimals and the other one goes
//    on grouping ("1.234,56" and "1.234.567" typed under es_AR, "1,234.56"
//    under en_US);
//  - any other text with a mark refuses it: a second decimal mark, or a
//    group that is not of three digits.
std::optional<std::string> MarcaTecleada(const std::string& antes, const std::string& despues, char tecla);

// ---------------------------------------------------------------------------
// Rounding of amounts.

// Decimals 0 to 3 round the magnitude, halves up; others return it unchanged.
Currency RedondearMoneda(Currency importe, int decimales);
// paso × the nearest whole number to importe / paso, halves to even (12.5
// with the step 5 gives 10, 7.5 gives 10), exactly. A step of zero, or a
// result that does not fit, raises EConvertError.
Currency RedondearAMultiplo(Currency importe, Currency paso);

// ---------------------------------------------------------------------------
// Order lines. Quantities are four-decimal counts like amounts; the tax
// rates are percentages (21 is 21 %).

// The net amount of a line: cantidad × precioUnitario when the company works
// with net prices (LocalPOS.bUsarPrecioNeto); else (precioUnitario −
// descuento) / ((porcentajeIVA + porcentajeOtros) / 100 + 1) × cantidad,
// computed in extended precision and stored once to four decimals, ties to
// even. Rates that make the divisor zero raise EConvertError.
Currency CalcularNetoRenglon(Currency cantidad, Currency precioUnitario, Currency descuento, double porcentajeIVA,
                             double porcentajeOtros);
// base = neto − deduccion1 − deduccion2; impuesto = impuestoFijoUnitario ×
// cantidad + (porcentajeIVA + porcentajeOtros) / 100 × base, each product
// stored to four decimals, ties to even.
void CalcularImpuestosRenglon(Currency cantidad, Currency neto, Currency deduccion1, Currency deduccion2,
                              Currency impuestoFijoUnitario, double porcentajeIVA, double porcentajeOtros,
                              Currency& impuesto, Currency& base);
