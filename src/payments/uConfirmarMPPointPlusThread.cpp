/*
 * Runs one card-terminal payment on a worker thread, from settling an older saved order to
 * verifying the new one, and supplies the state tests and texts that go with it. Execute copies
 * the shared settings under their locks, does the slow service calls without them, and hands each
 * result to the view through Finish. Its steps run strictly in order, and a stop request ends the
 * run at the next check. The free functions below keep no state of their own, though
 * OlvidarOrdenPointPlus changes the shared settings and their file.
 */
#include "payments/uConfirmarMPPointPlusThread.h"

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uMercadoPago.h"
#include "payments/umercadopagopoint.h"
#include "platform/TextoAscii.h"

// The view is held by reference and must outlive the worker; the amount and reference are copies,
// so they stay fixed for the whole run.
TConfirmarMPPointPlusThread::TConfirmarMPPointPlusThread(IVistaConfirmarMPPointPlus& vista,
                                                         const std::atomic<bool>& cerrando, Currency importe,
                                                         std::string referencia)
    : TTrabajoMP(cerrando),
      vista_(vista),
      importe_(importe),
      referencia_(std::move(referencia)) {}

// Waits for the thread here, before the members are destroyed, because Execute still reads vista_,
// importe_ and referencia_.
TConfirmarMPPointPlusThread::~TConfirmarMPPointPlusThread() { TerminarYEsperar(); }

void TConfirmarMPPointPlusThread::Execute() {
  const int32_t paso = TiemposMercadoPago.Paso;
  LogTiempo("IniciarExecute in");
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
  }
  TMercadoPagoPointPlus::ReiniciarHistorial();
  std::string anterior, terminal;
  {
    // Both values are copied in one locked block, so the service calls that follow work on local
    // strings and don't hold the lock.
    TGuardaBloqueo l(BloqueoConfiguracion);
    anterior = RecortarBlancos(LocalPOS.paymentIntentId);
    terminal = RecortarBlancos(LocalPOS.mpPointPlusDevice);
  }
  // An older order still saved (a payment not settled, also one of before a
  // restart) is asked for first: a paid one is reported and never
  // cancelled, and this payment waits for the cashier; any other is
  // cancelled so nothing older stays on the terminal.
  if (!anterior.empty()) {
    std::string estadoAnterior, leido;
    Currency pagadoAnterior;
    TMercadoPagoPointPlus::ObtenerEstadoOrden(anterior, estadoAnterior, leido, pagadoAnterior);
    if (OrdenPagadaPointPlus(estadoAnterior)) {
      LogError("Mercado Pago Point Plus/Smart: la orden anterior " + anterior + " figura pagada (" + estadoAnterior +
               ")");
      // Forgotten before it is reported, so the next payment doesn't find the same paid order and
      // stop again.
      OlvidarOrdenPointPlus(anterior);
      LogTiempo("IniciarExecute out");
      Finish("OrdenAnterior", [&] { vista_.OrdenAnteriorPagadaFinish(anterior, pagadoAnterior); });
      return;
    }
    // A state in neither set, such as CREATED or an empty one, counts as still open and gets a
    // cancel request.
    if (!OrdenTerminadaPointPlus(estadoAnterior)) TMercadoPagoPointPlus::CancelarOrden(anterior);
    OlvidarOrdenPointPlus(anterior);
  }
  LogTiempo("IniciarExecute out");
  if (Detener()) return;

  LogTiempo("EnviarPagoExecute in");
  std::string idOrden, error;
  bool sinConexion = false;
  // A reference of 25 characters gives a ticket of its first 19; a shorter one is used whole.
  const std::string ticket = referencia_.substr(0, 19);
  const bool creada =
      TMercadoPagoPointPlus::CrearOrden(terminal, referencia_, ticket, idOrden, error, importe_, sinConexion);
  LogTiempo("EnviarPagoExecute out");
  Finish("EnviarPago", [&] { vista_.EnvioFinish(creada, idOrden, error, sinConexion); });
  // The view already has the error from EnvioFinish; this exit doesn't call FinFinish.
  if (!creada) return;
  // Closed while the order was being created: the dialog never learnt its
  // id, so the order is cancelled here rather than left payable on the
  // terminal.
  if (Detener()) {
    LogTiempo("EnviarPago: la ventana se cerró, se cancela la orden " + idOrden);
    TMercadoPagoPointPlus::CancelarOrden(idOrden);
    return;
  }

  LogTiempo("SeguirOrdenExecute in");
  std::string estado;
  for (;;) {
    if (Detener()) return;
    std::string leido, idLeido;
    Currency pagado;
    TMercadoPagoPointPlus::ObtenerEstadoOrden(idOrden, leido, idLeido, pagado);
    // Kept outside the loop body because the branches after the loop choose by the last state
    // read.
    estado = leido;
    Finish("Estado", [&] { vista_.EstadoFinish(leido, pagado); });
    if (Esperar(paso)) return;
    const int32_t calidad = TMercadoPagoPointPlus::CalcularCalidadConexion();
    Finish("Calidad", [&] { vista_.CalidadFinish(calidad); });
    // Tested after the wait and the connection grade, so a final state also stays on screen for
    // one step before the verification or failure replaces it.
    if (estado == "EXPIRED" || estado == "CANCELED" || estado == "ACTION_REQUIRED" || estado == "FAILED" ||
        estado == "PROCESSED")
      break;
  }
  LogTiempo("SeguirOrdenExecute out");
  if (Detener()) return;

  if (estado == "PROCESSED" || estado == "ACTION_REQUIRED") {
    LogTiempo("VerificarExecute in");
    Currency pagado;
    std::string verificado, id;
    TResultMediosDePago resultado;
    bool leido = false;
    // A paid order is read a few times before the cashier is asked.
    const int lecturas = estado == "PROCESSED" ? kLecturasVerificacionPointPlus : 1;
    for (int i = 0; i < lecturas && !leido; ++i) {
      // The wait comes only between reads: a processed order gets up to three reads with two
      // waits, and the first success ends the loop.
      if (i > 0 && Esperar(paso)) return;
      // Set again for each attempt, so a failed read can't leave another value as the order to ask
      // for.
      id = idOrden;
      leido = TMercadoPagoPointPlus::ObtenerPagoOrden(pagado, verificado, id, resultado);
    }
    LogTiempo("VerificarExecute out");
    const bool procesada = estado == "PROCESSED";
    Finish("Verificar", [&] { vista_.VerificarFinish(leido, verificado, pagado, id, resultado, procesada); });
  } else {
    Finish("Fallar", [&] { vista_.FallarFinish(estado); });
  }
  Finish("Fin", [&] { vista_.FinFinish(); });
}

