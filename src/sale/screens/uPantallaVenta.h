#pragma once
// The sale screen: the widget that fills the main window's sale area. It
// holds the product entry edtProducto with its 500 ms search timer
// tmrBuscarProducto, the product list pnlListProductos (grid ProductosGrid)
// that replaces the detail panel pnlDetalleProductos while a search shows,
// the lines container sbProductos with one row panel per sale line, and the
// sale total.
//
// The screen decides nothing itself: the sale in progress
// (sale/uVentaEnCurso.h) parses the entry, looks products up, adds and
// deletes lines; the screen turns keys and ticks into its calls, shows its
// lines and answers its questions (supervisor code, deletion reason,
// notices) with the dialogs of ui.
//
// Errors of an add (the scale's messages) are shown in the themed message
// box and logged; the entry stays usable and nothing half-made stays in the
// sale.
#include <QBoxLayout>
#include <QColor>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Currency.h"
#include "sale/uVentaACobrar.h"
#include "sale/uVentaEnCurso.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTableView;
class QTimer;
class QVBoxLayout;
class TClienteVenta;
class TDataSet;
class TModeloTabla;
class TPanelClienteVenta;
class TRengVentas;
class TRengVentasPanel;
class TResumenVenta;
class TTituloRenglon;
class TfrmEditarRenglon;
class TfrmInputNumber;
class TkbmMemTable;

class TPantallaVenta : public QWidget {
  Q_OBJECT
 public:
  // `Productos` and `tblRenglones` are the main window's in-memory tables;
  // both must outlive the screen.
  TPantallaVenta(TkbmMemTable& Productos, TkbmMemTable& tblRenglones, QWidget* parent = nullptr);
  ~TPantallaVenta() override;

  TVentaEnCurso& Venta() { return *venta_; }

