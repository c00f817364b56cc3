#pragma once
// Check digits, validation and label-scale helpers: the CUIT check digit, the
// e-mail pattern, EAN check digits, the decoding of price and weight barcodes
// printed by label scales, the field and checksum helpers of the scale
// protocols, and the reading of a weight from a serial scale.
//
// None of them throws: bad input shows in the result (False, -1, zeros).
#include <functional>
#include <string>

#include "platform/Currency.h"

// True for a CUIT of 11 digits or of the form 20-12345678-9 whose last digit
// is the right check digit.
bool ValidarCUIT(const std::string& cuit);

// True when the whole text is an e-mail address (top-level domain of 2 to 4
// letters, or a bracketed numeric address).
bool EsEmailValido(const std::string& texto);

// The EAN/GTIN check digit of a code given without it, as one character; an
// empty text when the code holds a non-digit.
std::string CalcularDigitoVerificadorEAN(const std::string& digitos);

// True for an 8- or 13-character code whose last character is its check digit.
bool EsCodigoEANValido(const std::string& codigo);

// Sort order of two sale lines by unit price: 0 equal, 1 when a's is greater,
// -1 when smaller. Any line type with a Price member serves.
template <class TRenglon>
int CompararPrecioRenglon(const TRenglon& a, const TRenglon& b) {
  if (a.Price == b.Price) return 0;
  return a.Price > b.Price ? 1 : -1;
}

// The value rounded to an integer (halves away from zero) with at least
// `ancho` digits, zero-filled; a longer result keeps its first `ancho`
// characters.
std::string NumeroConCeros(int ancho, double valor);

// The text with ASCII letters upper-cased, malformed UTF-8 replaced, padded
// with blanks or cut to exactly `ancho` bytes (never inside a character).
std::string TextoConAncho(const std::string& texto, int ancho);

// Record checksums of the label-scale protocols, appended to the record.
std::string AgregarChecksumXOR(const std::string& registro);
std::string AgregarChecksumKretzSimple(const std::string& registro);
std::string AgregarChecksumKretz(const std::string& registro);

// Splits a scale barcode, as set up by the CodeBar* settings, into the
// product code and the quantity (weight in kg) or amount it carries. A code
// that is not a scale barcode comes back as the product code with zeros.
void DecodificarCodigoBalanza(const std::string& codigo, std::string& codigoProducto, Currency& cantidad,
                              Currency& importe);

// The number in a scale's answer: its digits with the decimal point (the
// first "." or, when the answer has none, the first ","), negative with a
// leading "-" or a "-" right before the number (blanks between) that is not
// within a word, as in "ST,GS,-  0.250kg"; letters, units and status
// characters around it are ignored.
// -1 when it holds no digit, or two separate numbers (such as "12 1.250").
double LeerNumeroBalanza(const std::string& texto);

// Reads a weight in kilograms from the scale on the serial device of the
// settings, up to five attempts; -1 when no valid reading was obtained.
// `estado`, when given, shows progress text to the user (and should repaint);
// it receives an empty text at the end. Blocks the caller for up to about
// 13 seconds. `pesoLeido`, when given, receives the weight of the last
// answer read without a port error (-1 when there was none), so that a
// caller can tell an empty scale (0.02 kg or less) from a scale that did
// not answer.
double LeerPesoEnBalanza(const std::function<void(const std::string&)>& estado = {}, double* pesoLeido = nullptr);
