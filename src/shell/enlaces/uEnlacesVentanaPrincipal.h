#pragma once
// What the main window needs from subsystems built later: the sale screen,
// tables and orders, checkout, the shared dialogs, devices, connectors and
// servers. One struct, one global instance, installed by the composition
// root (shell/enlaces/uEnlacesArranque.h). An empty member is the headless default
// described beside it: the window then simply does without that part.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "payments/uCloverBase.h"

class IVentanaSincro;
class QWidget;
class TkbmMemTable;

// What the deletion-reason dialog answered: its modal result (1 accepted)
// and the id of the chosen reason.
struct TRespuestaMotivo {
  int Resultado = 2;
  std::string idMotivo;
};

// What the Clover connector is created with
// (payments/uCloverConnectorFactory.h).
struct TParametrosClover {
  int32_t Modo = 0;            // "/CloverMode" taken to 0 (LAN) or 1 (cloud)
  std::string ApplicationId;   // "remoteApplicationID" of every LAN message
  std::string PosName;         // LAN pairing "name", cloud "X-POS-ID"
  std::string PosSerial;       // LAN pairing "serialNumber" (13 letters and digits)
  std::string Direccion;       // the device's host, or the Clover host in the cloud
  std::string AuthenticationToken;  // LAN pairing token
  std::string DeviceId;             // cloud
  std::string BearerToken;          // cloud
};

struct TEnlacesVentanaPrincipal {
  // Creates the shared dialogs kept for the whole run (number keypad, line
  // editor, table selection, delivery board, notice, payment, collection,
  // purchase entry) with the window as their parent. Empty: none.
  std::function<void(QWidget* ventana)> CrearDialogosCompartidos;
  // Clears the sale in progress (argument as the sale screen takes it).
  // Empty: the window empties its lines table itself.
  std::function<void(int modo)> LimpiarVenta;
  // Rebuilds the quick-access product panels. Empty: nothing.
  std::function<void(int pagina)> CargarBotonesAccesoRapido;
  // Enables the generic-item action when it applies. Empty: nothing.
  std::function<void()> ActualizarAccionRubro;
  // Attaches / detaches the change handler of the customers' data source.
  // Empty: nothing.
  std::function<void(bool conectar)> ConectarDSClientes;
  // Restarts the serial barcode scanner on the port (the settings' one),
  // feeding `entrada` (the product entry), with `alCambiarEstado` called
  // with each new state (1 active, 2 error, 0 off); False when no thread
  // started. Empty: none starts.
  std::function<bool(const std::string& puerto, QWidget* entrada, std::function<void(int estado)> alCambiarEstado)>
      IniciarScannerSerial;
  // Stops and frees the scanner thread. Empty: nothing.
  std::function<void()> DetenerScannerSerial;
  // The deletion-reason dialog, modal. Empty: cancelled (the close is
  // refused while the setting asks for reasons).
  std::function<TRespuestaMotivo()> MotivoEliminacion;
  // The shutdown countdown of kiosk mode, modal, over `segundos`; its modal
  // result. Empty: 6 (the countdown ran out).
  std::function<int(int segundos)> CuentaRegresiva;
  // The rest of the start-up, queued by the first show: frees the splash,
  // clears the sale screen, starts the print spooler and the customer
  // display and local HTTP servers. Empty: nothing.
  std::function<void()> IniciarServiciosVentana;
  // Starts the integrations' background threads (delivery platform, Mercado
  // Pago, online store orders and products). Empty: none.
  std::function<void()> IniciarHilosIntegraciones;
  // Stops every connector, device and server the later subsystems started
  // from the window (Clover, web cart, LAN orders, cash machine, customer
  // display and HTTP servers) and joins their threads. Empty: nothing.
  std::function<void()> DetenerConectores;
  // Creates the sale screen inside the window's sale area, over the
  // window's in-memory tables Productos and tblRenglones (called once the
  // tables are loaded). Empty: the area keeps its placeholder.
  std::function<void(QWidget* area, IVentanaSincro* ventana)> CrearPantallaVenta;
  // Puts the back-office tabs ("Ventas", "Caja") beside the sale area of
  // the window, over the window's tables and actions (called right after
  // CrearPantallaVenta). Empty: the window shows the sale area alone.
  std::function<void(QWidget* ventana, QWidget* area)> CrearPestanasOficina;