  // The entry's handlers, named as the rest of the program knows them.
  void edtProductoChange();
  // Key handler of the entry; true when the key was consumed.
  bool edtProductoKeyDown(int Key);
  void tmrBuscarProductoTimer();
  void EnfocarProducto();
  // Puts a product code through the entry as a scanner would (text and
  // Enter), for the serial scanner and the quick buttons.
  void IngresarCodigo(const std::string& texto);
  // ---- Checkout and clearing (uPantallaVentaCobro.cpp).
  // actMainGrabarExecute: the charge action "COBRAR (F10)". The screen's
  // part (entry cleared, screen disabled while it runs, the collected
  // amounts kept) around the checkout driver EnlacesVenta.CobrarVenta.
  void actMainGrabarExecute();
  // actMainGrabarPSPExecute (Ctrl+F10): the charge action as a non-fiscal
  // save, only while the charge action is enabled and an active EVENTUAL
  // customer exists. A sale without lines says kVentaSinProductos, and no
  // EVENTUAL customer kPSPSinClienteEventual.
  static constexpr const char* kVentaSinProductos = "La venta no tiene productos.";
  static constexpr const char* kPSPSinClienteEventual =
      "Para grabar un PSP hace falta un cliente activo con condición de IVA EVENTUAL.";
  void actMainGrabarPSPExecute();
  // actMainLimpiarVentaExecute: the clear action "LIMPIAR (F4)": supervisor
  // code, question, deletion reasons, the open cash box's deleted sales
  // (TVentaEnCurso::ConfirmarLimpiarVenta), then LimpiarVenta.
  void actMainLimpiarVentaExecute();
  // LimpiarVenta: back to an empty counter sale. LimpiarForm first, then
  // the gift card, the lines and their panels, the pending quantity and
  // price, the global and payment-method discounts, the document mode, the
  // non-fiscal flag, the customer data of the document dialog, the delivery
  // order at the counter, the tables subsystem's part
  // (EnlacesVenta.LimpiarMesa), the promotions' state, the charge button,
  // the information label, the customer shown again and the payment lines.
  // `ConservarPedido` keeps the table's order and sends no customer-display
  // notice. False when a step failed: the remaining steps are skipped and
  // the step is logged. LimpiandoVenta is set for the length of the call.
  bool LimpiarVenta(bool ConservarPedido = false);
  // LimpiarForm: the screen made ready for a new sale: the charge, clear
  // and customer actions enabled (the customer one unless the default
  // customer may not be changed), the window's actions and buttons that
  // depend on the point of sale shown or hidden, the default customer of the
  // point of sale (idClienteGenerico; below 0 the customer stays and the
  // customer search takes the focus), the seller captions of a company with
  // tables, the quick-access panel set up (its layout read on the first run
  // only) and the customer display told. An error is logged and shown with
  // "Error al ejecutar limpiar form: "; the panel's set-up never fails it.
  void LimpiarForm();
  // ActualizarBotonCobrar: "GUARDAR (F10)" on a light green pnlFacturador
  // when the station sends its sales as LAN orders, else "COBRAR (F10)" on
  // the theme's colours.
  void ActualizarBotonCobrar();
  // The light green of pnlFacturador in LAN order mode.
  static constexpr QRgb kColorPedidosLAN = 0xFFC5E1A5;
  QAction* actMainGrabar = nullptr;
  QAction* actMainGrabarPSP = nullptr;
  QAction* actMainLimpiarVenta = nullptr;
  // "Leyenda Impresión": asks the print legend and its quantity
  // (PedirCodigoYTexto) and shows them in lblLeyendaImpresion; cancelling
  // clears a legend that was set.
  QAction* actLeyendaImpresion = nullptr;
  QLabel* lblLeyendaImpresion = nullptr;
  void actLeyendaImpresionExecute();
  // The sale's customer and seller data sets (the main window's Clientes
  // and Vendedores, positioned on the current ones); the checkout reads
  // them. Not owned; may stay null (the checkout then asks for a customer).
  TDataSet* Clientes = nullptr;
  TDataSet* Vendedores = nullptr;
  // CodigoAfiliadoVenta, DocumentoClienteVenta of the sale; the credit-sale
  // toggle.
  std::string CodigoAfiliadoVenta, DocumentoClienteVenta;
  bool VentaACredito = false;
  // The amounts collected by the last checkout (zero after a closed sale).
  TImportesCobrados Cobrado;
  // Run by LimpiarVenta for what other subsystems keep of the sale (the
  // promotions engine's state). Empty: nothing.
  std::function<void()> AlLimpiarVenta;
  // ActualizarResumenVenta: the totals after a change (the reason is
  // logged).
  void ActualizarResumenVenta(const std::string& motivo);
  // The row panel of a line, or nullptr.
  TRengVentasPanel* Panel(const TRengVentas& linea) const;
  // The line editor (created on first use, kept until the screen goes).
  TfrmEditarRenglon& EditorRenglon();
  // RengVentasOnDblClick for a line, then its add-on lines shown nested
  // under it (VincularAdicionalesAnidados).
  void EditarRenglon(TRengVentas& linea, int seccion = 0);
  // The comment of a line in the comment dialog
  // (EnlacesVenta.EditarComentarioRenglon; without it, the line editor's
  // comment section); an accepted comment is the line's and reaches its
  // open order.
  void EditarComentario(TRengVentas& linea);
  // "TECLADO": the number keypad on the focused line, for its quantity,
  // price and comment (sale/screens/uTecladoRenglon.h).
  QAction* actTecladoRenglon = nullptr;
  void actTecladoRenglonExecute();
  // Shows the number keypad modally; tests answer it. Empty: exec().
  std::function<int(TfrmInputNumber&)> EjecutarTeclado;
  // The sale total as last shown.
  Currency TotalVenta() const { return totalVenta_; }
  // Gives the screen the main window's customers, sellers and operators:
  // the customer block and list (F2) with the sale condition, discount,
  // price list and seller keys (F5 to F8) above the lines. The tables must
  // outlive the screen; sellers and operators may be nullptr.
  TPanelClienteVenta* ConectarClientes(TkbmMemTable& Clientes, TkbmMemTable* Vendedores, TkbmMemTable* Operadores);
  // The customer of the sale once ConectarClientes ran, else nullptr.
  TClienteVenta* ClienteVenta() const { return cliente_.get(); }
  TPanelClienteVenta* PanelCliente = nullptr;

