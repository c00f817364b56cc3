#pragma once
// TMercadoPagoPointPlus: the Mercado Pago Point Plus and Point Smart card
// terminals, through the orders API on LocalPOS.URLMercadoPago. Class
// functions only; each makes its own HTTP clients, catches its own failures
// and reports through its result and the debug log.
//
// Every request carries "Authorization: Bearer" with the unit's token (a
// copy of the company's, taken by Token()), the JSON headers, and
// "x-platform-id" with the integrator's platform id (LocalPOS.
// PlatformIdMercadoPago) on all but the cancel; order creation, cancel and
// refund carry a new "X-Idempotency-Key". The order lookups grade the
// connection into the unit's own history.
//
// The id of every order created is kept in "/paymentIntentId" (saved with
// the settings file at once), so the next payment cancels it first, also
// after a restart.
//
// Threads: the order operations run on the Point Plus worker, the listing,
// the mode switch and the refund on the main thread; one Point Plus dialog
// exists at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"

inline constexpr const char* kNingunaPointPlus = "<Ninguna>";

class TMercadoPagoPointPlus {
 public:
  // The unit's token: Token(t) copies it, Token() reads it.
  static void Token(const std::string& token);
  static std::string Token();
  // The unit's connection history back to no samples.
  static void ReiniciarHistorial();
  static int32_t CalcularCalidadConexion();

  // The account's terminals, 50 a page, ordered by device id: each list
  // cleared, "<Ninguna>" first, then the n-th terminal's device id, POS
  // external id and POS id. False (lists untouched) on an error.
  static bool CargarDispositivos(std::vector<std::string>& dispositivos, std::vector<std::string>& posExternos,
                                 std::vector<std::string>& posIds);
  // "PDV" links the terminal to this point of sale, "STANDALONE" frees it.
  // True when the terminal reports the mode; a 400 sets `error` to "Este
  // punto de venta ya tiene asociado otro point.".
  static bool CambiarModoOperacion(const std::string& dispositivo, const std::string& modo, std::string& error);
  // A payment order of `importe` (two decimals) on the terminal. True with
  // its id; false with the provider's message in `error`, and `sinConexion`
  // when the host name did not resolve.
  static bool CrearOrden(const std::string& terminal, const std::string& referencia, const std::string& ticket,
                         std::string& idOrden, std::string& error, Currency importe, bool& sinConexion);
  // The order's status in upper case ("" when unread), its paid amount and
  // its id (`idSalida`, "" when unread).
  static std::string ObtenerEstadoOrden(const std::string& idOrden, std::string& estado, std::string& idSalida,
                                        Currency& pagado);
  // The order's payment, into `resultado`: true and "APPROVED" when
  // approved, finished or processed; "RECHAZADO" for any other status.
  static bool ObtenerPagoOrden(Currency& pagado, std::string& estado, std::string& idOrden,
                               TResultMediosDePago& resultado);
  // Up to 3 attempts, none starting after TiemposMercadoPago.
  // LimiteCancelarOrden ms; true when cancelled or unknown to Mercado Pago.
  static bool CancelarOrden(const std::string& idOrden);
  // Refunds the whole order (no amount is sent): refused, unsent, when the
  // order was recorded in MovCaja for another amount than `importe`.
  static bool ReembolsarPago(const std::string& idOrden, Currency importe);

  // How the waits between cancel attempts are made (tests replace it).
  static std::function<void(int32_t ms)> Esperar;
};
