/*
 * Shows a Mercado Pago QR code and follows its payment until it is approved, confirmed by hand or
 * cancelled. FormShow starts the timer for manual confirmation and, after a short pause, a worker
 * that is given the dialog's client and closing flag. The worker reports through the Finish
 * methods: the account's name, the QR, the connection quality and the payment. Every way of
 * closing stops the worker first; cancelling also deletes the order and looks once more for a
 * payment that got in before the deletion.
 */
#include "payments/screens/uconfirmarmp.h"

#include "payments/screens/uMarcoConfirmarMP.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uOperadores.h"
#include "payments/uEnlacesPagos.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uMessageDlg.h"
#include "ui/uinputquery.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// An empty, non-numeric or out-of-range idPV makes stoi throw and gives 0; "0003" gives 3.
int32_t PuntoDeVenta() {
  TGuardaBloqueo l(BloqueoDatosPOS);
  try {
    return std::stoi(LocalPOS.idPV);
  } catch (...) {
    return 0;
  }
}

}  // namespace

TfrmConfirmarMP::TfrmConfirmarMP(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarMP", "Escaneá y pagá\r\ndesde tu celular"),
      mp_(std::make_unique<tMercadoPago>()) {
  CrearIndicadorConexion();
  lblConexion->setText("Intermitente");
  // Stays hidden until EnviarPagoFinish has a QR to show.
  lblEsperandoPago->hide();
  auto* cuerpo = Cuerpo();

  pnlBarCode = CrearPanelQR(panel, BarcodeQR);
  cuerpo->addWidget(pnlBarCode, 2);

  imgWifiGrande = new QLabel(panel);
  imgWifiGrande->setObjectName("imgWifiGrande");
  imgWifiGrande->setAlignment(Qt::AlignCenter);
  imgWifiGrande->setPixmap(IconoWifiMP(160, QColor(200, 60, 40)));
  // The large icon and the QR take turns: CalidadFinish shows one and hides the other.
  imgWifiGrande->hide();
  cuerpo->addWidget(imgWifiGrande, 2);

  lblEmpresa = new QLabel("Configurar Mercado Pago", panel);
  lblEmpresa->setObjectName("lblEmpresa");
  lblEmpresa->setAlignment(Qt::AlignCenter);
  lblEmpresa->setCursor(Qt::PointingHandCursor);
  lblEmpresa->setStyleSheet("text-decoration: underline;");
  // A QLabel has no clicked signal, so eventFilter watches for the mouse release instead.
  lblEmpresa->installEventFilter(this);
  cuerpo->addWidget(lblEmpresa);

  TAccionesDialogo acciones;
  TimerConfirmarManual =
      CrearConfirmacionManual([this] { actCancelarExecute(); }, [this] { ConfirmarManual(); }, "Ok", &acciones);
  // CrearConfirmacionManual fills these in, so they can only be read after that call.
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
}

TfrmConfirmarMP::~TfrmConfirmarMP() {
  // The worker is joined before anything it uses goes; its pending
  // synchronised calls are dropped.
  cerrando_ = true;
  hilo_.reset();
}

// False during the pause before the worker is created as well as after it ends.
bool TfrmConfirmarMP::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarMP::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  pnlBarCode->hide();
  // Without an account nothing is requested: the label keeps its "Configurar Mercado Pago" text
  // and hand cursor, and a click on it opens the settings.
  if (!CuentaMercadoPagoConfigurada()) return;
  lblEmpresa->setText("");
  // The cursor also works as a switch: eventFilter reacts only to the hand shape, so the arrow
  // turns the click off.
  lblEmpresa->setCursor(Qt::ArrowCursor);
  lblEstado->setText("Solicitando autorización en Mercado Pago");
  TimerConfirmarManual->start(TiemposMercadoPago.ConfirmarManual);
  // With the dialog as context, Qt drops the call if the dialog is destroyed during the pause; the
  // test inside covers one that was merely closed, which must not start a payment.
  QTimer::singleShot(TiemposMercadoPago.Paso, this, [this] {
    if (cerrando_ || !isVisible()) return;
    hilo_ = std::make_unique<TConfirmarMPThread>(*this, *mp_, cerrando_, Importe, CashOut, PuntoDeVenta());
    hilo_->Start();
  });
}