  QLineEdit* edtProducto = nullptr;
  QTimer* tmrBuscarProducto = nullptr;
  QTimer* tmrPromociones = nullptr;
  QWidget* pnlListProductos = nullptr;
  QTableView* ProductosGrid = nullptr;
  QWidget* pnlDetalleProductos = nullptr;
  QLabel* lblDetalleProducto = nullptr;
  QScrollArea* sbProductos = nullptr;
  // The summary (net, discounts, taxes, total, line counter) and the
  // header row of the lines (shown while the sale has lines).
  TResumenVenta* pnlTotales = nullptr;
  TTituloRenglon* pnlTituloRenglon = nullptr;
  QLabel* lblTotal = nullptr;
  QLabel* lblInfo = nullptr;
  // OcultarImpuestos: the net and taxes panels hidden until the program
  // ends (a Monotributo company).
  void OcultarImpuestos();
  // The charge panel: the clear and charge buttons and the total.
  QWidget* pnlFacturador = nullptr;
  // True while the product list sits in the stock-movement screen: a chosen
  // product becomes a line of that movement (EnlacesVenta.CreaMovStockItem)
  // instead of a sale line.
  bool ListaEnMovStock = false;
  // The product list lent to the stock-movement tab: moved into
  // `contenedor` (when it is not there yet) and shown or hidden, the detail
  // panel the other way round; ListaEnMovStock set. The list stays there
  // until the sale's own entry takes it back (RecuperarListaProductos).
  void MostrarListaEnMovStock(QWidget* contenedor, bool visible);
  void RecuperarListaProductos();
  // "Cargar como venta": each line of the stock movement (`items`, with
  // sCodProducto and rCantidad) added to the sale in progress with its
  // quantity, in order; codes not in the product table are skipped. The
  // sale is not cleared first.
  void actCargarComoVentaExecute(TDataSet& items);

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The layout the product list belongs to on the sale screen.
  QBoxLayout* capaLista_ = nullptr;
  // Adds the grid's product (a double click, or Enter when `enter`). A
  // delivery order that may not be edited refuses Enter, and a double click
  // while the list sits in the sale panel; a double click in the list lent
  // to the stock tab adds the stock line.
  void ProductosGridAgregar(bool enter);
  // The grid's columns: the colour strip, code, name, price and stock, the
  // others hidden (again after every reset of the view).
  void AcomodarColumnasProductos();
  // The grid's current row is the product table's current row, in view.
  void MostrarProductoActual();
  void MostrarLista(bool visible);
  void ActualizarTotales();
  void AlCrearRenglon(TRengVentas& linea);
  void AlQuitarRenglon(std::unique_ptr<TRengVentas> linea);
  void MostrarAvisoDelivery();
  // The line rows shut while a stored voucher awaits its closing
  // (TVentaEnCurso::ComprobantePendiente), open otherwise.
  void BloquearRenglonesGuardados();
  void MostrarError(const std::string& titulo, const std::string& texto);
  void CrearAccionesCobro(QHBoxLayout& pie);
  void CrearAccionLeyenda(QHBoxLayout& pie);
  void HabilitarPantalla(bool habilitada);
  // The window's quick-access panel set up for a new sale; its layout file
  // read only when `primeraVez` (uPantallaVentaPanel.cpp).
  void PrepararPanelAccesoRapido(bool primeraVez);
  template <typename F>
  void Proteger(const char* rutina, F&& paso);

  std::unique_ptr<TVentaEnCurso> venta_;
  std::unique_ptr<TClienteVenta> cliente_;
  TModeloTabla* modelo_ = nullptr;
  QWidget* contenedorLineas_ = nullptr;
  QVBoxLayout* capaLineas_ = nullptr;
  std::map<const TRengVentas*, TRengVentasPanel*> paneles_;
  TfrmEditarRenglon* editor_ = nullptr;
  TfrmInputNumber* teclado_ = nullptr;  // without a customer panel
  Currency totalVenta_;
  // Set by the first LimpiarForm, which alone reads the quick-access
  // panel's layout file.
  bool formLimpiado_ = false;
};

// The sale screen while one exists (the hooks the composition root
// installs forward to it), or nullptr.
TPantallaVenta* PantallaVentaActual();
