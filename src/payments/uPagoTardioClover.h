#pragma once
// A Clover approval that came after its payment dialog closed: a cancel sent
// with the link down, or an approval already on the wire when the cashier
// pressed Esc. The card is charged and no sale holds the payment, so it is
// never dropped: the cashier records it in its sale, when that sale's
// collection is still on screen (TProveedoresPago::CobroEnPantalla, the
// sale's id without "-" being the approval's reference), or reverses it at
// the device. With the sale gone (charged otherwise, its collection closed)
// only the reversal is offered.
//
// Main thread only.
#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "payments/uCloverBase.h"

enum class TOpcionPagoTardio {
  Registrar,  // "Registrar el pago en la venta"
  Anular,     // "Anular en la terminal"
};
inline constexpr const char* kTextoRegistrarPagoTardio = "Registrar el pago en la venta";
inline constexpr const char* kTextoAnularPagoTardio = "Anular en la terminal";

// What the cashier is offered for `pago`: both while its sale's collection is
// on screen and its amount is known, else only the reversal.
std::vector<TOpcionPagoTardio> OpcionesPagoTardio(const TPagoClover& pago, const TProveedoresPago& proveedores);

// Records `pago` as a line of its sale's open collection. Raises the Spanish
// message when that collection is no longer on screen or the amount is not
// known (nothing is recorded then).
void RegistrarPagoTardio(const TPagoClover& pago, TProveedoresPago& proveedores);

// Sends the reversal of `pago` to the device; its answer comes through the
// connector's OnPaymentVoided, and the payment is kept until then
// (AnulacionPendiente). Raises the connector's message when it cannot be
// sent (no link): the payment stays as it was.
void AnularPagoTardio(const TPagoClover& pago, ICloverConnector& conector);

// The payment whose reversal was sent with this id, taken off the pending
// list; its Id empty when no reversal of that id is pending.
TPagoClover TomarAnulacionPendiente(const std::string& id);

// The texts shown: the answer of a reversal.
std::string TextoPagoAnuladoClover(const std::string& id);
std::string TextoPagoNoAnuladoClover(const TPagoClover& pago, const std::string& motivo);
