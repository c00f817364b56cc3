#pragma once
// The painted building blocks under the program's own controls: the SVG
// button theme (a tile drawn in nine slices and colourised by state), the
// SVG image list, the SVG-themed button, the SVG viewer, the flat rounded
// button with three state looks, and the colour speed button.
//
// Every object carries an integer Tag (a dynamic property, 0 when unset):
// the theming of uTema.h and uPrepararFormulario.h chooses colours by it.
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QSvgRenderer;

int Tag(const QObject* objeto);
void SetTag(QObject* objeto, int tag);

// "rgba(r,g,b,a)" with a from 0 to 1, or "#rrggbb"; transparent when the
// text is neither.
QColor ColorDesdeCSS(const std::string& css);
// The SVG text as the Qt SVG reader takes it: colours written as eight
// hexadecimal digits without "#" (red, green, blue, alpha: the text form of
// TKestrovaTheme::TextoColor) become "#rrggbb" with their opacity.
QByteArray SVGLegible(const std::string& svg);
// An SVG text drawn into an image of that size (transparent where the
// drawing leaves nothing); an empty image when the text does not parse.
QImage ImagenDesdeSVG(const std::string& svg, QSize tamanio);

struct TMargenes {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TMargenes&) const = default;
};

// The picture of SVG-themed buttons: an SVG tile stretched in nine slices
// (the corners keep SliceScaling units of the drawing at that many pixels),
// then colourised by the button's state.
class TTemaBotonSVG : public QObject {
  Q_OBJECT

 public:
  explicit TTemaBotonSVG(QObject* owner = nullptr);
  ~TTemaBotonSVG() override;

  void SetImagenBoton(const std::string& svg);
  const std::string& ImagenBoton() const { return imagen_; }
  void SetSliceScaling(int margen);
  TMargenes SliceScaling;
  std::string ColorNormal = "rgba(0,0,0,0)";
  std::string ColorHover = "rgba(255,255,255,0.25)";
  std::string ColorActivo = "rgba(0,0,0,0.25)";
  std::string ColorDeshabilitado = "rgba(127,127,127,0.7)";
  int OpacidadDeshabilitado = 255;  // 0 to 255
  int EspacioTextoBoton = 12;       // blank between the tile's edge and its content
  int EspacioTextoGlifo = 0;        // blank between the glyph and the text

  enum class TEstado { Normal, Hover, Activo, Deshabilitado };
  void Dibujar(QPainter& p, const QRect& area, TEstado estado) const;

 signals:
  void cambiado();

 private:
  std::string imagen_;
  std::unique_ptr<QSvgRenderer> svg_;
};

// Images of SVG-themed buttons: SVG texts drawn at Ancho by Alto.
class TListaImagenesSVG : public QObject {
  Q_OBJECT

 public:
  explicit TListaImagenesSVG(QObject* owner = nullptr) : QObject(owner) {}
  std::vector<std::string> Imagenes;
  int Ancho = 24, Alto = 24;
  QPixmap Pixmap(int indice, qreal escala = 1.0) const;
  void Cambiar(int indice, const std::string& svg);

 signals:
  void cambiado();
};

// A button drawn with a TTemaBotonSVG: the tile over the background colour,
// the glyph of the image list and the caption centred together. The
// contents margins are its blank around ("10 around"); only the tile takes
// clicks.
class TBotonSVG : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TBotonSVG(QWidget* parent = nullptr);

  void SetTema(TTemaBotonSVG* tema);
  TTemaBotonSVG* Tema() const { return tema_; }
  void SetImagenes(TListaImagenesSVG* imagenes);
  TListaImagenesSVG* Imagenes() const { return imagenes_; }
  void SetIndiceImagen(int indice);
  int IndiceImagen() const { return indice_; }
  void SetColorTexto(const QColor& c);
  QColor ColorTexto() const { return colorTexto_; }
  void SetColorFondo(const QColor& c);
  QColor ColorFondo() const { return colorFondo_; }
  void SetAlrededor(int margen);
  // The result a dialog ends with when this button is its answer.
  int ModalResult = 0;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  bool hitButton(const QPoint& pos) const override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  TTemaBotonSVG* tema_ = nullptr;
  TListaImagenesSVG* imagenes_ = nullptr;
  int indice_ = -1;
  QColor colorTexto_{Qt::black};
  QColor colorFondo_{Qt::transparent};
};

// An SVG drawing centred in the control, kept in proportion, over a
// background colour of the given opacity.
class TVisorSVG : public QWidget {
  Q_OBJECT

 public:
  explicit TVisorSVG(QWidget* parent = nullptr);
  void SetSVG(const std::string& svg);
  const std::string& SVG() const { return svg_; }
  void SetColorFondo(const QColor& c, int opacidad = 255);
  int Relleno = 8;  // blank between the edge and the drawing

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::string svg_;
  QColor fondo_{Qt::transparent};
};

// The look of a flat rounded button in one state.
struct TEstadoBC {
  QColor Fondo{0xec, 0x75, 0x43};
  QColor ColorTexto{Qt::white};
  int AltoFuente = 14;
  std::string Fuente;
  bool Borde = false;
  int AnchoLuzBorde = 0;
  bool SombraTexto = false;
  bool operator==(const TEstadoBC&) const = default;
};

// A flat button with a rounded background, one look at rest, one under the
// pointer and one pressed.
class TBotonBC : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TBotonBC(QWidget* parent = nullptr);
  TEstadoBC EstadoNormal, EstadoHover, EstadoPresionado;
  int RedondeoX = 4, RedondeoY = 4;
  int ModalResult = 0;
  // The look in force now (pressed, under the pointer or at rest).
  const TEstadoBC& EstadoActual() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
};

// A flat button filled with one colour at rest, one under the pointer and
// one pressed (the web-app buttons of the main header bar).
class TBotonColor : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TBotonColor(QWidget* parent = nullptr);
  QColor ColorNormal{Qt::white}, ColorHover{Qt::white}, ColorPresionado{0xC0, 0xC0, 0xC0};
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
};
