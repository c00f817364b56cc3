#include "ui/uEsquemaColores.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cctype>

TColoresEsquema ColoresEsquema;

namespace {

QColor Rgb(unsigned v) { return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

struct TEsquema {
  const char* nombre;
  unsigned acento;
  bool degradadosDelAcento;  // the three gradient colours take the accent
  unsigned resaltado;
};
constexpr TEsquema kEsquemas[] = {
    {"amarillo", 0xFFEB3B, false, 0xFFC107},
    {"azul", 0x536DFE, false, 0x303E9F},
    {"celeste", 0x03A9F5, true, 0x0288D1},
    {"lima", 0x6C9900, true, 0x9BCC29},
    {"morado", 0x9085B9, false, 0x5E528D},
    {"naranja", 0xFF7D00, false, 0xFB3F1A},
    {"verde", 0x2DCC70, true, 0x398E3D},
    {"gris", 0x7E8C8D, false, 0xD2C9C4},
    {"gris azulado", 0xE9E8E7, true, 0xCFCAE1},
    {"gris con naranja", 0xD2C9C4, true, 0xE16954},
    {"gris con chocolate", 0xD2C9C4, true, 0x4D443E},
    {"chocolate con gris", 0x4D443E, true, 0xD2C9C4},
    {"alzarina", 0xFCCCA8, false, 0xE6452C},
    {"zanahoria", 0xF9B99F, false, 0xEC6D2D},
    {"purpura real", 0xCFCAE1, false, 0xCFCAE1},
    {"chocolate", 0x84736C, false, 0x574A46},
};

}  // namespace

void AplicarEsquemaDeColores(const std::string& esquema) {
  TColoresEsquema c;
  c.Acento1 = Rgb(0xFF7D00);
  c.Acento2 = Rgb(0xEF7F56);
  c.Degradado1 = Rgb(0x877AAD);
  c.Degradado2 = Rgb(0xEC6D2D);
  c.Degradado3 = Rgb(0xE6452C);
  c.Resaltado = Rgb(0xFB3F1A);
  std::string nombre = esquema;
  std::transform(nombre.begin(), nombre.end(), nombre.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  if (nombre == "sistema") {
    const QPalette pal = QApplication::palette();
    // The active title bar has no colour of its own in Qt; the highlight of
    // the active window stands for it, as the window manager draws it so.
    c.Acento1 = pal.color(QPalette::Active, QPalette::Highlight).toRgb();
    c.Degradado1 = c.Degradado2 = c.Degradado3 = c.Acento1;
    c.Resaltado = pal.color(QPalette::Inactive, QPalette::Highlight).toRgb();
  } else {
    for (const auto& e : kEsquemas)
      if (nombre == e.nombre) {
        c.Acento1 = Rgb(e.acento);
        if (e.degradadosDelAcento) c.Degradado1 = c.Degradado2 = c.Degradado3 = c.Acento1;
        c.Resaltado = Rgb(e.resaltado);
        break;
      }
  }
  c.ResaltadoClaro = AclararColor(c.Resaltado, 20);
  ColoresEsquema = c;
}

QColor ColorTextoContraste(const QColor& color) {
  const QColor c = color.toRgb();
  if (!color.isValid() || c.alpha() == 0 || (c.red() == 0 && c.green() == 0 && c.blue() == 0)) return Qt::white;
  if (c.red() == 255 && c.green() == 255 && c.blue() == 255) return Qt::black;
  const double x = 1 - (0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue()) / 255;
  return x >= 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

QColor AclararColor(const QColor& color, int porcentaje) {
  const QColor c = color.toRgb();
  auto canal = [porcentaje](int v) { return std::clamp(v + (255 - v) * porcentaje / 100, 0, 255); };
  return QColor(canal(c.red()), canal(c.green()), canal(c.blue()));
}

QColor ColorFuentePorTag(const QColor& color, int tag) { return tag >= 1 && tag <= 5 ? QColor(Qt::black) : color; }

QColor ColorFondoPorTag(const QColor& color, int tag) {
  if (tag >= 1 && tag <= 5) return Qt::black;
  if (tag == 6) return ColoresEsquema.Acento1;
  return color;
}
