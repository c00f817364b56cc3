/*
 * Builds the login dialog, runs the attempts to enter and opens the session of the chosen account.
 * An attempt goes from btnEntrarClick to Intentar, which claims the account's lock, checks the
 * credentials and calls AbrirSesion. If the local model is complete the dialog closes at once;
 * otherwise an online login starts a synchronisation thread, and CambioEstadoSincro closes the
 * dialog when it ends well. Failures go through InformarFallo and, for the counted kinds, Contar,
 * which drops the connection and ends the dialog at the limit. The account in use is shared
 * through CuentaActual, dmConnection, LocalPOS and UnicaInstancia, so a path that gives up has to
 * reset them.
 */
#include "shell/uLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "core/uUnicaInstancia.h"
#include "data/uConexion.h"
#include "data/uDatosHelpers.h"
#include "data/uRespaldo.h"
#include "data/uStock.h"
#include "data/uTablasLocales.h"
#include "dialogs/uBorradoDatos.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesShell.h"
#include "shell/uVerificarOperador.h"
#include "sync/uPrimerInicio.h"
#include "sync/uSyncThread.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace fs = std::filesystem;

// Global so that the lock taken by Intentar outlives the dialog. An empty Nombre means this copy
// claims no account.
TUnicaInstancia UnicaInstancia;

namespace {

// Sizes in pixels. Outside full screen the window is fixed at 473 by 453, the panel's 428 plus the
// 25 of the status bar.
constexpr int kAnchoPanel = 473;
constexpr int kAltoPanel = 428;
constexpr int kAltoEstado = 25;

const char* const kTextoInicializando = "Se está iniciando el sistema por primera vez, esto puede tardar unos minutos.";
const char* const kCaptionLogin = "Kestrova - Acceso";

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

void PrepararTemaBoton(TTemaBotonSVG* tema, const std::string& svg) {
  tema->SetImagenBoton(svg);
  tema->SetSliceScaling(10);
  tema->ColorNormal = "rgba(0,0,0,0)";
  tema->ColorHover = "rgba(255,255,255,0.25)";
  tema->ColorActivo = "rgba(0,0,0,0.25)";
  tema->ColorDeshabilitado = "rgba(127,127,127,0.7)";
}

TBotonSVG* NuevoBoton(QWidget* parent, TTemaBotonSVG* tema, const char* caption, const char* nombre) {
  auto* b = new TBotonSVG(parent);
  b->setObjectName(nombre);
  b->setText(caption);
  b->setCursor(Qt::PointingHandCursor);
  b->SetTema(tema);
  b->SetColorTexto(Qt::white);
  b->setFixedSize(180, 48);
  return b;
}

// The colour is changed in the SVG text before drawing, so a different theme colour means building
// the pixmap again.
QPixmap Icono(const char* recurso, const QColor& color) {
  const std::string svg = TKestrovaTheme::RecolorearSVG(TKestrovaTheme::SVGRecurso(recurso), color);
  return QPixmap::fromImage(ImagenDesdeSVG(svg, QSize(18, 18)));
}

// The command-line options the login reads: F/fullscreen, u/username,
// p/password.
struct TOpcionesLogin {
  bool pantallaCompleta = false;
  // Unset means the option was not given and the field keeps its text; an option given with an
  // empty value blanks the field in FormShow.
  std::optional<std::string> usuario;
  std::optional<std::string> password;
};

// Read twice: FormCreate uses the full-screen flag and FormShow the user and password. Without an
// application object there are no arguments, and the defaults come back.
TOpcionesLogin LeerOpciones() {
  TOpcionesLogin r;
  if (QCoreApplication::instance() == nullptr) return r;
  QCommandLineParser p;
  const QCommandLineOption completa(QStringList{"F", "fullscreen"});
  const QCommandLineOption usuario(QStringList{"u", "username"}, "", "usuario");
  const QCommandLineOption password(QStringList{"p", "password"}, "", "password");
  p.addOptions({completa, usuario, password});
  // Options of other parts of the program are not errors here.
  (void)p.parse(QCoreApplication::arguments());
  r.pantallaCompleta = p.isSet(completa);
  if (p.isSet(usuario)) r.usuario = RecortarBlancos(S(p.value(usuario)));
  // Not trimmed, unlike the user name, since blanks may belong to the password.
  if (p.isSet(password)) r.password = S(p.value(password));
  return r;
}

// Zero-padded with the year first, so folder names sort in time order. Two calls within the same
// second give the same text.
std::string FechaCarpeta() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d_%02d%02d%02d", p.anio, p.mes, p.dia, p.hora, p.minuto, p.segundo);
  return b;
}

// "dd/mm/yy HH:MM:ss", local time.
std::string EstampaCorta() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto, p.segundo);
  return b;
}

// The cursor of a long check, back to normal when the object goes.
class TCursorEspera {
 public:
  TCursorEspera() {
    // An override cursor needs a QApplication; without one nothing is set, and puesto_ keeps the
    // destructor from restoring what was never set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      puesto_ = true;
    }
  }
  ~TCursorEspera() {
    if (puesto_) QApplication::restoreOverrideCursor();
  }
  // Qt keeps override cursors on a stack, so a copy would restore twice and take away a cursor set
  // by somebody else.
  TCursorEspera(const TCursorEspera&) = delete;
  TCursorEspera& operator=(const TCursorEspera&) = delete;

 private:
  bool puesto_ = false;
};

}  // namespace

