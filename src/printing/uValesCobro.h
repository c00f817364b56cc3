#pragma once
// The optional prints of a checkout after its voucher is stored, beside the
// ticket copies (printing/uImprimirCobro.h), each taking the checkout
// object: the per-product vouchers, the exchange tickets, the promotional
// coupons and the voucher as a TSPL label.
class TCobrarVenta;

// The per-product vouchers ("/ImprimirValePorProductoIndividual"); its
// errors are shown and absorbed.
void ImprimirVales(TCobrarVenta& cobro);
// The exchange tickets ("/ImprimirTiqueDeCambio"), sale vouchers only.
void ImprimirTicketsDeCambio(TCobrarVenta& cobro);
// The coupon and the favourite-products coupon.
void ImprimirCuponesDeVenta(TCobrarVenta& cobro);
// One copy of the voucher on a ticket printer in TSPL mode (the TSPL mode
// of ImprimirPorPOS, which calls it once per copy).
void ImprimirPorPOSTSPL(TCobrarVenta& cobro);
