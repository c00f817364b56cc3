/*
 * Forwards each request to the installed function, testing it first because calling an empty
 * std::function throws.
 */
#include "orders/uEnlacesPlataformaDelivery.h"

TEnlacesPlataformaDelivery EnlacesPlataformaDelivery;

bool ConfirmarOrdenPlataforma(const std::string& idOrden) {
  return EnlacesPlataformaDelivery.ConfirmarOrden && EnlacesPlataformaDelivery.ConfirmarOrden(idOrden);
}

bool RechazarOrdenPlataforma(const std::string& idOrden) {
  return EnlacesPlataformaDelivery.RechazarOrden && EnlacesPlataformaDelivery.RechazarOrden(idOrden);
}