// Widgets, connections and timers are made first because FormCreate, called near the end, uses
// them. The two timers start last, so neither can fire on a half-built form.
TfrmLogin::TfrmLogin(QWidget* owner) : QDialog(owner) {
  setObjectName("frmLogin");
  setWindowTitle(kCaptionLogin);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  TemaBoton = new TTemaBotonSVG(this);
  TemaBoton->setObjectName("TemaBoton");
  TemaBotonAccion = new TTemaBotonSVG(this);
  TemaBotonAccion->setObjectName("TemaBotonAccion");

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  pnlLogin = new QWidget(this);
  pnlLogin->setObjectName("pnlLogin");
  pnlLogin->setFixedSize(kAnchoPanel, kAltoPanel);
  auto* panel = new QVBoxLayout(pnlLogin);
  panel->setContentsMargins(40, 8, 40, 8);
  panel->setSpacing(6);

  imgLogo = new TVisorSVG(pnlLogin);
  imgLogo->setObjectName("imgLogo");
  imgLogo->setFixedHeight(152);
  // The logo, the two icons and the status label are plain widgets here, so their mouse events are
  // picked up in eventFilter.
  imgLogo->installEventFilter(this);
  panel->addWidget(imgLogo);

  edtUsuario = new TKestrovaLiteMaterialEdit(pnlLogin);
  edtUsuario->setObjectName("edtUsuario");
  edtUsuario->SetTexto("Usuario");
  panel->addWidget(edtUsuario);

  edtPassword = new TKestrovaLiteMaterialEdit(pnlLogin);
  edtPassword->setObjectName("edtPassword");
  edtPassword->SetTexto("Contraseña");
  panel->addWidget(edtPassword);

  chkRecordar = new QCheckBox("Recordar en este equipo", pnlLogin);
  chkRecordar->setObjectName("chkRecordar");
  panel->addWidget(chkRecordar);

  auto* botones = new QHBoxLayout();
  btnSalir = NuevoBoton(pnlLogin, TemaBoton, "Salir", "btnSalir");
  btnEntrar = NuevoBoton(pnlLogin, TemaBotonAccion, "Entrar", "btnEntrar");
  botones->addWidget(btnSalir);
  botones->addStretch(1);
  botones->addWidget(btnEntrar);
  panel->addLayout(botones);

  ProgressBar = new QProgressBar(pnlLogin);
  ProgressBar->setObjectName("ProgressBar");
  // A range of 0 to 0 makes Qt show a busy bar without a value; the progress timer changes it to 0
  // to 100 once there is something to show.
  ProgressBar->setRange(0, 0);
  ProgressBar->setFixedHeight(10);
  ProgressBar->setTextVisible(false);
  panel->addWidget(ProgressBar);

  lblInicializando = new QLabel(kTextoInicializando, pnlLogin);
  lblInicializando->setObjectName("lblInicializando");
  lblInicializando->setWordWrap(true);
  lblInicializando->setAlignment(Qt::AlignCenter);
  lblInicializando->hide();
  panel->addWidget(lblInicializando);
  panel->addStretch(1);
  capas->addWidget(pnlLogin, 0, Qt::AlignCenter);

  pnlStatus = new QWidget(this);
  pnlStatus->setObjectName("pnlStatus");
  pnlStatus->setFixedHeight(kAltoEstado);
  auto* estado = new QHBoxLayout(pnlStatus);
  estado->setContentsMargins(6, 0, 6, 0);
  imgRestore = new QLabel(pnlStatus);
  imgRestore->setObjectName("imgRestore");
  imgRestore->setToolTip("Restaurar Backup");
  imgRestore->setCursor(Qt::PointingHandCursor);
  imgRestore->installEventFilter(this);
  imgWipeData = new QLabel(pnlStatus);
  imgWipeData->setObjectName("imgWipeData");
  imgWipeData->setToolTip("Limpiar Datos");
  imgWipeData->setCursor(Qt::PointingHandCursor);
  imgWipeData->installEventFilter(this);
  // Stays hidden until lblInfoClick has counted five quick clicks on the status text.
  imgWipeData->hide();
  lblInfo = new QLabel(pnlStatus);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setAlignment(Qt::AlignCenter);
  QFont chica = lblInfo->font();
  chica.setPixelSize(11);
  lblInfo->setFont(chica);
  lblInfo->installEventFilter(this);
  estado->addWidget(imgRestore);
  estado->addWidget(lblInfo, 1);
  estado->addWidget(imgWipeData);
  capas->addWidget(pnlStatus);

  ActionLogin = new QAction(this);
  ActionLogin->setObjectName("ActionLogin");
  // Qt treats the main Return key and the keypad's Enter as different keys, so both are listed.
  ActionLogin->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  connect(ActionLogin, &QAction::triggered, this, [this] {
    // The shortcut does not pass through the button, so its disabled state has to be checked here,
    // or Return would get round a wait.
    if (btnEntrar->isEnabled()) btnEntrarClick();
  });
  addAction(ActionLogin);
  ActionSalir = new QAction(this);
  ActionSalir->setObjectName("ActionSalir");
  ActionSalir->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(ActionSalir, &QAction::triggered, this, &TfrmLogin::btnCancelarClick);
  addAction(ActionSalir);
  connect(btnEntrar, &QAbstractButton::clicked, this, &TfrmLogin::btnEntrarClick);
  connect(btnSalir, &QAbstractButton::clicked, this, &TfrmLogin::btnCancelarClick);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TfrmLogin::Timer1Timer);
  tmrProgresoSincro = new QTimer(this);
  tmrProgresoSincro->setInterval(250);
  connect(tmrProgresoSincro, &QTimer::timeout, this, [this] {
    // The pass counts the rows it has handled; until the first ones the bar
    // keeps moving without a value.
    if (hiloSincro_ == nullptr) return;
    // Out-of-range values are clamped: 130 shows as 100, and -1 becomes 0, which leaves the bar
    // busy.
    const int progreso = std::clamp(static_cast<int>(hiloSincro_->Progreso.load()), 0, 100);
    if (progreso == 0) return;
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(progreso);
  });
  tmrClick = new QTimer(this);
  tmrClick->setInterval(800);
  tmrClick->setSingleShot(true);
  connect(tmrClick, &QTimer::timeout, this, [this] { contadorClicks_ = 0; });
  tmrAutoLogin = new QTimer(this);
  // These three seconds are the time the user has to hold Shift and Ctrl and stop the automatic
  // login.
  tmrAutoLogin->setInterval(3000);
  tmrAutoLogin->setSingleShot(true);
  connect(tmrAutoLogin, &QTimer::timeout, this, &TfrmLogin::tmrAutoLoginTimer);
  TimerEntrarEnabled = new TEsperaReintento(btnEntrar, this);

  FormCreate();
  Timer1->start();
  tmrAutoLogin->start();
}

