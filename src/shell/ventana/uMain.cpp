#include "shell/ventana/uMain.h"

#include "orders/screens/uBarraMesas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <exception>
#include <filesystem>
#include <sstream>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uEstructuraLocal.h"
#include "data/uPurga.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasLocales.h"
#include "data/uTablasMemoria.h"
#include "data/uTotalesCaja.h"
#include "einvoice/uServiciosAFIP.h"
#include "entities/company/uContextoPOSDatos.h"
#include "entities/company/uOperadores.h"
#include "entities/company/uPermisos.h"
#include "payments/upayway.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uResumenVenta.h"
#include "sale/uRenglonesVenta.h"
#include "sale/uTotalesVenta.h"
#include "services/uChequeos.h"
#include "services/uInformarCAEAThread.h"
#include "services/uSpooler.h"
#include "services/uTokenThread.h"
#include "shell/uCajasMensaje.h"
#include "shell/uTerminacion.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "ui/uCapaFlujo.h"
#include "ui/uEscritorio.h"
#include "shell/uRegistroExcepciones.h"
#include "sync/uSyncThread.h"
#include "ui/uControlesSVG.h"
#include "ui/uEnlacesUI.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"
#include "core/uServidorLAN.h"

namespace {

TfrmMain* gVentana = nullptr;

// Below this many free bytes on the current volume the disk-full icon shows.
constexpr int64_t kEspacioMinimo = 250000000;
constexpr int kPasosSplash = 30;
constexpr int kAnchoCandado = 36;

// The icons of the sale-line row buttons, 24 by 24, black before they are
// recoloured: minus, plus, trash can, pencil.
std::string IconoRenglon(const char* trazo) {
  return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                     "<path d=\"M0 0h24v24H0z\" fill=\"none\"/><path fill=\"#000000\" d=\"") +
         trazo + "\"/></svg>";
}
constexpr const char* kTrazosRenglon[] = {
    "M19 13H5v-2h14v2z",
    "M19 13h-6v6h-2v-6H5v-2h6V5h2v6h6v2z",
    "M6 19c0 1.1.9 2 2 2h8c1.1 0 2-.9 2-2V7H6v12zM19 4h-3.5l-1-1h-5l-1 1H5v2h14V4z",
    ("M3 17.25V21h3.75L17.81 9.94l-3.75-3.75L3 17.25zM20.71 7.04c.39-.39.39-1.02 0-1.41l-2.34-2.34c-.39-.39-1.02-.39"
     "-1.41 0l-1.83 1.83 3.75 3.75 1.83-1.83z"),
};

// The status icons the theme recolours: in the theme's icon colour, or red
// for those that warn.
struct TIconoEstado {
  const char* Nombre;
  bool Rojo;
};
constexpr TIconoEstado kIconosEstado[] = {
    {"imgPedidosWeb", false}, {"imgPedidosWebNO", true}, {"imgClover", false},
    {"imgLock", false},       {"imgPedidosLan", false},  {"imgPedidosLanNO", true}, {"imgCliSiTef", false},
    {"imgWifi", false},       {"imgRedCableada", false}, {"imgTimerTask", false},  {"imgSpooler", false},
    {"imgCAEA", false},       {"imgScannerSerial", false}, {"imgDiscFull", true},   {"imgNoInternet", false},
};

// The status icons' drawings, 24 by 24, black before they are recoloured.
constexpr const char* kTrazoCandado =
    "M18 8h-1V6c0-2.76-2.24-5-5-5S7 3.24 7 6v2H6c-1.1 0-2 .9-2 2v10c0 1.1.9 2 2 2h12c1.1 0 2-.9 2-2V10c0-1.1-.9-2-2-2z"
    "m-6 9c-1.1 0-2-.9-2-2s.9-2 2-2 2 .9 2 2-.9 2-2 2zm3.1-9H8.9V6c0-1.71 1.39-3.1 3.1-3.1 1.71 0 3.1 1.39 3.1 3.1v2z";
constexpr const char* kTrazoScanner =
    "M2 4h2v16H2zM5 4h1v16H5zM7 4h3v16H7zM11 4h1v16h-1zM14 4h2v16h-2zM17 4h1v16h-1zM19 4h3v16h-3z";
constexpr const char* kTrazoAdvertencia =
    "M12 2C6.48 2 2 6.48 2 12s4.48 10 10 10 10-4.48 10-10S17.52 2 12 2zm1 15h-2v-2h2v2zm0-4h-2V7h2v6z";
constexpr const char* kTrazoImpresora =
    "M19 8H5c-1.66 0-3 1.34-3 3v6h4v4h12v-4h4v-6c0-1.66-1.34-3-3-3zm-3 11H8v-5h8v5zm3-7c-.55 0-1-.45-1-1s.45-1 1-1 1 "
    ".45 1 1-.45 1-1 1zm-1-9H6v4h12V3z";
constexpr const char* kTrazoReloj =
    "M11.99 2C6.47 2 2 6.48 2 12s4.47 10 9.99 10C17.52 22 22 17.52 22 12S17.52 2 11.99 2zM12 20c-4.42 0-8-3.58-8-8s3.58"
    "-8 8-8 8 3.58 8 8-3.58 8-8 8zm.5-13H11v6l5.25 3.15.75-1.23-4.5-2.67z";
constexpr const char* kTrazoDisco =
    "M2 20h20v-4H2v4zm2-3h2v2H4v-2zM2 4v4h20V4H2zm4 3H4V5h2v2zm-4 7h20v-4H2v4zm2-3h2v2H4v-2z";

// The drawing an icon shows before recolouring is kept on the widget, so
// that every theme recolours it from black and a red one stays red.
constexpr const char* kDibujoBase = "dibujoBase";
constexpr const char* kDibujoRojo = "dibujoRojo";
const QColor kRojo(255, 0, 0);

// Shows `trazo` on the icon in `color`; a red drawing (a warning) stays red
// whatever the theme.
void Dibujar(TVisorSVG* icono, const char* trazo, const QColor& color) {
  const std::string base = IconoRenglon(trazo);
  icono->setProperty(kDibujoBase, QString::fromStdString(base));
  icono->setProperty(kDibujoRojo, color == kRojo);
  icono->SetSVG(TKestrovaTheme::RecolorearSVG(base, color));
}

// A status icon of the status bar, hidden until its state shows it.
TVisorSVG* NuevoIconoEstado(QWidget* barra, const char* nombre, const char* trazo, const QColor& color) {
  auto* icono = new TVisorSVG(barra);
  icono->setObjectName(nombre);
  icono->Relleno = 2;
  icono->setFixedSize(28, 22);
  Dibujar(icono, trazo, color);
  icono->setVisible(false);
  if (barra->layout() != nullptr) barra->layout()->addWidget(icono);
  return icono;
}

// Recolours one status control: an SVG viewer gets its drawing (its kept
// black drawing when it has one) in the colour, a text label its text colour.
void Recolorear(QWidget* w, const QColor& color) {
  if (auto* svg = qobject_cast<TVisorSVG*>(w)) {
    const QVariant base = svg->property(kDibujoBase);
    const std::string dibujo = base.isValid() ? base.toString().toStdString() : svg->SVG();
    const QColor final = svg->property(kDibujoRojo).toBool() ? kRojo : color;
    if (!dibujo.empty()) svg->SetSVG(TKestrovaTheme::RecolorearSVG(dibujo, final));
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setStyleSheet(QString("color: %1;").arg(color.name()));
  }
}

// The action's key as this platform writes it ("Ctrl+Q"; "⌘Q" on macOS).
QString TextoAtajo(const QAction* a) {
  return a == nullptr ? QString() : a->shortcut().toString(QKeySequence::NativeText);
}
// "TEXTO (KEY)" in capitals, or the text alone for an action without a key.
std::string ConAtajo(const char* texto, const QAction* a) {
  const QString tecla = TextoAtajo(a);
  return (tecla.isEmpty() ? QString::fromUtf8(texto) : QString::fromUtf8(texto) + " (" + tecla + ")")
      .toUpper()
      .toStdString();
}

std::string Texto(const TkbmMemTable& t, const char* campo) {
  const TField* f = t.FindField(campo);
  return f != nullptr && t.RecordCount() > 0 ? f->AsString() : std::string();
}

// Runs one shutdown or start-up step; an error is logged and the next step
// still runs.
template <typename F>
void Paso(const char* nombre, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogError(std::string("TfrmMain/") + nombre + ": " + e.what());
  } catch (...) {
    LogExcepcion(std::string("TfrmMain/") + nombre);
  }
}

}  // namespace

TfrmMain* VentanaPrincipal() { return gVentana; }

void TerminarSinPreguntar() {
  // An update being installed goes through the window's close: it asks no
  // question then, but the supervisor code and the discard reasons apply.
  if (gVentana != nullptr && !gVentana->InstalandoActualizacion)
    gVentana->CerrarSinPreguntar();
  else
    SalirDelPrograma();
}

// ---------------------------------------------------------------------------
// Splash

TBarraSplash::TBarraSplash(QWidget* parent) : QWidget(parent) {
  setObjectName("ProgressBar1");
  setFixedHeight(7);
}

void TBarraSplash::Fijar(int maximo, int posicion) {
  Maximo = maximo;
  Posicion = posicion;
  update();
}

