#pragma once
// TConfirmarYappyThread: the worker of one Yappy payment. With the branch's
// keys it opens a device session, asks a QR code for the amount, hands it
// to the dialog and reads the transaction's status, one request right after
// the other, until it is "COMPLETED", "EXPIRED", "DECLINED" or "FAILED",
// which it hands on. Every message goes to the dialog through a
// synchronised call, dropped once the dialog is closing (TTrabajoMP).
#include <atomic>
#include <string>

#include "payments/uConfirmarMPThread.h"
#include "payments/uyappy.h"

class IVistaYappy {
 public:
  virtual ~IVistaYappy() = default;
  virtual void Mensaje(const std::string& texto) = 0;
  virtual void MostrarQR(const std::string& qr) = 0;
  // A final status.
  virtual void Final(const std::string& status) = 0;
};

class TConfirmarYappyThread : public TTrabajoMP {
 public:
  TConfirmarYappyThread(IVistaYappy& vista, const std::atomic<bool>& cerrando, Currency importe);
  ~TConfirmarYappyThread() override;

  std::string Estado;  // the transaction status last read (worker only)

 protected:
  void Execute() override;

 private:
  IVistaYappy& vista_;
  const Currency importe_;
};
