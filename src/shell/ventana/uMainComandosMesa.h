#pragma once
// The order commands of the main window: closing the open table with its
// pre-bill (also over the LAN order server) and reprinting it, the diners,
// splitting the bill and moving the table, saving the counter sale as an
// order, making a delivery order of the sale, the order screens (delivery
// board, order list, waiter-app pairing, device authorisation), the
// five-second chime of delivery orders waiting for approval
// (tmrAvisoPedidosPendientes) and the web-cart indicator.
//
// Each handler runs inside the window's command wrapper: its error is logged
// with the handler's name and told in the themed box. Questions and notices
// go through the table unit's Preguntar, sounds through its Sonido (tests
// replace them); the diners are asked through PedirNumero.
#include <QObject>

#include <functional>
#include <string>

class QTimer;
class QToolButton;
class TMainMesas;
class TfrmMain;

// The web-cart connector as the indicator tells it.
enum class TEstadoCarritoWeb { SinConector, Desconectado, Listo };

class TMainComandosMesa : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window after its table unit: connects the
  // commands' actions and adds their buttons to the sale's tool row.
  TMainComandosMesa(TfrmMain& ventana, TMainMesas& mesas);

  TfrmMain& Ventana;
  TMainMesas& Mesas;
  QTimer* tmrAvisoPedidosPendientes;
  QToolButton *sbSepararCuenta, *sbGuardarPedido, *sbHacerDelivery, *sbListDelivery, *sbListPedidos;
  // The diners of the open table as the last command left them.
  int ComensalesActuales = 0;

  // The numeric keypad: caption, prompt, the value in and out; false when
  // cancelled.
  std::function<bool(const std::string&, const std::string&, std::string&)> PedirNumero;
  // The rider and observation of a new delivery order: the rider picker over
  // the window's riders table.
  std::function<bool(std::string& observacion, std::string& idDelivery)> SeleccionarDelivery;
  // The web-cart connector's state (shell/ventana/uMainCarritoWeb.h).
  std::function<TEstadoCarritoWeb()> EstadoCarritoWeb;

  void actMainCierreDeMesaExecute();
  void actMainReImprimirComandaExecute();
  void actComensalesExecute();
  void actSepararCuentaExecute();
  void actMainMoverMesaExecute();
  void actGuardarPedidoExecute();
  void actMainHacerDeliveryExecute();
  void actListDeliveryExecute();
  void actListPedidosIconExecute();
  void actEmparejarAppMeserosExecute();
  void actTavolinExecute();
  void tmrAvisoPedidosPendientesTimer();
  void imgPedidosWebClick();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CajaErrorComando(const std::string& texto);
  // Asks the diners of `mesa` starting from `actuales`; false when
  // cancelled.
  bool PedirComensales(int mesa, int actuales);
  // The table's order row read as the commands need it: false when the
  // table has no order or the database no iComensales.
  bool LeerComensales(int mesa, int& comensales);
  void AbrirSepararCuenta(int mesa);
  void Mostrador();
  int Preguntar(const std::string& titulo, const std::string& texto, int tipo, int botones);
};

// The window's order commands, or nullptr.
TMainComandosMesa* ComandosMesaVentana();