void TBarraSplash::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.fillRect(rect(), Qt::white);
  const int hasta = Maximo > 0 ? static_cast<int>(static_cast<int64_t>(width()) * std::clamp(Posicion, 0, Maximo) / Maximo) : 0;
  if (hasta > 2) g.fillRect(QRect(2, 0, hasta - 2, height()), QColor(0xFF, 0x80, 0x00));
}

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
  setObjectName("frmSplash");
  setFixedSize(476, 199);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  // FormCreate: the resource "SPLASH", the product logo.
  auto* logo = new TVisorSVG(this);
  logo->setObjectName("imgLogo");
  logo->Relleno = 0;
  QFile recurso(":/ui/logo.svg");
  if (recurso.open(QIODevice::ReadOnly)) logo->SetSVG(recurso.readAll().toStdString());
  imgLogo = logo;
  auto* margen = new QVBoxLayout;
  margen->setContentsMargins(15, 15, 15, 15);
  margen->addWidget(imgLogo);
  Label1 = new QLabel("Inicializando", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->hide();
  ProgressBar1 = new TBarraSplash(this);
  capa->addLayout(margen, 1);
  capa->addWidget(Label1);
  capa->addWidget(ProgressBar1);
  if (QScreen* pantalla = QGuiApplication::primaryScreen())
    move(pantalla->availableGeometry().center() - rect().center());
}

void TfrmSplash::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Alt) Label1->show();
  QWidget::keyPressEvent(e);
}

void TfrmSplash::Paso(int paso, const std::string& texto) {
  Label1->setText(QString::fromStdString(texto));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ProgressBar1->Fijar(kPasosSplash, paso);
}

int TfrmSplash::Progreso() const { return ProgressBar1->Posicion; }
std::string TfrmSplash::Texto() const { return Label1->text().toStdString(); }

// ---------------------------------------------------------------------------
// Creation

TfrmMain::TfrmMain(bool pantallaCompleta, QWidget* parent)
    : QMainWindow(parent), PantallaCompletaLinea(pantallaCompleta) {
  // 1. The creating flag, the position, the theme's icons.
  Creando = true;
  gVentana = this;
  setObjectName("frmMain");
  move(0, 0);
  LogDebug("OnCreate Main");
  CrearComponentes();

  // 2. Status icons hidden; the disk-full icon when space runs short.
  const QStorageInfo volumen(QString::fromStdString(ObtenerDirectorioApp()));
  imgDiscFull->setVisible(volumen.isValid() && volumen.bytesAvailable() < kEspacioMinimo);
  InicioVentana = Now();
  SincronizacionHabilitada = true;

  // 3-4. No background picture is drawn unless the resources bring one; the
  // application name is the program's, whatever the executable is called.
  QCoreApplication::setApplicationName(QString::fromUtf8(kNombreAplicacion));

  // 5. The button panel's shortcuts are its own actions, held by the panel:
  // its edit mode suspends them and none of the window's commands.
  PanelPersonalizable1->ListaAcciones = PanelPersonalizable1;

  // 6. The padlock of a secure cloud address, and the synchronisation
  // panel's width beside it.
  imgLock->setVisible(LocalPOS.URLApi.rfind("https", 0) == 0);
  AcomodarAnchoSincro();

  // 7. From here an error nobody catches is recorded and shown; the file is
  // named by the initialisation.
  RegistroExcepciones = std::make_unique<TRegistroExcepciones>();

  // 8. The self-updater, configured for the update commands; no check here.
  Paso("ConfigurarActualizador", [this] {
    if (EnlacesVentanaPrincipal.ConfigurarActualizador) EnlacesVentanaPrincipal.ConfigurarActualizador(this);
  });

  // 9. The serial fiscal-printer controllers; their status text goes to
  // lblInfo, on the main thread whichever thread reports it.
  Paso("CrearControladoresFiscales", [this] {
    if (!EnlacesVentanaPrincipal.CrearControladoresFiscales) return;
    QPointer<QLabel> info(lblInfo);
    EnlacesVentanaPrincipal.CrearControladoresFiscales(this, [info](const std::string& texto) {
      auto poner = [info, texto] {
        if (info) info->setText(QString::fromStdString(texto));
      };
      if (TThread::EsHiloPrincipal())
        poner();
      else
        TThread::Queue(poner);
    });
  });

  // 10-11. The clock and cloud reachability checkers. The window owns them
  // (they do not free themselves) so that shutdown can join them before the
  // database closes.
  Paso("TCheckInternetTime", [this] {
    ChequeoHora = std::make_unique<TCheckInternetTime>(true);
    ChequeoHora->FreeOnTerminate = false;
    ChequeoHora->Start();
  });
  Paso("TCheckAPIConnection", [this] {
    if (ChequeoAPI) return;
    ChequeoAPI = std::make_unique<TCheckAPIConnection>(true, LocalPOS.URLApi);
    ChequeoAPI->FreeOnTerminate = false;
    ChequeoAPI->Start();
  });

  // 12. The sale counters and the actions other Parts show when they apply.
  for (const char* nombre : {"actVentasReImprimirEnLaComandera", "actVentasReimprimirTicket", "actAnularVenta",
                             "actExportarVentas", "actExportarVentasItems", "actMainImprimirVenta",
                             "actConvertirPSPaFV", "actInformarCAEA", "actVentasEnviarPorCorreo"})
    Accion(nombre)->setVisible(false);

  // 13. Shortcuts and the options submenu.
  // The Command key of the layout is this platform's Ctrl (the Command key
  // itself on macOS); the exit caption names the key as this platform
  // writes it.
  Accion("actMainPantallaCompleta")->setShortcut(AtajoLocal("Ctrl+Meta+F"));
  Accion("actMainSalir")->setShortcut(AtajoLocal("Meta+Q"));
  Accion("actMainSalir")->setText("Salir (" + TextoAtajo(Accion("actMainSalir")) + ")");
  Accion("actMainMostrarMenu")->setShortcut(AtajoLocal("Meta+,"));
  QMenu* opciones = menuBar()->addMenu("Opciones");
  opciones->setObjectName("SubMenuConfiguracion");
  for (const char* nombre : {"actConfigOpciones", "actConfigActualizar", "actConfigActualizarClima",
                             "actConfigSincronizar", "actMainPantallaCompleta"}) {
    QAction* a = Accion(nombre);
    QAction* item = opciones->addAction(a->text());
    item->setObjectName(QString("MM") + nombre);
    item->setShortcut(a->shortcut());
    item->setCheckable(a->isCheckable());
    item->setChecked(a->isChecked());
    item->setEnabled(a->isEnabled());
    connect(item, &QAction::triggered, a, &QAction::trigger);
  }

  // 16. The scanner; its errors never reach here.
  ReiniciarScanner();

  // The menus and commands, the layout handlers and the status services
  // (timers, notices, customer display, devices). The one-second timer
  // reads the checkers, handed over here.
  Paso("CrearServiciosVentana", [this] {
    if (EnlacesVentanaPrincipal.CrearServiciosVentana) EnlacesVentanaPrincipal.CrearServiciosVentana(this);
  });
  emit ChequeosCambiados();
  // The header's buttons name the keys of the commands they run, as the
  // commands now have them.
  Header->PonerAtajos(ConAtajo("☰", Accion("actMainMostrarMenu")), ConAtajo("OPCIONES", Accion("actConfigOpciones")),
                      ConAtajo("SALIR", Accion("actMainSalir")));

  // 17. The second time value; the base font size of the theme, measured in
  // the window's font (loading a theme whose fonts are installed replaces
  // it); the sale-line themes; the theme.
  UltimoControl = Now() - 1.0;
  TKestrovaTheme& tema = TKestrovaTheme::Instancia();
  tamanioFuenteAnterior_ = tema.TamanioFuente;
  const int alto = QFontMetrics(font()).boundingRect("test").height();
  if (alto > 0) tema.TamanioFuente = alto;
  CrearTemasSVGMain();
  AplicarTemaMain();
}

TfrmMain::~TfrmMain() {
  FormDestroy();
  if (gVentana == this) gVentana = nullptr;
}

QAction* TfrmMain::NuevaAccion(const std::string& nombre, const std::string& caption) {
  if (QAction* existente = Accion(nombre)) return existente;
  auto* a = new QAction(QString::fromStdString(caption), this);
  a->setObjectName(QString::fromStdString(nombre));
  addAction(a);
  acciones_[nombre] = a;
  return a;
}

QAction* TfrmMain::Accion(const std::string& nombre) const {
  const auto it = acciones_.find(nombre);
  return it == acciones_.end() ? nullptr : it->second;
}

QToolButton* TfrmMain::NuevoBoton(QWidget* padre, const std::string& nombre, const std::string& caption) {
  auto* b = new QToolButton(padre);
  b->setObjectName(QString::fromStdString(nombre));
  b->setText(QString::fromStdString(caption));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (padre->layout() != nullptr) padre->layout()->addWidget(b);
  return b;
}

