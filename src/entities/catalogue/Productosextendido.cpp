/*
 * Describes the table that links products to their owners, with one entry for each column and the
 * member it fills.
 */
#include "entities/catalogue/Productosextendido.h"

const TDescriptorTabla<TProductosextendido>& TProductosextendido::Descriptor() {
  // idproducto and idproductoextendido differ only in name, so a mix-up would compile and turn the
  // link round. For flour in a bread recipe, idproducto holds the flour, idproductoextendido the
  // bread and stipoextendido 'R'.
  static const TDescriptorTabla<TProductosextendido> d{"Productosextendido", "id", {
      {"id", "TEXT(36)", true, &TProductosextendido::id},
      {"idempresa", "TEXT(36)", true, &TProductosextendido::idempresa},
      {"stipoextendido", "TEXT(1)", false, &TProductosextendido::stipoextendido},
      {"idproducto", "TEXT(36)", false, &TProductosextendido::idproducto},
      {"idproductoextendido", "TEXT(36)", false, &TProductosextendido::idproductoextendido},
      {"rcantidad", "REAL", false, &TProductosextendido::rcantidad},
      {"bactivo", "TEXT(1)", false, &TProductosextendido::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TProductosextendido::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TProductosextendido::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TProductosextendido::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TProductosextendido::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TProductosextendido::insertedon},
      {"updatedon", "TEXT(36)", false, &TProductosextendido::updatedon},
      {"deletedon", "TEXT(36)", false, &TProductosextendido::deletedon},
  }};
  return d;
}
