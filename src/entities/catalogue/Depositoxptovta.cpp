/*
 * Describes the table that pairs a depot with a point of sale, giving each column its SQL type and
 * its member in the row class.
 */
#include "entities/catalogue/Depositoxptovta.h"

const TDescriptorTabla<TDepositoxptovta>& TDepositoxptovta::Descriptor() {
  // iddeposito and idpv are both REAL and both int32_t, so exchanging their member pointers would
  // still compile and would silently swap depot and point of sale.
  static const TDescriptorTabla<TDepositoxptovta> d{"Depositoxptovta", "id", {
      {"id", "TEXT(36)", true, &TDepositoxptovta::id},
      {"idempresa", "TEXT(36)", true, &TDepositoxptovta::idempresa},
      {"iddeposito", "REAL", true, &TDepositoxptovta::iddeposito},
      {"idpv", "REAL", true, &TDepositoxptovta::idpv},
      {"bactivo", "TEXT(1)", false, &TDepositoxptovta::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TDepositoxptovta::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TDepositoxptovta::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TDepositoxptovta::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TDepositoxptovta::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TDepositoxptovta::insertedon},
      {"updatedon", "TEXT(36)", false, &TDepositoxptovta::updatedon},
      {"deletedon", "TEXT(36)", false, &TDepositoxptovta::deletedon},
  }};
  return d;
}
