#pragma once
// TQRBindThread: the worker of one bank-QR payment ("Bind (QR)").
//
// Steps, each logged "<step>Execute in/out" on the timing channel and
// handing its result to the dialog through a synchronised call logged
// "<step>Finish in/out": QREstatico asks the cash register's static QR code
// every 100 ms until the bank gives it; EnviarPago creates the closed
// pending sale order for the amount; after 15 s ElPagoEstaAprobado queries
// the order's payment notifications every 3 s until one carries a state,
// and hands it to the dialog; a state other than "acreditado" is handed on
// after one more query each time. After 180 s of waiting in all it stops
// querying and hands on the empty state, then ends.
//
// Stopping: the worker ends without touching its dialog once Terminate() is
// called or the dialog's closing flag is raised (TTrabajoMP). The order id
// is taken once (TomarOrden): an order created while the dialog was closing
// is deleted by the worker itself, any other by the dialog.
#include <atomic>
#include <cstdint>
#include <string>

#include "payments/uConfirmarMPThread.h"
#include "payments/uqrbind.h"

// The Finish parts, run on the main thread.
class IVistaQRBind {
 public:
  virtual ~IVistaQRBind() = default;
  virtual void QREstaticoFinish() = 0;
  // The order's id (-1 refused) and the static QR text ("" none).
  virtual void EnviarPagoFinish(int64_t idOrden, const std::string& qrCode) = 0;
  virtual void ElPagoEstaAprobadoFinish(const std::string& estado, const std::string& identificador,
                                        Currency aprobado) = 0;
};

class TQRBindThread : public TTrabajoMP {
 public:
  // Created suspended. `vista`, `cliente` and `cerrando` belong to the
  // dialog and outlive the worker.
  TQRBindThread(IVistaQRBind& vista, TQRBind& cliente, const std::atomic<bool>& cerrando, Currency importe);
  ~TQRBindThread() override;

  // The order created and not yet deleted (-1 none); taking it leaves -1.
  int64_t TomarOrden() { return orden_.exchange(-1); }

  int32_t Transcurrido = 0;  // milliseconds waited
  std::string Identificador, Estado;
  Currency Aprobado;

 protected:
  void Execute() override;

 private:
  bool ElPagoEstaAprobado();

  IVistaQRBind& vista_;
  TQRBind& bind_;
  const Currency importe_;
  std::atomic<int64_t> orden_{-1};
};
