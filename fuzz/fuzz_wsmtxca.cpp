// The answers of WSMTXCA as the program reads them: the first byte picks the
// operation (the generated client's or the hand-built last-number query),
// the rest is the answer the loopback server sends back.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "ServidorRespuesta.h"
#include "einvoice/uAFIP.h"
#include "einvoice/uAFIPConnectorStandalone.h"
#include "einvoice/uFacturaElectronica.h"
#include "einvoice/uMTXCAServiceProxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  ServidorAFIP().Responder(std::string(reinterpret_cast<const char*>(datos) + 1, tamano - 1));
  try {
    TMTXCAServicePortType_Proxy proxy;
    switch (datos[0] % 7) {
      case 0: (void)proxy.autorizarComprobante(AutorizarComprobanteRequestType{}); break;
      case 1: (void)proxy.consultarComprobante(ConsultarComprobanteRequestType{}); break;
      case 2: {
        TFEConsultarUltimoAutorizadoResult r;
        ConsultarUltimoComprobanteWSMTXCA(r, 30712345671, "TOKEN", "SIGN", 3, "FCB", false);
        break;
      }
      case 3: (void)proxy.consultarCotizacionMoneda(ConsultarCotizacionMonedaRequestType{}); break;
      case 4: (void)proxy.consultarPuntosVenta(ConsultarPuntosVentaRequestType{}); break;
      case 5: (void)proxy.solicitarCAEA(SolicitarCAEARequestType{}); break;
      default: {
        TFEConsultarComprobanteResult r;
        TAFIPFEv1::ConsultarComprobanteWSMTXCA(r, 30712345671, "TOKEN", "SIGN", 3, 1, 42);
        break;
      }
    }
  } catch (const std::exception&) {
    // A refused answer: its error reaches the caller, as in the program.
  }
  return 0;
}
