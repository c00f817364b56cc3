/*
 * Describes the depot table by pairing each column with the TDepositos member that holds it, in
 * one object shared by all callers.
 */
#include "entities/catalogue/Depositos.h"

const TDescriptorTabla<TDepositos>& TDepositos::Descriptor() {
  // iddeposito is the one REAL column and is bound to an int32_t, while id is TEXT(36) and is the
  // name passed as the second argument.
  static const TDescriptorTabla<TDepositos> d{"Depositos", "id", {
      {"id", "TEXT(36)", true, &TDepositos::id},
      {"idempresa", "TEXT(36)", true, &TDepositos::idempresa},
      {"iddeposito", "REAL", true, &TDepositos::iddeposito},
      {"sdescripcion", "TEXT(50)", true, &TDepositos::sdescripcion},
      {"sdomicilio", "TEXT(250)", false, &TDepositos::sdomicilio},
      {"bactivo", "TEXT(1)", false, &TDepositos::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TDepositos::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TDepositos::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TDepositos::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TDepositos::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TDepositos::insertedon},
      {"updatedon", "TEXT(36)", false, &TDepositos::updatedon},
      {"deletedon", "TEXT(36)", false, &TDepositos::deletedon},
  }};
  return d;
}
