#pragma once
// TfrmConfirmarMP: collects one payment with the Mercado Pago QR code of the
// point of sale. It publishes the order for the amount (plus the cash-out)
// on the POS, shows the POS's QR image for the customer, polls the merchant
// order on its worker (payments/uConfirmarMPThread.h) while grading the
// connection, and closes with 1 when the paid amount matches.
//
// Without the account's credentials it shows the configuration text and
// starts nothing; Esc closes it with 2. Esc (or the footer's "Cancelar")
// stops the worker, deletes the published order, reads its merchant order
// once more and closes with 2; closing the window otherwise does the same.
// A payment made just before the order was deleted is logged with its id
// and shown to the cashier, never taken as this payment nor refunded. After 20 s, with
// "/PermitirPagoManualMP" on, the footer offers "Confirmar": the operation
// code typed (or "MANUAL") becomes the payment id of a line whose state is
// "MANUAL"; when the company asks for a supervisor code, that comes first.
//
// The caller writes lblTotal, Importe, CashOut and Referencia before showing
// it and reads IdPago, Resultado and the other values after 1.
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>

#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uConfirmarMPThread.h"
#include "payments/uMercadoPago.h"

class QAction;

// The text of a QR payment made after the cashier cancelled it.
std::string TextoPagoQRTrasCancelar(Currency pagado, const std::string& idPago);

class TfrmConfirmarMP : public TfrmMarcoConfirmarMP, public IVistaConfirmarMP {
  Q_OBJECT

 public:
  explicit TfrmConfirmarMP(QWidget* owner = nullptr);
  ~TfrmConfirmarMP() override;

  // Written by the caller.
  Currency Importe, CashOut;
  std::string Referencia;
  // Read by the caller after 1.
  std::string IdPago, Estado, NombreCuenta;
  Currency Aprobado;
  TResultMediosDePago Resultado;
  // The last order's id ("" none yet).
  std::string UltimaOrden;

  QWidget* pnlBarCode;
  QLabel *BarcodeQR, *imgWifiGrande, *lblEmpresa;
  QAction *actGrabar, *actCancelar;
  QTimer* TimerConfirmarManual;

  // Whether the worker is running (started and not ended).
  bool TrabajoEnCurso() const;
  // Esc and the title bar's close cancel.
  void reject() override { actCancelarExecute(); }

  // The worker's Finish parts (main thread).
  void ObtenerTokenFinish() override;
  void ObtenerEmpresaFinish(const std::string& nombre) override;
  void EnviarPagoFinish(const std::string& idOrden, const std::string& imagen, const std::string& png) override;
  void CalidadFinish(int32_t porcentaje) override;
  void ElPagoEstaAprobadoFinish(const TResultadoPagoMP& r) override;

 public slots:
  void actCancelarExecute();
  void ConfirmarManual();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  void done(int resultado) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Detener();
  // Deletes the published order once per opening (when there is a token),
  // then tells of a payment it still finds.
  void BorrarOrden();
  void AvisarPagoTrasCancelar();

  std::unique_ptr<tMercadoPago> mp_;
  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TConfirmarMPThread> hilo_;
  bool ordenBorrada_ = false;
  bool iniciado_ = false;
};
