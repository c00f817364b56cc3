#pragma once
// TfrmConsultaDePrecios ("Consulta de Precios"): what a product costs,
// without touching the sale. The cashier types or scans a code, barcode or
// name; 100 ms after the first change (at once on Enter) the search by
// typed text runs on Productos (dialogs/uBusquedaProductos.h) and lblPrecio
// shows the product's name and price in the sale's list, then one line per
// price list. Esc, F10 and OK close it. The caller points Productos at the
// main window's product table before showing it and restores that table's
// view afterwards.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "platform/TkbmMemTable.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"

class QWidget;

class TfrmConsultaDePrecios : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmConsultaDePrecios(QWidget* owner = nullptr);

  QWidget* pnlHeader;
  TKestrovaLiteMaterialEdit* edtProducto;
  QLabel* lblPrecio;
  TKestrovaLiteFormFooter* Footer;
  QTimer* tmrBuscarProducto;
  QAction* actGrabar;
  QAction* actCancelar;

  // The table searched: the dialog's own until the caller points it at the
  // main window's.
  TkbmMemTable* Productos;
  // The sale's current price list and the company's number of lists.
  int32_t ListaActual = 1;
  int32_t CantidadListas = 1;

  void edtProductoChange();
  void tmrBuscarProductoTimer();

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  TkbmMemTable propios_;
};

// The price check on the table `productos` for the list `listaActual`:
// created over `ventana`, themed, `alCrear` given its code entry before it
// is shown (the serial scanner types there), shown modally and freed. The
// table is left unfiltered afterwards. Answers the modal result.
int MostrarConsultaDePrecios(QWidget* ventana, TkbmMemTable& productos, int32_t listaActual,
                             const std::function<void(QWidget* entrada)>& alCrear);
