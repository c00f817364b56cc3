#pragma once
// TfrmConfirmarSuperPos: collects one payment on the SuperPos device of the
// local network ("PVS - SuperPos" by card, "PVS - SuperPos QR" by QR). Its
// worker (payments/uconfirmarsuperposthread.h) posts the operation and
// follows its status; approved (5) the dialog closes with 1 and hands back
// the device's operation id; any other final status is shown and the
// dialog stays open. There is no manual confirmation.
//
// Without "/SuperPosHost" and "/SuperPosAccessToken" it shows its initial
// texts and sends nothing. Esc (or the footer's "Cancelar") stops the
// worker, cancels the operation on the device, reads its status once more
// and closes with 2: an operation approved before the cancel reached the
// device is logged and shown to the cashier (the device has no reversal in
// the program), never taken as this payment.
//
// The caller writes lblTotal, Importe, Comprobante and ModoQR before showing
// it and reads IdPago and Estado after it closes.
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>

#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uconfirmarsuperposthread.h"

// The text of an operation approved on the device after its cancel.
std::string TextoPagoSuperPosTrasCancelar(Currency importe, const std::string& idOperacion);

class TfrmConfirmarSuperPos : public TfrmMarcoConfirmarMP, public IVistaSuperPos {
  Q_OBJECT

 public:
  explicit TfrmConfirmarSuperPos(QWidget* owner = nullptr);
  ~TfrmConfirmarSuperPos() override;

  Currency Importe;
  std::string Comprobante;  // in; the operation's reference once a status arrives
  bool ModoQR = false;
  std::string Estado, IdPago;

  QLabel* Image1;
  QTimer* TimerConfirmarManual;  // never started: no manual confirmation

  bool TrabajoEnCurso() const;
  void reject() override { actCancelarExecute(); }

  void EnviarPagoFinish(const std::string& idOperacion, const std::string& error) override;
  void ElPagoEstaAprobadoFinish(const std::string& status, const std::string& referencia) override;

  // Every close stops the worker first.
  void done(int resultado) override;

 public slots:
  void actCancelarExecute();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Detener();

  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarSuperPosThread> hilo_;
  bool iniciado_ = false;
};
