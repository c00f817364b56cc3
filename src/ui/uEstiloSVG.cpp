#include "ui/uEstiloSVG.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

#include "ui/uKestrovaTheme.h"

namespace {

// The box drawings in the 24 by 24 grid of the program's icons.
constexpr const char* kCasillaVacia =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">"
    "<path fill=\"#000000\" d=\"M19 5v14H5V5h14m0-2H5c-1.1 0-2 .9-2 2v14c0 1.1.9 2 2 2h14c1.1 0 2-.9 2-2V5c0-1.1"
    "-.9-2-2-2z\"/></svg>";
constexpr const char* kCasillaMarcada =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">"
    "<path fill=\"#000000\" d=\"M19 3H5c-1.11 0-2 .9-2 2v14c0 1.1.89 2 2 2h14c1.11 0 2-.9 2-2V5c0-1.1-.89-2-2-2z"
    "m-9 14l-5-5 1.41-1.41L10 14.17l7.59-7.59L19 8l-9 9z\"/></svg>";

constexpr int kLadoCasilla = 20;

}  // namespace

TTemaCasillaSVG::TTemaCasillaSVG(QObject* owner)
    : QObject(owner), CasillaMarcada(kCasillaMarcada), CasillaVacia(kCasillaVacia) {}

const std::string& TTemaCasillaSVG::Color(TTemaBotonSVG::TEstado estado) const {
  switch (estado) {
    case TTemaBotonSVG::TEstado::Hover: return ColorHover;
    case TTemaBotonSVG::TEstado::Activo: return ColorActivo;
    case TTemaBotonSVG::TEstado::Deshabilitado: return ColorDeshabilitado;
    case TTemaBotonSVG::TEstado::Normal: break;
  }
  return ColorNormal;
}

void TTemaCasillaSVG::Dibujar(QPainter& p, const QRect& area, bool marcada, TTemaBotonSVG::TEstado estado) const {
  if (area.isEmpty()) return;
  const std::string svg =
      TKestrovaTheme::RecolorearSVG(marcada ? CasillaMarcada : CasillaVacia, ColorDesdeCSS(Color(estado)));
  const qreal dpr = p.device() != nullptr ? p.device()->devicePixelRatioF() : 1.0;
  QImage img = ImagenDesdeSVG(svg, area.size() * dpr);
  if (img.isNull()) return;
  img.setDevicePixelRatio(dpr);
  p.drawImage(area.topLeft(), img);
}

// ---------------------------------------------------------------------------

TEstiloSVG::TEstiloSVG(TTemaBotonSVG* botones, TTemaCasillaSVG* casillas, QObject* owner)
    : botones_(botones), casillas_(casillas) {
  setParent(owner);
  const auto repintar = [this] {
    // Every control drawn with this style shows the new picture.
    for (QWidget* w : QApplication::allWidgets())
      if (w->style() == this) w->update();
  };
  if (botones != nullptr) connect(botones, &TTemaBotonSVG::cambiado, this, repintar);
  if (casillas != nullptr) connect(casillas, &TTemaCasillaSVG::cambiado, this, repintar);
}

TTemaBotonSVG::TEstado TEstiloSVG::Estado(const QStyleOption& opcion) {
  if (!(opcion.state & QStyle::State_Enabled)) return TTemaBotonSVG::TEstado::Deshabilitado;
  if (opcion.state & QStyle::State_Sunken) return TTemaBotonSVG::TEstado::Activo;
  if (opcion.state & QStyle::State_MouseOver) return TTemaBotonSVG::TEstado::Hover;
  return TTemaBotonSVG::TEstado::Normal;
}

void TEstiloSVG::drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcion, QPainter* p,
                               const QWidget* w) const {
  if (elemento == PE_IndicatorCheckBox && casillas_ && opcion != nullptr && p != nullptr) {
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    casillas_->Dibujar(*p, opcion->rect, (opcion->state & State_On) != 0, Estado(*opcion));
    p->restore();
    return;
  }
  QProxyStyle::drawPrimitive(elemento, opcion, p, w);
}

void TEstiloSVG::drawControl(ControlElement elemento, const QStyleOption* opcion, QPainter* p, const QWidget* w) const {
  if (botones_ && opcion != nullptr && p != nullptr) {
    if (elemento == CE_PushButtonBevel) {
      botones_->Dibujar(*p, opcion->rect, Estado(*opcion));
      return;
    }
    if (elemento == CE_PushButtonLabel) {
      // The caption sits on the tile: the text-on-button colour, whatever
      // the form's palette says.
      if (const auto* b = qstyleoption_cast<const QStyleOptionButton*>(opcion)) {
        QStyleOptionButton copia(*b);
        copia.palette.setColor(QPalette::ButtonText, TKestrovaTheme::Instancia().ColorTextoBoton);
        QProxyStyle::drawControl(elemento, &copia, p, w);
        return;
      }
    }
  }
  QProxyStyle::drawControl(elemento, opcion, p, w);
}

int TEstiloSVG::pixelMetric(PixelMetric metrica, const QStyleOption* opcion, const QWidget* w) const {
  if (casillas_ && (metrica == PM_IndicatorWidth || metrica == PM_IndicatorHeight)) return kLadoCasilla;
  return QProxyStyle::pixelMetric(metrica, opcion, w);
}

QSize TEstiloSVG::sizeFromContents(ContentsType tipo, const QStyleOption* opcion, const QSize& tamanio,
                                   const QWidget* w) const {
  QSize s = QProxyStyle::sizeFromContents(tipo, opcion, tamanio, w);
  if (tipo == CT_PushButton && botones_) {
    s.setHeight(std::max(s.height(), kAltoBoton));
    s.setWidth(std::max(s.width(), tamanio.width() + 2 * botones_->EspacioTextoBoton));
  }
  return s;
}

void TEstiloSVG::polish(QWidget* w) {
  QProxyStyle::polish(w);
  // The state under the pointer needs hover events.
  if (qobject_cast<QPushButton*>(w) != nullptr || qobject_cast<QCheckBox*>(w) != nullptr)
    w->setAttribute(Qt::WA_Hover, true);
}

void AplicarEstiloSVG(QWidget* raiz, TEstiloSVG* estilo) {
  if (raiz == nullptr || estilo == nullptr) return;
  const auto dar = [estilo](QWidget* w) {
    if (qobject_cast<QPushButton*>(w) == nullptr && qobject_cast<QCheckBox*>(w) == nullptr) return;
    if (w->style() != estilo) w->setStyle(estilo);
    w->setAttribute(Qt::WA_Hover, true);
  };
  dar(raiz);
  for (QWidget* w : raiz->findChildren<QWidget*>()) dar(w);
}
