#pragma once
// TfrmPagar ("Medios de pago"): the simple payment dialog. It owns one
// TPagar (checkout/uPagar.h) and shows it: the caller's question, a keypad
// with four quick amounts, one row per medium (total, cash, Clover,
// Mercado Pago Point and QR, card with its instalment plan) with the change
// underneath, the payment description, and "OK" (F10, Enter in an amount)
// and "Cancelar" (Esc). F5 to F9 put the whole amount on one medium.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include "checkout/uPagar.h"
#include "ui/uKestrovaLiteBarras.h"

class TBotonBC;

class TfrmPagar : public QDialog {
  Q_OBJECT

 public:
  TfrmPagar(TConfigPagar config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas,
            QWidget* owner = nullptr);

  TPagar Pagar;

  TKestrovaLiteFormHeader* CaptionTitulo;
  TBotonBC* btnMonto[4];
  QLabel *lblTotal, *lblVuelto, *lblDescripcion, *lblInfo, *lblTituloVuelto;
  QLineEdit *edtEfectivo, *edtTarjeta, *edtMPQR, *edtMPPoint, *edtClover;
  QWidget *filaMPQR, *filaMPPoint, *filaClover, *filaTarjeta;
  QComboBox *cbTarjetas, *cbCuotas;
  TKestrovaLiteFormFooter* Footer;

  // The show handler's work, without showing; run at every show while
  // PrepararAlMostrar is set (the drawings of the form clear it).
  void Preparar();
  bool PrepararAlMostrar = true;
  // Shows the state of Pagar.
  void Mostrar();

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override { actCancelarExecute(); }
  // Every close: FormClose of the dialog's state (no medium any more).
  void done(int resultado) override {
    Pagar.FormClose();
    QDialog::done(resultado);
  }
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  std::string& Campo(QLineEdit* e);
  bool mostrando_ = false;
};
