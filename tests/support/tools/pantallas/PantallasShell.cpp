// The forms of the shell library: the login window (empty, filled, and
// checking the system on a first start), its questions, the password
// change, the supervisor login, the point-of-sale choice, and the main
// window as it opens after the login.
#include "support/tools/pantallas/Pantallas.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "platform/TkbmMemTable.h"
#include "services/uChequeos.h"
#include "shell/uChangePass.h"
#include "shell/uLogin.h"
#include "shell/uLoginPermisos.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainAvisos.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainDispositivos.h"
#include "shell/ventana/uMainNotificaciones.h"
#include "shell/ventana/uMainTimers.h"
#include "shell/uSeleccionarPV.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// The login reads the settings of the data folder: a folder of its own, so
// drawing never touches the user's.
// removed with everything in it when the program ends.
struct TCarpetaDeDibujo {
  std::string ruta;
  TCarpetaDeDibujo() {
    char plantilla[] = "/tmp/kestrova-pantallas-XXXXXX";
    if (const char* d = mkdtemp(plantilla)) ruta = d;
  }
  ~TCarpetaDeDibujo() {
    std::error_code ec;
    if (!ruta.empty()) std::filesystem::remove_all(ruta, ec);
  }
};

void CarpetaDeDibujo() {
  static const TCarpetaDeDibujo carpeta;
  if (!carpeta.ruta.empty()) setenv("XDG_CONFIG_HOME", carpeta.ruta.c_str(), 1);
}

// The login always loads the light theme; the dark drawing themes it again.
std::unique_ptr<TfrmLogin> Login(const std::function<void(TfrmLogin&)>& preparar) {
  CarpetaDeDibujo();
  const bool oscuro = TemaOscuro;
  auto f = std::make_unique<TfrmLogin>();
  f->Timer1->stop();
  f->tmrAutoLogin->stop();
  if (oscuro) {
    CargarTema(f.get(), "Kestrova", "Oscuro", 100);
    AplicarTema(f.get());
    f->PrepararImagenes();
  }
  f->lblInfo->setText("Versión: 0.1.0.0  |  IP Local: 192.168.0.25");
  preparar(*f);
  return f;
}

TkbmMemTable& PuntosDeVenta() {
  static TkbmMemTable pv;
  if (pv.FieldCount() == 0) {
    pv.AddFieldDef("idsucursal", TFieldType::ftInteger);
    pv.AddFieldDef("idpv", TFieldType::ftInteger);
    pv.AddFieldDef("sdescripcion", TFieldType::ftString, 100);
    pv.CreateTable();
    pv.AppendRecord({TValor::Entero(1), TValor::Entero(1), TValor::Texto("Caja 1 - Casa central")});
    pv.AppendRecord({TValor::Entero(1), TValor::Entero(2), TValor::Texto("Caja 2 - Casa central")});
    pv.AppendRecord({TValor::Entero(2), TValor::Entero(7), TValor::Texto("Salón - Sucursal Norte")});
  }
  return pv;
}

