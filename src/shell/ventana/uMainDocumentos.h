#pragma once
// The main window's document commands (printing/uAccionesDocumentos.h): the
// A4 and roll vouchers and the reprint of the sale the back office passes
// as the action's data (its id), the quotes, delivery note and delivery
// voucher of the sale on the screen (tblRenglones and Clientes), the
// delivery note of the stock movement passed the same way, and the printer
// wizard. Each runs inside the action wrapper of ui.
#include <QObject>

class TfrmMain;

class TMainDocumentos : public QObject {
  Q_OBJECT

 public:
  explicit TMainDocumentos(TfrmMain& ventana);

 private:
  TfrmMain& ventana_;
};
