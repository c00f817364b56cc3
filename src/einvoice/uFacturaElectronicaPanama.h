#pragma once
// The Panama electronic invoice of a checkout: the JSON document of the
// voucher (invoice, or credit note for NCA, NCB, NCC, NCM), sent as
// "feRecepFEDGI" through the provider's client (einvoice/uConsultaFEPanama.h),
// and what the answer gives back: the voucher number, the CUFE, its two
// query addresses, the authorisation protocol and its date. A refused or
// failed request takes the PSP fallback (ConvertirEnPSP of
// einvoice/uFacturaElectronicaVenta.h). SolicitarFacturaElectronicaPanama
// itself is declared there, with the other e-invoice steps.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/Currency.h"

class TCobrarVenta;

// The document text of the checkout's voucher: amounts and quantities as
// JSON strings rounded to 2 decimals (halves away from zero) in their
// shortest form ("12.5", "100", "0"), absolute for a credit note; the
// issuer's and receiver's dTipoRuc 1 and 2 as the strings "1" and "2". The
// items are the lines in cents of LineasITBMSEnCentavos (checkout/uSumaIVA.h)
// and the voucher's net, ITBMS and total their sums, so that they add up to
// the lines' total charged.
std::string GenerarJSONFacturaPanama(const TCobrarVenta& cobro);

// A Panama tax id "8-123-456dv12" as RUC and check digits: cut at "dv"
// (any case), trimmed; the RUC upper-cased when it came from the customer's
// tax id (`deCUIT`). No check digit: nullopt.
struct TRucPanama {
  std::string Ruc;
  std::optional<std::string> DV;
};
TRucPanama SepararRucPanama(const std::string& texto, bool deCUIT);

// The voucher number of the answer's XML: the text of the first dNroDF
// element, its last 8 characters, as an integer; -1 when it is missing or
// not a whole number.
int32_t NumeroDesdeXmlPanama(const std::string& xml);

// R2 of the document: the amount rounded to 2 decimals, halves away from
// zero, in its shortest form with ".".
std::string NumeroPanama(Currency importe);
// A line's unit price: net over quantity rounded once to cents (0 for no
// quantity).
Currency PrecioUnitarioPanama(Currency neto, Currency cantidad);
