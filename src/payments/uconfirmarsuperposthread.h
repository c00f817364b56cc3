#pragma once
// TConfirmarSuperPosThread: the worker of one SuperPos payment. EnviarPago
// posts the operation (a new GUID as its reference, card or QR) and hands
// the device's operation id to the dialog; ElPagoEstaAprobado then reads the
// operation's status every 250 ms until it is final (3, 4, 5 or 100) and
// hands it on. Only final statuses reach the dialog. Each step is logged
// "<step>Execute in/out" and its synchronised part "<step>Finish in/out"
// (TTrabajoMP), which is dropped once the dialog is closing.
#include <atomic>
#include <mutex>
#include <string>

#include "payments/uConfirmarMPThread.h"
#include "payments/uSuperPos.h"

class IVistaSuperPos {
 public:
  virtual ~IVistaSuperPos() = default;
  // The operation id ("" refused) and the device's error text.
  virtual void EnviarPagoFinish(const std::string& idOperacion, const std::string& error) = 0;
  virtual void ElPagoEstaAprobadoFinish(const std::string& status, const std::string& referencia) = 0;
};

class TConfirmarSuperPosThread : public TTrabajoMP {
 public:
  TConfirmarSuperPosThread(IVistaSuperPos& vista, const std::atomic<bool>& cerrando, Currency importe, bool qr);
  ~TConfirmarSuperPosThread() override;

  // The running operation's id ("" none yet) and the last error text.
  std::string IdOperacion() const;
  std::string Error() const;

 protected:
  void Execute() override;

 private:
  IVistaSuperPos& vista_;
  const Currency importe_;
  const bool qr_;
  TSuperPos cliente_;
  mutable std::mutex m_;
  std::string idOperacion_, error_;
};
