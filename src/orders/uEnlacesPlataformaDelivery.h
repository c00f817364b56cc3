#pragma once
// What the delivery board needs of the delivery platform's orders client:
// the platform is asked to confirm or reject one of its orders before the
// board changes the stored order. The order id is the stored order's `id`
// (the platform's order number in decimal digits). Each answers true only
// when the platform took the state change; an empty member answers false.
// One struct, one global instance, installed by the composition root
// (shell/enlaces/uEnlacesArranque.h).
#include <functional>
#include <string>

struct TEnlacesPlataformaDelivery {
  // ConfirmarOrdenPedidosYa: state change "CONFIRMED".
  std::function<bool(const std::string& idOrden)> ConfirmarOrden;
  // RechazarOrdenPedidosYa: state change "REJECT".
  std::function<bool(const std::string& idOrden)> RechazarOrden;
};

extern TEnlacesPlataformaDelivery EnlacesPlataformaDelivery;

// Calls a member, or answers false when it is empty.
bool ConfirmarOrdenPlataforma(const std::string& idOrden);
bool RechazarOrdenPlataforma(const std::string& idOrden);
