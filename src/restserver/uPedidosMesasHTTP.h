#pragma once
// The table order routes of the local server.
//
// POST "pedidosmesas" (and "grabar-pedido", "actualizar-pedido"): the whole
// order of a table sent by the waiter app or a client station (the station
// order envelope, orders/uPedidoJSON.h) becomes the one stored order of the
// table. Under BloqueoPedidos the stored order is read and the request is
// checked against it: a stored line may not disappear ("Faltante de items
// del pedido original."), its quantity may not go down ("Cantidad menor de un
// producto que en el pedido original."), the request may not have fewer
// lines ("Cantidad de items menor a la del pedido original."), and an edit
// ("modificada") of a table that has no order any more is refused ("La mesa
// ya fue cobrada."). Then the new order row (a new id when the sent one is
// stored), its lines (a stored line id gets a new one; the printed quantity,
// the printed mark of older data versions and the load time travel from the
// stored line of the same id), their add-ons
// and the deletion of every earlier order of the table are written in one
// transaction: the table never has two orders, and a failure leaves the
// stored order as it was. A body never sets the order's upload stamps,
// origin (1) or company (the station's). "cerrar_mesa" stores state 7.
//
// After the lock is released, whatever happened: the main window's tables
// refreshed, the changed orders notified, the table reloaded and its new
// lines printed in the kitchen, the new-order chime for a counter order
// (table 0), and the table closed with its ticket for "cerrar_mesa".
//
// POST "cerrar-mesa" {"mesa": N}: only the table close on the main window;
// always {"error": "false"}.
#include <string>

class TTCPHttpThrd;

std::string CrearPedidoDeMesa(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointCerrarMesa(TTCPHttpThrd& hilo, const std::string& cuerpo);