// The flag is cleared before anything else, because the synchronisation's callback tests it: calls
// served during the wait below then leave this dialog alone.
TfrmLogin::~TfrmLogin() {
  *vivo_ = false;
  if (hiloSincro_ != nullptr) {
    // The thread frees itself: ask it to stop and wait until it is gone,
    // serving its calls to the main thread meanwhile.
    CancelarSincro = true;
    // Dropped before the wait, since the thread deletes itself and the pointer would be left
    // dangling.
    hiloSincro_ = nullptr;
    TThread::EsperarLiberados();
  }
  if (CancelarSincro) LogDebug(EstampaCorta() + " - Destroy Login");
}

// Sets the starting state in order: theme, shared login state, command line, saved settings.
// Called once, by the constructor, after all the widgets exist.
void TfrmLogin::FormCreate() {
  autoLoginPermitido_ = true;
  // Must come before the fonts and images below, which are taken from the loaded theme.
  CargarTema(this, "Kestrova", "Claro", 100);
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();

  QFont grande = FuenteTema(t.FuenteTexto, 20);
  grande.setBold(true);
  for (auto* e : {edtUsuario, edtPassword}) {
    e->Titulo->setFont(grande);
    e->Edit->setFont(grande);
    // A line edit consumes most key presses, so without the filter the dialog would miss Shift and
    // Ctrl held while typing.
    e->Edit->installEventFilter(this);
  }
  // Connected before the saved user is filled in below, so that text also sets CuentaActual.
  connect(edtUsuario->Edit, &QLineEdit::textChanged, this, &TfrmLogin::edtUsuarioChange);
  edtPassword->Edit->setEchoMode(QLineEdit::Password);

  fallos_ = 0;
  contadorClicks_ = 0;
  CuentaActual = "";
  LocalPOS.VersionPrograma.clear();
  // InformarFallo tests these two flags as well as the error text, so values left from an earlier
  // login would pick the wrong message.
  LocalPOS.LoginInactivo = false;
  LocalPOS.LoginEmailNoVerificado = false;

  const TOpcionesLogin opciones = LeerOpciones();
  pantallaCompleta_ = opciones.pantallaCompleta;
  if (pantallaCompleta_ && QGuiApplication::primaryScreen() != nullptr) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    setWindowState(Qt::WindowMaximized);
  } else {
    setFixedSize(kAnchoPanel, kAltoPanel + kAltoEstado);
  }

  OcultarProgreso();
  AplicarTema(this);
  PrepararImagenes();
  try {
    // A failure here is only logged: the user can still type the name and password by hand.
    LeerConfiguracion();
  } catch (...) {
    LogExcepcion("TfrmLogin.FormCreate/LeerConfiguracion");
  }
  edtUsuario->Edit->setText(Q(RecortarBlancos(LocalPOS.lastuser)));
  if (!LocalPOS.ContrasenaGuardada.empty()) {
    try {
      // A remembered password that does not turn back is dropped quietly.
      const std::string clave = DesencriptarTexto(LocalPOS.ContrasenaGuardada);
      edtPassword->Edit->setText(Q(clave));
      // Ticked only after the password has been decrypted. tmrAutoLoginTimer requires the tick, so
      // a stored password that cannot be read does not lead to an automatic attempt.
      chkRecordar->setChecked(true);
    } catch (...) {
      LogExcepcion("TfrmLogin.FormCreate/lastpass");
      edtPassword->Edit->clear();
    }
  }
  // Fills the status line now instead of leaving it blank for the timer's first second.
  Timer1Timer();
}