void TfrmMain::CrearComponentes() {
  static const char* const kAcciones[][2] = {
      {"actVentasReImprimirEnLaComandera", "Reimprimir en la comandera"},
      {"actVentasReimprimirTicket", "Reimprimir ticket"},
      {"actAnularVenta", "Anular venta"},
      {"actExportarVentas", "Exportar ventas"},
      {"actExportarVentasItems", "Exportar items de ventas"},
      {"actMainImprimirVenta", "Imprimir venta"},
      {"actConvertirPSPaFV", "Convertir a factura"},
      {"actInformarCAEA", "Informar CAEA"},
      {"actVentasEnviarPorCorreo", "Enviar por correo"},
      {"actMainPantallaCompleta", "Pantalla completa"},
      {"actMainSalir", "Salir"},
      {"actMainMostrarMenu", "Menú"},
      {"actConfigOpciones", "Opciones"},
      {"actConfigActualizar", "Buscar actualizaciones"},
      {"actConfigActualizarClima", "Actualizar clima"},
      {"actConfigSincronizar", "Sincronizar"},
      {"actMovStockPedidoReposicion", "Pedido de reposición"},
      {"actListPromociones", "Promociones"},
      {"actMainModoOffline", "Modo offline"},
      {"actSincronizacionManual", "Sincronización manual"},
      {"actMainDescuentos", "Descuentos"},
      {"actMainCambiarLista", "Cambiar lista de precios"},
      {"actMainMesa", "Mostrador (F9)"},
      {"actPedidosPorProveedor", "Pedidos por proveedor"},
      {"actListadoPedidosPorProveedor", "Listado de pedidos por proveedor"},
      {"actPaywaySettlement", "Cierre Payway"},
      {"actIVAVentas", "IVA ventas"},
      {"actNuevoProducto", "Nuevo producto"},
      {"actEditarProducto", "Editar producto"},
      {"actMainNuevoCliente", "Nuevo cliente"},
      {"actNuevaCompra", "Nueva compra"},
      {"actMainCierreDelDia", "Cierre del día"},
      {"actNuevaTransferenciaStock", "Transferencia de stock"},
      {"actNuevoMovStock", "Movimiento de stock"},
      {"actInventario", "Inventario"},
      {"actImprimirGuardarTicket", "Imprimir y guardar ticket"},
      {"actClienteDNI", "Cliente por DNI"},
      {"actMainCambiarCliente", "Cambiar cliente"},
  };
  for (const auto& a : kAcciones) NuevaAccion(a[0], a[1]);
  for (const char* chequeable : {"actMainPantallaCompleta", "actMainModoOffline", "actSincronizacionManual"})
    Accion(chequeable)->setCheckable(true);
  connect(Accion("actMainSalir"), &QAction::triggered, this, &QWidget::close);
  connect(Accion("actConfigSincronizar"), &QAction::triggered, this, [this] { actConfigSincronizarExecute(); });

  auto* central = new QWidget(this);
  central->setObjectName("pnlPrincipal");
  auto* capa = new QVBoxLayout(central);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(0);
  setCentralWidget(central);

  Header = new TKestrovaHeader(central);
  Header->OnHeaderClick = [this](THeaderButtons b) {
    if (b == hbSalir) close();
  };
  capa->addWidget(Header);
  // The web-app buttons show only once a web app of the company fills them
  // (CargarBotonesWebApps); blank, they would offer nothing to click.
  for (QWidget* b : {static_cast<QWidget*>(Header->btnWebApps1), static_cast<QWidget*>(Header->btnWebApps2),
                     static_cast<QWidget*>(Header->btnWebApps3)})
    b->setVisible(false);

  // The point of sale, the company and the operator.
  auto* barra = new QWidget(central);
  barra->setObjectName("pnlInfo");
  auto* capaBarra = new QHBoxLayout(barra);
  // Tight rows: the window fits a 1366x728 screen with the tables shown.
  capaBarra->setContentsMargins(8, 2, 8, 2);
  lblEmpresa = new QLabel(barra);
  lblEmpresa->setObjectName("lblEmpresa");
  lblPuntoDeVenta = new QLabel(barra);
  lblPuntoDeVenta->setObjectName("lblPuntoDeVenta");
  lblDireccion = new QLabel(barra);
  lblDireccion->setObjectName("lblDireccion");
  pnlOperador = new QLabel(barra);
  pnlOperador->setObjectName("pnlOperador");
  lblFecha = new QLabel(barra);
  lblFecha->setObjectName("lblFecha");
  lblReloj = new QLabel(barra);
  lblReloj->setObjectName("lblReloj");
  auto* izquierda = new QVBoxLayout();
  izquierda->setSpacing(0);
  izquierda->addWidget(lblEmpresa);
  izquierda->addWidget(lblPuntoDeVenta);
  izquierda->addWidget(lblDireccion);
  capaBarra->addLayout(izquierda, 1);
  auto* derecha = new QVBoxLayout();
  derecha->setSpacing(0);
  derecha->addWidget(pnlOperador, 0, Qt::AlignRight);
  derecha->addWidget(lblFecha, 0, Qt::AlignRight);
  derecha->addWidget(lblReloj, 0, Qt::AlignRight);
  capaBarra->addLayout(derecha);
  capa->addWidget(barra);

  // The sale area (the sale screen fills it) beside the button panel.
  auto* cuerpo = new QWidget(central);
  auto* capaCuerpo = new QHBoxLayout(cuerpo);
  capaCuerpo->setContentsMargins(4, 4, 4, 4);
  AreaVenta_ = new QWidget(cuerpo);
  AreaVenta_->setObjectName("pnlVenta");
  auto* capaVenta = new QVBoxLayout(AreaVenta_);
  // No frame of its own: the body's margins frame it, so the window with
  // the tables' bar and buttons still fits a 1366x728 screen.
  capaVenta->setContentsMargins(0, 0, 0, 0);
  capaVenta->setSpacing(4);
  auto* herramientas = new QWidget(AreaVenta_);
  herramientas->setObjectName("pnlHerramientasVenta");
  // The row wraps onto a second row on a narrow window (with the tables'
  // buttons it is wider than a 1280-pixel screen's sale area), so no
  // caption is cut and the window is never wider than the screen.
  auto* capaHerr = new TCapaFlujo(herramientas, 4);
  QSizePolicy politicaHerr(QSizePolicy::Ignored, QSizePolicy::Preferred);
  politicaHerr.setHeightForWidth(true);
  herramientas->setSizePolicy(politicaHerr);
  sbVendedor = new QComboBox(herramientas);
  sbVendedor->setObjectName("sbVendedor");
  capaHerr->addWidget(sbVendedor);
  sbListaPrecios = new QComboBox(herramientas);
  sbListaPrecios->setObjectName("sbListaPrecios");
  capaHerr->addWidget(sbListaPrecios);
  lblClienteListaPrecio = new QLabel("Lista:", herramientas);
  lblClienteListaPrecio->setObjectName("lblClienteListaPrecio");
  capaHerr->addWidget(lblClienteListaPrecio);
  sbListaDePrecio = NuevoBoton(herramientas, "sbListaDePrecio", "Lista");
  sbCambioDeMesa = NuevoBoton(herramientas, "sbCambioDeMesa", "Cambiar mesa");
  sbComensales = NuevoBoton(herramientas, "sbComensales", "Comensales");
  sbImpirmirComanda = NuevoBoton(herramientas, "sbImpirmirComanda", "Comanda");
  sbAgregarProducto = NuevoBoton(herramientas, "sbAgregarProducto", "Nuevo producto");
  sbEditarProducto = NuevoBoton(herramientas, "sbEditarProducto", "Editar producto");
  sbEditClient = NuevoBoton(herramientas, "sbEditClient", "Editar cliente");
  sbDNICliente = NuevoBoton(herramientas, "sbDNICliente", "DNI");
  sbCambiarCliente = NuevoBoton(herramientas, "sbCambiarCliente", "Cambiar cliente");
  sbNuevoCliente = NuevoBoton(herramientas, "sbNuevoCliente", "Nuevo cliente");
  capaVenta->addWidget(herramientas);
  ProductosGrid = new QTableWidget(0, 5, AreaVenta_);
  ProductosGrid->setObjectName("ProductosGrid");
  ProductosGrid->setHorizontalHeaderLabels({"Código", "Producto", "Precio", "Unidad", "Stock"});
  ProductosGrid->horizontalHeader()->setStretchLastSection(true);
  ProductosGrid->verticalHeader()->setVisible(false);
  capaVenta->addWidget(ProductosGrid, 1);
  capaCuerpo->addWidget(AreaVenta_, 3);

  auto* lateral = new QWidget(cuerpo);
  // Wide enough for four quick-access tiles at every window size.
  lateral->setMinimumWidth(394);
  auto* capaLateral = new QVBoxLayout(lateral);
  capaLateral->setContentsMargins(0, 0, 0, 0);
  PanelPersonalizable1 = new TPanelPersonalizable(lateral);
  PanelPersonalizable1->setObjectName("PanelPersonalizable1");
  capaLateral->addWidget(PanelPersonalizable1, 1);
  imgPropaganda = new QLabel(lateral);
  imgPropaganda->setObjectName("imgPropaganda");
  imgPropaganda->setVisible(false);
  capaLateral->addWidget(imgPropaganda);
  pnlBotonesRapidos = new QWidget(lateral);
  pnlBotonesRapidos->setObjectName("pnlBotonesRapidos");
  pnlBotonesRapidos->installEventFilter(this);
  new QHBoxLayout(pnlBotonesRapidos);
  pnlBotonesRapidos->layout()->setContentsMargins(0, 0, 0, 0);
  // The tiles take most of the column's height, the button panel the rest:
  // both show at every window size, the tiles scrolling when they do not fit.
  capaLateral->addWidget(pnlBotonesRapidos, 3);
  capaCuerpo->addWidget(lateral, 2);
  // The thin bar of tables across the top of the body.
  vsBarraMesas = new TBarraMesas(central);
  vsBarraMesas->setVisible(false);
  capa->addWidget(vsBarraMesas);
  capa->addWidget(cuerpo, 1);

  pnlBottom = new QWidget(central);
  pnlBottom->setObjectName("pnlBottom");
  new QHBoxLayout(pnlBottom);
  pnlBottom->layout()->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(pnlBottom);

  // The status bar: synchronisation, information and the status icons.
  auto* estado = new QWidget(central);
  pnlEstado = estado;
  estado->setObjectName("pnlEstado");
  auto* capaEstado = new QHBoxLayout(estado);
  capaEstado->setContentsMargins(6, 2, 6, 2);
  imgLock = NuevoIconoEstado(estado, "imgLock", kTrazoCandado, ColorIconosTema);
  imgLock->setFixedWidth(kAnchoCandado);
  imgLock->setToolTip("Conexión segura con la nube");
  // The synchronisation panel: its label and progress bar, as wide as the
  // quick-access panel (AcomodarAnchoSincro).
  pnlSincro = new QWidget(estado);
  pnlSincro->setObjectName("pnlSincro");
  auto* capaSincro = new QHBoxLayout(pnlSincro);
  capaSincro->setContentsMargins(0, 0, 0, 0);
  lblSincro = new QLabel(pnlSincro);
  lblSincro->setObjectName("lblSincro");
  capaSincro->addWidget(lblSincro, 1);
  pbSincro = new QProgressBar(pnlSincro);
  pbSincro->setObjectName("pbSincro");
  pbSincro->setRange(0, 100);
  pbSincro->setMaximumWidth(160);
  pbSincro->setVisible(false);
  capaSincro->addWidget(pbSincro);
  capaEstado->addWidget(pnlSincro);
  lblInfo = new QLabel(estado);
  lblInfo->setObjectName("lblInfo");
  capaEstado->addWidget(lblInfo, 1);
  imgScannerSerial = NuevoIconoEstado(estado, "imgScannerSerial", kTrazoScanner, ColorIconosTema);
  imgSpooler = NuevoIconoEstado(estado, "imgSpooler", kTrazoImpresora, ColorIconosTema);
  imgCAEA = NuevoIconoEstado(estado, "imgCAEA", kTrazoReloj, ColorIconosTema);
  imgDiscFull = NuevoIconoEstado(estado, "imgDiscFull", kTrazoDisco, kRojo);
  imgDiscFull->setToolTip("Poco espacio libre en el disco");
  capa->addWidget(estado);

  tmrSincronizar = new QTimer(this);
  tmrSincronizar->setObjectName("tmrSincronizar");
  tmrSincronizar->setInterval(60000);
  connect(tmrSincronizar, &QTimer::timeout, this, &TfrmMain::tmrSincronizarTimer);
  resize(1280, 800);
}

