#pragma once
// The order detail "Ver Pedido": date, seller, customer, phone, address,
// totals, observation and the distance check of one order, its items, and
// "Enviar por Whatsapp WEB" (a chat with the customer's phone on the
// messaging service's web page).
#include <QDialog>

#include <functional>
#include <string>

#include "platform/TkbmMemTable.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;

class TfrmVerDelivery : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmVerDelivery(QWidget* owner = nullptr);
  // The grid (and its model) goes before the table it shows.
  ~TfrmVerDelivery() override;
  std::string IdPedido;
  // False: the caller fills the tables (the screens tool); nothing is read
  // when the form shows.
  bool CargarAlMostrar = true;
  // Opens the browser (tests replace it).
  std::function<void(const std::string& url)> AbrirDireccion;

  QLabel *lblFecha, *lblVendedor, *lblCliente, *lblDomicilio, *lblSubtotal, *lblDescuentos, *lblImpuestos,
      *lblTotal, *lblDistancia;
  QLineEdit* edtTelefono;
  QPlainTextEdit* mmObservacion;
  QTableView* dbgProductos;
  QToolButton* sbEnviarWA;
  TkbmMemTable sqlqyPedidos, sqlqyPedidosItems;

  // Loads the order, then its items (the form's show).
  void FormShow();
  void sbEnviarWAClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool mostrado_ = false;
};

// Shows the detail of the order modally.
void VerDetallePedido(const std::string& idPedido, QWidget* owner);
