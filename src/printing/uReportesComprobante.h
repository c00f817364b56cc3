#pragma once
// The report documents of a sale and of the sale in progress: the A4
// voucher ("comprobante"), the roll voucher ("impresion80mm",
// "impresion58mm"), the quotes ("presupuesto", "presupuestoA5",
// "presupuesto80mm"), the delivery note of the sale in progress
// ("remitomain"), the delivery voucher ("comprobante_entrega") and the
// delivery note of a stock movement ("remito"), on the report engine of
// printing/uReporte.h.
//
// A fill loads its template into the report, writes what the template
// cannot compute (legal texts, VAT lines, logo, QR code, payment detail) and
// answers whether it succeeded; it neither previews nor prints. The vouchers
// read the stored sale only (CargarVentaImpresion): its customer name and
// its stored payments (MovCaja), so a voucher printed outside its own
// checkout never shows another sale's customer or payments. Company values
// come from LocalPOS.
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "printing/uReporte.h"

class TDataSet;

// One payment of a stored sale (MovCaja): its medium and amount.
struct TPagoReporte {
  std::string Medio;
  Currency Importe;
};

// A stored sale as the vouchers print it: the Ventas row, its VentasItems
// rows (with the product's name, code and barcode as p_snombre,
// p_scodproducto, p_sean), its customer row and its MovCaja payments in
// movement order. Field names are lower case.
struct TVentaImpresion {
  TFilaReporte Venta;
  std::vector<TFilaReporte> Items;
  TFilaReporte Cliente;
  bool ClienteEncontrado = false;
  std::vector<TPagoReporte> Pagos;
};

// Reads the stored sale `idVenta` with bound values. Raises Exception "No se
// encuentra la venta <id>." when there is none.
TVentaImpresion CargarVentaImpresion(const std::string& idVenta);

// What the checkout knows when it prints the roll voucher of the sale it
// has just saved; all zero outside a checkout (a reprint).
struct TCobroReporte {
  Currency EfectivoRecibido, Vuelto, RetiroEfectivo;
};

// The perception of RG 5329/23 of the last fill (four decimals, positive,
// 0 below 3000).
Currency ImportePercepcionRG5329();

// The A4 voucher of the sale. `ConLogo` false puts a blank picture in place
// of the web logo (mailed vouchers). Letters A and M list their lines net,
// with their rate, so they make the subtotal above the VAT. On an error outside the steps that
// ignore them, answers false after showing the text with `aviso` (when
// given).
bool CargarReporte(TReporte& reporte, const TVentaImpresion& venta, bool ConLogo,
                   const TCobroReporte& cobro = {});
// The roll voucher of the sale: "impresion80mm" on 80 mm paper
// (PapelImpresoraPOS 0), else "impresion58mm". Its lines, promotions and
// savings are in cents as the ticket prints them (net on letters A and M,
// which also list the VAT; with taxes on the others), so they make the
// stored total at two decimals.
bool CargarReporte80mm(TReporte& reporte, const TVentaImpresion& venta, const TCobroReporte& cobro = {});

// The documents of the sale in progress: the lines (a sale-lines table) and
// the customer row as the sale screen holds them. They answer false, without
// a message, when the template cannot be loaded.
bool CargarReportePresupuesto(TReporte& reporte, TDataSet& renglones, const TFilaReporte& cliente);
bool CargarReportePresupuesto80mm(TReporte& reporte, TDataSet& renglones, const TFilaReporte& cliente);
bool CargarReporteMainRemito(TReporte& reporte, TDataSet& renglones, const TFilaReporte& cliente);
bool CargarReporteComprobanteEntrega(TReporte& reporte, TDataSet& renglones, const TFilaReporte& cliente);
// The delivery note of the stock movement `idMovStock` (MovStock and its
// MovStockItems).
bool CargarReporteRemito(TReporte& reporte, const std::string& idMovStock);

// The current row of a data set as a report row (lower-case names).
TFilaReporte FilaDe(const TDataSet& fila);

// The lines of the roll voucher's payment detail (before upper-casing): the
// medium right-aligned in 28 characters, its amount in 11, LF.
std::string TextoPagosRollo(const std::vector<TPagoReporte>& pagos, const TCobroReporte& cobro);
