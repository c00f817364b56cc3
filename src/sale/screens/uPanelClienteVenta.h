#pragma once
// The customer block of the sale screen and the customer list that takes
// the place of the sale lines while the cashier picks a customer (F2), with
// the sale-wide choices beside it: sale condition (F5), discount of the
// whole sale (F6, through the discount keypad), price list (F7) and seller
// (F8).
//
// The panel decides nothing itself: the customer of the sale
// (sale/uClienteVenta.h) and the sale-wide choices
// (sale/uCondicionesVenta.h) compute; the panel turns keys and clicks into
// their calls and shows what they answer.
//
// Errors while opening the list or applying a chosen customer are logged
// and swallowed (the cashier keeps a usable screen); a refused discount is
// shown in the themed message box.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QTableView;
class QToolButton;
class TClienteVenta;
class TKestrovaLiteComboBox;
class TKestrovaLiteSearchBox;
class TModeloTabla;
class TfrmInputNumber;
class TkbmMemTable;

class TPanelClienteVenta : public QWidget {
  Q_OBJECT
 public:
  // `cliente` must outlive the panel; `Vendedores` and `Operadores` may be
  // nullptr (no sellers, no operator caps).
  TPanelClienteVenta(TClienteVenta& cliente, TkbmMemTable* Vendedores, TkbmMemTable* Operadores,
                     QWidget* parent = nullptr);
  ~TPanelClienteVenta() override;

  TClienteVenta& Cliente;
  TkbmMemTable* Vendedores;
  TkbmMemTable* Operadores;

  // The customer block.
  QWidget* pnlCliente = nullptr;
  QLabel* lblFactura = nullptr;  // the caption above the customer, hidden when empty
  QLabel* lblClienteRazonSocial = nullptr;
  QLabel* lblClienteCUIT = nullptr;
  QLabel* lblClienteDireccion = nullptr;
  QLabel* lblClienteListaPrecio = nullptr;
  QLabel* lblClienteCondVenta = nullptr;
  QLabel* lblVendedor = nullptr;
  TKestrovaLiteComboBox* sbVendedor = nullptr;
  TKestrovaLiteComboBox* sbListaPrecios = nullptr;
  // The customer list.
  QWidget* pnlListClientes = nullptr;
  TKestrovaLiteSearchBox* edtCliente = nullptr;
  QToolButton* sbEditClient = nullptr;
  QToolButton* sbDNICliente = nullptr;
  QTableView* ClienteGrid = nullptr;
  // Actions with their keys.
  QAction* actMainCambiarCliente = nullptr;    // F2
  QAction* actMainCambiarCondVenta = nullptr;  // F5
  QAction* actMainDescuentos = nullptr;        // F6
  QAction* actMainCambiarLista = nullptr;      // F7
  QAction* actMainVendedor = nullptr;          // "VENDEDOR (F8)", a click on the seller
  QAction* actCodigoVendedor = nullptr;        // F8
  QAction* actClienteDNI = nullptr;
  QAction* actComentarios = nullptr;           // "Comentarios": the comments catalogue
  // The shared discount keypad.
  TfrmInputNumber* frmInputNumber = nullptr;

  // What the screen around does (empty: nothing): show or hide the
  // invoicing panel (lines and totals) while the list shows, and put the
  // focus back on the product entry.
  std::function<void(bool visible)> MostrarFacturador;
  std::function<void()> EnfocarProducto;
  // Run after the seller was shown (MostrarVendedor): the window's other
  // displays of the seller follow the current row of Vendedores.
  std::function<void()> AlMostrarVendedor;
  // Shows the keypad modally; tests answer it. Empty: exec().
  std::function<int(TfrmInputNumber&)> EjecutarTeclado;

  // Refreshes every text of the customer block from the customer object.
  void Mostrar();
  void MostrarListaDePrecios();
  void MostrarCondicionVenta();
  void MostrarVendedor();
  // Whether the customer list is open.
  bool ListaVisible() const;
  // Set once the window holding the panel has been shown: the waiter code
  // is not asked before.
  bool VentanaMostrada = false;

  void actMainCambiarClienteExecute();
  void actMainCambiarCondVentaExecute();
  void actMainDescuentosExecute();
  void actMainCambiarListaExecute();
  // F8 / a click on the seller: with orders over the LAN (and the order
  // server's address known) the waiter code is asked; otherwise the next
  // seller.
  void actMainVendedorExecute();
  void actCodigoVendedorExecute();
  // sbVendedorChange: the seller chosen in the selector.
  void sbVendedorChange();
  // AplicarCambioVendedor: after every seller change the open table's order
  // (data version 27 on) and the delivery order carry the new seller, and
  // the seller is shown.
  void AplicarCambioVendedor();
  // actComentariosExecute: the comments catalogue (TfrmComentarios), themed
  // and modal, through EnlacesAccesoRapido.ElegirComentario; what is chosen
  // there is not used here.
  void actComentariosExecute();
  // The name and address printed for this sale only (the customer's row is
  // not written).
  void lblClienteRazonSocialClick();
  void lblClienteDireccionClick();
  // The masked code prompt of the waiter code; tests answer it. Empty: the
  // numeric code keypad.
  std::function<bool(const std::string&, const std::string&, std::string&)> PedirCodigoMesero;
  // The text prompt of the name and address; tests answer it. Empty: the
  // themed InputQuery.
  std::function<bool(const std::string&, const std::string&, std::string&)> Preguntar;
  void actClienteDNIExecute();
  void sbEditClientClick();
  void edtClienteChange();
  // Key handler of the search box; true when consumed.
  bool edtClienteKeyDown(int Key);
  void ClienteGridDblClick();
  // Whether a move of the current customer (search, click, arrow keys) is
  // applied to the sale (DSClientesDataChange). A synchronisation pass that
  // rewrites the customers table turns it off meanwhile
  // (EnlacesVentanaPrincipal.ConectarDSClientes), so a half-loaded row never
  // becomes the sale's customer.
  bool SeguirClientes = true;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void showEvent(QShowEvent* evento) override;

 private:
  void MostrarLista(bool visible);
  // The grid's columns: the colour strip, code, name, address, phone and
  // trade name, in that order, the others hidden (again after every reset).
  void AcomodarColumnas();
  // The grid's current row is the current customer, scrolled into view.
  void MostrarClienteActual();
  // The current customer moved (scrolling, a click in the list, a search):
  // DSClientesDataChange when it is another customer than `idAntes`.
  void ClienteMovido(const std::string& idAntes);
  std::string IdClienteActual() const;
  void CargarVendedores();
  void AplicarPromociones();

  TModeloTabla* modelo_ = nullptr;
};