  // The status services of the window (timers and indicators, notices,
  // notifications and weather, customer display, payment devices), created
  // at the end of the window's construction as children of it. Empty: the
  // window runs without them.
  std::function<void(QWidget* ventana)> CrearServiciosVentana;
  // Asks for the seller code of LAN orders (the sale screen's prompt).
  // Empty: nothing.
  std::function<void()> PedirCodigoVendedor;
  // Tells the online-store order and product threads to poll now. Empty:
  // nothing.
  std::function<void()> ConsultarTiendaNube;
  // The LAN order connector: start (nothing when it runs), stop, and whether
  // it reported its link lost. Empty: nothing / not lost.
  std::function<void()> IniciarConectorPedidosLAN;
  std::function<void()> DetenerConectorPedidosLAN;
  std::function<bool()> ConectorPedidosLANCaido;
  // The web-cart connector: start it (nothing when it exists), stop and
  // release it, and whether it reported its link lost. Empty: nothing / not
  // lost.
  std::function<void()> IniciarConectorCarritoWeb;
  std::function<void()> DetenerConectorCarritoWeb;
  std::function<bool()> ConectorCarritoWebCaido;
  // Offers to install an update already downloaded (the self-updater).
  // Empty: nothing.
  std::function<void()> OfrecerActualizacionDescargada;
  // Whether the self-updater publishes a newer version (called off the main
  // thread). Empty: none.
  std::function<bool()> HayNuevaVersion;
  // The new-version notice's command (look for and install updates). Empty:
  // nothing.
  std::function<void()> ActualizarSistema;
  // The backup dialog, modal; its modal result (1: a backup was made).
  // Empty: the backup is made at once without a dialog (1 when it was made).
  std::function<int()> MostrarBackup;
  // Starts the local HTTP server of the web apps on `puerto` with
  // `carpetaDocumentos` as document root; False when it did not start.
  // Empty: none starts (True: nothing to report).
  std::function<bool(int puerto, const std::string& carpetaDocumentos)> IniciarServidorHTTP;
  // Stops the local HTTP server. Empty: nothing.
  std::function<void()> DetenerServidorHTTP;
  // The JSON document of the customer display (the sale in progress and the
  // payment step: 1 Mercado Pago, 2 cash, 3 card, anything else no payment
  // block; amounts in currency units). Empty: the window's own document of
  // the lines of tblRenglones and the totals.
  std::function<std::string(int pasoPago, double subtotal, double descuentos, double impuestos, double total)>
      ObtenerJSONCustomerDisplay;
  // Reloads the advertising images of the customer display. Empty: nothing.
  std::function<void()> CargarImagenesPublicidad;
  // Creates the Clover connector (the payment terminals' factory), not yet
  // started. Empty or nullptr: no connector, Clover stays off.
  std::function<std::unique_ptr<ICloverConnector>(const TParametrosClover& parametros)> CrearConectorClover;
  // Shows the change log when the running version is newer than the last
  // one seen, or always when `forzado`. Empty: nothing.
  std::function<void(bool forzado)> MostrarNovedades;
  // Creates and configures the self-updater owned by the window (current
  // version, update descriptor, package, executable, working folder; its
  // debug messages to the debug log) for the update commands; it makes no
  // check. Empty: no updater.
  std::function<void(QWidget* ventana)> ConfigurarActualizador;
  // Creates the two serial fiscal-printer controllers, owned by the window
  // (children of it, freed with it); they report their status text through
  // `estado`, from any thread. Empty: none.
  std::function<void(QWidget* ventana, std::function<void(const std::string& texto)> estado)>
      CrearControladoresFiscales;
};
extern TEnlacesVentanaPrincipal EnlacesVentanaPrincipal;
