/*
 * Describes the table of stock movement lines, binding each column to its TMovstockitems member in
 * one shared object.
 */
#include "entities/catalogue/Movstockitems.h"

const TDescriptorTabla<TMovstockitems>& TMovstockitems::Descriptor() {
  // isumaresta is bound as Currency like rcantidad, so both factors of a line's effect have the
  // same type: 3 units with sign -1 change the depot by -3. The other REAL columns, idpv, idnumdoc
  // and iddeposito, are int32_t.
  static const TDescriptorTabla<TMovstockitems> d{"Movstockitems", "id", {
      {"id", "TEXT(36)", true, &TMovstockitems::id},
      {"idmovstock", "TEXT(36)", true, &TMovstockitems::idmovstock},
      {"idempresa", "TEXT(36)", true, &TMovstockitems::idempresa},
      {"idpv", "REAL", true, &TMovstockitems::idpv},
      {"idnumdoc", "REAL", true, &TMovstockitems::idnumdoc},
      {"iddeposito", "REAL", true, &TMovstockitems::iddeposito},
      {"idproducto", "TEXT(36)", true, &TMovstockitems::idproducto},
      {"rcantidad", "REAL", true, &TMovstockitems::rcantidad},
      {"rcantidadorig", "REAL", false, &TMovstockitems::rcantidadorig},
      {"isumaresta", "REAL", true, &TMovstockitems::isumaresta},
      {"soperadorcreacion", "TEXT(50)", false, &TMovstockitems::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TMovstockitems::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TMovstockitems::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TMovstockitems::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TMovstockitems::insertedon},
      {"updatedon", "TEXT(36)", false, &TMovstockitems::updatedon},
      {"deletedon", "TEXT(36)", false, &TMovstockitems::deletedon},
  }};
  return d;
}
