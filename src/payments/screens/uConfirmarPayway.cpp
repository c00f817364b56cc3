#include "payments/screens/uConfirmarPayway.h"

#include <QProgressBar>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "payments/uEnlacesPagos.h"
#include "payments/upayway.h"
#include "platform/TThread.h"
#include "ui/uMessageDlg.h"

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
  const Currency importe = DosDecimalesPar(Importe);
  bool incierto = false;
  const std::string id = TPayway::EnviarPago(Metodo, Cuotas, importe, referencia, incierto);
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
    // Closed while the request went out: the dialog never learnt the id, so
    // the worker cancels the payment. With the dialog gone the status reads
    // nothing: the cancel's answer is all that tells a card the terminal
    // charged already, and a refusal is never left untold.
    std::string estado;
    if (!TPayway::CancelarPago(id, &estado)) {
      const std::string texto = EstadoPaywayAprobado(estado) ? TextoPagoPaywayTrasCancelar(importe, id)
                                                             : TextoPagoPaywaySinCancelar(importe, id);
      LogError("Payway: " + texto);
      // The dialog's steps are dropped by now: the notice goes to the main
      // thread on its own, holding nothing of the dialog.
      TThread::Queue([texto] { MessageDlg("Payway", texto, mtWarning, mbOK); });
    }
    return false;
  }
  hilo.Clave = id;
  return true;
}

std::string TextoEnvioInciertoPayway(const std::string& referencia) {
  return "No se sabe si la terminal recibió el pago: Payway no respondió. Verifique en la terminal el pago con "
         "referencia " + referencia + " antes de cobrar de nuevo.";
}

std::string TextoPagoPaywayTrasCancelar(Currency importe, const std::string& idPago) {
  return "El cliente pagó con Payway $ " + FormatearMonedaConMiles(importe, 2) + " (pago " + idPago +
         ") después de cancelarlo: no quedó registrado en la venta. Devuélvalo desde Payway antes de volver a "
         "cobrarlo.";
}

std::string TextoPagoPaywaySinCancelar(Currency importe, const std::string& idPago) {
  return "Payway no canceló el pago " + idPago + " de $ " + FormatearMonedaConMiles(importe, 2) +
         ": si el cliente lo pagó en la terminal, no quedó registrado en la venta. Devuélvalo desde Payway antes de "
         "volver a cobrarlo.";
}

bool TfrmConfirmarPayway::ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado,
                                          std::string&, TResultMediosDePago& resultado) {
  return TPayway::ObtenerEstadoPago(clave, pagado, estado, resultado);
}

bool TfrmConfirmarPayway::CancelarEnProveedor() {
  if (TPayway::CancelarPago(IdPago)) return true;
  // Without an id the request is still going out: its worker cancels what
  // it creates.
  if (!IdPago.empty()) LogError("Payway: la terminal no canceló el pago " + IdPago);
  return false;
}

std::string TfrmConfirmarPayway::AvisoTrasCancelar(bool cancelado) {
  if (IdPago.empty()) return {};
  // The poll ends with the dialog: a payment the terminal approved just
  // before the cancel is only found by reading it once more.
  std::string estado;
  Currency pagado;
  TResultMediosDePago resultado;
  const Currency importe = DosDecimalesPar(Importe);
  if (TPayway::ObtenerEstadoPago(IdPago, pagado, estado, resultado))
    return TextoPagoPaywayTrasCancelar(importe, IdPago);
  return cancelado ? std::string() : TextoPagoPaywaySinCancelar(importe, IdPago);
}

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
