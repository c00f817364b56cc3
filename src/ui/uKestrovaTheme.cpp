/*
 * Keeps one lazily made theme object and turns its colours into text for SVG drawings. Loading a
 * set fills the shared values first and then those that differ between light and dark. A drawing
 * is read from the Qt resources, the first known colour text in it is found, and the text form of
 * the wanted colour takes its place. Nothing is announced when a set is loaded, so controls that
 * copied colours must be themed again.
 */
#include "ui/uKestrovaTheme.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

// The pointer lives inside a function, so it exists from the first use whatever the order of
// static initialisation. It owns the theme, which therefore must not be given a QObject parent
// that would delete it too.
std::unique_ptr<TKestrovaTheme>& InstanciaTema() {
  static std::unique_ptr<TKestrovaTheme> tema;
  return tema;
}

QColor Hex(const char* texto, int alfa = 255) {
  QColor c(texto);
  // The "#rrggbb" form parses as opaque, so the alpha has to be set after parsing.
  c.setAlpha(alfa);
  return c;
}

// The CSS colour names, spelled as the SVG writer of the drawings writes
// them; where two names share a value the first one is written.
struct TColorCSS {
  const char* nombre;
  unsigned rgb;
};
// Values are 0xRRGGBB and the search runs from the top, so order matters for shared values:
// 0x00FFFF is written "Aqua" and not "Cyan", 0xFF00FF "Fuchsia" and not "Magenta".
constexpr TColorCSS kColoresCSS[] = {
    {"AliceBlue", 0xF0F8FF},
    {"AntiqueWhite", 0xFAEBD7},
    {"Aqua", 0x00FFFF},
    {"Aquamarine", 0x7FFFD4},
    {"Azure", 0xF0FFFF},
    {"Beige", 0xF5F5DC},
    {"Bisque", 0xFFE4C4},
    {"Black", 0x000000},
    {"BlanchedAlmond", 0xFFEBCD},
    {"Blue", 0x0000FF},
    {"BlueViolet", 0x8A2BE2},
    {"Brown", 0xA52A2A},
    {"BurlyWood", 0xDEB887},
    {"CadetBlue", 0x5F9EA0},
    {"Chartreuse", 0x7FFF00},
    {"Chocolate", 0xD2691E},
    {"Coral", 0xFF7F50},
    {"CornflowerBlue", 0x6495ED},
    {"Cornsilk", 0xFFF8DC},
    {"Crimson", 0xDC143C},
    {"Cyan", 0x00FFFF},
    {"DarkBlue", 0x00008B},
    {"DarkCyan", 0x008B8B},
    {"DarkGoldenrod", 0xB8860B},
    {"DarkGray", 0xA9A9A9},
    {"DarkGreen", 0x006400},
    {"DarkGrey", 0xA9A9A9},
    {"DarkKhaki", 0xBDB76B},
    {"DarkMagenta", 0x8B008B},
    {"DarkOliveGreen", 0x556B2F},
    {"DarkOrange", 0xFF8C00},
    {"DarkOrchid", 0x9932CC},
    {"DarkRed", 0x8B0000},
    {"DarkSalmon", 0xE9967A},
    {"DarkSeaGreen", 0x8FBC8F},
    {"DarkSlateBlue", 0x483D8B},
    {"DarkSlateGray", 0x2F4F4F},
    {"DarkSlateGrey", 0x2F4F4F},
    {"DarkTurquoise", 0x00CED1},
    {"DarkViolet", 0x9400D3},
    {"DeepPink", 0xFF1493},
    {"DeepSkyBlue", 0x00BFFF},
    {"DimGray", 0x696969},
    {"DimGrey", 0x696969},
    {"DodgerBlue", 0x1E90FF},
    {"FireBrick", 0xB22222},
    {"FloralWhite", 0xFFFAF0},
    {"ForestGreen", 0x228B22},
    {"Fuchsia", 0xFF00FF},
    {"Gainsboro", 0xDCDCDC},
    {"GhostWhite", 0xF8F8FF},
    {"Gold", 0xFFD700},
    {"Goldenrod", 0xDAA520},
    {"Gray", 0x808080},
    {"Green", 0x008000},
    {"GreenYellow", 0xADFF2F},
    {"Grey", 0x808080},
    {"Honeydew", 0xF0FFF0},
    {"HotPink", 0xFF69B4},
    {"IndianRed", 0xCD5C5C},
    {"Indigo", 0x4B0082},
    {"Ivory", 0xFFFFF0},
    {"Khaki", 0xF0E68C},
    {"Lavender", 0xE6E6FA},
    {"LavenderBlush", 0xFFF0F5},
    {"LawnGreen", 0x7CFC00},
    {"LemonChiffon", 0xFFFACD},
    {"LightBlue", 0xADD8E6},
    {"LightCoral", 0xF08080},
    {"LightCyan", 0xE0FFFF},
    {"LightGoldenrodYellow", 0xFAFAD2},
    {"LightGray", 0xD3D3D3},
    {"LightGreen", 0x90EE90},
    {"LightGrey", 0xD3D3D3},
    {"LightPink", 0xFFB6C1},
    {"LightSalmon", 0xFFA07A},
    {"LightSeaGreen", 0x20B2AA},
    {"LightSkyBlue", 0x87CEFA},
    {"LightSlateGray", 0x778899},
    {"LightSlateGrey", 0x778899},
    {"LightSteelBlue", 0xB0C4DE},
    {"LightYellow", 0xFFFFE0},
    {"Lime", 0x00FF00},
    {"LimeGreen", 0x32CD32},
    {"Linen", 0xFAF0E6},
    {"Magenta", 0xFF00FF},
    {"Maroon", 0x800000},
    {"MediumAquamarine", 0x66CDAA},
    {"MediumBlue", 0x0000CD},
    {"MediumOrchid", 0xBA55D3},
    {"MediumPurple", 0x9370DB},
    {"MediumSeaGreen", 0x3CB371},
    {"MediumSlateBlue", 0x7B68EE},
    {"MediumSpringGreen", 0x00FA9A},
    {"MediumTurquoise", 0x48D1CC},
    {"MediumVioletRed", 0xC71585},
    {"MidnightBlue", 0x191970},
    {"MintCream", 0xF5FFFA},
    {"MistyRose", 0xFFE4E1},
    {"Moccasin", 0xFFE4B5},
    {"NavajoWhite", 0xFFDEAD},
    {"Navy", 0x000080},
    {"OldLace", 0xFDF5E6},
    {"Olive", 0x808000},
    {"OliveDrab", 0x6B8E23},
    {"Orange", 0xFFA500},
    {"OrangeRed", 0xFF4500},
    {"Orchid", 0xDA70D6},
    {"PaleGoldenrod", 0xEEE8AA},
    {"PaleGreen", 0x98FB98},
    {"PaleTurquoise", 0xAFEEEE},
    {"PaleVioletRed", 0xDB7093},
    {"PapayaWhip", 0xFFEFD5},
    {"PeachPuff", 0xFFDAB9},
    {"Peru", 0xCD853F},
    {"Pink", 0xFFC0CB},
    {"Plum", 0xDDA0DD},
    {"PowderBlue", 0xB0E0E6},
    {"Purple", 0x800080},
    {"Red", 0xFF0000},
    {"RosyBrown", 0xBC8F8F},
    {"RoyalBlue", 0x4169E1},
    {"SaddleBrown", 0x8B4513},
    {"Salmon", 0xFA8072},
    {"SandyBrown", 0xF4A460},
    {"SeaGreen", 0x2E8B57},
    {"Seashell", 0xFFF5EE},
    {"Sienna", 0xA0522D},
    {"Silver", 0xC0C0C0},
    {"SkyBlue", 0x87CEEB},
    {"SlateBlue", 0x6A5ACD},
    {"SlateGray", 0x708090},
    {"SlateGrey", 0x708090},
    {"Snow", 0xFFFAFA},
    {"SpringGreen", 0x00FF7F},
    {"SteelBlue", 0x4682B4},
    {"Tan", 0xD2B48C},
    {"Teal", 0x008080},
    {"Thistle", 0xD8BFD8},
    {"Tomato", 0xFF6347},
    {"Turquoise", 0x40E0D0},
    {"Violet", 0xEE82EE},
    {"Wheat", 0xF5DEB3},
    {"White", 0xFFFFFF},
    {"WhiteSmoke", 0xF5F5F5},
    {"Yellow", 0xFFFF00},
    {"YellowGreen", 0x9ACD32},
};