// ---------------------------------------------------------------------------
// Scanner

void TfrmMain::AcomodarAnchoSincro() {
  if (pnlSincro == nullptr || pnlBotonesRapidos == nullptr) return;
  const int ancho = pnlBotonesRapidos->width();
  const int sincro = imgLock->isHidden() ? ancho : ancho - kAnchoCandado - 16;
  pnlSincro->setFixedWidth(std::max(0, sincro));
}

bool TfrmMain::eventFilter(QObject* objeto, QEvent* evento) {
  // The quick-access panel's width follows the window's.
  if (objeto == pnlBotonesRapidos && evento->type() == QEvent::Resize) AcomodarAnchoSincro();
  return QMainWindow::eventFilter(objeto, evento);
}

void TfrmMain::ReiniciarScanner() {
  try {
    if (EnlacesVentanaPrincipal.DetenerScannerSerial) EnlacesVentanaPrincipal.DetenerScannerSerial();
    EstadoScanner = 0;
    const std::string puerto = RecortarBlancos(LocalPOS.PuertoScannerSerial);
    // The product entry comes with the sale screen (Incializar); the icon
    // follows the thread's state from its first open on.
    QLineEdit* entrada = findChild<QLineEdit*>("edtProducto");
    if (LocalPOS.UsarScannerSerial && !puerto.empty() && entrada != nullptr &&
        EnlacesVentanaPrincipal.IniciarScannerSerial &&
        EnlacesVentanaPrincipal.IniciarScannerSerial(puerto, entrada,
                                                     [this](int estado) { ActualizarIconoScanner(estado); })) {
      ActualizarIconoScanner(EstadoScanner);
      imgScannerSerial->setVisible(true);
    } else {
      imgScannerSerial->setVisible(false);
    }
  } catch (const std::exception& e) {
    LogTiempo(std::string("Error al reiniciar scanner: ") + e.what());
    imgScannerSerial->setVisible(false);
  } catch (...) {
    LogTiempo("Error al reiniciar scanner: error desconocido");
    imgScannerSerial->setVisible(false);
  }
}

void TfrmMain::ActualizarIconoScanner(int estado) {
  EstadoScanner = estado;
  switch (estado) {
    case 1:
      Dibujar(imgScannerSerial, kTrazoScanner, ColorIconosTema);
      imgScannerSerial->setToolTip("Scanner activo");
      LogDebug("ActualizarIconoScanner: Estado - Activo");
      break;
    case 2:
      Dibujar(imgScannerSerial, kTrazoAdvertencia, ColorIconosTema);
      imgScannerSerial->setToolTip("Error en el scanner");
      LogDebug("ActualizarIconoScanner: Estado - Error");
      break;
    default:
      imgScannerSerial->setToolTip("Scanner desactivado");
      LogDebug("ActualizarIconoScanner: Estado - Desactivado");
      break;
  }
  imgScannerSerial->setVisible(LocalPOS.UsarScannerSerial);
}

// ---------------------------------------------------------------------------
// Theme

void TfrmMain::CrearTemasSVGMain() {
  if (TemaBotonRenglon != nullptr) return;
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  BGRASVGTheme1->SetImagenBoton(t.SVGFondoBoton());
  TemaBotonRenglon = new TTemaBotonSVG(this);
  TemaBotonRenglon->setObjectName("TemaBotonRenglon");
  TemaBotonEliminarRenglon = new TTemaBotonSVG(this);
  TemaBotonEliminarRenglon->setObjectName("TemaBotonEliminarRenglon");
  PrepararTemasRenglon();
  IconosRenglon = new TListaImagenesSVG(this);
  IconosRenglon->setObjectName("IconosRenglon");
  IconosRenglon->Ancho = 16;
  IconosRenglon->Alto = 16;
  for (const char* trazo : kTrazosRenglon) IconosRenglon->Imagenes.push_back(t.SVGConColorTexto(IconoRenglon(trazo)));
}

void TfrmMain::PrepararTemasRenglon() {
  const TKestrovaTheme& t = TKestrovaTheme::Instancia();
  for (TTemaBotonSVG* tema : {TemaBotonRenglon, TemaBotonEliminarRenglon}) {
    if (tema == nullptr) continue;
    tema->SetImagenBoton(tema == TemaBotonRenglon ? t.SVGFondoBoton() : t.SVGFondoBotonMain());
    tema->EspacioTextoBoton = 6;
    tema->SetSliceScaling(18);
    tema->EspacioTextoGlifo = 0;
  }
  // Pressed, the rounded tile takes the theme's colour under the pointer.
  if (TemaBotonRenglon != nullptr) TemaBotonRenglon->ColorActivo = t.CSSColorHover;
}

void TfrmMain::AplicarTemaMain() {
  // Layout and painting wait until the whole theme is in place.
  setUpdatesEnabled(false);
  try {
    // 2. The theme of the settings (their defaults when unset).
    const std::string apariencia = LocalPOS.Apariencia.empty() ? std::string("Claro") : LocalPOS.Apariencia;
    const std::string color = LocalPOS.Color.empty() ? std::string("Purpura Real") : LocalPOS.Color;
    const double zoom = LocalPOS.Zoom > 0 ? LocalPOS.Zoom : 100;
    CargarTema(this, color, apariencia, zoom);
    AplicarTema(this);
    Header->AplicarTema();
    const TKestrovaTheme& t = TKestrovaTheme::Instancia();

    // 3. The button pictures at rest; the sale-line rows keep their own
    // slices and spacing (the whole-form theming sets every button theme's).
    if (BGRASVGTheme1 != nullptr) BGRASVGTheme1->SetImagenBoton(t.SVGFondoBoton());
    PrepararTemasRenglon();

    // 4. Panel colours.
    const auto fondo = [](QWidget* w, const QColor& c) {
      if (w == nullptr) return;
      QPalette p = w->palette();
      p.setColor(QPalette::Window, ColorParaControl(c));
      w->setPalette(p);
      w->setAutoFillBackground(true);
    };
    for (const char* panel : {"pnlInfo", "pnlHerramientasVenta", "pnlEstado"})
      fondo(findChild<QWidget*>(panel), t.ColorPanel);
    QPalette barra = pbSincro->palette();
    barra.setColor(QPalette::Highlight, ColorParaControl(t.ColorPrimario));
    pbSincro->setPalette(barra);

    // 6. The status icons: the theme's icon colour, red for the warnings.
    for (const TIconoEstado& i : kIconosEstado)
      for (QWidget* w : findChildren<QWidget*>(i.Nombre)) Recolorear(w, i.Rojo ? kRojo : ColorIconosTema);
    // The weather loses its light-blue parts; both weather icons show it.
    if (auto* clima = findChild<TVisorSVG*>("imgClima"); clima != nullptr && !clima->SVG().empty()) {
      const std::string svg = TKestrovaTheme::ReemplazarColorSVG(
          TKestrovaTheme::RecolorearSVG(clima->SVG(), ColorIconosTema), QColor(0, 0, 0, 0), "#A9CCDB");
      clima->SetSVG(svg);
      if (auto* clima1 = findChild<TVisorSVG*>("imgClima1")) clima1->SetSVG(svg);
    }
  } catch (const std::exception& e) {
    LogError(std::string("AplicarTemaMain: ") + e.what());
  } catch (...) {
    LogExcepcion("AplicarTemaMain");
  }
  // 5. Layout and painting again.
  setUpdatesEnabled(true);
  update();
}

