/*
 * Runs the QR payment chain on a worker thread, from the account values through brand name and
 * order to the polling, and holds the texts and the amount rule for its outcome. Network work
 * stays on the worker; each step hands its result to the view through Finish, which waits for the
 * main thread, so the locals its lambdas capture by reference are still alive. Esperar between
 * steps is the way out: it returns true once Detener holds, and Execute then returns with no
 * further view call.
 */
#include "payments/uConfirmarMPThread.h"

#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "platform/TextoAscii.h"

TTrabajoMP::TTrabajoMP(const std::atomic<bool>& cerrando) : TThread(true, 4 * 1024 * 1024), cerrando_(cerrando) {}

bool TTrabajoMP::Esperar(int32_t ms) {
  return Pausa(ms, [this] { return cerrando_.load(); });
}

void TTrabajoMP::Finish(const char* paso, const std::function<void()>& finish) {
  if (Detener()) return;
  Synchronize([&] {
    // The dialog may have started closing while this call waited.
    if (Detener()) return;
    LogTiempo(std::string(paso) + "Finish in");
    finish();
    LogTiempo(std::string(paso) + "Finish out");
  });
}

bool TTrabajoMP::CopiarCuenta(tMercadoPago& mp) {
  LogTiempo("ObtenerTokenExecute in");
  {
    // The lock keeps the four values consistent with each other and is released before any request
    // is made.
    TGuardaBloqueo l(BloqueoDatosPOS);
    mp.Client_id = LocalPOS.mpClient_id;
    mp.Client_secret = LocalPOS.mpClient_secret;
    mp.Access_token = LocalPOS.mpAccess_token;
    mp.User_id = LocalPOS.mpUser_id;
  }
  // Blank text counts as missing, so a token made of spaces ends the chain at ObtenerToken.
  const bool conToken = !RecortarBlancos(mp.User_id).empty() && !RecortarBlancos(mp.Access_token).empty();
  LogTiempo("ObtenerTokenExecute out");
  return conToken;
}

TConfirmarMPThread::TConfirmarMPThread(IVistaConfirmarMP& vista, tMercadoPago& cliente,
                                       const std::atomic<bool>& cerrando, Currency importe, Currency cashOut,
                                       int32_t pv)
    : TTrabajoMP(cerrando),
      vista_(vista),
      mp_(cliente),
      importe_(importe),
      cashOut_(cashOut),
      pv_(pv) {}

// Joins in this body, while vista_, mp_ and m_ still exist for Execute.
TConfirmarMPThread::~TConfirmarMPThread() { TerminarYEsperar(); }

std::string TConfirmarMPThread::Referencia() const {
  std::lock_guard<std::mutex> l(m_);
  return referencia_;
}

