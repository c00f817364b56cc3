#pragma once
// The vouchers of the second-generation HASAR printers (TImpresoraFiscal,
// fiscal/uImpresoraFiscal.h, at the configured /IPImpresora):
//   - ImprimirComprobanteFiscalHasar: the ticket-invoice or credit note of a
//     sale with customer data, items, item discounts, payments, the
//     consumer-transparency zone lines of letter B and, after a Mercado Pago
//     cash-out, a generic document with its amount. Run by the print thread.
//   - ImprimirDocumentoNoFiscalHasar: lines of text as one generic
//     (non-fiscal) document.
// Each holds the printer's document lock (BloquearDocumento) from its first
// command to its close. The public entries take ImpresionEnCurso and refuse
// with kMensajeImpresionEnCurso when it is held; the ...ConFlagTomado form
// is for the checkout's step, which holds it already. An answer is accepted
// when it is valid, its printer status has no error and its fiscal status
// lacks efErrorEjecucion; a refusal raises Exception with the step's text.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fiscal/uRespuestasFiscales.h"
#include "printing/uTextoComprobante.h"

class TImpresoraFiscal;

// A progress text of the voucher, or "" to clear it; empty: none. Called on
// the routine's thread: the caller hands it on to the screen.
using TProgresoFiscal = std::function<void(const std::string& texto)>;

// Answers the number of the opened document; `abierto` turns true once the
// printer accepted the opening.
int32_t ImprimirComprobanteFiscalHasar(const TDatosComprobante& d, bool notaCredito, bool& abierto,
                                       const TProgresoFiscal& estado = {});
int32_t ImprimirComprobanteFiscalHasarConFlagTomado(const TDatosComprobante& d, bool notaCredito, bool& abierto,
                                                    const TProgresoFiscal& estado = {});
void ImprimirDocumentoNoFiscalHasar(const std::vector<std::string>& lineas);

// Whether a HASAR answer of this view is accepted (valid, no printer error,
// no execution error).
template <typename Vista>
bool RespuestaHasarAceptada(const Vista& v) {
  return v.EsValido() && v.ResumenDeEstado().SinError && !v.EstadoFiscal().Contiene(efErrorEjecucion);
}
