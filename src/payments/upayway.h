#pragma once
// TPayway: the client of the Payway card-terminal cloud. The terminal is
// registered in the cloud under a terminal id ("/PaywayTerminalID"); the
// point of sale asks the cloud to push a payment to it, polls the outcome,
// cancels an abandoned request, asks a reversal of an earlier payment,
// settles the terminal's batch and clears requests left pending on it.
//
// Class functions only; every call makes its own HTTP client on
// LocalPOS.URLPayway and reports through its result ("-1", false or a line
// starting "ERROR: "), never by raising. Every request but the token one
// carries the JSON headers and "Authorization: Bearer" with the unit's
// token; the token request sends the integrator's credentials
// ("/PaywayCredenciales", HTTP Basic form). Neither the credentials nor the
// token ever reach a log line. "cuit_cuil" is the company's tax id as
// NN-NNNNNNNN-N (CuitComercioPayway, set when the company row is read).
//
// The status request grades the connection into the unit's own history of
// the last five answers of the program run (good: 200 within
// TiemposPayway.Lento ms).
//
// Threads: the confirmation worker calls the token, payment and status
// requests, the main thread the rest; one Payway dialog exists at a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"

// The pauses of the client (ms) and how they are made; tests shorten them.
struct TTiemposPayway {
  int32_t Reintento = 1000;         // after a failed status, reversal, settlement or search attempt
  int32_t EntreCancelaciones = 500;  // after each request cancelled by the clean-up
  int32_t EntrePaginas = 1000;       // between the clean-up's pages
  int32_t Lento = 5000;              // a status answer slower than this grades bad
  std::function<void(int32_t ms)> Esperar;  // empty: sleeps
};
extern TTiemposPayway TiemposPayway;

// The most result pages one cleanup walks, whatever number of pages the
// answers give.
inline constexpr int kPaginasMaximasPayway = 20;

class TPayway {
 public:
  static bool ObtenerAccessToken();
  // The unit's bearer token ("" none).
  static std::string Token();
  // A payment request of `importe` (sent in whole cents) on the terminal of
  // the setting, carrying `referencia` as its "ecr_transaction_id": the
  // cloud's payment id, or "-1". The request is never sent twice blindly:
  // when its answer is lost or garbled the payment is looked up by the
  // reference first and sent again only when the search finds none; when
  // not even the search answers, "-1" with `incierto` set (the terminal may
  // hold the payment: the cashier checks it there by the reference).
  static std::string EnviarPago(const std::string& metodo, int32_t cuotas, Currency importe,
                                const std::string& referencia, bool& incierto);
  // The payment the request with that "ecr_transaction_id" created: true
  // with its id ("" when there is none); false when the search failed.
  static bool BuscarPagoPorReferencia(const std::string& referencia, std::string& idPago);
  // One status request: true (estado "APPROVED") when confirmed; "RECHAZADO"
  // when declined; "" while pending. Fills the result record's terminal,
  // batch ("%03d") and receipt ("%04d"); the status only while the Payway
  // dialog is showing (DialogoMostrado). The amount stays 0.
  static bool ObtenerEstadoPago(const std::string& idPago, Currency& importe, std::string& estado,
                                TResultMediosDePago& resultado);
  // Asks the cloud to undo the payment request: true when the answer's
  // status is "UNDONE" or "AUTOMATIC_UNDONE". `estado`, when given, gets the
  // status the answer named ("" when none was read), so a refused cancel
  // tells a charged card (EstadoPaywayAprobado) from a lost answer.
  static bool CancelarPago(const std::string& idPago, std::string* estado = nullptr);
  // "OK: <id>", "ERROR: ..." or "UNKNOWN_RESPONSE: <body>". An empty
  // terminal means the setting's; an empty menu text "Reversal Kestrova".
  static std::string SolicitarReversa(const std::string& idPago, const std::string& textoMenu, int32_t copias,
                                      const std::string& terminal, const std::string& idTransaccionECR = "");
  static std::string SolicitarCierreDeLote(const std::string& terminal, bool imprimirRecibo);
  // Cancels every payment request of the last day still pending on the
  // terminal; the summary lines.
  static std::vector<std::string> LimpiarOperacionesPendientes(const std::string& terminal);
  // The company has a tax id and the terminal id setting is not blank.
  static bool EstaConfigurado();
  static int32_t CalcularCalidadConexion();
  // The history back to no samples (program start).
  static void ReiniciarHistorial();

  // Whether the Payway confirmation dialog exists and shows (the dialog
  // keeps it; the status request reads it).
  static void DialogoMostrado(bool mostrado);
  static bool DialogoMostrado();
};

// Whether a Payway "payment_status" says the terminal charged the card
// ("CONFIRMED" or "APPROVED").
bool EstadoPaywayAprobado(const std::string& estado);

// The whole reversal of a Payway payment of `importe` from the collection
// screen (menu text "Reembolso", two copies, the terminal of the setting):
// refused, unsent, when the payment was recorded in MovCaja ("PAYWAY") for
// another amount; otherwise a token, then the reversal. True on "OK:".
bool ReversarPagoPayway(const std::string& idPago, Currency importe);
