#include "core/uServidorLAN.h"

#include <mutex>

#include "core/globales.h"
#include "core/uContextoPOS.h"

std::string IPKestrovaActual() {
  std::lock_guard<std::recursive_mutex> l(BloqueoConfiguracion);
  return LocalPOS.IPKestrova;
}
