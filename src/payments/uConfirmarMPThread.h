#pragma once
// TConfirmarMPThread: the worker of the Mercado Pago QR dialog, and the texts
// and rules its dialog shows the outcome with.
//
// Steps, in order, each logged "<step>Execute in/out" and handing its result
// to the dialog through a synchronised call logged "<step>Finish in/out":
// ObtenerToken (the account's values into the dialog's client; without a
// token and user id the chain ends), ObtenerEmpresa (the account's brand
// name), EnviarPago (the QR order of the point of sale and the POS's QR
// image), then ElPagoEstaAprobado, which polls the merchant order of the
// worker's new external reference, grading the connection after every poll,
// until the order is "closed" or the worker is stopped. A refused order
// does not stop the polling, so a later payment of the reference is found.
//
// Stopping: the worker ends without touching its dialog once Terminate() is
// called or the dialog's closing flag is raised; a synchronised call that
// comes in after either is dropped. The dialog raises the flag and joins the
// worker before it goes (the destructor joins too).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "checkout/uProveedoresPago.h"
#include "payments/uMercadoPago.h"
#include "platform/Currency.h"
#include "platform/TThread.h"

// One poll's outcome, copied into the dialog.
struct TResultadoPagoMP {
  TPaymentStatus Estado;
  std::string IdPago, Referencia;
  Currency Pagado;
  TResultMediosDePago Resultado;
};

// The Finish parts, run on the main thread.
class IVistaConfirmarMP {
 public:
  virtual ~IVistaConfirmarMP() = default;
  virtual void ObtenerTokenFinish() = 0;  // no token: the failure text
  virtual void ObtenerEmpresaFinish(const std::string& nombre) = 0;
  // The order's id ("---" refused), the POS's QR image address ("" none)
  // and the image's bytes.
  virtual void EnviarPagoFinish(const std::string& idOrden, const std::string& imagen, const std::string& png) = 0;
  virtual void CalidadFinish(int32_t porcentaje) = 0;
  virtual void ElPagoEstaAprobadoFinish(const TResultadoPagoMP& r) = 0;
};

// What the Mercado Pago dialog workers share: created suspended with a
// 4 MiB stack; they stop at Terminate() or at their dialog's closing flag,
// pause without outliving either, and hand each step's result to the dialog
// on the main thread, logged "<step>Finish in/out", dropped once stopping.
class TTrabajoMP : public TThread {
 protected:
  explicit TTrabajoMP(const std::atomic<bool>& cerrando);
  bool Detener() const { return Terminated() || cerrando_.load(); }
  // True when it ended early because the worker is stopping.
  bool Esperar(int32_t ms);
  // Runs `finish` on the main thread unless the worker is stopping.
  void Finish(const char* paso, const std::function<void()>& finish);
  // The company's four Mercado Pago values into `mp`; whether it has both a
  // token and a user id.
  bool CopiarCuenta(tMercadoPago& mp);

  const std::atomic<bool>& cerrando_;
};

class TConfirmarMPThread : public TTrabajoMP {
 public:
  // Created suspended; Start() runs it. `vista`, `cliente` and `cerrando`
  // belong to the dialog and outlive the worker; while it runs, the client
  // waits and stops with it (its Esperar and Detenido).
  TConfirmarMPThread(IVistaConfirmarMP& vista, tMercadoPago& cliente, const std::atomic<bool>& cerrando,
                     Currency importe, Currency cashOut, int32_t pv);
  ~TConfirmarMPThread() override;

  // The external reference of this opening (set when the worker starts).
  std::string Referencia() const;

 protected:
  void Execute() override;

 private:
  IVistaConfirmarMP& vista_;
  tMercadoPago& mp_;
  const Currency importe_, cashOut_;
  const int32_t pv_;
  mutable std::mutex m_;
  std::string referencia_;
};

// The status text of an order that was not published: "Solicitud de pago
// rechazada" when the POS has a QR image (the order itself failed), else by
// the QR-image request's status.
std::string TextoPagoRechazado(bool conImagen, int32_t estadoQR);
// The status text of a payment "in_process", by its detail.
std::string TextoPagoEnProceso(const std::string& detalle);
// A paid amount that differs from the requested one: the status text, which
// the warning box shows too.
std::string TextoMontoDiferente(Currency pedido, Currency pagado);
// Whether a closed order's paid amount approves the requested one (less
// than 1 apart).
bool MontoPagadoAprueba(Currency pagado, Currency pedido);

// How the dialog shows the connection grade.
struct TIndicadorConexionMP {
  std::string Texto;   // lblConexion
  bool Panel = false;  // pnlConexion shown
  bool QR = true;      // BarcodeQR and lblEsperandoPago shown
};
TIndicadorConexionMP IndicadorConexionMP(int32_t porcentaje);

inline constexpr const char* kTextoSinAutorizacionMP =
    "No se puede obtener la autorización de Mercado Pago. Verifique si tiene Internet o sus credenciales de acceso.";
