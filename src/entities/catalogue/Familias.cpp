/*
 * Describes the product family table by tying each column to its TFamilias member, in an object
 * built on first use.
 */
#include "entities/catalogue/Familias.h"

const TDescriptorTabla<TFamilias>& TFamilias::Descriptor() {
  // icanventas, itag and iorden are REAL in the table but whole numbers in the row, so their
  // members are int32_t. A new column needs both a member in the class and an entry here, at the
  // place it has in the table.
  static const TDescriptorTabla<TFamilias> d{"Familias", "id", {
      {"id", "TEXT(36)", true, &TFamilias::id},
      {"idempresa", "TEXT(36)", true, &TFamilias::idempresa},
      {"sfamilia", "TEXT(50)", true, &TFamilias::sfamilia},
      {"idcategoria", "TEXT(36)", false, &TFamilias::idcategoria},
      {"bfavorito", "TEXT(1)", false, &TFamilias::bfavorito},
      {"bactivo", "TEXT(1)", false, &TFamilias::bactivo},
      {"icanventas", "REAL", false, &TFamilias::icanventas},
      {"itag", "REAL", false, &TFamilias::itag},
      {"soperadorcreacion", "TEXT(50)", false, &TFamilias::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TFamilias::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TFamilias::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TFamilias::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TFamilias::insertedon},
      {"updatedon", "TEXT(36)", false, &TFamilias::updatedon},
      {"deletedon", "TEXT(36)", false, &TFamilias::deletedon},
      {"surlimage1", "TEXT(250)", false, &TFamilias::surlimage1},
      {"iorden", "REAL", false, &TFamilias::iorden},
  }};
  return d;
}
