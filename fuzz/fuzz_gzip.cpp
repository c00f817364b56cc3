// A cloud answer as it arrives: plain, gzip, zlib or raw deflate, whole or
// damaged; inflated under the cap or refused.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/uArchivos.h"
#include "data/api/uClienteApi.h"
#include "platform/TMemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  const std::string bytes(reinterpret_cast<const char*>(datos), tamano);
  try {
    (void)CuerpoDeRespuesta(bytes);
  } catch (const std::exception&) {
    // A damaged compressed answer is a failed request.
  }
  TMemoryStream origen(bytes), destino;
  (void)DescomprimirGZip(origen, destino, int64_t{1} << 24);
  return 0;
}
