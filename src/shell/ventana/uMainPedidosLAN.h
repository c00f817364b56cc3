#pragma once
// LAN ordering on the main window.
//
// On a LAN order client ("/HacerPedidosEnLAN" on, "/IPKestrova" set): the
// senders of the sale in progress (EnviarPedidoLAN and its two senders, the
// counter ticket, the table release after a charge, orders/uPedidosLAN.h),
// the LAN order connector (orders/uConectorLAN.h) with its status icons
// imgPedidosLan / imgPedidosLanNO and the last table-state message
// (TMainMesas::Principal.JsonMesasLAN) that repaints the table-selection
// screen.
//
// On a station that keeps its own orders: the discovery responder
// (orders/uDescubrimientoLAN.h), started with the window's servers.
//
// On a LAN order client that finds its server by itself ("/PedidosEnLAN
// Manual" off): the presence broadcast (TZeroConfig, services/uChequeos.h),
// which fills "/IPKestrova" with the server that answers; the window keeps
// it from start-up (or from the settings save that turned it on) until the
// connectors stop.
//
// One object per window, made on first use (PedidosLANDeVentana). Main
// thread only.
#include <QObject>

#include <memory>
#include <string>

class TfrmMain;
class TKestrovaLanConnector;
class TRespondedorDescubrimiento;
class TVisorSVG;
class TZeroConfig;

class TMainPedidosLAN : public QObject {
  Q_OBJECT
 public:
  explicit TMainPedidosLAN(TfrmMain& ventana);
  ~TMainPedidosLAN() override;

  TfrmMain& Ventana;
  TKestrovaLanConnector* Conector = nullptr;
  TRespondedorDescubrimiento* UDPServer;
  TVisorSVG* imgPedidosLan = nullptr;
  // The lost-link icon should show (a failed start, a stop, a drop).
  bool Caido = false;

  // The sale in progress to the server: the open table through
  // EnviarPedidoMesaLAN, else EnviarPedidoMostradorLAN; then
  // CambiosMesaSinEnviar cleared and the seller prompt's clock restarted.
  // Errors reach the caller.
  void EnviarPedidoLAN();
  // The sale as the counter order; then the ticket copies (TipoImpresion 1
  // with UsarImpresoraPOS; an error there reaches the caller and stops
  // here), the kitchen ticket (UsarImpresoraPOSComanda with
  // ImprimirComandaAlCerrarTicket; its error told, the send done) and the
  // sale cleared.
  void EnviarPedidoMostradorLAN();
  // The sale as table `mesa`'s order (state 7 when loaded in pre-bill or
  // sent by the close-table command); then no open table and the sale
  // cleared.
  void EnviarPedidoMesaLAN(int mesa);
  // "/CantidadDeCopias" copies of the sale as the non-fiscal voucher on
  // "/Impresora" (TSPL or ESC/POS by "/ProtocoloImpresoraPOS").
  void ImprimirTicketPedidoLAN();
  // The release of table `mesa` on the server; an error is told in a plain
  // box and goes no further.
  void LimpiarMesaEnServidorLAN(int mesa);

  // Starts the connector unless one runs; a failure shows the lost-link icon.
  void IniciarConectorPedidosLAN();
  // Stops and frees the running connector and shows the lost-link icon;
  // nothing when none runs.
  void DetenerConectorPedidosLAN();
  void PedidosLANConectado();
  void PedidosLANDesconectado();
  void PedidosLANMensaje(const std::string& texto);
  void RefrescarMesasLANDiferido();
  // The discovery responder on PuertoZeroConfig unless "/HacerPedidosEnLAN".
  void IniciarUDPServer();
  // The presence broadcast, started (4 MiB stack) when "/HacerPedidosEnLAN"
  // is on, "/PedidosEnLANManual" off, the discovery responder not active and
  // none runs yet.
  void IniciarZeroConfig();
  // Stops the presence broadcast and waits for its thread; nothing when none
  // runs.
  void DetenerZeroConfig();
  std::unique_ptr<TZeroConfig> ZeroConfig;

 private:
  void MostrarCaido(bool caido);
};

// The window's LAN unit, made on first use.
TMainPedidosLAN& PedidosLANDeVentana(TfrmMain& ventana);
