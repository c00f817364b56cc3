/*
 * Describes the table of supplier price lists, mapping each column to the TProductosxproveedor
 * member of the same name.
 */
#include "entities/catalogue/Productosxproveedor.h"

const TDescriptorTabla<TProductosxproveedor>& TProductosxproveedor::Descriptor() {
  // The sync columns follow bactivo directly, so an entry list copied from another table would
  // bring in operator and date columns that this one lacks. sean carries true and sean2 false,
  // although both are TEXT(15) barcodes.
  static const TDescriptorTabla<TProductosxproveedor> d{"Productosxproveedor", "id", {
      {"id", "TEXT(36)", true, &TProductosxproveedor::id},
      {"idempresa", "TEXT(36)", true, &TProductosxproveedor::idempresa},
      {"idproveedor", "TEXT(36)", true, &TProductosxproveedor::idproveedor},
      {"scodproveedor", "TEXT(20)", true, &TProductosxproveedor::scodproveedor},
      {"sean", "TEXT(15)", true, &TProductosxproveedor::sean},
      {"sean2", "TEXT(15)", false, &TProductosxproveedor::sean2},
      {"snombre", "TEXT(100)", true, &TProductosxproveedor::snombre},
      {"rprecioneto", "REAL", true, &TProductosxproveedor::rprecioneto},
      {"rpreciofinal", "REAL", false, &TProductosxproveedor::rpreciofinal},
      {"rporciva", "REAL", false, &TProductosxproveedor::rporciva},
      {"rporcdgr", "REAL", false, &TProductosxproveedor::rporcdgr},
      {"rvalorimpinterno", "REAL", false, &TProductosxproveedor::rvalorimpinterno},
      {"rcantidadxbulto", "REAL", false, &TProductosxproveedor::rcantidadxbulto},
      {"besfraccionado", "TEXT(1)", false, &TProductosxproveedor::besfraccionado},
      {"sfamilia", "TEXT(50)", false, &TProductosxproveedor::sfamilia},
      {"bactivo", "TEXT(1)", false, &TProductosxproveedor::bactivo},
      {"insertedon", "TEXT(36)", false, &TProductosxproveedor::insertedon},
      {"updatedon", "TEXT(36)", false, &TProductosxproveedor::updatedon},
      {"deletedon", "TEXT(36)", false, &TProductosxproveedor::deletedon},
  }};
  // Initialisation of a local static happens once even if several threads make the first call
  // together, so they all receive the same finished object.
  return d;
}