// ---------------------------------------------------------------------------
// Texts

namespace {
const char* const kCancelado = "El proceso de pago fue cancelado en el Point";
const char* const kRechazado = "El pago fue rechazado, reintente nuevamente o pruebe otro medio de pago";
const char* const kConflicto =
    "El pago enviado no puede ser cancelado. Cancélelo manualmente en el Point presionando la tecla ROJA/INICIO.";
}  // namespace

std::string TextoEstadoPointPlus(const std::string& e) {
  if (e.empty()) return "";
  if (e == "CREATED") return "Presione el botón VERDE/COBRAR en el Point para cobrar";
  if (e == "AT_TERMINAL") return "Acerca, inserta o desliza la tarjeta en el lector";
  if (e == "PROCESSING") return "Procesando el pago...";
  if (e == "APPROVED") return "Pago aprobado, verificando detalles...";
  if (e == "PROCESSED") return "Pago procesado, esperando confirmación final...";
  if (e == "FINISHED") return "Procesando el pago terminado";
  if (e == "ACTION_REQUIRED") return "Pago requiere confirmación, verificando...";
  if (e == "CANCELED") return kCancelado;
  if (e == "RECHAZADO") return kRechazado;
  if (e == "CONFLICT") return kConflicto;
  return "Respuesta no esperada: (" + e + ")";
}

// Shares its wording with TextoEstadoPointPlus, but the rejected state is spelled REJECTED here
// and RECHAZADO there. Unlike that function, an empty state gives the unexpected-answer text with
// empty parentheses.
std::string TextoFalloPointPlus(const std::string& e) {
  if (e == "CANCELED") return kCancelado;
  if (e == "ABANDONED") return "El pago fue abandonado";
  if (e == "ERROR") return "Ocurrió un error durante el proceso de pago";
  if (e == "REJECTED") return kRechazado;
  if (e == "CONFLICT") return kConflicto;
  return "Respuesta no esperada: (" + e + ")";
}

bool OrdenPagadaPointPlus(const std::string& e) { return e == "PROCESSED" || e == "APPROVED" || e == "FINISHED"; }

bool OrdenTerminadaPointPlus(const std::string& e) {
  return e == "CANCELED" || e == "EXPIRED" || e == "FAILED" || e == "REFUNDED" || e == "ABANDONED" || e == "ERROR";
}

void OlvidarOrdenPointPlus(const std::string& idOrden) {
  if (idOrden.empty()) return;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    // Compared under the lock, so a different order saved in the meantime is kept.
    if (LocalPOS.paymentIntentId != idOrden) return;
    LocalPOS.paymentIntentId.clear();
  }
  // Written after this function's lock is released. If the write fails, the id stays cleared in
  // memory and the failure is only logged.
  if (!TArchivoConfiguracion().GuardarConfig()) LogError("Point Plus: no se pudo guardar config.json");
}

bool EstadoLiberaOrdenPointPlus(const std::string& e) {
  return e == "CANCELED" || e == "ABANDONED" || e == "ERROR" || e == "REJECTED" || e == "CONFLICT" ||
         e == "RECHAZADO";
}

// On approval texto is left untouched. Otherwise the first failing test picks the detail: not
// read, then the state, then the amount.
bool VerificacionPointPlus(bool leido, const std::string& estado, Currency pagado, Currency pedido,
                           std::string& texto) {
  const Currency d = pagado - pedido;
  // The difference is taken without its sign, and the limit is exclusive: for 1500.00 requested,
  // 1499.995 passes and 1499.99 does not.
  const bool cerca = (d < Currency() ? -d : d) < Currency::FromRaw(100);
  if (leido && estado == "APPROVED" && cerca) return true;
  texto = "Error: El estado del pago o el monto no coinciden con lo esperado.\n";
  if (!leido)
    texto += "El pago no fue aprobado. Estado: " + estado;
  else if (estado != "APPROVED")
    texto += "Estado del pago no es APPROVED: " + estado;
  else
    texto += "El monto recibido no coincide con el esperado. Esperado: $" + MonedaATextoPunto(pedido, 2) +
             ", Recibido: $" + MonedaATextoPunto(pagado, 2);
  return false;
}

// The lower bounds are inclusive: 90 is stable, 89 and 30 are unstable, 29 is no connection. The
// flags follow the struct's order: Panel, Imagen, Estado, WifiGrande.
TIndicadorConexionPointPlus IndicadorConexionPointPlus(int32_t p) {
  if (p >= 90) return {"Conexión estable", false, true, true, false};
  if (p >= 30) return {"Conexión inestable", true, true, false, false};
  return {"Sin conexión", true, false, false, true};
}
