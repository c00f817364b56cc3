/*
 * Ties the columns of the optional products chosen for order lines to the members of
 * TPedidosstock.
 */
#include "entities/sales/Pedidosstock.h"

const TDescriptorTabla<TPedidosstock>& TPedidosstock::Descriptor() {
  // The key is id, not the pair idpedido and idnumlinea, so an order line with two chosen products
  // can have two rows with the same pair. rcantidad is a Currency and may hold a fraction, while
  // idnumlinea is a whole number.
  static const TDescriptorTabla<TPedidosstock> d{"Pedidosstock", "id", {
      {"id", "TEXT(36)", true, &TPedidosstock::id},
      {"idpedido", "TEXT(36)", true, &TPedidosstock::idpedido},
      {"idempresa", "TEXT(36)", true, &TPedidosstock::idempresa},
      {"idnumlinea", "REAL", true, &TPedidosstock::idnumlinea},
      {"idproducto", "TEXT(36)", false, &TPedidosstock::idproducto},
      {"rcantidad", "REAL", false, &TPedidosstock::rcantidad},
      {"soperadorcreacion", "TEXT(50)", false, &TPedidosstock::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TPedidosstock::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TPedidosstock::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TPedidosstock::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TPedidosstock::insertedon},
      {"updatedon", "TEXT(36)", false, &TPedidosstock::updatedon},
      {"deletedon", "TEXT(36)", false, &TPedidosstock::deletedon},
  }};
  return d;
}
