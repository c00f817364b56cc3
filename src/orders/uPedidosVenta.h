#pragma once
// The order store behind the sale screen: what the sale in progress holds
// is written into the order tables Pedidos (header), PedidosItems (one row
// per line) and PedidosStock (one row per option chosen for a line), and
// deleted from them again.
//
// Kinds of order (Pedidos.iTipo): 0 a counter order saved for later, 1 a
// table order, 2 a delivery order not yet invoiced, 3 a delivery order
// invoiced (idVenta names its sale), 5 the kitchen order of a counter sale
// made at checkout. States (iEstado) this unit writes: 0 a counter order
// made, 1 a delivery order in preparation, 4 pending (a table being edited,
// a delivery order with the kitchen display "/UsarKVS"); a table order in
// state 7 (pre-bill printed) keeps it whatever state a save asks for.
//
// Every routine holds BloqueoPedidos (re-entrant) from its first read to its
// last write, reads with bound values, and writes the rows it changed in one
// transaction (checkout/uComprobanteLocal.h): a header save, a line save with
// its options, a delete, and a whole counter order or "Hacer delivery"
// (header and every line) commit entirely or not at all. A new row is stamped
// InsertedOn, fCreacion and sOperadorCreacion; a changed row fModificacion
// and sOperadorModificacion, with UpdatedOn emptied so the synchronisation
// uploads it. Columns that older local tables lack are left out.
//
// Failures: a save or delete that fails after the order was read shows
// "Error" and the routine's prefix ("Error guardando los items de la mesa: ",
// ...), a line feed and the database's text through EnlacesVenta.MostrarError
// and logs it; nothing is raised. A failure of the reading queries reaches
// the caller. The lock is released in every case.
#include <functional>
#include <string>
#include <vector>

class TDataSet;
class TRengVentas;
class TVentaEnCurso;

// What the order routines read of the sale screen beside the sale in
// progress: its customer and seller (the data sets positioned on the
// current rows; null: none), the credit-sale toggle and the name, address
// and phone printed on orders.
struct TVentaPedido {
  explicit TVentaPedido(TVentaEnCurso& venta) : Venta(venta) {}
  TVentaEnCurso& Venta;
  TDataSet* Clientes = nullptr;
  TDataSet* Vendedores = nullptr;
  bool VentaACredito = false;
  std::string NombreDelivery, DomicilioDelivery, TelefonoDelivery;
  // sCondicionIVA of the sale's customer, for the totals.
  std::string CondicionIVACliente;
};

// The first data version (sVersion) whose orders carry the seller's id, and
// the first whose new table lines start with a printed quantity of 0.
inline constexpr int kVersionPedidoIdVendedor = 27;
inline constexpr int kVersionCantidadImpreso = 35;

// ---- Header saves.
// The order of table `mesa` created or rewritten from the sale (state
// `estado` unless it is 7). Nothing with "/HacerPedidosEnLAN" on. Then the
// table is repainted (EnlacesVenta.ActualizarMesa).
void CrearPedidoDeMesa(TVentaPedido& v, int mesa, int estado);
// The delivery order Venta.PedidoDeliveryActual created (the new id becomes
// it) or rewritten. `facturado`: kind 3 with the sale's id.
void CrearPedidoDelivery(TVentaPedido& v, const std::string& observacion, const std::string& idDelivery,
                         bool facturado, const std::string& idVenta);
// A new counter order of kind `tipo` with its reference; its id becomes
// Venta.PedidoGeneralActual.
void CrearPedidoGeneral(TVentaPedido& v, int tipo, const std::string& referencia);

// ---- Line saves: the current row of Venta.tblRenglones (its idProducto and
// idRenglon are the arguments) with the options of its line object.
void CrearPedidoItemDeMesa(TVentaPedido& v, const std::string& idProducto, int linea, int mesa);
void CrearPedidoItemDelivery(TVentaPedido& v, const std::string& idProducto, int linea);
void CrearPedidoItemGeneral(TVentaPedido& v, const std::string& idProducto, int linea);
// Every row of the sale through the matching line save.
void CrearPedidoItemDeliveryDesdeRenglones(TVentaPedido& v);
void CrearPedidoItemGeneralDesdeRenglones(TVentaPedido& v);

