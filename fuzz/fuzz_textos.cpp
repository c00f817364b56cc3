// Money, number and date texts as users and peers type them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "platform/Currency.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  const std::string texto(reinterpret_cast<const char*>(datos), tamano);
  const Currency importe = TextoAMoneda(texto, Currency::FromInt(-1));
  (void)FormatearMoneda(importe);
  (void)MonedaATextoPunto(importe, 2);
  (void)StrToFloatSeguro(texto, -1);
  (void)NormalizarSeparadorDecimal(texto);
  try {
    (void)NormalizarFechaISO(texto);
    (void)FechaISOATexto(texto);
    (void)ISOAFecha(texto);
    (void)ISOConHusoALocal(texto);
  } catch (const std::exception&) {
    // A text that is no date is refused with its message.
  }
  return 0;
}
