// The main window's menus and commands on the demo company after a real
// login against the cloud stand-in: the options menu, the shortcuts, the
// refusals, the self-update from an HTTPS stand-in, log out and offline
// mode, and the layout handlers.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <tuple>
#include <stdexcept>

#include "core/uArchivoConfiguracion.h"
#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "shell/ShellPrueba.h"
#include "support/DialogosPrueba.h"
#include "support/FirmantePrueba.h"
#include "shell/uActualizador.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainDisposicion.h"
#include "shell/ventana/uMainAvisos.h"
#include "shell/ventana/uMainMenu.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"
#include "shell/uChangePass.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/uConfiguracion.h"
#include "ui/uEscritorio.h"
#include "support/TestUtil.h"
#include "ui/uEnlacesUI.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include <QToolButton>

#include "fiscal/ServidoresFiscalesPrueba.h"
#include "printing/uEnlacesImpresion.h"

namespace fs = std::filesystem;

namespace {

class MenuPrincipalPrueba : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    // Screens of later subsystems, a restart and the end are recorded.
    EnlacesMenu.AbrirFormulario = [this](const std::string& formulario, QWidget*, const std::string& dato) {
      pantallas_.push_back(formulario + (dato.empty() ? "" : "|" + dato));
      return resultadoPantalla_;
    };
    EnlacesUI.IniciarProceso = [this](const std::string& programa, const std::vector<std::string>&, int64_t* pid) {
      procesos_.push_back(programa);
      if (pid != nullptr) *pid = 4242;
      return true;
    };
    EnlacesUI.TerminarPrograma = [this] { ++terminado_; };
    // The price check hands over its code entry before it shows.
    EnlacesMenu.ConsultarPrecios = [this](QWidget*, const std::function<void(QWidget*)>& alCrear) {
      pantallas_.push_back("TfrmConsultaDePrecios");
      if (alCrear) alCrear(entradaPrecios_.get());
      if (alMostrarPrecios_) alMostrarPrecios_();
      return resultadoPantalla_;
    };
    // The notices of the first show (schema upkeep) are recorded, not shown.
    EnlacesDatos.AvisoSimple = [this](const std::string& texto) { avisos_.push_back(texto); };
    entradaPrecios_ = std::make_unique<QLineEdit>();
    ventana_ = std::make_unique<TfrmMain>();
    ventana_->UltimoUsuario = LocalPOS.lastuser;
    // The notices' first check (it asks the updater for a new version) runs
    // now and is waited for, before a test scripts the update server's
    // answers: a late check would take one of them.
    if (auto* avisos = ventana_->findChild<TMainAvisos*>()) avisos->PausaMs = 0;
    ventana_->Incializar();
    TThread::EsperarLiberados();
    menu_ = ventana_->findChild<TMainMenu*>();
    ASSERT_NE(menu_, nullptr);
    menu_->Esperar = [](int) {};
  }
  void TearDown() override {
    ventana_.reset();
    entradaPrecios_.reset();
    EstablecerActualizadorPrincipal(nullptr);
    ShellPrueba::TearDown();
  }

  // A role permission row of the demo administrator refusing `permiso`.
  void Negar(const std::string& permiso) {
    LocalPOS.VersionDatos = 14;
    Sql("INSERT INTO Permisosxrol (id,idempresa,idrol,spermiso,bpermitido) SELECT 'neg-" + permiso +
        "', idempresa, idrol, '" + permiso + "', 'F' FROM Operadores WHERE soperador = 'admin'");
  }

  // Captions of a menu in order, separators as "-".
  static std::vector<std::string> Items(const QMenu& m) {
    std::vector<std::string> r;
    for (QAction* a : m.actions()) r.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    return r;
  }

  std::unique_ptr<TfrmMain> ventana_;
  TMainMenu* menu_ = nullptr;
  std::vector<std::string> pantallas_;
  std::vector<std::string> procesos_;
  int resultadoPantalla_ = 2;
  std::unique_ptr<QLineEdit> entradaPrecios_;
  std::function<void()> alMostrarPrecios_;
  int terminado_ = 0;
  std::vector<std::string> avisos_;
};

TEST_F(MenuPrincipalPrueba, ElMenuDeOpcionesEnSuOrdenYLaImpresoraFiscalSoloParaElTipo2) {
  EXPECT_EQ(Items(*menu_->PopupMenuConfiguracion),
            (std::vector<std::string>{"Configuración", "Buscar actualizaciones...", "Cambiar &Contraseña",
                                      "Actualizar Clima", "Pantalla Completa", "-", "Ventas", "Stock", "Cajas",
                                      "Compras", "Impresora Fiscal", "Dispositivos", "-", "&Sincronizar",
                                      "Modo Offline", "Sincronización Manual", "Soporte Técnico", "Lista de Cambios",
                                      "&Acerca de...", "-", "Cerrar Sesión"}));
  // The copied submenus follow their context menus, item by item.
  for (const auto& [titulo, origen] : std::map<std::string, QMenu*>{{"Ventas", menu_->PopupMenuVentas},
                                                                     {"Stock", menu_->PopupMenuMovStock},
                                                                     {"Cajas", menu_->PopupMenuCajas},
                                                                     {"Compras", menu_->PopupMenuCompras}}) {
    QMenu* copia = nullptr;
    for (QAction* a : menu_->PopupMenuConfiguracion->actions())
      if (a->text().toStdString() == titulo) copia = a->menu();
    ASSERT_NE(copia, nullptr) << titulo;
    EXPECT_EQ(Items(*copia), Items(*origen)) << titulo;
  }
  // A hidden action stays hidden in the copy, and follows it later.
  QAction* copiaIVA = menu_->PopupMenuConfiguracion->findChild<QAction*>("actIVAVentasCopia");
  ASSERT_NE(copiaIVA, nullptr);
  ventana_->Accion("actIVAVentas")->setVisible(false);
  EXPECT_FALSE(copiaIVA->isVisible());
  ventana_->Accion("actIVAVentas")->setVisible(true);
  EXPECT_TRUE(copiaIVA->isVisible());

  for (int tipo : {0, 1, 2, 3}) {
    LocalPOS.iTipoPV = tipo;
    menu_->ActualizarMenuImpresoraFiscal();
    EXPECT_EQ(menu_->mnuImpresoraFiscal->isVisible(), tipo == 2) << tipo;
  }
}

