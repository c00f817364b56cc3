#pragma once
// Orders that reach the local server from outside the waiter app.
//
// POST "pospedidos": a complete order of a paired client (seller pairing
// "param_idvendedor"/"param_codigo"). A wrong pair or an order id already
// stored: empty reply, nothing written. Otherwise the order (origin 1, the
// station's company, the generic customer) and its lines (new ids; the
// product found by "scodproducto", else the generic product, the line
// keeping its own name and price) are committed together under
// BloqueoPedidos: "OK: ingresado pedido <id>", or "Error: no se puede
// actualizar el registro local de pedido <id>" with nothing stored. The
// main window's tables are refreshed in every case.
//
// POST "enviarPedido": the customer's order from the table's ordering page.
// It carries the table's token (member "token", orders/uQRMesas.h): a
// missing or other table's token is refused with status 403. "imesa" "0":
// empty reply (status 500). A guest only adds to the bill: a line whose
// product is not in the catalogue, or whose "rcantidad" is missing, not
// above 0 or above 999, refuses the whole request with status 400 and
// {"error": <text>}, nothing written. Each line is the product's own (its
// id, code, name and price, whatever the page sent). Under BloqueoPedidos,
// in one transaction, the
// table's order is read and only grows: the new lines are numbered after
// the highest stored line number (a line id already stored gets a new one),
// each "sopcionales" id (an array, or a text holding one) becomes an add-on
// row, and "rtotbruto" becomes the total of all the order's lines; the state,
// customer and seller of a stored order stay as they are (a table being
// charged keeps its state 7). A new order is state 0, the generic customer
// and the first seller. An error leaves nothing written, an empty reply, and
// "Error procesando orden: " with the message on the main window.
#include <string>

class TTCPHttpThrd;

std::string EndpointPosPedidos(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointEnviarPedido(TTCPHttpThrd& hilo, const std::string& cuerpo);
