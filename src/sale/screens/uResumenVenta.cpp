/*
 * Builds the totals block under a sale and the column titles above its rows. The totals block gets
 * finished texts through Mostrar and computes no amounts; its height changes only when
 * AcomodarAltura runs, so that call belongs after any change of texts or hidden rows. The titles
 * lie in no layout: each resize places them from the right edge inwards, each position derived
 * from the one before.
 */
#include "sale/screens/uResumenVenta.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/uFormatosMoneda.h"
#include "sale/uTotalesVenta.h"

namespace {

// Pixels at 96 dpi on the widget's screen.
int Escalado(const QWidget& w, int pixeles96) { return static_cast<int>(pixeles96 * w.logicalDpiX() / 96.0 + 0.5); }

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, Qt::Alignment alineacion) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(nombre);
  l->setAlignment(alineacion | Qt::AlignVCenter);
  return l;
}

// One summary row: the caption on the left, the amount on the right.
QWidget* Fila(QWidget* padre, const char* nombre, QLabel*& desc, const char* nombreDesc, const char* titulo,
              QLabel*& importe, const char* nombreImporte) {
  // The row belongs to `padre` and both labels to the row, so Qt frees them with the panel; the
  // two labels go back to the caller through the reference parameters.
  auto* fila = new QWidget(padre);
  fila->setObjectName(nombre);
  auto* capa = new QHBoxLayout(fila);
  capa->setContentsMargins(0, 0, 0, 0);
  desc = Etiqueta(fila, nombreDesc, titulo, Qt::AlignLeft);
  importe = Etiqueta(fila, nombreImporte, QString(), Qt::AlignRight);
  capa->addWidget(desc);
  capa->addStretch(1);
  capa->addWidget(importe);
  return fila;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TResumenVenta::TResumenVenta(QWidget* parent) : QWidget(parent) {
  setObjectName("pnlTotales");
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  pnlTotalNeto = Fila(this, "pnlTotalNeto", lblNetoDesc, "lblNetoDesc", "Total Neto", lblNeto, "lblNeto");
  pnlTotalDescuentos = Fila(this, "pnlTotalDescuentos", lblDescuentosDesc, "lblDescuentosDesc", "Prom./Desc.",
                            lblDescuentos, "lblDescuentos");
  pnlTotalImpuestos =
      Fila(this, "pnlTotalImpuestos", lblImpuestosDesc, "lblImpuestosDesc", "Impuestos", lblImpuestos, "lblImpuestos");
  pnlTotal = Fila(this, "pnlTotal", lblTotalDesc1, "lblTotalDesc1", "Total", lblTotal, "lblTotalVenta");
  // A font carries its size either in points or in pixels, and the other one reads as -1, so both
  // cases are scaled by 1.6. In pixels the product comes before the integer division: 13 px gives
  // 104 / 5 = 20.
  QFont grande = lblTotal->font();
  if (grande.pointSizeF() > 0) {
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
  } else if (grande.pixelSize() > 0) {
    grande.setPixelSize(grande.pixelSize() * 8 / 5);
  }
  grande.setBold(true);
  lblTotal->setFont(grande);
  lblTotalDesc1->setFont(grande);
  // The line counter sits in the total's row, between caption and amount.
  lblLineas = Etiqueta(pnlTotal, "lblLineas", QString(), Qt::AlignLeft);
  // Fila laid out caption, stretch and amount; index 1 puts the counter right after the caption
  // and before the stretch, so the amount stays at the right edge.
  static_cast<QHBoxLayout*>(pnlTotal->layout())->insertWidget(1, lblLineas);
  for (QWidget* w : {pnlTotalNeto, pnlTotalDescuentos, pnlTotalImpuestos, pnlTotal}) capa->addWidget(w);
  pnlTotal->installEventFilter(this);
}

void TResumenVenta::Mostrar(const TTotalesVenta& t, const std::string& textoDescuentos,
                            const std::string& textoLineas) {
  lblNeto->setText(Q(MonedaATexto(t.TotalNeto)));
  lblImpuestos->setText(Q(MonedaATexto(t.TotalImpuestos)));
  // Only the two labels are hidden, not their panel; with both hidden the panel's size hint has no
  // height, so the row takes no room in AcomodarAltura.
  const bool hayDescuentos = t.TotalPromociones + t.TotalDescuentos != Currency();
  lblDescuentosDesc->setVisible(hayDescuentos);
  lblDescuentos->setVisible(hayDescuentos);
  lblDescuentos->setText(Q(textoDescuentos));
  lblTotal->setText(Q(MonedaATexto(t.TotalVenta)));
  lblLineas->setText(Q(textoLineas));
}

void TResumenVenta::OcultarImpuestos() {
  impuestosOcultos_ = true;
  pnlTotalNeto->hide();
  pnlTotalImpuestos->hide();
}

void TResumenVenta::AcomodarAltura() {
  // isHidden tells an explicit hide() from a parent that is not on screen yet, so the height also
  // comes out right before the window is shown.
  int alto = pnlTotal->sizeHint().height();
  for (QWidget* w : {pnlTotalNeto, pnlTotalDescuentos, pnlTotalImpuestos})
    if (!w->isHidden()) alto += w->sizeHint().height();
  if (maximumHeight() != alto) setFixedHeight(alto);
}

bool TResumenVenta::eventFilter(QObject* objeto, QEvent* evento) {
  // The "Total" caption gives way to the amount on a narrow panel.
  if (objeto == pnlTotal && evento->type() == QEvent::Resize)
    lblTotalDesc1->setVisible(pnlTotal->width() > Escalado(*this, 300));
  return QWidget::eventFilter(objeto, evento);
}

TTituloRenglon::TTituloRenglon(QWidget* parent) : QWidget(parent) {
  setObjectName("pnlTituloRenglon");
  lblTitProducto = Etiqueta(this, "lblTitProducto", "Producto", Qt::AlignLeft);
  lblTitCantidad = Etiqueta(this, "lblTitCantidad", "Cantidad", Qt::AlignLeft);
  lblTitPrecioU = Etiqueta(this, "lblTitPrecioU", "Precio U.", Qt::AlignLeft);
  lblTitDescuento = Etiqueta(this, "lblTitDescuento", "Descuento", Qt::AlignLeft);
  lblTitSubTotal = Etiqueta(this, "lblTitSubTotal", "Subtotal", Qt::AlignRight);
  QFont negrita = lblTitProducto->font();
  negrita.setBold(true);
  for (QLabel* l : {lblTitProducto, lblTitCantidad, lblTitPrecioU, lblTitDescuento, lblTitSubTotal}) {
    // Bold goes in before adjustSize because the wider letters decide the width, and no layout
    // would size these labels later.
    l->setFont(negrita);
    l->adjustSize();
  }
  setMinimumHeight(lblTitProducto->sizeHint().height() + 4);
}

void TTituloRenglon::UbicarPrecioUnitario() {
  lblTitPrecioU->move(lblTitSubTotal->x() - Escalado(*this, 110), lblTitPrecioU->y());
}

void TTituloRenglon::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  // The subtotal title over the rows' subtotal column (left of the delete
  // button), the unit price 110 px before it, the quantity before that.
  const int y = (height() - lblTitProducto->height()) / 2;
  // The column is as wide as a sample amount in the title's own font. With a width of 800 at 96
  // dpi and a sample of 80 px, the subtotal starts at 660, the unit price at 550, the quantity at
  // 400 and the discount at 600.
  const int ancho = QFontMetrics(lblTitSubTotal->font()).horizontalAdvance("$999.999,00");
  lblTitSubTotal->setGeometry(width() - Escalado(*this, 60) - ancho, y, ancho, lblTitSubTotal->height());
  lblTitProducto->move(Escalado(*this, 8), y);
  // Only the height is set here; UbicarPrecioUnitario keeps it and sets the left side from the
  // subtotal title, which must already be in place.
  lblTitPrecioU->move(lblTitPrecioU->x(), y);
  UbicarPrecioUnitario();
  lblTitCantidad->move(lblTitPrecioU->x() - Escalado(*this, 150), y);
  lblTitDescuento->move(lblTitSubTotal->x() - Escalado(*this, 60), y);
}
