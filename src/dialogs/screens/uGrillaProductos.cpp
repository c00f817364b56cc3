#include "dialogs/screens/uGrillaProductos.h"

#include <QHeaderView>
#include <QTableView>

#include "platform/TModeloTabla.h"

QTableView* CrearGrillaProductos(QWidget* parent, TDataSet& tabla, const std::vector<TColumnaGrilla>& columnas,
                                 bool conTitulos) {
  auto* g = new QTableView(parent);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->verticalHeader()->setDefaultSectionSize(32);
  g->horizontalHeader()->setVisible(conTitulos);
  g->horizontalHeader()->setStretchLastSection(true);
  auto* modelo = new TModeloTabla(tabla, g);
  for (const TColumnaGrilla& c : columnas) modelo->SetTitulo(c.Campo, c.Titulo);
  g->setModel(modelo);
  auto soloColumnas = [g, &tabla, columnas] {
    for (int i = 0; i < tabla.FieldCount(); ++i) g->setColumnHidden(i, true);
    int visual = 0;
    for (const TColumnaGrilla& c : columnas) {
      const int i = tabla.IndiceCampo(c.Campo);
      if (i < 0) continue;
      g->setColumnHidden(i, false);
      g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(i), visual++);
      if (c.Ancho > 0) g->setColumnWidth(i, c.Ancho);
    }
    if (tabla.RecNo() > 0) g->selectRow(tabla.RecNo() - 1);
  };
  soloColumnas();
  QObject::connect(modelo, &QAbstractItemModel::modelReset, g, soloColumnas);
  QObject::connect(modelo, &QAbstractItemModel::layoutChanged, g, soloColumnas);
  QObject::connect(modelo, &TModeloTabla::filaActualCambiada, g, [g](int fila) {
    if (fila >= 0 && g->currentIndex().row() != fila) g->selectRow(fila);
  });
  QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g, [&tabla](const QModelIndex& i) {
    if (i.isValid() && tabla.Active() && tabla.RecNo() != i.row() + 1) tabla.SetRecNo(i.row() + 1);
  });
  return g;
}
