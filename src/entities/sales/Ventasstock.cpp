/*
 * Supplies the column table from which the generic engine writes and reads the stock-consumption
 * rows of a sale.
 */
#include "entities/sales/Ventasstock.h"

const TDescriptorTabla<TVentasstock>& TVentasstock::Descriptor() {
  // The key name "id" must equal one of the entries: the UPDATE finds its WHERE value by that
  // comparison and would otherwise carry no WHERE. rcantidad is Currency, so 0.5 appears as 0.5000
  // in SQL text.
  static const TDescriptorTabla<TVentasstock> d{"Ventasstock", "id", {
      {"id", "TEXT(36)", true, &TVentasstock::id},
      {"idventa", "TEXT(36)", true, &TVentasstock::idventa},
      {"idempresa", "TEXT(36)", true, &TVentasstock::idempresa},
      {"idnumlinea", "REAL", true, &TVentasstock::idnumlinea},
      {"idproducto", "TEXT(36)", false, &TVentasstock::idproducto},
      {"rcantidad", "REAL", false, &TVentasstock::rcantidad},
      {"soperadorcreacion", "TEXT(50)", false, &TVentasstock::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TVentasstock::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TVentasstock::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TVentasstock::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TVentasstock::insertedon},
      {"updatedon", "TEXT(36)", false, &TVentasstock::updatedon},
      {"deletedon", "TEXT(36)", false, &TVentasstock::deletedon},
  }};
  return d;
}
