#include "ui/uMesaButton.h"

#include <algorithm>

#include <QEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

#include "core/globales.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

TThemeButton::TThemeButton(QWidget* parent) : QWidget(parent) {}

void TThemeButton::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  update();
}

void TThemeButton::SetEnabled(bool valor) { setEnabled(valor); }

void TThemeButton::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::EnabledChange) {
    estado_ = isEnabled() ? tbNormal : tbDisabled;
    update();
  }
}

void TThemeButton::mousePressEvent(QMouseEvent* e) {
  QWidget::mousePressEvent(e);
  estado_ = tbPressed;
  update();
}

void TThemeButton::mouseReleaseEvent(QMouseEvent* e) {
  QWidget::mouseReleaseEvent(e);
  const QPoint p = e->position().toPoint();
  estado_ = QRect(0, 0, width(), height()).contains(p) ? tbHover : tbNormal;
  update();
}

void TThemeButton::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  estado_ = tbHover;
  update();
}

void TThemeButton::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  estado_ = tbNormal;
  update();
}

namespace {

// The two icons every table button shares: drawn at 18 x 18 and resampled
// once, smoothly, to 16 x 16. A drawing that cannot be read leaves an empty
// image (nothing drawn, width 0).
QImage IconoMesa(const char* nombre) {
  QImage resultado;
  try {
    QSvgRenderer svg(QByteArray::fromStdString(TKestrovaTheme::SVGRecurso(nombre)));
    if (!svg.isValid()) {
      LogError(std::string("TMesaButton: no se pudo leer el icono ") + nombre);
      return resultado;
    }
    QImage base(18, 18, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::transparent);
    {
      QPainter p(&base);
      p.setRenderHint(QPainter::Antialiasing);
      svg.render(&p);
    }
    resultado = base.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  } catch (const std::exception& e) {
    LogError(std::string("TMesaButton: icono ") + nombre + ": " + e.what());
  }
  return resultado;
}

const QImage& ImagenTimer() {
  static const QImage img = IconoMesa("timer");
  return img;
}

const QImage& ImagenComensales() {
  static const QImage img = IconoMesa("comensales");
  return img;
}

}  // namespace

TMesaButton::TMesaButton(QWidget* parent) : TThemeButton(parent) {
  HoraApertura = 0;
  Comensales = 0;
  ImagenTimer();
  ImagenComensales();
}

void TMesaButton::SetGrande(bool v) {
  if (v == grande_) return;
  grande_ = v;
  update();
}

void TMesaButton::SetOcupado(bool v) {
  if (v == ocupado_) return;
  ocupado_ = v;
  update();
}

void TMesaButton::SetRedondo(bool v) {
  if (v == redondo_) return;
  redondo_ = v;
  update();
}

void TMesaButton::SetSeleccionado(bool v) {
  if (v == seleccionado_) return;
  seleccionado_ = v;
  update();
}

void TMesaButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Dibujar(p);
}

QImage TMesaButton::Imagen() const {
  QImage img(width(), height(), QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  Dibujar(p);
  return img;
}

void TMesaButton::Dibujar(QPainter& p) const {
  const int W = width(), H = height();
  const double s = grande_ ? 1.0 : 0.95;
  QColor relleno = seleccionado_ ? QColor(253, 218, 95) : ocupado_ ? QColor(237, 86, 88) : QColor(138, 221, 127);
  QColor borde(223, 223, 223);
  if (!isEnabled()) relleno = borde = QColor(128, 128, 128);

  const int x2 = RedondearPar((W - 2) * s), y2 = RedondearPar((H - 2) * s);
  const int x1 = W - x2, y1 = H - y2;

  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(borde, 2));
  p.setBrush(relleno);
  if (redondo_) {
    const double rx = grande_ ? W / 2 : (W - 10) / 2, ry = grande_ ? H / 2 : (H - 10) / 2;
    p.drawEllipse(QPointF(W / 2, H / 2), rx, ry);
  } else {
    p.drawRoundedRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), 6, 6);
  }
  p.restore();

  const QRect R(QPoint(x1, y1), QPoint(x2, y2));
  p.save();
  p.setClipRect(R);
  p.setPen(Qt::black);
  QFont f = font();
  const QString numero = QString::number(NroMesa);
  const QString minusculas = Caption().toLower();
  const bool conNombre = Caption() != numero && minusculas != "consumidor final" && minusculas != "eventual";
  // The name takes the bottom (at most two lines, never more than half the
  // shape) and the number is centred in what is left above it, so the two
  // never overlap.
  QRect areaNumero = R;
  QRect areaNombre;
  if (conNombre) {
    f.setPixelSize(15);
    f.setBold(false);
    const QFontMetrics m(f);
    const int necesario =
        m.boundingRect(R.adjusted(2, 0, -2, 0), Qt::AlignHCenter | Qt::TextWordWrap, Caption()).height();
    const int alto = std::min({necesario, 2 * m.lineSpacing(), R.height() / 2});
    areaNombre = QRect(R.left(), R.bottom() - alto + 1, R.width(), alto);
    areaNumero.setBottom(areaNombre.top() - 1);
  }
  f.setPixelSize(std::clamp(areaNumero.height(), 10, 30));
  f.setBold(true);
  p.setFont(f);
  p.drawText(areaNumero, Qt::AlignCenter, numero);
  if (conNombre) {
    f.setPixelSize(15);
    f.setBold(false);
    p.setFont(f);
    p.setClipRect(areaNombre);
    p.drawText(areaNombre.adjusted(2, 0, -2, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, Caption());
  }
  p.restore();

  // The remaining texts are not clipped to the shape's rectangle by the
  // icons, only the texts are.
  f.setPixelSize(15);
  f.setBold(false);
  p.setFont(f);
  p.setPen(Qt::black);
  if (HoraApertura != 0) {
    const QImage& reloj = ImagenTimer();
    if (!reloj.isNull()) p.drawImage(5, 5, reloj);
    const auto minutos = static_cast<long long>(std::fabs(Now() - HoraApertura) * 24 * 60);
    p.save();
    p.setClipRect(R);
    p.drawText(QRect(QPoint(reloj.width() + 4, 6), QPoint(x2, y2)), Qt::AlignLeft | Qt::AlignTop,
               QString::number(minutos) + "'");
    p.restore();
  }
  if (Comensales != 0) {
    const QString texto = QString::number(Comensales);
    const int t = QFontMetrics(f).horizontalAdvance(texto);
    const QImage& gente = ImagenComensales();
    if (!gente.isNull()) p.drawImage(W - gente.width() - 7 - t, 5, gente);
    p.save();
    p.setClipRect(R);
    p.drawText(QRect(QPoint(x1, 6), QPoint(x2 - 2, y2)), Qt::AlignRight | Qt::AlignTop, texto);
    p.restore();
  }
}
