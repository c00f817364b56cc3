#pragma once
// The main window: created by the start-up after a successful login, it
// lives until the program ends. Its own behaviour is here: construction
// (FormCreate), the one-time initialisation behind a splash that counts to
// 30 while the working tables are copied into in-memory tables
// (Incializar), the first show (schema upkeep, header text, the first run
// of the synchronisation timer, the queued rest of the start-up), the
// interface by settings and operator role, and closing and shutdown.
//
// The sale screen, tables, checkout, the shared dialogs, devices and
// servers of later subsystems are reached through EnlacesVentanaPrincipal
// (shell/enlaces/uEnlacesVentanaPrincipal.h); the sale area is the separate widget
// AreaVenta, which the sale screen fills.
//
// The synchronisation reaches the window through IVentanaSincro.
//
// Construction also starts the window's exception registry (the process's
// handler of errors nobody caught, shell/uRegistroExcepciones.h), has the
// self-updater configured and the serial fiscal-printer controllers created
// (EnlacesVentanaPrincipal), starts the clock and cloud reachability
// checkers (services/uChequeos.h, read by the one-second timer), builds the
// button themes of the sale-line rows and applies the theme.
//
// Shutdown (closeEvent, after FormCloseQuery allowed it) stops and joins
// every thread and server the window knows before the database connection
// closes: connectors and servers, the print spooler, the synchronisation,
// the CAEA informing, the token thread, the clock and cloud checkers and the
// scanner, in that order.
#include <QMainWindow>
#include <QRecursiveMutex>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/FechaHora.h"
#include "services/uSpooler.h"
#include "sync/uContextoSincro.h"

class QAction;
class QComboBox;
class QLabel;
class QProgressBar;
class QTableWidget;
class QTimer;
class QToolButton;
class TKestrovaHeader;
class TPanelPersonalizable;
class TCheckAPIConnection;
class TCheckInternetTime;
class TInformarCAEAThread;
class TListaImagenesSVG;
class TRegistroExcepciones;
class TSpooler;
class TTemaBotonSVG;
class TTokenThread;
class TVisorSVG;
class TkbmMemTable;
class tSincronizar;

// The start-up splash: a text and a progress bar from 0 to 30.
// The splash's bar: white, with the part reached painted #FF8000 from x = 2
// over the whole height.
class TBarraSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TBarraSplash(QWidget* parent = nullptr);
  int Maximo = 100;
  int Posicion = 30;
  void Fijar(int maximo, int posicion);

 protected:
  void paintEvent(QPaintEvent*) override;
};

