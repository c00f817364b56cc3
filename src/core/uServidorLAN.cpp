/*
 * Copies the address out of LocalPOS; the returned string is built before the guard releases
 * BloqueoConfiguracion.
 */
#include "core/uServidorLAN.h"

#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"

std::string IPKestrovaActual() {
  TGuardaBloqueo l(BloqueoConfiguracion);
  return LocalPOS.IPKestrova;
}