// ---- Whole orders in one transaction.
// "Guardar pedido" (tipo 0, no reference) and the checkout's kitchen order
// (tipo 5): CrearPedidoGeneral and every line. True when stored; on failure
// nothing is stored, the error is shown with "Error guardando los items del
// pedido: " and Venta.PedidoGeneralActual is left empty.
bool GuardarPedidoGeneral(TVentaPedido& v, int tipo, const std::string& referencia);
// "Hacer delivery": CrearPedidoDelivery(observation, rider, false, "") and
// every line. True when stored; a failure stores nothing and is shown with
// "Error guardando los items del delivery: ".
bool HacerPedidoDelivery(TVentaPedido& v, const std::string& observacion, const std::string& idDelivery);

// ---- Deletes. Each runs its statements in one transaction; a failure is
// logged and shown ("Error borrando el pedido: ") and nothing is deleted.
// The table's order, or only sub-account `cuenta`'s lines and their
// options (and the order when no line is left). The table bar is repainted
// afterwards (EnlacesVenta.ActualizarMesa), also after a failure.
void BorrarPedidoDeMesa(int mesa, int cuenta);
void BorrarPedido(const std::string& idPedido);
// A row of a table's order as a sale took it: line number, product and
// quantity.
struct TRenglonCobrado {
  int idNumLinea = 0;
  std::string idProducto;
  double rCantidad = 0;
};
// The rows `filas` of table `mesa`'s order leave it with their options,
// each only while the order still holds it as it was taken (same line,
// product and quantity, checked inside the delete): a row another station
// added or changed meanwhile stays, and the changed ones are shown ("La mesa
// N conserva renglones que cambiaron mientras se cobraba (línea L): ...").
// The order itself goes only once it has no row left. One transaction; a
// failure is shown as the other deletes and deletes nothing. The table bar
// is repainted afterwards.
void BorrarRenglonesDeMesa(int mesa, const std::vector<TRenglonCobrado>& filas);
// One line of the table's order with its options; nothing with
// "/HacerPedidosEnLAN" on.
void BorrarPedidoItemDeMesa(const std::string& idProducto, int linea, int mesa);
void BorrarPedidoItemDelivery(const std::string& idPedidoDelivery, const std::string& idProducto, int linea);

// ---- The sale screen's events (EnlacesVenta).
// A line was added or changed (tblRenglones positioned on its row): with
// tables in use and a table open, its order and this line; with a delivery
// order held, that order and this line; otherwise nothing.
void GuardarRenglonEnPedido(TVentaPedido& v);
// A line is being deleted (tblRenglones on its row): its order item and
// options leave the open table's or delivery order.
void QuitarRenglonDePedido(TVentaPedido& v);
// After a line was deleted: the open table's order rewritten (state 4), or
// the delivery order rewritten; with no line left the delivery order is
// deleted, and the table's order when it holds no row either (rows other
// stations added stay).
void RenglonEliminadoDePedido(TVentaPedido& v, bool quedanRenglones);
// The sale screen was cleared at table `mesa` (its lines already emptied):
// unless `ConservarPedido`, the rows the screen held
// (Venta.RenglonesVaciados) leave the table's order through
// BorrarRenglonesDeMesa, so rows it never held (another station's, or a
// sub-account not open) stay; the counter order just made is forgotten.
void LimpiarMesa(TVentaEnCurso& venta, int mesa, bool ConservarPedido);

// Called, when set, before each statement of an order's transaction runs,
// with its table. For diagnostics and the tests that kill the process in
// the middle of a save.
extern std::function<void(const std::string& tabla)> AntesDeEscribirPedido;
