/*
 * Describes the saved sale lines column by column and replaces the inherited building of an update
 * statement with one that does nothing.
 */
#include "entities/sales/Renglones.h"

const TDescriptorTabla<TRenglones>& TRenglones::Descriptor() {
  // The second argument names the key, here idrenglon and not id, and it has to match a column in
  // the list. The key member is an int32_t although its column is REAL.
  static const TDescriptorTabla<TRenglones> d{"Renglones", "idrenglon", {
      {"idrenglon", "REAL", true, &TRenglones::idrenglon},
      {"idproducto", "TEXT(36)", false, &TRenglones::idproducto},
      {"idfamilia", "TEXT(36)", false, &TRenglones::idfamilia},
      {"scodproducto", "TEXT(20)", false, &TRenglones::scodproducto},
      {"sean", "TEXT(15)", false, &TRenglones::sean},
      {"stipoproducto", "TEXT(1)", false, &TRenglones::stipoproducto},
      {"snombre", "TEXT(100)", false, &TRenglones::snombre},
      {"rcantidad", "REAL", false, &TRenglones::rcantidad},
      {"rpreciou", "REAL", false, &TRenglones::rpreciou},
      {"rcostou", "REAL", false, &TRenglones::rcostou},
      {"rneto", "REAL", false, &TRenglones::rneto},
      {"rimpuestos", "REAL", false, &TRenglones::rimpuestos},
      {"rdescuentos", "REAL", false, &TRenglones::rdescuentos},
      {"rpromociones", "REAL", false, &TRenglones::rpromociones},
      {"rporciva", "REAL", false, &TRenglones::rporciva},
      {"rporcdgr", "REAL", false, &TRenglones::rporcdgr},
      {"rvalorimpinterno", "REAL", false, &TRenglones::rvalorimpinterno},
      {"rtotal", "REAL", false, &TRenglones::rtotal},
      {"rstock", "REAL", false, &TRenglones::rstock},
      {"idpromocion", "TEXT(36)", false, &TRenglones::idpromocion},
      {"sleyendaticket", "TEXT(100)", false, &TRenglones::sleyendaticket},
      {"bpromocionconimpuestos", "TEXT(1)", false, &TRenglones::bpromocionconimpuestos},
      {"bimpreso", "TEXT(1)", false, &TRenglones::bimpreso},
  }};
  return d;
}

// Nothing is appended or cleared, so an empty string comes back empty and a string that holds text
// from an earlier call comes back with that text. A caller that reuses one string must not take
// what it finds there for an update of this row.
void TRenglones::ObtenerSQLUpdate(std::string& /*sql*/) const {}
