/*
 * Lists the columns of the cash-movement types for the generic engine's SQL, JSON and data-set
 * conversions.
 */
#include "entities/sales/Tiposmovcaja.h"

const TDescriptorTabla<TTiposmovcaja>& TTiposmovcaja::Descriptor() {
  // The order of the entries is also the column order of the INSERT and UPDATE texts. isumaresta
  // is an int32_t member, so a JSON -1.0 is stored as -1 and written to SQL as those digits.
  static const TDescriptorTabla<TTiposmovcaja> d{"Tiposmovcaja", "id", {
      {"id", "TEXT(36)", true, &TTiposmovcaja::id},
      {"idempresa", "TEXT(36)", true, &TTiposmovcaja::idempresa},
      {"stipomovcaja", "TEXT(50)", true, &TTiposmovcaja::stipomovcaja},
      {"isumaresta", "REAL", true, &TTiposmovcaja::isumaresta},
      {"itipo", "REAL", false, &TTiposmovcaja::itipo},
      {"bactivo", "TEXT(1)", false, &TTiposmovcaja::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TTiposmovcaja::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TTiposmovcaja::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TTiposmovcaja::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TTiposmovcaja::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TTiposmovcaja::insertedon},
      {"updatedon", "TEXT(36)", false, &TTiposmovcaja::updatedon},
      {"deletedon", "TEXT(36)", false, &TTiposmovcaja::deletedon},
  }};
  return d;
}
