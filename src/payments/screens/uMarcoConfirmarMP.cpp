/*
 * Builds the window that the payment confirmation dialogs derive from, and the free helpers they
 * call. The constructor stacks title bar, body, progress bar and footer; the protected Crear
 * methods then add optional pieces to the title row or the body, so their call order decides where
 * things land. Callers supply behaviour as callbacks, which are bound here to buttons, keys and a
 * timer. The free functions cover the connection icon, optional application hooks reached through
 * EnlacesPagos, and the permission for a manual confirmation, which is settled before an operation
 * code is requested.
 */
#include "payments/screens/uMarcoConfirmarMP.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uOperadores.h"
#include "payments/uEnlacesPagos.h"
#include "platform/TextoAscii.h"
#include "ui/uControlesSVG.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uinputquery.h"

// Qt parents own the widgets, so nothing here is deleted by hand. The body starts with three
// items, total (0), waiting text (1) and status text (2), and these indexes are what
// CrearImagenTerminal's `antes` counts.
TfrmMarcoConfirmarMP::TfrmMarcoConfirmarMP(QWidget* owner, const char* nombre, const char* titulo)
    : TfrmBase(owner) {
  setObjectName(nombre);
  setWindowTitle("Mercado Pago");
  resize(520, 720);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  titulo_ = new QHBoxLayout(TituloPanel);
  titulo_->setContentsMargins(0, 0, 0, 0);
  CaptionTitulo = new TKestrovaLiteFormHeader(TituloPanel);
  CaptionTitulo->setObjectName("CaptionTitulo");
  CaptionTitulo->SetCaption(titulo);
  CaptionTitulo->setMinimumHeight(64);
  titulo_->addWidget(CaptionTitulo, 1);
  capas->addWidget(TituloPanel);

  panel = new QWidget(this);
  panel->setObjectName("panel");
  cuerpo_ = new QVBoxLayout(panel);
  cuerpo_->setContentsMargins(16, 12, 16, 12);
  cuerpo_->setSpacing(10);
  pnlTotal = CrearPanelTotal(panel, lblVentasTit2, lblTotal, "");
  cuerpo_->addWidget(pnlTotal);

  lblEsperandoPago = new QLabel("Esperando Aprobación del Pago", panel);
  lblEsperandoPago->setObjectName("lblEsperandoPago");
  lblEsperandoPago->setAlignment(Qt::AlignCenter);
  cuerpo_->addWidget(lblEsperandoPago);

  lblEstado = new QLabel(kTextoConfigurarMP, panel);
  lblEstado->setObjectName("lblEstado");
  lblEstado->setAlignment(Qt::AlignCenter);
  lblEstado->setWordWrap(true);
  QFont estado = lblEstado->font();
  estado.setPixelSize(20);
  lblEstado->setFont(estado);
  cuerpo_->addWidget(lblEstado, 1);

  pbGeneral = new QProgressBar(this);
  pbGeneral->setObjectName("pbGeneral");
  pbGeneral->setTextVisible(false);
  // A range of 0 to 1 gives a still bar; IniciarProgreso switches it to the moving form.
  pbGeneral->setRange(0, 1);
  pbGeneral->setMaximumHeight(8);
  pbGeneral->hide();
  // The panel takes the spare height through its stretch of 1, and the bar sits between it and the
  // footer.
  capas->addWidget(panel, 1);
  capas->addWidget(pbGeneral);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  Footer->Guardar->hide();
  capas->addWidget(Footer);
}

