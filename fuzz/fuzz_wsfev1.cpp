// The answers of WSFEv1 as the program reads them: the first byte picks the
// operation, the rest is the answer the loopback server sends back. Every
// answer is read or refused with its error; none may crash or hang.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "ServidorRespuesta.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uWSFEv1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  ServidorAFIP().Responder(std::string(reinterpret_cast<const char*>(datos) + 1, tamano - 1));
  const std::string token = "TOKEN", sign = "SIGN";
  try {
    switch (datos[0] % 7) {
      case 0: {
        TServiceSoap_Proxy proxy;
        FECAESolicitar_Type pedido;
        (void)proxy.FECAESolicitar(pedido);
        break;
      }
      case 1: {
        bool a = false, b = false, c = false;
        (void)TAFIPFEv1::FEDummy(a, b, c);
        break;
      }
      case 2: {
        TFEConsultarUltimoAutorizadoResult r;
        TAFIPFEv1::ConsultarUltimoAutorizadoWSFEv1(r, 30712345671, token, sign, 3, "FCB");
        break;
      }
      case 3: {
        TFEConsultarComprobanteResult r;
        TAFIPFEv1::ConsultarComprobanteWSFEv1(r, 30712345671, token, sign, 3, 6, 16);
        break;
      }
      case 4:
      case 5: {
        std::string caea, vigencia, error;
        if (datos[0] % 7 == 4)
          (void)TAFIPFEv1::SolicitarCAEA(30712345671, token, sign, 202612, 1, caea, vigencia, error);
        else
          (void)TAFIPFEv1::ConsultarCAEA(30712345671, token, sign, 202612, 2, caea, vigencia, error);
        break;
      }
      default: {
        TServiceSoap_Proxy proxy;
        (void)proxy.FECompConsultar(FECompConsultar_Type{});
        break;
      }
    }
  } catch (const std::exception&) {
    // A refused answer: its error reaches the caller, as in the program.
  }
  return 0;
}
