/*
 * Describes an order line column by column, giving for each the SQL type and the TPedidositems
 * member that carries it.
 */
#include "entities/sales/Pedidositems.h"

const TDescriptorTabla<TPedidositems>& TPedidositems::Descriptor() {
  // The key is id alone; idpedido and idnumlinea are ordinary columns that place the line within
  // its order. REAL does not tell which type the member has: idnumlinea, iestado and icuenta are
  // int32_t, while the quantities and amounts are Currency. icantidadimpreso belongs to the second
  // group, so 1.5 units printed stay 1.5; as an integer member it could not equal an rcantidad of
  // 1.5.
  static const TDescriptorTabla<TPedidositems> d{"Pedidositems", "id", {
      {"id", "TEXT(36)", true, &TPedidositems::id},
      {"idpedido", "TEXT(36)", true, &TPedidositems::idpedido},
      {"idempresa", "TEXT(36)", true, &TPedidositems::idempresa},
      {"idnumlinea", "REAL", true, &TPedidositems::idnumlinea},
      {"idproducto", "TEXT(36)", false, &TPedidositems::idproducto},
      {"scodproducto", "TEXT(20)", false, &TPedidositems::scodproducto},
      {"stipoproducto", "TEXT(1)", false, &TPedidositems::stipoproducto},
      {"snombre", "TEXT(100)", false, &TPedidositems::snombre},
      {"rcantidad", "REAL", false, &TPedidositems::rcantidad},
      {"rpreciou", "REAL", false, &TPedidositems::rpreciou},
      {"rneto", "REAL", false, &TPedidositems::rneto},
      {"rdescuentos", "REAL", false, &TPedidositems::rdescuentos},
      {"rimpuestos", "REAL", false, &TPedidositems::rimpuestos},
      {"rporciva", "REAL", false, &TPedidositems::rporciva},
      {"rporcdgr", "REAL", false, &TPedidositems::rporcdgr},
      {"rtotal", "REAL", false, &TPedidositems::rtotal},
      {"sconcepto", "TEXT(255)", false, &TPedidositems::sconcepto},
      {"rcostou", "REAL", false, &TPedidositems::rcostou},
      {"idfamilia", "TEXT(36)", false, &TPedidositems::idfamilia},
      {"bimpreso", "TEXT(1)", false, &TPedidositems::bimpreso},
      {"icantidadimpreso", "REAL", false, &TPedidositems::icantidadimpreso},
      {"soperadorcreacion", "TEXT(50)", false, &TPedidositems::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TPedidositems::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TPedidositems::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TPedidositems::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TPedidositems::insertedon},
      {"updatedon", "TEXT(36)", false, &TPedidositems::updatedon},
      {"deletedon", "TEXT(36)", false, &TPedidositems::deletedon},
      {"iestado", "REAL", false, &TPedidositems::iestado},
      {"fcarga", "TEXT(36)", false, &TPedidositems::fcarga},
      {"icuenta", "REAL", false, &TPedidositems::icuenta},
  }};
  // The reference stays valid for the rest of the program, because the list is a static and not a
  // temporary of this call.
  return d;
}
