#pragma once
// POST "cobrar-mesa": the waiter app charges the stored order of a table.
//
// Every mode first checks the table (a number of 1 or more) and that its
// request "total" is the stored order's (the sum of its lines) within 0.01.
//
// With a non-empty "pagos_detalle" (and the seller pairing) the connection
// thread turns the order into a sale on its own: under BloqueoPedidos and in
// one BEGIN IMMEDIATE transaction the order is checked again (not charged
// yet: no sale id on it; a state 0 order from the ordering pages is
// chargeable), the order's charged mark, the sale as the counter writes one
// (the checkout's one sale writer, TCobrarVenta::EscribirVenta: the header
// numbered inside the transaction, one item per order line with its stock
// and recipe rows, the loyalty movement, one cash movement per non-cash
// payment and one for the cash, of the open cash box) and the order's
// deletion commit together; any failure leaves nothing and answers the
// error. No open cash box refuses the checkout. Then the main window
// refreshes and reloads the table.
//
// Without it, "metodo_pago" decides: cash, or a card with its terminal
// reference, is handed to the main thread's sale recording
// (uVentaEnMain.h); a card without reference answers pending; a Mercado
// Pago word places an in-store QR order of the table's point of sale ("pv"
// and the table) for the stored total (never the client's) and registers it
// among the pending QR payments.
#include <string>

class TTCPHttpThrd;

std::string EndpointCobrarMesa(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointCobrarMesaMultiplesPagos(TTCPHttpThrd& hilo, const std::string& cuerpo);
