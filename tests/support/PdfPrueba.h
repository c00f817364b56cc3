#pragma once
// Reading back the PDF documents the program renders, with the poppler tools
// and zbarimg: the text as laid out, the page size in millimetres, and the
// QR codes of the first page drawn at 300 dpi.
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "support/TestUtil.h"

namespace pdfprueba {

// The standard output of a shell command ("" when it fails).
inline std::string Salida(const std::string& comando) {
  std::string r;
  FILE* p = popen(comando.c_str(), "r");
  if (!p) return r;
  char b[4096];
  size_t n;
  while ((n = fread(b, 1, sizeof b, p)) > 0) r.append(b, n);
  pclose(p);
  return r;
}

inline std::string Guardar(const std::string& pdf, const std::string& nombre = "documento.pdf") {
  const std::string ruta = CarpetaDePrueba() + "/" + nombre;
  EscribirArchivo(ruta, pdf);
  return ruta;
}

// The text of every page, as pdftotext -layout lays it out.
inline std::string Texto(const std::string& pdf) {
  return Salida("pdftotext -layout '" + Guardar(pdf) + "' - 2>/dev/null");
}

// The number of pages and the size of the first page in mm (rounded).
struct Pagina {
  int paginas = 0;
  long ancho = 0, alto = 0;
};
inline Pagina Medidas(const std::string& pdf) {
  const std::string info = Salida("pdfinfo '" + Guardar(pdf) + "' 2>/dev/null");
  Pagina p;
  double w = 0, h = 0;
  const size_t a = info.find("Pages:");
  if (a != std::string::npos) p.paginas = std::stoi(info.substr(a + 6));
  const size_t b = info.find("Page size:");
  if (b != std::string::npos && std::sscanf(info.c_str() + b, "Page size: %lf x %lf", &w, &h) == 2) {
    p.ancho = std::lround(w * 25.4 / 72);
    p.alto = std::lround(h * 25.4 / 72);
  }
  return p;
}

// The QR symbols of the first page, one "QR-Code:<data>" line each.
inline std::string QR(const std::string& pdf) {
  const std::string ruta = Guardar(pdf);
  const std::string png = CarpetaDePrueba() + "/pagina";
  Salida("pdftoppm -r 300 -f 1 -l 1 -singlefile -png '" + ruta + "' '" + png + "' 2>/dev/null");
  return Salida("zbarimg -q '" + png + ".png' 2>/dev/null");
}

}  // namespace pdfprueba