TEST_F(MenuPrincipalPrueba, CadaAtajoEsDeUnaSolaAccionYLaTeclaLaEjecuta) {
  const std::pair<const char*, const char*> atajos[] = {
      {"F1", "actRubro"},
      {"F2", "actMainCambiarCliente"},
      {"F3", "actMainNuevoCliente"},
      {"F4", "actMainLimpiarVenta"},
      {"F5", "actMainCambiarCondVenta"},
      {"F6", "actMainDescuentos"},
      {"F7", "actMainCambiarLista"},
      {"F8", "actCodigoVendedor"},
      {"F9", "actMainMesa"},
      {"F10", "actMainGrabar"},
      {"F12", "actConfigSincronizar"},
      {"Shift+F8", "actAsistenteDeBalanzas"},
      {"Shift+F9", "actSpooler"},
      {"Ctrl+D", "actListDeliveryIcon"},
      {"Ctrl+E", "actEditarProducto"},
      {"Ctrl+G", "actGuardarPedido"},
      {"Ctrl+H", "actMainHacerDelivery"},
      {"Ctrl+I", "actMainReImprimirComanda"},
      {"Ctrl+M", "actMainCierreDeMesa"},
      {"Ctrl+N", "actNuevoProducto"},
      {"Ctrl+P", "actConsultarPrecios"},
      {"Ctrl+S", "actListPedidosIcon"},
      {"Ctrl+F10", "actMainGrabarPSP"},
      {"Alt+O", "actConfigOpciones"},
      {"Alt+F2", "actMainAbrirCajonDeDinero"},
      {"Ctrl+F", "actMainPantallaCompleta"},  // Ctrl+Meta+F
      {"Ctrl+Q", "actMainSalir"},             // Meta+Q
      {"Ctrl+,", "actMainMostrarMenu"},       // Meta+,
  };
  std::map<std::string, std::vector<std::string>> duenios;
  // Keys of the window itself: a dialog the window keeps as a child is a
  // window of its own, whose keys never reach this one.
  for (QAction* a : ventana_->findChildren<QAction*>())
    if (auto* duenio = qobject_cast<QWidget*>(a->parent());
        !a->shortcut().isEmpty() && (duenio == nullptr || duenio->window() == ventana_.get()))
      duenios[a->shortcut().toString(QKeySequence::PortableText).toStdString()].push_back(
          a->objectName().toStdString());
  for (const auto& [tecla, accion] : atajos) {
    QAction* a = ventana_->Accion(accion);
    ASSERT_NE(a, nullptr) << accion;
    EXPECT_EQ(a->shortcut(), QKeySequence(tecla)) << accion;
    EXPECT_EQ(duenios[tecla], std::vector<std::string>{accion}) << tecla;
  }
  EXPECT_TRUE(duenios["F11"].empty());
  EXPECT_TRUE(duenios["Ctrl+O"].empty());
  // The exit caption names the key as this platform writes it.
#ifdef Q_OS_MACOS
  EXPECT_EQ(ventana_->Accion("actMainSalir")->text().toStdString(), "Salir (⌘Q)");
#else
  EXPECT_EQ(ventana_->Accion("actMainSalir")->text().toStdString(), "Salir (Ctrl+Q)");
#endif

  // A real key press, wherever the focus is in the window.
  ventana_->show();
  QApplication::setActiveWindow(ventana_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
  QSignalSpy disparada(ventana_->Accion("actConsultarPrecios"), &QAction::triggered);
  QTest::keyClick(ventana_.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(disparada.count(), 1);
  EXPECT_EQ(pantallas_, std::vector<std::string>{"TfrmConsultaDePrecios"});
}

TEST_F(MenuPrincipalPrueba, SinPermisoLaConfiguracionNoHaceNadaYElVerificadorLoDice) {
  Negar("actConfigOpciones");
  Negar("actConsultarPrecios");
  bool abierto = false;
  AlAbrirseDialogo([&](QDialog&) { abierto = true; });
  ventana_->Accion("actConfigOpciones")->trigger();
  QTest::qWait(100);
  EXPECT_FALSE(abierto);
  EXPECT_TRUE(cajas_.empty());

  ventana_->Accion("actConsultarPrecios")->trigger();
  EXPECT_EQ(cajas_, std::vector<std::string>{"Verificar Precios|No tiene permisos para verificar precios."});
  EXPECT_TRUE(pantallas_.empty());
}

TEST_F(MenuPrincipalPrueba, ActualizarPreguntaDescargaYOfreceInstalar) {
  NubePrueba servidor(true);
  const std::string carpeta = (fs::path(CarpetaDePrueba()) / "programa").string();
  fs::create_directories(carpeta + "/armado");
  EscribirArchivo(carpeta + "/kestrova", "programa viejo");
  EscribirArchivo(carpeta + "/armado/kestrova", "programa nuevo");
  ASSERT_TRUE(ComprimirArchivo({carpeta + "/armado/kestrova"}, carpeta + "/armado/p.zip"));
  const std::string paquete = LeerArchivo(carpeta + "/armado/p.zip");
  TConfiguracionActualizador c;
  c.VersionActual = "2.5.0";
  c.URLBase = servidor.BaseHost() + "/d";
  c.NombrePaquete = "OTHERxxx.zip";
  c.Ejecutable = carpeta + "/kestrova";
  c.CarpetaTrabajo = carpeta;
  c.CertificadosCA = servidor.CertificadoCA();
  const FirmantePrueba firmante;
  c.ClavePublica = firmante.Publica();
  EstablecerActualizadorPrincipal(std::make_shared<TActualizador>(c));
  const std::string descriptor = "[Kestrova]\nVersion=2.6.0\nSHA256=" + TActualizador::Sha256(paquete) +
                                 "\nFirma=" + firmante.Firmar(paquete) + "\n";
  const auto actualizar = [&] {
    cajas_.clear();
    ventana_->Accion("actConfigActualizar")->trigger();
  };

  // Declined: nothing is downloaded.
  servidor.Responder("GET", "^/d/update/update.ini$", 200, descriptor, 4);
  respuestaTematica_ = 7;
  actualizar();
  EXPECT_EQ(cajas_, (std::vector<std::string>{"Kestrova|La version 2.6.0 esta disponible. La descargamos?",
                                              "Kestrova|Cancelado. Puedes descargar la version mas tarde."}));
  EXPECT_FALSE(menu_->ActualizacionDescargada);

  // A 404 of the package.
  respuestaTematica_ = 6;
  servidor.Responder("GET", "^/d/update/OTHERxxx.zip$", 404, "");
  actualizar();
  EXPECT_EQ(cajas_.back(), "Kestrova|Fallo al descargar. (HTTP Errorcode 404) Intente despues");
  EXPECT_FALSE(menu_->ActualizacionDescargada);

  // A package that does not match the published checksum.
  servidor.ResponderBytes("GET", "^/d/update/OTHERxxx.zip$", 200, paquete + "x");
  actualizar();
  EXPECT_EQ(cajas_.back(),
            "Kestrova|El paquete descargado no coincide con su suma de verificación. No se instala.");
  EXPECT_FALSE(menu_->ActualizacionDescargada);

  // Downloaded: the one-second timer's offer installs it and ends the program.
  servidor.ResponderBytes("GET", "^/d/update/OTHERxxx.zip$", 200, paquete);
  actualizar();
  EXPECT_EQ(cajas_.size(), 1u);
  ASSERT_TRUE(menu_->ActualizacionDescargada);
  cajas_.clear();
  respuestaTematica_ = 1;
  EnlacesVentanaPrincipal.OfrecerActualizacionDescargada();
  EXPECT_EQ(cajas_,
            std::vector<std::string>{"Kestrova|La version 2.6.0 se descargo. Click en Aceptar para actualizar ahora."});
  EXPECT_FALSE(menu_->ActualizacionDescargada);
  EXPECT_TRUE(ventana_->InstalandoActualizacion);
  EXPECT_EQ(LeerArchivo(carpeta + "/kestrova"), "programa nuevo");
  EXPECT_EQ(terminado_, 1);

  // Up to date, and a server that cannot be asked.
  servidor.Responder("GET", "^/d/update/update.ini$", 200, "[Kestrova]\nVersion=2.5.0\n");
  actualizar();
  EXPECT_EQ(cajas_, std::vector<std::string>{"Kestrova|La aplicación está actualizada\nVersión: 2.5.0"});
  servidor.Responder("GET", "^/d/update/update.ini$", 500, "");
  actualizar();
  EXPECT_EQ(cajas_, std::vector<std::string>{"|No se pudo verificar si hay actualizaciones."});
}

TEST_F(MenuPrincipalPrueba, SinClaveDeActualizacionesElMenuDiceQueEstanDesactivadas) {
  // As make run leaves it: the update address is the cloud stand-in's
  // plain-http one, and the updater the program configures carries the
  // build's key, none by default.
  LocalPOS.URLActualizaciones = nube_->BaseHost() + "/descargas";
  const auto actualizador = ConfigurarActualizador();
  if (actualizador->Activo()) GTEST_SKIP() << "this build carries an update key";
  cajas_.clear();
  ventana_->Accion("actConfigActualizar")->trigger();
  EXPECT_EQ(cajas_, std::vector<std::string>{
                        "Kestrova|Las actualizaciones automáticas están desactivadas en esta versión de Kestrova (no "
                        "trae la clave que verifica los paquetes). Las versiones nuevas se descargan desde el sitio "
                        "de Kestrova."});
  EXPECT_TRUE(nube_->Peticiones("GET", "update").empty());
}

TEST_F(MenuPrincipalPrueba, CerrarSesionOlvidaLaContrasenaRegistraElLogoutYReinicia) {
  LocalPOS.RecordarContrasena = true;
  LocalPOS.lastpass = "admin";
  ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
  const auto guardada = [] {
    LocalPOS.ContrasenaGuardada.clear();
    LeerConfiguracion();
    return LocalPOS.ContrasenaGuardada;
  };
  ASSERT_FALSE(guardada().empty());
  const auto logouts = [] { return ObtenerValorTablaInt("COUNT(*)", "Registro", "message = 'Logout'"); };
  const int antes = logouts();

  // Cancelled: nothing changes.
  respuestaTematica_ = 2;
  ventana_->Accion("actConfigCerrarSesion")->trigger();
  EXPECT_EQ(cajas_, std::vector<std::string>{"Kestrova|¿Está seguro de salir de su sesión?"});
  EXPECT_FALSE(guardada().empty());
  EXPECT_TRUE(procesos_.empty());

  respuestaTematica_ = 1;
  ventana_->Accion("actConfigCerrarSesion")->trigger();
  EXPECT_TRUE(guardada().empty());
  EXPECT_EQ(LocalPOS.lastpass, "");
  EXPECT_EQ(logouts(), antes + 1);
  // This copy ends first; the start-up starts the new one after it.
  EXPECT_TRUE(procesos_.empty());
  EXPECT_EQ(terminado_, 1);
  ASSERT_TRUE(IniciarReinicioPendiente());
  ASSERT_EQ(procesos_.size(), 1u);
  EXPECT_EQ(procesos_[0], QCoreApplication::applicationFilePath().toStdString());

  // "Salir" records the log-out too, then asks once whether to close.
  cajas_.clear();
  respuestaTematica_ = 7;
  ventana_->Accion("actMainSalir")->trigger();
  EXPECT_EQ(logouts(), antes + 2);
  EXPECT_EQ(cajas_, std::vector<std::string>{"Confirmación|¿Confirma que desea salir?"});
}

TEST_F(MenuPrincipalPrueba, UnaClaveCambiadaSinTokenVuelveAlLogin) {
  nube_->Responder("*", "updatePassword", 200, R"({"passwordChange":{"affectedRows":1,"count":1,"rows":[]}})");
  nube_->Responder("POST", "Users/login", 401, R"({"error":{"message":"login failed","code":"LOGIN_FAILED"}})", 6);
  AlAbrirseDialogo([](QDialog& d) {
    auto& f = dynamic_cast<TfrmChangePass&>(d);
    f.edtOldPassword->Edit->setText("admin");
    f.edtNewPassword->Edit->setText("nueva");
    f.edtNewPassword2->Edit->setText("nueva");
    f.actGrabar->trigger();
  });
  ventana_->Accion("actConfigCambiarPass")->trigger();
  EXPECT_TRUE(AlgunaCaja("Inicie sesión nuevamente"));
  // This copy ends with nobody asked; a new one starts at the login.
  EXPECT_EQ(terminado_, 1);
  EXPECT_TRUE(IniciarReinicioPendiente());
  EXPECT_EQ(procesos_.size(), 1u);
}

TEST_F(MenuPrincipalPrueba, CadaComandoDeLosMenusAbreSuPantallaOAvisaQueNoEstaDisponible) {
  // The screens of later subsystems as the program has them today.
  InstalarMenuProvisorio(EnlacesMenu);
  respuestaTematica_ = mrCancel;
  respuestaSiNo_ = mrNo;
  // Commands with an effect of their own on the window, tested beside it.
  const std::set<std::string> propios = {"actConfigCerrarSesion", "actMainSalir", "actMainPantallaCompleta",
                                         "actMainModoOffline", "actSincronizacionManual", "actConfigSincronizar",
                                         "actConfigActualizarClima", "MenuItem51",
                                         // the fiscal printer's: nothing without a printer configured
                                         "actMainImprimirX", "MenuItemCierreZ", "actConfigReImpirmirCierreZ",
                                         // the sales and cash tabs': nothing on an empty list
                                         // (tests/backoffice/PestanasOficinaTest.cpp)
                                         "actAnularVenta", "actPagarVentaACredito", "actGenerarNC",
                                         "actGenerarNCVenta", "actConvertirPSPaFV", "actInformarCAEA",
                                         "actExportarVentas", "actExportarVentasItems", "actExportarCajas",
                                         "actExportarMovCaja", "actVentasEnviarPorCorreo",
                                         // the stock and purchases tabs': nothing on an empty list
                                         // (tests/backoffice/PestanaStockTest.cpp)
                                         "actAnularMovStock", "actCargarComoVenta", "actExportarMovStock",
                                         "actExportarMovStockItems", "actMovStockInfo", "actAnularCompra",
                                         "actComprasGenerarNotaDeCredito", "actExportarCompras",
                                         "actExportarComprasItems",
                                         // the purchase window, shown without modality
                                         // (tests/shell/CompraVentanaTest.cpp)
                                         "actNuevaCompra"};
  // Every command of the options menu, its submenus and the context menus;
  // the copies in the submenus run these same actions.
  std::vector<QAction*> comandos;
  std::function<void(QMenu*)> recorrer = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->menu() != nullptr) {
        recorrer(a->menu());
        continue;
      }
      const std::string nombre = a->objectName().toStdString();
      if (a->isSeparator() || nombre.ends_with("Copia") || propios.count(nombre) > 0) continue;
      if (std::find(comandos.begin(), comandos.end(), a) == comandos.end()) comandos.push_back(a);
    }
  };
  for (QMenu* m : {menu_->PopupMenuConfiguracion, menu_->PopupMenuVentas, menu_->PopupMenuMovStock,
                   menu_->PopupMenuCajas, menu_->PopupMenuCompras})
    recorrer(m);
  // The walk found the menus (the tabs' own commands are left out above).
  ASSERT_GT(comandos.size(), 50u);

  // Any modal window that opens is a screen: it is noted and closed.
  std::vector<std::string> ventanas;
  QTimer cerrar;
  cerrar.setInterval(5);
  QObject::connect(&cerrar, &QTimer::timeout, [&] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d != nullptr && d->isVisible()) {
      ventanas.push_back(d->metaObject()->className());
      d->done(-1);
    }
  });
  cerrar.start();
  std::vector<std::string> mudos;
  int avisos = 0;
  for (QAction* a : comandos) {
    cajas_.clear();
    pantallas_.clear();
    ventanas.clear();
    a->setEnabled(true);
    a->trigger();
    QApplication::processEvents();
    if (AlgunaCaja(std::string("Kestrova|") + kFuncionNoDisponible)) ++avisos;
    if (cajas_.empty() && ventanas.empty()) mudos.push_back(a->objectName().toStdString());
  }
  EXPECT_TRUE(mudos.empty()) << ::testing::PrintToString(mudos);
  // Screens and handlers still missing say so.
  EXPECT_GT(avisos, 20);
  cajas_.clear();
  ventana_->Accion("actListEditorDelivery")->trigger();
  EXPECT_EQ(cajas_, std::vector<std::string>{std::string("Kestrova|") + kFuncionNoDisponible});
}

