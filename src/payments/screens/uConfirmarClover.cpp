/*
 * Runs one Clover sale: the dialog takes over the connector's events, queues the sale once shown
 * and mirrors the device's texts and options on its title and buttons. Connector events and
 * operator actions meet in the global gsResultPago, where an empty value means the payment is
 * undecided. FormClose reads it to choose whether to cancel on the device, so it has to be set
 * before the dialog closes. Closing also replaces the handlers that point to this dialog with ones
 * that can outlive it, for payments that arrive late.
 */
#include "payments/screens/uConfirmarClover.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "core/globales.h"
#include "payments/screens/uAvisoPagoTardioClover.h"
#include "payments/screens/uMarcoConfirmarMP.h"
#include "payments/uEnlacesPagos.h"
#include "platform/Json.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The provider's picture: Clover's four-leaf mark in its green.
QPixmap Trebol(int lado) {
  QPixmap p(lado, lado);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(QColor(34, 139, 69));
  // Each leaf is a square of side 2r whose centre lies 1.05r from the middle on both axes, which
  // leaves a thin gap between leaves. For 120 pixels r is 27.6, so the left leaves span about 3.4
  // to 58.6 and the right ones 61.4 to 116.6.
  const double r = lado * 0.23;
  const QPointF c(lado / 2.0, lado / 2.0);
  for (const QPointF d : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
    g.drawRoundedRect(QRectF(c.x() + d.x() * r * 1.05 - r, c.y() + d.y() * r * 1.05 - r, 2 * r, 2 * r), r * 0.5,
                      r * 0.5);
  return p;
}

void EstadoDisplay(int estado) {
  if (EnlacesPagos.EstadoCustomerDisplay) EnlacesPagos.EstadoCustomerDisplay(estado);
}
void RefrescarDisplay() {
  if (EnlacesPagos.RefrescarCustomerDisplay) EnlacesPagos.RefrescarCustomerDisplay("");
}

// Dynamic property in which each button carries the key to send back, apart from the text it
// shows.
constexpr const char* kPropiedadTecla = "keyPress";

}  // namespace

