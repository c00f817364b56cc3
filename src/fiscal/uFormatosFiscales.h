#pragma once
// The written forms of the fields of fiscal-printer commands and replies:
// amounts without a decimal point, zero-padded numbers, fixed-width texts in
// the printer's code page, the digit coding of one family and the
// hexadecimal and packed-decimal forms of counters and status words. Numbers
// are written and read the same whatever the process's locale.
#include <cstddef>
#include <cstdint>
#include <string>

// Outside text made safe for a frame or a printed line: every byte 0x00 to
// 0x1F becomes a blank, so a name or a legend can never carry a separator,
// a frame end or a printer command.
std::string LimpiarTextoExterno(const std::string& texto);
// A line's text as the printer reads it: control bytes blanked, converted
// from UTF-8 to the printer's single-byte code page (Windows-1252) and cut
// to `caracteres` characters (bytes of that code page), so a cut never
// splits a letter.
std::string TextoDeLinea(const std::string& texto, size_t caracteres);
// The text (control bytes blanked) with a-z made upper case, converted from
// UTF-8 to Windows-1252, then padded with blanks or cut to `ancho` bytes.
std::string TextoFijo(const std::string& texto, int32_t ancho);
// `relleno` repeated (ancho - length) times, then the text; never cut.
std::string RellenarIzquierda(const std::string& texto, int32_t ancho, char relleno);
// The text without blanks and control bytes at either end, with "0" in front
// up to `ancho`; never cut.
std::string CompletarConCeros(const std::string& texto, int32_t ancho);
std::string EnteroConCeros(int64_t valor, int32_t ancho);
// The number as "%w.df" (blanks on the left), then every blank, comma and
// point removed: 12.5 with w 10, d 2 gives "1250"; 0.5 "050"; -3 "-300".
std::string ImporteSinPunto(int32_t ancho, int32_t decimales, double valor);
// The digits of the text, in order, as a decimal number; 0 when none.
int64_t EnteroDeDigitos(const std::string& texto);
// Each hexadecimal digit as 0x30 plus its value ("00FF" gives 0 0 0x3F
// 0x3F); any other character raises EConvertError.
std::string HexFiscat(const std::string& texto);
// Each pair of characters read as one hexadecimal byte; an odd last
// character is ignored, a pair that is not hexadecimal gives 0.
std::string HexATexto(const std::string& texto);
// Packed decimal: each byte gives its high nibble then its low nibble as
// 0x30 plus the value (0x12 0x34 gives "1234").
std::string BCDATexto(const std::string& bytes);
// The text read from its last character with weights 1, 16, 256...; "1"-"9"
// and "A"-"F" (any case) count their value, every other character 0.
int64_t HexAEntero(const std::string& texto);
// Whether bit `bit` (0 to 15) of the word is set; false above 15.
bool BitActivo(int64_t palabra, int32_t bit);

// Frame helpers of one family: the XOR of every byte; LEN and CHK as four
// hexadecimal digits in that family's digit coding.
uint8_t XorBytes(const std::string& bytes);
std::string LongitudFiscat(const std::string& desdeSecuenciaHastaENQ);
std::string ChecksumFiscat(const std::string& desdeLongitudHastaENQ);
// The arithmetic sum of the bytes as four upper-case hexadecimal digits
// (its low 16 bits).
std::string SumaHex4(const std::string& bytes);
// The bytes as two upper-case hexadecimal digits each, "0041".
std::string BytesAHex(const std::string& bytes);