TEST_F(MenuPrincipalPrueba, ConLaCarpetaDelPanelSinEscrituraCadaBotonYComandoSigueYAvisaUnaVez) {
  TPanelPersonalizable* panel = ventana_->PanelPersonalizable1;
  ASSERT_NE(panel, nullptr);
  // The layout's folder cannot take a file (a plain file stands where the
  // folder should be: refused even to the administrator).
  const std::string tapon = ObtenerDirectorioApp() + "sin_carpeta";
  { std::ofstream(tapon) << "x"; }
  panel->ArchivoConfiguracion = tapon + "/demo_pp.json";
  // A counter shop here: a table button of the panel would open its table,
  // and the sale cleared for it sets the panel up again (its file too).
  LocalPOS.iCantidadDeMesas = 0;
  panel->CantidadMaximaMesas = 0;

  // Every modal window is closed at once; the messages are noted.
  std::vector<std::string> mensajes, ventanas;
  QTimer cerrar;
  cerrar.setInterval(5);
  QObject::connect(&cerrar, &QTimer::timeout, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (d == nullptr || !d->isVisible()) return;
    if (auto* m = qobject_cast<Tfrmmessagedlg*>(d))
      mensajes.push_back(m->Label1->text().toStdString());
    else
      ventanas.push_back(d->metaObject()->className());
    d->done(mrCancel);
  });
  cerrar.start();
  // A failed save told in the panel's box or in the window's.
  const auto fallosDeGuardado = [&] {
    const auto delPanel = [](const std::string& m) { return m.find("sin_carpeta") != std::string::npos; };
    return std::count_if(mensajes.begin(), mensajes.end(), delPanel) +
           std::count_if(cajas_.begin(), cajas_.end(), delPanel);
  };
  // The window's commands are not the panel's: edit mode leaves them alone.
  std::vector<QAction*> comandos;
  for (QAction* a : ventana_->actions())
    if (a->isEnabled()) comandos.push_back(a);
  ASSERT_FALSE(comandos.empty());

  // Edit mode: every command of the bar, new buttons picked up, dropped,
  // armed for editing and deleting; "Guardar" cannot write the layout.
  panel->btnEditar->click();
  ASSERT_TRUE(panel->ModoEdicion());
  for (QAction* a : comandos) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  for (TBotonBC* b : {panel->btnAgregarBoton, panel->btnAgregarMesa, panel->btnAgregarBoton}) {
    b->click();
    QApplication::processEvents();
  }
  for (QWidget* b : panel->Botones()) QTest::mouseClick(b, Qt::LeftButton);
  panel->btnEditarBoton->click();
  panel->btnEliminar->click();
  panel->btnEditar->click();
  EXPECT_FALSE(panel->ModoEdicion());
  EXPECT_EQ(fallosDeGuardado(), 1);

  // Outside edit mode: the tabs editor opens, then the save fails once more;
  // the lists, the browser and every button.
  panel->btnEditarPestanias->click();
  EXPECT_EQ(ventanas, std::vector<std::string>{"TfrmEditarTabsPanelInteligente"});
  EXPECT_EQ(fallosDeGuardado(), 2);
  panel->btnListas->click();
  panel->btnInicio->click();
  panel->btnInicio->click();
  for (QWidget* b : panel->Botones()) QTest::mouseClick(b, Qt::LeftButton);
  QApplication::processEvents();

  // The menu and the exit button end edit mode first: each failed save is
  // told once, and the menu and the exit question still come.
  panel->btnEditar->click();
  ventana_->Accion("actMainMostrarMenu")->trigger();
  EXPECT_FALSE(panel->ModoEdicion());
  EXPECT_EQ(fallosDeGuardado(), 3);
  if (QMenu* m = menu_->PopupMenuConfiguracion; m->isVisible()) m->close();
  panel->btnEditar->click();
  respuestaTematica_ = mrNo;
  ventana_->Header->OnHeaderClick(hbSalir);
  EXPECT_FALSE(panel->ModoEdicion());
  EXPECT_EQ(fallosDeGuardado(), 4);
  ASSERT_FALSE(cajas_.empty());
  EXPECT_EQ(cajas_.back(), "Confirmación|¿Confirma que desea salir?");
  // The program is still here.
  EXPECT_EQ(VentanaPrincipal(), ventana_.get());
}

