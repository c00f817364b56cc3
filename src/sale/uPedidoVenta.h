#pragma once
// The open table or delivery order of the sale in progress follows the
// sale-wide choices: after the customer or the seller of the sale changed,
// the order the sale belongs to is written again so that it carries them.
// Orders and the tables screen are reached through EnlacesVenta
// (CrearPedidoDeMesa, CrearPedidoDelivery), empty until they exist.
//
// Errors of the order routines reach the caller.
class TVentaEnCurso;

// The order state a rewrite from the sale screen gives a table's order.
inline constexpr int kEstadoPedidoDesdeVenta = 4;
// The first data version (sVersion) whose table orders carry their seller.
inline constexpr int kVersionPedidoConVendedor = 27;

// After a customer was chosen, or the name printed for this sale changed:
// with tables in use (iCantidadDeMesas above 0) and a table open, its order
// is rewritten with state 4; when `incluirDelivery` and a delivery order is
// held, that order is rewritten too.
void ReescribirPedidoPorCliente(const TVentaEnCurso& venta, bool incluirDelivery = true);
// AplicarCambioVendedor's part on the orders: with data version 27 or
// more, tables in use and a table open, its order is rewritten with state 4;
// a delivery order held is rewritten.
void ReescribirPedidoPorVendedor(const TVentaEnCurso& venta);
