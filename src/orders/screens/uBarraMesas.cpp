#include "orders/screens/uBarraMesas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/uMesas.h"

TBarraMesas::TBarraMesas(QWidget* parent) : QWidget(parent), tmrBarraMesas(new QTimer(this)) {
  setObjectName("vsBarraMesas");
  setMouseTracking(true);
  setFixedHeight(10);
  tmrBarraMesas->setObjectName("tmrBarraMesas");
  tmrBarraMesas->setInterval(100);
  tmrBarraMesas->setSingleShot(true);
  connect(tmrBarraMesas, &QTimer::timeout, this, &TBarraMesas::tmrBarraMesasTimer);
}

std::vector<TTramoBarra> TBarraMesas::Tramos() const {
  int32_t desde = 0, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  return TramosBarraMesas(width(), desde, hasta);
}

void TBarraMesas::paintEvent(QPaintEvent*) {
  const std::map<int, TEstadoMesa> estados = Estados ? Estados() : std::map<int, TEstadoMesa>{};
  QPainter p(this);
  for (const TTramoBarra& t : Tramos()) {
    p.fillRect(QRect(t.Desde, 0, t.Hasta - t.Desde, height()), QColor::fromRgb(ColorBarraMesa(EstadoDeMesa(estados, t.Mesa))));
    p.setPen(Qt::white);
    p.drawLine(t.Desde, 0, t.Desde, height() - 1);
  }
}

void TBarraMesas::mouseMoveEvent(QMouseEvent* e) {
  PosicionBarraMesas = e->position().toPoint();
  tmrBarraMesas->stop();
  tmrBarraMesas->start();
}

void TBarraMesas::tmrBarraMesasTimer() {
  tmrBarraMesas->stop();
  const int mesa = MesaEnBarra(Tramos(), PosicionBarraMesas.x());
  if (mesa == 0) return;
  const std::map<int, TEstadoMesa> estados = Estados ? Estados() : std::map<int, TEstadoMesa>{};
  setToolTip(QString::fromStdString(HintBarraMesa(mesa, EstadoDeMesa(estados, mesa))));
}

int TBarraMesas::MesaBajoPosicion() {
  tmrBarraMesas->stop();
  return MesaEnBarra(Tramos(), PosicionBarraMesas.x());
}

void TBarraMesas::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  PosicionBarraMesas = e->position().toPoint();
  if (const int mesa = MesaBajoPosicion(); mesa > 0) emit MesaElegida(mesa);
}

TBotonMesaPrincipal::TBotonMesaPrincipal(QWidget* parent) : QToolButton(parent) {
  setObjectName("sbMesa");
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TBotonMesaPrincipal::SetColorNormal(uint32_t c) {
  if (c == normal_) return;
  normal_ = c;
  Aplicar();
}
void TBotonMesaPrincipal::SetColorActivo(uint32_t c) {
  if (c == activo_) return;
  activo_ = c;
  Aplicar();
}
void TBotonMesaPrincipal::SetColorHover(uint32_t c) {
  if (c == hover_) return;
  hover_ = c;
  Aplicar();
}

void TBotonMesaPrincipal::Aplicar() {
  // The colours are kept as the toolkit-neutral TColor value: blue in the
  // high byte, red in the low one.
  const auto css = [](uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name(); };
  setStyleSheet(QString("QToolButton#sbMesa { background: %1; color: black; border-radius: 4px; padding: 2px 8px; }"
                        "QToolButton#sbMesa:hover { background: %2; }"
                        "QToolButton#sbMesa:pressed { background: %3; }")
                    .arg(css(normal_), css(hover_), css(activo_)));
}
