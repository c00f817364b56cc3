#include "payments/screens/uconfirmarqrbind.h"

#include <QCloseEvent>
#include <QEvent>
#include <QPixmap>
#include <QVBoxLayout>

#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uEnlacesPagos.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "ui/uMessageDlg.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

std::string PaginaConfiguracion() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  std::string web = LocalPOS.URLWeb;
  while (!web.empty() && web.back() == '/') web.pop_back();
  return web + kRutaConfiguracionEmpresa;
}

}  // namespace

TfrmConfirmarQRBind::TfrmConfirmarQRBind(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarQRBind", "Escaneá y pagá\r\ndesde tu celular"),
      bind_(std::make_unique<TQRBind>(CodigoCajaQRBind(), CodigoComercioQRBind())) {
  setWindowTitle("Bind (QR)");
  lblEstado->setText(kTextoConfigurarQRBind);
  lblEsperandoPago->hide();
  auto* cuerpo = Cuerpo();

  pnlBarCode = CrearPanelQR(panel, BarcodeQR);
  cuerpo->addWidget(pnlBarCode, 2);

  lblEmpresa = new QLabel(Q(PaginaConfiguracion()), panel);
  lblEmpresa->setObjectName("lblEmpresa");
  lblEmpresa->setAlignment(Qt::AlignCenter);
  lblEmpresa->setCursor(Qt::PointingHandCursor);
  lblEmpresa->setStyleSheet("text-decoration: underline;");
  lblEmpresa->installEventFilter(this);
  lblEsperandoPago->installEventFilter(this);
  cuerpo->addWidget(lblEmpresa);

  TimerConfirmarManual = CrearConfirmacionManual([this] { actCancelarExecute(); }, [this] { ConfirmarManual(); }, {});
}

TfrmConfirmarQRBind::~TfrmConfirmarQRBind() {
  // The worker is joined before the client it uses goes.
  cerrando_ = true;
  hilo_.reset();
}

bool TfrmConfirmarQRBind::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarQRBind::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  pnlBarCode->hide();
  if (bind_->codigoCaja.empty()) return;
  lblEmpresa->setCursor(Qt::ArrowCursor);
  lblEmpresa->setText("");
  lblEstado->setText("Solicitando autorización en Bind");
  TimerConfirmarManual->start(TiemposQRBind.ConfirmarManual);
  QTimer::singleShot(TiemposQRBind.Inicio, this, [this] {
    if (cerrando_ || !isVisible()) return;
    hilo_ = std::make_unique<TQRBindThread>(*this, *bind_, cerrando_, Importe);
    hilo_->Start();
  });
}

void TfrmConfirmarQRBind::Detener() {
  cerrando_ = true;
  TimerConfirmarManual->stop();
  if (hilo_) hilo_->Terminate();
}

void TfrmConfirmarQRBind::BorrarOrden() {
  if (bind_->codigoCaja.empty() || !hilo_) return;
  const int64_t id = hilo_->TomarOrden();
  if (id < 0) return;
  const bool borrada = bind_->darDeBajaOrdenDeVenta(id);
  if (AvisarPagoTrasCancelar(id) || borrada) return;
  // The bank kept the order and nothing was credited yet: the customer can
  // still pay it at the counter's QR, and the cashier must know.
  const std::string texto = TextoOrdenQRBindSinBaja(id);
  LogError("QR Bind: " + texto);
  MessageDlg("Bind (QR)", texto, mtWarning, mbOK);
}

bool TfrmConfirmarQRBind::AvisarPagoTrasCancelar(int64_t idOrden) {
  // The customer may have paid just before the order was deleted, and the
  // worker, stopped, hands nothing more to the dialog: its last reading is
  // taken once it has ended (a query in flight keeps its answer), else the
  // order's notifications are read once, with a client of its own. A credit
  // already on screen (another amount) was told then.
  if (Estado == "acreditado") return true;
  hilo_->TerminarYEsperar();
  std::string identificador = hilo_->Identificador;
  Currency acreditado = hilo_->Aprobado;
  if (hilo_->Estado != "acreditado") {
    TQRBind bind(bind_->codigoCaja, bind_->codigoComercio);
    if (!bind.consultarNotificacionesDeVenta(idOrden) || bind.estado != "acreditado") return false;
    identificador = bind.identificador;
    acreditado = bind.monto;
  }
  const std::string texto = TextoPagoQRBindTrasCancelar(acreditado, identificador);
  LogError("QR Bind: " + texto + " (orden " + std::to_string(idOrden) + ")");
  MessageDlg("Bind (QR)", texto, mtWarning, mbOK);
  return true;
}

