#pragma once
// TUnicobros: the client of the Unicobros API, through which the point of
// sale drives a card terminal registered with Unicobros: the account's
// terminals for the settings form, a payment operation sent to one
// terminal, the cancel of the operation open on it, and the coupon (the
// payment record) an operation produced, read by its reference.
//
// Class functions only; every call makes its own HTTP client on
// LocalPOS.URLUnicobros and reports through its result, never by raising.
// Every request carries "x-api-key" and "x-access-token" with the unit's
// key and token (copied from the company row, never logged). A terminal is
// named by its maker prefix ("URO:", "ING:") followed by its serial.
//
// The coupon request grades the connection into the unit's own history of
// the last five answers (good: 200 within TiemposUnicobros.Lento ms).
//
// Threads: the send, the cancel before it and the coupon poll run on the
// confirmation worker; the cancel action, the last coupon check and the
// terminal list on the main thread. One Unicobros dialog exists at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checkout/uProveedoresPago.h"
#include "platform/Currency.h"

inline constexpr const char* kNingunaUnicobros = "<Ninguna>";

struct TTiemposUnicobros {
  int32_t PausaCancelar = 1000;    // after every cancel try
  int32_t LimiteCancelar = 10000;  // no new cancel try after this long
  int32_t Reintento = 1000;        // after a failed coupon request
  int32_t Lento = 5000;            // a coupon answer slower than this grades bad
  std::function<void(int32_t ms)> Esperar;  // empty: sleeps
};
extern TTiemposUnicobros TiemposUnicobros;

// The most pages of terminals one list reads (15 a page), whatever the
// service keeps answering.
inline constexpr int kPaginasMaximasUnicobros = 100;

class TUnicobros {
 public:
  // The key and token in use.
  static void Credenciales(const std::string& clave, const std::string& token);
  // The company's key and token (UnicobrosApiKey and UnicobrosAccessToken,
  // set when the company row is read) into the unit.
  static void CredencialesDeEmpresa();
  // The account's terminal serials, 15 a page, at most
  // kPaginasMaximasUnicobros pages: `lista` becomes "<Ninguna>" and the
  // serials sorted. False (the list untouched) on any failure.
  static bool ObtenerDispositivos(std::vector<std::string>& lista);
  // One payment operation of `importe` on the terminal. True with its id;
  // false with the service's message or
  // the transport's, `sinConexion` when the host name did not resolve.
  static bool EnviarPago(const std::string& terminal, const std::string& referencia, std::string& idOperacion,
                         std::string& error, bool& sinConexion, Currency importe);
  // Up to 3 tries, none once TiemposUnicobros.LimiteCancelar ms passed.
  static bool CancelarOperacion(const std::string& terminal);
  // The coupon of the reference: true ("APPROVED", its id) when approved,
  // "RECHAZADO" when rejected, "" while pending. Read only while the
  // Unicobros dialog shows (DialogoMostrado).
  static bool ObtenerCupon(const std::string& referencia, Currency& importe, std::string& estado,
                           std::string& idCupon, TResultMediosDePago& resultado);
  static int32_t CalcularCalidadConexion();
  static void ReiniciarHistorial();
  // Key, token, prefix and serial not blank, the serial not "<Ninguna>".
  static bool EstaConfigurado(const std::string& prefijo, const std::string& serie);

  static void DialogoMostrado(bool mostrado);
  static bool DialogoMostrado();
};
