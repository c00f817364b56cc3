#pragma once
// TfrmConfirmarBAC: one card sale on the EMV terminal program for the
// collection screen ("BAC"). Once on screen it starts TConfirmarBACThread,
// which runs the program (payments/EMVInterop.h) with the amount, the
// terminal id "/TerminalBacPOSID" and an invoice "00hhnnss", and reports on
// the main thread:
//
// - approved ("responseCode" "00"): the last four digits, the reference
//   number, the card brand and the voucher are kept (each cut to 255
//   characters), the voucher is printed on the ticket printer ("Voucher
//   BAC") and the dialog closes with 1;
// - refused: the box "Error" "Error, no se encontró la transacción." and 2;
// - no program: "Error al inicializar EMVInterop" in the dialog and the box,
//   then 2;
// - the program failing (cannot start, a non-zero exit, a reply that is not
//   a JSON object, no answer within TiemposEMV.LimiteMs, another program
//   still running): logged and shown ("Error de la terminal BAC: ..."), the
//   dialog stays open until the cashier cancels;
// - an approved reply followed by a failure of the program: shown with its
//   reference and amount (the card may be charged), not recorded.
//
// Cancelling (or closing) kills the terminal program. An approval that
// arrives after the dialog closed is logged as an error with its reference
// and amount and told to the cashier, never dropped in silence.
#include <QAction>
#include <QDialog>
#include <QLabel>

#include <memory>
#include <string>

#include "payments/EMVInterop.h"
#include "platform/TThread.h"
#include "ui/uKestrovaLiteBarras.h"

class TfrmConfirmarBAC : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmConfirmarBAC(QWidget* owner = nullptr);
  ~TfrmConfirmarBAC() override;

  // Written by the caller.
  Currency Importe;
  // Read by the caller after 1.
  std::string UltimosCuatro, NumeroReferencia, MarcaTarjeta, Voucher;
  // Whether showing the dialog starts the worker (the drawings of the form
  // clear it).
  bool IniciarAlMostrar = true;

  TKestrovaLiteFormHeader* CaptionTitulo;
  QLabel *lblEstado, *lblVentasTit2, *lblTotal;
  TKestrovaLiteFormFooter* Footer;
  QAction *actGrabar, *actCancelar;

  // The worker's reports, on the main thread.
  void ErrorInicializacion();
  void ErrorPrograma(const std::string& texto);
  void AprobadaConError(const TTransaccionEMV& r);
  void Respuesta(const TTransaccionEMV& r);

  struct TEnlace;

 public slots:
  void actCancelarExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int resultado) override;

 private:
  std::shared_ptr<TEnlace> enlace_;
  bool iniciado_ = false;
};

// The text of an approved reply the program failed after.
std::string TextoAprobadaConErrorBAC(const TTransaccionEMV& r, Currency importe);

// Prints the voucher's lines on the ticket printer "/Impresora": a network
// printer gets one raw job "Voucher BAC", a system printer the document
// "Kestrova - Voucher BAC"; any other name prints nothing.
void ImprimirVoucherBAC(const std::string& voucher);

class TConfirmarBACThread : public TThread {
 public:
  explicit TConfirmarBACThread(std::shared_ptr<TfrmConfirmarBAC::TEnlace> enlace, Currency importe);
  Currency Importe;
  TTransaccionEMV Resultado;

 protected:
  void Execute() override;

 private:
  std::shared_ptr<TfrmConfirmarBAC::TEnlace> enlace_;
};
