// The messages of a Clover device on the LAN link, as the connector reads
// each received text on the main thread: the envelope, its payload, and
// what the payload changes (pairing, device data, payments, screens). The
// connector is never started: no socket, no worker.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "BaseLocalFuzz.h"
#include "payments/uCloverconnector.h"

namespace {
tCloverConnector* conector = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepararBaseLocal();
  conector = new tCloverConnector("com.kestrova.fuzz", "Caja 1", "POS-1");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  // A sale in course, so an approval is judged against it.
  conector->VentaExternalId = "VENTA-1";
  conector->VentaCentavos = 12345;
  conector->LeerMensaje(std::string(reinterpret_cast<const char*>(datos), tamano));
  return 0;
}
