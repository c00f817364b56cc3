/*
 * Ties the columns of the instalment plan table to the members of TCuotasxcondpago, in one list
 * built on first use.
 */
#include "entities/sales/Cuotasxcondpago.h"

const TDescriptorTabla<TCuotasxcondpago>& TCuotasxcondpago::Descriptor() {
  // Both number columns are REAL in the table, but the member decides the type in memory: icuota
  // is a whole number, while rcoeficiente is a Currency and can hold a fraction.
  static const TDescriptorTabla<TCuotasxcondpago> d{"Cuotasxcondpago", "id", {
      {"id", "TEXT(36)", true, &TCuotasxcondpago::id},
      {"idempresa", "TEXT(36)", true, &TCuotasxcondpago::idempresa},
      {"scondpago", "TEXT(3)", true, &TCuotasxcondpago::scondpago},
      {"icuota", "REAL", true, &TCuotasxcondpago::icuota},
      {"rcoeficiente", "REAL", true, &TCuotasxcondpago::rcoeficiente},
      {"soperadorcreacion", "TEXT(50)", false, &TCuotasxcondpago::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TCuotasxcondpago::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TCuotasxcondpago::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TCuotasxcondpago::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TCuotasxcondpago::insertedon},
      {"updatedon", "TEXT(36)", false, &TCuotasxcondpago::updatedon},
      {"deletedon", "TEXT(36)", false, &TCuotasxcondpago::deletedon},
  }};
  return d;
}