// ---------------------------------------------------------------------------
// After construction

void TfrmMain::MostrarLogin() {
  UltimoUsuario = LocalPOS.lastuser;
  // An error of the initialisation goes to the exception registry, as any
  // error nobody caught; the window still starts with what it prepared.
  try {
    Incializar();
  } catch (...) {
    if (!RegistroExcepciones) throw;
    RegistroExcepciones->Registrar("Incializar", std::current_exception());
  }
  Paso("TTokenThread", [this] {
    if (!HiloToken) {
      HiloToken = std::make_unique<TTokenThread>(true);
      HiloToken->Start();
    }
  });
  Paso("HilosIntegraciones", [] {
    if (EnlacesVentanaPrincipal.IniciarHilosIntegraciones) EnlacesVentanaPrincipal.IniciarHilosIntegraciones();
  });
  // The window opens maximised on its screen; without a window manager to
  // maximise it, it fills the screen's free area, so the status bar stays in
  // view on a small screen.
  if (!(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized))) {
    if (QScreen* pantalla = screen()) setGeometry(pantalla->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  }
  show();
}

void TfrmMain::PasoSplash(int paso, const std::string& texto) {
  if (Splash) Splash->Paso(paso, texto);
  PasoSplashAlcanzado = std::max(PasoSplashAlcanzado, paso);
}

TkbmMemTable& TfrmMain::Tabla(const std::string& nombre) {
  auto& t = tablas_[AMayusculas(nombre)];
  if (!t) t = std::make_unique<TkbmMemTable>();
  return *t;
}

TkbmMemTable* TfrmMain::TablaEnMemoria(const std::string& nombre) {
  std::string clave = AMayusculas(nombre);
  if (const auto a = alias_.find(clave); a != alias_.end()) clave = a->second;
  const auto it = tablas_.find(clave);
  return it == tablas_.end() ? nullptr : it->second.get();
}

void TfrmMain::PrepararTabla(const std::string& componente, const std::string& tabla, bool llenar, bool primero) {
  TkbmMemTable& t = Tabla(componente);
  alias_[AMayusculas(tabla)] = AMayusculas(componente);
  if (!CreaEstructura(tabla, t)) return;
  if (llenar) {
    CargarTablaEnMemoria(tabla, t);
  } else if (!t.Active()) {
    t.Open();
  }
  if (primero && t.Active()) t.First();
}

void TfrmMain::AgregarIndicesProductos() {
  try {
    TkbmMemTable& p = Tabla("Productos");
    // Each index is sorted once, by the build below: with maintenance on,
    // adding an index to a filled table would sort it there as well. The
    // load usually built the primary index already; it is kept then.
    p.SetEnableIndexes(false);
    const std::vector<TkbmIndexDef> hechos = p.IndexDefs();
    if (std::none_of(hechos.begin(), hechos.end(), [](const TkbmIndexDef& d) {
          return d.Name == "ixdID" && d.Fields == "id" && d.Options == ixPrimary;
        }))
      p.AddIndex("ixdID", "id", ixPrimary);
    p.AddIndex("ixsCodProducto", "sCodProducto");
    const char* const ean[][2] = {
        {"ixsEan", "sEan"}, {"ixsEan2", "sEan2"}, {"ixsEan3", "sEan3"}, {"ixsEan4", "sEan4"}, {"ixsEan5", "sEan5"}};
    for (const auto& e : ean) p.AddIndex(e[0], e[1], ixCaseInsensitive);
    p.SetEnableIndexes(true);
    p.ConstruirIndicesPendientes();
  } catch (const std::exception& e) {
    Tabla("Productos").SetEnableIndexes(true);
    // The table stays usable without its indexes.
    LogError(std::string("Incializar/índices de Productos: ") + e.what());
  }
}

void TfrmMain::LlenarVendedores() {
  sbVendedor->clear();
  TkbmMemTable& v = Tabla("Vendedores");
  if (!v.Active() || v.FindField("id") == nullptr) return;
  for (v.First(); !v.Eof(); v.Next())
    sbVendedor->addItem(QString::fromStdString(v.FieldByName("sApellido").AsString() + ", " +
                                               v.FieldByName("sNombre").AsString()),
                        QString::fromStdString(v.FieldByName("id").AsString()));
  v.First();
  if (sbVendedor->count() > 0) sbVendedor->setCurrentIndex(0);
}

void TfrmMain::Incializar() {
  if (Inicializado) return;
  Inicializado = true;
  std::exception_ptr error;
  try {
    // 1. The splash and the hourglass.
    Splash = std::make_unique<TfrmSplash>();
    Splash->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InicioInicializacion = Now();
    SincronizacionHabilitada = true;

    // 2. The exception registry's file; the image cache folder of the
    // account.
    if (RegistroExcepciones) RegistroExcepciones->EstablecerArchivo(ObtenerDirectorioLog() + "Exception.log");
    std::error_code ec;
    std::filesystem::create_directories(ObtenerDirectorioApp() + "cache_" + CuentaActual.Get() + "/", ec);

    // 3. Old event-log rows.
    Paso("PurgarRegistro", [] { PurgarRegistro(); });

    // 4. The shared dialogs.
    if (EnlacesVentanaPrincipal.CrearDialogosCompartidos) EnlacesVentanaPrincipal.CrearDialogosCompartidos(this);

    // 5. Operator, interface and the checked commands.
    pnlOperador->setText(QString::fromStdString("Usuario: " + UltimoUsuario));
    AcomodarInterfazAConfiguracion();
    pbSincro->setVisible(false);
    Accion("actMainPantallaCompleta")->setChecked(LocalPOS.fullscreen);
    Accion("actMainModoOffline")->setChecked(LocalPOS.offline);
    Accion("actSincronizacionManual")->setChecked(LocalPOS.sincromanual);
    Accion("actSincronizacionManual")->setEnabled(!LocalPOS.offline);

    // 6. Old transaction data.
    if (LocalPOS.LimpiarDatosAlIniciar)
      Paso("LimpiarDatosViejos", [] {
        LimpiarDatosViejos(LocalPOS.DiasDatosALimpiar > 0 ? LocalPOS.DiasDatosALimpiar : 60);
      });

    // 7. The working tables.
    PasoSplash(1, "Impuestos");
    PrepararTabla("Impuestos", "Impuestos", true, false);
    PasoSplash(2, "TiposMovStock");
    PrepararTabla("TiposMovStock", "TiposMovStock", true, false);
    PasoSplash(3, "PuntosVenta");
    PrepararTabla("PuntosVenta", "PuntosVenta", true, true);
    PasoSplash(4, "Empresas");
    PrepararTabla("Empresas", "Empresas", true, false);
    PasoSplash(5, "Depositos");
    PrepararTabla("Depositos", "Depositos", true, false);
    Accion("actMovStockPedidoReposicion")->setVisible(Tabla("Depositos").RecordCount() > 1);
    PasoSplash(6, "Operadores");
    PrepararTabla("Operadores", "Operadores", true, false);
    PasoSplash(7, "Productos");
    PrepararTabla("Productos", "Productos", true, true);
    AgregarIndicesProductos();
    // The catalogue's load frees its transient rows and buffers inside the
    // heap (some 15 MB for 50,000 products); they go back to the system
    // here instead of staying resident for the whole session.
    malloc_trim(0);
    PasoSplash(8, "ProductosExtendido");
    PrepararTabla("ProductosExtendido", "Productosextendido", true, false);
    PasoSplash(9, "PedidosStock");
    PasoSplash(10, "VentasStock");
    PrepararTabla("tblVentasstock", "Ventasstock", false, false);
    PasoSplash(11, "Secuencias");
    // Only makes sure the local table exists; the layout is rebuilt at 18.
    PrepararTabla("tblMovStock", "Secuencias", false, false);
    PasoSplash(12, "Clientes");
    PrepararTabla("Clientes", "Clientes", true, true);
    PasoSplash(13, "Vendedores");
    PrepararTabla("Vendedores", "Vendedores", true, true);
    LlenarVendedores();
    PasoSplash(14, "Delivery");
    PrepararTabla("Delivery", "Delivery", true, true);
    PasoSplash(15, "WebApps");
    PrepararTabla("WebApps", "WebApps", true, true);
    PasoSplash(16, "Renglones");
    if (!CrearTablaRenglones(Tabla("tblRenglones"))) {
      // Without the local table the sale lines still need their table: the
      // same layout, built without the database. A real failure was logged
      // as an error where it happened.
      LogDebug("Incializar: tblRenglones sin tabla local, se usa la estructura propia");
      DefinirRenglonesEnMemoria(Tabla("tblRenglones"));
    }
    alias_["RENGLONES"] = "TBLRENGLONES";
    PasoSplash(17, "MovCaja");
    PrepararTabla("tblMovCaja", "MovCaja", false, false);
    PasoSplash(18, "MovStock");
    PrepararTabla("tblMovStock", "MovStock", false, false);
    PasoSplash(19, "MovStockItems");
    PrepararTabla("tblMovStockItems", "MovStockItems", false, false);
    PasoSplash(20, "Ventas");
    PrepararTabla("tblVentas", "Ventas", false, false);
    PasoSplash(21, "VentasItems");
    PrepararTabla("tblVentasItems", "VentasItems", false, false);
    PasoSplash(22, "MovCaja");
    PasoSplash(23, "Pedidos");
    Paso("actListPromociones", [this] {
      std::string err;
      Accion("actListPromociones")
          ->setVisible(LocalPOS.VersionDatos > 7 && (VerificarPermiso("Promociones", "INSERT", "", err) ||
                                                     VerificarPermiso("Promociones", "UPDATE", "", err)));
    });
    Paso("LimpiarPedidosAlIniciar", [] { LimpiarPedidosAlIniciar(); });
    PrepararTabla("tblPedidos", "Pedidos", false, false);
    PasoSplash(24, "PedidosItems");
    PasoSplash(25, "FPErrores");
    PrepararTabla("FPErrores", "FPErrores", true, false);
    PasoSplash(26, "Promociones");
    PrepararTabla("Promociones", "Promociones", true, false);
    PasoSplash(27, "Proveedores");
    PrepararTabla("Proveedores", "Proveedores", true, false);
    PasoSplash(28, "Depositos");

    // 8. Step 29: data-source hook, quick access, clocks.
    PasoSplash(29, "Terminando...");
    if (EnlacesVentanaPrincipal.CrearPantallaVenta)
      Paso("CrearPantallaVenta", [this] { EnlacesVentanaPrincipal.CrearPantallaVenta(AreaVenta_, this); });
    ReiniciarScanner();  // on the sale screen's product entry
    if (EnlacesVentanaPrincipal.CrearPestanasOficina)
      Paso("CrearPestanasOficina", [this] { EnlacesVentanaPrincipal.CrearPestanasOficina(this, AreaVenta_); });
    ConectarDSClientes();
    if (EnlacesVentanaPrincipal.CargarBotonesAccesoRapido) EnlacesVentanaPrincipal.CargarBotonesAccesoRapido(0);
    const QDateTime ahora = QDateTime::currentDateTime();
    lblReloj->setText(ahora.toString("HH:mm"));
    lblFecha->setText(QString::fromStdString(FechaLarga(Now())));

    // 9. The theme.
    AplicarTemaMain();

    // 13. Kiosk mode: no border, maximised, no full-screen command.
    if (PantallaCompletaLinea) {
      setWindowFlag(Qt::FramelessWindowHint, true);
      setWindowState(Qt::WindowMaximized);
      Accion("actMainPantallaCompleta")->setEnabled(false);
      Accion("actMainPantallaCompleta")->setVisible(false);
    }
    PasoSplash(30, "Terminado");
  } catch (...) {
    error = std::current_exception();
  }
  // 15. Whatever happened above.
  Paso("AcomodarInterfazAConfiguracion", [this] { AcomodarInterfazAConfiguracion(); });
  Paso("LimpiarVenta", [this] {
    if (EnlacesVentanaPrincipal.LimpiarVenta)
      EnlacesVentanaPrincipal.LimpiarVenta(0);
    else if (TkbmMemTable* r = TablaEnMemoria("tblRenglones"); r != nullptr && r->Active())
      VaciarTablaMemoria(*r);
  });
  while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  tmrSincronizar->stop();
  tmrSincronizar->start();
  emit Inicializada();
  if (error) std::rethrow_exception(error);
}

