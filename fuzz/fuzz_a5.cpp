// The answers of the taxpayer registry A5 as the program reads them, from the
// loopback server into the customer fields of the lookup.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "ServidorRespuesta.h"
#include "einvoice/uPersonaA5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  ServidorAFIP().Responder(std::string(reinterpret_cast<const char*>(datos), tamano));
  try {
    A5Result r;
    ConsultarPadron(r, 20123456786, "TOKEN", "SIGN");
  } catch (const std::exception&) {
    // A refused answer: its error reaches the caller, as in the program.
  }
  return 0;
}
