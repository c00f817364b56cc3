#pragma once
// TfrmConfirmarMPPoint: collects one card payment on the Mercado Pago Point
// reader named by "/mpDevice_Name": its worker (payments/
// uconfirmarmppointthread.h) clears the reader's pending intent, sends one
// for the amount and searches the payments of the reference until one is
// approved; 1 when the approved amount is less than 1 from the requested.
//
// Without the account's credentials nothing starts. Esc (or "Cancelar")
// clears the intent on the reader (with a token), searches the reference's
// payments once more and closes with 2: a payment approved before the cancel
// reached the reader is logged and shown to the cashier (Point payments have
// no refund in the program), never taken as this payment; closing
// the window otherwise stops the worker and leaves the reader as it is. F10
// retries with a new reference.
//
// The caller writes lblTotal, Importe and Referencia, and reads IdPago,
// Estado and Aprobado after 1.
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>

#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uconfirmarmppointthread.h"
#include "payments/uMercadoPago.h"

class QAction;

// The text of an intent whose answer was lost.
std::string TextoIntentoInciertoPoint(const std::string& referencia);
// The text of a payment approved on the reader after its cancel.
std::string TextoPagoPointTrasCancelar(Currency aprobado, const std::string& idPago);

class TfrmConfirmarMPPoint : public TfrmMarcoConfirmarMP, public IVistaConfirmarMPPoint {
  Q_OBJECT

 public:
  explicit TfrmConfirmarMPPoint(QWidget* owner = nullptr);
  ~TfrmConfirmarMPPoint() override;

  Currency Importe, Aprobado;
  std::string Referencia, Estado, IdPago;

  QWidget* pnlImage;
  QLabel* imgMP1;
  QAction *actReintentar, *actCancelar;

  bool TrabajoEnCurso() const;
  void reject() override { actCancelarExecute(); }

  void SinAutorizacionFinish() override;
  void EnviarIntentoFinish(const std::string& idIntento, const std::string& referencia, bool incierto) override;
  void PagoEncontradoFinish(const std::string& estado, Currency aprobado, const std::string& idPago) override;

 public slots:
  void actCancelarExecute();
  void actReintentarExecute();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int resultado) override;

 private:
  void Iniciar();
  void Detener();
  void AvisarPagoTrasCancelar(tMercadoPago& mp);

  std::unique_ptr<tMercadoPago> mp_;
  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarMPPointThread> hilo_;
  bool iniciado_ = false;
};
