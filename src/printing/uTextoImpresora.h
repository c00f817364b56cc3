#pragma once
// Product texts (names, codes, amounts) placed inside a printer language's
// commands. A text must never change the commands around it: control bytes
// (below 32, and 127) are dropped in every language (an ESC or LF in a name
// would start a command or a line), and each language's own command
// characters are neutralised. The weight labels and the product labels fill
// their templates through LlenarPlantillaImpresora, the one way a value
// reaches a label program.
#include <string>
#include <vector>

enum class TLenguajeImpresora {
  Texto,   // a language not known: control bytes only
  EscPos,  // receipt printers: control bytes only
  ZPL,     // "^", "~" and "\" written as hex escapes "\5E", "\7E", "\5C" (fields under ^FH\)
  TSPL,    // texts are quoted: a '"' is written \["]
};

std::string EscaparTextoImpresora(const std::string& texto, TLenguajeImpresora lenguaje);

// The language a template's text is written in: ZPL when it holds "^XA",
// TSPL when a line starts with one of its commands (SIZE, PRINT, TEXT,
// BARCODE), otherwise plain text.
TLenguajeImpresora LenguajeDePlantilla(const std::string& plantilla);

// Every ZPL field whose data holds a placeholder ("{") and that has no
// "^FH\" since the previous "^FS" gets "^FH\" right before its "^FD", so the
// hex escapes of the values placed in it are read as such.
std::string PrepararCamposZPL(const std::string& plantilla);

// One placeholder and its value. `Escapar` false: the value is a command of
// the program's own (a copy count line) or already escaped, written as it is.
struct TMarcadorImpresora {
  std::string Clave, Valor;
  bool Escapar = true;
};

// The template with every placeholder replaced in one pass (case-sensitive;
// a value holding a placeholder's name is written as it is; a placeholder
// not in the list stays). Values are escaped for `lenguaje`; for ZPL the
// fields are prepared first (PrepararCamposZPL).
std::string LlenarPlantillaImpresora(const std::string& plantilla, TLenguajeImpresora lenguaje,
                                     const std::vector<TMarcadorImpresora>& valores);