void TfrmLogin::PrepararImagenes() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  imgLogo->SetSVG(TKestrovaTheme::RecolorearSVG(TKestrovaTheme::SVGRecurso("logo"), t.ColorTexto));
  // "Entrar" in the accent colour; "Salir" on the plain light tile, with dark
  // text in both themes.
  PrepararTemaBoton(TemaBotonAccion, t.SVGFondoBoton());
  PrepararTemaBoton(TemaBoton, t.SVGFondoBotonAccion());
  btnEntrar->SetColorTexto(Qt::white);
  btnSalir->SetColorTexto(QColor(0x33, 0x33, 0x33));
  imgRestore->setPixmap(Icono("actualizar", ColorIconosTema));
  imgWipeData->setPixmap(Icono("eliminar", ColorIconosTema));
}

void TfrmLogin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous events come from the window system, as when a minimised window is restored.
  // Running FormShow then would write the command-line values over what the user has typed.
  if (!e->spontaneous()) FormShow();
}

// Runs after FormCreate, so a user or password from the command line replaces the remembered one.
void TfrmLogin::FormShow() {
  LogDebug("OnShow - Analytics");
  LogDebug("OnShow - Parametros");
  const TOpcionesLogin opciones = LeerOpciones();
  if (opciones.usuario) edtUsuario->Edit->setText(Q(*opciones.usuario));
  if (opciones.password) edtPassword->Edit->setText(Q(*opciones.password));
  LogDebug("OnShow - Entrar");
}

void TfrmLogin::edtUsuarioChange() {
  std::string usuario, cuenta;
  PartirUsuario(S(edtUsuario->Edit->text()), usuario, cuenta);
  // Text without an account leaves CuentaActual as it was, so it keeps the last account typed. For
  // ana@Norte, with Norte as the account part, it becomes norte.
  if (!cuenta.empty()) CuentaActual = AMinusculas(cuenta);
}

void TfrmLogin::Timer1Timer() {
  // isVisibleTo asks whether the bar would show if the dialog did, so this also works from
  // FormCreate, before the first show.
  if (!pnlStatus->isVisibleTo(this)) return;
  std::string ip = RecortarBlancos(ObtenerIPLocal());
  // A loopback address is no use to another device, so it is reported as no address found.
  if (ip == "127.0.0.1" || ip == "127.0.0.1,") ip = "(No detectada)";
  lblInfo->setText(Q("Versión: " + LocalPOS.VersionPrograma + "  |  IP Local: " + ip));
}

void TfrmLogin::tmrAutoLoginTimer() {
  tmrAutoLogin->stop();
  // All conditions are checked when the timer fires, so the user can still prevent the attempt by
  // clearing a field or the tick, and a disabled button means an attempt or a wait is already in
  // progress.
  if (!RecortarBlancos(S(edtUsuario->Edit->text())).empty() && !RecortarBlancos(S(edtPassword->Edit->text())).empty() &&
      autoLoginPermitido_ && chkRecordar->isChecked() && btnEntrar->isEnabled()) {
    LogDebug("Login automático de " + RecortarBlancos(S(edtUsuario->Edit->text())));
    btnEntrarClick();
  }
}

void TfrmLogin::keyPressEvent(QKeyEvent* e) {
  // Covers keys that reach the dialog itself; eventFilter covers those typed in the two fields.
  // Once cleared, the permission does not come back during this dialog.
  if ((e->modifiers() & Qt::ShiftModifier) && (e->modifiers() & Qt::ControlModifier)) autoLoginPermitido_ = false;
  QDialog::keyPressEvent(e);
}

