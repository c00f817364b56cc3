#pragma once
// The ticket printouts of the cash closing, as ESC/POS jobs
// (printing/uImpresion.h) W characters wide (AnchoTicketCierre): the
// closing ticket "CIERRE DE CAJA", the stock list, the shown report and the
// courier summary; and their routing to the ticket printer.
#include <string>
#include <vector>

#include "backoffice/uCierreCaja.h"
#include "backoffice/uInformesCierre.h"
#include "printing/uImpresion.h"

// The closing ticket. Its movement lines recompute cierre.TotalMovCaja over
// every non-sale movement of the box (not annulled); an error there leaves
// the lines out.
TTrabajoImpresion TicketCierreCaja(TCierreCaja& cierre);
// Prints the closing ticket on `impresora` (nothing for an empty name or a
// point of sale of type 0): through the second-generation fiscal printer's
// non-fiscal document when the fiscal protocol is "HASAR 2DA GEN HTTP",
// else by the ticket routing (network printer or installed system printer).
// Printer errors reach the caller.
void ImprimirCajaPorPOS(TCierreCaja& cierre, const std::string& impresora);

TTrabajoImpresion TicketStock(const std::vector<TFilaStock>& filas);
TTrabajoImpresion TicketInforme(const TCierreCaja& cierre, const std::string& nombreInforme,
                                const std::vector<TFilaInforme>& filas);
TTrabajoImpresion TicketDelivery(const TCierreCaja& cierre, const std::vector<TFilaDelivery>& filas);
// The stock list, the report and the courier summary print only on an
// installed system printer (never on a network one). Errors reach the caller.
void ImprimirStockPorPOS(const std::string& impresora, const std::vector<TFilaStock>& filas);
void ImprimirInforme(const TCierreCaja& cierre, const std::string& impresora, const std::string& nombreInforme,
                     const std::vector<TFilaInforme>& filas);
void ImprimirDelivery(const TCierreCaja& cierre, const std::string& impresora, const std::vector<TFilaDelivery>& filas);

// Whether the configured ticket printer prints the closing's tickets: the
// ticket printer in use, protocol "ESC/POS" or "RASTER", a point of sale of
// type 1 or more.
bool UsaTicketsDeCierre();

// Which closing printout the commit makes after its transaction.
enum class TSalidaCierre { Ninguna, Ticket, PaginaA4 };
TSalidaCierre SalidaDelCierre();
