#include "ui/uKestrovaLiteComboBox.h"

#include <QPainter>
#include <QPainterPath>

TKestrovaLiteComboBox::TKestrovaLiteComboBox(QWidget* parent) : QComboBox(parent) {
  setAttribute(Qt::WA_Hover);
  setMinimumHeight(36);
}

TKestrovaLiteComboBox::~TKestrovaLiteComboBox() { ClearItems(); }

void TKestrovaLiteComboBox::AddItem(const std::string& id, const std::string& text) {
  datos_.push_back(std::make_unique<TKestrovaLiteComboBoxData>(TKestrovaLiteComboBoxData{id, text}));
  addItem(QString::fromStdString(text), QVariant::fromValue<quintptr>(quintptr(datos_.back().get())));
}

const TKestrovaLiteComboBoxData* TKestrovaLiteComboBox::Data(int i) const {
  if (i < 0 || i >= count()) return nullptr;
  return reinterpret_cast<const TKestrovaLiteComboBoxData*>(itemData(i).value<quintptr>());
}

std::string TKestrovaLiteComboBox::GetSelectedID() const {
  const TKestrovaLiteComboBoxData* d = Data(currentIndex());
  return d ? d->ID : std::string();
}

void TKestrovaLiteComboBox::ClearItems() {
  // The entries go first, so no entry ever points at freed data.
  clear();
  datos_.clear();
}

void TKestrovaLiteComboBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TEstadoBC& e = underMouse() ? EstadoHover : EstadoNormal;
  QPainterPath forma;
  forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  p.fillPath(forma, isEnabled() ? e.Fondo : e.Fondo.lighter(130));
  QFont f = font();
  if (!e.Fuente.empty()) f.setFamily(QString::fromStdString(e.Fuente));
  if (e.AltoFuente > 0) f.setPixelSize(e.AltoFuente);
  p.setFont(f);
  p.setPen(e.ColorTexto);
  const int flecha = 12;
  const QRect texto = rect().adjusted(10, 0, -(flecha + 18), 0);
  p.drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetrics(f).elidedText(currentText(), Qt::ElideRight, texto.width()));
  // The drop-down arrow.
  const QPointF c(width() - 10 - flecha / 2.0, height() / 2.0 + 2);
  QPainterPath triangulo;
  triangulo.moveTo(c.x() - flecha / 2.0, c.y() - flecha / 4.0);
  triangulo.lineTo(c.x() + flecha / 2.0, c.y() - flecha / 4.0);
  triangulo.lineTo(c.x(), c.y() + flecha / 4.0);
  triangulo.closeSubpath();
  p.fillPath(triangulo, e.ColorTexto);
}
