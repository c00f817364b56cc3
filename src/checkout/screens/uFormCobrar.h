#pragma once
// TfrmCobrar ("Pagar"): the payment collection screen. It owns one TCobro
// (checkout/uCobro.h), shows its state and hands it the cashier's choices:
// the media list, the amount with its keypad and quick amounts, "+", the
// card, instalment and processor choices, one row per payment line, the
// change, the savings and the payment-method discount caption. OK / F10
// accepts when the lines cover the total, Esc cancels (refused while an
// approved electronic payment was not reversed).
//
// MostrarFormCobrarUI is what the checkout's hook installs: one fresh form
// per collection, modal, its outputs copied back on OK.
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <map>
#include <memory>

#include "checkout/uCobro.h"
#include "ui/uKestrovaLiteBarras.h"

class TCobrarVenta;
struct TFormCobrar;
class TBotonBC;

// The row of one payment line: its caption and, when asked, a delete
// button. The line stays owned by ListaTarjetas.
class TRenglonTarjetas : public QFrame {
  Q_OBJECT

 public:
  TRenglonTarjetas(QWidget* owner, TTarjetas& linea, bool conBoton);
  TTarjetas* Tarjeta;
  QLabel* Etiqueta;
  QPushButton* btnEliminar = nullptr;
  void ActualizarTexto();

 signals:
  void Eliminar(TRenglonTarjetas* renglon);
};

class TfrmCobrar : public QDialog {
  Q_OBJECT

 public:
  TfrmCobrar(TConfigCobro config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas,
             QWidget* owner = nullptr);
  ~TfrmCobrar() override;

  TCobro Cobro;

  TKestrovaLiteFormHeader* CaptionTitulo;
  QWidget* pnlNumerico;
  TBotonBC* btnMonto[4];
  QComboBox* cbMediosDePago;
  QLineEdit* edtTotal;
  QPushButton* btnAgregar;
  QWidget *pnlTarjetas, *pnlCliSiTef, *pnlTarjetasMercadoPago, *pnlTarjetasClover, *pnlTarjetasPayway;
  QComboBox *cbTarjetas, *cbCuotas, *cbMediosCliSiTef, *cbOpcionesCliSiTef;
  QComboBox *cbCuotasMercadoPago, *cbCuotasClover, *cbCuotasPayway;
  QLabel *lblTotalMercadoPago, *lblTotalClover, *lblTotalPayway;
  QScrollArea* pnlPagos;
  QLabel *lblVuelto, *lblDescripcionPago, *lblAhorro, *lblInfo;
  TKestrovaLiteFormFooter* Footer;

  // Runs the opening (FormShow's IniciarCobro) without showing.
  void IniciarCobro();

 public slots:
  void btnAgregarClick();
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;
  // Every close: FormClose of the collection (no payment in progress).
  void done(int resultado) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Mostrar();
  void Teclear(int tecla, const QString& texto);
  QWidget* PanelProcesador(QComboBox*& cuotas, QLabel*& total);
  QWidget* contenidoPagos_;
  std::map<const TTarjetas*, TRenglonTarjetas*> renglones_;
  bool mostrando_ = false;
  bool iniciado_ = false;
  bool abriendo_ = false;  // inside showEvent's opening
};

// Shows the collection screen for a checkout: inputs from `form`, outputs
// into it on OK. True when accepted.
bool MostrarFormCobrarUI(TCobrarVenta& cobro, TFormCobrar& form, TProveedoresPago* proveedores);