bool TfrmLogin::eventFilter(QObject* objeto, QEvent* evento) {
  switch (evento->type()) {
    case QEvent::KeyPress: {
      // The form sees every key first: Shift and Ctrl held stop the auto-login.
      const auto* k = static_cast<QKeyEvent*>(evento);
      if ((k->modifiers() & Qt::ShiftModifier) && (k->modifiers() & Qt::ControlModifier)) autoLoginPermitido_ = false;
      break;
    }
    case QEvent::MouseButtonRelease:
      // Qt reports the second press of a quick pair as a double click, but each click still ends
      // in a release, so counting releases loses none.
      if (objeto == lblInfo) lblInfoClick();
      if (objeto == imgRestore) imgRestoreClick();
      if (objeto == imgWipeData) imgWipeDataClick();
      break;
    case QEvent::MouseButtonDblClick:
      if (objeto == imgLogo) imgLogoDblClick();
      break;
    default: break;
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmLogin::lblInfoClick() {
  // Restarting the timer on each click limits the gap between clicks, not the total time: five
  // clicks less than 800 ms apart are enough, and a longer pause sets the count back to zero.
  tmrClick->stop();
  ++contadorClicks_;
  tmrClick->start();
  std::error_code ec;
  if (contadorClicks_ > 4 && fs::is_directory(ObtenerDirectorioApp(), ec)) imgWipeData->show();
}

// Nothing is moved until four checks have passed in turn: a valid account name, a password typed,
// the confirmation word, and the password accepted as that of the account's administrator.
void TfrmLogin::imgWipeDataClick() {
  std::error_code ec;
  if (!fs::is_directory(ObtenerDirectorioApp(), ec)) return;
  std::string usuario, cuenta;
  PartirUsuario(RecortarBlancos(S(edtUsuario->Edit->text())), usuario, cuenta);
  cuenta = AMinusculas(RecortarBlancos(cuenta));
  // Only the typed account's files, and only an account that may name them.
  if (!NombreDeCuentaValido(cuenta)) {
    CajaTematica("Error",
                 "Ingrese el usuario y la cuenta (usuario@cuenta) cuyos datos desea limpiar; sólo se apartan los "
                 "archivos de esa cuenta.",
                 mtError, mbOK);
    return;
  }
  // Only the account's admin may wipe it: the password typed in the login
  // form is checked before the box is even shown.
  const std::string clave = S(edtPassword->Edit->text());
  if (clave.empty()) {
    CajaTematica("Error", "Ingrese la contraseña del usuario admin de la cuenta para limpiar sus datos.", mtError,
                 mbOK);
    return;
  }
  const TRespuestaLavarropas r = EnlacesShell.Lavarropas ? EnlacesShell.Lavarropas() : TRespuestaLavarropas{};
  // Pressing OK is not enough; the typed text must also be the confirmation word. Otherwise it
  // ends without a message.
  if (r.Resultado != mrOk || !EsPalabraConfirmacion(r.Texto)) return;
  std::string error;
  if (!VerificarAdministradorCuenta(cuenta, clave, error)) {
    LogError("Limpiar Datos: la contraseña del admin de " + cuenta + " no fue aceptada (" + error + ")");
    CajaTematica("Error", "La contraseña del usuario admin de la cuenta no es correcta; no se limpió ningún dato.",
                 mtError, mbOK);
    return;
  }
  std::string carpeta;
  // carpeta is filled in by the call even when it fails, so both log lines can name the folder.
  // After a failure some files may already be in it.
  if (ApartarDatosCuenta(cuenta, r.BorrarConfiguracion, carpeta)) {
    LogDebug("Limpiar Datos: archivos de " + cuenta + " apartados en " + carpeta);
    CajaTematica("", "Se Limpiaron los datos correctamente.", mtInformation, mbOK);
  } else {
    LogError("Limpiar Datos: no se pudieron apartar los archivos de " + cuenta + " en " + carpeta);
    CajaTematica("", "No se pudo realizar la limpieza de datos.", mtError, mbOK);
  }
}

void TfrmLogin::imgRestoreClick() {
  std::string usuario, cuenta;
  const std::string texto = RecortarBlancos(S(edtUsuario->Edit->text()));
  PartirUsuario(texto, usuario, cuenta);
  cuenta = AMinusculas(cuenta);
  if (texto.empty()) {
    CajaTematica("Error",
                 "Ingrese el nombre de usuario para poder abrir la ventana de recuperar desde backup (no hace falta "
                 "ingresar contraseña).",
                 mtError, mbOK);
  } else if (!NombreDeCuentaValido(cuenta)) {
    // The restore works on the files the account names: only a name the
    // backup accepts.
    CajaTematica("Error", "Ingrese el usuario con su cuenta (usuario@cuenta) para recuperar desde backup.", mtError,
                 mbOK);
  } else {
    // The restore hook takes no arguments: the account and its database file are handed over
    // through these two globals, so both are set before the call.
    CuentaActual = cuenta;
    dmConnection.ArchivoBaseDatos = ArchivoBaseDeCuenta(cuenta);
    if (EnlacesShell.RecuperarBackup) EnlacesShell.RecuperarBackup();
  }
  // Reached from all three branches, so no account stays selected after a restore or a refusal.
  // The next attempt takes the account from the typed text again.
  CuentaActual = "";
  dmConnection.ArchivoBaseDatos = "";
  LiberarConexionGlobal();
}

void TfrmLogin::imgLogoDblClick() { SoporteTecnico(); }

void TfrmLogin::btnCancelarClick() {
  // Leaving in the middle of the first synchronisation needs a yes. The flag only asks the thread
  // to stop; the destructor is what waits for it.
  if (hiloSincro_ != nullptr) {
    if (CajaSistema("Confirmación", "¿Confirma que desea salir?", TIconoCaja::Pregunta, true) != mrYes) return;
    CancelarSincro = true;
  }
  done(mrCancel);
}

// Qt's own reject would leave the result at 0, which closeEvent and btnEntrarClick read as a
// dialog not yet answered.
void TfrmLogin::reject() { done(mrCancel); }

void TfrmLogin::closeEvent(QCloseEvent* e) {
  // A close from the title bar while there is no result is turned into the Salir button, so the
  // question about a running synchronisation is asked there too. Once done has set a result, the
  // close goes through.
  if (result() == 0 && isVisible()) {
    e->ignore();
    btnCancelarClick();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmLogin::OcultarProgreso() {
  ProgressBar->hide();
  lblInicializando->hide();
}

// ---------------------------------------------------------------------------
// One attempt.

void TfrmLogin::btnEntrarClick() {
  // Nothing while an attempt runs or the wait after a failure lasts.
  if (enIntento_ || TimerEntrarEnabled->Esperando()) return;
  // Message boxes and processEvents run events during an attempt, so the shortcut or the
  // auto-login timer could otherwise start a second attempt inside the first.
  enIntento_ = true;
  std::string error;
  btnEntrar->setEnabled(false);
  try {
    Intentar(error);
  } catch (const std::exception& e) {
    // A throw before the credentials are checked, as for a missing account, leaves error empty:
    // the button comes back at once and fallos_ does not grow.
    LogErrorRutina("btnEntrarClick", e.what());
    CajaTematica(kCaptionLogin, std::string("Se produjo un error: ") + e.what(), mtError, mbOK);
  }
  // Final step: without a first synchronisation running, the button comes
  // back at once or after the wait.
  if (hiloSincro_ == nullptr && result() == 0) {
    if (!error.empty())
      TimerEntrarEnabled->Iniciar();
    else
      btnEntrar->setEnabled(true);
    OcultarProgreso();
  }
  enIntento_ = false;
}

// Returns with error empty when the attempt stopped for a reason other than a refusal, such as
// declining to run beside another copy. btnEntrarClick starts the wait only for a non-empty error.
void TfrmLogin::Intentar(std::string& error) {
  const std::string usuarioTexto = RecortarBlancos(S(edtUsuario->Edit->text()));
  std::string usuario, cuenta;
  PartirUsuario(usuarioTexto, usuario, cuenta);
  if (usuarioTexto.find('@') != std::string::npos) CuentaActual = cuenta;
  if (RecortarBlancos(cuenta).empty() || usuarioTexto.empty()) throw Exception("Verifique los datos ingresados");

  // Another copy working on the same account. A lock this copy took for
  // another account in an earlier attempt goes first.
  if (!UnicaInstancia.Nombre.empty() && UnicaInstancia.Nombre != AMinusculas(cuenta)) UnicaInstancia.LiberarBloqueo();
  // Lower case, so the same account typed as Norte or norte uses one lock name; the comparison
  // above uses the same form.
  UnicaInstancia.Nombre = AMinusculas(cuenta);
  if (UnicaInstancia.HayOtraInstancia()) {
    if (CajaTematica("Kestrova", "Ya se está ejecutando Kestrova ¿Ejecutar de todas formas?", mtConfirmation,
                     mbOK | mbCancel) != mrOk) {
      // The other copy's lock stays where it is.
      UnicaInstancia.Nombre.clear();
      return;
    }
    UnicaInstancia.LiberarBloqueo();
    // Called for its effect and not its answer: with the other copy's lock removed, it takes the
    // lock for this one.
    UnicaInstancia.HayOtraInstancia();
  }

  // Once loaded, the library stays enabled and later attempts skip the load. This failure does not
  // count as a refused login.
  if (!dmConnection.SQLDBLibraryLoader.Enabled && !dmConnection.CargarLibreria()) {
    CajaSistema("Ocurrio un error grave",
                "Hay al menos un problema con la libreria de acceso a datos.\nVerifique que exista en :" +
                    ObtenerDirectorioRecursos(),
                TIconoCaja::Error);
    return;
  }

  TModoLogin modo = TModoLogin::Online;
  bool baseNueva = false;
  const std::string password = S(edtPassword->Edit->text());
  bool aceptado = false;
  {
    // The block ends the wait cursor as soon as the check returns, before a message box can open.
    TCursorEspera cursor;
    aceptado = VerificarCredenciales(usuarioTexto, password, error, modo, baseNueva);
  }
  if (aceptado) {
    try {
      AbrirSesion(modo == TModoLogin::Online, baseNueva);
    } catch (const std::exception& e) {
      // A session that cannot be opened is treated like a refused login, with the exception's text
      // as the error, so InformarFallo reports it and may check the database.
      error = e.what();
      aceptado = false;
    }
  }
  if (aceptado) {
    // Checking the credentials has set it already; writing it again would
    // race with the synchronisation thread just started, which reads it.
    if (LocalPOS.lastuser != usuarioTexto) LocalPOS.lastuser = usuarioTexto;
    LogDebug("Login aceptado: " + usuarioTexto + (modo == TModoLogin::Online ? " (online)" : " (offline)"));
    // With a first synchronisation running the dialog stays open, and CambioEstadoSincro closes it
    // later.
    if (hiloSincro_ == nullptr) done(mrOk);
    return;
  }
  InformarFallo(error);
}

// Both branches create the connection before initialising the model and check that the model is
// complete. They differ when it is not: online a synchronisation fills it, offline the login is
// refused. Errors leave as exceptions, which Intentar catches.
void TfrmLogin::AbrirSesion(bool online, bool baseNueva) {
  LocalPOS.RecordarContrasena = chkRecordar->isChecked();
  imgWipeData->hide();
  imgRestore->hide();
  lblInfo->hide();
  if (online) {
    btnEntrar->setEnabled(false);
    chkRecordar->setEnabled(false);
    ProgressBar->show();
    if (baseNueva) lblInicializando->show();
    CrearConexionGlobal();
    lblInicializando->setText("Chequeando el sistema...");
    // Lets the labels and the bar paint before the calls below keep the main thread busy.
    QCoreApplication::processEvents();
    if (!InicializarModelo()) throw Exception("Error al iniciar el modelo");
    if (!ElModeloEstaOK() && hiloSincro_ == nullptr) {
      lblInicializando->setText(LocalPOS.SincronizarTodo ? "Iniciando el sistema con todos los datos ..."
                                                         : "Iniciando el sistema por primera vez...");
      lblInicializando->show();
      hiloSincro_ = tSincronizar::Create();
      tmrProgresoSincro->start();
      // The callback may come after the dialog is gone. It holds only a weak reference to the flag
      // and uses this only if the flag still exists and is true.
      std::weak_ptr<bool> vivo = vivo_;
      hiloSincro_->SetOnCambioEstado([this, vivo](int32_t estado) {
        const auto v = vivo.lock();
        if (v && *v) CambioEstadoSincro(estado);
      });
    }
    InicializarVariables();
    // On a first start the event table comes with the synchronisation: the
    // event is written once it has ended.
    loginRegistrado_ = InsertarRegistro(1, "Login");
    ProgressBar->setVisible(hiloSincro_ != nullptr);
    // The dialog may stay open for the whole synchronisation, so the fields are locked to keep the
    // account from being changed under it.
    edtUsuario->setEnabled(false);
    edtPassword->setEnabled(false);
    chkRecordar->setEnabled(false);
    QCoreApplication::processEvents();
  } else {
    CrearConexionGlobal();
    if (!InicializarModelo()) throw Exception("Error al iniciar el modelo");
    if (!ElModeloEstaOK())
      throw Exception("Base de datos incompleta, se necesita Internet para terminar de iniciar el sistema.");
    InicializarVariables();
    InsertarRegistro(1, "Login");
  }
}

// Any state other than 0 only shows the bar; 0 means the thread has finished. The null check makes
// a second 0 do nothing.
void TfrmLogin::CambioEstadoSincro(int32_t estado) {
  ProgressBar->setVisible(estado != 0);
  if (estado != 0 || hiloSincro_ == nullptr) return;
  tSincronizar* hilo = hiloSincro_;
  hilo->SetOnCambioEstado({});
  // The result is read before the pointer is dropped, because the thread deletes itself and must
  // not be used after this handler.
  const bool exito = hilo->Resultado;
  // From here on Salir closes without asking and the destructor has no thread to wait for.
  hiloSincro_ = nullptr;
  tmrProgresoSincro->stop();
  if (exito) ProgressBar->setValue(ProgressBar->maximum());
  if (exito) {
    lblInicializando->setText("Finalizando instalación...");
    lblInicializando->show();
    // Done only now, because the rows it works on have just arrived with the synchronisation.
    RecalcularStock(0);
    if (!loginRegistrado_) loginRegistrado_ = InsertarRegistro(1, "Login");
    LogDebug("Primera sincronización terminada");
    // The pause leaves the final text readable. With this as the timer's context, Qt drops the
    // call if the dialog is destroyed first.
    QTimer::singleShot(PausaFinalMs, this, [this] { done(mrOk); });
  } else {
    // No result is set on failure, so the dialog stays open until the user leaves it.
    LogError("Primera sincronización: Error al inicializar.");
    CajaTematica(kCaptionLogin, "Error al inicializar.", mtError, mbOK);
  }
}

// The first three cases return before Contar, so a wrong password, an inactive user or an
// unverified account does not add to fallos_. The wait still follows in btnEntrarClick if error
// has text.
void TfrmLogin::InformarFallo(const std::string& error) {
  // Read before a box opens, while the user may still be holding the key. Shift adds the database
  // path to the message for refused credentials.
  const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
  const auto informar = [](const std::string& texto) { CajaSistema("Información", texto, TIconoCaja::Informacion); };
  if (error == kErrorPass) {
    informar("Verifique los datos ingresados");
    return;
  }
  if (error == kErrorActivo || LocalPOS.LoginInactivo) {
    informar("El usuario está inactivo.");
    return;
  }
  if (error == kErrorVerificado || LocalPOS.LoginEmailNoVerificado) {
    informar("Cuenta NO verificada. Por favor revise su correo y verifiquelo.");
    return;
  }
  if (error == kErrorAdmin) {
    informar("Para inicializar la base de datos, se requiere iniciar sesión con el usuario \"admin\" de su empresa.");
  } else if (error.empty() || EsRechazoDeLaNube(error)) {
    std::string texto = "El usuario y/o contraseña no son válidos";
    if (shift) texto += "\n Database: " + dmConnection.ArchivoBaseDatos.Get();
    informar(texto);
  } else {
    LogError("Login: Ocurrio el siguiente error: " + error);
    if (!dmConnection.SQLDBLibraryLoader.Enabled) {
      CajaSistema("Ocurrio un error grave",
                  "Hay al menos un problema con la libreria de acceso a datos.\nVerifique que exista en :" +
                      ObtenerDirectorioRecursos(),
                  TIconoCaja::Error);
      OcultarProgreso();
      return;
    }
    // Any other error may come from a damaged file, so the database is checked here. It must
    // happen before Contar, which clears the path this check reads.
    ChequearBaseDeDatos();
  }
  Contar();
}

// Offers two ways out of a damaged database: first the last backup, then, if that is declined or
// fails, starting again from the Internet. Without a database file there is nothing to check.
void TfrmLogin::ChequearBaseDeDatos() {
  std::error_code ec;
  if (dmConnection.ArchivoBaseDatos.Get().empty() || !fs::is_regular_file(dmConnection.ArchivoBaseDatos.Get(), ec))
    return;
  lblInicializando->setText("Chequeando base de datos...");
  lblInicializando->show();
  ProgressBar->show();
  QCoreApplication::processEvents();
  // Starts as false so that a check ending in an exception counts as damaged.
  bool sana = false;
  try {
    sana = VerificarIntegridadRapida();
  } catch (...) {
    LogExcepcion("TfrmLogin/VerificarIntegridadRapida");
  }
  ProgressBar->hide();
  if (sana) return;
  const char* const kTitulo = "Ocurrio un error grave";
  bool desdeInternet = false;
  if (CajaSistema(kTitulo,
                  "La base de datos aparentemente esta corrupta. ¿Desea recuperar los datos desde el último backup?",
                  TIconoCaja::Advertencia, true) == mrYes) {
    bool restaurada = false;
    try {
      restaurada = RestaurarBackup("");
    } catch (...) {
      LogExcepcion("TfrmLogin/RestaurarBackup");
    }
    if (!restaurada)
      desdeInternet = CajaSistema(kTitulo,
                                  "Recuperar desde backup no funcionó. ¿Desea recibir toda la informacion desde "
                                  "Internet del momento de la ultima sincronizacion?",
                                  TIconoCaja::Advertencia, true) == mrYes;
  } else {
    desdeInternet = CajaSistema(kTitulo,
                                "La base de datos aparentemente esta corrupta. ¿Desea recibir toda la informacion "
                                "desde Internet del momento de la ultima sincronizacion?",
                                TIconoCaja::Advertencia, true) == mrYes;
  }
  if (desdeInternet) {
    CajaSistema("Información", "Iniciando datos desde Internet...", TIconoCaja::Informacion);
    try {
      // Nothing is downloaded here. With the local database gone, the next online login is
      // expected to find an incomplete model, and AbrirSesion then starts the synchronisation.
      EliminarBaseDeDatos();
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmLogin/EliminarBaseDeDatos", e.what());
      CajaTematica(kCaptionLogin, std::string("Se produjo un error: ") + e.what(), mtError, mbOK);
    }
  }
}

// Ends a counted failure by forgetting the account and closing its connection. fallos_ is set to
// zero in FormCreate and not after a wait, so failures add up over the dialog's life.
void TfrmLogin::Contar() {
  dmConnection.ArchivoBaseDatos = "";
  CuentaActual = "";
  // A refused attempt leaves no connection to the account behind.
  LiberarConexionGlobal();
  ++fallos_;
  LogDebug("Login fallido " + std::to_string(fallos_) + " de " + std::to_string(kMaximoFallosLogin));
  // Closing with its own result lets the caller tell too many failures from a cancelled login.
  if (fallos_ >= kMaximoFallosLogin) done(kResultadoDemasiadosFallos);
}

// ---------------------------------------------------------------------------

bool ApartarDatosCuenta(const std::string& cuenta, bool borrarConfiguracion, std::string& carpeta) {
  // Moves the account's files into a new folder instead of deleting them. With no files to move it
  // returns true and creates no folder, although carpeta still holds the name.
  carpeta.clear();
  const std::string minus = AMinusculas(cuenta);
  if (!NombreDeCuentaValido(minus)) return false;
  const std::string dir = ObtenerDirectorioApp();
  carpeta = dir + "limpieza_" + minus + "_" + FechaCarpeta();
  std::vector<std::string> nombres;
  // Three suffixes by three copy endings give nine names, from norte, norte.bak and norte.bak1 to
  // norte-shm.bak1. SQLite's -wal and -shm files must go with the database, since a leftover log
  // does not belong to a new one.
  for (const char* sufijo : {"", "-wal", "-shm"})
    for (const char* copia : {"", ".bak", ".bak1"}) nombres.push_back(minus + sufijo + copia);
  // The settings files may carry the account as typed or in lower case, so both are tried. If the
  // two are equal the names repeat, and the second round skips files already moved.
  if (borrarConfiguracion)
    for (const std::string& c : {cuenta, minus})
      for (const char* lado : {"_listas.json", "_pp.json", "_listas.json.bak", "_pp.json.bak"})
        nombres.push_back(c + lado);

  // No connection may keep the database open while it moves.
  LiberarConexionGlobal();
  bool ok = true;
  bool creada = false;
  std::error_code ec;
  for (const std::string& n : nombres) {
    const fs::path origen = dir + n;
    if (!fs::is_regular_file(origen, ec)) continue;
    // The folder is made for the first file found, and if that fails the function stops with
    // nothing moved.
    if (!creada) {
      fs::create_directories(carpeta, ec);
      if (ec) return false;
      creada = true;
    }
    // The folder lies inside the same directory, so this is normally a plain rename and not a
    // copy.
    fs::rename(origen, fs::path(carpeta) / n, ec);
    if (ec) {
      LogError("ApartarDatosCuenta: " + origen.string() + ": " + ec.message());
      // One failure does not stop the rest: the other files are still moved, and the false result
      // tells the caller the job is incomplete.
      ok = false;
    }
  }
  return ok;
}

// Looks for the program beside the application. A missing or non-executable file gives false
// without a log line; only a failed start is logged.
bool SoporteTecnico() {
  const QString programa = QCoreApplication::applicationDirPath() + "/support";
  const QFileInfo info(programa);
  if (!info.exists() || !info.isExecutable()) return false;
  // Started detached, so the support program keeps running after the login or the whole
  // application closes.
  const bool iniciado = QProcess::startDetached(programa, {});
  if (!iniciado) LogError("SoporteTecnico: no se pudo iniciar " + programa.toStdString());
  return iniciado;
}
