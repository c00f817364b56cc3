#include "payments/screens/uConfirmarPayway.h"

#include <QProgressBar>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "payments/uEnlacesPagos.h"
#include "payments/upayway.h"
#include "data/uRegistrosLocales.h"

TfrmConfirmarPayway::TfrmConfirmarPayway(QWidget* owner)
    : TfrmConfirmarTerminalNube(owner, "frmConfirmarPayway", "Payway") {}

bool TfrmConfirmarPayway::Configurado() { return TPayway::EstaConfigurado(); }

bool TfrmConfirmarPayway::Enviar(TConfirmarTerminalNubeThread& hilo) {
  if (!TPayway::ObtenerAccessToken()) {
    LogError("Payway: no se obtuvo el token, no se envía el pago");
    return false;
  }
  // The requests left pending on the terminal go first; the setting only
  // says whether the main window tells so.
  hilo.EnPrincipal([this] {
    bool aviso = false;
    std::string terminal;
    {
      TGuardaBloqueo l(BloqueoConfiguracion);
      aviso = LocalPOS.LimpiarOperacionesPendientesPayway;
      terminal = LocalPOS.PaywayTerminalID;
    }
    const auto info = [](const std::string& t) {
      if (EnlacesPagos.MostrarInfoPrincipal) EnlacesPagos.MostrarInfoPrincipal(t);
    };
    if (aviso) info("Limpiando pagos pendientes...");
    repaint();
    for (const auto& linea : TPayway::LimpiarOperacionesPendientes(terminal))
      if (!linea.empty()) LogDebug("Payway limpieza: " + linea);
    if (aviso) info("");
    repaint();
  });
  if (hilo.Detener()) return false;
  // Each request its own reference, so a lost answer finds this request
  // and no other of the sale.
  const std::string referencia = NuevoGUID();
  bool incierto = false;
  const std::string id = TPayway::EnviarPago(Metodo, Cuotas, DosDecimalesPar(Importe), referencia, incierto);
  hilo.EnPrincipal([&] {
    IdPago = id;
    ReferenciaEnvio = referencia;
    pbGeneral->hide();
    if (id == "-1") {
      MostrarEstado(incierto ? TextoEnvioInciertoPayway(referencia) : std::string("Error: "));
      Estado = "ALREADY";
    }
  });
  if (id == "-1") return false;
  if (hilo.Detener()) {
    // Closed while the request went out: the dialog never learnt the id.
    TPayway::CancelarPago(id);
    return false;
  }
  hilo.Clave = id;
  return true;
}

std::string TextoEnvioInciertoPayway(const std::string& referencia) {
  return "No se sabe si la terminal recibió el pago: Payway no respondió. Verifique en la terminal el pago con "
         "referencia " + referencia + " antes de cobrar de nuevo.";
}

bool TfrmConfirmarPayway::ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado,
                                          std::string&, TResultMediosDePago& resultado) {
  return TPayway::ObtenerEstadoPago(clave, pagado, estado, resultado);
}

bool TfrmConfirmarPayway::CancelarEnProveedor() { return TPayway::CancelarPago(IdPago); }

bool TfrmConfirmarPayway::RevertirEnProveedor(std::string& error) {
  if (!TPayway::ObtenerAccessToken()) {
    error = "no se obtuvo el token de Payway";
    return false;
  }
  const std::string r = TPayway::SolicitarReversa(IdPago, "", 2, "");
  if (r.rfind("OK:", 0) == 0) return true;
  error = r;
  return false;
}

int32_t TfrmConfirmarPayway::Calidad() { return TPayway::CalcularCalidadConexion(); }

void TfrmConfirmarPayway::MarcarMostrado(bool mostrado) { TPayway::DialogoMostrado(mostrado); }
