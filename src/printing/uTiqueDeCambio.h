#pragma once
// The two documents printed on the ticket printer after a sale beside its
// voucher: the exchange ticket "TIQUE DE CAMBIO" (the products without
// prices, an ITF barcode and the voucher's reference, so the goods can be
// exchanged later) and the product vouchers "VALE PARA CAMBIAR" (one per
// unit sold).
//
// The sale lines are read from the first visible row to the last (columns
// rCantidad, sNombre and, when the table has it, sLeyendaComanda); the data
// set is left on the row it was on. The customer and sellers data sets are
// read on their current row; either may be null. Texts from data are
// converted to the printer's code page.
#include <cstdint>
#include <functional>
#include <string>

#include "printing/uImpresion.h"

class TDataSet;

// The voucher type's number in the exchange ticket's barcode: FCA 1, FCB 2,
// FCC 3, FCM 4, NCA 5, NCB 6, NCC 7, NCM 8, PSP 9, NCP 0, any other 1.
int32_t NumeroTipoCodigoBarras(const std::string& tipo);

// The exchange ticket; empty when the point of sale's invoicing mode is 0
// or less. The point of sale printed is the CAEA one when `caeaEmitido`.
// `telefonoVenta` is the sale's own telephone (blank: the customer's).
// The barcode's data is the type number ("00"), the point of sale
// ("0000") and the number ("000000", all its digits), printed below as
// text; ITF encodes digits in pairs, so an odd count is sent with a
// leading 0 (the text line keeps the digits as they are).
TTrabajoImpresion GenerarTextoTicketDeCambio(TDataSet& renglones, const TDataSet* clientes, const TDataSet* vendedores,
                                             const std::string& tipo, int32_t numero, bool caeaEmitido,
                                             const std::string& telefonoVenta = {});

// One exchange ticket, label "Ticket de Cambio", title word "Documento";
// nothing at all (no text built) for "<Ninguna>". Errors of a system
// printer reach the caller.
void ImprimirTicketDeCambio(TDataSet& renglones, const TDataSet* clientes, const TDataSet* vendedores,
                            const std::string& tipo, int32_t numero, bool caeaEmitido, const std::string& impresora,
                            const std::string& telefonoVenta = {});

// The units of a line that get a voucher: the whole part of the quantity,
// one more for a fractional part (2 → 2, 2.5 → 3, 0.3 → 1), none for zero
// or less.
int64_t UnidadesDeVale(Currency cantidad);

// Every voucher of the sale, one per unit of each line ("1 X " + name), each
// ending in a cut; a line of more than 999 units gets one voucher with its
// quantity instead ("1500 X " + name). With a voucher number above 0 each carries the date, the voucher
// reference, "Operador: " and the user of lastuser, and "Vendedor: " when
// the sellers data set (may be null) has rows. The job starts with the
// character-table command, so accented names print right.
TTrabajoImpresion GenerarTextoVale(TDataSet& renglones, const std::string& tipo, int32_t numero,
                                   const TDataSet* vendedores = nullptr);

// All vouchers of the sale as one job, label and title word "Vale"; nothing
// for "<Ninguna>" or a sale without a unit to give a voucher for. Errors of a system printer reach the caller.
void ImprimirVale(TDataSet& renglones, const std::string& tipo, int32_t numero, const std::string& impresora,
                  const TDataSet* vendedores = nullptr);

// How many exchange tickets to print: 1; with
// PreguntarCantidadAImprimirTiqueDeCambio and `preguntar`, the whole number
// typed at the prompt "Cantidad a Imprimir" (initial "1", in clear; 0 or
// less prints none). A cancelled prompt or an entry that is not a whole
// number keeps 1.
int64_t CantidadTicketsDeCambio(bool preguntar);

// The exchange tickets of the stored sale `idVenta` (its items, customer
// and seller, read with the id bound; its own type and number, CAEA when it
// was stored under one), on Impresora: only with ImprimirTiqueDeCambio, as
// many as CantidadTicketsDeCambio says, "Imprimiendo ticket de cambio" in
// `info` meanwhile (cleared whatever happens). Raises
// "No se encuentra la venta <id>." when there is no such sale.
void ReimprimirTicketsDeCambio(const std::string& idVenta, const std::function<void(const std::string&)>& info = {});