// Runs after the constructor, because it needs TituloPanel and titulo_. The caption was added with
// stretch 1, so the indicator takes only its own width at the end of the row.
void TfrmMarcoConfirmarMP::CrearIndicadorConexion() {
  pnlConexion = new QWidget(TituloPanel);
  pnlConexion->setObjectName("pnlConexion");
  auto* conexion = new QHBoxLayout(pnlConexion);
  imgWifi = new QLabel(pnlConexion);
  imgWifi->setObjectName("imgWifi");
  imgWifi->setPixmap(IconoWifiMP(24, QColor(230, 120, 20)));
  lblConexion = new QLabel(pnlConexion);
  lblConexion->setObjectName("lblConexion");
  conexion->addWidget(imgWifi);
  conexion->addWidget(lblConexion);
  titulo_->addWidget(pnlConexion);
  pnlConexion->hide();
}

QWidget* TfrmMarcoConfirmarMP::CrearImagenTerminal(int antes, QLabel*& imagen, QLabel*& wifiGrande,
                                                   QMovie*& animacion) {
  auto* p = new QWidget(panel);
  p->setObjectName("pnlImage");
  auto* capas = new QVBoxLayout(p);
  imagen = new QLabel(p);
  imagen->setObjectName("imgMP1");
  imagen->setAlignment(Qt::AlignCenter);
  // The movie belongs to the dialog, not to the label, since setMovie does not take ownership.
  animacion = new QMovie(":/payments/tap_to_pay.gif", QByteArray(), this);
  animacion->setObjectName("TAP_TO_PAY");
  imagen->setMovie(animacion);
  capas->addWidget(imagen);
  wifiGrande = new QLabel(p);
  wifiGrande->setObjectName("imgWifiGrande");
  wifiGrande->setAlignment(Qt::AlignCenter);
  wifiGrande->setPixmap(IconoWifiMP(160, QColor(200, 60, 40)));
  wifiGrande->hide();
  capas->addWidget(wifiGrande);
  // With `antes` 2 the picture goes between the waiting text and the status text. Its stretch of 2
  // against the status text's 1 gives it the larger share of the spare height.
  cuerpo_->insertWidget(antes, p, 2);
  animacion->start();
  return p;
}

TAccionesDialogo TfrmMarcoConfirmarMP::CrearAccionesReintentar(std::function<void()> reintentar,
                                                               std::function<void()> cancelar) {
  TOpcionesAccionesDialogo opciones;
  opciones.NombreAceptar = "actReintentar";
  opciones.CaptionAceptar = "Reintentar";
  opciones.CaptionCancelar = "Cancelar";
  // `cancelar` is copied here and moved only in the next statement; in the reverse order the
  // footer button would be bound to an emptied function.
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, cancelar);
  return CrearAccionesDialogo(this, std::move(reintentar), std::move(cancelar), opciones);
}

QTimer* TfrmMarcoConfirmarMP::CrearConfirmacionManual(std::function<void()> cancelar, std::function<void()> confirmar,
                                                      const QString& captionAceptar, TAccionesDialogo* acciones) {
  Footer->Guardar->setText("Confirmar");
  TOpcionesAccionesDialogo opciones;
  opciones.CaptionAceptar = captionAceptar;
  opciones.CaptionCancelar = "Cancelar";
  // F10 gets an empty step, so a key press cannot confirm an unverified payment. `cancelar` is
  // passed by copy because the footer button still needs it below.
  const TAccionesDialogo a = CrearAccionesDialogo(this, [] {}, cancelar, opciones);
  if (acciones) *acciones = a;
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, cancelar);
  connect(Footer->Guardar, &QAbstractButton::clicked, this, std::move(confirmar));
  auto* t = new QTimer(this);
  t->setObjectName("TimerConfirmarManual");
  t->setSingleShot(true);
  // The setting is read when the timer fires, not when it is created, so the value in force at
  // that moment decides.
  connect(t, &QTimer::timeout, this, [this] {
    if (LocalPOS.PermitirPagoManualMP) MostrarConfirmar();
  });
  return t;
}

void TfrmMarcoConfirmarMP::MostrarConfirmar() {
  Footer->Guardar->show();
  Footer->Guardar->setEnabled(true);
}

