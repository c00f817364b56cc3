/*
 * Describes the sale-condition table to the generic engine, which takes column names, SQL types
 * and members from here.
 */
#include "entities/sales/Tiposcondventa.h"

const TDescriptorTabla<TTiposcondventa>& TTiposcondventa::Descriptor() {
  // The sizes and NOT NULL flags reach only the CREATE statement; the INSERT builders check
  // neither and leave out unset columns. bcontado and bactivo are text members, so a JSON true
  // gives an empty string, not "true".
  static const TDescriptorTabla<TTiposcondventa> d{"Tiposcondventa", "id", {
      {"id", "TEXT(36)", true, &TTiposcondventa::id},
      {"idempresa", "TEXT(36)", true, &TTiposcondventa::idempresa},
      {"scondventa", "TEXT(3)", false, &TTiposcondventa::scondventa},
      {"sdescripcion", "TEXT(50)", true, &TTiposcondventa::sdescripcion},
      {"bcontado", "TEXT(1)", false, &TTiposcondventa::bcontado},
      {"bactivo", "TEXT(1)", false, &TTiposcondventa::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TTiposcondventa::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TTiposcondventa::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TTiposcondventa::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TTiposcondventa::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TTiposcondventa::insertedon},
      {"updatedon", "TEXT(36)", false, &TTiposcondventa::updatedon},
      {"deletedon", "TEXT(36)", false, &TTiposcondventa::deletedon},
  }};
  return d;
}
