#pragma once
// Ticket-printer documents that are not vouchers: the quote "PRESUPUESTO" of
// the sale in progress, the Mercado Pago payment coupon "CUPON DE PAGO", and
// the two promotional coupons printed after every sale when the shop has
// placed their files in the resource folder: the general one ("cupon.txt",
// "cupon.png") and the one for a sale with a favourite product
// ("cuponfav.txt", "cuponfav.png"). The coupon texts go to the printer byte
// for byte (each line with LF); a coupon made of the picture alone has no
// cut.
#include <cstdint>
#include <functional>
#include <string>

#include "printing/uImpresion.h"

class TCobrarVenta;
class TDataSet;

// The folder the coupon files are looked for in; empty (the program's
// setting) means the resource folder, ObtenerDirectorioRecursos. Tests
// point it at a folder of their own.
extern std::string CarpetaCupones;

// The quote of the sale lines (rCantidad, rPrecioU, rTotal, rPorcIVA,
// sNombre, sCodProducto; read first to last, the data set left on its row)
// for the customer's current row (may be null); `telefonoVenta` replaces
// the customer's telephone when not blank. Empty when the point of sale's
// invoicing mode is 0 or less.
TTrabajoImpresion GenerarTextoPresupuesto(TDataSet& renglones, const TDataSet* clientes,
                                          const std::string& telefonoVenta = {});
// The quote routed with label and title word "Vale"; nothing (no text) for
// "<Ninguna>".
void ImprimirPresupuestoPorPOS(const std::string& impresora, TDataSet& renglones, const TDataSet* clientes,
                               const std::string& telefonoVenta = {});

// The payment coupon of one Mercado Pago payment: only at a point of sale
// whose invoicing mode is above 0, and only when the payment's voucher text
// (EnlacesImpresion.ComprobantePagoMercadoPago, asked with the company's
// credentials) is not blank; routed with label "Mercado Pago" and title
// word "Cupon MP". A failing query prints nothing (logged). `info` shows
// "Imprimiendo Cupon" meanwhile and is cleared whatever happens; with
// `procesarEventos` pending events are processed once after it is shown.
// Errors of a system printer reach the caller.
void ImprimirCuponMercadoPago(const std::string& idPago, const std::string& impresora,
                              const std::function<void(const std::string&)>& info = {}, bool procesarEventos = false);

// The payment coupon of a checkout's Mercado Pago payment on the ticket
// printer (Impresora), the progress in the checkout's status label: what
// the checkout calls per payment after its commit (EnlacesCobro
// .ImprimirCuponPago).
void ImprimirCuponMercadoPagoDeCobro(TCobrarVenta& cobro, const std::string& idPago);

// The general coupon when "cupon.txt" or "cupon.png" exists, label "Cupon",
// title word "Comanda", the route logged; nothing for "<Ninguna>". A
// picture that cannot be read raises.
void ImprimirCupon(const std::string& impresora);

// The favourite-product coupon when "cuponfav.txt" or "cuponfav.png" exists
// and at least one sold product (idProducto of the lines) is a favourite
// (Productos.bFavorito 'T'), asked in one query with the ids bound; a sale
// without lines asks nothing and prints nothing. Label "Cupon Favorito",
// title word "Comanda", the route logged.
void ImprimirCuponFavorito(const std::string& impresora, TDataSet& renglones);
