// The payment providers' answers. The first byte picks the reader: the
// Cashlogy machine's reply to a command of each mode (read directly, as the
// machine's reader hands it over), or the answer of the Payway cloud to
// each request, served by a loopback server as the body of every request
// (the program's own client, transport included; its pauses are skipped).
#include <cstddef>
#include <cstdint>
#include <string>

#include "ServidorRespuesta.h"
#include "core/uContextoPOS.h"
#include "payments/ucashlogy.h"
#include "payments/upayway.h"

namespace {
TServidorRespuesta* servidor = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  servidor = new TServidorRespuesta();
  LocalPOS.URLPayway = servidor->Url("");
  LocalPOS.PaywayTerminalID = "T1";
  TiemposPayway.Esperar = [](int32_t) {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano < 2) return 0;
  const std::string texto(reinterpret_cast<const char*>(datos) + 2, tamano - 2);
  const int modo = datos[1];
  switch (datos[0] % 8) {
    case 0: {
      TOrdenCashlogy orden;
      orden.Modo = modo % 5;
      orden.Referencia = "ref";
      orden.Importe = Currency::FromInt(10);
      (void)RespuestaCashlogyCompleta(orden.Modo, texto);
      InterpretarRespuestaCashlogy(orden, texto);
      break;
    }
    case 1: servidor->Responder(texto); (void)TPayway::ObtenerAccessToken(); break;
    case 2: {
      servidor->Responder(texto);
      bool incierto = false;
      (void)TPayway::EnviarPago("credito", 1 + modo % 12, Currency::FromInt(100), "ref-1", incierto);
      break;
    }
    case 3: {
      servidor->Responder(texto);
      Currency importe;
      std::string estado;
      TResultMediosDePago resultado;
      (void)TPayway::ObtenerEstadoPago("p1", importe, estado, resultado);
      break;
    }
    case 4: servidor->Responder(texto); (void)TPayway::SolicitarReversa("p1", "", 1, ""); break;
    case 5: servidor->Responder(texto); (void)TPayway::SolicitarCierreDeLote("", false); break;
    case 6: servidor->Responder(texto); (void)TPayway::LimpiarOperacionesPendientes(""); break;
    default: {
      servidor->Responder(texto);
      std::string id;
      (void)TPayway::BuscarPagoPorReferencia("ref-1", id);
    }
  }
  return 0;
}