// Asks the worker to stop but does not wait for it; the destructor does the joining. One close can
// call this several times, as when actCancelarExecute and then done() run, and hilo_ is still null
// during the opening pause.
void TfrmConfirmarMP::Detener() {
  cerrando_ = true;
  TimerConfirmarManual->stop();
  if (hilo_) hilo_->Terminate();
}

void TfrmConfirmarMP::BorrarOrden() {
  if (ordenBorrada_ || !HayTokenMP()) return;
  // Marked before the request, so cancelling and then closing the window deletes the order and
  // looks for a late payment only once.
  ordenBorrada_ = true;
  const std::string estado = mp_->BorrarOrdenQR(PuntoDeVenta());
  LogDebug("Mercado Pago QR: orden borrada, estado '" + estado + "'");
  AvisarPagoTrasCancelar();
}

void TfrmConfirmarMP::AvisarPagoTrasCancelar() {
  // The customer may have paid just before the order was deleted, and the
  // worker, stopped, reports nothing more: the merchant order of this
  // opening's reference is read once, with a client of its own (the worker
  // may still be using the dialog's). A closed order already on screen
  // (another amount paid) was told then, as such.
  const std::string referencia = hilo_ ? hilo_->Referencia() : std::string();
  // No reference means there is no order to look up, for instance when the cashier cancels before
  // the worker exists.
  if (referencia.empty() || Estado == "closed") return;
  tMercadoPago mp(false);
  TPaymentStatus estado;
  Currency pagado;
  std::string idPago;
  TResultMediosDePago resultado;
  mp.ObtenerOrdenComercial(estado, referencia, pagado, idPago, resultado);
  // Only a closed order that carries a payment id counts as paid; any other answer ends without a
  // message.
  if (estado.status != "closed" || idPago.empty()) return;
  const std::string texto = TextoPagoQRTrasCancelar(pagado, idPago);
  LogError("Mercado Pago QR: " + texto + " (referencia " + referencia + ")");
  MessageDlg("Mercado Pago QR", texto, mtWarning, mbOK);
}

// Takes the amount actually paid, as read from the merchant order, which can differ from the one
// requested.
std::string TextoPagoQRTrasCancelar(Currency pagado, const std::string& idPago) {
  return "El cliente pagó con QR $ " + FormatearMonedaConMiles(pagado, 2) + " (pago " + idPago +
         ") después de cancelarlo: no quedó registrado en la venta. Devuélvalo desde Mercado Pago antes de volver a "
         "cobrarlo.";
}

void TfrmConfirmarMP::done(int resultado) {
  // Every close stops the worker first.
  Detener();
  TfrmMarcoConfirmarMP::done(resultado);
}

bool TfrmConfirmarMP::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == lblEmpresa && evento->type() == QEvent::MouseButtonRelease &&
      lblEmpresa->cursor().shape() == Qt::PointingHandCursor) {
    AbrirConfiguracionEmpresa("Mercado Pago QR");
    // Returning true consumes the release; all other events go on to the base class.
    return true;
  }
  return TfrmMarcoConfirmarMP::eventFilter(objeto, evento);
}

void TfrmConfirmarMP::actCancelarExecute() {
  // The worker stops before the order is deleted, and done() comes last because BorrarOrden still
  // reads the worker's reference and may open a message box.
  Detener();
  EstadoDisplayMP(7);
  BorrarOrden();
  RefrescarDisplayMP("MP Cancelar");
  done(mrCancel);
}

