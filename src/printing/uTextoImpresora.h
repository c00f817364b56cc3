#pragma once
// Product texts (names, codes, amounts) placed inside a printer language's
// commands. A text must never change the commands around it: control bytes
// are dropped in every language (an ESC or LF in a name would start a
// command or a line), and each language's own command characters are
// neutralised.
#include <string>

enum class TLenguajeImpresora {
  Texto,   // a language not known: control bytes only
  EscPos,  // receipt printers: control bytes only
  ZPL,     // "^" and "~" start commands: dropped
  TSPL,    // texts are quoted: a '"' is written \["]
};

std::string EscaparTextoImpresora(const std::string& texto, TLenguajeImpresora lenguaje);
