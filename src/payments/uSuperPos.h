#pragma once
// TSuperPos: the client of a SuperPos payment device on the local network
// ("/SuperPosHost", plain HTTP, JSON). An operation is posted for the
// amount (card or QR), its status read until it is final, or cancelled.
//
// Every call makes its own HTTP client. Failures set the caller's error
// text (by the device's status: 401, 500, 400 and, for the status and the
// cancel, 404; a transport failure its own text) and answer false. The
// access token goes only in the request: the addresses are logged without
// it. One object is used by one thread at a time.
#include <cstdint>
#include <string>

#include "platform/Currency.h"

class TSuperPos {
 public:
  std::string codeOperacion;  // not used
  std::string idOperacion;    // the operation id the device returned
  int32_t status = 0;         // last status read
  int32_t txe = 0;            // last "txe" read

  bool CrearOperacion(const std::string& referencia, bool qr, std::string& error, Currency importe);
  // True when the status read is final (3, 4, 5, 100 and any status the
  // device documents none of); false while it is 0, 1, 2 or 6, and on errors.
  bool ConsultarOperacion(std::string& error);
  bool CancelarOperacion(std::string& error);
};

// Both "/SuperPosHost" and "/SuperPosAccessToken" are set.
bool SuperPosConfigurado();

// The text of a status (the finish shows it); "" for 5 and unknown ones.
std::string TextoEstadoSuperPos(int32_t status);
// Whether the polling stops at this status.
bool EstadoFinalSuperPos(const std::string& status);

// The dialog's waits in milliseconds (tests shorten them).
struct TTiemposSuperPos {
  int32_t Paso = 250;  // before the worker and between polls
};
extern TTiemposSuperPos TiemposSuperPos;
