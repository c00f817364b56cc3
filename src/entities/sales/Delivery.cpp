/*
 * Lists the columns of the Delivery table with their SQL types and the TDelivery members that hold
 * them, with id as the key.
 */
#include "entities/sales/Delivery.h"

const TDescriptorTabla<TDelivery>& TDelivery::Descriptor() {
  // The static local is initialised once, even if several threads make the first call together.
  // Code that walks this list sees just the columns named here, so a new member of TDelivery needs
  // its own entry to take part.
  static const TDescriptorTabla<TDelivery> d{"Delivery", "id", {
      {"id", "TEXT(36)", true, &TDelivery::id},
      {"idempresa", "TEXT(36)", true, &TDelivery::idempresa},
      {"scoddelivery", "TEXT(10)", true, &TDelivery::scoddelivery},
      {"sapellido", "TEXT(150)", true, &TDelivery::sapellido},
      {"snombre", "TEXT(200)", false, &TDelivery::snombre},
      {"stelefono", "TEXT(50)", false, &TDelivery::stelefono},
      {"semail", "TEXT(200)", false, &TDelivery::semail},
      {"slocalidad", "TEXT(50)", false, &TDelivery::slocalidad},
      {"bactivo", "TEXT(1)", false, &TDelivery::bactivo},
      {"idsucursal", "REAL", false, &TDelivery::idsucursal},
      {"soperadorcreacion", "TEXT(50)", false, &TDelivery::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TDelivery::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TDelivery::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TDelivery::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TDelivery::insertedon},
      {"updatedon", "TEXT(36)", false, &TDelivery::updatedon},
      {"deletedon", "TEXT(36)", false, &TDelivery::deletedon},
  }};
  return d;
}
