#pragma once
// TConfirmarMPPointThread: the worker of the Mercado Pago Point dialog.
//
// Steps: the token (the company's credentials into the dialog's client; a
// token obtained becomes the company's; without token and user id the chain
// ends), clearing the intent pending on the reader "/mpDevice_Name", sending
// the new intent (the reference without "-" and in upper case), then
// searching the payments of that reference until one is approved. A payment
// in another state is reported and the search goes on, so a later approved
// payment of the same reference still approves. An intent refused (its
// result not a number above 0) ends the worker.
//
// Stopping: as TConfirmarMPThread (payments/uConfirmarMPThread.h): once
// Terminate() is called or the dialog's closing flag is raised the worker
// ends without touching its dialog.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "payments/uMercadoPago.h"
#include "platform/Currency.h"
#include "payments/uConfirmarMPThread.h"

// The synchronised parts, run on the main thread.
class IVistaConfirmarMPPoint {
 public:
  virtual ~IVistaConfirmarMPPoint() = default;
  virtual void SinAutorizacionFinish() = 0;
  // The intent's result: its id, or the refusal ("-1" or the answer);
  // `incierto`: its answer was lost, the reader may hold it.
  virtual void EnviarIntentoFinish(const std::string& idIntento, const std::string& referencia, bool incierto) = 0;
  // A payment of the reference was found.
  virtual void PagoEncontradoFinish(const std::string& estado, Currency aprobado, const std::string& idPago) = 0;
};

class TConfirmarMPPointThread : public TTrabajoMP {
 public:
  TConfirmarMPPointThread(IVistaConfirmarMPPoint& vista, tMercadoPago& cliente, const std::atomic<bool>& cerrando,
                          Currency importe, std::string referencia);
  ~TConfirmarMPPointThread() override;

 protected:
  void Execute() override;

 private:
  IVistaConfirmarMPPoint& vista_;
  tMercadoPago& mp_;
  const Currency importe_;
  std::string referencia_;
};

// An intent result read as an integer; -1 for a text that is not one.
int64_t NumeroDeIntento(const std::string& idIntento);
