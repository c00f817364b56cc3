#pragma once
// Loading a stored order back into the sale in progress: each item of the
// order becomes a row of RENGLONES and a line object (the stored price,
// amounts, discount as a percentage of the net, comment and chosen options,
// the catalogue's caps), and the header gives the sale its customer, seller,
// diners and print legend. Four sources: a table's local order, the LAN
// order peer's last table-state message, a delivery order and any order to
// be invoiced. Every load ends by nesting the add-on lines under their
// parents (EnlacesVenta.VincularAdicionalesAnidados).
//
// The table and order loaders hold BloqueoPedidos while they read. A load
// writes nothing back to the order: the open table and delivery order of the
// sale are set aside while the lines are made.
//
// Errors: a failure while the lines are made is shown once ("Error" and the
// loader's text "Error Cargando los items de la mesa: ", "... del
// delivery: ", "... del pedido: ", a line feed and the error) through
// EnlacesVenta.MostrarError; the lines made before it stay and the finishing
// steps run. A failure of the reading queries reaches the caller.
#include <functional>
#include <string>

#include "orders/uPedidosVenta.h"
#include "platform/Currency.h"

class TDataSet;

// What a load needs beyond TVentaPedido and what it leaves for the screen.
struct TCargaPedido {
  // The main window's option links (ProductosExtendido: id, idProducto,
  // idProductoExtendido, sTipoExtendido). Null: no options restored.
  TDataSet* ProductosExtendido = nullptr;
  // The screen's steps. Empty: nothing.
  // The customer applied (Clientes positioned on it) with the name to print.
  std::function<void(const std::string& nombre)> CargarCliente;
  // The seller shown (Vendedores positioned on it).
  std::function<void()> MostrarVendedor;
  // The sale cleared before a delivery order or an order to invoice loads
  // (keeping no order).
  std::function<void()> LimpiarVenta;

  // ---- Left by the load.
  // The diners caption ("" for 0) when the order has the column.
  std::string Comensales;
  // The print legend's two parts ("" none) and its label text "a X b".
  std::string Leyenda1, Leyenda2, TextoLeyenda;
  bool MesaEnPrecuenta = false;
  bool PedidoTipoPago10 = false;
  std::string idPedidoAFacturar;
  int UltimoRenglon = 0;
  // The customer labels of a delivery order ("" unchanged).
  std::string lblClienteRazonSocial, lblClienteDireccion;
};

// The discount rate of a stored line from its discount share of the net
// (rDescuentos over rNeto, as the line save writes it): the shortest rate
// (two decimals) that gives back the stored share to four decimals, else
// the exact quotient; 0 when either is 0.
Currency TasaDescuentoPedido(Currency descuentos, Currency neto);

// The table's order (the first with iMesa `mesa`); sub-account `cuenta`
// alone when it is not 0. Nothing (no message) for table 0 or no order.
void CargarRenglonesDesdePedidos(TVentaPedido& v, TCargaPedido& c, int mesa, int cuenta);
// The first element of the message's "pedidos" whose "imesa" is `mesa`.
void CargarRenglonesDesdeLAN(TVentaPedido& v, TCargaPedido& c, const std::string& jsonMesasLAN, int mesa);
// A delivery order: the sale is cleared first and holds it afterwards
// (Venta.PedidoDeliveryActual, editable in states 0, 1, 4 and 6).
void CargarRenglonesDesdeDelivery(TVentaPedido& v, TCargaPedido& c, const std::string& idPedido);
// Any order, to be invoiced (c.idPedidoAFacturar).
void CargarRenglonesDesdePedido(TVentaPedido& v, TCargaPedido& c, const std::string& idPedido);
