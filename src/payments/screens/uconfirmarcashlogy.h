#pragma once
// TfrmConfirmarCashlogy: a collect (mode 2, a sale) or a pay-out (mode 3, a
// credit note) on the Cashlogy cash machine for the collection screen. Once
// on screen it starts one TCashlogyThread (payments/ucashlogy.h) with the
// amount, the operation's reference and the point of sale of the settings,
// and waits as long as the customer takes.
//
// The worker's end: a failure shows "Ocurrió un error al procesar el cobro."
// and leaves the dialog open (Cancelar, or "Ok" with F10 to take the cash by
// hand); a success keeps both amounts and closes with 1 after showing
// "Cobrado." or "Reembolsado."; a success with notes or coins beyond their
// limits also enables "Ok" and shows "Algunas monedas o billetes están fuera
// de límite.".
//
// Cancelling sends nothing to the machine: the running command completes.
// When it completes after the dialog closed, its outcome is not dropped: a
// collect or pay-out that went through is logged as an error with its
// reference and amounts and told to the cashier in the themed box.
//
// The caller writes lblTotal, Importe, Modo and Referencia before showing
// it and reads PrimerImporte, SegundoImporte (handed over) and FueraDeLimite
// after a result of 1.
#include <QAction>
#include <QDialog>
#include <QLabel>

#include <memory>
#include <string>

#include "payments/ucashlogy.h"
#include "ui/uKestrovaLiteBarras.h"

class TfrmConfirmarCashlogy : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmConfirmarCashlogy(QWidget* owner = nullptr);
  ~TfrmConfirmarCashlogy() override;

  // Written by the caller.
  Currency Importe;
  int32_t Modo = kCashlogyCobrar;
  std::string Referencia;
  // Read by the caller.
  Currency PrimerImporte, SegundoImporte;
  bool FueraDeLimite = false;
  // Whether showing the dialog starts the command (the drawings of the form
  // clear it).
  bool IniciarAlMostrar = true;

  TKestrovaLiteFormHeader* CaptionTitulo;
  QLabel *lblEstado, *lblVentasTit2, *lblTotal, *imgCashlogy;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGrabar, *actCancelar;

  // The worker's end, on the main thread.
  void CashlogyTerminado(const TOrdenCashlogy& orden);
  // What a command that ended after its dialog closed leaves: logged and,
  // when it moved cash, told to the cashier.
  static void InformarTerminadoTarde(const TOrdenCashlogy& orden);

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int resultado) override;

 private:
  struct TEnlace;
  std::shared_ptr<TEnlace> enlace_;
  bool iniciado_ = false;
};
