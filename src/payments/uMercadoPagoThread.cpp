/*
 * Background loop that settles the pending QR payments of the local server's clients. Each pass
 * copies the account values, then walks the shared list under its lock, looks up the items still
 * in state 0 by reference and stores the matching payment's id with state 1.
 * TMercadoPagoList::Consultar later reads that state and turns it into 2, so the two sides meet
 * only through the list.
 */
#include "payments/uMercadoPagoThread.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "payments/uConfirmarMPThread.h"
#include "payments/uMercadoPago.h"
#include "platform/TextoAscii.h"

TMercadoPagoThread::TMercadoPagoThread() : TThread(true, 4 * 1024 * 1024) {}

// The stop belongs here: once this destructor ends, the derived part is gone and Execute must no
// longer be running.
TMercadoPagoThread::~TMercadoPagoThread() { TerminarYEsperar(); }

void TMercadoPagoThread::Execute() {
  while (!Terminated()) {
    std::string token, cliente, secreto;
    {
      // Copied so that BloqueoDatosPOS is not held during the HTTP lookups; a token renewed
      // mid-pass is used from the next one.
      TGuardaBloqueo l(BloqueoDatosPOS);
      token = RecortarBlancos(LocalPOS.mpAccess_token);
      cliente = LocalPOS.mpClient_id;
      secreto = LocalPOS.mpClient_secret;
    }
    if (!token.empty()) {
      try {
        MercadoPagoList().ConBloqueo([&](std::vector<std::unique_ptr<TMercadoPagoItem>>& items) {
          // A reference used again lists the payments of its earlier orders
          // too: one an item of the reference already holds paid that item,
          // never another.
          std::set<std::pair<std::string, std::string>> tomados;  // reference, payment id
          for (const auto& item : items)
            if (!item->IdPago.empty()) tomados.insert({item->Referencia, item->IdPago});
          for (auto& item : items) {
            // Leaves only the lambda, releasing the list; the items not reached keep their state.
            if (Terminated()) return;
            if (item->Estado != 0) continue;
            try {
              // The lookup grades nothing: the history of an open QR dialog stays.
              tMercadoPago mp(false);
              mp.Access_token = token;
              mp.Client_id = cliente;
              mp.Client_secret = secreto;
              std::string estado, idPago, idOtroImporte;
              Currency importe, otroImporte;
              // The first approved payment of the item's amount no other item
              // holds and not listed before the item's order was placed; the
              // first of another amount is kept for the log.
              mp.BuscarPagoPorReferencia(estado, item->Referencia, importe, idPago,
                                         [&](const std::string& id, Currency monto) {
                                           if (tomados.count({item->Referencia, id}) != 0) return false;
                                           if (std::find(item->PagosAnteriores.begin(), item->PagosAnteriores.end(),
                                                         id) != item->PagosAnteriores.end())
                                             return false;
                                           // False moves the search on to the next approved
                                           // payment. With 100 asked and payments of 80 and 100
                                           // listed, 80 is noted, 100 is taken and nothing is
                                           // logged as discarded.
                                           if (MontoPagadoAprueba(monto, item->Importe)) return true;
                                           if (idOtroImporte.empty()) {
                                             idOtroImporte = id;
                                             otroImporte = monto;
                                           }
                                           return false;
                                         });
              if (!idPago.empty()) {
                item->Estado = 1;
                item->IdPago = idPago;
                // Added at once, so a later item with the same reference cannot take this payment
                // in the same pass.
                tomados.insert({item->Referencia, idPago});
                LogDebug("Pago pendiente de Mercado Pago aprobado: " + item->Referencia + " (" + idPago + ")");
              } else if (!idOtroImporte.empty()) {
                // Logs a given id once, not on every pass; the item stays in state 0, so a right
                // payment can still approve it.
                if (item->IdPagoOtroImporte != idOtroImporte)
                  LogError("Pago de Mercado Pago " + idOtroImporte + " de la referencia " + item->Referencia +
                           " descartado: aprobado por " + MonedaATextoPunto(otroImporte, 2) + " y se pidieron " +
                           MonedaATextoPunto(item->Importe, 2));
                item->IdPagoOtroImporte = idOtroImporte;
              }
            } catch (const std::exception& e) {
              // Caught per item: a failed lookup leaves this one pending and the pass goes on.
              LogDebug(std::string("Exception pagos pendientes MP: ") + e.what());
            }
          }
        });
      } catch (const std::exception& e) {
        LogDebug(std::string("Exception pagos pendientes MP: ") + e.what());
      }
    }
    // Waits with the list unlocked, which lets Agregar and Consultar in between passes.
    Pausa(TiemposMercadoPago.PasadaPendientes);
  }
}
