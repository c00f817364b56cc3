/*
 * Breaks items into rows with one routine, Ubicar, that both measures and places: heightForWidth
 * runs it without touching the items, setGeometry runs it again to move them, so both follow the
 * same row breaks. The list items_ keeps the display order and owns the layout items until takeAt
 * hands one out.
 */
#include "ui/uCapaFlujo.h"

#include <QWidget>

#include <algorithm>

TCapaFlujo::TCapaFlujo(QWidget* padre, int espacio) : QLayout(padre) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(espacio);
}

// QLayout leaves its items to the subclass. Deleting a QWidgetItem does not delete its widget,
// which belongs to its parent.
TCapaFlujo::~TCapaFlujo() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TCapaFlujo::insertWidget(int indice, QWidget* w) {
  addChildWidget(w);
  auto* item = new QWidgetItem(w);
  if (indice < 0 || indice > items_.size()) indice = static_cast<int>(items_.size());
  items_.insert(indice, item);
  invalidate();
}

void TCapaFlujo::addItem(QLayoutItem* item) { items_.append(item); }

int TCapaFlujo::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* TCapaFlujo::itemAt(int indice) const {
  return indice >= 0 && indice < items_.size() ? items_.at(indice) : nullptr;
}

QLayoutItem* TCapaFlujo::takeAt(int indice) {
  return indice >= 0 && indice < items_.size() ? items_.takeAt(indice) : nullptr;
}

Qt::Orientations TCapaFlujo::expandingDirections() const { return {}; }

bool TCapaFlujo::hasHeightForWidth() const { return true; }

int TCapaFlujo::heightForWidth(int ancho) const { return Ubicar(QRect(0, 0, ancho, 0), false); }

QSize TCapaFlujo::minimumSize() const {
  QSize s;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) s = s.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TCapaFlujo::sizeHint() const {
  // One row holding everything: the width it would like.
  int ancho = 0, alto = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    // The gap goes between items only: widths 80 and 60 with spacing 6 ask for 146.
    if (ancho > 0) ancho += spacing();
    ancho += item->sizeHint().width();
    alto = std::max(alto, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return {ancho + m.left() + m.right(), alto + m.top() + m.bottom()};
}

void TCapaFlujo::setGeometry(const QRect& r) {
  QLayout::setGeometry(r);
  Ubicar(r, true);
}

int TCapaFlujo::Ubicar(const QRect& r, bool aplicar) const {
  const QMargins m = contentsMargins();
  const QRect area = r.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int x = area.x(), y = area.y(), altoFila = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // A widget wider than the whole row takes the row alone, at its width.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += altoFila + spacing();
      altoFila = 0;
    }
    if (aplicar) item->setGeometry(QRect(QPoint(x, y), QSize(std::min(s.width(), area.width()), s.height())));
    x += s.width() + spacing();
    altoFila = std::max(altoFila, s.height());
  }
  return y + altoFila - r.y() + m.bottom();
}
