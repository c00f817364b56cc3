#pragma once
// TfrmConfirmarYappy: collects one payment with a Yappy dynamic QR code.
// Its worker (payments/uconfirmaryappythread.h) opens the session, shows
// the code and follows the transaction: completed it closes with 1 and
// hands back the transaction id as IdPago; expired, declined or failed it
// closes with 2. A failed session or QR request leaves its message on
// screen until the cashier cancels, retries (F10) or closes.
//
// Without the branch's keys and the device id it starts nothing. Esc (or
// "Cancelar") closes the session at Yappy: granted, Estado "CANCELED" and
// 2; refused, the notice, Estado "CONFLICT", and the dialog stays open.
// Either way the cancel then reads the status of the transaction whose code
// it showed: a payment Yappy completed before the cancel reached it closes
// the dialog with 1 and its transaction, as the worker would have.
//
// The caller writes lblTotal, Importe and Referencia before showing it and
// reads IdPago, Estado, Descripcion and Resultado after it closes.
#include <QAction>
#include <QLabel>

#include <atomic>
#include <memory>
#include <string>

#include "checkout/uProveedoresPago.h"
#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uconfirmaryappythread.h"

class TfrmConfirmarYappy : public TfrmMarcoConfirmarMP, public IVistaYappy {
  Q_OBJECT

 public:
  explicit TfrmConfirmarYappy(QWidget* owner = nullptr);
  ~TfrmConfirmarYappy() override;

  Currency Importe;
  std::string Referencia;
  std::string Estado, IdPago, Descripcion;
  TResultMediosDePago Resultado;

  QWidget* pnlImage;
  QLabel* BarcodeQR1;
  QAction *actReintentar, *actCancelar;

  bool TrabajoEnCurso() const;
  void reject() override;

  void Mensaje(const std::string& texto) override;
  void MostrarQR(const std::string& qr) override;
  void Final(const std::string& status) override;

  // Every close stops the worker first.
  void done(int resultado) override;

 public slots:
  void actCancelarExecute();
  void actReintentarExecute();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Iniciar();
  void Detener();

  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarYappyThread> hilo_;
  bool iniciado_ = false;
  // The transaction of the QR code on screen ("" before one is shown).
  std::string transaccionMostrada_;
};