void TfrmMain::ActualizarPV() {
  std::string texto = LocalPOS.sDescripcionSucursal + " [" + std::to_string(LocalPOS.IdSucursalActual.Get()) +
                      "] - " + LocalPOS.sDescripcion + "[" + std::to_string(LocalPOS.IdPVActual) + "]";
  if (!LocalPOS.bFEEnProduccion) texto += " Factura Electronica en Homologación";
  lblPuntoDeVenta->setText(QString::fromStdString(texto));
  lblDireccion->setText(QString::fromStdString(LocalPOS.sDomicilio + " / " + LocalPOS.sLocalidad));
  // The tax authority's services follow the point of sale: production or
  // homologation addresses for every call made from now on.
  RegistrarMetadatosLoginCMS(LocalPOS.bFEEnProduccion);
  RegistrarMetadatosWSFEv1(LocalPOS.bFEEnProduccion);
  RegistrarMetadatosMTXCA(LocalPOS.bFEEnProduccion);
  ActualizarAccionRubro();
}

void TfrmMain::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (primerShow_) {
    primerShow_ = false;
    try {
      FormShow();
    } catch (const std::exception& ex) {
      LogError(std::string("FormShow: ") + ex.what());
    }
  }
}

void TfrmMain::FormShow() {
  LogDebug("Mainform Show");
  std::exception_ptr error;
  try {
    ActualizarPV();
    // The local side tables and the columns later versions added.
    PrepararTablasLocales();
  } catch (...) {
    error = std::current_exception();
  }
  Inicializado = true;
  tmrSincronizarTimer();
  Creando = false;
  QTimer::singleShot(0, this, [this] {
    Splash.reset();
    if (EnlacesVentanaPrincipal.IniciarServiciosVentana) EnlacesVentanaPrincipal.IniciarServiciosVentana();
  });
  setWindowTitle(QString::fromStdString(std::string(kNombreAplicacion) + " " + kVersionPrograma));
  if (error) std::rethrow_exception(error);
}

// ---------------------------------------------------------------------------
// Interface by settings and role

void TfrmMain::AcomodarInterfazAConfiguracion() {
  TkbmMemTable* empresas = TablaEnMemoria("Empresas");
  ModoDesarrollo = empresas != nullptr && empresas->FindField("bModoDesarrollo") != nullptr &&
                   Texto(*empresas, "bModoDesarrollo") == "T";

  const int listas = std::max(0, LocalPOS.iCantidadListasDePrecios);
  sbListaPrecios->clear();
  for (int i = 1; i <= listas; ++i)
    sbListaPrecios->addItem(QString::fromStdString("LISTA PRECIOS " + std::to_string(i) + " (F7)"));
  if (ListaPrecioActual >= 1 && ListaPrecioActual <= listas) sbListaPrecios->setCurrentIndex(ListaPrecioActual - 1);

  lblEmpresa->setText(QString::fromStdString(LocalPOS.sNombreFantasia.empty() ? LocalPOS.sRazonSocial
                                                                              : LocalPOS.sNombreFantasia));
  const bool monotributo = AMayusculas(LocalPOS.sCondicionIVA) == "RESPONSABLE MONOTRIBUTO";
  TPantallaVenta* pantalla = AreaVenta_ != nullptr ? AreaVenta_->findChild<TPantallaVenta*>() : nullptr;
  if (monotributo && pantalla != nullptr) pantalla->OcultarImpuestos();

  if (pantalla != nullptr) {
    pantalla->pnlTituloRenglon->lblTitDescuento->hide();
    pantalla->pnlTituloRenglon->UbicarPrecioUnitario();
  }

  bool tope = false;
  Paso("HayTopeDeDescuento", [&tope] { tope = HayTopeDeDescuento(); });
  Accion("actMainDescuentos")->setVisible(tope);
  if (pantalla != nullptr) {
    if (tope) {
      pantalla->pnlTotales->pnlTotalDescuentos->show();
    } else if (monotributo) {
      pantalla->pnlTotales->pnlTotalDescuentos->hide();
    }
    pantalla->pnlTotales->AcomodarAltura();
  }

  bool permisoLista = false;
  Paso("actMainCambiarLista", [&permisoLista] {
    std::string err;
    permisoLista = VerificarPermiso("", "", "actMainCambiarLista", err);
  });
  const bool cambiarLista = listas >= 2 && LocalPOS.iListaDePreciosPredeterminada == 0 && permisoLista;
  Accion("actMainCambiarLista")->setVisible(cambiarLista);
  lblClienteListaPrecio->setVisible(cambiarLista || LocalPOS.bClienteSobrescribePreciosDeSucursal);
  sbListaDePrecio->setVisible(lblClienteListaPrecio->isVisibleTo(this));
  sbListaPrecios->setVisible(cambiarLista);

  sbImpirmirComanda->setVisible(LocalPOS.UsarImpresoraPOSComanda && LocalPOS.MostrarImprimirComandas);

  QAction* mesa = Accion("actMainMesa");
  if (LocalPOS.iCantidadDeMesas < 1) {
    mesa->setVisible(LocalPOS.bUsarDelivery);
    sbCambioDeMesa->setVisible(false);
    sbComensales->setVisible(false);
  } else {
    sbCambioDeMesa->setVisible(MesaActual > 0);
    mesa->setVisible(true);
    mesa->setText(QString::fromStdString(MesaActual > 0 ? "Mesa " + std::to_string(MesaActual) + " (F9)"
                                                        : std::string("Mostrador (F9)")));
  }

  Paso("ProductosXProveedor", [this] {
    if (ExisteTabla("ProductosXProveedor") && ObtenerValorTabla("COUNT(*)", "ProductosXProveedor", "") == "0") {
      Accion("actPedidosPorProveedor")->setVisible(false);
      Accion("actListadoPedidosPorProveedor")->setVisible(false);
    }
  });

  PanelPersonalizable1->setVisible(!LocalPOS.BuscarSoloCodigoDeBarras);
  imgPropaganda->setVisible(LocalPOS.BuscarSoloCodigoDeBarras);
  vsBarraMesas->setVisible(LocalPOS.MostrarBarraDeMesas && LocalPOS.iCantidadDeMesas >= 1);

  ActualizarAccionRubro();
  // The checkout button's caption and colours follow the LAN orders setting.
  Paso("ActualizarBotonCobrar", [pantalla] {
    if (pantalla != nullptr) pantalla->ActualizarBotonCobrar();
  });
  AcomodarInterfazAlOperador();
  // The batch settlement is offered where the Payway terminal is set up.
  Accion("actPaywaySettlement")->setVisible(TPayway::EstaConfigurado());
}

