#include "payments/uconfirmarmppointthread.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/TextoAscii.h"

TConfirmarMPPointThread::TConfirmarMPPointThread(IVistaConfirmarMPPoint& vista, tMercadoPago& cliente,
                                                 const std::atomic<bool>& cerrando, Currency importe,
                                                 std::string referencia)
    : TTrabajoMP(cerrando),
      vista_(vista),
      mp_(cliente),
      importe_(importe),
      referencia_(std::move(referencia)) {}

TConfirmarMPPointThread::~TConfirmarMPPointThread() { TerminarYEsperar(); }

int64_t NumeroDeIntento(const std::string& idIntento) {
  const std::string t = RecortarBlancos(idIntento);
  if (t.empty() || t.size() > 18) return -1;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size()) return -1;
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return -1;
  return std::stoll(t);
}

void TConfirmarMPPointThread::Execute() {
  const int32_t paso = TiemposMercadoPago.Paso;
  LogTiempo("ObtenerTokenExecute in");
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    mp_.Client_id = LocalPOS.mpClient_id;
    mp_.Client_secret = LocalPOS.mpClient_secret;
  }
  if (mp_.ObtenerAccessToken()) {
    TGuardaBloqueo l(BloqueoDatosPOS);
    LocalPOS.mpAccess_token = mp_.Access_token;
    LocalPOS.mpUser_id = mp_.User_id;
  }
  const bool conToken = !RecortarBlancos(mp_.User_id).empty() && !RecortarBlancos(mp_.Access_token).empty();
  LogTiempo("ObtenerTokenExecute out");
  if (!conToken) {
    Finish("ObtenerToken", [this] { vista_.SinAutorizacionFinish(); });
    return;
  }
  if (Esperar(paso)) return;

  LogTiempo("CancelarIntentoExecute in");
  std::string lector;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    lector = LocalPOS.mpDevice_Name;
  }
  mp_.CancelarIntentoPoint(lector);
  LogTiempo("CancelarIntentoExecute out");
  if (Esperar(paso)) return;

  LogTiempo("EnviarIntentoExecute in");
  std::string referencia = referencia_;
  bool incierto = false;
  const std::string idIntento = mp_.CrearIntentoPoint(referencia, importe_, &incierto);
  LogTiempo("EnviarIntentoExecute out");
  Finish("EnviarIntento", [&] { vista_.EnviarIntentoFinish(idIntento, referencia, incierto); });
  // A refused intent ends here; one whose answer was lost may be on the
  // reader, so its payment is searched all the same.
  if (NumeroDeIntento(idIntento) < 1 && !incierto) return;

  for (;;) {
    LogTiempo("ElPagoEstaAprobadoExecute in");
    std::string estado, idPago;
    Currency aprobado;
    do {
      if (Esperar(paso)) return;
      mp_.BuscarPagoPorReferencia(estado, referencia, aprobado, idPago);
    } while (estado.empty() && !Detener());
    LogTiempo("ElPagoEstaAprobadoExecute out");
    if (Detener()) return;
    Finish("ElPagoEstaAprobado", [&] { vista_.PagoEncontradoFinish(estado, aprobado, idPago); });
    if (estado == "approved") return;
  }
}
