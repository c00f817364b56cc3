/*
 * Runs one payment order on a Point Plus or Smart terminal from the dialog's side. A timer started
 * on show builds the worker, which reports the order's creation, status, connection quality and
 * verification through the Finish methods. A verified payment closes with mrOk; an order processed
 * at the terminal but not verified sets sinConfirmar_, which blocks cancel and close until the
 * cashier reads it again with success, refunds it or records it. IdOrden is the order that cancel,
 * refund and re-read act on, while ordenCreada_ keeps the created id for done to forget.
 */
#include "payments/screens/uConfirmarMPPointPlus.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "payments/umercadopagopoint.h"
#include "payments/uMercadoPago.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A name of blanks trims to empty and counts as no terminal, the same as the kNingunaPointPlus
// choice.
bool TerminalVinculada() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  const std::string t = RecortarBlancos(LocalPOS.mpPointPlusDevice);
  return !t.empty() && t != kNingunaPointPlus;
}
}  // namespace

TfrmConfirmarMPPointPlus::TfrmConfirmarMPPointPlus(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarMPPointPlus",
                           "Esperando confirmación de Mercado Pago Point Plus/Smart") {
  CrearIndicadorConexion();

  pnlImage = CrearImagenTerminal(1, imgMP1, imgWifiGrande, Animacion);

  const TAccionesDialogo acciones =
      CrearAccionesReintentar([this] { actReintentarExecute(); }, [this] { actCancelarExecute(); });
  actReintentar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  // The callbacks stand for reading again, refunding and recording as approved; each returns at
  // once unless sinConfirmar_ is set.
  CrearPanelConflicto([this] { ConsultarDeNuevo(); }, [this] { RevertirPago(); }, [this] { RegistrarAprobado(); });
  btnRevertirPago->setText("Devolver el pago");
}

TfrmConfirmarMPPointPlus::~TfrmConfirmarMPPointPlus() {
  cerrando_ = true;
  // Needed explicitly: ordenCreada_ is declared after hilo_, so implicit destruction would take
  // that string away before the worker.
  hilo_.reset();
}

bool TfrmConfirmarMPPointPlus::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarMPPointPlus::Iniciar() {
  if (!HayTokenMP() || !TerminalVinculada()) return;
  MostrarEstado("Solicitando autorización en Mercado Pago");
  QTimer::singleShot(TiemposMercadoPago.Paso, this, [this] {
    // The dialog may have closed during the timer's wait, and no order may be started for it then.
    if (cerrando_ || !isVisible()) return;
    if (hilo_) hilo_->TerminarYEsperar();
    hilo_ = std::make_unique<TConfirmarMPPointPlusThread>(*this, cerrando_, Importe, Referencia);
    hilo_->Start();
  });
}

void TfrmConfirmarMPPointPlus::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  IdOrden.clear();
  Estado.clear();
  Iniciar();
}

void TfrmConfirmarMPPointPlus::MostrarEstado(const std::string& texto) {
  lblEstado->setText(Q(texto));
  lblEstado->show();
}

