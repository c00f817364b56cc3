// The payment providers' answers. The first byte picks the reader: the
// Cashlogy machine's reply to a command of each mode (read directly, as the
// machine's reader hands it over), or the answer of the Payway cloud, the
// SuperPos device or Mercado Pago (QR and Point) to each request, served by
// a loopback server as the body of every request (the program's own
// clients, transport included; their pauses are skipped).
#include <cstddef>
#include <cstdint>
#include <string>

#include "ServidorRespuesta.h"
#include "core/uContextoPOS.h"
#include "payments/uMercadoPago.h"
#include "payments/uSuperPos.h"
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
  const std::string url = servidor->Url("");
  LocalPOS.SuperPosHost = url.substr(std::string("http://").size());
  LocalPOS.SuperPosAccessToken = "token";
  TiemposSuperPos.Paso = 0;
  LocalPOS.URLMercadoPago = LocalPOS.URLMercadoPagoPoint = url;
  EscribirDatoPOS(&TrecPOS::mpClient_id, std::string("cliente"));
  EscribirDatoPOS(&TrecPOS::mpClient_secret, std::string("secreto"));
  LocalPOS.mpDevice_Name = "PAX_A910__SMARTPOS1";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano < 2) return 0;
  const std::string texto(reinterpret_cast<const char*>(datos) + 2, tamano - 2);
  const int modo = datos[1];
  servidor->Responder(texto);
  tMercadoPago mp;
  mp.Esperar = [](int32_t) {};
  mp.Access_token = "token";
  TSuperPos superpos;
  std::string error, id, estado;
  Currency importe;
  TResultMediosDePago resultado;
  switch (datos[0] % 16) {
    case 0: {
      TOrdenCashlogy orden;
      orden.Modo = modo % 5;
      orden.Referencia = "ref";
      orden.Importe = Currency::FromInt(10);
      (void)RespuestaCashlogyCompleta(orden.Modo, texto);
      InterpretarRespuestaCashlogy(orden, texto);
      break;
    }
    case 1: (void)TPayway::ObtenerAccessToken(); break;
    case 2: {
      bool incierto = false;
      (void)TPayway::EnviarPago("credito", 1 + modo % 12, Currency::FromInt(100), "ref-1", incierto);
      break;
    }
    case 3: (void)TPayway::ObtenerEstadoPago("p1", importe, estado, resultado); break;
    case 4: (void)TPayway::SolicitarReversa("p1", "", 1, ""); break;
    case 5: (void)TPayway::SolicitarCierreDeLote("", false); break;
    case 6: (void)TPayway::LimpiarOperacionesPendientes(""); break;
    case 7: (void)TPayway::BuscarPagoPorReferencia("ref-1", id); break;
    case 8: (void)superpos.CrearOperacion("ref-1", modo % 2 == 1, error, Currency::FromInt(100)); break;
    case 9: superpos.idOperacion = "op-1"; (void)superpos.ConsultarOperacion(error); break;
    case 10: superpos.idOperacion = "op-1"; (void)superpos.CancelarOperacion(error); break;
    case 11: mp.Access_token.clear(); (void)mp.ObtenerAccessToken(); break;
    case 12: (void)mp.EnviarPagoQR("ref-1", 1, Currency::FromInt(100), Currency()); break;
    case 13: mp.BuscarPagoPorReferencia(estado, "ref-1", importe, id); break;
    case 14: {
      TPaymentStatus s;
      mp.ObtenerOrdenComercial(s, "ref-1", importe, id, resultado);
      break;
    }
    default: {
      std::string referencia = "ref-1";
      bool incierto = false;
      if (modo % 2 == 0)
        (void)mp.CrearIntentoPoint(referencia, Currency::FromInt(100), &incierto);
      else
        (void)mp.CancelarIntentoPoint("PAX_A910__SMARTPOS1");
    }
  }
  return 0;
}
