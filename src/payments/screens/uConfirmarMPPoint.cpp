/*
 * Runs one card payment on a Mercado Pago Point reader from the dialog's side. Showing the form
 * arms a short timer whose callback builds the worker; the worker reports through the Finish
 * methods, which update the label, the progress bar and the result fields, and an approval for an
 * accepted amount ends the dialog with mrOk. The flag cerrando_ is raised on cancel, close and
 * destruction, and a retry lowers it again. Cancelling asks the worker to stop without waiting for
 * it, while a retry or a new start waits before replacing it.
 */
#include "payments/screens/uConfirmarMPPoint.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "payments/uConfirmarMPThread.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The returned string is built before the guard is released, so the caller gets a whole copy of
// the name and needs no lock to use it.
std::string Lector() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.mpDevice_Name;
}
}  // namespace

TfrmConfirmarMPPoint::TfrmConfirmarMPPoint(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarMPPoint", "Esperando confirmación de Mercado Pago Point"),
      mp_(std::make_unique<tMercadoPago>()) {
  lblEsperandoPago->hide();
  pnlImage = new QWidget(panel);
  pnlImage->setObjectName("pnlImage");
  auto* imagen = new QVBoxLayout(pnlImage);
  imgMP1 = new QLabel(pnlImage);
  imgMP1->setObjectName("imgMP1");
  imgMP1->setAlignment(Qt::AlignCenter);
  imgMP1->setPixmap(QPixmap(":/payments/tap_to_pay.gif"));
  imagen->addWidget(imgMP1);
  Cuerpo()->insertWidget(1, pnlImage, 2);

  const TAccionesDialogo acciones =
      CrearAccionesReintentar([this] { actReintentarExecute(); }, [this] { actCancelarExecute(); });
  actReintentar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
}

TfrmConfirmarMPPoint::~TfrmConfirmarMPPoint() {
  // The flag goes up before the worker is destroyed, and the explicit reset does that while the
  // dialog's members still exist.
  cerrando_ = true;
  hilo_.reset();
}

bool TfrmConfirmarMPPoint::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarMPPoint::Iniciar() {
  if (!CuentaMercadoPagoConfigurada()) return;
  lblEstado->setText("Solicitando autorización en Mercado Pago");
  lblEstado->show();
  // With this as the timer's context, Qt drops the callback if the dialog is destroyed first; a
  // dialog merely closed or hidden during the wait is caught by the check inside.
  QTimer::singleShot(TiemposMercadoPago.Paso, this, [this] {
    if (cerrando_ || !isVisible()) return;
    // The old worker must have ended before its pointer is replaced, because it works on this
    // dialog and on mp_.
    if (hilo_) hilo_->TerminarYEsperar();
    hilo_ = std::make_unique<TConfirmarMPPointThread>(*this, *mp_, cerrando_, Importe, Referencia);
    hilo_->Start();
  });
}

void TfrmConfirmarMPPoint::FormShow() {
  // Showing the form again does not start a second payment; a retry skips this check by calling
  // Iniciar directly.
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  Estado.clear();
  Iniciar();
}

void TfrmConfirmarMPPoint::Detener() {
  cerrando_ = true;
  if (hilo_) hilo_->Terminate();
}

void TfrmConfirmarMPPoint::done(int resultado) {
  Detener();
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarMPPoint::actCancelarExecute() {
  Detener();
  EstadoDisplayMP(7);
  if (HayTokenMP()) {
    // A client of its own: the worker may still be using the dialog's.
    tMercadoPago mp(false);
    {
      TGuardaBloqueo l(BloqueoDatosPOS);
      mp.Access_token = LocalPOS.mpAccess_token;
    }
    // The token's lock is already released here, so it is not held while the cancel and the search
    // after it run.
    const std::string estado = mp.CancelarIntentoPoint(Lector());
    LogDebug("Mercado Pago Point: intento del lector cancelado, estado '" + estado + "'");
    AvisarPagoTrasCancelar(mp);
  }
  RefrescarDisplayMP("");
  done(mrCancel);
}

void TfrmConfirmarMPPoint::AvisarPagoTrasCancelar(tMercadoPago& mp) {
  // The customer may have paid just before the cancel reached the reader,
  // and the worker, stopped, reports nothing more: the intent's reference
  // (as it was sent: no "-", upper case) is searched once.
  std::string referencia;
  // For example, "ab-12" becomes "AB12"; an empty result ends the method, as there would be
  // nothing to search for.
  for (char ch : Referencia)
    if (ch != '-') referencia += ch;
  referencia = AMayusculas(referencia);
  if (referencia.empty()) return;
  std::string estado, idPago;
  Currency aprobado;
  mp.BuscarPagoPorReferencia(estado, referencia, aprobado, idPago);
  if (estado != "approved" || idPago.empty()) return;
  const std::string texto = TextoPagoPointTrasCancelar(aprobado, idPago);
  LogError("Mercado Pago Point: " + texto + " (referencia " + referencia + ")");
  MessageDlg("Mercado Pago Point", texto, mtWarning, mbOK);
}

std::string TextoPagoPointTrasCancelar(Currency aprobado, const std::string& idPago) {
  return "La terminal Point aprobó el pago de $ " + FormatearMonedaConMiles(aprobado, 2) + " (pago " + idPago +
         ") después de cancelarlo: no quedó registrado en la venta. Devuélvalo desde Mercado Pago antes de volver a "
         "cobrarlo.";
}

void TfrmConfirmarMPPoint::closeEvent(QCloseEvent* e) {
  EstadoDisplayMP(7);
  RefrescarDisplayMP("");
  Detener();
  std::this_thread::sleep_for(std::chrono::milliseconds(TiemposMercadoPago.EsperaCierre));
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarMPPoint::actReintentarExecute() {
  // The wait comes before cerrando_ is lowered: otherwise the stopped worker could read false and
  // carry on beside the new one.
  if (hilo_) hilo_->TerminarYEsperar();
  cerrando_ = false;
  Referencia = NuevoGUID();
  Iniciar();
}

void TfrmConfirmarMPPoint::SinAutorizacionFinish() { lblEstado->setText(kTextoSinAutorizacionMP); }

void TfrmConfirmarMPPoint::EnviarIntentoFinish(const std::string& idIntento, const std::string& referencia,
                                               bool incierto) {
  // Keeps the reference reported by the worker, since AvisarPagoTrasCancelar searches by this
  // field after a cancel.
  Referencia = referencia;
  if (incierto) {
    // The payment is still searched by the reference meanwhile.
    lblEstado->setText(Q(TextoIntentoInciertoPoint(referencia)));
    lblEstado->show();
    IniciarProgreso();
    return;
  }
  // An id that does not read as at least 1 is a refusal; its text is shown in brackets and the
  // dialog stays open for a retry or a cancel.
  if (NumeroDeIntento(idIntento) < 1) {
    lblEstado->setText(Q("Solicitud de pago rechazada. (" + idIntento + ")"));
    lblEstado->show();
    return;
  }
  lblEstado->hide();
  IniciarProgreso();
  EstadoDisplayMP(1);
  RefrescarDisplayMP("");
}

std::string TextoIntentoInciertoPoint(const std::string& referencia) {
  return "No se sabe si el Point recibió el pago: Mercado Pago no respondió. Se sigue buscando el pago con "
         "referencia " + referencia + "; si el cliente no puede pagar, verifíquelo en el Point antes de reintentar.";
}

void TfrmConfirmarMPPoint::PagoEncontradoFinish(const std::string& estado, Currency aprobado,
                                               const std::string& idPago) {
  // The fields are written before any done, so the caller finds them filled. They are also written
  // for refused or mismatched payments: an Estado of "approved" without mrOk is not a collected
  // payment.
  Estado = estado;
  Aprobado = aprobado;
  IdPago = idPago;
  DetenerProgreso();
  if (estado == "approved") {
    // With 100.00 requested, 100.40 closes with mrOk, while 90.00 warns the cashier and leaves the
    // dialog open.
    if (MontoPagadoAprueba(aprobado, Importe)) {
      done(mrOk);
      return;
    }
    const std::string texto = TextoMontoDiferente(Importe, aprobado);
    lblEstado->setText(Q(texto));
    lblEstado->show();
    MessageDlg("Advertencia", texto, mtWarning, mbOK);
    return;
  }
  lblEstado->setText(Q("El Pago fue rechazado. (" + estado + ")."));
  lblEstado->show();
}
