#include "payments/uqrbindthread.h"

#include "core/globales.h"

TQRBindThread::TQRBindThread(IVistaQRBind& vista, TQRBind& cliente, const std::atomic<bool>& cerrando,
                             Currency importe)
    : TTrabajoMP(cerrando), vista_(vista), bind_(cliente), importe_(importe) {}

TQRBindThread::~TQRBindThread() { TerminarYEsperar(); }

void TQRBindThread::Execute() {
  Transcurrido = 0;
  Estado.clear();

  LogTiempo("QREstaticoExecute in");
  while (!bind_.generacionQREstatico())
    if (Esperar(TiemposQRBind.ReintentoQR)) return;
  LogTiempo("QREstaticoExecute out");
  if (Detener()) return;
  Finish("QREstatico", [this] { vista_.QREstaticoFinish(); });

  LogTiempo("EnviarPagoExecute in");
  if (bind_.crearOrdenDeVentaCerradaPendiente(importe_)) orden_ = bind_.idOrdenVenta;
  LogTiempo("EnviarPagoExecute out");
  if (Detener()) {
    // The dialog went while the order was being created: nobody else knows it.
    const int64_t id = TomarOrden();
    if (id >= 0) bind_.darDeBajaOrdenDeVenta(id);
    return;
  }
  const int64_t id = bind_.idOrdenVenta;
  const std::string qr = bind_.qrCode;
  Finish("EnviarPago", [this, id, qr] { vista_.EnviarPagoFinish(id, qr); });

  if (Esperar(TiemposQRBind.AntesDeConsultar)) return;
  Transcurrido += TiemposQRBind.AntesDeConsultar;
  while (!ElPagoEstaAprobado()) {
  }
}

// One round: queries until a state arrives, the time is up or the worker
// stops, then the finish. True when the worker is done.
bool TQRBindThread::ElPagoEstaAprobado() {
  LogTiempo("ElPagoEstaAprobadoExecute in");
  bool agotado = false;
  do {
    if (Esperar(TiemposQRBind.Consulta)) return true;
    Transcurrido += TiemposQRBind.Consulta;
    if (Transcurrido >= TiemposQRBind.Limite) agotado = true;
    if (!agotado && bind_.consultarNotificacionesDeVenta(bind_.idOrdenVenta)) {
      Identificador = bind_.identificador;
      Estado = bind_.estado;
      Aprobado = bind_.monto;
    }
  } while (Estado.empty() && !agotado && !Detener());
  LogTiempo("ElPagoEstaAprobadoExecute out");
  if (Detener()) return true;
  const std::string estado = Estado, id = Identificador;
  const Currency aprobado = Aprobado;
  Finish("ElPagoEstaAprobado", [&] { vista_.ElPagoEstaAprobadoFinish(estado, id, aprobado); });
  return agotado || Detener() || Estado == "acreditado";
}