TEST_F(MenuPrincipalPrueba, ElModoOfflineGuardaOfflineYSincroManual) {
  QAction* offline = ventana_->Accion("actMainModoOffline");
  QAction* manual = ventana_->Accion("actSincronizacionManual");
  offline->trigger();  // checks it
  EXPECT_TRUE(LocalPOS.offline);
  EXPECT_TRUE(LocalPOS.sincromanual);
  EXPECT_EQ(LocalPOS.offlineTexto, "T");
  EXPECT_EQ(LocalPOS.sincromanualTexto, "T");
  EXPECT_TRUE(manual->isChecked());
  EXPECT_FALSE(manual->isEnabled());
  EXPECT_EQ(ventana_->lblSincro->text().toStdString(), "Sincronización Desactivada (Modo Offline)");

  // Off again: manual synchronisation too, even if it was on before.
  offline->trigger();
  EXPECT_FALSE(LocalPOS.offline);
  EXPECT_EQ(LocalPOS.offlineTexto, "F");
  EXPECT_EQ(LocalPOS.sincromanualTexto, "F");
  EXPECT_FALSE(manual->isChecked());
  EXPECT_TRUE(manual->isEnabled());
}

TEST_F(MenuPrincipalPrueba, LosBotonesRapidosSeRehacenSoloCuandoCambiaLaCantidadPorLinea) {
  auto* d = ventana_->findChild<TMainDisposicion*>();
  ASSERT_NE(d, nullptr);
  int rehechos = 0;
  d->ReconstruirBotones = [&] { ++rehechos; };
  d->pnlBotonesRapidosResize(500);  // no buttons built yet
  EXPECT_EQ(rehechos, 0);
  d->AnchoBotonRapido = 92;
  const struct {
    int ancho;
    int porLinea;
    int rehechos;
  } pasos[] = {
      {460, 5, 0},  // 5 as the layout starts
      {470, 5, 0},  // same count: no rebuild
      {560, 6, 1},
      {100, 3, 2},  // narrower than three buttons: still 3
      {0, 3, 2},
  };
  for (const auto& p : pasos) {
    d->pnlBotonesRapidosResize(p.ancho);
    EXPECT_EQ(d->BotonesPorLineaActual, p.porLinea) << p.ancho;
    EXPECT_EQ(rehechos, p.rehechos) << p.ancho;
  }
  EXPECT_EQ(AnchoAccesoRapido(1000, 400, 700), 300);
  EXPECT_EQ(AnchoAccesoRapido(1200, 400, 700), 400);
  EXPECT_EQ(AnchosFilaReloj(301).Temperatura, 170);
  EXPECT_EQ(AnchosFilaReloj(301).Relleno, 90);
}

