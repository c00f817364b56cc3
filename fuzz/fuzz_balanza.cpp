// Scale barcodes under any settings (the first bytes choose them, the
// decimals anywhere in the 32-bit range), EAN check digits and the scale
// protocols' checksums.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/uContextoPOS.h"
#include "core/uValidaciones.h"
#include "platform/Currency.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano < 7) return 0;
  int32_t decimales = 0;
  std::memcpy(&decimales, datos, sizeof decimales);
  LocalPOS.CodeBarDecimales = decimales;
  LocalPOS.CodeBarContiene = datos[4] % 3;
  LocalPOS.CodeBarFormato = datos[5] % 8;
  const size_t largoPrefijo = datos[6] % 4;
  const std::string resto(reinterpret_cast<const char*>(datos) + 7, tamano - 7);
  LocalPOS.CodeBarIncio = resto.substr(0, largoPrefijo);
  LocalPOS.CodeBarCodigoDeSuma = resto.size() > 13 ? resto.substr(13, 6) : std::string("99998");
  const std::string codigo = resto.substr(0, 13);

  std::string producto;
  Currency cantidad, importe;
  DecodificarCodigoBalanza(codigo, producto, cantidad, importe);
  (void)CalcularDigitoVerificadorEAN(codigo);
  (void)EsCodigoEANValido(codigo);
  (void)AgregarChecksumXOR(resto);
  (void)AgregarChecksumKretzSimple(resto);
  (void)AgregarChecksumKretz(resto);
  (void)LeerNumeroBalanza(resto);
  return 0;
}
