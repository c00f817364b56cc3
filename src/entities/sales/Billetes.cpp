/*
 * Maps the columns of the denominations table to the members of its row class, through one
 * descriptor shared by all rows.
 */
#include "entities/sales/Billetes.h"

const TDescriptorTabla<TBilletes>& TBilletes::Descriptor() {
  // Built once, on the first call. Two text members swapped here would still compile, as their
  // types are equal, and would exchange the columns' values.
  static const TDescriptorTabla<TBilletes> d{"Billetes", "id", {
      {"id", "TEXT(36)", true, &TBilletes::id},
      {"sdescripcion", "TEXT(30)", true, &TBilletes::sdescripcion},
      {"rvalor", "REAL", true, &TBilletes::rvalor},
      {"bactivo", "TEXT(1)", false, &TBilletes::bactivo},
      {"insertedon", "TEXT(36)", false, &TBilletes::insertedon},
      {"soperadorcreacion", "TEXT(50)", false, &TBilletes::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TBilletes::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TBilletes::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TBilletes::fmodificacion},
      {"updatedon", "TEXT(36)", false, &TBilletes::updatedon},
      {"deletedon", "TEXT(36)", false, &TBilletes::deletedon},
  }};
  return d;
}