void TfrmConfirmarMP::closeEvent(QCloseEvent* e) {
  // A payment accepted with mrOk keeps its order; any other result is treated as a cancellation,
  // even when the window is closed directly.
  if (result() != mrOk) {
    Detener();
    EstadoDisplayMP(7);
    BorrarOrden();
    std::this_thread::sleep_for(std::chrono::milliseconds(TiemposMercadoPago.EsperaCierre));
  }
  Detener();
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarMP::ConfirmarManual() {
  // The worker goes on polling meanwhile: a payment it finds approved while
  // the prompt is open closes the dialog with its own id, which stays.
  std::string id;
  if (!ConfirmacionManualMP(id) || !isVisible()) return;
  // Stopped before the typed id is stored, so a later report does not replace it.
  Detener();
  RefrescarDisplayMP("MP Confirmar");
  IdPago = id;
  Resultado.Estado = "MANUAL";
  LogDebug("Mercado Pago QR: pago confirmado manualmente, operación " + IdPago);
  done(mrOk);
}

// ---------------------------------------------------------------------------
// The worker's Finish parts

void TfrmConfirmarMP::ObtenerTokenFinish() { lblEstado->setText(kTextoSinAutorizacionMP); }

void TfrmConfirmarMP::ObtenerEmpresaFinish(const std::string& nombre) {
  NombreCuenta = nombre;
  setWindowTitle(Q("Esperando pago para " + nombre));
  lblEmpresa->setText(Q(nombre));
}

void TfrmConfirmarMP::EnviarPagoFinish(const std::string& idOrden, const std::string& imagen, const std::string& png) {
  UltimaOrden = idOrden;
  QPixmap qr;
  // imagen is tested only for being empty; the picture itself is decoded from png, and data Qt
  // cannot decode counts as no image.
  const bool conImagen = !imagen.empty() && qr.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                                            static_cast<uint>(png.size()));
  // An id of "---" is treated like an empty one. If any of the conditions fails, the QR stays
  // hidden and the rejection text is shown.
  if (idOrden != "---" && !idOrden.empty() && conImagen) {
    lblEsperandoPago->show();
    lblEstado->hide();
    // A range of 0 to 0 turns the bar into a busy indicator; the later range of 0 to 1 ends the
    // animation.
    pbGeneral->setRange(0, 0);
    pbGeneral->show();
    // Fits the code inside 320 by 320 without distortion: an image of 400 by 500 becomes 256 by
    // 320.
    BarcodeQR->setPixmap(qr.scaled(320, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pnlBarCode->show();
    EstadoDisplayMP(1);
    RefrescarDisplayMP("MP Pagar");
    return;
  }
  lblEstado->setText(Q(TextoPagoRechazado(!imagen.empty(), MPEstadoQR)));
}

void TfrmConfirmarMP::CalidadFinish(int32_t porcentaje) {
  const TIndicadorConexionMP i = IndicadorConexionMP(porcentaje);
  lblConexion->setText(Q(i.Texto));
  pnlConexion->setVisible(i.Panel);
  // The QR stays hidden while the order is not on screen.
  const bool qrEnPantalla = pnlBarCode->isVisibleTo(this);
  BarcodeQR->setVisible(i.QR);
  lblEsperandoPago->setVisible(i.QR && qrEnPantalla);
  imgWifiGrande->setVisible(!i.QR);
}

void TfrmConfirmarMP::ElPagoEstaAprobadoFinish(const TResultadoPagoMP& r) {
  // Copied before any done(), so the outcome is complete when the dialog closes; a status handled
  // by neither branch below only updates these fields.
  Estado = r.Estado.status;
  IdPago = r.IdPago;
  Referencia = r.Referencia;
  Aprobado = r.Pagado;
  Resultado.Cuotas = r.Resultado.Cuotas;
  Resultado.NombreTarjeta = r.Resultado.NombreTarjeta;
  Resultado.Estado = r.Resultado.Estado;
  Resultado.FechaAcreditacion = r.Resultado.FechaAcreditacion;
  Resultado.MontoAcreditado = r.Resultado.MontoAcreditado;
  Resultado.Comision = r.Resultado.Comision;
  Resultado.Impuestos = r.Resultado.Impuestos;
  Resultado.NumerosTarjeta = r.Resultado.NumerosTarjeta;
  // The customer pays the sale and the cash withdrawn together: 1000 plus a CashOut of 500 is
  // checked against 1500.
  const Currency pedido = Importe + CashOut;
  if (Estado == "closed") {
    pbGeneral->setRange(0, 1);
    if (MontoPagadoAprueba(r.Pagado, pedido)) {
      done(mrOk);
      return;
    }
    // The dialog stays open with the payment's data kept. Because Estado is now "closed", a later
    // cancel does not warn about the same payment again.
    pnlBarCode->hide();
    const std::string texto = TextoMontoDiferente(pedido, r.Pagado);
    lblEstado->setText(Q(texto));
    lblEstado->show();
    MessageDlg("Advertencia", texto, mtWarning, mbOK);
  } else if (Estado == "in_process") {
    pbGeneral->setRange(0, 1);
    pnlBarCode->hide();
    lblEstado->setText(Q(TextoPagoEnProceso(r.Estado.status_detail)));
    lblEstado->show();
    // A payment in process leaves the dialog open; the button to accept it by hand appears here
    // only if the settings allow it.
    if (LocalPOS.PermitirPagoManualMP) MostrarConfirmar();
  }
}