std::string ReemplazarTodo(std::string texto, const std::string& buscado, const std::string& nuevo) {
  // An empty search text matches at every position, so the loop below would never end.
  if (buscado.empty()) return texto;
  size_t pos = 0;
  while ((pos = texto.find(buscado, pos)) != std::string::npos) {
    texto.replace(pos, buscado.size(), nuevo);
    // Continuing after the inserted text keeps it from being searched again. Without this,
    // replacing "Black" by "Black", as recolouring to opaque black can ask, would loop forever.
    pos += nuevo.size();
  }
  return texto;
}

}  // namespace

TKestrovaTheme& TKestrovaTheme::Instancia() {
  auto& tema = InstanciaTema();
  // A theme made again after Liberar starts with the dark set, even if the light one was loaded
  // before. References obtained before Liberar are no longer valid.
  if (!tema) tema = std::make_unique<TKestrovaTheme>();
  return *tema;
}

void TKestrovaTheme::Liberar() { InstanciaTema().reset(); }

TKestrovaTheme::TKestrovaTheme(QObject* owner) : QObject(owner) { CargarColoresOscuros(); }

// Holds the values that are equal in both sets. Each loader calls it and then assigns the same
// eight remaining colours; a colour assigned in only one loader would keep its old value after a
// switch.
void TKestrovaTheme::CargarComunes() {
  ColorPrimario = Hex("#ec7543");
  ColorPeligro = Hex("#ff0000");
  ColorEncabezado = Hex("#ec7543");
  ColorPrimarioOscuro = Hex("#bf430f");
  ColorLogo = Hex("#ffffff", 175);
  ColorBoton = Hex("#ec7543");
  ColorTextoBoton = Hex("#ffffff");
  ColorBordeFoco = Hex("#f77c00");
  ColorLinea = Hex("#d6b656");
  ColorFondoCampo = Hex("#ffffff");
  ColorTextoCampo = Hex("#000000");
  ColorBotonAccion = Hex("#ffffff");
  ColorIcono = Hex("#000000");
  FuenteTitulos = "Roboto Medium";
  FuenteTexto = "Roboto";
  // The three states share one colour and differ in opacity alone: full at rest, 0.75 under the
  // pointer, 0.5 when pressed.
  CSSColorNormal = "rgba(255,138,72,1)";
  CSSColorHover = "rgba(255,138,72,0.75)";
  CSSColorActivo = "rgba(255,138,72,0.5)";
}

