/*
 * Supplies the fallback fiscal printer, whose print calls end in an exception, and decides which
 * printer the callers get. The hook is consulted on every call, so a driver installed later
 * replaces the fallback from the next call on.
 */
#include "printing/uImpresoraFiscalCobro.h"

#include "platform/Exception.h"
#include "printing/uEnlacesImpresion.h"

void TImpresoraFiscalNoDisponible::SetNroTicket(int32_t) { throw Exception(kMensajeFiscalNoDisponible); }

void TImpresoraFiscalNoDisponible::ImprimirTiqueFiscalSerial(bool, const TDatosComprobante&) {
  throw Exception(kMensajeFiscalNoDisponible);
}

int32_t TImpresoraFiscalNoDisponible::ImprimirComprobanteFiscalSerial(const TDatosComprobante&, bool&) {
  throw Exception(kMensajeFiscalNoDisponible);
}

int32_t TImpresoraFiscalNoDisponible::ImprimirComprobanteFiscalEpson(const TDatosComprobante&, const std::string&,
                                                                     bool&) {
  throw Exception(kMensajeFiscalNoDisponible);
}

void TImpresoraFiscalNoDisponible::ImprimirComprobanteFiscalHasar(const TDatosComprobante&, TTrabajoHiloImpresion&) {
  throw Exception(kMensajeFiscalNoDisponible);
}

IImpresoraFiscalCobro& ImpresoraFiscalCobro() {
  // The hook may be unset and may also answer null; both cases fall through to the default
  // printer.
  if (EnlacesImpresion.ImpresoraFiscal)
    if (IImpresoraFiscalCobro* f = EnlacesImpresion.ImpresoraFiscal()) return *f;
  // Its components keep no state a caller could see: one for the process.
  static TImpresoraFiscalNoDisponible ninguna;
  return ninguna;
}