void TfrmConfirmarMPPointPlus::done(int resultado) {
  cerrando_ = true;
  if (hilo_) hilo_->Terminate();
  // Approved, recorded, refunded, cancelled or ended at the terminal: the
  // next payment has nothing of this one to ask for.
  OlvidarOrdenPointPlus(ordenCreada_);
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarMPPointPlus::actCancelarExecute() {
  // A dialog that is hidden or already has its result ignores further cancels, so a repeated Esc
  // cannot replace an mrOk.
  if (!isVisible() || result() == mrOk || result() == mrCancel) return;
  // A paid order is settled by one of the choices, never by a cancel.
  if (sinConfirmar_) return;
  EstadoDisplayMP(7);
  // Stays true without a token or a known order id: there is no cancel to send, and the dialog
  // closes directly.
  bool cancelado = true;
  if (HayTokenMP() && !IdOrden.empty()) {
    {
      TGuardaBloqueo l(BloqueoDatosPOS);
      TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
    }
    cancelado = TMercadoPagoPointPlus::CancelarOrden(IdOrden);
  }
  if (cancelado) {
    Estado = "CANCELED";
    done(mrCancel);
    return;
  }
  // The terminal holds the payment: the dialog stays until it is settled.
  MostrarEstado(kTextoNoCancelablePointPlus);
  Estado = "CONFLICT";
  IdOrden.clear();
}

void TfrmConfirmarMPPointPlus::closeEvent(QCloseEvent* e) {
  // A settled dialog just closes. Otherwise closing the window counts as a cancel, and the event
  // is ignored if that cancel left the dialog open, as it does while an approval is unconfirmed.
  if (result() == mrOk || result() == mrCancel) {
    TfrmMarcoConfirmarMP::closeEvent(e);
    return;
  }
  actCancelarExecute();
  if (isVisible() && result() != mrCancel) e->ignore();
}

void TfrmConfirmarMPPointPlus::actReintentarExecute() {
  // While a paid order awaits a decision, retry reads that order again instead of creating
  // another, which could charge the customer twice.
  if (sinConfirmar_) {
    ConsultarDeNuevo();
    return;
  }
  // Wait first, then lower the flag, so that the old worker cannot take the lowered flag as leave
  // to continue.
  if (hilo_) hilo_->TerminarYEsperar();
  cerrando_ = false;
  Referencia = NuevoGUID();
  Iniciar();
}

void TfrmConfirmarMPPointPlus::EnvioFinish(bool creada, const std::string& idOrden, const std::string& error,
                                           bool sinConexion) {
  SinConexion = sinConexion;
  if (!creada) {
    Estado = "ALREADY";
    MostrarEstado(
        "Error: Hay un cobro en curso, cancelelo manualmente en el Point presionando la tecla ROJA/INICIO. (" + error +
        ")");
  }
  // Checked before the id: a report with both creada false and sinConexion true ends up showing
  // the connection text, with Estado left at "ALREADY".
  if (sinConexion) {
    lblConexion->setText("Sin conexión");
    pnlConexion->show();
    imgMP1->hide();
    lblEsperandoPago->hide();
    MostrarEstado("Sin conexión a internet. Por favor reintente.");
    imgWifiGrande->show();
  } else if (idOrden.empty()) {
    pbGeneral->hide();
  } else {
    IdOrden = idOrden;
    // A second copy, because EstadoFinish, FallarFinish and a refused cancel clear IdOrden, and
    // done still needs the id.
    ordenCreada_ = idOrden;
    lblEstado->hide();
    IniciarProgreso();
    EstadoDisplayMP(1);
    RefrescarDisplayMP("");
  }
}

void TfrmConfirmarMPPointPlus::EstadoFinish(const std::string& estado, Currency) {
  // An empty status carries no news, so the last known one stays in Estado and on screen.
  if (estado.empty()) return;
  Estado = estado;
  lblEstado->setText(Q(TextoEstadoPointPlus(estado)));
  // isVisibleTo tells whether the offline image is hidden in its own right, even if the dialog
  // itself is not on screen; while that image shows, the status text stays hidden.
  lblEstado->setVisible(!imgWifiGrande->isVisibleTo(this));
  // Once the status releases the order, a later cancel has no id to send and simply closes.
  if (EstadoLiberaOrdenPointPlus(estado)) IdOrden.clear();
}

void TfrmConfirmarMPPointPlus::CalidadFinish(int32_t porcentaje) {
  const TIndicadorConexionPointPlus i = IndicadorConexionPointPlus(porcentaje);
  lblConexion->setText(Q(i.Texto));
  // Each widget is set both ways, so a later reading can undo the offline view left by EnvioFinish
  // or by an earlier reading.
  pnlConexion->setVisible(i.Panel);
  imgMP1->setVisible(i.Imagen);
  lblEsperandoPago->setVisible(i.Imagen);
  lblEstado->setVisible(i.Estado);
  imgWifiGrande->setVisible(i.WifiGrande);
}

void TfrmConfirmarMPPointPlus::VerificarFinish(bool leido, const std::string& estado, Currency pagado,
                                               const std::string& idOrden, const TResultMediosDePago& resultado,
                                               bool procesada) {
  Resultado = resultado;
  Estado = estado;
  std::string texto;
  // For 1500.00 requested, an approved 1500.00 closes with mrOk. An approved 1400.00 fails: it
  // closes with mrCancel if procesada is false, and opens the choices if it is true.
  if (VerificacionPointPlus(leido, estado, pagado, Importe, texto)) {
    Aprobado = pagado;
    if (!idOrden.empty()) IdOrden = idOrden;
    sinConfirmar_ = false;
    done(mrOk);
    return;
  }
  LogError("Mercado Pago Point Plus/Smart: " + texto);
  pbGeneral->hide();
  if (!procesada) {
    MostrarEstado(texto);
    done(mrCancel);
    return;
  }
  // The terminal reported the order paid: the cashier decides, the dialog
  // never closes by itself.
  LogError("Mercado Pago Point Plus/Smart: orden " + IdOrden + " procesada sin confirmar");
  // Kept for RevertirPago, which refunds this amount when it is above zero.
  Aprobado = pagado;
  Estado = "CONFLICT";
  sinConfirmar_ = true;
  MostrarEstado(TextoAprobacionSinConfirmar(texto, IdOrden));
  pnlConflicto->show();
}

void TfrmConfirmarMPPointPlus::ConsultarDeNuevo() {
  if (!sinConfirmar_ || result() == mrOk || result() == mrCancel) return;
  MostrarEstado("Consultando el estado del pago...");
  // The reads below run on this thread and hold up the event loop, so the text has to be painted
  // now to be seen.
  repaint();
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
  }
  Currency pagado;
  std::string verificado, id;
  TResultMediosDePago resultado;
  bool leido = false;
  for (int i = 0; i < kLecturasVerificacionPointPlus && !leido; ++i) {
    // Reset on each pass because the call receives id as a variable it may change; the loop ends
    // at the first successful read.
    id = IdOrden;
    leido = TMercadoPagoPointPlus::ObtenerPagoOrden(pagado, verificado, id, resultado);
  }
  // Passing true for procesada means another failed check brings the choices back instead of
  // closing a dialog whose order was paid.
  VerificarFinish(leido, verificado, pagado, id, resultado, true);
}