void TKestrovaTheme::CargarColoresClaros() {
  CargarComunes();
  ColorTexto = Hex("#304156");
  ColorTextoSecundario = Hex("#5e738c");
  ColorPanel = Hex("#d8d2cf");
  ColorFondo = Hex("#f6f6f6");
  ColorFondoGrilla = Hex("#f6f6f6");
  ColorFilaAlterna = Hex("#ffffff");
  ColorFoco = Hex("#a49fe0");
  ColorSeleccion = Hex("#d2d5ec");
}

void TKestrovaTheme::CargarColoresOscuros() {
  CargarComunes();
  ColorTexto = Hex("#e1e1e1");
  ColorTextoSecundario = Hex("#555555");
  ColorPanel = Hex("#1f1f1f");
  ColorFondo = Hex("#121212");
  ColorFondoGrilla = Hex("#272727");
  ColorFilaAlterna = Hex("#181818");
  ColorFoco = Hex("#b984fa");
  ColorSeleccion = Hex("#251f2d");
}

bool TKestrovaTheme::SistemaEnModoOscuro() {
  // This is the application's palette, so a palette the program has set itself is what gets
  // judged. All three channels must be low: (45, 45, 45) counts as dark, (30, 30, 200) does not.
  const QColor c = QApplication::palette().color(QPalette::Active, QPalette::Window).toRgb();
  return c.red() < 160 && c.green() < 160 && c.blue() < 160;
}

