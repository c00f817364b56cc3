/*
 * Fills printer label templates with product values. LlenarPlantillaImpresora first runs
 * PrepararCamposZPL on a ZPL template, then copies it once from left to right, passing each value
 * marked Escapar through EscaparTextoImpresora. LenguajeDePlantilla tells a caller which language
 * to pass. No state is kept between calls.
 */
#include "printing/uTextoImpresora.h"

#include <sstream>

std::string EscaparTextoImpresora(const std::string& texto, TLenguajeImpresora lenguaje) {
  std::string r;
  r.reserve(texto.size());
  for (const char c : texto) {
    // Without the cast, bytes from 128 up could be negative where char is signed and would be
    // dropped as control bytes.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) continue;
    if (lenguaje == TLenguajeImpresora::ZPL && (c == '^' || c == '~' || c == '\\')) {
      r += c == '^' ? "\\5E" : c == '~' ? "\\7E" : "\\5C";
      continue;
    }
    if (lenguaje == TLenguajeImpresora::TSPL && c == '"') {
      r += "\\[\"]";
      continue;
    }
    r += c;
  }
  return r;
}

TLenguajeImpresora LenguajeDePlantilla(const std::string& plantilla) {
  if (plantilla.find("^XA") != std::string::npos) return TLenguajeImpresora::ZPL;
  std::istringstream lineas(plantilla);
  for (std::string l; std::getline(lineas, l);)
    if (l.starts_with("SIZE ") || l.starts_with("PRINT ") || l.starts_with("TEXT ") || l.starts_with("BARCODE "))
      return TLenguajeImpresora::TSPL;
  return TLenguajeImpresora::Texto;
}

std::string PrepararCamposZPL(const std::string& plantilla) {
  std::string r;
  r.reserve(plantilla.size() + 32);
  size_t inicioCampo = 0;  // in r: just after the previous ^FS
  size_t i = 0;
  while (i < plantilla.size()) {
    if (plantilla.compare(i, 3, "^FS") == 0) {
      r += "^FS";
      i += 3;
      inicioCampo = r.size();
      continue;
    }
    if (plantilla.compare(i, 3, "^FD") == 0) {
      size_t fin = plantilla.find("^FS", i + 3);
      if (fin == std::string::npos) fin = plantilla.size();
      // A find that fails gives npos, which is never below fin, so a "{" counts only inside this
      // field. "^FO10,10^FD{N}^FS" becomes "^FO10,10^FH\^FD{N}^FS".
      const bool marcador = plantilla.find('{', i + 3) < fin;
      if (marcador && r.find("^FH\\", inicioCampo) == std::string::npos) r += "^FH\\";
    }
    r += plantilla[i++];
  }
  return r;
}

std::string LlenarPlantillaImpresora(const std::string& plantilla, TLenguajeImpresora lenguaje,
                                     const std::vector<TMarcadorImpresora>& valores) {
  const std::string base = lenguaje == TLenguajeImpresora::ZPL ? PrepararCamposZPL(plantilla) : plantilla;
  std::string r;
  r.reserve(base.size());
  size_t i = 0;
  while (i < base.size()) {
    bool hecho = false;
    if (base[i] == '{') {
      // Keys are tried only at a "{", so each Clave must begin with one; when two match, the
      // earlier in the list wins.
      for (const TMarcadorImpresora& m : valores) {
        if (base.compare(i, m.Clave.size(), m.Clave) == 0) {
          r += m.Escapar ? EscaparTextoImpresora(m.Valor, lenguaje) : m.Valor;
          i += m.Clave.size();
          hecho = true;
          break;
        }
      }
    }
    if (!hecho) r += base[i++];
  }
  return r;
}
