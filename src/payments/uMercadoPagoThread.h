#pragma once
// TMercadoPagoThread: the background checker of the pending QR payments of
// the local server's clients (MercadoPagoList(), payments/uMercadoPago.h).
//
// Once a pass, while the company has an access token, it looks up every
// pending item (state 0) by its reference and marks it approved (state 1,
// with the payment's id) when Mercado Pago reports an approved payment of
// its amount (less than 1 apart, as the QR dialog takes it). The reference
// comes from the server's client: an approved payment of another amount
// under it (an earlier order's) leaves the item pending and is logged once;
// one another item of the list already holds (the reference used again for
// a new order), or one listed under the reference before the item's order
// was placed (TMercadoPagoItem::PagosAnteriores), is passed over, and a
// later payment of the reference is taken.
// Without a token it asks nothing. Passes start TiemposMercadoPago.
// PasadaPendientes ms after the previous one ends; an error is logged
// ("Exception pagos pendientes MP: ...") and the loop goes on.
//
// Owned by the main window: created suspended with a 4 MiB stack, started
// after login, stopped and joined at shutdown (Terminate cuts the wait
// short; a pass in progress ends after its current lookup).
#include "platform/TThread.h"

class TMercadoPagoThread : public TThread {
 public:
  TMercadoPagoThread();
  ~TMercadoPagoThread() override;

 protected:
  void Execute() override;
};
