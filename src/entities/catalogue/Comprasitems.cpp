/*
 * Binds the columns of a purchase line to the members of TComprasitems, as one table description
 * that is built once and shared. Each entry joins a column name, its SQL type, a flag and a
 * pointer to member, so code holding the description can reach a row's values without naming the
 * fields.
 */
#include "entities/catalogue/Comprasitems.h"

const TDescriptorTabla<TComprasitems>& TComprasitems::Descriptor() {
  // REAL covers two member types here: idsucursal, idnumlinea and iddeposito are int32_t, the
  // remaining REAL columns Currency. A quantity of 1.5 therefore keeps its fraction, which an
  // int32_t member would drop. rcantidadoriginal stays last, behind the sync columns.
  static const TDescriptorTabla<TComprasitems> d{"Comprasitems", "id", {
      {"id", "TEXT(36)", true, &TComprasitems::id},
      {"idcompra", "TEXT(36)", true, &TComprasitems::idcompra},
      {"idempresa", "TEXT(36)", true, &TComprasitems::idempresa},
      {"idsucursal", "REAL", true, &TComprasitems::idsucursal},
      {"idnumlinea", "REAL", true, &TComprasitems::idnumlinea},
      {"iddeposito", "REAL", false, &TComprasitems::iddeposito},
      {"idproducto", "TEXT(36)", false, &TComprasitems::idproducto},
      {"rcantidad", "REAL", false, &TComprasitems::rcantidad},
      {"rprecioneto", "REAL", false, &TComprasitems::rprecioneto},
      {"rpreciou", "REAL", false, &TComprasitems::rpreciou},
      {"rneto", "REAL", false, &TComprasitems::rneto},
      {"rdescuentos", "REAL", false, &TComprasitems::rdescuentos},
      {"rimpuestos", "REAL", false, &TComprasitems::rimpuestos},
      {"rporciva", "REAL", false, &TComprasitems::rporciva},
      {"rporcdgr", "REAL", false, &TComprasitems::rporcdgr},
      {"rvalorimpinterno", "REAL", false, &TComprasitems::rvalorimpinterno},
      {"rtotal", "REAL", false, &TComprasitems::rtotal},
      {"sconcepto", "TEXT(255)", false, &TComprasitems::sconcepto},
      {"soperadorcreacion", "TEXT(50)", false, &TComprasitems::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TComprasitems::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TComprasitems::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TComprasitems::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TComprasitems::insertedon},
      {"updatedon", "TEXT(36)", false, &TComprasitems::updatedon},
      {"deletedon", "TEXT(36)", false, &TComprasitems::deletedon},
      {"rcantidadoriginal", "REAL", false, &TComprasitems::rcantidadoriginal},
  }};
  // The static outlives the call, so the reference stays valid for callers that keep it.
  return d;
}