void TfrmMarcoConfirmarMP::IniciarProgreso() {
  // Equal limits of 0 make QProgressBar show a busy animation instead of a percentage.
  pbGeneral->setRange(0, 0);
  pbGeneral->show();
}

// Ends the animation but does not hide the bar, which stays in the layout at rest.
void TfrmMarcoConfirmarMP::DetenerProgreso() { pbGeneral->setRange(0, 1); }

QPixmap IconoWifiMP(int lado, const QColor& color) {
  QPixmap p(lado, lado);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // The stroke grows with the icon but never drops below 2 pixels: side 24 gives 24 / 12 = 2, side
  // 160 gives 13 by integer division.
  QPen pluma(color, std::max(2, lado / 12), Qt::SolidLine, Qt::RoundCap);
  g.setPen(pluma);
  // The centre lies low because the arcs open upwards. For side 24 it is (12, 19.2) with radii
  // 5.28, 10.56 and 15.84, so the largest arc peaks at y = 3.36, inside the pixmap even with half
  // the stroke added.
  const QPointF centro(lado / 2.0, lado * 0.8);
  for (int i = 1; i <= 3; ++i) {
    const double r = lado * 0.22 * i;
    // drawArc counts in sixteenths of a degree: this starts at 45 and spans 90, a quarter circle
    // centred on straight up.
    g.drawArc(QRectF(centro.x() - r, centro.y() - r, 2 * r, 2 * r), 45 * 16, 90 * 16);
  }
  g.setBrush(color);
  g.drawEllipse(centro, lado / 14.0, lado / 14.0);
  return p;
}

// The hook is optional; with none installed the call does nothing.
void EstadoDisplayMP(int estado) {
  if (EnlacesPagos.EstadoCustomerDisplay) EnlacesPagos.EstadoCustomerDisplay(estado);
}

void RefrescarDisplayMP(const std::string& motivo) {
  if (EnlacesPagos.RefrescarCustomerDisplay) EnlacesPagos.RefrescarCustomerDisplay(motivo);
}

void AbrirConfiguracionEmpresa(const char* quien) {
  if (EnlacesPagos.AbrirPaginaFabricante)
    EnlacesPagos.AbrirPaginaFabricante(kRutaConfiguracionEmpresa);
  else
    LogDebug(std::string(quien) + ": sin navegador para la configuración de la empresa");
}

bool HayTokenMP() {
  // The token is read under the point-of-sale data lock, held until the function returns. A token
  // of blanks alone counts as none.
  TGuardaBloqueo l(BloqueoDatosPOS);
  return !RecortarBlancos(LocalPOS.mpAccess_token).empty();
}

bool PermisoConfirmacionManualMP() {
  // A payment nobody verified is accepted only where the company allows it,
  // and from a supervisor when the company has them.
  if (!LocalPOS.PermitirPagoManualMP) return false;
  bool requiere = false;
  try {
    requiere = CalcularRequiereCodigoSupervisor();
  } catch (const std::exception& e) {
    LogError(std::string("ConfirmarManual: ") + e.what());
    // If the rule cannot be determined, the code is demanded, so an error never loosens the
    // permission.
    requiere = true;
  }
  if (requiere) {
    std::string codigo;
    // Having no way to ask for the code counts as a refusal, the same as the cashier cancelling
    // the prompt.
    if (!EnlacesPagos.PedirCodigoSupervisor ||
        !EnlacesPagos.PedirCodigoSupervisor("Código de Supervisor",
                                            "Para confirmar el pago manualmente, ingrese el código de Supervisor:",
                                            codigo))
      return false;
    // Starts false so that an exception during the check ends as an invalid code.
    bool valido = false;
    try {
      valido = EsCodigoSupervisor(codigo);
    } catch (const std::exception& e) {
      LogError(std::string("ConfirmarManual: ") + e.what());
    }
    if (!valido) {
      MessageDlg("Error", "El código de supervisor ingresado no es válido.", mtError, mbOK);
      return false;
    }
  }
  return true;
}

