#pragma once
// TfrmConfirmarQRBind: collects one payment with the bank QR code of the
// point of sale's cash register ("Bind (QR)"). Its worker
// (payments/uqrbindthread.h) gets the static QR code, creates the sale
// order for the amount and follows the order's notifications; the code is
// drawn on screen while the customer pays. Credited within 1.0 of the
// amount it closes with 1; credited with another amount it warns and stays
// open; rejected, or nothing within 180 s, it says so and stays open.
//
// Without the cash-register code it shows the configuration notice and the
// link to the company's configuration page, and sends nothing. Esc (or the
// footer's "Cancelar", or closing the window) stops the worker, deletes the
// order at the bank, reads its notifications once more and closes with 2: a
// credit that came just then is logged with its identifier and shown to the
// cashier, never taken as this payment nor charged back. After 20 s, with
// "/PermitirPagoManualMP" on, the footer offers "Confirmar": after the
// supervisor code where the company asks for it, the dialog closes with 1,
// the reference "MANUAL" and the state "MANUAL".
//
// The caller writes lblTotal and Importe before showing it and reads
// Referencia (the bank's transaction identifier), Estado and Aprobado after 1.
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <memory>
#include <string>

#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uqrbind.h"
#include "payments/uqrbindthread.h"

// The text of a bank-QR payment credited after the cashier cancelled it.
std::string TextoPagoQRBindTrasCancelar(Currency acreditado, const std::string& identificador);
// The text of an order the bank did not delete at the cancel.
std::string TextoOrdenQRBindSinBaja(int64_t idOrden);

class TfrmConfirmarQRBind : public TfrmMarcoConfirmarMP, public IVistaQRBind {
  Q_OBJECT

 public:
  explicit TfrmConfirmarQRBind(QWidget* owner = nullptr);
  ~TfrmConfirmarQRBind() override;

  Currency Importe;  // written by the caller
  // Read by the caller after 1.
  std::string Referencia, Estado;
  Currency Aprobado;

  QWidget* pnlBarCode;
  QLabel *BarcodeQR, *lblEmpresa;
  QTimer* TimerConfirmarManual;

  bool TrabajoEnCurso() const;
  void reject() override { actCancelarExecute(); }

  void QREstaticoFinish() override;
  void EnviarPagoFinish(int64_t idOrden, const std::string& qrCode) override;
  void ElPagoEstaAprobadoFinish(const std::string& estado, const std::string& identificador,
                                Currency aprobado) override;

  // Every close stops the worker first.
  void done(int resultado) override;

 public slots:
  void actCancelarExecute();
  void ConfirmarManual();

 protected:
  void FormShow() override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void Detener();
  // Deletes the order once (when there is one), then tells of a credit it
  // still finds, else of an order the bank did not delete.
  void BorrarOrden();
  // True when a credit was told (now or while the dialog showed).
  bool AvisarPagoTrasCancelar(int64_t idOrden);

  std::unique_ptr<TQRBind> bind_;
  std::atomic<bool> cerrando_{false};
  std::unique_ptr<TQRBindThread> hilo_;
  bool iniciado_ = false;
};

inline constexpr const char* kTextoConfigurarQRBind =
    "Verifique esten configurados los parametros de QR Bind en la página de configuración de su Empresa.";
