#include "payments/uconfirmaryappythread.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"

TConfirmarYappyThread::TConfirmarYappyThread(IVistaYappy& vista, const std::atomic<bool>& cerrando,
                                             Currency importe)
    : TTrabajoMP(cerrando), vista_(vista), importe_(importe) {}

TConfirmarYappyThread::~TConfirmarYappyThread() { TerminarYEsperar(); }

void TConfirmarYappyThread::Execute() {
  const auto mensaje = [this](const std::string& texto) { Finish("Mensaje", [&] { vista_.Mensaje(texto); }); };
  if (!TYappy::EstaConfigurado()) {
    mensaje("Credenciales de Yappy no configuradas");
    return;
  }
  TYappy::CopiarCredenciales();
  std::string device, grupo;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    device = LocalPOS.sYappyDeviceId;
    grupo = LocalPOS.sYappyGroupId;
  }
  if (!TYappy::AbrirSesion(device, "", "", grupo)) {
    mensaje("Error al abrir sesión de Yappy");
    return;
  }
  if (Detener()) return;
  const std::string qr = TYappy::GenerarQR(importe_, Currency(), Currency(), Currency());
  if (qr.empty()) {
    mensaje("Error al generar código QR");
    return;
  }
  Finish("GenerarQR", [&] { vista_.MostrarQR(qr); });
  mensaje("Escanee el código QR");
  Estado.clear();
  const std::string id = TYappy::TransaccionId();
  while (!Detener()) {
    Estado = TYappy::ObtenerEstadoTransaccion(id).status;
    if (Estado == "COMPLETED" || Estado == "EXPIRED" || Estado == "DECLINED" || Estado == "FAILED") {
      Finish("ElPagoEstaAprobado", [&] { vista_.Final(Estado); });
      return;
    }
  }
}