void TfrmMain::AcomodarInterfazAlOperador() {
  const auto permiso = [](const std::string& tabla, const std::string& accion, const std::string& nombre) {
    try {
      std::string err;
      return VerificarPermiso(tabla, accion, nombre, err);
    } catch (...) {
      LogExcepcion("AcomodarInterfazAlOperador/" + tabla + nombre);
      return false;
    }
  };
  Accion("actIVAVentas")->setVisible(permiso("", "", "actVerVentas"));
  const bool opciones = permiso("", "", "actConfigOpciones");
  Accion("actConfigOpciones")->setVisible(opciones);
  Header->btnOpciones->setVisible(opciones);
  sbAgregarProducto->setVisible(permiso("Productos", "INSERT", ""));
  Accion("actNuevoProducto")->setEnabled(sbAgregarProducto->isVisibleTo(this));
  sbEditarProducto->setVisible(permiso("Productos", "UPDATE", ""));
  Accion("actEditarProducto")->setEnabled(sbEditarProducto->isVisibleTo(this));
  const bool nuevoCliente = permiso("Clientes", "INSERT", "");
  Accion("actMainNuevoCliente")->setVisible(nuevoCliente);
  Accion("actMainNuevoCliente")->setEnabled(nuevoCliente);
  sbEditClient->setVisible(permiso("Clientes", "UPDATE", ""));
  Accion("actNuevaCompra")->setVisible(permiso("Compras", "INSERT", ""));
  Accion("actMainCierreDelDia")->setVisible(permiso("", "", "Cierra_Caja"));
  const bool movStock = permiso("MovStock", "INSERT", "");
  Accion("actNuevaTransferenciaStock")->setVisible(movStock);
  Accion("actNuevoMovStock")->setVisible(movStock);
  Accion("actInventario")->setEnabled(permiso("", "", "actInventario"));
  const bool stock = permiso("", "", "actStock");
  SinVerStock = !stock;
  if (ProductosGrid->columnCount() > 3) ProductosGrid->setColumnHidden(4, !stock);
  const bool reimprimir = permiso("", "", "actReimprimirTicket");
  for (const char* a :
       {"actVentasReImprimirEnLaComandera", "actVentasReimprimirTicket", "actMainImprimirVenta", "actImprimirGuardarTicket"})
    Accion(a)->setEnabled(reimprimir);

  // 1. Supervisors.
  OperadorEsSupervisor = false;
  HaySupervisores = false;
  Paso("Supervisores", [this] {
    TkbmMemTable* op = TablaEnMemoria("Operadores");
    if (op == nullptr || op->FindField("iCodigoSupervisor") == nullptr) return;
    const char* conCodigo = "iCodigoSupervisor not null AND LENGTH(iCodigoSupervisor)>1";
    HaySupervisores =
        ObtenerValorTablaInt("COUNT(*)", "Operadores", std::string(conCodigo) + " AND iCodigoSupervisor <> 0") > 0;
    if (HaySupervisores) {
      const std::string usuario = LocalPOS.lastuser.substr(0, LocalPOS.lastuser.find('@'));
      OperadorEsSupervisor =
          ObtenerValorTablaInt("COUNT(*)", "Operadores", std::string("sOperador = :op AND ") + conCodigo,
                               {TParametroSQL("op", TValor::Texto(usuario))}) > 0;
    }
  });

  // 2. The bottom buttons.
  pnlBottom->setVisible(!LocalPOS.OcultarBotones);

  // 3. Customer by document number: a promotion by customer list, or an
  // account the setting names.
  bool dni = false;
  Paso("actClienteDNI", [&dni] {
    if (!ExisteTabla("Promociones") || !ExisteTabla("TiposCliente")) return;
    dni = ObtenerValorTablaInt("COUNT(*)", "Promociones, TiposCliente",
                               "Promociones.iTipo=0 and Promociones.bActivo='T' and Promociones.DeletedOn IS NULL "
                               "and TiposCliente.id=Promociones.Cond1idRef and TiposCliente.sTipoCliente LIKE "
                               "'%.txt'") > 0;
  });
  if (!dni) {
    std::stringstream cuentas(LocalPOS.CuentasConClienteDNI);
    const std::string cuenta = CuentaActualMinusculas();
    for (std::string c; std::getline(cuentas, c, ',');)
      if (!cuenta.empty() && RecortarBlancos(c) == cuenta) dni = true;
  }
  Accion("actClienteDNI")->setVisible(dni);
  sbDNICliente->setVisible(dni);

  // 4. The default customer.
  const bool cambiarCliente = !LocalPOS.NoPermitirCambiarElClientePredeterminado;
  sbCambiarCliente->setVisible(cambiarCliente);
  sbNuevoCliente->setVisible(cambiarCliente);
  Accion("actMainCambiarCliente")->setEnabled(cambiarCliente);

  // 5. The role's action permissions.
  Paso("AcomodarSeguridad", [this] { AcomodarSeguridad<QAction>(*this); });
}

// ---------------------------------------------------------------------------
// Synchronisation

void TfrmMain::AlCambiarEstadoSincro(bool corriendo) {
  pbSincro->setVisible(corriendo);
  lblSincro->setText("Sincronizando...");
  if (!corriendo) {
    AcomodarInterfazAConfiguracion();
    HiloSincro = nullptr;
    lblSincro->clear();
  }
}

bool TfrmMain::EjecutarSincronizacion() {
  if (HiloSincro != nullptr || !SincronizacionHabilitada || SincronizacionEnCurso()) {
    pbSincro->setVisible(HiloSincro != nullptr);
    return false;
  }
  CancelarSincro = false;
  HiloSincro = CrearSincronizacion ? CrearSincronizacion() : tSincronizar::Create();
  if (HiloSincro != nullptr)
    HiloSincro->SetOnCambioEstado([this](int32_t estado) { AlCambiarEstadoSincro(estado != 0); });
  return true;
}

void TfrmMain::actConfigSincronizarExecute() {
  SincronizacionHabilitada = true;
  EjecutarSincronizacion();
}

void TfrmMain::tmrSincronizarTimer() {
  ++EjecucionesTimerSincro;
  const TDateTime ahora = Ahora();
  // Whole minutes between two times, truncated.
  const auto minutos = [](TDateTime a, TDateTime b) {
    return static_cast<int64_t>(std::abs(FechaHoraAMilisegundos(a) - FechaHoraAMilisegundos(b)) / 60000);
  };
  // 1. A pass when the period has elapsed since the last good one.
  Paso("tmrSincronizar/Sincronizar", [&] {
    if (!Inicializado || LocalPOS.offline || LocalPOS.sincromanual) return;
    if (Accion("actSincronizacionManual")->isChecked()) return;
    const TDateTime ultima = LocalPOS.UltimaSincronizacion;
    const int64_t periodo = std::max(LocalPOS.SegundosEntreSincro, 0) / 60;
    if (ultima > 0 && minutos(ahora, ultima) < periodo) return;
    if (minutos(ahora, InicioInicializacion) <= 1) return;
    EjecutarSincronizacion();
  });
  // 2. The weather, once an hour.
  Paso("tmrSincronizar/Clima", [&] {
    if (minutos(ahora, UltimoClima) > 60 && ActualizarClima) ActualizarClima();
  });
  // 3-4. Order connectors that reported their link lost are stopped; the web
  // cart's is started again here, the LAN one by the one-second timer.
  Paso("tmrSincronizar/CarritoWeb", [] {
    const auto& e = EnlacesVentanaPrincipal;
    if (e.ConectorCarritoWebCaido && e.ConectorCarritoWebCaido() &&
        (LocalPOS.bUsarDeliveryWeb || LocalPOS.bUsarPickupWeb) && LocalPOS.UsarCarritoWEB &&
        e.DetenerConectorCarritoWeb) {
      e.DetenerConectorCarritoWeb();
      // A fallen connector starts again at once instead of waiting for the
      // next start-up or change of settings.
      if (e.IniciarConectorCarritoWeb) e.IniciarConectorCarritoWeb();
    }
  });
  Paso("tmrSincronizar/PedidosLAN", [] {
    const auto& e = EnlacesVentanaPrincipal;
    if (e.ConectorPedidosLANCaido && e.ConectorPedidosLANCaido() && LocalPOS.HacerPedidosEnLAN &&
        !RecortarBlancos(IPKestrovaActual()).empty() && e.DetenerConectorPedidosLAN)
      e.DetenerConectorPedidosLAN();
  });
}

bool TfrmMain::DetenerSincro() {
  CancelarSincro = true;
  if (HiloSincro == nullptr) return false;
  // The pass may have freed itself already (it ends unheard while the
  // application closes).
  tSincronizar::Detener(HiloSincro);
  HiloSincro = nullptr;
  return true;
}

void TfrmMain::DesconectarDSClientes() {
  if (EnlacesVentanaPrincipal.ConectarDSClientes) EnlacesVentanaPrincipal.ConectarDSClientes(false);
}
void TfrmMain::ConectarDSClientes() {
  if (EnlacesVentanaPrincipal.ConectarDSClientes) EnlacesVentanaPrincipal.ConectarDSClientes(true);
}
void TfrmMain::CargarBotonesAccesoRapido() {
  // The tile area rebuilds its own tiles: it is kept, with the view the
  // cashier chose (favourites, a family, customers).
  if (EnlacesVentanaPrincipal.CargarBotonesAccesoRapido) EnlacesVentanaPrincipal.CargarBotonesAccesoRapido(0);
}
void TfrmMain::ActualizarAccionRubro() {
  if (EnlacesVentanaPrincipal.ActualizarAccionRubro) EnlacesVentanaPrincipal.ActualizarAccionRubro();
}

