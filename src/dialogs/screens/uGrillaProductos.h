#pragma once
// The read-only product grid of the department item and the product-lists
// dialogs: chosen columns of an in-memory table with their titles and
// widths, rows 32 high, whole-row selection, and the selected row kept the
// same as the table's current row both ways.
#include <QString>
#include <memory>
#include <string>
#include <vector>

class QTableView;
class QWidget;
class TDataSet;
class TModeloTabla;

struct TColumnaGrilla {
  std::string Campo;
  QString Titulo;
  int Ancho = 0;  // 0: as wide as the view leaves
};

// The grid on `tabla` with only those columns, in that order. The model is
// owned by the view; the table must outlive it.
QTableView* CrearGrillaProductos(QWidget* parent, TDataSet& tabla, const std::vector<TColumnaGrilla>& columnas,
                                 bool conTitulos);
