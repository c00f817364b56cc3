/*
 * Connects the shared terminal flow to the Unicobros API, with the payment's reference as the
 * thread running through it: Enviar sends it and makes it the poll's key, and AvisoTrasCancelar
 * reads the coupon by it after a cancel. Requests address the terminal by Prefijo and Serie,
 * copied once at construction.
 */
#include "payments/screens/uConfirmarUnicobros.h"

#include <QLabel>
#include <QProgressBar>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uUnicobros.h"
#include "platform/TextoAscii.h"

TfrmConfirmarUnicobros::TfrmConfirmarUnicobros(QWidget* owner)
    : TfrmConfirmarTerminalNube(owner, "frmConfirmarUnicobros", "Unicobros") {
  // The settings are shared, so they are copied under their lock; afterwards the worker can build
  // Terminal() from the copies without taking it.
  TGuardaBloqueo l(BloqueoConfiguracion);
  Prefijo = RecortarBlancos(LocalPOS.UnicobrosDeviceCompany);
  Serie = RecortarBlancos(LocalPOS.UnicobrosDevice);
}

bool TfrmConfirmarUnicobros::Configurado() {
  TUnicobros::CredencialesDeEmpresa();
  return TUnicobros::EstaConfigurado(Prefijo, Serie);
}

bool TfrmConfirmarUnicobros::Enviar(TConfirmarTerminalNubeThread& hilo) {
  TUnicobros::CredencialesDeEmpresa();
  // Nothing older stays open on the terminal.
  TUnicobros::CancelarOperacion(Terminal());
  // A dialog closed during the clean-up above stops here, before any payment is sent.
  if (hilo.Detener()) return false;
  std::string operacion, error;
  bool sinConexion = false;
  // One copy serves the request, ReferenciaEnviada and Clave, so all three name the same payment.
  const std::string referencia = Referencia;
  const bool enviado =
      TUnicobros::EnviarPago(Terminal(), referencia, operacion, error, sinConexion, DosDecimalesPar(Importe));
  hilo.EnPrincipal([&] {
    IdOperacion = operacion;
    // A failed send clears the previous value; otherwise a later cancel would look up the coupon
    // of an earlier attempt.
    ReferenciaEnviada = enviado ? referencia : std::string();
    SinConexion = sinConexion;
    if (!enviado) {
      MostrarEstado("Error: " + error);
      Estado = "ALREADY";
    }
    // Tested after the error text so that its own message replaces "Error: "; the "ALREADY" status
    // set above is kept.
    if (sinConexion) {
      lblConexion->setText("Sin conexión");
      pnlConexion->show();
      imgMP1->hide();
      lblEsperandoPago->hide();
      MostrarEstado("Sin conexión a internet. Por favor reintente.");
      imgWifiGrande->show();
    } else if (operacion.empty()) {
      pbGeneral->hide();
    } else {
      VistaEsperando();
    }
  });
  // The worker ends here and the dialog stays open showing the error, until the cashier retries or
  // cancels.
  if (!enviado) return false;
  if (hilo.Detener()) {
    // Closed while the operation went out: it is not left open.
    TUnicobros::CancelarOperacion(Terminal());
    return false;
  }
  hilo.Clave = referencia;
  return true;
}

bool TfrmConfirmarUnicobros::ConsultarEstado(const std::string& clave, std::string& estado, Currency& pagado,
                                             std::string& id, TResultMediosDePago& resultado) {
  // ObtenerCupon takes the amount before the status, the reverse of this method's own order.
  return TUnicobros::ObtenerCupon(clave, pagado, estado, id, resultado);
}

bool TfrmConfirmarUnicobros::CancelarEnProveedor() { return TUnicobros::CancelarOperacion(Terminal()); }

std::string TfrmConfirmarUnicobros::AvisoTrasCancelar(bool cancelado) {
  // Nothing was accepted by the terminal, so there is no coupon to look for.
  if (ReferenciaEnviada.empty()) return {};
  // The poll ends with the dialog: a payment made just before the cancel is
  // only found by reading the coupon once more.
  Currency pagado;
  // Locals receive the coupon so that IdPago, Aprobado and Resultado stay untouched and the
  // cancelled sale does not pick up this payment.
  std::string estado, idCupon;
  TResultMediosDePago resultado;
  if (TUnicobros::ObtenerCupon(ReferenciaEnviada, pagado, estado, idCupon, resultado))
    return TextoCuponTrasCancelarUnicobros(pagado, idCupon);
  // A granted cancel without a coupon yields "", which Avisar ignores. The refused case quotes the
  // amount as it was sent, rounded to two decimals.
  return cancelado ? std::string() : TextoCuponSinCancelarUnicobros(DosDecimalesPar(Importe), ReferenciaEnviada);
}

std::string TextoCuponTrasCancelarUnicobros(Currency aprobado, const std::string& idCupon) {
  return "La terminal Unicobros aprobó el pago de $ " + FormatearMonedaConMiles(aprobado, 2) + " (cupón " + idCupon +
         ") después de cancelarlo: no quedó registrado en la venta. Anúlelo en la terminal antes de volver a "
         "cobrarlo.";
}

std::string TextoCuponSinCancelarUnicobros(Currency importe, const std::string& referencia) {
  return "La terminal Unicobros no canceló el pago de $ " + FormatearMonedaConMiles(importe, 2) + " (referencia " +
         referencia +
         "): si el cliente lo pagó en la terminal, no quedó registrado en la venta. Anúlelo en la terminal antes de "
         "volver a cobrarlo.";
}

int32_t TfrmConfirmarUnicobros::Calidad() { return TUnicobros::CalcularCalidadConexion(); }

// False can arrive twice for one showing, from done and again from DetenerTrabajo.
void TfrmConfirmarUnicobros::MarcarMostrado(bool mostrado) { TUnicobros::DialogoMostrado(mostrado); }
