#pragma once
// The table change dialog "Cambio de Mesa": the destination tables offered
// for the order of MesaOrigen (free tables, or tables whose order has no
// amount, over the table range) in cbMesaDestino; "Guardar" moves the order
// there (orders/uMoverMesa.h: checked again, an amountless order there
// merged) and closes with 1; "Cancelar" closes with 2 and MesaDestino stays
// MesaOrigen. With no order to move or no table free the notice says so and
// the dialog closes with 2.
#include <QDialog>

class QComboBox;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;

class TfrmCambioDeMesa : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCambioDeMesa(QWidget* owner = nullptr);

  int MesaOrigen = 0;
  int MesaDestino = 0;
  // False: the caller fills cbMesaDestino (the screens tool); nothing is read.
  bool CargarAlMostrar = true;
  TKestrovaLiteFormHeader* Header;
  QComboBox* cbMesaDestino;
  TKestrovaLiteFormFooter* Footer;

 public slots:
  void btnAceptarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void FormShow();
  bool mostrado_ = false;
};