void TfrmConfirmarMPPointPlus::RevertirPago() {
  if (!sinConfirmar_ || result() == mrOk || result() == mrCancel) return;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    TMercadoPagoPointPlus::Token(RecortarBlancos(LocalPOS.mpAccess_token));
  }
  // A payment read as 1400.00 refunds 1400.00; if the last check left 0, the requested Importe is
  // used. A failed refund leaves sinConfirmar_ set, so the choices remain available.
  if (TMercadoPagoPointPlus::ReembolsarPago(IdOrden, Aprobado > Currency() ? Aprobado : Importe)) {
    LogError("Mercado Pago Point Plus/Smart: orden " + IdOrden + " devuelta");
    Estado = "REVERSED";
    sinConfirmar_ = false;
    done(mrCancel);
    return;
  }
  LogError("Mercado Pago Point Plus/Smart: la devolución de la orden " + IdOrden + " falló");
  MostrarEstado("No se pudo devolver el pago. Referencia: " + IdOrden +
                ". Reintente, regístrelo como aprobado o devuélvalo desde Mercado Pago.");
}

void TfrmConfirmarMPPointPlus::RegistrarAprobado() {
  if (!sinConfirmar_ || result() == mrOk || result() == mrCancel) return;
  // The cashier's word replaces the verification here, so the log entry is the trace that this
  // mrOk had no confirmation behind it.
  LogError("Mercado Pago Point Plus/Smart: el cajero registra como aprobada la orden " + IdOrden +
           " sin confirmación");
  Estado = "APPROVED";
  sinConfirmar_ = false;
  done(mrOk);
}

void TfrmConfirmarMPPointPlus::FallarFinish(const std::string& estado) {
  if (EstadoLiberaOrdenPointPlus(estado)) IdOrden.clear();
  pbGeneral->hide();
  MostrarEstado(TextoFalloPointPlus(estado));
  done(mrCancel);
}

void TfrmConfirmarMPPointPlus::OrdenAnteriorPagadaFinish(const std::string& idOrden, Currency pagado) {
  // The dialog stays open, without calling done: the cashier reads which order was paid and then
  // chooses to retry or cancel.
  Estado = "ALREADY";
  pbGeneral->hide();
  MostrarEstado(TextoOrdenAnteriorPagadaPointPlus(idOrden, pagado));
}

std::string TextoOrdenAnteriorPagadaPointPlus(const std::string& idOrden, Currency pagado) {
  return "La orden anterior " + idOrden + " figura pagada en el Point por $" + MonedaATextoPunto(pagado, 2) +
         ". Verifique a qué venta corresponde antes de cobrar de nuevo; para cobrar esta venta presione Reintentar.";
}

// The end of the worker stops the progress display but does not close the dialog, which may still
// be waiting for the cashier.
void TfrmConfirmarMPPointPlus::FinFinish() { DetenerProgreso(); }