TEST_F(MenuPrincipalPrueba, PantallaCompletaEscapeYLaCabecera) {
  auto* d = ventana_->findChild<TMainDisposicion*>();
  ASSERT_NE(d, nullptr);
  ventana_->show();
  QAction* completa = ventana_->Accion("actMainPantallaCompleta");
  completa->trigger();
  EXPECT_EQ(LocalPOS.fullscreenTexto, "T");
  EXPECT_TRUE(ventana_->windowState() & Qt::WindowFullScreen);
  d->PantallaCompleta(true);  // already on: unchanged
  EXPECT_TRUE(ventana_->windowState() & Qt::WindowFullScreen);
  completa->trigger();
  EXPECT_EQ(LocalPOS.fullscreenTexto, "F");
  EXPECT_EQ(ventana_->windowState() & Qt::WindowFullScreen, 0);

  d->SplitterMoved(812);
  EXPECT_EQ(LocalPOS.LeftPanelTexto, "812");

  int vueltas = 0;
  EnlacesMenu.VolverALaVenta = [&] { ++vueltas; };
  QApplication::setActiveWindow(ventana_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));
  QWidget* foco = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : ventana_.get();
  QTest::keyClick(foco, Qt::Key_Escape);
  QTest::keyClick(foco, Qt::Key_A);
  EXPECT_EQ(vueltas, 1);

  // The header's buttons run the commands.
  QSignalSpy salir(ventana_->Accion("actMainSalir"), &QAction::triggered);
  QSignalSpy opciones(ventana_->Accion("actConfigOpciones"), &QAction::triggered);
  Negar("actConfigOpciones");  // nothing opens
  ventana_->Header->OnHeaderClick(hbOpciones);
  EXPECT_EQ(opciones.count(), 1);
  // The guided tour: the kitchen-reprint step only while its button shows.
  std::vector<std::string> recorrido;
  EnlacesMenu.MostrarRecorrido = [&](QWidget*, const std::vector<TPasoRecorrido>& pasos) {
    recorrido.clear();
    for (const auto& p : pasos) recorrido.push_back(p.Control);
  };
  const auto conComanda = [&] {
    return std::count(recorrido.begin(), recorrido.end(), "sbImpirmirComanda") == 1;
  };
  for (bool visible : {false, true}) {
    ventana_->sbImpirmirComanda->setVisible(visible);
    ventana_->Header->OnHeaderClick(hbAyuda);
    ASSERT_GE(recorrido.size(), 9u);
    EXPECT_EQ(recorrido[0], "sbEditarProducto");
    EXPECT_EQ(conComanda(), visible);
  }
  EXPECT_EQ(salir.count(), 0);
}

}  // namespace

