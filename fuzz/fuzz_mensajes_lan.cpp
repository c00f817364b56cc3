// The LAN order client's websocket frames: the first byte says whether the
// rest is a text frame, a binary frame, or the decoded table-state document
// itself; a frame is decoded (Base64, gzip) or dropped, and the document is
// read into the table buttons of a range.
#include <cstddef>
#include <cstdint>
#include <string>

#include "orders/uConectorLAN.h"
#include "orders/uEstadoMesas.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  const std::string resto(reinterpret_cast<const char*>(datos) + 1, tamano - 1);
  std::optional<std::string> documento;
  switch (datos[0] % 3) {
    case 0: documento = DecodificarTramaTextoLAN(resto); break;
    case 1: documento = DecodificarTramaBinariaLAN(resto); break;
    default: documento = resto;
  }
  if (!documento) return 0;
  if (static_cast<int64_t>(documento->size()) > kTamanoMaximoMensajeLAN) __builtin_trap();
  try {
    (void)BotonesMesaLAN(*documento, 1, 200);
  } catch (const Exception&) {
  }
  return 0;
}
