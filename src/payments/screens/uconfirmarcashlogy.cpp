/*
 * Hands one cash order to the Cashlogy worker thread and keeps a dialog open until its end event
 * arrives. showEvent copies the caller's amount, mode and reference into the worker's order, so
 * they must be set before the dialog is shown. The end event looks at a link shared with the
 * dialog: while the dialog is open it stores the amounts and closes it, and afterwards a static
 * routine logs the outcome and, if the order succeeded, warns the cashier.
 */
#include "payments/screens/uconfirmarcashlogy.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "payments/screens/uMarcoDispositivoPago.h"
#include "platform/TextoAscii.h"
#include "ui/uMessageDlg.h"

namespace {

// The machine's picture: a banknote going into a slot.
QPixmap Billetes(int lado) {
  // Every coordinate is a fraction of the side, and the order of drawing matters. With a side of
  // 120 the slot spans 72 to 78 from the top and the note 12 to 74.4; painted later, the note
  // covers the slot's upper edge and seems to enter it.
  QPixmap p(lado, lado);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(60, 60, 70));
  g.drawRoundedRect(QRectF(lado * 0.1, lado * 0.55, lado * 0.8, lado * 0.35), 6, 6);
  g.setBrush(QColor(20, 20, 20));
  g.drawRect(QRectF(lado * 0.2, lado * 0.6, lado * 0.6, lado * 0.05));
  g.setBrush(QColor(46, 139, 87));
  g.drawRoundedRect(QRectF(lado * 0.25, lado * 0.1, lado * 0.5, lado * 0.52), 4, 4);
  g.setBrush(QColor(200, 230, 200));
  g.drawEllipse(QPointF(lado * 0.5, lado * 0.35), lado * 0.1, lado * 0.1);
  return p;
}

std::string Dinero(Currency v) { return AgregarSimboloMoneda(FormatearMonedaConMiles(v, 2)); }

// The point of sale of the settings in decimal ("0003" goes as "3").
std::string PuntoDeVenta() {
  std::string pv;
  {
    TGuardaBloqueo l(BloqueoDatosPOS);
    pv = RecortarBlancos(LocalPOS.idPV);
  }
  char* fin = nullptr;
  const long n = std::strtol(pv.c_str(), &fin, 10);
  // The text counts as a number only if strtol consumed all of it: "12B" stops at the B and is
  // returned as it stands, and an empty text stays empty.
  return !pv.empty() && *fin == '\0' ? std::to_string(n) : pv;
}

}  // namespace

// What the worker's end event reaches: the dialog while it waits for the
// command, nothing once it closed.
struct TfrmConfirmarCashlogy::TEnlace {
  QPointer<TfrmConfirmarCashlogy> Dialogo;
  // A plain bool is enough because the dialog and the end event both use it on the main thread.
  bool Cerrado = false;
};

TfrmConfirmarCashlogy::TfrmConfirmarCashlogy(QWidget* owner) : QDialog(owner), enlace_(std::make_shared<TEnlace>()) {
  enlace_->Dialogo = this;
  setObjectName("frmConfirmarCashlogy");
  setWindowTitle("Confirmar Cashlogy");
  setFixedSize(520, 400);
  const TMarcoDispositivoPago m = CrearMarcoDispositivoPago(*this, "Carga los Billetes", "Esperando cobro...");
  CaptionTitulo = m.CaptionTitulo;
  lblEstado = m.lblEstado;
  lblVentasTit2 = m.lblVentasTit2;
  lblTotal = m.lblTotal;
  Footer = m.Footer;
  actGrabar = m.actGrabar;
  actCancelar = m.actCancelar;
  imgCashlogy = new QLabel(lblEstado->parentWidget());
  imgCashlogy->setObjectName("imgCashlogy");
  imgCashlogy->setPixmap(Billetes(120));
  imgCashlogy->setAlignment(Qt::AlignCenter);
  // Index 0 puts the picture above the widgets the frame has already placed in the body.
  m.Cuerpo->insertWidget(0, imgCashlogy, 1);
  // F10 accepts only once the machine has answered (a failure or coins out
  // of limit): accepting while it still collects would record cash it has
  // not taken.
  Footer->Guardar->setEnabled(false);
  actGrabar->setEnabled(false);
  connect(Footer->Guardar, &QAbstractButton::clicked, this, &TfrmConfirmarCashlogy::actGrabarExecute);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmConfirmarCashlogy::actCancelarExecute);
  connect(actGrabar, &QAction::triggered, this, &TfrmConfirmarCashlogy::actGrabarExecute);
  connect(actCancelar, &QAction::triggered, this, &TfrmConfirmarCashlogy::actCancelarExecute);
}

