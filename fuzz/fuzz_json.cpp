// The JSON layer: any text is read or refused with its message, and what is
// read is written back in every number form and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Exception.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  const std::string texto(reinterpret_cast<const char*>(datos), tamano);
  for (const bool comentarios : {false, true}) {
    std::string error;
    const auto valor = IntentarTextoAJson(texto, &error, comentarios);
    if (!valor) {
      if (error.rfind("JSON inválido", 0) != 0) __builtin_trap();
      continue;
    }
    for (const auto formato : {FormatoNumerosJson::Normal, FormatoNumerosJson::RealesCuatroDecimales,
                               FormatoNumerosJson::TodosCuatroDecimales}) {
      std::string escrito;
      try {
        escrito = JsonATexto(*valor, formato);
      } catch (const Exception&) {
        continue;  // a text that is not valid UTF-8 is refused by the writer
      }
      // What the writer gives is always one JSON value the reader takes.
      if (!IntentarTextoAJson(escrito)) __builtin_trap();
    }
  }
  return 0;
}
