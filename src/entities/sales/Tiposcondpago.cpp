/*
 * Maps the payment-term record to its local table, one entry per column, so that the generic
 * engine can build its SQL and fill it from JSON or a data set.
 */
#include "entities/sales/Tiposcondpago.h"

const TDescriptorTabla<TTiposcondpago>& TTiposcondpago::Descriptor() {
  // Built on the first call and shared by every later one, along with the column list inside it.
  // itipo is declared REAL but handled as int32_t, since the member's type picks the conversion.
  static const TDescriptorTabla<TTiposcondpago> d{"Tiposcondpago", "id", {
      {"id", "TEXT(36)", true, &TTiposcondpago::id},
      {"idempresa", "TEXT(36)", true, &TTiposcondpago::idempresa},
      {"scondpago", "TEXT(3)", false, &TTiposcondpago::scondpago},
      {"sdescripcion", "TEXT(50)", true, &TTiposcondpago::sdescripcion},
      {"itipo", "REAL", false, &TTiposcondpago::itipo},
      {"bactivo", "TEXT(1)", false, &TTiposcondpago::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TTiposcondpago::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TTiposcondpago::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TTiposcondpago::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TTiposcondpago::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TTiposcondpago::insertedon},
      {"updatedon", "TEXT(36)", false, &TTiposcondpago::updatedon},
      {"deletedon", "TEXT(36)", false, &TTiposcondpago::deletedon},
      {"smerchantid", "TEXT(20)", false, &TTiposcondpago::smerchantid},
  }};
  return d;
}
