#pragma once
// Moving a table's order to another table.
//
// The move holds BloqueoPedidos and checks again, inside one transaction,
// what the table-change dialog offered when it read the orders: the origin
// table must still have its order, and the destination may only hold an
// order without amount (rTotNeto NULL or 0). Such an order is merged into
// the moved one (its items and options take the moved order's id and line
// numbers after its own) and its header deleted, so the destination ends
// with one order. The moved header gets iMesa = destination, stamped.
// Each order read keeps, in the transaction, the lines it was read with
// (HuellaLineasPedido), or nothing is written.
#include <string>
#include <vector>

// What the dialog offers: the tables from `desde` to `hasta` that have no
// order or whose order has no amount, read from the stored orders.
std::vector<int> MesasLibresParaMover(int desde, int hasta);
// True when some stored order has a table number.
bool HayPedidosConMesa();

inline constexpr const char* kErrorMoverMesa = "Error: No se puede mover el pedido a la mesa seleccionada.";

// The refusal of a move during which another station changed the lines of
// an order it read: `mesa` is that order's table, the origin or the
// destination it was joined to.
std::string CambioDuranteElMovimiento(int mesa, int origen);

// Moves table `origen`'s order to `destino` (text as the dialog's combo
// holds it) and returns the destination. Raises Exception(kErrorMoverMesa)
// when the text is not a table number, the origin has no order or the
// destination holds an order with an amount; Exception with
// CambioDuranteElMovimiento when the lines of an order it read changed
// before it wrote; Exception with the database's text when the write fails.
// Nothing changes on any failure. Moving a table onto itself changes
// nothing.
int MoverPedidoDeMesa(int origen, const std::string& destino);
