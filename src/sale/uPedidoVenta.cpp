/*
 * Passes the sale's open table order and held delivery order to the EnlacesVenta routines that
 * write them again; an order that is absent, or a routine not set, is skipped without notice.
 */
#include "sale/uPedidoVenta.h"

#include "core/uContextoPOS.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uVentaEnCurso.h"

namespace {

void ReescribirMesa(const TVentaEnCurso& venta) {
  if (LocalPOS.iCantidadDeMesas > 0 && venta.MesaActual > 0 && EnlacesVenta.CrearPedidoDeMesa)
    EnlacesVenta.CrearPedidoDeMesa(venta.MesaActual, kEstadoPedidoDesdeVenta);
}

void ReescribirDelivery(const TVentaEnCurso& venta) {
  if (!venta.PedidoDeliveryActual.empty() && EnlacesVenta.CrearPedidoDelivery)
    EnlacesVenta.CrearPedidoDelivery(venta.PedidoDeliveryActual);
}

}  // namespace

void ReescribirPedidoPorCliente(const TVentaEnCurso& venta, bool incluirDelivery) {
  ReescribirMesa(venta);
  if (incluirDelivery) ReescribirDelivery(venta);
}

void ReescribirPedidoPorVendedor(const TVentaEnCurso& venta) {
  // The version condition covers the table order alone: with data version 26 a held delivery order
  // is still rewritten.
  if (LocalPOS.VersionDatos >= kVersionPedidoConVendedor) ReescribirMesa(venta);
  ReescribirDelivery(venta);
}