// The start-up splash: borderless, on top of every window, white, 476 x 199,
// the product logo with a 15-pixel margin, the thin bar at the bottom and,
// shown by the Alt key, the name of the table being loaded.
class TfrmSplash : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplash(QWidget* parent = nullptr);
  // Sets the text, lets pending events run, then sets the bar to `paso`.
  void Paso(int paso, const std::string& texto);
  int Progreso() const;
  std::string Texto() const;
  QWidget* imgLogo;
  QLabel* Label1;
  TBarraSplash* ProgressBar1;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class TfrmMain : public QMainWindow, public IVentanaSincro, public IVentanaSpooler {
  Q_OBJECT
 public:
  // FormCreate. `pantallaCompleta` is the command-line option "F" /
  // "fullscreen" (kiosk mode).
  explicit TfrmMain(bool pantallaCompleta = false, QWidget* parent = nullptr);
  // FormDestroy.
  ~TfrmMain() override;

  // MostrarLogin: the last user, the initialisation, the background threads,
  // and the window shown maximised (full screen when asked).
  void MostrarLogin();
  // The one-time initialisation; runs once (a second call does nothing).
  void Incializar();
  // The point of sale in the header.
  void ActualizarPV();
  // Interface by settings, ending with the interface by role.
  void AcomodarInterfazAConfiguracion() override;
  void AcomodarInterfazAlOperador();
  // The synchronisation thread's status handler.
  void AlCambiarEstadoSincro(bool corriendo);
  // Starts a synchronisation pass unless one runs or synchronisation is
  // disabled; False when none started.
  bool EjecutarSincronizacion();
  // The synchronisation timer's handler, four guarded steps: a pass when the
  // period (Parametros.iSegundosEntreSincro, whole minutes) has elapsed since
  // the last good pass, more than one whole minute lies between now and the
  // start of initialisation, and neither offline nor manual synchronisation
  // is on; the weather once an hour; the web-cart and LAN order watchdogs.
  void tmrSincronizarTimer();
  // "&Sincronizar": turns synchronisation back on, then starts a pass.
  void actConfigSincronizarExecute();
  // Tells the running pass to stop; True when one was running.
  bool DetenerSincro();
  void LimpiarBotonesAccesoRapido();
  void ReiniciarScanner();
  void ActualizarIconoScanner(int estado);
  // The synchronisation panel as wide as the quick-access panel, less the
  // padlock's width and 16 when the padlock shows; run at creation and
  // whenever the quick-access panel is resized.
  void AcomodarAnchoSincro();

  // The button themes and icons of the sale-line rows (created once).
  void CrearTemasSVGMain();
  // Loads the theme of the settings (Apariencia, Color, Zoom) and applies it
  // to the window: panels, button pictures, the status icons recoloured to
  // the theme's icon colour (the warning ones red). Errors are logged and
  // leave the window as far as it got.
  void AplicarTemaMain();

  // The close request: saves the settings, asks, may demand the supervisor
  // code, records the discarded lines. True when the window may close.
  bool FormCloseQuery();
  // The shutdown steps after an allowed close; each step guarded.
  void FormClose();
  // Ends the program with nobody asked (the session or the system ending,
  // a restart the operator already confirmed): the settings are saved as
  // on every close request, the shutdown steps run (threads stopped, the
  // database closed), and every event loop is left.
  void CerrarSinPreguntar();

  // IVentanaSincro.
  void DesconectarDSClientes() override;
  void ConectarDSClientes() override;
  void CargarBotonesAccesoRapido() override;
  void ActualizarAccionRubro() override;
  TkbmMemTable* TablaEnMemoria(const std::string& nombre) override;

  // IVentanaSpooler: the spooler's icon and the disk-full notice.
  void MostrarIconoSpooler(const std::string& hint, bool error) override;
  void OcultarIconoSpooler() override;
  void MostrarAvisoEspacioDisco(bool visible) override;
  // The CAEA informing's icon: informing, failed (hint as given), hidden.
  void MostrarIconoCAEA(const std::string& hint, bool error);
  void OcultarIconoCAEA();

  // The window's action by component name, or nullptr.
  QAction* Accion(const std::string& nombre) const;
  // The action of that name, created with the caption when the window has
  // none yet (the menu unit completes the list this way).
  QAction* NuevaAccion(const std::string& nombre, const std::string& caption);
  // The sale area the sale screen owns.
  QWidget* AreaVenta() const { return AreaVenta_; }

  // State other Parts read or set.
  bool Creando = true;
  bool Inicializado = false;
  bool ModoDesarrollo = false;
  bool SinVerStock = false;
  bool HaySupervisores = false;
  bool OperadorEsSupervisor = false;
  bool InstalandoActualizacion = false;
  bool SincronizacionHabilitada = true;
  bool PantallaCompletaLinea = false;
  int ListaPrecioActual = 1;
  int MesaActual = 0;
  int EjecucionesTimerSincro = 0;
  TDateTime InicioVentana = 0;
  TDateTime InicioInicializacion = 0;
  TDateTime UltimoControl = 0;
  std::string UltimoUsuario;
  // The window's clock (local time); tests set their own.
  std::function<TDateTime()> Reloj = [] { return Now(); };
  TDateTime Ahora() const { return Reloj ? Reloj() : Now(); }
  // Creates a synchronisation pass (tSincronizar::Create); tests count.
  std::function<tSincronizar*()> CrearSincronizacion;
  // Asks the weather worker for the weather (set by the notifications and
  // weather unit); empty: nothing.
  std::function<void()> ActualizarClima;
  // Time of the last weather shown; 0 before the first.
  TDateTime UltimoClima = 0;
  // The masked code prompt of the exit check (caption, text, the code
  // typed); empty: the keypad of ui (PedirCodigo). Cancelled: False.
  std::function<bool(const std::string&, const std::string&, std::string&)> PedirCodigoSupervisor;

  // Threads the window owns and stops at shutdown: the token refresher, the
  // print spooler (started after the first show) and the CAEA informing.
  std::unique_ptr<TTokenThread> HiloToken;
  std::unique_ptr<TSpooler> Spooler;
  std::unique_ptr<TInformarCAEAThread> HiloInformarCAEA;
  tSincronizar* HiloSincro = nullptr;
  // The clock and cloud reachability checkers, started at construction and
  // joined at shutdown before the database closes.
  std::unique_ptr<TCheckInternetTime> ChequeoHora;
  std::unique_ptr<TCheckAPIConnection> ChequeoAPI;
  // The process's handler of errors nobody caught, while the window lives.
  std::unique_ptr<TRegistroExcepciones> RegistroExcepciones;

  // The sale-line rows' looks (CrearTemasSVGMain): the rounded tile of the
  // minus, plus and edit buttons, the red tile of the delete button, and
  // their icons (0 minus, 1 plus, 2 trash can, 3 pencil).
  TTemaBotonSVG* TemaBotonRenglon = nullptr;
  TTemaBotonSVG* TemaBotonEliminarRenglon = nullptr;
  TListaImagenesSVG* IconosRenglon = nullptr;
  // The window's own button theme (its quick buttons).
  TTemaBotonSVG* BGRASVGTheme1 = nullptr;

  // The splash while it lives (freed by the queued rest of the start-up);
  // the highest step it reached.
  std::unique_ptr<TfrmSplash> Splash;
  int PasoSplashAlcanzado = 0;

  // Widgets named as the other Parts name them.
  TKestrovaHeader* Header = nullptr;
  QLabel* lblPuntoDeVenta = nullptr;
  QLabel* lblDireccion = nullptr;
  QLabel* lblEmpresa = nullptr;
  QLabel* pnlOperador = nullptr;
  QWidget* pnlEstado = nullptr;  // the status bar, where the status icons sit
  QWidget* pnlSincro = nullptr;
  QLabel* lblSincro = nullptr;
  QLabel* lblInfo = nullptr;
  QLabel* lblReloj = nullptr;
  QLabel* lblFecha = nullptr;
  // Status icons (SVG drawings in the theme's icon colour; the warnings red).
  TVisorSVG* imgDiscFull = nullptr;
  TVisorSVG* imgSpooler = nullptr;
  TVisorSVG* imgCAEA = nullptr;
  TVisorSVG* imgLock = nullptr;
  TVisorSVG* imgScannerSerial = nullptr;
  QLabel* imgPropaganda = nullptr;
  QLabel* lblClienteListaPrecio = nullptr;
  QProgressBar* pbSincro = nullptr;
  QComboBox* sbListaPrecios = nullptr;
  QComboBox* sbVendedor = nullptr;
  QTableWidget* ProductosGrid = nullptr;
  TPanelPersonalizable* PanelPersonalizable1 = nullptr;
  QWidget* pnlBotonesRapidos = nullptr;
  QWidget* pnlBottom = nullptr;
  QWidget* vsBarraMesas = nullptr;
  QToolButton* sbCambioDeMesa = nullptr;
  QToolButton* sbComensales = nullptr;
  QToolButton* sbImpirmirComanda = nullptr;
  QToolButton* sbAgregarProducto = nullptr;
  QToolButton* sbEditarProducto = nullptr;
  QToolButton* sbEditClient = nullptr;
  QToolButton* sbDNICliente = nullptr;
  QToolButton* sbCambiarCliente = nullptr;
  QToolButton* sbNuevoCliente = nullptr;
  QToolButton* sbListaDePrecio = nullptr;
  QTimer* tmrSincronizar = nullptr;
  int EstadoScanner = 0;

 signals:
  // The one-time initialisation has ended: the status services start their
  // timers.
  void Inicializada();
  // The clock and cloud checkers were created or taken away (ChequeoHora,
  // ChequeoAPI): whoever reads them takes the window's current ones.
  void ChequeosCambiados();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // FormShow: the first show after the login form is gone.
  void FormShow();
  void FormDestroy();
  void CrearComponentes();
  QToolButton* NuevoBoton(QWidget* padre, const std::string& nombre, const std::string& caption);
  void PasoSplash(int paso, const std::string& texto);
  // Builds (and fills) one in-memory table of the initialisation.
  TkbmMemTable& Tabla(const std::string& nombre);
  void PrepararTabla(const std::string& componente, const std::string& tabla, bool llenar, bool primero);
  void LlenarVendedores();
  void AgregarIndicesProductos();
  bool ConfirmarSalida(bool hayRenglones);
  bool PedirSupervisorSiCorresponde();
  // The sale-line rows' button themes from the current theme.
  void PrepararTemasRenglon();
  void Apagar();
  // Step 1 of every close: the settings file, every setting variable.
  static void GuardarConfiguracionAlCerrar();

  QRecursiveMutex Bloqueo_;
  std::map<std::string, std::unique_ptr<TkbmMemTable>> tablas_;  // key: upper-cased component name
  std::map<std::string, std::string> alias_;                     // upper-cased local name → key
  std::map<std::string, QAction*> acciones_;
  QWidget* AreaVenta_ = nullptr;
  bool apagado_ = false;
  int tamanioFuenteAnterior_ = 14;
  bool primerShow_ = true;
};

// The main window while it exists (for the hooks the composition root
// installs), or nullptr.
TfrmMain* VentanaPrincipal();
// Ends the program with nobody asked: the main window's CerrarSinPreguntar
// while it exists, else the event loop is left (SalirDelPrograma). While an
// accepted update is being installed the window closes as usual (no
// question then, the supervisor code and the discard reasons still apply).
void TerminarSinPreguntar();
