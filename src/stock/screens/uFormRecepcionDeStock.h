#pragma once
// The stock reception screens: TfrmRecepcionDeStock ("Recepción de Stock")
// lists the purchases pending reception of a date range, with a search that
// loads 500 ms after the last change; "Editar" opens
// TfrmRecepcionDeStockItems on the selected purchase, where the supplier's
// document is typed, each line's received quantity corrected, and the
// reception stored (stock/urecepciondestock.h). Both lists are owner-drawn
// rows of 40 pixels (at 96 dots per inch).
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "stock/urecepciondestock.h"

class QAction;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QToolButton;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TKestrovaLiteMaterialEdit;
class TKestrovaLiteMaterialFloatSpinEdit;

class TfrmRecepcionDeStock : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRecepcionDeStock(QWidget* owner = nullptr);

  std::vector<TOrdenDeCompra> Ordenes;
  TkbmMemTable sqlqyCompras;
  TKestrovaLiteFormHeader* Header = nullptr;
  QDateEdit *deComprasDesde = nullptr, *deComprasHasta = nullptr;
  QPushButton *btnMostrarCompras = nullptr, *btnEditar = nullptr;
  TKestrovaLiteMaterialEdit* edtBuscar = nullptr;
  QListWidget* lbOrdenes = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction* actCancelar = nullptr;
  QTimer* Timer1 = nullptr;
  int AnchoNumero = 0, AnchoFecha = 0, AnchoRazonSocial = 0, AnchoCuit = 0;
  // The clock (local time); the tests fix it.
  std::function<TDateTime()> Reloj = Now;

  void btnMostrarComprasClick();
  void btnEditarClick();
  void lbOrdenesSelectionChange();
  void Timer1Timer();
  void actCancelarExecute();
  // Today in both date pickers (the clock's date).
  void PonerHoy();
  // The rows of Ordenes into the list, the first selected.
  void MostrarOrdenes();

 signals:
  // The list was loaded (for the tests of the search's delay).
  void ordenesCargadas();

 private:
  void CargarOrdenes();
};

class TfrmRecepcionDeStockItems : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRecepcionDeStockItems(QWidget* owner = nullptr);

  TRecepcionDeStockItems Recepcion;
  TKestrovaLiteFormHeader* Header = nullptr;
  QLineEdit *edtPV = nullptr, *edtLetra = nullptr, *edtNumero = nullptr;
  QDateEdit* deFecha = nullptr;
  TKestrovaLiteMaterialFloatSpinEdit* edtCantidad = nullptr;
  QToolButton* sbEditarProducto = nullptr;
  QListWidget* lbItems = nullptr;
  TKestrovaLiteFormFooter* Footer = nullptr;
  QAction *actGrabar = nullptr, *actCancelar = nullptr;
  int AnchoLinea = 0, AnchoCodigo = 0, AnchoProducto = 0, AnchoPrecio = 0;

  // Loads the purchase Recepcion.IdCompra into the list.
  void CargarItems();
  // The rows of Recepcion.Items into the list, none selected.
  void MostrarItems();
  void lbItemsSelectionChange();
  void sbEditarProductoClick();
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// The "Compras" menu's "Recepción de Stock", shown modally.
int AbrirRecepcionDeStock(QWidget* owner);
