#pragma once
// The three small dialogs that find or show one stored sale:
//   TfrmVerVentas "Ver Ventas": the sale selected in the sales tab (a copy
//     of the list), or found by type, point of sale and number, locally or
//     in the cloud (downloaded with its lines);
//   TfrmVerVenta "Ver Venta": a read-only view of one sale and its lines;
//   TfrmCambio "Cambio": reads an exchange ticket's barcode and finds its
//     sale (result 1, IdVenta), with the kind of return chosen.
// Messages go through Mensaje (tests answer from a script).
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <functional>
#include <string>

#include "backoffice/screens/uGrillaOficina.h"

class TOficinaVentas;
#include "platform/TModeloTabla.h"
#include "platform/TkbmMemTable.h"

class TfrmVerVentas : public QDialog {
  Q_OBJECT
 public:
  // `ventas`, when given, is the sales tab's list whose rows and lines are
  // copied (and reloaded with a found sale).
  explicit TfrmVerVentas(TOficinaVentas* ventas, QWidget* owner = nullptr);
  ~TfrmVerVentas() override;
  std::string IdVenta;
  TMensajeOficina Mensaje;
  TkbmMemTable sqlqyVentas, sqlqyVentasItems;
  QLineEdit *edtTipo, *edtPV, *edtNumDoc;
  QLabel *lblCliente, *lblFecha, *lblNumero, *lblSubtotal, *lblDescuentos, *lblImpuestos, *lblTotal;
  TGrillaOficina* dbgVentasItems;
  // Copies the tab's list, locates IdVenta and fills the labels.
  void MostrarVenta();
 public slots:
  void sbListaPreciosClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  TOficinaVentas* ventas_;
};

class TfrmVerVenta : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmVerVenta(QWidget* owner = nullptr);
  ~TfrmVerVenta() override;
  std::string IdVenta;
  TkbmMemTable sqlqyVentas, sqlqyVentasItems;
  QLabel *lblCliente, *lblDireccion, *lblVendedor, *lblFecha, *lblNumero, *lblSubtotal, *lblDescuentos,
      *lblImpuestos, *lblTotal;
  TGrillaOficina* dbgProductos;
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
};

class TfrmCambio : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmCambio(QWidget* owner = nullptr);
  std::string IdVenta;
  TMensajeOficina Mensaje;
  QLineEdit* edtBarCode;
  QRadioButton *btnDevolucion, *btnDevolucionVenta;
 public slots:
  // "BUSCAR": closes with 1 when the sale was found.
  void actOKExecute();
};
