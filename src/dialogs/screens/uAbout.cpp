/*
 * Builds the tabbed panel in its constructor, fills it from a self-restarting timer and sends each
 * click to a handler. The constructor creates the widgets first and only then loads the tool paths
 * and the shortcut list, because those steps look widgets up by panel name. WebApps and
 * Herramientas are the shared maps: the constructor fills them and later methods read them with
 * at(), so a panel name must match in both places. A refresh writes the addresses into tooltips,
 * and a later click opens what the tooltip holds. AbrirAbout sets the version and the dialog
 * opener after construction and returns the code passed to done().
 */
#include "dialogs/screens/uAbout.h"

#include <QAction>
#include <QFile>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <filesystem>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/uPurga.h"
#include "dialogs/uEnlacesSistema.h"
#include "dialogs/uPanelSistema.h"
#include "entities/company/uOperadores.h"
#include "platform/ArchivoPosix.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "ui/uControlesSVG.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uinputquery.h"

// Runs the base handling first, then AlClic for the left button alone. The action name is built
// from the object name, so "lblVersion" reports as "lblVersionClick"; a label without a name would
// report just "Click". A label with no handler set ignores the click.
void TEtiquetaClic::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (e->button() == Qt::LeftButton && AlClic) EjecutarAccion(objectName().toStdString() + "Click", AlClic);
}

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Makes a clickable label whose object name must be set, since the click's action name derives
// from it. The handler is left unset: the caller assigns AlClic afterwards.
TEtiquetaClic* Etiqueta(QWidget* padre, const char* nombre, const QString& texto = {}) {
  auto* l = new TEtiquetaClic(texto, padre);
  l->setObjectName(nombre);
  l->setCursor(Qt::PointingHandCursor);
  return l;
}

// A right-aligned value label that shows "--" until the first refresh replaces it.
QLabel* Valor(QWidget* padre, const char* nombre) {
  auto* l = new QLabel("--", padre);
  l->setObjectName(nombre);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Pads the colour to six hex digits, so 0x00FF00 gives "#00ff00"; without the padding it would
// come out as "#ff00", which is not the same colour. The value must fit in 24 bits, or the text
// grows past six digits.
void Colorear(QLabel* l, uint32_t color) {
  l->setStyleSheet(QString("color: #%1;").arg(color, 6, 16, QChar('0')));
}

}  // namespace

