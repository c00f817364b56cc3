// The main window on the demo company after a real login against the cloud
// stand-in: its initialisation, the interface by settings and role, and its
// closing and shutdown.
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uUnicaInstancia.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasLocales.h"
#include "einvoice/uServiciosAFIP.h"
#include "platform/TSQLite3Connection.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uResumenVenta.h"
#include "sale/uEnlacesVenta.h"
#include "services/uEnlacesServicios.h"
#include "shell/ShellPrueba.h"
#include "shell/uArranque.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/uLogin.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainTimers.h"
#include "shell/uRegistroExcepciones.h"
#include "services/uChequeos.h"
#include "support/TestUtil.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"
#include "sync/uContextoSincro.h"
#include "sync/uSyncThread.h"

namespace fs = std::filesystem;

namespace {

class VentanaPrincipalPrueba : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
  }

  // A window initialised (not shown), with the scanner hooks recorded.
  std::unique_ptr<TfrmMain> Ventana(bool pantallaCompleta = false) {
    EnlacesVentanaPrincipal.IniciarScannerSerial = [this](const std::string& puerto, QWidget* entrada,
                                                          std::function<void(int)> alCambiarEstado) {
      puertosScanner_.push_back(puerto);
      entradaScanner_ = entrada;
      estadoScanner_ = std::move(alCambiarEstado);
      return true;
    };
    auto v = std::make_unique<TfrmMain>(pantallaCompleta);
    v->UltimoUsuario = LocalPOS.lastuser;
    v->Incializar();
    return v;
  }

  // Appends a sale line named `nombre` to the window's lines table.
  static void AgregarRenglon(TfrmMain& v, const std::string& nombre) {
    TkbmMemTable* r = v.TablaEnMemoria("tblRenglones");
    ASSERT_NE(r, nullptr);
    r->Append();
    // Every amount of the line computed: zero unless set below. The local
    // table made from the cloud's model has its names in lower case.
    for (int i = 0; i < r->FieldCount(); ++i) {
      TField& f = r->Fields(i);
      const std::string n = f.FieldName();
      if (n.size() > 1 && (n[0] == 'r' || n[0] == 'R') && std::isalpha(static_cast<unsigned char>(n[1])))
        f.SetAsFloat(0);
    }
    r->FieldByName("idRenglon").SetAsInteger(r->RecordCount() + 1);
    r->FieldByName("sNombre").SetAsString(nombre);
    r->FieldByName("rCantidad").SetAsFloat(1);
    r->FieldByName("rPrecioU").SetAsFloat(100);
    r->FieldByName("rSubTotal").SetAsFloat(100);
    r->FieldByName("rTotal").SetAsFloat(100);
    r->Post();
  }

  std::vector<std::string> puertosScanner_;
  QWidget* entradaScanner_ = nullptr;
  std::function<void(int)> estadoScanner_;
};

TEST_F(VentanaPrincipalPrueba, LaInicializacionLlegaA30ConLasTablasEnMemoriaYElEsquemaAlDia) {
  EntrarDemo();
  // A working table missing locally is created from the cloud's model.
  Sql("DROP TABLE IF EXISTS Proveedores");
  Sql("DROP TABLE IF EXISTS PedidosItemsEliminados");
  ASSERT_FALSE(ExisteTabla("Proveedores"));

  TfrmMain v;
  v.MostrarLogin();
  EXPECT_EQ(v.PasoSplashAlcanzado, 30);
  ASSERT_NE(v.Splash, nullptr);
  EXPECT_EQ(v.Splash->Progreso(), 30);
  EXPECT_EQ(v.Splash->Texto(), "Terminado");
  EXPECT_TRUE(ExisteTabla("Proveedores"));
  EXPECT_FALSE(nube_->Peticiones().empty());

  // The working tables are in memory, under their component and local names.
  for (const char* t : {"Impuestos", "PuntosVenta", "Empresas", "Depositos", "Operadores", "Productos", "Clientes",
                        "Vendedores", "Promociones", "Proveedores"}) {
    TkbmMemTable* m = v.TablaEnMemoria(t);
    ASSERT_NE(m, nullptr) << t;
    EXPECT_TRUE(m->Active()) << t;
  }
  EXPECT_GT(v.TablaEnMemoria("Productos")->RecordCount(), 0);
  EXPECT_EQ(v.TablaEnMemoria("renglones"), v.TablaEnMemoria("tblRenglones"));
  EXPECT_EQ(v.TablaEnMemoria("tblRenglones")->RecordCount(), 0);
  EXPECT_EQ(v.TablaEnMemoria("NoExiste"), nullptr);

  // The first show: the schema brought up to date, the synchronisation timer
  // run once, the caption, and the splash freed by the queued start-up.
  EXPECT_TRUE(v.isVisible());
  EXPECT_TRUE(ExisteTabla("PedidosItemsEliminados"));
  EXPECT_TRUE(ExisteTabla("MotivosEliminacion"));
  EXPECT_EQ(v.EjecucionesTimerSincro, 1);
  EXPECT_FALSE(v.Creando);
  EXPECT_EQ(v.windowTitle().toStdString(), "Kestrova 0.1.0.0");
  QCoreApplication::processEvents();
  EXPECT_EQ(v.Splash, nullptr);
  // The synchronisation, the spooler and the CAEA informing reach this window.
  EXPECT_EQ(VentanaSincro(), static_cast<IVentanaSincro*>(&v));
  EnlacesServicios.VentanaSpooler()->MostrarIconoSpooler("Imprimiendo", false);
  EXPECT_TRUE(v.imgSpooler->isVisibleTo(&v));
  EXPECT_EQ(v.imgSpooler->toolTip().toStdString(), "Imprimiendo");
  EnlacesServicios.MostrarErrorCAEA("Error al informar CAEA");
  EXPECT_TRUE(v.imgCAEA->isVisibleTo(&v));
  EnlacesServicios.OcultarIconoCAEA();
  EXPECT_FALSE(v.imgCAEA->isVisibleTo(&v));
  v.FormClose();
}

