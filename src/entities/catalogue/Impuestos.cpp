/*
 * Describes the tax table, linking each column name and SQL type to the TImpuestos member that
 * carries the value.
 */
#include "entities/catalogue/Impuestos.h"

const TDescriptorTabla<TImpuestos>& TImpuestos::Descriptor() {
  // Of the three REAL columns only rporc is Currency, because a rate can have a fraction: 10.5
  // fits its four decimals, but an int32_t would cut it to 10. idtipoimpuesto and itipo are whole
  // numbers.
  static const TDescriptorTabla<TImpuestos> d{"Impuestos", "id", {
      {"id", "TEXT(36)", true, &TImpuestos::id},
      {"idempresa", "TEXT(36)", true, &TImpuestos::idempresa},
      {"simpuesto", "TEXT(50)", true, &TImpuestos::simpuesto},
      {"rporc", "REAL", true, &TImpuestos::rporc},
      {"idtipoimpuesto", "REAL", true, &TImpuestos::idtipoimpuesto},
      {"itipo", "REAL", true, &TImpuestos::itipo},
      {"bactivo", "TEXT(1)", false, &TImpuestos::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TImpuestos::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TImpuestos::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TImpuestos::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TImpuestos::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TImpuestos::insertedon},
      {"updatedon", "TEXT(36)", false, &TImpuestos::updatedon},
      {"deletedon", "TEXT(36)", false, &TImpuestos::deletedon},
  }};
  return d;
}