bool ConfirmacionManualMP(std::string& idPago) {
  // Permission comes first, and `idPago` is written only on success, so a refusal or a cancelled
  // prompt leaves the caller's value untouched.
  if (!PermisoConfirmacionManualMP()) return false;
  std::string codigo;
  if (!InputQuery("Mercado Pago", "Ingrese el código de operación:", codigo)) return false;
  codigo = RecortarBlancos(codigo);
  // Blanks are trimmed first: " 123 " gives "123", while spaces alone give "MANUAL", so a
  // confirmed payment never carries an empty id.
  idPago = codigo.empty() ? "MANUAL" : codigo;
  return true;
}

QWidget* CrearPanelQR(QWidget* padre, QLabel*& qr) {
  auto* p = new QWidget(padre);
  p->setObjectName("pnlBarCode");
  auto* capa = new QVBoxLayout(p);
  qr = new QLabel(p);
  qr->setObjectName("BarcodeQR");
  qr->setAlignment(Qt::AlignCenter);
  qr->setMinimumSize(320, 320);
  capa->addWidget(qr);
  // Hidden until the dialog has a code to show; the caller also has to place the panel in a
  // layout.
  p->hide();
  return p;
}

QWidget* CrearPanelTotal(QWidget* padre, QLabel*& titulo, QLabel*& total, const QString& texto) {
  auto* p = new QWidget(padre);
  p->setObjectName("pnlTotal");
  auto* fila = new QHBoxLayout(p);
  fila->setContentsMargins(0, 0, 0, 0);
  titulo = new QLabel("Total:", p);
  titulo->setObjectName("lblVentasTit2");
  total = new QLabel(texto, p);
  total->setObjectName("lblTotal");
  total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont grande = total->font();
  grande.setPixelSize(30);
  grande.setBold(true);
  total->setFont(grande);
  titulo->setFont(grande);
  SetTag(total, -1);
  fila->addWidget(titulo);
  fila->addWidget(total, 1);
  return p;
}

void TfrmMarcoConfirmarMP::CrearPanelConflicto(std::function<void()> consultar, std::function<void()> revertir,
                                               std::function<void()> registrar) {
  pnlConflicto = new QWidget(panel);
  pnlConflicto->setObjectName("pnlConflicto");
  auto* botones = new QHBoxLayout(pnlConflicto);
  const auto boton = [&](const char* nombre, const char* texto, std::function<void()> paso) {
    auto* b = new QPushButton(texto, pnlConflicto);
    b->setObjectName(nombre);
    // Without this, Qt makes buttons in a dialog auto-default, and Enter could trigger one of
    // these choices.
    b->setAutoDefault(false);
    botones->addWidget(b);
    const std::string rutina = std::string(nombre) + "Click";
    // The name is copied into a string held by the lambda, giving the wrapper a routine such as
    // "btnRevertirPagoClick". `paso` is moved in, so each button owns its step after this method
    // returns.
    connect(b, &QPushButton::clicked, this, [rutina, paso = std::move(paso)] { EjecutarAccion(rutina, paso); });
    return b;
  };
  btnConsultarDeNuevo = boton("btnConsultarDeNuevo", "Consultar de nuevo", std::move(consultar));
  btnRevertirPago = boton("btnRevertirPago", "Revertir el pago", std::move(revertir));
  btnRegistrarAprobado = boton("btnRegistrarAprobado", "Registrar como aprobado", std::move(registrar));
  cuerpo_->addWidget(pnlConflicto);
  pnlConflicto->hide();
}

std::string TextoAprobacionSinConfirmar(const std::string& motivo, const std::string& referencia) {
  return motivo + "\nLa terminal informó el pago como aprobado y no se pudo confirmar. Referencia: " + referencia +
         ". Consulte de nuevo, reviértalo o regístrelo como aprobado.";
}
