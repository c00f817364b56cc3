#include "payments/uMercadoPagoThread.h"

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uConfirmarMPThread.h"
#include "payments/uMercadoPago.h"
#include "platform/TextoAscii.h"

TMercadoPagoThread::TMercadoPagoThread() : TThread(true, 4 * 1024 * 1024) {}

TMercadoPagoThread::~TMercadoPagoThread() { TerminarYEsperar(); }

void TMercadoPagoThread::Execute() {
  while (!Terminated()) {
    std::string token, cliente, secreto;
    {
      TGuardaBloqueo l(BloqueoDatosPOS);
      token = RecortarBlancos(LocalPOS.mpAccess_token);
      cliente = LocalPOS.mpClient_id;
      secreto = LocalPOS.mpClient_secret;
    }
    if (!token.empty()) {
      try {
        MercadoPagoList().ConBloqueo([&](std::vector<std::unique_ptr<TMercadoPagoItem>>& items) {
          for (auto& item : items) {
            if (Terminated()) return;
            if (item->Estado != 0) continue;
            try {
              // The lookup grades nothing: the history of an open QR dialog stays.
              tMercadoPago mp(false);
              mp.Access_token = token;
              mp.Client_id = cliente;
              mp.Client_secret = secreto;
              std::string estado, idPago;
              Currency importe;
              mp.BuscarPagoPorReferencia(estado, item->Referencia, importe, idPago);
              if (estado == "approved" && !MontoPagadoAprueba(importe, item->Importe)) {
                if (item->IdPagoOtroImporte != idPago)
                  LogError("Pago de Mercado Pago " + idPago + " de la referencia " + item->Referencia +
                           " descartado: aprobado por " + MonedaATextoPunto(importe, 2) + " y se pidieron " +
                           MonedaATextoPunto(item->Importe, 2));
                item->IdPagoOtroImporte = idPago;
              } else if (estado == "approved") {
                item->Estado = 1;
                item->IdPago = idPago;
                LogDebug("Pago pendiente de Mercado Pago aprobado: " + item->Referencia + " (" + idPago + ")");
              }
            } catch (const std::exception& e) {
              LogDebug(std::string("Exception pagos pendientes MP: ") + e.what());
            }
          }
        });
      } catch (const std::exception& e) {
        LogDebug(std::string("Exception pagos pendientes MP: ") + e.what());
      }
    }
    Pausa(TiemposMercadoPago.PasadaPendientes);
  }
}