std::string TextoOrdenQRBindSinBaja(int64_t idOrden) {
  return "Bind no dio de baja la orden " + std::to_string(idOrden) +
         " del QR de la caja: si el cliente la paga, el pago no quedará registrado en la venta. Devuélvalo desde Bind "
         "si eso ocurre.";
}

std::string TextoPagoQRBindTrasCancelar(Currency acreditado, const std::string& identificador) {
  return "El cliente pagó con QR Bind $ " + FormatearMonedaConMiles(acreditado, 2) + " (operación " + identificador +
         ") después de cancelarlo: no quedó registrado en la venta. Devuélvalo desde Bind antes de volver a cobrarlo.";
}

void TfrmConfirmarQRBind::done(int resultado) {
  Detener();
  TfrmMarcoConfirmarMP::done(resultado);
}

bool TfrmConfirmarQRBind::eventFilter(QObject* objeto, QEvent* evento) {
  if ((objeto == lblEmpresa || objeto == lblEsperandoPago) && evento->type() == QEvent::MouseButtonRelease) {
    AbrirConfiguracionEmpresa("QR Bind");
    return true;
  }
  return TfrmMarcoConfirmarMP::eventFilter(objeto, evento);
}

void TfrmConfirmarQRBind::actCancelarExecute() {
  Detener();
  EstadoDisplayMP(7);
  BorrarOrden();
  RefrescarDisplayMP("MP Cancelar");
  done(mrCancel);
}

void TfrmConfirmarQRBind::closeEvent(QCloseEvent* e) {
  if (result() != mrOk) {
    Detener();
    EstadoDisplayMP(7);
    BorrarOrden();
    std::this_thread::sleep_for(std::chrono::milliseconds(TiemposQRBind.EsperaCierre));
  }
  Detener();
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarQRBind::ConfirmarManual() {
  if (!PermisoConfirmacionManualMP() || !isVisible()) return;
  Detener();
  RefrescarDisplayMP("MP Confirmar");
  Referencia = "MANUAL";
  Estado = "MANUAL";
  LogDebug("QR Bind: pago confirmado manualmente");
  done(mrOk);
}

// ---------------------------------------------------------------------------
// The worker's Finish parts

void TfrmConfirmarQRBind::QREstaticoFinish() { lblEsperandoPago->show(); }

void TfrmConfirmarQRBind::EnviarPagoFinish(int64_t idOrden, const std::string& qrCode) {
  QImage qr;
  if (idOrden >= 0 && !qrCode.empty()) {
    try {
      qr = GenerarQR(qrCode, 320);
    } catch (const std::exception& e) {
      LogError(std::string("QR Bind: el código QR no se puede dibujar: ") + e.what());
    }
  }
  if (qr.isNull()) {
    lblEstado->setText("Solicitud de pago rechazada");
    return;
  }
  lblEstado->hide();
  IniciarProgreso();
  BarcodeQR->setPixmap(QPixmap::fromImage(qr.scaled(320, 320, Qt::KeepAspectRatio, Qt::FastTransformation)));
  pnlBarCode->show();
  EstadoDisplayMP(0);
  RefrescarDisplayMP("QR Bind Pagar");
}

void TfrmConfirmarQRBind::ElPagoEstaAprobadoFinish(const std::string& estado, const std::string& identificador,
                                                   Currency aprobado) {
  Estado = estado;
  Referencia = identificador;
  Aprobado = aprobado;
  if (estado == "acreditado") {
    DetenerProgreso();
    if (MontoPagadoAprueba(aprobado, Importe)) {
      done(mrOk);
      return;
    }
    pnlBarCode->hide();
    const std::string texto = TextoMontoDiferente(Importe, aprobado);
    lblEstado->setText(Q(texto));
    lblEstado->show();
    MessageDlg("Advertencia", texto, mtWarning, mbOK);
    return;
  }
  pnlBarCode->hide();
  lblEstado->setText(Q("El Pago fue rechazado. (" + estado +
                       "). Estamos esperando que el cliente intente con otra tarjeta."));
  lblEstado->show();
}
