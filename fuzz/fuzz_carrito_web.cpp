// The web cart's websocket messages as the connector reads them: a login
// answer, a new order, a state change or anything else; the connector is
// never started (no socket).
#include <cstddef>
#include <cstdint>
#include <string>

#include "orders/uConectorCarritoWeb.h"

namespace {
tKestrovaConnector* conector = nullptr;
size_t pedidos = 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  conector = new tKestrovaConnector("token", "empresa-1", 1, 7, "ws://127.0.0.1:9/ws/");
  conector->OnNewOrder = [](const std::string& p) { pedidos += p.size(); };
  conector->OnChangeOrder = [](const std::string& p) { pedidos += p.size(); };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  conector->ParsearJsonDesdeWebSocket(std::string(reinterpret_cast<const char*>(datos), tamano));
  return 0;
}
