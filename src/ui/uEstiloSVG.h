#pragma once
// SVG looks for the ordinary push buttons and check boxes of a form: a push
// button is drawn as the tile of a TTemaBotonSVG (uControlesSVG.h) with its
// caption in the theme's text-on-button colour, and a check box's box as a
// drawing of a TTemaCasillaSVG, colourised by the box's state (at rest,
// under the pointer, pressed, disabled). The form keeps both themes and one
// TEstiloSVG; AplicarEstiloSVG hands that style to every push button and
// check box inside the form. The controls stay QPushButton and QCheckBox:
// only their drawing changes.
//
//   auto* tema = new TTemaBotonSVG(this);
//   auto* casillas = new TTemaCasillaSVG(this);
//   AplicarEstiloSVG(this, new TEstiloSVG(tema, casillas, this));
//
// Main thread only.
#include <QPointer>
#include <QProxyStyle>
#include <string>

#include "ui/uControlesSVG.h"

// The picture of SVG-themed check boxes: one drawing for the ticked box and
// one for the empty one, each recoloured to the colourising colour of the
// box's state (CSS colour texts as the theme object gives them).
class TTemaCasillaSVG : public QObject {
  Q_OBJECT

 public:
  explicit TTemaCasillaSVG(QObject* owner = nullptr);

  // 24 by 24 drawings whose first colour (RecolorearSVG's rule) is the one
  // recoloured; the tick of the ticked box is a hole showing what is under.
  std::string CasillaMarcada;
  std::string CasillaVacia;
  std::string ColorNormal = "rgba(255,138,72,1)";
  std::string ColorHover = "rgba(255,138,72,0.75)";
  std::string ColorActivo = "rgba(255,138,72,0.5)";
  std::string ColorDeshabilitado = "rgba(127,127,127,0.7)";

  // The CSS colour text of a state.
  const std::string& Color(TTemaBotonSVG::TEstado estado) const;
  void Dibujar(QPainter& p, const QRect& area, bool marcada, TTemaBotonSVG::TEstado estado) const;

 signals:
  void cambiado();
};

// The style of the SVG-themed push buttons and check boxes over the
// application's own style. The themes are not owned; while one is missing
// (or destroyed) its controls are drawn by the base style.
class TEstiloSVG : public QProxyStyle {
  Q_OBJECT

 public:
  TEstiloSVG(TTemaBotonSVG* botones, TTemaCasillaSVG* casillas, QObject* owner = nullptr);

  // The state a control's option stands for.
  static TTemaBotonSVG::TEstado Estado(const QStyleOption& opcion);

  void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcion, QPainter* p,
                     const QWidget* w = nullptr) const override;
  void drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* p,
                   const QWidget* w = nullptr) const override;
  int pixelMetric(PixelMetric metrica, const QStyleOption* opcion = nullptr, const QWidget* w = nullptr) const override;
  // A tiled push button is at least kAltoBoton high (a finger's width) and
  // keeps the theme's text spacing on both sides of its caption.
  QSize sizeFromContents(ContentsType tipo, const QStyleOption* opcion, const QSize& tamanio,
                         const QWidget* w = nullptr) const override;
  static constexpr int kAltoBoton = 32;
  void polish(QWidget* w) override;
  using QProxyStyle::polish;

 private:
  QPointer<TTemaBotonSVG> botones_;
  QPointer<TTemaCasillaSVG> casillas_;
};

// Gives the style to every QPushButton and QCheckBox inside `raiz` (raiz
// itself included), so they repaint with it at once.
void AplicarEstiloSVG(QWidget* raiz, TEstiloSVG* estilo);