void TConfirmarMPThread::Execute() {
  const int32_t paso = TiemposMercadoPago.Paso;
  // The client's retries end with the worker too; the client gets its own
  // waits back when the worker ends.
  struct Restaurar {
    // Restores the client on every return path of Execute. The lambdas set below capture this
    // worker, so leaving them in the client would leave it calling a destroyed object.
    tMercadoPago& mp;
    std::function<void(int32_t)> esperar;
    ~Restaurar() {
      mp.Esperar = esperar;
      mp.Detenido = nullptr;
    }
  } restaurar{mp_, mp_.Esperar};
  mp_.Esperar = [this](int32_t ms) { Esperar(ms); };
  mp_.Detenido = [this] { return Detener(); };
  // The order and all its polls use this one reference. The worker reads its local copy; m_ guards
  // the member that Referencia hands to other threads.
  const std::string referencia = NuevoGUID();
  {
    std::lock_guard<std::mutex> l(m_);
    referencia_ = referencia;
  }

  if (!CopiarCuenta(mp_)) {
    Finish("ObtenerToken", [this] { vista_.ObtenerTokenFinish(); });
    return;
  }
  if (Esperar(paso)) return;

  LogTiempo("ObtenerEmpresaExecute in");
  const std::string nombre = LocalPOS.EmpresaMercadoPago;
  LogTiempo("ObtenerEmpresaExecute out");
  Finish("ObtenerEmpresa", [&] { vista_.ObtenerEmpresaFinish(nombre); });
  if (Esperar(paso)) return;

  LogTiempo("EnviarPagoExecute in");
  const std::string idOrden = mp_.EnviarPagoQR(referencia, pv_, importe_, cashOut_);
  std::string imagen = LocalPOS.QRMercadoPago, png;
  // A failed download clears the address too, so the view is told there is no image.
  if (!imagen.empty() && !mp_.DescargarImagen(imagen, png)) imagen.clear();
  LogTiempo("EnviarPagoExecute out");
  Finish("EnviarPago", [&] { vista_.EnviarPagoFinish(idOrden, imagen, png); });
  if (Esperar(paso)) return;

  for (;;) {
    if (Esperar(paso)) return;
    LogTiempo("ElPagoEstaAprobadoExecute in");
    TResultadoPagoMP r;
    r.Referencia = referencia;
    // An empty status means no order was read: only the grade is reported and the query repeats,
    // so ElPagoEstaAprobadoFinish runs once there is a status to show.
    do {
      if (Esperar(paso)) return;
      // ObtenerOrdenComercial does not clear this structure, so values of an earlier poll would
      // survive without the reset.
      r.Resultado = {};
      mp_.ObtenerOrdenComercial(r.Estado, referencia, r.Pagado, r.IdPago, r.Resultado);
      const int32_t calidad = CalidadConexionMP();
      Finish("Calidad", [&] { vista_.CalidadFinish(calidad); });
    } while (r.Estado.status.empty() && !Detener());
    LogTiempo("ElPagoEstaAprobadoExecute out");
    if (Detener()) return;
    Finish("ElPagoEstaAprobado", [&] { vista_.ElPagoEstaAprobadoFinish(r); });
    if (r.Estado.status == "closed") return;
  }
}

// ---------------------------------------------------------------------------
// Texts and rules of the outcome

std::string TextoPagoRechazado(bool conImagen, int32_t estadoQR) {
  if (conImagen) return "Solicitud de pago rechazada";
  if (estadoQR == 0)
    return "Solicitud de pago rechazada. No podemos conectarnos con Mercado Pago. Revise su conexión a internet.";
  if (estadoQR == 400)
    return "Solicitud de pago rechazada. No podemos conectarnos con Mercado Pago. Revise la vinculación con Mercado "
           "Pago.";
  return "Solicitud de pago rechazada. No podemos conectarnos con Mercado Pago.";
}

std::string TextoPagoEnProceso(const std::string& detalle) {
  if (detalle == "offline_process") return "El pago está siendo procesado offline.";
  if (detalle == "pending_contingency") return "El pago está siendo procesado (puede demorar hasta 2 días)";
  if (detalle == "pending_review_manual") return "El pago está siendo revisado";
  return "El pago está siendo procesado";
}

std::string TextoMontoDiferente(Currency pedido, Currency pagado) {
  return "Error con el Pago: el monto aprobado es diferente al monto que se solicito el pago.\nEl monto solicitado "
         "fué de $" +
         FormatearMoneda(pedido) + " y el monto aprobado fué de $" + FormatearMoneda(pagado) +
         ".\nEl comprobante de venta no se confirmará como pagado.";
}

bool MontoPagadoAprueba(Currency pagado, Currency pedido) {
  // The difference counts in both directions and the limit is excluded: for 100.00 requested,
  // 99.01 and 100.99 pass, 99.00 and 101.00 do not.
  const Currency d = pagado - pedido;
  return (d < Currency() ? -d : d) < Currency::FromInt(1);
}

TIndicadorConexionMP IndicadorConexionMP(int32_t p) {
  // The grade comes from up to five samples: 4 good of 5 (80) hides the panel, 3 of 4 (75) already
  // shows it, 2 of 5 (40) keeps the QR, and 1 of 5 (20) hides it.
  if (p > 75) return {"", false, true};
  if (p > 30) return {"Conexión Inestable", true, true};
  if (p > 0) return {"Problemas de Conexión", true, false};
  return {"SIN Conexión", true, false};
}
