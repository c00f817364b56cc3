#pragma once
// What the main window needs from subsystems built later: the sale screen,
// tables and orders, checkout, the shared dialogs, devices, connectors and
// servers. One struct, one global instance, installed by the composition
// root (shell/uEnlacesArranque.h). An empty member is the headless default
// described beside it: the window then simply does without that part.
#include <functional>
#include <string>

class IVentanaSincro;
class QWidget;
class TkbmMemTable;

// What the deletion-reason dialog answered: its modal result (1 accepted)
// and the id of the chosen reason.
struct TRespuestaMotivo {
  int Resultado = 2;
  std::string idMotivo;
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
  // Starts the serial barcode scanner on the port, feeding the product
  // entry; False when no thread started. Empty: none starts.
  std::function<bool(const std::string& puerto)> IniciarScannerSerial;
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
};
extern TEnlacesVentanaPrincipal EnlacesVentanaPrincipal;