TfrmConfirmarClover::TfrmConfirmarClover(QWidget* owner) : TfrmBase(owner), conector_(CloverConnector()) {
  setObjectName("frmConfirmarClover");
  setWindowTitle("Confirmando Pago");
  setFixedSize(560, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  auto* titulo = new QHBoxLayout(TituloPanel);
  titulo->setContentsMargins(0, 0, 0, 0);
  CaptionTitulo = new TKestrovaLiteFormHeader(TituloPanel);
  CaptionTitulo->setObjectName("CaptionTitulo");
  CaptionTitulo->SetCaption("Conectando...");
  CaptionTitulo->setMinimumHeight(64);
  titulo->addWidget(CaptionTitulo, 1);
  capas->addWidget(TituloPanel);

  panel = new QWidget(this);
  panel->setObjectName("panel");
  auto* cuerpo = new QHBoxLayout(panel);
  cuerpo->setContentsMargins(16, 12, 16, 12);
  cuerpo->setSpacing(16);
  pnlImage = new QWidget(panel);
  pnlImage->setObjectName("pnlImage");
  auto* imagen = new QVBoxLayout(pnlImage);
  imagen->setContentsMargins(0, 0, 0, 0);
  imgMP = new QLabel(pnlImage);
  imgMP->setObjectName("imgMP");
  imgMP->setPixmap(Trebol(120));
  imgMP->setAlignment(Qt::AlignCenter);
  imagen->addWidget(imgMP, 1);
  cuerpo->addWidget(pnlImage);

  auto* derecha = new QVBoxLayout();
  derecha->setSpacing(10);
  pnlTotal = CrearPanelTotal(panel, lblVentasTit2, lblTotal, "$ 0,00");
  derecha->addWidget(pnlTotal);

  pnlBotones = new QWidget(panel);
  pnlBotones->setObjectName("pnlBotones");
  auto* botones = new QGridLayout(pnlBotones);
  botones->setContentsMargins(0, 0, 0, 0);
  // Pointers to the member pointers, so the loop can create the buttons and store them in the
  // named fields.
  QPushButton** b[] = {&btnButton1, &btnButton2, &btnButton3, &btnButton4};
  for (int i = 0; i < 4; ++i) {
    *b[i] = new QPushButton(pnlBotones);
    (*b[i])->setObjectName(QString("btnButton%1").arg(i + 1));
    (*b[i])->setMinimumHeight(44);
    (*b[i])->setFocusPolicy(Qt::NoFocus);
    (*b[i])->hide();
    // Fills a grid of two columns row by row: the third button (i = 2) goes to row 1, column 0.
    botones->addWidget(*b[i], i / 2, i % 2);
    connect(*b[i], &QPushButton::clicked, this, &TfrmConfirmarClover::btnClick);
  }
  derecha->addWidget(pnlBotones, 1);
  lblAviso = new QLabel(panel);
  lblAviso->setObjectName("lblAviso");
  lblAviso->setWordWrap(true);
  lblAviso->hide();
  derecha->addWidget(lblAviso);
  pbGeneral = new QProgressBar(panel);
  pbGeneral->setObjectName("pbGeneral");
  pbGeneral->setTextVisible(false);
  pbGeneral->setRange(0, 0);
  pbGeneral->setMaximumHeight(8);
  derecha->addWidget(pbGeneral);
  cuerpo->addLayout(derecha, 1);
  capas->addWidget(panel, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Guardar->hide();
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmConfirmarClover::actCancelarExecute);

  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  connect(actCancelar, &QAction::triggered, this, &TfrmConfirmarClover::actCancelarExecute);
  addAction(actCancelar);
  // Kept for the layout's sake: the dialog has no retry.
  actReintentar = new QAction("Reintentar", this);
  actReintentar->setObjectName("actReintentar");
  actReintentar->setShortcut(Qt::Key_F10);
  actReintentar->setVisible(false);
  actReintentar->setEnabled(false);
  addAction(actReintentar);

  // The connector's events are this dialog's while it is open.
  gsResultPago.clear();
  // The handlers capture this, so FormClose has to replace them before the dialog is gone. Without
  // a connector the dialog still opens, and Iniciar then reports that there is no connection.
  if (conector_ != nullptr) {
    conector_->SetOnUIState([this](const std::string& t, const std::string& o) { UIState(t, o); });
    conector_->SetOnPaymentOK([this](const std::string& id) { OnPaymentOK(id); });
    conector_->SetOnForeignPayment([this](const TPagoClover& p) { OnPagoAjeno(p); });
    conector_->SetOnSaleResponseFail([this](const std::string& m) { OnSaleResponseFail(m); });
    conector_->SetOnPaymentCancel([this](ICloverConnector*) { OnPaymentCancel(); });
  }
}

TfrmConfirmarClover::~TfrmConfirmarClover() {
  // A dialog freed without closing still gives the connector back.
  if (!cerrado_) FormClose();
}

void TfrmConfirmarClover::FormShow() {
  // A second show does not send the sale again.
  if (iniciado_ || !IniciarAlMostrar) return;
  iniciado_ = true;
  // The sale starts once the dialog is on screen; dropped if it goes first.
  QMetaObject::invokeMethod(
      this, [this] { Iniciar(); }, Qt::QueuedConnection);
}

// Closes from the event loop, not from inside the caller. The connector's events end here, and
// done replaces the very handlers that would still be running.
void TfrmConfirmarClover::CerrarLuego(int resultado) {
  QMetaObject::invokeMethod(
      this,
      [this, resultado] {
        // Checked when the call fires, not when it is queued: an operator's cancel may come in
        // between, and two queued closes must end in one.
        if (!cerrado_ && isVisible()) done(resultado);
      },
      Qt::QueuedConnection);
}

void TfrmConfirmarClover::Iniciar() {
  if (cerrado_) return;
  // Paired is not enough: with the link down the sale would go nowhere.
  if (conector_ != nullptr && conector_->IsReady() && conector_->IsConnected()) {
    try {
      conector_->Sale(ReferenciaExterna, 0, Importe);
      // A link that drops during the payment is shown, not the device's
      // last text.
      auto* vigia = new QTimer(this);
      vigia->setInterval(500);
      // Only the title changes; the sale is neither cancelled nor closed. Once the link is back,
      // the next UIState writes the device's text over the warning.
      connect(vigia, &QTimer::timeout, this, [this] {
        if (!cerrado_ && conector_ != nullptr && !conector_->IsConnected())
          CaptionTitulo->SetCaption(kTextoCloverNoConectado);
      });
      vigia->start();
    } catch (const std::exception& e) {
      LogError(std::string("TfrmConfirmarClover.Iniciar: ") + e.what());
      MessageDlg("Clover", std::string("Error al iniciar pago Clover: ") + e.what(), mtError, mbOK);
      // Any text here stops FormClose from sending a cancel for a sale that did not start.
      gsResultPago = "error";
      CerrarLuego(mrCancel);
    }
    return;
  }
  MessageDlg("Clover", kTextoCloverNoConectado, mtInformation, mbOK);
  gsResultPago = "error";
  CerrarLuego(mrCancel);
}

void TfrmConfirmarClover::UIState(const std::string& UIText, const std::string& InputOptions) {
  if (cerrado_) return;
  TextoPantalla = UIText;
  ListaOpciones = InputOptions;
  Refrescar();
}

void TfrmConfirmarClover::Refrescar() {
  if (cerrado_) return;
  // Painted at once by the repaint below, without waiting for the event loop.
  CaptionTitulo->SetCaption(TextoPantalla);
  CaptionTitulo->repaint();
  // An update without options leaves the buttons as they are. Clearing them takes a direct
  // MostrarBotones("[]"), as OnPaymentCancel does.
  if (!ListaOpciones.empty() && ListaOpciones != "[]") {
    MostrarBotones(ListaOpciones);
    pnlBotones->repaint();
  }
}

std::string TfrmConfirmarClover::Tecla(const QPushButton* boton) {
  return boton->property(kPropiedadTecla).toString().toStdString();
}

void TfrmConfirmarClover::MostrarBotones(const std::string& opciones) {
  QPushButton* botones[] = {btnButton1, btnButton2, btnButton3, btnButton4};
  for (QPushButton* b : botones) b->hide();
  // A text of up to 10 characters is taken as having no options, "[]" among them. All buttons are
  // hidden by now, so this return and the one for unreadable JSON leave none from an earlier step.
  if (opciones.size() <= 10) return;
  const std::optional<ordered_json> lista = IntentarTextoAJson(opciones);
  if (!lista || !lista->is_array()) return;
  // Tests for the key before indexing because the element is const and a lookup may not add it.
  // Values that are not strings are written as JSON, so a numeric key 27 becomes "27"; missing or
  // null gives an empty text.
  const auto texto = [](const ordered_json& e, const char* clave) {
    if (!e.is_object() || !e.contains(clave) || e[clave].is_null()) return std::string();
    return e[clave].is_string() ? e[clave].get<std::string>() : e[clave].dump();
  };
  // Options past the fourth are not shown, as there are four buttons.
  for (size_t i = 0; i < lista->size() && i < 4; ++i) {
    const ordered_json& e = (*lista)[i];
    QPushButton* b = botones[i];
    b->setProperty(kPropiedadTecla, Q(texto(e, "keyPress")));
    b->setText(Q(texto(e, "description")));
    b->show();
  }
}

void TfrmConfirmarClover::btnClick() {
  // The key comes from the button that sent the signal. A direct call has no sender and does
  // nothing.
  auto* b = qobject_cast<QPushButton*>(sender());
  if (b == nullptr || conector_ == nullptr || !conector_->IsReady()) return;
  conector_->InvokeInputOption(Tecla(b));
}

void TfrmConfirmarClover::OnPaymentOK(const std::string& idPago) {
  if (cerrado_) return;
  EstadoDisplay(4);
  RefrescarDisplay();
  // Set before the queued close, so that FormClose sees a decided payment and does not cancel an
  // approved one.
  gsResultPago = "approved";
  IdPago = idPago;
  if (conector_ != nullptr) Resultado = conector_->GetLastPayment();
  CerrarLuego(mrOk);
}

void TfrmConfirmarClover::OnPagoAjeno(const TPagoClover& pago) {
  if (cerrado_) return;
  // The sale in course goes on; the cashier is told of the other payment,
  // and offered to settle it once this dialog closes.
  ajenos_.push_back(pago);
  // The label holds just the latest of these payments, while ajenos_ keeps them all for FormClose.
  lblAviso->setText(Q(pago.Texto()));
  lblAviso->show();
}

// The dialog stays open with the device's message. The result goes back to empty, so closing later
// still sends a cancel if the connector is ready.
void TfrmConfirmarClover::OnSaleResponseFail(const std::string& mensaje) {
  if (cerrado_) return;
  CaptionTitulo->SetCaption(mensaje);
  gsResultPago.clear();
}

void TfrmConfirmarClover::OnPaymentCancel() {
  CaptionTitulo->SetCaption("Pago Cancelado");
  gsResultPago.clear();
  pbGeneral->setEnabled(false);
  // Leaving the 0 to 0 range ends the endless animation.
  pbGeneral->setRange(0, 1);
  MostrarBotones("[]");
  CerrarLuego(mrCancel);
}

// ESC goes to the device first, then done leads into FormClose. As the result is empty there, a
// ready connector also gets CancelPayment and the result becomes "cancel"; otherwise it stays
// empty.
void TfrmConfirmarClover::actCancelarExecute() {
  if (cerrado_) return;
  EstadoDisplay(7);
  if (conector_ != nullptr && conector_->IsReady()) conector_->InvokeInputOption("ESC");
  RefrescarDisplay();
  gsResultPago.clear();
  done(mrCancel);
}

void TfrmConfirmarClover::done(int resultado) {
  // The connector is given back before the base class ends the dialog. The test keeps FormClose
  // from running twice, since the destructor calls it too.
  if (!cerrado_) FormClose();
  TfrmBase::done(resultado);
}

void TfrmConfirmarClover::closeEvent(QCloseEvent* e) {
  // The title bar's close is a cancel.
  e->ignore();
  // The event is refused so that the window goes through done like the other ways of closing.
  if (!cerrado_) actCancelarExecute();
}

void TfrmConfirmarClover::FormClose() {
  LogDebug("CONFIRMAR CLOVER - FormClose iniciado. gsResultPago=" + gsResultPago);
  const bool listo = conector_ != nullptr && conector_->IsReady();
  // Both conditions matter: "approved" and "error" leave the device alone, and a connector that is
  // not ready has nobody to take the cancel.
  if (listo && gsResultPago.empty()) {
    // A payment may still be running on the device.
    try {
      LogDebug("CONFIRMAR CLOVER - Pago en curso, llamando CancelCurrentPayment...");
      conector_->CancelPayment();
      LogDebug("CONFIRMAR CLOVER - CancelCurrentPayment completado");
      EstadoDisplay(7);
      RefrescarDisplay();
      // Reached only if CancelPayment did not throw. After an exception the result stays empty,
      // but the close carries on and the handlers are still replaced.
      gsResultPago = "cancel";
    } catch (const std::exception& e) {
      LogDebug(std::string("CONFIRMAR CLOVER - Error en CancelCurrentPayment: ") + e.what());
      MessageDlg("Clover", std::string("Error al cancelar el pago: ") + e.what(), mtError, mbOK);
    }
  } else {
    LogDebug(std::string("CONFIRMAR CLOVER - No se cancela. Ready=") + (listo ? "True" : "False") +
             ", gsResultPago=" + gsResultPago);
  }
  // From here on, events that still reach this object are ignored by the handlers that test the
  // flag.
  cerrado_ = true;
  // Another sale's approvals told during this one are offered now.
  TProveedoresPago* const proveedores = Proveedores;
  // Each offer waits for the event loop, so its box opens after this close has finished. The
  // lambda holds copies and hangs from qApp, so it runs even if the dialog has been deleted by
  // then.
  for (const TPagoClover& p : ajenos_)
    QTimer::singleShot(0, qApp, [p, proveedores] {
      EjecutarAccion("TfrmConfirmarClover.PagoAjeno", [&] { OfrecerPagoTardioClover(p, proveedores); });
    });
  ajenos_.clear();
  if (conector_ != nullptr) {
    // Progress and approval events have no use without the dialog, and their old handlers would
    // point to it.
    conector_->SetOnUIState(nullptr);
    conector_->SetOnPaymentOK(nullptr);
    // An approval that comes after this dialog (a cancel sent with the link
    // down, an approval already on the wire) is shown to the cashier with
    // its reference and amount, and offered to record in its sale or to
    // reverse at the device, until the next dialog takes the events.
    conector_->SetOnForeignPayment([proveedores](const TPagoClover& pago) {
      EjecutarAccion("TfrmConfirmarClover.PagoTardio", [&] { OfrecerPagoTardioClover(pago, proveedores); });
    });
    // Installed on closing because the offer above may lead to a reversal, whose outcome arrives
    // when this dialog no longer exists. It captures proveedores and not this for the same reason.
    conector_->SetOnPaymentVoided([proveedores](const std::string& id, bool anulado, const std::string& motivo) {
      EjecutarAccion("TfrmConfirmarClover.Anulacion",
                     [&] { MostrarAnulacionClover(id, anulado, motivo, proveedores); });
    });
    conector_->SetOnSaleResponseFail(nullptr);
    conector_->SetOnPaymentCancel(nullptr);
  }
}
