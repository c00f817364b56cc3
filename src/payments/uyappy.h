#pragma once
// TYappy: the client of the Yappy checkout API (dynamic QR payments), class
// functions only. A device session is opened with the branch's keys, a QR
// code asked for the amount, the transaction's status read until it is
// final, and the session closed when the cashier gives up.
//
// Every request sends the JSON content headers, "api-key" and "secret-key"
// (the keys in use) and, but for the session opening, "authorization" with
// the bare session token; none of the three is ever logged. Each call makes
// its own HTTP client (connect 15 s, read 60 s) and answers failure through
// its result.
//
// Process-wide state: the keys in use, the session token and the last
// transaction id, under one lock; ClearState empties them (program end).
#include <string>

#include "platform/Currency.h"

class TYappy {
 public:
  struct TPaymentStatus {
    std::string status, error;
  };

  TYappy() = delete;

  static bool AbrirSesion(const std::string& deviceId, const std::string& deviceName, const std::string& user,
                          const std::string& groupId);
  // The QR text ("hash"), "" on any failure or without a session.
  static std::string GenerarQR(Currency total, Currency tax, Currency tip, Currency discount);
  static TPaymentStatus ObtenerEstadoTransaccion(const std::string& transactionId);
  static bool CerrarSesion();
  // API key, secret key and group id of the branch and the device id of the
  // point of sale are all set.
  static bool EstaConfigurado();

  // The branch's keys into the client (the worker, before a session).
  static void CopiarCredenciales();
  static std::string TransaccionId();
  static std::string Token();
  static void ClearState();
};