void TfrmMain::MostrarIconoSpooler(const std::string& hint, bool error) {
  // A failing spooler shows the warning drawing in red.
  if (error)
    Dibujar(imgSpooler, kTrazoAdvertencia, kRojo);
  else
    Dibujar(imgSpooler, kTrazoImpresora, ColorIconosTema);
  imgSpooler->setToolTip(QString::fromStdString(hint));
  imgSpooler->setVisible(true);
}
void TfrmMain::OcultarIconoSpooler() { imgSpooler->setVisible(false); }
void TfrmMain::MostrarAvisoEspacioDisco(bool visible) { imgDiscFull->setVisible(visible); }

void TfrmMain::MostrarIconoCAEA(const std::string& hint, bool error) {
  if (error)
    Dibujar(imgCAEA, kTrazoAdvertencia, kRojo);
  else
    Dibujar(imgCAEA, kTrazoReloj, ColorIconosTema);
  imgCAEA->setToolTip(QString::fromStdString(hint));
  imgCAEA->setVisible(true);
}
void TfrmMain::OcultarIconoCAEA() { imgCAEA->setVisible(false); }

void TfrmMain::LimpiarBotonesAccesoRapido() {
  pnlBotonesRapidos->setVisible(false);
  for (QWidget* w : pnlBotonesRapidos->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  pnlBotonesRapidos->setVisible(true);
}

// ---------------------------------------------------------------------------
// Closing

bool TfrmMain::ConfirmarSalida(bool hayRenglones) {
  if (PantallaCompletaLinea) {
    const int r = EnlacesVentanaPrincipal.CuentaRegresiva ? EnlacesVentanaPrincipal.CuentaRegresiva(30) : mrYes;
    return r == mrYes || r == mrYesToAll || r == mrClose;
  }
  const std::string pregunta = hayRenglones
                                   ? "¿Confirma que desea salir?. Los items cargados se eliminarán uno a uno."
                                   : "¿Confirma que desea salir?";
  return CajaTematica("Confirmación", pregunta, mtConfirmation, mbYes | mbNo) == mrYes;
}

bool TfrmMain::PedirSupervisorSiCorresponde() {
  if (!LocalPOS.PedirCodigoDeSupervisorAlSalir || !HaySupervisores || OperadorEsSupervisor) return true;
  std::string codigo;
  const char* titulo = "Código de Supervisor";
  const char* texto = "Para poder salir de Kestrova, ingrese el código de Supervisor:";
  if (!(PedirCodigoSupervisor ? PedirCodigoSupervisor(titulo, texto, codigo) : PedirCodigo(titulo, texto, codigo, true)))
    return false;
  if (!EsCodigoSupervisor(codigo)) {
    CajaTematica("Error", "El código de supervisor ingresado no es válido.", mtError, mbOK);
    return false;
  }
  return true;
}

void TfrmMain::GuardarConfiguracionAlCerrar() {
  try {
    if (!TArchivoConfiguracion().GuardarConfig()) LogError("FormCloseQuery: no se pudo guardar config.json");
  } catch (...) {
    LogExcepcion("FormCloseQuery/GuardarConfig");
  }
}

bool TfrmMain::FormCloseQuery() {
  // 1. The settings, on every request.
  GuardarConfiguracionAlCerrar();
  TkbmMemTable* renglones = TablaEnMemoria("tblRenglones");
  const int lineas = renglones != nullptr && renglones->Active() ? renglones->RecordCount() : 0;

  // 2. The question or the countdown.
  bool puede = InstalandoActualizacion || ConfirmarSalida(lineas > 0);
  // 3. The supervisor code.
  if (puede) puede = PedirSupervisorSiCorresponde();
  if (!puede) return false;

  // 4. Why the lines are discarded.
  TTotalesVenta totales;
  if (lineas > 0) totales.CalcularTotales(*renglones, TTipoVenta::tvVenta, "");
  if (lineas > 0 && LocalPOS.UsarMotivosEliminacionMostrador && MesaActual == 0) {
    const TRespuestaMotivo motivo =
        EnlacesVentanaPrincipal.MotivoEliminacion ? EnlacesVentanaPrincipal.MotivoEliminacion() : TRespuestaMotivo{};
    if (motivo.Resultado != mrOk) return false;
    TkbmMemTable* v = TablaEnMemoria("Vendedores");
    const std::string vendedor =
        v != nullptr && v->Active() && v->RecordCount() > 0 && v->FindField("sNombre") != nullptr
            ? v->FieldByName("sNombre").AsString() + " " + v->FieldByName("sApellido").AsString()
            : std::string();
    for (renglones->First(); !renglones->Eof(); renglones->Next()) {
      const std::string ahora = FechaAISO(Now());
      std::string error;
      if (!EjecutarQuery("PedidosItemsEliminados",
                         "INSERT INTO PedidosItemsEliminados (id, idMotivo, sOperador, sVendedor, iMesa, "
                         "fEliminacion, InsertedOn, sLinea) VALUES (:id, :mot, :op, :ven, :mesa, :f, :ins, :lin)",
                         {TParametroSQL("id", TValor::Texto(NuevoGUID())),
                          TParametroSQL("mot", TValor::Texto(motivo.idMotivo)),
                          TParametroSQL("op", TValor::Texto(LocalPOS.lastuser)),
                          TParametroSQL("ven", TValor::Texto(vendedor)),
                          TParametroSQL("mesa", TValor::Entero(MesaActual)), TParametroSQL("f", TValor::Texto(ahora)),
                          TParametroSQL("ins", TValor::Texto(ahora)),
                          TParametroSQL("lin", TValor::Texto(renglones->FieldByName("sNombre").AsString()))},
                         error))
        LogError("FormCloseQuery/PedidosItemsEliminados: " + error);
    }
  }
  // 5. The discarded sale in the open cash box.
  if (lineas > 0) Paso("SumarVentaEliminadaEnCaja", [&totales] { SumarVentaEliminadaEnCaja(totales.TotalVenta, 1); });
  return true;
}

void TfrmMain::closeEvent(QCloseEvent* e) {
  if (apagado_ || FormCloseQuery()) {
    FormClose();
    e->accept();
  } else {
    e->ignore();
  }
}

void TfrmMain::Apagar() {
  if (apagado_) return;
  apagado_ = true;
  // From here no background work asks the main thread for anything.
  MarcarProgramaTerminando();
  Paso("DetenerConectores", [] {
    if (EnlacesVentanaPrincipal.DetenerConectores) EnlacesVentanaPrincipal.DetenerConectores();
  });
  Paso("DetenerServidoresPrincipal", [] {
    if (EnlacesUI.DetenerServidoresPrincipal) EnlacesUI.DetenerServidoresPrincipal();
  });
  Paso("Spooler", [this] {
    if (Spooler) Spooler->TerminarYEsperar();
    Spooler.reset();
  });
  Paso("Chequeos", [this] {
    // The one-second timer reads them until here.
    const auto hora = std::move(ChequeoHora);
    const auto api = std::move(ChequeoAPI);
    emit ChequeosCambiados();
    // Both are told first, so their last rounds end together.
    if (hora) hora->Terminate();
    if (api) api->Terminate();
    if (hora) hora->TerminarYEsperar();
    if (api) api->TerminarYEsperar();
  });
  // Before the wait for the threads that free themselves, the scanner's
  // among them.
  Paso("DetenerScannerSerial", [] {
    if (EnlacesVentanaPrincipal.DetenerScannerSerial) EnlacesVentanaPrincipal.DetenerScannerSerial();
  });
  Paso("DetenerSincro", [this] {
    DetenerSincro();
    // The pass frees itself; wait for it (and any other thread that frees
    // itself) before the connection closes.
    TThread::EsperarLiberados();
    // No pass runs any more: the stop request is served. Left raised, it
    // would cut short the next synchronisation of this process that does not
    // clear it itself (a later login's first start would download nothing).
    CancelarSincro = false;
  });
  Paso("InformarCAEA", [this] { DetenerInformarCAEA(HiloInformarCAEA); });
  Paso("TTokenThread", [this] {
    if (HiloToken) HiloToken->TerminarYEsperar();
    HiloToken.reset();
  });
  Paso("CerrarConexionGlobal", [] { CerrarConexionGlobal(); });
}

void TfrmMain::FormClose() { Apagar(); }

void TfrmMain::CerrarSinPreguntar() {
  if (!apagado_) {
    GuardarConfiguracionAlCerrar();
    Apagar();
  }
  hide();
  // exit, not quit: quit would offer the window a close first, and a close
  // asks. exit leaves every loop, a modal dialog's too.
  QCoreApplication::exit(0);
}

void TfrmMain::FormDestroy() {
  Paso("Apagar", [this] { Apagar(); });
  Splash.reset();
  // What the window stored in the process-wide theme goes back; the
  // registry gives the process its error handlers back.
  TKestrovaTheme::Instancia().TamanioFuente = tamanioFuenteAnterior_;
  RegistroExcepciones.reset();
  // The sale screen reads the working tables until it goes: it goes first.
  delete (AreaVenta_ != nullptr ? AreaVenta_->findChild<QWidget*>("TPantallaVenta") : nullptr);
  tablas_.clear();
}
