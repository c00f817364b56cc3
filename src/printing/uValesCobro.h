#pragma once
// The checkout's prints beside the sale voucher, after the voucher is saved:
// the product vouchers, the exchange tickets, the coupons and the voucher
// on a TSPL label printer. The checkout's print step calls them with the
// checkout it is closing; each reads the checkout's lines, customer,
// sellers, voucher type and number, and prints on the ticket printer
// (setting Impresora). Main thread.
class TCobrarVenta;

// With ImprimirValePorProductoIndividual: "Imprimiendo vale" in the
// checkout's status label, every product voucher of the sale, the label
// cleared. An error is shown ("Error", "No se puede imprimir comanda.
// Error: " + LF + the message) unless the checkout runs without questions,
// and the sale goes on. An unattended checkout (SinPreguntas: a re-issue)
// prints no vouchers.
void ImprimirVales(TCobrarVenta& cobro);

// With ImprimirTiqueDeCambio: one exchange ticket, or the number typed at
// the prompt "Cantidad a Imprimir" when PreguntarCantidadAImprimirTiqueDeCambio
// (0 prints none; a cancelled prompt or an entry that is not a whole number
// keeps 1; no prompt without questions). "Imprimiendo ticket de cambio" is
// shown while they print and cleared whatever happens; errors reach the
// caller.
void ImprimirTicketsDeCambio(TCobrarVenta& cobro);

// The general coupon, then the favourite-product coupon of the sale's lines
// (printing/uCupones.h). Errors reach the caller.
void ImprimirCuponesDeVenta(TCobrarVenta& cobro);

// One copy of the sale voucher as a TSPL label (printing/uComprobanteTSPL.h)
// with the checkout's lines and amounts: the card total is every card-like
// medium (cards, PIN pad, Payway, Unicobros and the five configurable
// media), the cash total what the customer handed over. Errors reach the
// caller.
void ImprimirPorPOSTSPL(TCobrarVenta& cobro);