TEST_F(VentanaPrincipalPrueba, LaSincronizacionDesdeLaVentanaTerminaYReacomodaLaInterfaz) {
  EntrarDemo();
  auto v = Ventana();
  v->show();
  QCoreApplication::processEvents();
  // More than a minute after the initialisation began, and a period after
  // the last good pass, the timer starts a pass.
  v->InicioInicializacion = Now() - 3.0 / (24 * 60);
  LocalPOS.UltimaSincronizacion = Now() - 10.0 / (24 * 60);
  v->tmrSincronizarTimer();
  ASSERT_NE(v->HiloSincro, nullptr);
  QElapsedTimer reloj;
  reloj.start();
  while (v->HiloSincro != nullptr && reloj.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(v->HiloSincro, nullptr);
  EXPECT_FALSE(v->pbSincro->isVisibleTo(v.get()));
  // The pass's caption is gone: cleared, or already the clock timer's "how
  // long ago" when it ticked before this loop saw the end (a loaded machine).
  const std::string etiqueta = v->lblSincro->text().toStdString();
  EXPECT_TRUE(etiqueta.empty() || etiqueta.rfind("Sincronizado ", 0) == 0) << etiqueta;
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, ElPuntoDeVentaDelEncabezado) {
  EntrarDemo();
  auto v = Ventana();
  const std::string base = LocalPOS.sDescripcionSucursal + " [" + std::to_string(LocalPOS.IdSucursalActual.Get()) +
                           "] - " + LocalPOS.sDescripcion + "[" + std::to_string(LocalPOS.IdPVActual) + "]";
  // The tax authority's addresses of each environment.
  struct Direcciones {
    std::string WSFE, WSAA, MTXCA;
    bool operator==(const Direcciones&) const = default;
  };
  const auto registradas = [] {
    return Direcciones{ServicioWSFEv1().Direccion, ServicioLoginCMS().Direccion, ServicioWSMTXCA().Direccion};
  };
  Direcciones de[2];
  for (const bool produccion : {false, true}) {
    RegistrarMetadatosWSFEv1(produccion);
    RegistrarMetadatosLoginCMS(produccion);
    RegistrarMetadatosMTXCA(produccion);
    de[produccion] = registradas();
  }
  ASSERT_NE(de[false].WSFE, de[true].WSFE);
  ASSERT_NE(de[false].WSAA, de[true].WSAA);
  ASSERT_NE(de[false].MTXCA, de[true].MTXCA);

  // Homologation first, so the process ends the test on production as it
  // started.
  for (const bool produccion : {false, true}) {
    LocalPOS.bFEEnProduccion = produccion;
    v->ActualizarPV();
    EXPECT_EQ(v->lblPuntoDeVenta->text().toStdString(),
              produccion ? base : base + " Factura Electronica en Homologación");
    EXPECT_EQ(registradas(), de[produccion]) << produccion;
  }
  EXPECT_EQ(v->lblDireccion->text().toStdString(), LocalPOS.sDomicilio + " / " + LocalPOS.sLocalidad);
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, LaInterfazSigueALaConfiguracion) {
  EntrarDemo();
  {
    // One depot: no replenishment order.
    auto v = Ventana();
    ASSERT_EQ(v->TablaEnMemoria("Depositos")->RecordCount(), 1);
    EXPECT_FALSE(v->Accion("actMovStockPedidoReposicion")->isVisible());
    v->FormClose();
  }
  Sql("INSERT INTO Depositos (id, idEmpresa, idDeposito, sDescripcion) SELECT 'deposito-2', idEmpresa, 2, 'Segundo' "
      "FROM Depositos LIMIT 1");
  auto v = Ventana();
  EXPECT_TRUE(v->Accion("actMovStockPedidoReposicion")->isVisible());

  // Three price lists, no branch default.
  LocalPOS.iCantidadListasDePrecios = 3;
  LocalPOS.iListaDePreciosPredeterminada = 0;
  v->AcomodarInterfazAConfiguracion();
  ASSERT_EQ(v->sbListaPrecios->count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(v->sbListaPrecios->itemText(i).toStdString(), "LISTA PRECIOS " + std::to_string(i + 1) + " (F7)");
  EXPECT_TRUE(v->Accion("actMainCambiarLista")->isVisible());

  // Tables: the table command names the current table.
  const std::pair<int, const char*> mesas[] = {{12, "Mesa 12 (F9)"}, {0, "Mostrador (F9)"}};
  LocalPOS.iCantidadDeMesas = 20;
  for (const auto& [mesa, caption] : mesas) {
    v->MesaActual = mesa;
    v->AcomodarInterfazAConfiguracion();
    EXPECT_EQ(v->Accion("actMainMesa")->text().toStdString(), caption);
    EXPECT_TRUE(v->Accion("actMainMesa")->isVisible());
  }

  // The checkout button follows the LAN orders setting.
  for (const auto& [lan, caption] : {std::pair{true, "GUARDAR (F10)"}, std::pair{false, "COBRAR (F10)"}}) {
    LocalPOS.HacerPedidosEnLAN = lan;
    v->AcomodarInterfazAConfiguracion();
    EXPECT_EQ(v->Accion("actMainGrabar")->text().toStdString(), caption);
  }

  // A serial scanner with a blank port starts no thread; with a port it does.
  LocalPOS.UsarScannerSerial = true;
  LocalPOS.PuertoScannerSerial = "   ";
  v->ReiniciarScanner();
  EXPECT_TRUE(puertosScanner_.empty());
  EXPECT_FALSE(v->imgScannerSerial->isVisibleTo(v.get()));
  LocalPOS.PuertoScannerSerial = " /dev/ttyS7 ";
  v->ReiniciarScanner();
  EXPECT_EQ(puertosScanner_, std::vector<std::string>{"/dev/ttyS7"});
  EXPECT_TRUE(v->imgScannerSerial->isVisibleTo(v.get()));
  // On the sale screen's product entry, the icon following the scanner.
  ASSERT_NE(entradaScanner_, nullptr);
  EXPECT_EQ(entradaScanner_->objectName().toStdString(), "edtProducto");
  EXPECT_EQ(v->imgScannerSerial->toolTip().toStdString(), "Scanner desactivado");
  ASSERT_TRUE(estadoScanner_);
  estadoScanner_(1);
  EXPECT_EQ(v->imgScannerSerial->toolTip().toStdString(), "Scanner activo");
  estadoScanner_(2);
  EXPECT_EQ(v->imgScannerSerial->toolTip().toStdString(), "Error en el scanner");
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, LosTotalesDeLaVentaSiguenALaCondicionDeLaEmpresa) {
  EntrarDemo();
  auto v = Ventana();
  TPantallaVenta* p = v->findChild<TPantallaVenta*>();
  ASSERT_NE(p, nullptr);
  TResumenVenta& r = *p->pnlTotales;
  const auto visibles = [&r] {
    return std::vector<bool>{!r.pnlTotalNeto->isHidden(), !r.pnlTotalDescuentos->isHidden(),
                             !r.pnlTotalImpuestos->isHidden(), !r.pnlTotal->isHidden()};
  };
  const auto alturaEsperada = [&r] {
    int alto = r.pnlTotal->sizeHint().height();
    for (QWidget* w : {r.pnlTotalNeto, r.pnlTotalDescuentos, r.pnlTotalImpuestos})
      if (!w->isHidden()) alto += w->sizeHint().height();
    return alto;
  };
  // Condition, discount cap -> net, discounts, taxes, total shown. The
  // Monotributo company hides net and taxes for good: a later
  // Responsable Inscripto pass does not bring them back.
  struct Caso {
    const char* condicion;
    double tope;
    std::vector<bool> paneles;
  };
  const Caso casos[] = {
      {"Responsable Inscripto", 0, {true, true, true, true}},
      {"Responsable Inscripto", 15, {true, true, true, true}},
      {"Responsable Monotributo", 0, {false, false, false, true}},
      {"Responsable Monotributo", 15, {false, true, false, true}},
      {"Responsable Inscripto", 0, {false, true, false, true}},
  };
  for (const Caso& c : casos) {
    LocalPOS.sCondicionIVA = c.condicion;
    LocalPOS.rTopeDescuento = c.tope;
    v->AcomodarInterfazAConfiguracion();
    EXPECT_EQ(visibles(), c.paneles) << c.condicion << " " << c.tope;
    EXPECT_EQ(v->Accion("actMainDescuentos")->isVisible(), c.tope != 0) << c.condicion;
    EXPECT_EQ(r.height(), alturaEsperada()) << c.condicion << " " << c.tope;
  }
  // The header of the lines: no discount title, the unit price 110 px (at
  // 96 dpi) left of the subtotal.
  TTituloRenglon& t = *p->pnlTituloRenglon;
  t.resize(900, t.height());
  v->AcomodarInterfazAConfiguracion();
  EXPECT_TRUE(t.lblTitDescuento->isHidden());
  EXPECT_EQ(t.lblTitPrecioU->x(),
            t.lblTitSubTotal->x() - static_cast<int>(110 * t.logicalDpiX() / 96.0 + 0.5));
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, SinPermisoDeStockNoHayColumnaDeStock) {
  EntrarDemo();
  LocalPOS.VersionDatos = 14;
  Sql("INSERT INTO PermisosXRol (id, idEmpresa, idRol, sPermiso, bPermitido) SELECT 'permiso-stock', idEmpresa, "
      "idRol, 'actStock', 'F' FROM Operadores WHERE sOperador = 'admin'");
  auto v = Ventana();
  EXPECT_TRUE(v->SinVerStock);
  EXPECT_TRUE(v->ProductosGrid->isColumnHidden(4));
  Sql("DELETE FROM PermisosXRol WHERE id = 'permiso-stock'");
  v->AcomodarInterfazAConfiguracion();
  EXPECT_FALSE(v->SinVerStock);
  EXPECT_FALSE(v->ProductosGrid->isColumnHidden(4));
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, SalirConRenglonesRegistraLosMotivosYLaVentaEliminada) {
  EntrarDemo();
  auto v = Ventana();
  v->show();
  QCoreApplication::processEvents();
  AgregarRenglon(*v, "Café");
  AgregarRenglon(*v, "Medialuna");
  LocalPOS.UsarMotivosEliminacionMostrador = true;
  // A totals error would open a modal box: recorded instead.
  std::vector<std::string> errores;
  EnlacesVenta.MostrarError = [&](const std::string& titulo, const std::string& texto) {
    errores.push_back(titulo + "|" + texto);
  };
  int motivosPedidos = 0;
  EnlacesVentanaPrincipal.MotivoEliminacion = [&] {
    ++motivosPedidos;
    return TRespuestaMotivo{1, "1"};
  };
  const auto eliminadas = [] {
    return ObtenerValorTablaReal("IFNULL(SUM(rCanVentasEliminadas),0)", "Cajas", "");
  };
  const double antes = eliminadas();

  // Refused at the question: nothing is written, the settings are saved.
  respuestaTematica_ = 7;
  EXPECT_FALSE(v->FormCloseQuery());
  EXPECT_TRUE(AlgunaCaja("Confirmación|¿Confirma que desea salir?. Los items cargados se eliminarán uno a uno."));
  EXPECT_EQ(motivosPedidos, 0);

  respuestaTematica_ = 6;
  EXPECT_TRUE(v->FormCloseQuery());
  EXPECT_EQ(motivosPedidos, 1);
  EXPECT_EQ(ObtenerValorTablaInt("COUNT(*)", "PedidosItemsEliminados", "idMotivo = '1' AND iMesa = 0"), 2);
  EXPECT_EQ(ObtenerValorTabla("sLinea", "PedidosItemsEliminados", "sLinea = 'Café'"), "Café");
  EXPECT_EQ(ObtenerValorTabla("sOperador", "PedidosItemsEliminados", "sLinea = 'Café'"), LocalPOS.lastuser);
  EXPECT_EQ(ObtenerValorTablaInt("COUNT(*)", "PedidosItemsEliminados", "InsertedOn = fEliminacion"), 2);
  // The discarded sale is counted in the open cash box (the demo company has
  // none: one is opened for it, its totals at zero).
  EXPECT_EQ(eliminadas(), antes + 1);
  EXPECT_TRUE(errores.empty()) << errores.front();
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, SalirSinRenglonesPreguntaLoCorto) {
  EntrarDemo();
  auto v = Ventana();
  respuestaTematica_ = 6;
  EXPECT_TRUE(v->FormCloseQuery());
  EXPECT_TRUE(AlgunaCaja("Confirmación|¿Confirma que desea salir?"));
  EXPECT_FALSE(AlgunaCaja("uno a uno"));
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, ElCodigoDeSupervisorSoloCuandoHaySupervisoresYElOperadorNoLoEs) {
  EntrarDemo();
  LocalPOS.PedirCodigoDeSupervisorAlSalir = true;
  respuestaTematica_ = 6;
  struct Caso {
    const char* nombre;
    const char* sql;  // the supervisor codes of the operators
    bool pedido;
  };
  const Caso casos[] = {
      {"sin supervisores", "UPDATE Operadores SET iCodigoSupervisor = NULL", false},
      {"otro operador es supervisor",
       "UPDATE Operadores SET iCodigoSupervisor = CASE WHEN sOperador = 'admin' THEN NULL ELSE 4321 END", true},
      {"el operador es supervisor", "UPDATE Operadores SET iCodigoSupervisor = 4321", false},
  };
  if (!ExisteTablaCampo("Operadores", "iCodigoSupervisor")) GTEST_SKIP() << "Operadores sin iCodigoSupervisor";
  // A second operator, so that another one can hold a code.
  Sql("INSERT INTO Operadores (id, idEmpresa, sOperador, sClave, sEMail, idRol, rTopeDescuento) SELECT 'operador-2', "
      "idEmpresa, 'cajero2', sClave, 'cajero2@demo.com', idRol, 0 FROM Operadores WHERE sOperador = 'admin'");
  for (const Caso& c : casos) {
    Sql(c.sql);
    auto v = Ventana();
    int pedidos = 0;
    v->PedirCodigoSupervisor = [&](const std::string& titulo, const std::string& texto, std::string&) {
      ++pedidos;
      EXPECT_EQ(titulo, "Código de Supervisor");
      EXPECT_EQ(texto, "Para poder salir de Kestrova, ingrese el código de Supervisor:");
      return false;  // cancelled
    };
    EXPECT_EQ(v->FormCloseQuery(), !c.pedido) << c.nombre;
    EXPECT_EQ(pedidos, c.pedido ? 1 : 0) << c.nombre;
    v->FormClose();
  }
}

TEST_F(VentanaPrincipalPrueba, ConPantallaCompletaLaCuentaRegresivaDe30Segundos) {
  EXPECT_TRUE(OpcionPantallaCompleta({"kestrova", "--fullscreen"}));
  EXPECT_TRUE(OpcionPantallaCompleta({"kestrova", "-F"}));
  EXPECT_FALSE(OpcionPantallaCompleta({"kestrova", "--otra"}));
  EntrarDemo();
  std::vector<int> cuentas;
  int resultado = 2;
  EnlacesVentanaPrincipal.CuentaRegresiva = [&](int segundos) {
    cuentas.push_back(segundos);
    return resultado;
  };
  auto v = Ventana(true);
  EXPECT_FALSE(v->Accion("actMainPantallaCompleta")->isVisible());
  EXPECT_FALSE(v->FormCloseQuery());
  resultado = 6;
  EXPECT_TRUE(v->FormCloseQuery());
  EXPECT_EQ(cuentas, (std::vector<int>{30, 30}));
  EXPECT_TRUE(cajas_.empty());
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, AlSalirNingunHiloSobreviveYElBloqueoSeBorra) {
  EntrarDemo();
  const std::string bloqueo = UnicaInstancia.ArchivoBloqueo();
  ASSERT_TRUE(fs::exists(bloqueo));
  {
    TfrmMain* v = new TfrmMain();
    v->setAttribute(Qt::WA_DeleteOnClose);
    v->MostrarLogin();
    QCoreApplication::processEvents();
    ASSERT_NE(v->HiloToken, nullptr);
    // A pass running when the window closes is stopped and waited for.
    v->InicioInicializacion = Now() - 3.0 / (24 * 60);
    LocalPOS.UltimaSincronizacion = Now() - 10.0 / (24 * 60);
    v->tmrSincronizarTimer();
    ASSERT_TRUE(SincronizacionEnCurso());
    respuestaTematica_ = 6;
    QPointer<TfrmMain> ventana(v);
    // Closed as the user closes it; the window frees itself.
    EXPECT_TRUE(v->close());
    EXPECT_FALSE(SincronizacionEnCurso());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
    EXPECT_EQ(VentanaPrincipal(), nullptr);
  }
  LiberarGuarda();
  EXPECT_FALSE(fs::exists(bloqueo));
}

TEST_F(VentanaPrincipalPrueba, LosChequeosPreguntanAlServicioConfiguradoYSeDetienenAntesDeCerrarLaBase) {
  EntrarDemo();
  // The world-time service is a setting: here the stand-in on the loopback.
  LocalPOS.URLHoraInternet = nube_->BaseHost();
  nube_->Responder("GET", "^/api/timezone/Etc/utc$", 200,
                   R"({"utc_datetime":"2026-12-18T10:30:00.000000+00:00","client_ip":"203.0.113.9"})");
  auto v = Ventana();
  // Shutdown stops the scanner after the checkers and before it waits for
  // the threads that free themselves: by then the checkers must be gone and
  // the connection still open.
  bool chequeosDetenidos = false;
  bool baseAbierta = false;
  EnlacesVentanaPrincipal.DetenerScannerSerial = [&] {
    chequeosDetenidos = v->ChequeoHora == nullptr && v->ChequeoAPI == nullptr;
    baseAbierta = ConexionGlobal != nullptr && ConexionGlobal->Connected();
  };
  ASSERT_NE(v->ChequeoHora, nullptr);
  ASSERT_NE(v->ChequeoAPI, nullptr);
  EXPECT_TRUE(v->ChequeoHora->Started());
  EXPECT_TRUE(v->ChequeoAPI->Started());
  EXPECT_EQ(v->ChequeoAPI->URLBase + "/", LocalPOS.URLApi);
  // The one-second timer reads the window's checkers.
  auto* timers = v->findChild<TMainTimers*>();
  ASSERT_NE(timers, nullptr);
  EXPECT_EQ(timers->ChequeoHora, v->ChequeoHora.get());
  EXPECT_EQ(timers->ChequeoAPI, v->ChequeoAPI.get());
  // Both asked the stand-in.
  EXPECT_TRUE(Esperar([&] { return v->ChequeoHora->IPPublica.Get() == "203.0.113.9"; }));
  EXPECT_TRUE(Esperar([&] { return !nube_->Peticiones("GET", "^/api/$").empty(); }));

  v->FormClose();
  EXPECT_TRUE(chequeosDetenidos);
  EXPECT_TRUE(baseAbierta);
  EXPECT_EQ(v->ChequeoHora, nullptr);
  EXPECT_EQ(timers->ChequeoHora, nullptr);
  EXPECT_EQ(timers->ChequeoAPI, nullptr);
}

TEST_F(VentanaPrincipalPrueba, LaNubeDeLaDemoLeDaLaHoraAlChequeoDelReloj) {
  EntrarDemo();
  // As make run points it: the world-time service is the cloud stand-in's
  // host, answered by the stand-in's own route (nothing scripted).
  LocalPOS.URLHoraInternet = nube_->BaseHost();
  auto v = Ventana();
  ASSERT_NE(v->ChequeoHora, nullptr);
  EXPECT_TRUE(Esperar([&] { return v->ChequeoHora->IPPublica.Get() == "127.0.0.1"; }));
  EXPECT_TRUE(v->ChequeoHora->HoraLeida);
  EXPECT_NEAR(v->ChequeoHora->HoraInternet, Now(), 60.0 / 86400);
  EXPECT_FALSE(RelojDelEquipoErroneo(*v->ChequeoHora, Now()));
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, UnErrorDeLaInicializacionQuedaEnElRegistroYLaVentanaArranca) {
  EntrarDemo();
  // The quick-access panels fail once, late in the initialisation (the
  // working tables are loaded by then).
  bool fallar = true;
  EnlacesVentanaPrincipal.CargarBotonesAccesoRapido = [&fallar](int) {
    if (std::exchange(fallar, false)) throw std::runtime_error("no se pudo crear el teclado numérico");
  };
  const std::string archivo = ObtenerDirectorioLog() + "Exception.log";
  {
    TfrmMain v;
    ASSERT_NE(v.RegistroExcepciones, nullptr);
    EXPECT_EQ(TRegistroExcepciones::Activo(), v.RegistroExcepciones.get());
    v.MostrarLogin();
    EXPECT_EQ(v.RegistroExcepciones->Archivo(), archivo);
    EXPECT_NE(LeerArchivo(archivo).find(" Incializar: no se pudo crear el teclado numérico"), std::string::npos)
        << LeerArchivo(archivo);
    EXPECT_TRUE(AlgunaCaja("Error|Se produjo un error no controlado: no se pudo crear el teclado numérico"));
    // What follows the failed step still ran, and the window is up.
    EXPECT_TRUE(v.tmrSincronizar->isActive());
    EXPECT_NE(v.HiloToken, nullptr);
    EXPECT_TRUE(v.isVisible());
    v.FormClose();
  }
  EXPECT_EQ(TRegistroExcepciones::Activo(), nullptr);
}

TEST_F(VentanaPrincipalPrueba, ElTemaDeLaConfiguracionRecoloreaLosIconosDeEstado) {
  EntrarDemo();
  const int tamanioAntes = TKestrovaTheme::Instancia().TamanioFuente;
  {
    auto v = Ventana();
    // The sale-line rows' looks.
    ASSERT_NE(v->TemaBotonRenglon, nullptr);
    ASSERT_NE(v->TemaBotonEliminarRenglon, nullptr);
    ASSERT_NE(v->IconosRenglon, nullptr);
    EXPECT_EQ(v->TemaBotonRenglon->SliceScaling, (TMargenes{18, 18, 18, 18}));
    EXPECT_EQ(v->TemaBotonEliminarRenglon->EspacioTextoBoton, 6);
    ASSERT_EQ(v->IconosRenglon->Imagenes.size(), 4u);
    EXPECT_NE(v->IconosRenglon->Imagenes[2].find("M6 19c0 1.1.9 2 2 2h8"), std::string::npos);
    EXPECT_NE(v->IconosRenglon->Imagenes[2].find(TKestrovaTheme::TextoColor(TKestrovaTheme::Instancia().ColorTextoBoton)),
              std::string::npos);

    auto* clima = v->findChild<TVisorSVG*>("imgClima");
    ASSERT_NE(clima, nullptr);
    const struct {
      const char* apariencia;
      bool oscuro;
      const char* icono;   // colour of the plain status icons
      const char* dibujo;  // colour of the weather drawing
    } casos[] = {{"Oscuro", true, "#ffffff", "White"}, {"Claro", false, "#000000", "Black"}};
    for (const auto& c : casos) {
      LocalPOS.Apariencia = c.apariencia;
      clima->SetSVG(
          R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#000000" d="M0 0h12v12H0z"/>)"
          R"(<path fill="#A9CCDB" d="M12 12h12v12H12z"/></svg>)");
      v->AplicarTemaMain();
      EXPECT_EQ(TemaOscuro, c.oscuro) << c.apariencia;
      // Every status icon is a drawing: the plain ones in the theme's icon
      // colour (the cloud API's too, once connected), the warnings red.
      EXPECT_EQ(IconoAPI(asConnected, Now(), 60, Now()).Color.name().toStdString(), c.icono) << c.apariencia;
      for (const char* nombre : {"imgSpooler", "imgLock", "imgScannerSerial", "imgCAEA", "imgCliSiTef"}) {
        auto* icono = v->findChild<TVisorSVG*>(nombre);
        ASSERT_NE(icono, nullptr) << nombre;
        EXPECT_NE(icono->SVG().find(c.dibujo), std::string::npos) << nombre << " " << c.apariencia;
      }
      EXPECT_NE(v->imgDiscFull->SVG().find("Red"), std::string::npos) << c.apariencia;
      // A failing spooler's warning stays red through a theme change.
      v->MostrarIconoSpooler("Error de impresión", true);
      v->AplicarTemaMain();
      EXPECT_NE(v->imgSpooler->SVG().find("Red"), std::string::npos) << c.apariencia;
      v->MostrarIconoSpooler("Imprimiendo", false);
      EXPECT_NE(v->imgSpooler->SVG().find(c.dibujo), std::string::npos) << c.apariencia;
      EXPECT_EQ(clima->SVG().find("#A9CCDB"), std::string::npos) << c.apariencia;
      EXPECT_NE(clima->SVG().find(c.dibujo), std::string::npos) << clima->SVG();
    }
    v->FormClose();
  }
  // The base font size the window measured goes with it.
  EXPECT_EQ(TKestrovaTheme::Instancia().TamanioFuente, tamanioAntes);
}

TEST_F(VentanaPrincipalPrueba, LosBotonesDelEncabezadoNombranLasTeclasEnUso) {
  EntrarDemo();
  auto v = Ventana();
  // The caption of each button names its command's key as this platform
  // writes it; the layout's Command key is Ctrl here (Command on macOS).
  const struct {
    TBotonSVG* boton;
    const char* accion;
    const char* caption;
  } casos[] = {
#ifdef Q_OS_MACOS
      {v->Header->btnMenu, "actMainMostrarMenu", "☰ (⌘,)"},
      {v->Header->btnOpciones, "actConfigOpciones", "OPCIONES (⌥O)"},
      {v->Header->btnSalir, "actMainSalir", "SALIR (⌘Q)"},
#else
      {v->Header->btnMenu, "actMainMostrarMenu", "☰ (CTRL+,)"},
      {v->Header->btnOpciones, "actConfigOpciones", "OPCIONES (ALT+O)"},
      {v->Header->btnSalir, "actMainSalir", "SALIR (CTRL+Q)"},
#endif
  };
  for (int vuelta = 0; vuelta < 2; ++vuelta) {
    for (const auto& c : casos) {
      EXPECT_EQ(c.boton->text().toStdString(), c.caption) << c.accion;
      const QKeySequence tecla = v->Accion(c.accion)->shortcut();
      ASSERT_FALSE(tecla.isEmpty()) << c.accion;
#ifndef Q_OS_MACOS
      // The Super key is the desktop's: no command of the window waits on it.
      EXPECT_FALSE(tecla[0].keyboardModifiers() & Qt::MetaModifier) << c.accion;
#endif
    }
    // Restyling the header (a theme change) keeps the captions.
    v->AplicarTemaMain();
  }
#ifndef Q_OS_MACOS
  EXPECT_EQ(v->Accion("actMainSalir")->text().toStdString(), "Salir (Ctrl+Q)");
#endif
  // Without web apps of the company the header offers no blank buttons.
  for (QWidget* b : {static_cast<QWidget*>(v->Header->btnWebApps1), static_cast<QWidget*>(v->Header->btnWebApps2),
                     static_cast<QWidget*>(v->Header->btnWebApps3)})
    EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
  v->FormClose();
}

TEST_F(VentanaPrincipalPrueba, ElPanelDeSincronizacionDejaLugarAlCandadoDeUnaNubeSegura) {
  EntrarDemo();
  // Notices of the window's first show are logged, not waited for.
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  const std::string antes = LocalPOS.URLApi;
  const struct {
    const char* url;
    bool candado;
  } casos[] = {{"https://127.0.0.1:9/api/", true}, {"http://127.0.0.1:9/api/", false}};
  for (const auto& c : casos) {
    LocalPOS.URLApi = c.url;
    TfrmMain v;
    v.resize(1280, 800);
    v.MostrarLogin();
    QCoreApplication::processEvents();
    EXPECT_EQ(!v.imgLock->isHidden(), c.candado) << c.url;
    EXPECT_EQ(v.imgLock->width(), 36) << c.url;
    const int panel = v.pnlBotonesRapidos->width();
    ASSERT_GT(panel, 100) << c.url;
    const int esperado = c.candado ? panel - 36 - 16 : panel;
    EXPECT_EQ(v.pnlSincro->minimumWidth(), esperado) << c.url;
    EXPECT_EQ(v.pnlSincro->maximumWidth(), esperado) << c.url;
    EXPECT_TRUE(v.pnlSincro->isAncestorOf(v.lblSincro));
    // A wider window widens the quick-access panel, and the panel follows.
    v.resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_NE(v.pnlBotonesRapidos->width(), panel) << c.url;
    EXPECT_EQ(v.pnlSincro->maximumWidth(), c.candado ? v.pnlBotonesRapidos->width() - 52 : v.pnlBotonesRapidos->width())
        << c.url;
    v.FormClose();
  }
  LocalPOS.URLApi = antes;
}

TEST_F(VentanaPrincipalPrueba, LaEntradaDeProductoDeLaVentanaBuscaYAgregaPorCodigoYCodigoDeBarras) {
  EntrarDemo();
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  auto v = Ventana();
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(v->AreaVenta()->isAncestorOf(p->edtProducto));
  // Typing starts the search (the entry's change event); Enter adds the
  // product the code or the barcode names, through the window's indexes of
  // the catalogue.
  const char* codigos[] = {"0001", "7790000001014"};
  int renglones = 0;
  for (const char* codigo : codigos) {
    QTest::keyClicks(p->edtProducto, codigo);
    EXPECT_TRUE(p->tmrBuscarProducto->isActive()) << codigo;
    QTest::keyClick(p->edtProducto, Qt::Key_Return);
    EXPECT_EQ(v->TablaEnMemoria("tblRenglones")->RecordCount(), ++renglones) << codigo;
    EXPECT_TRUE(p->edtProducto->text().isEmpty()) << codigo;
  }
  v->FormClose();
}

// The contrast ratio of two opaque colours (1 to 21), as readability
// guidelines measure it.
double Contraste(const QColor& a, const QColor& b) {
  const auto luminancia = [](const QColor& c) {
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
  };
  const double x = luminancia(a), y = luminancia(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A colour with its transparency laid over an opaque background.
QColor Sobre(const QColor& c, const QColor& fondo) {
  const double a = c.alphaF();
  return QColor::fromRgbF(c.redF() * a + fondo.redF() * (1 - a), c.greenF() * a + fondo.greenF() * (1 - a),
                          c.blueF() * a + fondo.blueF() * (1 - a));
}

// The sale's product entry and its tool row in both themes: the entry's
// hint reads against its background, and no control of the row shows as an
// empty sliver (a combo with nothing to choose, a button with no caption:
// the diners' button, which belongs to a table and is hidden at the counter),
// every shown control keeps the width it asks for.
TEST_F(VentanaPrincipalPrueba, LaEntradaYLaFilaDeHerramientasDeLaVentaSeLeenEnAmbosTemas) {
  EntrarDemo();
  auto v = Ventana();
  v->resize(1280, 768);
  v->show();
  TPantallaVenta* p = PantallaVentaActual();
  ASSERT_NE(p, nullptr);
  QWidget* fila = v->findChild<QWidget*>("pnlHerramientasVenta");
  ASSERT_NE(fila, nullptr);
  for (const char* apariencia : {"Claro", "Oscuro"}) {
    SCOPED_TRACE(apariencia);
    LocalPOS.Apariencia = apariencia;
    v->AplicarTemaMain();
    QCoreApplication::processEvents();
    const QPalette pal = p->edtProducto->palette();
    const QColor fondo = pal.color(QPalette::Base);
    EXPECT_GE(Contraste(Sobre(pal.color(QPalette::PlaceholderText), fondo), fondo), 4.5)
        << pal.color(QPalette::PlaceholderText).name(QColor::HexArgb).toStdString() << " sobre "
        << fondo.name().toStdString();
    for (QWidget* w : fila->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!w->isVisibleTo(v.get())) continue;
      SCOPED_TRACE(w->objectName().toStdString());
      if (auto* c = qobject_cast<QComboBox*>(w)) {
        EXPECT_GT(c->count(), 0);
      }
      if (auto* b = qobject_cast<QToolButton*>(w)) {
        EXPECT_FALSE(b->text().trimmed().isEmpty());
      }
      EXPECT_GE(w->width(), std::min(w->sizeHint().width(), fila->width()));
    }
  }
  // The demo has tables; the sale on screen is the counter's.
  ASSERT_GT(LocalPOS.iCantidadDeMesas, 0);
  EXPECT_FALSE(v->sbComensales->isVisibleTo(v.get()));
  v->FormClose();
}

}  // namespace
