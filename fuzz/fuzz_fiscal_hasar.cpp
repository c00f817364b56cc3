// The answers of the second-generation fiscal printers over HTTP ("HASAR
// 2DA GEN HTTP"): a loopback server gives the input as the printer's answer
// to every command, and the program's own driver and its typed views read
// it (status, day closing, voucher copy, subtotal). A busy answer is polled
// with no pause, for a few milliseconds at most.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ServidorRespuesta.h"
#include "fiscal/uImpresoraFiscal.h"
#include "fiscal/uRespuestasFiscales.h"
#include "platform/Exception.h"

namespace {
TServidorRespuesta* servidor = nullptr;
std::string direccion;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  servidor = new TServidorRespuesta();
  const std::string url = servidor->Url("");
  direccion = url.substr(std::string("http://").size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  servidor->Responder(std::string(reinterpret_cast<const char*>(datos) + 1, tamano - 1));
  TImpresoraFiscal impresora(direccion);
  impresora.Tiempos.PausaEspera = 0;
  impresora.Tiempos.LimiteEspera = 20;
  impresora.Tiempos.Conexion = 1000;
  impresora.Tiempos.Lectura = 2000;
  try {
    switch (datos[0] % 4) {
      case 0: {
        const TEstadoIF e(impresora.ConsultarEstado());
        if (e.EsValido()) {
          (void)e.ResumenDeEstado();
          (void)e.EstadoAuxiliar();
          (void)e.Detalle();
        }
        break;
      }
      case 1: {
        const TCierreZIF z(impresora.CierreZ());
        if (z.EsValido()) (void)z.Detalle();
        break;
      }
      case 2: (void)impresora.CopiarComprobante(TTiposComprobante{}, 1); break;
      default: {
        const TConsultarSubtotalIF s(impresora.ConsultarSubtotal(TImpresionSubtotal{}, TModosDeDisplay{}));
        if (s.EsValido()) (void)s.Detalle();
      }
    }
  } catch (const Exception&) {
  }
  return 0;
}
