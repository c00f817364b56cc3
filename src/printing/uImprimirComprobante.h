#pragma once
// Sale vouchers on the ESC/POS ticket printer: one copy of the sale just
// collected, and the reprint of a stored sale.
//
// The checkout's print step calls ImprimirComprobantePorPOS once per copy
// (setting CantidadDeCopias), holding nothing itself: a system-printer job
// takes ImpresionEnCurso while it is written (printing/uImpresion.h).
#include <string>

#include "printing/uTextoComprobante.h"

class TDataSet;

// One copy: nothing at all for "<Ninguna>"; otherwise the voucher text routed
// with label "Comprobante" and title word "Documento". Errors while building
// the text or writing to a system printer reach the caller.
void ImprimirComprobantePorPOS(const TDatosComprobante& datos, const std::string& impresora);

// The nine amounts of a voucher line (rCantidad, rPrecioU, rNeto, rTotal,
// rDescuentos, rPromociones, rPorcIVA, rPorcDGR, rValorImpInterno) from the
// current row of a sale-lines or VentasItems table; a missing or unreadable
// amount counts as 0 (logged).
void LeerImportesRenglon(const TDataSet& fila, TRenglonComprobante& r);
// The voucher's customer from the current row of a customers table.
TClienteComprobante LeerClienteComprobante(const TDataSet& fila);

// The voucher data of the stored sale `idVenta` (Ventas, VentasItems and the
// customer, seller, product and promotion rows it names), read with bound
// values. Only stored values are used: the sale's own type, number, CAE,
// CAEA point of sale, totals, perception (the items' rValorPercepIVA) and
// promotion legends, never the sale in progress. The invoice QR's receiver
// is the document stored with the sale (doctipo, docnro), so a customer
// edited or deleted since changes nothing; only a sale stored without one
// falls back to the customer row. Raises Exception
// "No se encuentra la venta <id>." when there is no such sale.
TDatosComprobante CargarVentaParaReimpresion(const std::string& idVenta);

// The reprint of a stored sale marked "(DUPLICADO)", routed with label
// "Reimprimir Ticket" and title word "Documento". Nothing for "<Ninguna>"
// or when the point of sale's invoicing mode is 0 or less.
void ImprimirPorPOSTicket(const std::string& idVenta, const std::string& impresora);
