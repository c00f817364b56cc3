#pragma once
// TConfirmarMPTransferenciaThread: the worker of the incoming-transfer
// dialog. Steps: the token (the company's four Mercado Pago values into the
// dialog's client; without token and user id the chain ends), the account's
// name, then the transfers of the last three minutes searched every
// TiemposMercadoPago.Paso ms until one matches the amount and is not used
// yet; the whole answer then goes to the dialog, which lists the candidates
// (CandidatosTransferencia), and the worker ends.
//
// Stopping: as the other Mercado Pago workers.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "payments/uMercadoPago.h"
#include "platform/Currency.h"
#include "payments/uConfirmarMPThread.h"

// One transfer the cashier may confirm.
struct TTransferenciaMP {
  std::string Descripcion, Referencia;
  Currency Importe;
};

// The transfers of a search answer ("results", in order) within ±10 % of
// `pedido` whose external reference no cash movement holds as its payment
// reference (MovCaja.sRefPago, looked up with the reference bound). The
// description: the payer's e-mail when set, then its identification type
// and number, all joined by blanks.
std::vector<TTransferenciaMP> CandidatosTransferencia(const std::string& respuesta, Currency pedido);

class IVistaConfirmarMPTransferencia {
 public:
  virtual ~IVistaConfirmarMPTransferencia() = default;
  virtual void ObtenerTokenFinish() = 0;
  virtual void ObtenerEmpresaFinish(const std::string& nombre) = 0;
  virtual void RecibirPagoFinish(const std::string& respuesta) = 0;
};

class TConfirmarMPTransferenciaThread : public TTrabajoMP {
 public:
  TConfirmarMPTransferenciaThread(IVistaConfirmarMPTransferencia& vista, tMercadoPago& cliente,
                                  const std::atomic<bool>& cerrando, Currency importe);
  ~TConfirmarMPTransferenciaThread() override;

 protected:
  void Execute() override;

 private:
  IVistaConfirmarMPTransferencia& vista_;
  tMercadoPago& mp_;
  const Currency importe_;
};
