#include "payments/screens/uConfirmarYappy.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/globales.h"
#include "data/uRegistrosLocales.h"
#include "printing/ssESCPosPrintBitmap.h"
#include "ui/uMessageDlg.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

TfrmConfirmarYappy::TfrmConfirmarYappy(QWidget* owner)
    : TfrmMarcoConfirmarMP(owner, "frmConfirmarYappy", "Esperando confirmación de Yappy") {
  setWindowTitle("Confirmando Pago");
  resize(492, 550);
  lblEstado->setText("Verifique esten configurados los parametros de Yappy en la página de configuración de su Empresa.");
  lblEsperandoPago->setText("Esperando pago...");
  lblEsperandoPago->hide();
  pnlImage = new QWidget(panel);
  pnlImage->setObjectName("pnlImage");
  auto* capa = new QVBoxLayout(pnlImage);
  BarcodeQR1 = new QLabel(pnlImage);
  BarcodeQR1->setObjectName("BarcodeQR1");
  BarcodeQR1->setFixedSize(192, 192);
  BarcodeQR1->setAlignment(Qt::AlignCenter);
  BarcodeQR1->hide();
  capa->addWidget(BarcodeQR1, 0, Qt::AlignCenter);
  Cuerpo()->insertWidget(0, pnlImage, 2);

  const TAccionesDialogo a =
      CrearAccionesReintentar([this] { actReintentarExecute(); }, [this] { actCancelarExecute(); });
  actReintentar = a.Aceptar;
  actCancelar = a.Cancelar;
  actReintentar->setVisible(false);
}

TfrmConfirmarYappy::~TfrmConfirmarYappy() {
  cerrando_ = true;
  hilo_.reset();
}

bool TfrmConfirmarYappy::TrabajoEnCurso() const { return hilo_ && hilo_->Started() && !hilo_->Finished(); }

void TfrmConfirmarYappy::FormShow() {
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  if (!TYappy::EstaConfigurado()) return;
  lblEstado->setText("Inicializando Yappy... espere...");
  QTimer::singleShot(250, this, [this] {
    if (cerrando_ || !isVisible()) return;
    Iniciar();
  });
}

void TfrmConfirmarYappy::Iniciar() {
  // A worker still running ends before the next one starts.
  if (hilo_) {
    cerrando_ = true;
    hilo_.reset();
  }
  cerrando_ = false;
  IniciarProgreso();
  hilo_ = std::make_unique<TConfirmarYappyThread>(*this, cerrando_, Importe);
  hilo_->Start();
}

void TfrmConfirmarYappy::Detener() {
  cerrando_ = true;
  if (hilo_) hilo_->Terminate();
}

void TfrmConfirmarYappy::done(int resultado) {
  Detener();
  TfrmMarcoConfirmarMP::done(resultado);
}

void TfrmConfirmarYappy::reject() { actCancelarExecute(); }

void TfrmConfirmarYappy::actCancelarExecute() {
  EstadoDisplayMP(7);
  const bool concedido = !TYappy::EstaConfigurado() || TYappy::CerrarSesion();
  // The customer may have paid the code shown before the cancel reached
  // Yappy, and the worker's last answer may not have reached this dialog:
  // the transaction's status after the cancel decides, and a completed
  // payment is taken, never dropped.
  if (!transaccionMostrada_.empty() && TYappy::ObtenerEstadoTransaccion(transaccionMostrada_).status == "COMPLETED") {
    LogDebug("Yappy: el pago " + transaccionMostrada_ + " se completó antes de la cancelación");
    Final("COMPLETED");
    return;
  }
  if (!concedido) {
    lblEstado->setText("El pago enviado no puede ser cancelado. Cancelelo manualmente en el dispositivo.");
    lblEstado->show();
    Estado = "CONFLICT";
    return;
  }
  Estado = "CANCELED";
  done(mrCancel);
}

void TfrmConfirmarYappy::actReintentarExecute() {
  Referencia = NuevoGUID();
  if (!TYappy::EstaConfigurado()) return;
  lblEstado->setText("Inicializando Yappy... espere...");
  lblEstado->show();
  Iniciar();
}

void TfrmConfirmarYappy::closeEvent(QCloseEvent* e) {
  if (result() != mrOk && result() != mrCancel) {
    EstadoDisplayMP(3);
    actCancelarExecute();
    // Closing the window closes it even when the service refused the cancel
    // (the status says "CONFLICT"); it never stays open with nobody polling.
    // A payment the cancel found completed stays taken.
    if (result() != mrCancel && result() != mrOk) done(mrCancel);
  }
  Detener();
  TfrmMarcoConfirmarMP::closeEvent(e);
}

void TfrmConfirmarYappy::Mensaje(const std::string& texto) {
  lblEstado->setText(Q(texto));
  lblEstado->show();
}

void TfrmConfirmarYappy::MostrarQR(const std::string& qr) {
  // The code handed over is this transaction's (the worker asked it just
  // now): a cancel asks Yappy for its status.
  transaccionMostrada_ = TYappy::TransaccionId();
  try {
    BarcodeQR1->setPixmap(QPixmap::fromImage(GenerarQR(qr, 192).scaled(192, 192, Qt::KeepAspectRatio)));
    BarcodeQR1->show();
  } catch (const std::exception& e) {
    LogError(std::string("Yappy: el código QR no se puede dibujar: ") + e.what());
  }
}

void TfrmConfirmarYappy::Final(const std::string& status) {
  BarcodeQR1->hide();
  pbGeneral->hide();
  if (status == "COMPLETED") {
    Mensaje("Pago completado exitosamente");
    // The transaction id names the payment in the cash row.
    IdPago = TYappy::TransaccionId();
    done(mrOk);
    return;
  }
  Mensaje(status == "EXPIRED"    ? "Pago expirado. Por favor intente nuevamente"
          : status == "DECLINED" ? "Pago rechazado. Por favor intente otro método de pago"
                                 : "Pago fallido. Por favor intente nuevamente");
  done(mrCancel);
}
