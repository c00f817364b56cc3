#include "payments/screens/uconfirmarsuperpos.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "ui/uMessageDlg.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The device: a terminal with its screen and keys.
QPixmap DibujoTerminal(int lado) {
  QPixmap p(lado, lado);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QColor tinta(40, 90, 160);
  g.setPen(QPen(tinta, lado / 30.0));
  g.setBrush(Qt::NoBrush);
  g.drawRoundedRect(QRectF(lado * 0.25, lado * 0.08, lado * 0.5, lado * 0.84), lado * 0.06, lado * 0.06);
  g.setBrush(tinta.lighter(170));
  g.drawRect(QRectF(lado * 0.32, lado * 0.16, lado * 0.36, lado * 0.28));
  g.setBrush(tinta);
  for (int f = 0; f < 3; ++f)
    for (int c = 0; c < 3; ++c)
      g.drawEllipse(QPointF(lado * (0.38 + 0.12 * c), lado * (0.55 + 0.11 * f)), lado * 0.03, lado * 0.03);
  return p;
}

}  // namespace

TfrmConfirmarSuperPos::TfrmConfirmarSuperPos(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarSuperPos", "PVS - SuperPos") {
  setWindowTitle("Confirmando Pago");
  lblEstado->setText("Verifique esten configurados los parametros de SuperPos en la configuración.");
  lblEsperandoPago->setText("Esperando pago...");
  lblEsperandoPago->hide();
  Image1 = new QLabel(panel);
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setPixmap(DibujoTerminal(180));
  Cuerpo()->insertWidget(1, Image1, 2);

  Footer->Guardar->setText("Confirmar");
  TOpcionesAccionesDialogo opciones;
  opciones.CaptionCancelar = "Cancelar";
  CrearAccionesDialogo(this, [] {}, [this] { actCancelarExecute(); }, opciones);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, [this] { actCancelarExecute(); });

  TimerConfirmarManual = new QTimer(this);
  TimerConfirmarManual->setObjectName("TimerConfirmarManual");
  TimerConfirmarManual->setInterval(20000);
}

TfrmConfirmarSuperPos::~TfrmConfirmarSuperPos() {
  cerrando_ = true;
  hilo_.reset();
}

bool TfrmConfirmarSuperPos::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarSuperPos::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  if (!SuperPosConfigurado()) return;
  lblEstado->setText("Solicitando autorización en PVS SuperPos");
  QTimer::singleShot(TiemposSuperPos.Paso, this, [this] {
    if (cerrando_ || !isVisible()) return;
    hilo_ = std::make_unique<TConfirmarSuperPosThread>(*this, cerrando_, Importe, ModoQR);
    hilo_->Start();
  });
}

void TfrmConfirmarSuperPos::Detener() {
  cerrando_ = true;
  if (hilo_) hilo_->Terminate();
}

void TfrmConfirmarSuperPos::done(int resultado) {
  Detener();
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarSuperPos::actCancelarExecute() {
  Detener();
  EstadoDisplayMP(7);
  bool conToken = false;
  {
    TGuardaBloqueo l(BloqueoConfiguracion);
    conToken = !LocalPOS.SuperPosAccessToken.empty();
  }
  // An operation still being posted has no id yet: its worker cancels it
  // once the device answers.
  if (conToken && hilo_ && !hilo_->IdOperacion().empty()) {
    // Its own client: the worker may still be reading the status on its own.
    TSuperPos c;
    c.idOperacion = hilo_->IdOperacion();
    std::string error;
    if (!c.CancelarOperacion(error)) LogDebug("SuperPos: la operación no se canceló: " + error);
    // The worker, stopped, reports nothing more: an approval the device gave
    // just before the cancel is only found by reading the status once more.
    if (c.ConsultarOperacion(error) && c.status == 5) {
      const std::string texto = TextoPagoSuperPosTrasCancelar(Importe, c.idOperacion);
      LogError("SuperPos: " + texto);
      MessageDlg("SuperPos", texto, mtWarning, mbOK);
    }
  }
  RefrescarDisplayMP("SuperPos Cancelar");
  done(mrCancel);
}

std::string TextoPagoSuperPosTrasCancelar(Currency importe, const std::string& idOperacion) {
  return "El dispositivo SuperPos aprobó el pago de $ " + FormatearMonedaConMiles(importe, 2) + " (operación " +
         idOperacion +
         ") después de cancelarlo: no quedó registrado en la venta. Anúlelo en el dispositivo antes de "
         "volver a cobrarlo.";
}

void TfrmConfirmarSuperPos::closeEvent(QCloseEvent* e) {
  if (result() != mrOk) EstadoDisplayMP(7);
  Detener();
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarSuperPos::EnviarPagoFinish(const std::string& idOperacion, const std::string& error) {
  if (!idOperacion.empty()) {
    lblEstado->setText(ModoQR ? "Escanee el codigo QR en el dispositivo" : "Desliza la tarjeta en el lector para cobrar");
    IniciarProgreso();
    EstadoDisplayMP(6);
    RefrescarDisplayMP("SuperPos Pagar");
    return;
  }
  lblEstado->setText(Q("Solicitud de pago rechazada. " + error));
  DetenerProgreso();
}

void TfrmConfirmarSuperPos::ElPagoEstaAprobadoFinish(const std::string& status, const std::string& referencia) {
  DetenerProgreso();
  Estado = status;
  Comprobante = referencia;
  if (status == "5") {
    // The device's operation id names the payment in the cash row.
    if (hilo_) IdPago = hilo_->IdOperacion();
    done(mrOk);
    return;
  }
  int32_t n = 0;
  try {
    n = std::stoi(status);
  } catch (const std::exception&) {
  }
  lblEstado->setText(Q(TextoEstadoSuperPos(n)));
  lblEstado->show();
}
