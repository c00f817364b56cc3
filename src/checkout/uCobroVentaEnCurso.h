#pragma once
// The checkout driver of the sale in progress: what the charge action of
// the sale screen (actMainGrabarExecute, F10) runs once the screen has done
// its own part, with no widget. It is the one place where the order of the
// checkout steps is fixed: the line checks, PrepararCobro (promotions and
// totals, the checkout object filled from the sale, the validations, the
// sale condition, the payment screen or the credit confirmation, the
// accepted payment taken in), then CerrarFactura of the checkout object,
// which issues, stores and closes the voucher (two for an exchange) and
// clears the sale through `LimpiarVenta`.
//
// The screen keeps its widgets; what the driver needs of it is in
// TVentaACobrar (sale/uVentaACobrar.h), every member of which may be left
// empty. Messages go
// through EnlacesCobro.Mensaje (checkout/uEnlacesCobro.h), the payment
// screen through EnlacesCobro.MostrarFormCobrar.
//
// Outcomes:
//   - a line check or the exchange's negative total stops before anything
//     is asked or written, with its message (caption "Error");
//   - a validation, a declined question or a cancelled payment screen stops
//     with nothing written;
//   - an error up to the accepted payment (the checks, the payment
//     preparation: amounts, coefficient, interest line) rolls back (the
//     interest line removed) and shows "Error guardando el comprobante: "
//     with the error text; the checkout never goes on as accepted after it;
//   - an error while a voucher is issued is CerrarFactura's: "Error al Cobrar
//     la Venta: ", nothing of the failing voucher stays in the database;
//   - an error after the voucher was stored (printing, kitchen ticket,
//     closing) keeps the voucher and its checkout with the sale
//     (TVentaEnCurso::ComprobanteGuardado): the next charge redoes only the
//     steps after the saving, with no payment screen and no second voucher;
//     until then the sale refuses to add, delete or change lines
//     (TVentaEnCurso::ComprobantePendiente), so the retry charges and
//     clears exactly what was stored;
//   - an exchange whose credit note fails after its sale half was stored is
//     kept the same way: the sale holds the returned lines only, and the
//     next charge issues their credit note with no payment screen and no
//     second sale.
// In every case the sale's CobroAceptado and CobroEnCurso end false and the
// screen is enabled again.
//
// The diagnostics test sale (VentaDePruebaDiagnostico below) runs the same
// driver with no payment screen: 1.00 in cash, no questions.
#include "sale/uVentaACobrar.h"

// Runs the checkout of the sale. Answers Cobrada.
bool CobrarVentaEnCurso(TVentaACobrar& c);

// Process-wide flags of the diagnostics test sale: set while it runs, and
// its result (true only when the voucher was stored using neither CAEA nor
// the non-fiscal fallback).
extern bool VentaDePruebaDiagnosticoEnCurso;
extern bool ResultadoVentaDePrueba;

// The diagnostics test sale: runs the checkout driver on the prepared sale
// with the test flag set (1.00 in cash, no payment screen, no questions),
// clears the flag whatever happens and answers ResultadoVentaDePrueba.
bool VentaDePruebaDiagnostico(TVentaACobrar& c);
