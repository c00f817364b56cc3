#pragma once
// The main window's menus and the commands whose handlers belong to the
// shell. Created once by the window (a child of it, found with
// findChild<TMainMenu*>()); it completes the window's action list with every
// command of the main screen, gives the actions their captions and keyboard
// shortcuts, builds the options menu (opened by "Menú") with its copies of
// the back-office context menus, and connects the handlers named after the
// actions (actConfigOpcionesExecute, ...).
//
// Keyboard shortcuts: the Command key of the layout ("Meta") is Ctrl here,
// so "Meta+Q" is Ctrl+Q and "Ctrl+Meta+F" is Ctrl+F. Every shortcut belongs
// to exactly one action of the window.
//
// Screens of later subsystems open through EnlacesMenu (shell/enlaces/uEnlacesMenu.h);
// message boxes go through CajasShell (shell/uCajasMensaje.h); a restart and
// the end of the program through EnlacesUI (ui/uEnlacesUI.h).
//
// Main thread only.
#include <QObject>
#include <QKeySequence>

#include <functional>
#include <string>
#include <vector>

#include "shell/enlaces/uEnlacesMenu.h"

class QAction;
class QComboBox;
class QMenu;
class QWidget;
class TfrmMain;

class TMainMenu : public QObject {
  Q_OBJECT
 public:
  explicit TMainMenu(TfrmMain& ventana);

  TfrmMain& Ventana;
  // The options menu and the four back-office context menus it copies.
  QMenu* PopupMenuConfiguracion = nullptr;
  QMenu* PopupMenuVentas = nullptr;
  QMenu* PopupMenuMovStock = nullptr;
  QMenu* PopupMenuCajas = nullptr;
  QMenu* PopupMenuCompras = nullptr;
  // Items of the options menu other Parts show or hide.
  QAction* mnuImpresoraFiscal = nullptr;  // the "Impresora Fiscal" submenu
  QAction* MenuItem51 = nullptr;          // "Soporte Técnico"

  // Set by a successful download, cleared when the install offer is made
  // or a new check starts.
  bool ActualizacionDescargada = false;
  // Waits that many milliseconds serving events (log out, settlement).
  // Tests put a no-op here.
  std::function<void(int)> Esperar;
  // The executable of the technical-support tool (beside the program's).
  std::string ArchivoSoporte;

  // Fills "Ventas", "Stock", "Cajas" and "Compras" of the options menu with
  // copies of the context menus; errors end it silently.
  void CreoMenusEnConfiguracion();
  // The point-of-sale numbers of PuntosVenta, ascending (the settings form's
  // list); errors give an empty list.
  std::vector<int> CargoComboPuntosDeventa() const;
  // The same into a combo box: the numbers, the current one selected (none
  // when it is not among them).
  void CargoComboPuntosDeventa(QComboBox& combo) const;
  // "Impresora Fiscal" follows the point of sale's type (2: fiscal printer).
  void ActualizarMenuImpresoraFiscal();

  // Handlers of the commands.
  void actConfigOpcionesExecute();
  void actConfigActualizarExecute();
  void ActualizarSistemaDesdeFS();
  void actConfigCambiarPassExecute();
  void actConfigCerrarSesionExecute();
  void actMainSalirExecute();
  void actMainMostrarMenuExecute();
  void actMainModoOfflineExecute();
  void actMainCierreDelDiaExecute();
  void actConfigAcercaDeExecute();
  void actChangelogExecute();
  void SoporteTecnico();
  void actConsultarPreciosExecute();
  void actCodigoGiftCardExecute();
  void actPaywaySettlementExecute();
  void actInventarioExecute();
  // "Nueva compra": the purchase entry screen, without modality.
  void actNuevaCompraExecute();
  void actListPromocionesExecute();
  // List screens over the window's tables: the product entry emptied and
  // the product filter off before; the customer list sees every customer
  // not deleted and the sale's search is back on the active ones after;
  // the stock recalculation reloads the products after; the account
  // statements hold the customer grids still while open.
  void actListProductosExecute();
  void actListClientesExecute();
  void actCambiarPreciosExecute();
  void actRecalcularStockExecute();
  void actEstadoDeCuentaExecute();
  // Aims the serial scanner at the price check's entry (the price-check
  // screen calls it before it shows).
  void ApuntarScannerA(QWidget* entrada);
  // Themes again every dialog the window keeps (payment, collection,
  // number input, table selection, notice, ...).
  void TematizarDialogosCompartidos();
  void btnHelpClick();
  void imgWifiClick();
  // A web-app button: its hint is the address, its "tag" property the
  // process id of the browser it started.
  void btnWebApps1Click(QWidget* boton);
  // The guided tour's steps for the window as it is now (the last five only
  // for visible controls).
  std::vector<TPasoRecorrido> PasosRecorrido() const;

 private:
  void LimpiarEntradaProducto();
  void QuitarFiltro(const std::string& tabla);
  QAction* Accion(const std::string& nombre) const;
  void CrearAcciones();
  void CrearMenus();
  void Conectar(const std::string& accion, void (TMainMenu::*handler)());
  void AbrirPantalla(const std::string& formulario, const std::string& dato = "");
  bool Permitido(const std::string& permiso) const;
  void DetenerSincroYEsperar();
  void Reiniciar(const std::string& motivo);
  QMenu* NuevoMenu(const char* nombre, const std::vector<std::pair<const char*, const char*>>& items);
};