// A dialog destroyed without done() must also send the end event down the late route.
TfrmConfirmarCashlogy::~TfrmConfirmarCashlogy() { enlace_->Cerrado = true; }

void TfrmConfirmarCashlogy::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!IniciarAlMostrar || iniciado_) return;
  iniciado_ = true;
  if (Modo == kCashlogyPagar) lblEstado->setText("Reembolsando");
  auto* hilo = new TCashlogyThread(true);
  // The order and the end handler are filled in before Start(), so the worker never runs with half
  // an order.
  hilo->Orden.Modo = Modo;
  hilo->Orden.Importe = Importe;
  hilo->Orden.Referencia = Referencia;
  hilo->Orden.PuntoDeVenta = PuntoDeVenta();
  // Each end event reads the worker that has just ended.
  hilo->SetOnTerminate([enlace = enlace_](TThread* t) {
    // The order belongs to the worker, which frees itself after this event, so the reference must
    // not be kept. The link is captured by value and stays valid even when the dialog is gone.
    const TOrdenCashlogy& o = static_cast<TCashlogyThread*>(t)->Orden;
    if (!enlace->Cerrado && enlace->Dialogo)
      enlace->Dialogo->CashlogyTerminado(o);
    else
      InformarTerminadoTarde(o);
  });
  hilo->FreeOnTerminate = true;
  hilo->Start();
}

void TfrmConfirmarCashlogy::CashlogyTerminado(const TOrdenCashlogy& o) {
  try {
    // A failed order stores no amounts: if the cashier then accepts by hand, the caller finds both
    // as they were before the dialog was shown.
    if (!o.Exito) {
      lblEstado->setText("Ocurrió un error al procesar el cobro.");
      actGrabar->setEnabled(true);
      return;
    }
    // Stored before done(1), since the caller reads them as soon as it gets that result.
    PrimerImporte = o.PrimerImporte;
    SegundoImporte = o.SegundoImporte;
    FueraDeLimite = o.FueraDeLimite;
    if (FueraDeLimite) {
      Footer->Guardar->setEnabled(true);
      actGrabar->setEnabled(true);
      lblEstado->setText("Algunas monedas o billetes están fuera de límite.");
    } else {
      lblEstado->setText(Modo == kCashlogyPagar ? "Reembolsado." : "Cobrado.");
    }
    done(1);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfirmarCashlogy.CashlogyTerminado", e.what());
  }
}

void TfrmConfirmarCashlogy::InformarTerminadoTarde(const TOrdenCashlogy& o) {
  try {
    // Any mode other than kCashlogyCobrar is worded as a refund.
    const bool cobro = o.Modo == kCashlogyCobrar;
    if (!o.Exito) {
      LogDebug(std::string("Cashlogy: ") + (cobro ? "el cobro" : "el reembolso") + " de referencia " + o.Referencia +
               " terminó sin éxito después de cerrado su diálogo");
      return;
    }
    // No dialog is left to receive the figures, so the text carries the requested amount and both
    // amounts the machine reported.
    const std::string texto =
        std::string("La máquina Cashlogy completó ") + (cobro ? "un cobro" : "un reembolso") +
        " después de cerrado su diálogo (referencia " + o.Referencia + "): importe " + Dinero(o.Importe) +
        ", primer importe " + Dinero(o.PrimerImporte) + ", segundo importe " + Dinero(o.SegundoImporte) +
        ". No quedó registrado en la venta: revise el efectivo.";
    LogError(texto);
    MessageDlg("Cashlogy", texto, mtError, mbOK);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmConfirmarCashlogy.InformarTerminadoTarde", e.what());
  }
}

void TfrmConfirmarCashlogy::actGrabarExecute() { done(1); }
void TfrmConfirmarCashlogy::actCancelarExecute() { done(2); }

void TfrmConfirmarCashlogy::done(int resultado) {
  // Set first, so an end event that comes later takes the late route. After a success the event
  // has already been handled, and no late warning follows.
  enlace_->Cerrado = true;
  QDialog::done(resultado);
}
