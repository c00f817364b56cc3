#include "payments/uconfirmarsuperposthread.h"

#include "core/globales.h"
#include "data/uRegistrosLocales.h"

TConfirmarSuperPosThread::TConfirmarSuperPosThread(IVistaSuperPos& vista, const std::atomic<bool>& cerrando,
                                                   Currency importe, bool qr)
    : TTrabajoMP(cerrando), vista_(vista), importe_(importe), qr_(qr) {}

TConfirmarSuperPosThread::~TConfirmarSuperPosThread() { TerminarYEsperar(); }

std::string TConfirmarSuperPosThread::IdOperacion() const {
  std::lock_guard<std::mutex> l(m_);
  return idOperacion_;
}

std::string TConfirmarSuperPosThread::Error() const {
  std::lock_guard<std::mutex> l(m_);
  return error_;
}

void TConfirmarSuperPosThread::Execute() {
  const std::string referencia = NuevoGUID();
  std::string status, error;

  LogTiempo("EnviarPagoExecute in");
  if (cliente_.CrearOperacion(referencia, qr_, error, importe_)) {
    {
      std::lock_guard<std::mutex> l(m_);
      idOperacion_ = cliente_.idOperacion;
    }
    // The dialog was cancelled while the operation was being posted: it
    // could not name it, so the worker cancels it here, else the customer
    // could still pay on the device for a sale reported cancelled.
    if (Detener()) {
      std::string e;
      if (!cliente_.CancelarOperacion(e)) LogDebug("SuperPos: la operación no se canceló: " + e);
      return;
    }
  }
  {
    std::lock_guard<std::mutex> l(m_);
    error_ = error;
  }
  LogTiempo("EnviarPagoExecute out");
  const std::string id = IdOperacion();
  Finish("EnviarPago", [&] { vista_.EnviarPagoFinish(id, error); });
  if (Esperar(TiemposSuperPos.Paso)) return;

  LogTiempo("ElPagoEstaAprobadoExecute in");
  if (Esperar(TiemposSuperPos.Paso)) return;
  do {
    if (Esperar(TiemposSuperPos.Paso)) return;
    std::string e;
    if (cliente_.ConsultarOperacion(e)) status = std::to_string(cliente_.status);
    if (!e.empty()) {
      std::lock_guard<std::mutex> l(m_);
      error_ = e;
    }
  } while (!EstadoFinalSuperPos(status) && !Detener());
  LogTiempo("ElPagoEstaAprobadoExecute out resultado=" + status);
  Finish("ElPagoEstaAprobado", [&] {
    LogTiempo("ElPagoEstaAprobadoFinish in result=" + status);
    vista_.ElPagoEstaAprobadoFinish(status, referencia);
  });
}
