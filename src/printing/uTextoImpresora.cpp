#include "printing/uTextoImpresora.h"

std::string EscaparTextoImpresora(const std::string& texto, TLenguajeImpresora lenguaje) {
  std::string r;
  r.reserve(texto.size());
  for (const char c : texto) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) continue;
    if (lenguaje == TLenguajeImpresora::ZPL && (c == '^' || c == '~')) continue;
    if (lenguaje == TLenguajeImpresora::TSPL && c == '"') {
      r += "\\[\"]";
      continue;
    }
    r += c;
  }
  return r;
}
