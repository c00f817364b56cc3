#pragma once
// TfrmTotalTarjetas: the sales of the open cash box paid with one payment
// type, one row per cash movement, with the row count and the sums of the
// payments and of the sales under the grid. A click on a column title makes
// the search box filter on that column.
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>
#include <string>

#include "platform/FechaHora.h"

#include "ui/uformbase.h"

class TfrmTotalTarjetas : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmTotalTarjetas(QWidget* owner = nullptr);

  // The type listed (0 to 17); sets the caption.
  void SetTipo(int tipo);
  int Tipo() const { return tipo_; }
  // The result column the search filters on: "Total" (the sale total) until
  // a title is clicked.
  std::string CampoBusqueda = "Total";
  // The clock of the list (local time); Now by default.
  std::function<TDateTime()> Reloj = [] { return Now(); };

  QLabel* lblTitulo;
  QLineEdit* edtBuscarVenta;
  QLabel* lblBuscarVenta;
  QTableWidget* dbgVentas;
  QLabel* lblPie;

  // Whether showing the dialog loads the list; off only for a drawing
  // filled by hand.
  bool RefrescarAlMostrar = true;
  void Refrescar();
  void CargarVentasPorTipo();
  void dbgVentasTitleClick(int columna);

 protected:
  void FormShow() override;

 private:
  int tipo_ = 0;
};
