#pragma once
// The table side of the main window: the "MESA" command (F9) and the switch
// of the sale screen to another table (AbrirMesa), the table button sbMesa
// and the table bar vsBarraMesas, closing a table with its pre-bill, the
// refresh of the table-selection screen (tmrRefrescarMesas), the kitchen
// ticket sweep (tmrComandera, every 30 s from the end of the window's
// initialisation) and the entry points through which the local server tells
// the window that orders changed.
//
// Questions and notices go through Preguntar (the themed box); sounds
// through Sonido. Tests replace both.
#include <QObject>

#include <functional>
#include <memory>
#include <string>

#include "orders/screens/uSeleccionaMesa.h"
#include "platform/TkbmMemTable.h"
#include "printing/uComandaPedido.h"

class QTimer;
class TBarraMesas;
class TBotonMesaPrincipal;
class TPantallaVenta;
class TfrmMain;

class TMainMesas : public QObject {
  Q_OBJECT
 public:
  // Created as a child of the window: adds sbMesa to the sale tool row,
  // makes the window's vsBarraMesas the bar painter's, and handles
  // actMainMesa and actMainCierreDeMesa.
  explicit TMainMesas(TfrmMain& ventana);
  ~TMainMesas() override;

  TfrmMain& Ventana;
  TBotonMesaPrincipal* sbMesa;
  TBarraMesas* Barra;
  QTimer* tmrComandera;
  QTimer* tmrRefrescarMesas;
  TkbmMemTable tblPedidosComandas;
  // The state the table-selection screen shares.
  TPrincipalMesas Principal;
  bool ImprimiendoMesa = false;
  bool RecargandoMesa = false;
  bool CambiosMesaSinEnviar = false;
  bool MesaEnPrecuenta = false;
  // The alert look of the order-list and delivery-list buttons.
  bool AlertaPedidos = false, AlertaDelivery = false;

  // The themed box: title, text, kind, buttons; the button pressed.
  std::function<int(const std::string&, const std::string&, int, int)> Preguntar;
  std::function<void(const std::string& archivo)> Sonido;
  // The sub-account choice of a table, and the LAN order send (the
  // composition root sets TMainPedidosLAN::EnviarPedidoLAN: the open table or
  // the counter sale to the LAN order server, the sale cleared; raises on
  // failure, the sale kept).
  std::function<bool(int mesa, int& cuenta)> SeleccionarCuentaDeMesa;
  std::function<void()> EnviarPedidoLAN;
  // The next LAN send is a table close (state 7).
  bool EnviandoCierreDeMesa = false;
  // The counter voucher the next sweep prints with its call-out number (set
  // by the checkout of a counter sale, cleared after that sweep).
  TDatosComprobanteComanda ComprobanteComanda;

  // The table-selection screen (created on first use).
  TfrmSeleccionaMesa& SeleccionaMesa();
  bool HaySeleccionaMesa() const { return frm_ != nullptr; }
  // The screen made again at its next use (a new range of tables).
  void ReconstruirSeleccionaMesa();

  void actMainMesaExecute();
  void MostrarMesas() { actMainMesaExecute(); }
  void AbrirMesa();
  void ActualizarBotonMesa();
  void HabilitarAccionesMesa();
  bool MesaConCuentaPedida(int mesa);
  void ConfigurarTimerRefrescarMesas();
  void tmrRefrescarMesasTimer();
  void RepintarBarraMesas();
  // The main bar's click on `mesa`.
  void vsBarraMesasClick(int mesa);
  void CierreDeMesa(int mesa);
  // The pre-bill of table `mesa` from `renglones` (null: the sale's lines)
  // on ImpresoraPOSComanda when Impresora is "<Ninguna>", else Impresora;
  // lblInfo "Imprimiendo comanda" and ImprimiendoMesa meanwhile, both
  // cleared whatever happens. A printing error is raised.
  void ImprimirPrecuenta(int mesa, TkbmMemTable* renglones = nullptr);
  // The caption of actMainMesa for the open table ("Mostrador (F9)" or
  // "Mesa N (F9)").
  void ActualizarCaptionMesa();
  // After the open table was charged (its order went with the sale): the
  // sale screen is a new counter sale again, no table open or chosen, the
  // table command reads "Mostrador (F9)" and the table-only buttons hide.
  void VolverAlMostrador();
  void CierreDeMesaEnMain(int mesa) { CierreDeMesa(mesa); }
  void CerrarMesaPrecuenta(int mesa);
  void RefrescarMesas();
  void RefrescarMesasConPedidos() { RefrescarMesas(); }
  void NotificarCambioPedidos() {}
  void RecargarMesa(int mesa);
  void AvisoCampanaMesa(int mesa);
  void AvisoNuevoPedido();
  void AvisoNuevoPedidoPOS();
  // The alert look (red, BGRASVGTheme3) of a tool button of the window, or
  // its normal look (BGRASVGTheme2).
  void AlertarBoton(const char* boton, bool alerta);
  // One kitchen sweep; also called directly.
  void tmrComanderaTimer();
  // The table open on the sale screen (0: the counter).
  int MesaActual() const;

 private:
  TPantallaVenta* Pantalla() const;
  std::string ImpresoraPrecuenta() const;
  std::unique_ptr<TfrmSeleccionaMesa> frm_;
};

// The main window's table unit, or nullptr.
TMainMesas* MesasVentana();
