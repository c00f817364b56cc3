#include "entities/catalogue/Stockenfecha.h"

const TDescriptorTabla<TStockenfecha>& TStockenfecha::Descriptor() {
  static const TDescriptorTabla<TStockenfecha> d{"Stockenfecha", "id", {
      {"id", "TEXT(36)", true, &TStockenfecha::id},
      {"idempresa", "TEXT(36)", true, &TStockenfecha::idempresa},
      {"iddeposito", "REAL", true, &TStockenfecha::iddeposito},
      {"fstock", "TEXT(36)", true, &TStockenfecha::fstock},
      {"idproducto", "TEXT(36)", true, &TStockenfecha::idproducto},
      {"rstock", "REAL", false, &TStockenfecha::rstock},
      {"insertedon", "TEXT(36)", false, &TStockenfecha::insertedon},
      {"updatedon", "TEXT(36)", false, &TStockenfecha::updatedon},
      {"deletedon", "TEXT(36)", false, &TStockenfecha::deletedon},
  }};
  return d;
}
