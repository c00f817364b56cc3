/*
 * Describes the table of tax amounts per purchase, tying each column to its TImpuestosxcompra
 * member.
 */
#include "entities/catalogue/Impuestosxcompra.h"

const TDescriptorTabla<TImpuestosxcompra>& TImpuestosxcompra::Descriptor() {
  // insertedon and fmodificacion have the same SQL type and the same member type, so the compiler
  // can't notice if their entries are put in the more usual order. idsucursal carries false
  // although the columns on both sides of it carry true.
  static const TDescriptorTabla<TImpuestosxcompra> d{"Impuestosxcompra", "id", {
      {"id", "TEXT(36)", true, &TImpuestosxcompra::id},
      {"idempresa", "TEXT(36)", true, &TImpuestosxcompra::idempresa},
      {"idsucursal", "REAL", false, &TImpuestosxcompra::idsucursal},
      {"idcompra", "TEXT(36)", true, &TImpuestosxcompra::idcompra},
      {"idimpuesto", "TEXT(36)", true, &TImpuestosxcompra::idimpuesto},
      {"rmonto", "REAL", true, &TImpuestosxcompra::rmonto},
      {"soperadorcreacion", "TEXT(50)", false, &TImpuestosxcompra::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TImpuestosxcompra::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TImpuestosxcompra::soperadormodificacion},
      {"insertedon", "TEXT(36)", false, &TImpuestosxcompra::insertedon},
      {"fmodificacion", "TEXT(36)", false, &TImpuestosxcompra::fmodificacion},
      {"updatedon", "TEXT(36)", false, &TImpuestosxcompra::updatedon},
      {"deletedon", "TEXT(36)", false, &TImpuestosxcompra::deletedon},
  }};
  return d;
}