// The main window of the demo company after the login, as its settings and
// the administrator's role shape it (no database: every permission granted).
std::unique_ptr<QWidget> VentanaPrincipalDemo() {
  CarpetaDeDibujo();
  LocalPOS.sNombreFantasia = "Almacén Demo";
  LocalPOS.sDescripcionSucursal = "Casa central";
  LocalPOS.IdSucursalActual = 1;
  LocalPOS.sDescripcion = "Caja 1";
  LocalPOS.IdPVActual = 1;
  LocalPOS.sDomicilio = "Av. Siempre Viva 742";
  LocalPOS.sLocalidad = "Córdoba";
  LocalPOS.bFEEnProduccion = false;
  LocalPOS.iCantidadListasDePrecios = 3;
  LocalPOS.lastuser = "admin@demo";
  // The window applies the theme of the settings itself; its checkers ask
  // a closed port of the loopback.
  LocalPOS.Apariencia = TemaOscuro ? "Oscuro" : "Claro";
  LocalPOS.Color = "Kestrova";
  LocalPOS.URLApi = "http://127.0.0.1:9/api/";
  LocalPOS.URLHoraInternet = "http://127.0.0.1:9";
  auto v = std::make_unique<TfrmMain>();
  v->pnlOperador->setText("Usuario: admin@demo");
  v->lblFecha->setText("Viernes, 18 de Diciembre");
  v->lblReloj->setText("10:30");
  v->lblInfo->setText("Listo");
  v->ActualizarPV();
  v->AcomodarInterfazAConfiguracion();
  v->sbVendedor->addItem("Demo, Admin");
  v->imgDiscFull->hide();
  v->setWindowTitle("Kestrova 0.1.0.0");
  CargarTema(v.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(v.get());
  return v;
}

// The main window with its status services, the clock at a fixed time, the
// status bar as the one-second tick leaves it for a link state, a clock
// check and a last synchronisation `horasSincro` hours old.
std::unique_ptr<QWidget> VentanaConEstado(TAPIStatus estado, bool relojMal, double horasSincro) {
  // The checkers are never started: their results are set by hand.
  static TCheckAPIConnection api(true, "http://127.0.0.1:9");
  static TCheckInternetTime hora(true);
  auto w = VentanaPrincipalDemo();
  auto* v = static_cast<TfrmMain*>(w.get());
  const TDateTime ahora = CodificarFechaHora(2026, 12, 18, 10, 30, 0);
  v->Reloj = [ahora] { return ahora; };
  // No synchronisation pass starts when the window is drawn.
  v->CrearSincronizacion = []() -> tSincronizar* { return nullptr; };
  v->Inicializado = true;
  new TMainAvisos(*v);
  new TMainNotificaciones(*v);
  auto* d = new TMainDispositivos(*v);
  auto* t = new TMainTimers(*v);
  t->EsperaTokenMs = 0;
  api.Estado = estado;
  api.UltimoAccesoOK = ahora - 0.01;
  api.Uptime = 7200;
  hora.HoraLeida = true;
  hora.HoraInternet = relojMal ? ahora + 0.5 : ahora;
  t->ChequeoAPI = &api;
  t->ChequeoHora = &hora;
  t->UltimoBackup = [ahora] { return ahora; };
  LocalPOS.UltimaSincronizacion = ahora - horasSincro / 24.0;
  LocalPOS.HoraBackup = "23:59";
  t->tmrSegundosTimer();
  d->imgCliSiTef->setVisible(estado == asConnected);
  d->imgClover->setVisible(estado == asConnected);
  // The order connectors lost their link along with the cloud.
  t->imgPedidosWebNO->setVisible(estado == asDisconnected);
  t->imgPedidosLanNO->setVisible(estado == asDisconnected);
  v->imgSpooler->setVisible(true);
  v->Inicializado = false;
  AplicarTema(v);
  return w;
}

// The notifications panel open with two notifications and the weather.
std::unique_ptr<QWidget> VentanaNotificaciones() {
  auto w = VentanaPrincipalDemo();
  auto* v = static_cast<TfrmMain*>(w.get());
  v->CrearSincronizacion = []() -> tSincronizar* { return nullptr; };
  auto* n = new TMainNotificaciones(*v);
  CuentaActual = "demo";
  const TDateTime ahora = Now();
  const std::string archivo = ObtenerDirectorioApp() + "notif.json";
  std::filesystem::create_directories(ObtenerDirectorioApp());
  if (FILE* f = std::fopen(archivo.c_str(), "wb")) {
    const std::string texto =
        "{\"demo\":{\"n-1\":{\"Fecha\":\"" + FechaAISO(ahora - 1) + "\",\"Vigencia\":\"" + FechaAISO(ahora + 5) +
        "\",\"Titulo\":\"Nueva lista de precios\",\"Cuerpo\":\"Desde el lunes rigen los precios de la "
        "lista de diciembre.\"},\"n-2\":{\"Fecha\":\"" +
        FechaAISO(ahora - 0.1) + "\",\"Vigencia\":\"" + FechaAISO(ahora + 5) +
        "\",\"Titulo\":\"Cierre de caja\",\"Cuerpo\":\"Recuerde cerrar la caja antes de "
        "las 22 hs.\"}}}";
    std::fwrite(texto.data(), 1, texto.size(), f);
    std::fclose(f);
  }
  n->CargarNotificaciones();
  n->actMainMostrarNotificacionesExecute();
  TClima c;
  c.Localidad = "Córdoba";
  c.Descripcion = "nubes dispersas";
  c.Icono = 5;
  c.TempActual = "18";
  c.TempMin = "Min: 12";
  c.TempMax = "Max: 24";
  n->ClimaOnComplete(c);
  n->lblReloj1->setText("10:30");
  n->lblFecha1->setText("Viernes, 18 de Diciembre");
  AplicarTema(v);
  return w;
}

void AgregarPantallasShell(std::vector<TPantalla>& p) {
  p.push_back({"TfrmMain", VentanaPrincipalDemo});
  p.push_back({"TfrmMain_estado_conectado", [] { return VentanaConEstado(asConnected, false, 0.5); }});
  p.push_back({"TfrmMain_estado_inestable", [] { return VentanaConEstado(asUnstable, false, 2); }});
  p.push_back({"TfrmMain_estado_sin_conexion", [] { return VentanaConEstado(asDisconnected, true, 13); }});
  p.push_back({"TfrmMain_notificaciones", VentanaNotificaciones});
  p.push_back({"TfrmLogin", [] { return Login([](TfrmLogin&) {}); }});
  p.push_back({"TfrmLogin_lleno", [] {
                 return Login([](TfrmLogin& f) {
                   f.edtUsuario->Edit->setText("admin@demo");
                   f.edtPassword->Edit->setText("admin");
                   f.chkRecordar->setChecked(true);
                   f.imgWipeData->show();
                 });
               }});
  p.push_back({"TfrmLogin_primer_inicio", [] {
                 return Login([](TfrmLogin& f) {
                   f.edtUsuario->Edit->setText("admin@demo");
                   f.edtPassword->Edit->setText("admin");
                   for (QWidget* w : {static_cast<QWidget*>(f.edtUsuario), static_cast<QWidget*>(f.edtPassword),
                                      static_cast<QWidget*>(f.btnEntrar), static_cast<QWidget*>(f.chkRecordar)})
                     w->setEnabled(false);
                   f.ProgressBar->show();
                   f.lblInicializando->setText("Iniciando el sistema por primera vez...");
                   f.lblInicializando->show();
                   f.imgRestore->hide();
                   f.lblInfo->hide();
                 });
               }});
  p.push_back({"TfrmLogin_otra_copia", [] {
                 return PrepararMessageDlg("Kestrova", "Ya se está ejecutando Kestrova ¿Ejecutar de todas formas?",
                                           mtConfirmation, mbOK | mbCancel, true);
               }});
  p.push_back({"TfrmLogin_espera", [] {
                 auto m = std::make_unique<QMessageBox>();
                 m->setWindowTitle("Información");
                 m->setIcon(QMessageBox::Information);
                 m->setText("Por favor, espere 4 segundos antes de intentar iniciar sesión nuevamente.");
                 AplicarTema(m.get());
                 return m;
               }});
  p.push_back({"TfrmChangePass", [] {
                 auto f = std::make_unique<TfrmChangePass>();
                 f->edtOldPassword->Edit->setText("admin");
                 f->edtNewPassword->Edit->setText("nueva");
                 return f;
               }});
  p.push_back({"TfrmLoginPermisos", [] {
                 auto f = std::make_unique<TfrmLoginPermisos>();
                 f->edtUsuario->setText("supervisor@demo");
                 f->edtPassword->setText("1234");
                 return f;
               }});
  p.push_back({"TfrmSeleccionarPV", [] { return std::make_unique<TfrmSeleccionarPV>(PuntosDeVenta()); }});
}

const TRegistroPantallas registro(AgregarPantallasShell);

}  // namespace