TEST_F(MenuPrincipalPrueba, ElVerificadorDePreciosRecibeElScannerYLoDevuelveALaVenta) {
  std::vector<std::string> scanner;
  QWidget* destino = nullptr;
  std::function<void(int)> estadoScanner;
  bool falla = false, inicia = true;
  EnlacesVentanaPrincipal.DetenerScannerSerial = [&] { scanner.push_back("detener"); };
  EnlacesVentanaPrincipal.IniciarScannerSerial = [&](const std::string& puerto, QWidget*, std::function<void(int)>) {
    scanner.push_back("venta " + puerto);
    return true;
  };
  EnlacesMenu.IniciarScannerSerialEn = [&](const std::string& puerto, QWidget* entrada, std::function<void(int)> f) {
    if (falla) throw std::runtime_error("puerto ocupado");
    scanner.push_back("precios " + puerto);
    destino = entrada;
    estadoScanner = std::move(f);
    return inicia;
  };
  bool iconoAbierto = false;
  auto* entradaVenta = new QLineEdit(ventana_.get());
  entradaVenta->setObjectName("edtProducto");
  ventana_->show();
  QApplication::setActiveWindow(ventana_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(ventana_.get()));

  const struct {
    const char* caso;
    bool usar;
    const char* puerto;
    bool inicia, falla;
    std::vector<std::string> abierto;  // scanner calls until the screen shows
    bool icono;
    std::vector<std::string> despues;  // and after it closes
  } casos[] = {
      {"puerto con blancos", true, " /dev/ttyS9 ", true, false, {"detener", "precios /dev/ttyS9"}, true,
       {"detener", "venta /dev/ttyS9"}},
      {"sin puerto", true, "   ", true, false, {"detener"}, false, {"detener"}},
      {"apagado", false, "/dev/ttyS9", true, false, {"detener"}, false, {"detener"}},
      {"no arranca", true, "/dev/ttyS9", false, false, {"detener", "precios /dev/ttyS9"}, false,
       {"detener", "venta /dev/ttyS9"}},
      {"error", true, "/dev/ttyS9", true, true, {"detener"}, false, {"detener", "venta /dev/ttyS9"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    LocalPOS.UsarScannerSerial = c.usar;
    LocalPOS.PuertoScannerSerial = c.puerto;
    inicia = c.inicia;
    falla = c.falla;
    scanner.clear();
    destino = nullptr;
    std::vector<std::string> alMostrar;
    alMostrarPrecios_ = [&] {
      alMostrar = scanner;
      iconoAbierto = !ventana_->imgScannerSerial->isHidden();
    };
    entradaPrecios_->setFocus();
    ventana_->Accion("actConsultarPrecios")->trigger();
    EXPECT_EQ(alMostrar, c.abierto);
    EXPECT_EQ(iconoAbierto, c.icono);
    if (c.abierto.size() == 2) {
      EXPECT_EQ(destino, entradaPrecios_.get());
    }
    EXPECT_EQ(std::vector<std::string>(scanner.begin() + long(alMostrar.size()), scanner.end()), c.despues);
    EXPECT_EQ(QApplication::focusWidget(), entradaVenta);
  }
  // The scanner's later states reach the window's icon.
  ASSERT_TRUE(estadoScanner);
  estadoScanner(2);
  EXPECT_EQ(ventana_->imgScannerSerial->toolTip().toStdString(), "Error en el scanner");
  // The window's shutdown stops the scanner after this test's records are gone.
  EnlacesVentanaPrincipal.DetenerScannerSerial = nullptr;
  EnlacesVentanaPrincipal.IniciarScannerSerial = nullptr;
}

TEST_F(MenuPrincipalPrueba, LasListasPreparanLasTablasDeLaVentana) {
  TkbmMemTable* productos = ventana_->TablaEnMemoria("Productos");
  TkbmMemTable* clientes = ventana_->TablaEnMemoria("Clientes");
  ASSERT_NE(productos, nullptr);
  ASSERT_NE(clientes, nullptr);
  ASSERT_TRUE(productos->Active());
  ASSERT_TRUE(clientes->Active());
  // Three customers: active, inactive and deleted.
  clientes->SetFiltered(false);
  clientes->EmptyDataSet();
  for (const auto& [id, activo, borrado] : std::vector<std::tuple<const char*, const char*, const char*>>{
           {"c-activo", "T", ""}, {"c-inactivo", "F", ""}, {"c-borrado", "T", "2026-01-01"}}) {
    clientes->Append();
    clientes->FieldByName("id").SetAsString(id);
    clientes->FieldByName("bActivo").SetAsString(activo);
    if (*borrado != '\0') clientes->FieldByName("DeletedOn").SetAsString(borrado);
    clientes->Post();
  }
  auto* entrada = new QLineEdit(ventana_.get());
  entrada->setObjectName("edtProducto");

  struct TEstado {
    bool productosFiltrados = false;
    int productosVisibles = 0;
    std::string entrada;
    bool clientesFiltrados = false;
    int clientesVisibles = 0;
    bool clientesQuietos = false;
  };
  const auto estado = [&] {
    return TEstado{productos->Filtered(), productos->RecordCount(), entrada->text().toStdString(),
                   clientes->Filtered(), clientes->RecordCount(), clientes->ControlsDisabled()};
  };
  TEstado abierta;
  EnlacesMenu.AbrirFormulario = [&](const std::string& f, QWidget*, const std::string&) {
    pantallas_.push_back(f);
    abierta = estado();
    clientes->SetFiltered(true);  // what the screen leaves behind
    return 1;
  };
  const int todosLosProductos = [&] {
    productos->SetFiltered(false);
    return productos->RecordCount();
  }();
  ASSERT_GT(todosLosProductos, 1);

  const struct {
    const char* accion;
    const char* pantalla;
    bool entradaVacia, productosSinFiltro, clientesQuietos;
    int clientesAbierta;  // visible customers while open, -1 not checked
    int clientesDespues;  // visible customers after it closes, -1 not checked
  } casos[] = {
      {"actListProductos", "TfrmListProductos", true, true, false, -1, -1},
      {"actListClientes", "TfrmListClientes", false, false, false, 3, 1},
      {"actCambiarPrecios", "TfrmListPrecios", true, false, false, -1, -1},
      {"actRecalcularStock", "TfrmRecalcularStock", true, true, false, -1, -1},
      {"actEstadoDeCuenta", "TfrmEstadoDeCuenta", false, false, true, -1, -1},
      {"actInventario", "TfrmInventario", true, true, false, -1, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.accion);
    // The sale screen as a search leaves it: text typed, products filtered.
    entrada->setText("coca");
    productos->SetFilter([](const TDataSet&) { return false; });
    productos->SetFiltered(true);
    pantallas_.clear();
    abierta = {};
    ventana_->Accion(c.accion)->trigger();
    ASSERT_EQ(pantallas_, std::vector<std::string>{c.pantalla});
    EXPECT_EQ(abierta.entrada.empty(), c.entradaVacia);
    if (c.productosSinFiltro) {
      EXPECT_FALSE(abierta.productosFiltrados);
      EXPECT_EQ(abierta.productosVisibles, todosLosProductos);
      // The filter is gone, not only switched off.
      productos->SetFiltered(true);
      EXPECT_EQ(productos->RecordCount(), todosLosProductos);
    }
    EXPECT_EQ(abierta.clientesQuietos, c.clientesQuietos);
    EXPECT_FALSE(clientes->ControlsDisabled());
    if (c.clientesAbierta >= 0) {
      EXPECT_FALSE(abierta.clientesFiltrados);
      EXPECT_EQ(abierta.clientesVisibles, c.clientesAbierta);
      // The screen switched the filter on: every customer not deleted.
    }
    if (c.clientesDespues >= 0) {
      EXPECT_TRUE(clientes->Filtered());
      EXPECT_EQ(clientes->RecordCount(), c.clientesDespues);
      clientes->First();
      EXPECT_EQ(clientes->FieldByName("id").AsString(), "c-activo");
    }
  }
  // A screen that fails still leaves the sale's search on active customers.
  EnlacesMenu.AbrirFormulario = [&](const std::string&, QWidget*, const std::string&) -> int {
    throw std::runtime_error("pantalla rota");
  };
  clientes->SetFiltered(false);
  ventana_->Accion("actListClientes")->trigger();
  EXPECT_TRUE(clientes->Filtered());
  EXPECT_EQ(clientes->RecordCount(), 1);
}

TEST_F(MenuPrincipalPrueba, CambiarLaAparienciaVuelveATematizarLaVentanaYSusDialogos) {
  LocalPOS.Apariencia = "Claro";
  ventana_->AplicarTemaMain();
  // A dialog the window keeps for the whole run, themed when it was made.
  auto* pagar = new QDialog(ventana_.get());
  pagar->setObjectName("frmPagar");
  AplicarTema(pagar);
  const QColor claro = pagar->palette().color(QPalette::Window);
  const struct {
    const char* apariencia;
    bool aceptar;
    bool oscuro;
  } casos[] = {
      {"Oscuro", false, false},  // cancelled: nothing is applied again
      {"Oscuro", true, true},
      {"Claro", true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.apariencia) + (c.aceptar ? " aceptado" : " cancelado"));
    AlAbrirseDialogo([&](QDialog& d) {
      auto* f = qobject_cast<TfrmConfig*>(&d);
      ASSERT_NE(f, nullptr);
      f->cbApariencia->setCurrentText(c.apariencia);
      if (c.aceptar)
        f->actGrabarExecute();
      else
        f->actCancelarExecute();
    });
    ventana_->Accion("actConfigOpciones")->trigger();
    EXPECT_EQ(TemaOscuro, c.oscuro);
    const QColor fondo = pagar->palette().color(QPalette::Window);
    EXPECT_EQ(fondo == claro, !c.oscuro);
    EXPECT_EQ(fondo, ventana_->palette().color(QPalette::Window));
    EXPECT_EQ(fondo, ColorParaControl(TKestrovaTheme::Instancia().ColorFondo));
  }
}

namespace {

// The fiscal printer's menu items and the drawer command reach the printer
// through the installed fiscal printers.
TEST_F(MenuPrincipalPrueba, LosComandosFiscalesLleganALaImpresora) {
  ImpresoraExt ext({R"({"return code":"0000"})"});
  LocalPOS.ProtocoloImpresora = "EPSON 2DA GEN HTTP";
  LocalPOS.IPImpresora = ext.Direccion();
  LocalPOS.Impresora.clear();
  LocalPOS.RequiereCodigoSupervisor = false;
  ventana_->Accion("actMainImprimirX")->trigger();
  QAction* cierreZ = ventana_->findChild<QAction*>("MenuItemCierreZ");
  ASSERT_NE(cierreZ, nullptr);
  cierreZ->trigger();
  ventana_->Accion("actMainAbrirCajonDeDinero")->trigger();
  std::vector<std::string> comandos;
  for (const auto& p : ext.Pedidos())
    comandos.push_back(nlohmann::json::parse(p["cuerpo"].get<std::string>())["command"].get<std::string>());
  EXPECT_EQ(comandos, (std::vector<std::string>{"0802", "0801", "0707"}));
  EXPECT_TRUE(pantallas_.empty());
  ASSERT_TRUE(EnlacesImpresion.ImpresoraFiscal);
  EXPECT_NE(EnlacesImpresion.ImpresoraFiscal(), nullptr);
  EXPECT_NE(EnlacesImpresion.ReimpresionFiscal(), nullptr);
}

}  // namespace
