#pragma once
// Annulling a stored sale and preparing a credit note for it.
//
// AnularVenta marks the voucher annulled with zero totals, gives its stock
// back and reverses each of its live cash movements with a new movement in
// the cash box open at the commit: all in one transaction, or nothing is
// written; a sale another station annulled meanwhile is refused whole.
// Only after the commit is the main window's in-memory product table moved
// by the same quantities.
#include <string>

class TkbmMemTable;

// Why the voucher cannot be annulled on this point of sale (invoicing mode
// 2 fiscal printer, 3 electronic): "No se pueden anular las facturas
// fiscales." / "No se pueden anular las facturas electrónicas."; "" when it
// can.
std::string RechazoAnulacion(const std::string& idTipoDoc, int iTipoPV);

inline constexpr const char* kYaAnulada = "El comprobante ya está anulado.";

// Annuls the sale `idVenta`. Raises Exception with the reason when it is
// refused (fiscal type, already annulled, not found) or the transaction
// fails (nothing is written then). `productos`, when given, is the main
// window's in-memory Productos: each product of the sale's lines gets the
// same stock change once the transaction committed.
void AnularVenta(const std::string& idVenta, TkbmMemTable* productos);

// The sale screen's caption for a credit note against the voucher:
// "Emitir Nota de Crédito (FCB: 0002-00000123) a:".
std::string TextoNotaCredito(const std::string& idTipoDoc, long long pv, long long numero);
