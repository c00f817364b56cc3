#pragma once
// The look of the whole program: one theme object per process holding the
// colours of the light or the dark set, the two font names, the font sizes,
// the CSS colour texts of the SVG-drawn controls and the SVG drawings it
// hands out recoloured. It only holds values and recolours SVG text; it
// never touches a control (uTema.h pushes it onto forms).
//
// Colours are red, green, blue and alpha, 8 bits each. A colour whose alpha
// is 0 stands for "no colour" (transparent) when it reaches a control.
//
// Main thread only: nothing here takes a lock.
#include <QColor>
#include <QObject>
#include <string>

class TKestrovaTheme : public QObject {
  Q_OBJECT

 public:
  // The one theme object; made on the first call, with the dark set. Never
  // fails.
  static TKestrovaTheme& Instancia();
  // Frees the object (program end); the next Instancia makes a new one.
  static void Liberar();

  explicit TKestrovaTheme(QObject* owner = nullptr);

  QColor ColorPrimario;
  QColor ColorTexto;
  QColor ColorTextoSecundario;
  QColor ColorPeligro;
  QColor ColorPanel;
  QColor ColorEncabezado;
  QColor ColorPrimarioOscuro;
  QColor ColorLogo;
  QColor ColorBoton;
  QColor ColorTextoBoton;
  QColor ColorFondo;
  QColor ColorBordeFoco;
  QColor ColorLinea;
  QColor ColorFondoCampo;
  QColor ColorTextoCampo;
  QColor ColorFondoGrilla;
  QColor ColorFilaAlterna;
  QColor ColorFoco;
  QColor ColorSeleccion;
  QColor ColorBotonAccion;
  QColor ColorIcono;

  std::string FuenteTitulos;
  std::string FuenteTexto;
  // The base font size, and the height forms use: the base size scaled by
  // the user's zoom (set by CargarTema).
  int TamanioFuente = 14;
  int TamanioFuenteEfectivo = 14;

  // Colourising colours of the SVG-themed controls at rest, under the
  // pointer and pressed.
  std::string CSSColorNormal;
  std::string CSSColorHover;
  std::string CSSColorActivo;

  // Fill every colour, both font names and the CSS texts with one set; the
  // font sizes stay as they are.
  void CargarColoresClaros();
  void CargarColoresOscuros();

  // True when the system's window colour has red, green and blue all below
  // 160.
  static bool SistemaEnModoOscuro();

  // The first of "#000000", "Black", "#FFFFFF", "#ffffff", "White",
  // "#1D1D1B" found in the text (case-sensitive) is replaced everywhere by
  // the text form of the colour; the others stay even when present. Without
  // any of them the text comes back unchanged.
  static std::string RecolorearSVG(const std::string& svg, const QColor& color);
  // Every occurrence of `textoColor` (case-sensitive) becomes the text form
  // of the colour.
  static std::string ReemplazarColorSVG(const std::string& svg, const QColor& color, const std::string& textoColor);
  // The text form of a colour: its CSS name when it equals a named CSS
  // colour exactly (opaque white gives "White"), else eight upper-case
  // hexadecimal digits for red, green, blue and alpha without "#".
  static std::string TextoColor(const QColor& color);

  std::string SVGConColorTexto(const std::string& svg) const;
  // The 48 by 48 button tile recoloured to ColorBoton, ColorBotonAccion and
  // ColorPeligro.
  std::string SVGFondoBoton() const;
  std::string SVGFondoBotonAccion() const;
  std::string SVGFondoBotonMain() const;
  // The 145 by 45 logo in ColorLogo.
  std::string SVGLogo() const;
  // The 24 by 24 palette icon in the given colour.
  std::string SVGPaleta(const QColor& color) const;

  // The drawings of the program as they ship ("boton", "logo", "paleta",
  // "teclado", "guardar", "cancelar", "eliminar", "actualizar", "error",
  // "aviso"); empty for an unknown name.
  static std::string SVGRecurso(const std::string& nombre);

 private:
  void CargarComunes();
};

// A colour as a control receives it: no colour (transparent) when its alpha
// is 0, else the opaque red, green and blue.
QColor ColorParaControl(const QColor& color);