// Creates the pages in tab order, hides the last two, and then runs the start-up steps that can
// fail inside a try. The child widgets get a Qt parent, which deletes them with the form. The
// handlers capture this and read members such as Rutas and AbrirDialogo when clicked, so those may
// be set after the handlers are made.
TfrmAbout::TfrmAbout(QWidget* owner, TLanzador& lanzador) : TfrmBase(owner), lanzador_(lanzador) {
  setObjectName("frmAbout");
  setWindowTitle("Acerca de Kestrova");
  setWindowFlag(Qt::FramelessWindowHint);
  resize(591, 587);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  pgMain = new QTabWidget(this);
  pgMain->setObjectName("pgMain");
  capa->addWidget(pgMain, 1);
  // The order of the calls to this helper is the tab order; FormShow relies on "Acerca de" being
  // added first, at index 0.
  const auto pagina = [this](const char* nombre, const char* caption) {
    auto* p = new QWidget(pgMain);
    p->setObjectName(nombre);
    pgMain->addTab(p, QString::fromUtf8(caption));
    return p;
  };

  // "Acerca de"
  tsGeneral = pagina("tsGeneral", "Acerca de");
  {
    auto* v = new QVBoxLayout(tsGeneral);
    // The resource "SPLASH", the product logo.
    auto* logo = new TVisorSVG(tsGeneral);
    logo->setObjectName("Image1");
    logo->setMinimumHeight(160);
    QFile recurso(":/ui/logo.svg");
    // If the resource cannot be opened the viewer just stays without an image; the rest of the
    // page is still built.
    if (recurso.open(QIODevice::ReadOnly)) logo->SetSVG(recurso.readAll().toStdString());
    lblVersion = Etiqueta(tsGeneral, "lblVersion", "Versión: ");
    lblVersion1 = Etiqueta(tsGeneral, "lblVersion1", "Kestrova");
    lblURL = Etiqueta(tsGeneral, "lblURL", Q(LocalPOS.URLWeb));
    btnDiagnostico = new QPushButton("Diagnostico", tsGeneral);
    btnDiagnostico->setObjectName("btnDiagnostico");
    v->addWidget(logo, 1);
    for (QLabel* l : {static_cast<QLabel*>(lblVersion1), static_cast<QLabel*>(lblVersion),
                      static_cast<QLabel*>(lblURL)}) {
      l->setAlignment(Qt::AlignCenter);
      v->addWidget(l);
    }
    v->addWidget(btnDiagnostico, 0, Qt::AlignCenter);
    v->addStretch();
    // Both labels share one handler and one counter, so two clicks on each add up to four.
    lblVersion->AlClic = lblVersion1->AlClic = [this] { lblVersionClick(); };
    lblURL->AlClic = [this] { lblURLClick(); };
    connect(btnDiagnostico, &QPushButton::clicked, this,
            [this] { EjecutarAccion("btnDiagnosticoClick", [this] { btnDiagnosticoClick(); }); });
  }

  // "Servicios"
  tsServicios = pagina("tsServicios", "Servicios");
  {
    auto* v = new QVBoxLayout(tsServicios);
    // Object names for each web app panel, in the order state, first address, second address,
    // icon. A panel returned by WebAppsSistema needs an entry here: at() throws for an unknown
    // one, and this runs outside the constructor's try, so the form would not open.
    static const std::map<std::string, std::array<const char*, 4>> nombres = {
        {"pnlCD", {"lblEstadoCD", "lblUrlCD", "lblUrlCD1", "imgCD"}},
        {"pnlVP", {"lblEstadoVP", "lblUrlVP", "lblUrlVP1", "imgVP"}},
        {"pnlKVS", {"lblEstadoKVS", "lblUrlKVS", "lblUrlKVS1", "imgKVS"}},
        {"pnlVentaYPreventa", {"lblEstadoSales", "lblUrlSales", "lblUrlSales1", "imgSales"}},
        {"pnlOSS", {"lblEstadoOSS", "lblUrlOss", "lblUrlOss1", "imgOSS"}},
    };
    for (const TWebApp& app : WebAppsSistema()) {
      const auto& n = nombres.at(app.Panel);
      auto* panel = new QWidget(tsServicios);
      panel->setObjectName(Q(app.Panel));
      auto* fila = new QHBoxLayout(panel);
      // The values follow the field order of TFilaWebApp (Panel, Icono, Estado, Url, Url1), not
      // the order of the names table, which is why index 3 comes before 0, 1 and 2.
      TFilaWebApp f{panel, Etiqueta(panel, n[3], "\u25A3"), new QLabel(panel), Etiqueta(panel, n[1]),
                    Etiqueta(panel, n[2])};
      f.Estado->setObjectName(n[0]);
      auto* textos = new QVBoxLayout;
      auto* nombre = new QLabel("<b>" + Q(app.Nombre) + "</b>", panel);
      textos->addWidget(nombre);
      textos->addWidget(f.Estado);
      textos->addWidget(f.Url);
      textos->addWidget(f.Url1);
      fila->addWidget(f.Icono);
      fila->addLayout(textos, 1);
      // A click opens the label's (or the icon's) hint in the browser.
      for (TEtiquetaClic* l : {f.Url, f.Url1, f.Icono})
        l->AlClic = [this, l] {
          if (!l->toolTip().isEmpty()) lanzador_.AbrirDireccion(l->toolTip().toStdString());
        };
      // Stores a copy of the row; its pointers still refer to the widgets owned by the panel, and
      // TimerTimer finds them by the same panel name.
      WebApps[app.Panel] = f;
      v->addWidget(panel);
    }
    v->addStretch();
  }

  // "Informe del sistema"
  tsInforme = pagina("tsInforme", "Informe del sistema");
  {
    auto* form = new QFormLayout(tsInforme);
    const auto seccion = [&](const char* titulo) {
      auto* l = new QLabel(QString("<b>%1</b>").arg(QString::fromUtf8(titulo)), tsInforme);
      form->addRow(l);
    };
    const auto fila = [&](const char* caption, QLabel* valor) { form->addRow(QString::fromUtf8(caption), valor); };
    // The assignment inside the call keeps the pointer in the member that TimerTimer writes to,
    // and passes the same label on to the row.
    fila("Sistema operativo:", lblSistemaOperativo = Valor(tsInforme, "lblSistemaOperativo"));
    seccion("Tiempo en linea");
    fila("Sistema operativo:", lblUptime = Valor(tsInforme, "lblUptime"));
    fila("Aplicación:", lblUptimeApp = Valor(tsInforme, "lblUptimeApp"));
    seccion("Temperatura:");
    fila("Actual:", lblTemperaturaActual = Valor(tsInforme, "lblTemperaturaActual"));
    fila("Promedio:", lblTemperaturaPromedio = Valor(tsInforme, "lblTemperaturaPromedio"));
    seccion("Memoria");
    fila("Total:", lblMemoriaTotal = Valor(tsInforme, "lblMemoriaTotal"));
    fila("Libre:", lblMemoriaLibre = Valor(tsInforme, "lblMemoriaLibre"));
    seccion("Procesador");
    fila("Carga actual:", lblProcesadorActual = Valor(tsInforme, "lblProcesadorActual"));
    fila("Carga promedio:", lblProcesadorPromedio = Valor(tsInforme, "lblProcesadorPromedio"));
    seccion("Almacenamiento");
    fila("Total:", lblAlmacenamientoTotal = Valor(tsInforme, "lblAlmacenamientoTotal"));
    fila("Libre:", lblAlmacenamientoLibre = Valor(tsInforme, "lblAlmacenamientoLibre"));
    seccion("Conectividad");
    lblDireccionIPV4 = Etiqueta(tsInforme, "lblDireccionIPV4", "--");
    lblDireccionIPPublica = Etiqueta(tsInforme, "lblDireccionIPPublica", "--");
    for (TEtiquetaClic* l : {lblDireccionIPV4, lblDireccionIPPublica}) {
      l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      l->AlClic = [this] { lblDireccionIPV4Click(); };
    }
    fila("Direccion IPv4", lblDireccionIPV4);
    fila("(Publica) Direccion IPv4", lblDireccionIPPublica);
  }

  // "Teclas de acceso rápido"
  tsAccesosRapidos = pagina("tsAccesosRapidos", "Teclas de acceso rápido");
  {
    auto* v = new QVBoxLayout(tsAccesosRapidos);
    lbAccesoRapido = new QListWidget(tsAccesosRapidos);
    lbAccesoRapido->setObjectName("lbAccesoRapido");
    v->addWidget(lbAccesoRapido);
  }

  // "Herramientas" (hidden)
  tsHerramientas = pagina("tsHerramientas", "Herramientas");
  {
    auto* v = new QVBoxLayout(tsHerramientas);
    auto* sb = new QScrollArea(tsHerramientas);
    sb->setObjectName("sbHerramientas");
    sb->setWidgetResizable(true);
    auto* contenido = new QWidget(sb);
    auto* lista = new QVBoxLayout(contenido);
    struct Herramienta {
      const char* panel;
      const char* caption;
      std::function<void()> accion;
    };
    // The lambdas read Rutas at the click, not now. That matters because Rutas is still empty at
    // this point and is loaded further down.
    const std::vector<Herramienta> tabla = {
        {"pnlImpresoras", "Administrador de Impresoras", [this] { EjecutarApp(Rutas.Impresoras); }},
        {"pnlAsistenteHP", "Asistente de Impresoras HP", [this] { EjecutarApp(Rutas.AsistenteHP); }},
        {"pnlExporador", "Explorador de archivos", [this] { EjecutarApp(Rutas.Explorador); }},
        {"pnlTerminal", "Terminal", [this] { EjecutarApp(Rutas.Terminal); }},
        {"pnlAdministradorDeRedes", "Administrador de Redes", [this] { EjecutarApp(Rutas.AdministradorDeRedes); }},
        {"pnlLimpiarDatos", "Limpiar datos", [this] { lblBorrarDatosClick(); }},
        {"pnlLimpiarPedidos", "Borrar Pedidos", [this] { lblLimpiarPedidosClick(); }},
        {"pnlRevisarFE", "Revisar Factura Electrónica", [this] { lblRevisarFEClick(); }},
        {"pnlSincronismo", "Sincronismo", [this] { lblSincronismoClick(); }},
        {"pnlConfigurarDatosEmpresa", "Configurar Datos Empresa", [this] { lblConfigurarDatosEmpresaClick(); }},
    };
    for (const Herramienta& h : tabla) {
      auto* p = Etiqueta(contenido, h.panel, QString::fromUtf8(h.caption));
      p->setMinimumHeight(40);
      p->AlClic = h.accion;
      // ConfigurarHerramientas looks these labels up by panel name with at(), so renaming a panel
      // in the table means renaming it there too.
      Herramientas[h.panel] = p;
      lista->addWidget(p);
    }
    lista->addStretch();
    sb->setWidget(contenido);
    v->addWidget(sb);
  }

  // "Registro" (hidden)
  tsRegistro = pagina("tsRegistro", "Registro");
  {
    auto* v = new QVBoxLayout(tsRegistro);
    mRegistro = new QPlainTextEdit(tsRegistro);
    mRegistro->setObjectName("mRegistro");
    mRegistro->setReadOnly(true);
    mRegistro->setLineWrapMode(QPlainTextEdit::NoWrap);
    btnRecargarRegistro = new QPushButton("Recargar", tsRegistro);
    btnRecargarRegistro->setObjectName("btnRecargarRegistro");
    v->addWidget(mRegistro, 1);
    v->addWidget(btnRecargarRegistro, 0, Qt::AlignRight);
    connect(btnRecargarRegistro, &QPushButton::clicked, this,
            [this] { EjecutarAccion("btnRecargarRegistroClick", [this] { btnRecargarRegistroClick(); }); });
  }
  // Loads the log each time its page becomes the current one, so the text is as fresh as the last
  // visit. The test compares the page widget rather than an index, so it holds if the tab order
  // changes.
  connect(pgMain, &QTabWidget::currentChanged, this, [this](int i) {
    if (pgMain->widget(i) == tsRegistro) EjecutarAccion("tsRegistroShow", [this] { tsRegistroShow(); });
  });
  // Hiding a tab keeps its page in the widget, so indexOf still finds it when lblVersionClick
  // makes it visible again.
  pgMain->setTabVisible(pgMain->indexOf(tsHerramientas), false);
  pgMain->setTabVisible(pgMain->indexOf(tsRegistro), false);

  // Footer: only the confirm button, "OK", which closes the panel.
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");
  capa->addWidget(Footer);
  actGrabar = new QAction("OK", this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(Qt::Key_F10);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  // The shortcuts work only once the actions belong to the form; actCancelar has no button, so
  // Escape is its way in.
  addAction(actGrabar);
  addAction(actCancelar);
  // The number given to done() is what AbrirAbout returns: 1 for F10 or the OK button, 2 for
  // Escape.
  connect(actGrabar, &QAction::triggered, this, [this] { done(1); });
  connect(actCancelar, &QAction::triggered, this, [this] { done(2); });
  connect(Footer->Guardar, &QAbstractButton::clicked, actGrabar, &QAction::trigger);

  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(3000);
  connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
  tmrClick = new QTimer(this);
  tmrClick->setObjectName("tmrClick");
  tmrClick->setInterval(800);
  connect(tmrClick, &QTimer::timeout, this, [this] { tmrClickTimer(); });

  // FormCreate: an error here is told, the panel still opens.
  try {
    // The order matters: ConfigurarHerramientas hides a tool whose path is blank, so running it
    // before Rutas is loaded would hide the five tools that start programs. When one step throws,
    // the steps after it are skipped, and the timer below still starts.
    Clicks = 0;
    Rutas = RutasHerramientasSistema();
    CargarAccesosRapidos();
    ConfigurarHerramientas();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmAbout.FormCreate", e.what());
    MessageDlg("", std::string("Error") + e.what(), mtError, mbOK);
  }
  Timer->start();
}

bool TfrmAbout::PaginaVisible(QWidget* pagina) const { return pgMain->isTabVisible(pgMain->indexOf(pagina)); }

// Refreshes at once on showing; otherwise the values would read "--" until the first tick, 3
// seconds later.
void TfrmAbout::FormShow() {
  try {
    pgMain->setCurrentIndex(0);
    TimerTimer();
  } catch (const std::exception& e) {
    MessageDlg("", std::string("Error") + e.what(), mtError, mbOK);
  }
}

// One refresh pass, called by the timer and directly by FormShow.
void TfrmAbout::TimerTimer() {
  // Stopped during the pass and started again at its end, so the 3 seconds run from the end of one
  // pass to the start of the next. A pass that takes 2 seconds gives a refresh about every 5. The
  // restart sits after the catch so that a failed read does not end the refreshing.
  Timer->stop();
  try {
    const TInformeSistema i = LeerInformeSistema(Now());
    lblSistemaOperativo->setText(Q(i.SistemaOperativo));
    lblUptime->setText(Q(i.Uptime));
    lblUptimeApp->setText(Q(i.UptimeApp));
    lblTemperaturaActual->setText(Q(i.TemperaturaActual));
    lblTemperaturaPromedio->setText(Q(i.TemperaturaPromedio));
    lblMemoriaTotal->setText(Q(i.MemoriaTotal));
    lblMemoriaLibre->setText(Q(i.MemoriaLibre));
    lblProcesadorActual->setText(Q(i.ProcesadorActual));
    lblProcesadorPromedio->setText(Q(i.ProcesadorPromedio));
    lblAlmacenamientoTotal->setText(Q(i.AlmacenamientoTotal));
    lblAlmacenamientoLibre->setText(Q(i.AlmacenamientoLibre));
    lblDireccionIPV4->setText(Q(i.IPv4));
    lblDireccionIPPublica->setText(Q(i.IPPublica.empty() ? std::string("--") : i.IPPublica));
    // Asked once per pass, so the rows agree with each other. When the hook is not set the server
    // counts as not running, and the empty hook is never called.
    const bool servidor = EnlacesSistema.ServidorHTTPActivo && EnlacesSistema.ServidorHTTPActivo();
    for (const TWebApp& app : WebAppsSistema()) {
      const TFilaWebApp& f = WebApps.at(app.Panel);
      // Two addresses for the same app, one by machine name and one by IPv4, so it can still be
      // reached by number where the name does not resolve.
      const std::string porNombre = DireccionWebApp(i.NombreEquipo, app), porIP = DireccionWebApp(i.IPv4, app);
      f.Url->setText(Q("URL: " + porNombre));
      // The tooltip is the address the click opens, so it must stay bare, without the "URL: "
      // prefix shown in the text.
      f.Url->setToolTip(Q(porNombre));
      f.Url1->setText(Q("URL: " + porIP));
      f.Url1->setToolTip(Q(porIP));
      // The customer display opens on another machine: its icon uses the address.
      f.Icono->setToolTip(app.Panel == "pnlCD" ? f.Url1->toolTip() : f.Url->toolTip());
      const TEstadoWebApp e = EstadoWebApp(app, servidor);
      f.Estado->setText(Q(e.Texto));
      for (QLabel* l : {f.Estado, static_cast<QLabel*>(f.Url), static_cast<QLabel*>(f.Url1)}) Colorear(l, e.Color);
    }
  } catch (const std::exception& e) {
    // The labels not set yet keep their values; the next tick tries again.
    LogDebug(std::string("TfrmAbout.TimerTimer: ") + e.what());
  }
  Timer->start();
}

void TfrmAbout::tmrClickTimer() {
  Clicks = 0;
  tmrClick->stop();
}

// Clicks one to three only count; the fourth makes Clicks 4 and goes on to the permission check.
// While the count stays above 3, a further click repeats the check.
void TfrmAbout::lblVersionClick() {
  ++Clicks;
  if (Clicks <= 3) return;
  // The tools delete data: only an operator allowed to change the options
  // sees them; a failed check shows nothing.
  bool permitido = false;
  // permitido starts false and changes only through the check's own answer, so an exception leaves
  // the pages hidden. The reason returned in error is not shown to the operator.
  try {
    std::string error;
    permitido = VerificarPermiso("", "", "actConfigOpciones", error);
  } catch (const std::exception& e) {
    LogErrorRutina("lblVersionClick/VerificarPermiso", e.what());
  }
  if (!permitido) return;
  // The pages stay visible until this form is destroyed. Tools that ConfigurarHerramientas hid
  // remain hidden inside the page.
  pgMain->setTabVisible(pgMain->indexOf(tsHerramientas), true);
  pgMain->setTabVisible(pgMain->indexOf(tsRegistro), true);
}

// Asks for the local address at the click instead of reading the label, so it does not depend on a
// refresh having filled it.
void TfrmAbout::lblDireccionIPV4Click() { lanzador_.AbrirDireccion("http://" + ObtenerIPLocal() + ":8000"); }

void TfrmAbout::lblURLClick() { lanzador_.AbrirDireccion(LocalPOS.URLWeb); }

// Without an opener set the click does nothing. The other handlers that open a dialog by form name
// keep the same guard, and they ignore the dialog's result.
void TfrmAbout::btnDiagnosticoClick() {
  if (AbrirDialogo) AbrirDialogo("TfrmDiagnostico", this);
}

void TfrmAbout::tsRegistroShow() { btnRecargarRegistroClick(); }

// Replaces the whole text with the file's present content. When there is no regular file, the text
// already shown is kept.
void TfrmAbout::btnRecargarRegistroClick() {
  const std::string archivo = ArchivoRegistroDelInicio();
  // With the error code overload a failed lookup does not throw; it counts as no file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(archivo, ec)) return;
  mRegistro->setPlainText(Q(LeerArchivoCompleto(archivo)));
}

void TfrmAbout::lblBorrarDatosClick() {
  if (AbrirDialogo) AbrirDialogo("TfrmBorrarDatos", this);
}

// Deletes only after two separate confirmations, the OK button and the typed word; leaving at
// either one ends here with nothing deleted.
void TfrmAbout::lblLimpiarPedidosClick() {
  if (MessageDlg("Borrar Pedidos/Mesas", "¿Confirma eliminar todos los Pedidos/Mesas?", mtConfirmation,
                 mbOK | mbCancel) != mrOk)
    return;
  std::string palabra;
  // A cancelled input box returns before the word is compared. Blanks around the word are ignored,
  // so " CONFIRMO " passes, while "CONFIRM" or an empty answer stops the deletion.
  if (!InputQuery("Borrar Pedidos/Mesas", "Escriba la palabra CONFIRMO en mayúsculas para eliminar todos los pedidos.",
                  palabra) ||
      AMayusculas(RecortarBlancos(palabra)) != "CONFIRMO")
    return;
  // An empty result means failure; anything else is the text to show the operator.
  const std::string mensaje = BorrarPedidosAnteriores(0);
  if (mensaje.empty())
    MessageDlg("Borrar Pedidos/Mesas", "No se pudieron eliminar los pedidos/mesas.", mtError, mbOK);
  else
    MessageDlg("Borrar Pedidos/Mesas", mensaje, mtInformation, mbOK);
}

void TfrmAbout::lblRevisarFEClick() {
  if (AbrirDialogo) AbrirDialogo("TfrmRevisarFE", this);
}

void TfrmAbout::lblSincronismoClick() {
  if (AbrirDialogo) AbrirDialogo("TfrmSincronismo", this);
}

void TfrmAbout::lblConfigurarDatosEmpresaClick() {
  if (AbrirDialogo) AbrirDialogo("TfrmDatosEmpresa", this);
}

// Override cursors stack in Qt, so each one set must be restored exactly once. The catch restores
// it and rethrows the same exception to the caller; without that, the wait cursor would stay over
// the whole application after a failed launch.
void TfrmAbout::EjecutarApp(const std::string& ruta) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    lanzador_.EjecutarApp(ruta);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

// Clears the list first, so a second call does not duplicate the lines. An unset hook passes an
// empty list of actions to the free function, which still decides the lines.
void TfrmAbout::CargarAccesosRapidos() {
  lbAccesoRapido->clear();
  const std::vector<TAccionVentana> acciones =
      EnlacesSistema.AccionesVentana ? EnlacesSistema.AccionesVentana() : std::vector<TAccionVentana>{};
  // The leading :: picks the free function; without it the name would mean this method, which
  // takes no arguments.
  for (const std::string& linea : ::CargarAccesosRapidos(acciones)) lbAccesoRapido->addItem(Q(linea));
}

// Sets which tools are offered, from the loaded paths and the local settings. It needs the
// constructor's labels to exist, since at() throws for a missing panel. Tools not named here stay
// visible.
void TfrmAbout::ConfigurarHerramientas() {
  Herramientas.at("pnlRevisarFE")->setVisible(LocalPOS.iTipoPV == 3);
  // Pointers into Rutas, so no path is copied; they are used only within this call.
  const std::pair<const char*, const std::string*> rutas[] = {
      {"pnlImpresoras", &Rutas.Impresoras},
      {"pnlAsistenteHP", &Rutas.AsistenteHP},
      {"pnlExporador", &Rutas.Explorador},
      {"pnlTerminal", &Rutas.Terminal},
      {"pnlAdministradorDeRedes", &Rutas.AdministradorDeRedes},
  };
  // A path made only of blanks counts as none: "  " trims to empty and its tool is hidden.
  for (const auto& [panel, ruta] : rutas) Herramientas.at(panel)->setVisible(!RecortarBlancos(*ruta).empty());
}

// The form lives on the stack for one exec(), so the click count, the revealed pages and the
// timers start anew at the next opening. The opener can be set after construction because the
// handlers look at it only when clicked. The theme is applied once the widgets exist, just before
// the form is shown.
int AbrirAbout(QWidget* owner, const std::string& version,
               std::function<int(const std::string&, QWidget*)> abrirDialogo) {
  TfrmAbout f(owner);
  f.lblVersion->setText(Q(version));
  f.AbrirDialogo = std::move(abrirDialogo);
  AplicarTemaFormulario(&f);
  return f.exec();
}
