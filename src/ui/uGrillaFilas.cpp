#include "ui/uGrillaFilas.h"

#include <QHeaderView>
#include <QTableView>

QTableView* CrearGrillaFilas(QWidget* padre, const char* nombre) {
  auto* g = new QTableView(padre);
  g->setObjectName(nombre);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  return g;
}