std::string TKestrovaTheme::TextoColor(const QColor& color) {
  const QColor c = color.toRgb();
  // A CSS name carries no alpha, so names are tried for opaque colours only.
  if (c.alpha() == 255) {
    const unsigned rgb = (unsigned(c.red()) << 16) | (unsigned(c.green()) << 8) | unsigned(c.blue());
    for (const auto& css : kColoresCSS)
      if (css.rgb == rgb) return css.nombre;
  }
  // Eight digits and the closing null. The primary colour #ec7543 has no name in the table and
  // comes out as "EC7543FF"; white with alpha 175 gives "FFFFFFAF".
  char texto[9];
  std::snprintf(texto, sizeof texto, "%02X%02X%02X%02X", c.red(), c.green(), c.blue(), c.alpha());
  return texto;
}

std::string TKestrovaTheme::RecolorearSVG(const std::string& svg, const QColor& color) {
  static const std::array<const char*, 6> kBuscados = {"#000000", "Black", "#FFFFFF", "#ffffff", "White", "#1D1D1B"};
  // The order of the list decides, not the position in the drawing: with "White" first and
  // "#000000" later in the text, only "#000000" is replaced. Both spellings of hexadecimal white
  // are listed because the search is case-sensitive. A result such as "EC7543FF" matches none of
  // them, so recolouring should start from the original drawing.
  for (const char* buscado : kBuscados)
    if (svg.find(buscado) != std::string::npos) return ReemplazarTodo(svg, buscado, TextoColor(color));
  return svg;
}

std::string TKestrovaTheme::ReemplazarColorSVG(const std::string& svg, const QColor& color,
                                               const std::string& textoColor) {
  return ReemplazarTodo(svg, textoColor, TextoColor(color));
}

std::string TKestrovaTheme::SVGConColorTexto(const std::string& svg) const {
  // ColorTextoBoton is opaque white in both sets, so the text put in is "White".
  return RecolorearSVG(svg, ColorTextoBoton);
}
// The three button backgrounds share one drawing and differ only in the colour put in: "EC7543FF"
// here, "White" for the action button and "Red" for the main one.
std::string TKestrovaTheme::SVGFondoBoton() const { return RecolorearSVG(SVGRecurso("boton"), ColorBoton); }
std::string TKestrovaTheme::SVGFondoBotonAccion() const { return RecolorearSVG(SVGRecurso("boton"), ColorBotonAccion); }
std::string TKestrovaTheme::SVGFondoBotonMain() const { return RecolorearSVG(SVGRecurso("boton"), ColorPeligro); }
std::string TKestrovaTheme::SVGLogo() const { return RecolorearSVG(SVGRecurso("logo"), ColorLogo); }
std::string TKestrovaTheme::SVGPaleta(const QColor& color) const { return RecolorearSVG(SVGRecurso("paleta"), color); }

std::string TKestrovaTheme::SVGRecurso(const std::string& nombre) {
  QFile f(QString::fromStdString(":/ui/" + nombre + ".svg"));
  // A drawing that cannot be opened gives an empty string, which RecolorearSVG hands back
  // unchanged, so callers get empty text and no error. The resource is read again on each call.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().toStdString();
}

QColor ColorParaControl(const QColor& color) {
  // Only alpha 0 counts as no colour; a partly transparent one loses its alpha below, so ColorLogo
  // with alpha 175 becomes opaque white.
  if (color.alpha() == 0) return QColor(Qt::transparent);
  QColor c = color.toRgb();
  c.setAlpha(255);
  return c;
}
