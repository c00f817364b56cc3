/*
 * Turns mouse events into a look. TBCButtonBase stores the state in estado_ on press, release,
 * enter and leave and asks for a repaint; its two subclasses only read that state when they paint.
 * TRoundedColorSpeedButton stores none and works its state out from Qt's own flags at each paint.
 */
#include "ui/uControlesRegistrados.h"

#include <QtWidgets/qdrawutil.h>
#include <QAction>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QSvgRenderer>

#include "ui/uKestrovaTheme.h"

TBCButtonBase::TBCButtonBase(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void TBCButtonBase::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TBCButtonBase::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    estado_ = bsClicked;
    update();
  }
  QWidget::mousePressEvent(e);
}

void TBCButtonBase::mouseReleaseEvent(QMouseEvent* e) {
  // Taken before estado_ is overwritten below; afterwards there would be no trace of the press.
  const bool pulsado = estado_ == bsClicked && e->button() == Qt::LeftButton;
  const bool dentro = rect().contains(e->position().toPoint());
  estado_ = dentro ? bsHover : bsNormal;
  update();
  // A click: pressed and released on the button. The action may delete the
  // button (a reload of the layout), so nothing touches it afterwards.
  if (pulsado && dentro && Accion) Accion->trigger();
}

void TBCButtonBase::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  estado_ = bsHover;
  update();
}

void TBCButtonBase::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  estado_ = bsNormal;
  update();
}

TBCMDButtonPanel::TBCMDButtonPanel(QWidget* parent) : TBCButtonBase(parent) {
  // The three states start as copies of Color, so the button looks the same in all of them until
  // they are set, and a later change of Color alone does not show.
  StateNormal.Color = StateHover.Color = StateClicked.Color = Color;
}

const TEstiloBC& TBCMDButtonPanel::EstiloActual() const {
  switch (Estado()) {
    case bsClicked: return StateClicked;
    case bsHover: return StateHover;
    default: return StateNormal;
  }
}

void TBCMDButtonPanel::paintEvent(QPaintEvent*) {
  const TEstiloBC& e = EstiloActual();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Disabled wins over the state's own colour.
  p.setBrush(isEnabled() ? e.Color : QColor(0xC0, 0xC0, 0xC0));
  p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
  QFont f = font();
  // A button 50 pixels high gets a 10 pixel font; one 20 high would get 4 and is raised to 6.
  f.setPixelSize(std::max(6, int(height() * TextProportionalRatio)));
  p.setFont(f);
  p.setPen(e.FontColor);
  p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, Caption());
}

namespace {

// The skin of the image buttons, drawn once and kept in the pixmap cache
// (which the application empties when it ends).
QPixmap PielBoton() {
  static const QString kClave = QStringLiteral("kestrova-panel-boton1");
  QPixmap piel;
  // The cache may drop the pixmap at any time, in which case it is drawn again from the SVG.
  if (QPixmapCache::find(kClave, &piel)) return piel;
  QSvgRenderer svg(QByteArray::fromStdString(TKestrovaTheme::SVGRecurso("boton1")));
  QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  if (svg.isValid()) {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
  }
  piel = QPixmap::fromImage(img);
  // With an invalid SVG the transparent image is cached too, so the parse is not repeated at every
  // paint; the button then shows just its tint and caption.
  QPixmapCache::insert(kClave, piel);
  return piel;
}

}  // namespace

TBCImageButtonPanel::TBCImageButtonPanel(QWidget* parent) : TBCButtonBase(parent) {}

void TBCImageButtonPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  constexpr int m = 18;
  const QMargins margenes(m, m, m, m);
  // Of the 64 pixel skin, the 18 pixel corners keep their size and the 28 pixels between them
  // stretch.
  qDrawBorderPixmap(&p, rect(), margenes, PielBoton());
  QPainterPath forma;
  forma.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  p.setRenderHint(QPainter::Antialiasing);
  if (ColorNormalEstilo.alpha() > 0) {
    QColor c = ColorNormalEstilo;
    // The tint's own alpha only switches it on; its strength is fixed here so the skin shows
    // through.
    c.setAlpha(110);
    p.fillPath(forma, c);
  }
  // These layers go over the tint, and the disabled grey comes last so that it covers the others.
  if (Estado() == bsClicked) p.fillPath(forma, QColor(0, 0, 0, 60));
  if (Estado() == bsHover) p.fillPath(forma, QColor(255, 255, 255, 50));
  if (!isEnabled()) p.fillPath(forma, QColor(127, 127, 127, 150));
  QFont f = font();
  f.setPixelSize(std::max(6, int(height() * 0.2)));
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(rect().adjusted(6, 2, -6, -2), Qt::AlignCenter | Qt::TextWordWrap, Caption());
}

void TChangeLabel::SetCaption(const QString& texto) {
  // No callback for an unchanged text, so a handler that sets the same caption again does not
  // loop.
  if (texto == text()) return;
  setText(texto);
  if (OnTextChanged) OnTextChanged(this);
}

TRoundedColorSpeedButton::TRoundedColorSpeedButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_Hover);
}

const TEstadoColorSpeed& TRoundedColorSpeedButton::EstadoActual() const {
  // The order is the priority: disabled, then pressed or latched, then hover. A button latched by
  // Toggle therefore keeps its active look under the pointer.
  if (!isEnabled()) return StateDisabled;
  if (isDown() || (Toggle() && Pressed())) return StateActive;
  if (underMouse()) return StateHover;
  return StateNormal;
}

void TRoundedColorSpeedButton::paintEvent(QPaintEvent*) {
  const TEstadoColorSpeed& e = EstadoActual();
  // A width of 0 draws the outline in the fill colour: no visible border.
  const QColor borde = e.BorderWidth == 0 ? e.Color : e.BorderColor;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(e.Color);
  if (e.BorderWidth > 0)
    p.setPen(QPen(borde, e.BorderWidth));
  else
    p.setPen(QPen(borde, 1));
  // Qt centres the pen on the path, so half its width is taken off each side: a border of 4 moves
  // the path in by 2 and stays inside the widget.
  const qreal medio = std::max(1, e.BorderWidth) / 2.0;
  p.drawRoundedRect(QRectF(rect()).adjusted(medio, medio, -medio, -medio), 8, 8);
  if (!text().isEmpty()) {
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(rect(), Qt::AlignCenter, text());
  }
}

void TRoundedColorSpeedButton::enterEvent(QEnterEvent* e) {
  QAbstractButton::enterEvent(e);
  update();
}

void TRoundedColorSpeedButton::leaveEvent(QEvent* e) {
  QAbstractButton::leaveEvent(e);
  update();
}
