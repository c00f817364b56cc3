#pragma once
// The fiscal voucher of the second-generation EPSON printers
// (TImpresoraFiscalTM900, fiscal/uImpresoraFiscalTM900.h, at the configured
// /IPImpresora): a ticket-invoice of letter A, B, C or M, or a ticket
// credit note, with the customer's data, the lines, the general discount
// and promotions, the payments, the consumer-transparency lines of letter B,
// and the voucher number read back from the printer. When anything fails
// after the start the open document is cancelled and the error raised again,
// so the printer is left without an open document.
//
// One driver object per voucher; the voucher holds BloqueoEpson() from its
// first command to the number read, as the daily closings and the drawer
// do, so none of them lands inside another. The public entry takes
// ImpresionEnCurso and refuses with kMensajeImpresionEnCurso when it is
// held; the ...ConFlagTomado form is for the checkout's step.
#include <cstdint>
#include <mutex>
#include <string>

#include "printing/uTextoComprobante.h"

std::recursive_mutex& BloqueoEpson();

// `asociado`: the credited voucher of a credit note ("082-00003-00000025"),
// else empty. Answers the number the printer gave the voucher; `abierto`
// turns true once the printer accepted the opening.
int32_t ImprimirComprobanteFiscalEpson(const TDatosComprobante& d, bool notaCredito, const std::string& asociado,
                                       bool& abierto);
int32_t ImprimirComprobanteFiscalEpsonConFlagTomado(const TDatosComprobante& d, bool notaCredito,
                                                    const std::string& asociado, bool& abierto);
