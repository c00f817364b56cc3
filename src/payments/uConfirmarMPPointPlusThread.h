#pragma once
// TConfirmarMPPointPlusThread: the worker of the Point Plus/Smart dialog.
//
// Steps: the company's token into the Point Plus unit and its connection
// history afresh; the order kept in "/paymentIntentId" (a payment not
// settled, also before a restart) read first: found paid it is reported
// and nothing more is sent, otherwise it is cancelled when still open (so
// no older order stays on the terminal) and forgotten; a new order on the terminal
// "/mpPointPlusDevice" for the amount, ticket number the reference's first
// 19 characters; then the order followed (its state and the connection
// grade after each read, every TiemposMercadoPago.Paso ms) until it is
// EXPIRED, CANCELED, ACTION_REQUIRED, FAILED or PROCESSED. PROCESSED and
// ACTION_REQUIRED are verified by reading the order's payment; any other end
// fails. Only the verification approves.
//
// Stopping: as the other Mercado Pago workers, at the dialog's closing flag
// or Terminate(), without touching the dialog.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"
#include "payments/uConfirmarMPThread.h"

// The synchronised parts, run on the main thread.
class IVistaConfirmarMPPointPlus {
 public:
  virtual ~IVistaConfirmarMPPointPlus() = default;
  // The order was sent: created (its id) or not (the error text shown).
  virtual void EnvioFinish(bool creada, const std::string& idOrden, const std::string& error, bool sinConexion) = 0;
  // One read of the order: its state (upper case; "" unread) and paid amount.
  virtual void EstadoFinish(const std::string& estado, Currency pagado) = 0;
  virtual void CalidadFinish(int32_t porcentaje) = 0;
  // The verification read: whether it succeeded, the status and paid amount
  // it gave, and the card details. `procesada`: the terminal reported the
  // order processed (paid), so a verification that fails never drops it.
  virtual void VerificarFinish(bool leido, const std::string& estado, Currency pagado, const std::string& idOrden,
                               const TResultMediosDePago& resultado, bool procesada) = 0;
  // The order ended in another state.
  virtual void FallarFinish(const std::string& estado) = 0;
  // The order saved from an earlier payment was found paid (its id and
  // amount): nothing was sent for this one.
  virtual void OrdenAnteriorPagadaFinish(const std::string& idOrden, Currency pagado) = 0;
  virtual void FinFinish() = 0;
};

class TConfirmarMPPointPlusThread : public TTrabajoMP {
 public:
  TConfirmarMPPointPlusThread(IVistaConfirmarMPPointPlus& vista, const std::atomic<bool>& cerrando, Currency importe,
                              std::string referencia);
  ~TConfirmarMPPointPlusThread() override;

 protected:
  void Execute() override;

 private:
  IVistaConfirmarMPPointPlus& vista_;
  const Currency importe_;
  const std::string referencia_;
};

// How many times the verification of a processed order is read.
inline constexpr int kLecturasVerificacionPointPlus = 3;

// An order state (upper case) that means the customer paid it.
bool OrdenPagadaPointPlus(const std::string& estado);
// An order state that is over without a payment (nothing to cancel).
bool OrdenTerminadaPointPlus(const std::string& estado);
// Forgets the saved order "/paymentIntentId" when it is `idOrden` (a
// settled payment), in the settings file too.
void OlvidarOrdenPointPlus(const std::string& idOrden);

// The texts of the dialog.
// The state text of an order state; "" for an empty state (nothing changes).
std::string TextoEstadoPointPlus(const std::string& estado);
// The text of a failed order by its state.
std::string TextoFalloPointPlus(const std::string& estado);
// Whether that state clears the dialog's order id.
bool EstadoLiberaOrdenPointPlus(const std::string& estado);
// The verification: approved exactly when read, "APPROVED" and less than
// 0.01 from the requested amount; otherwise the error text.
bool VerificacionPointPlus(bool leido, const std::string& estado, Currency pagado, Currency pedido,
                           std::string& texto);

struct TIndicadorConexionPointPlus {
  std::string Texto;
  bool Panel = false, Imagen = true, Estado = true, WifiGrande = false;
};
TIndicadorConexionPointPlus IndicadorConexionPointPlus(int32_t porcentaje);

inline constexpr const char* kTextoNoCancelablePointPlus =
    "El pago enviado no puede ser cancelado. Cancelelo manualmente en el Point presionando la tecla ROJA/INICIO.";
