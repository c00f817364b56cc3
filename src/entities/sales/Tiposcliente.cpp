/*
 * Ties the columns of the customer type table to the members of TTiposcliente, with id as the key.
 */
#include "entities/sales/Tiposcliente.h"

const TDescriptorTabla<TTiposcliente>& TTiposcliente::Descriptor() {
  // Each entry pairs a column name with a pointer to a member, so renaming a member breaks the
  // build here, while a misspelt column name in the quotes still compiles.
  static const TDescriptorTabla<TTiposcliente> d{"Tiposcliente", "id", {
      {"id", "TEXT(36)", true, &TTiposcliente::id},
      {"idempresa", "TEXT(36)", true, &TTiposcliente::idempresa},
      {"stipocliente", "TEXT(50)", true, &TTiposcliente::stipocliente},
      {"bactivo", "TEXT(1)", false, &TTiposcliente::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TTiposcliente::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TTiposcliente::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TTiposcliente::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TTiposcliente::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TTiposcliente::insertedon},
      {"updatedon", "TEXT(36)", false, &TTiposcliente::updatedon},
      {"deletedon", "TEXT(36)", false, &TTiposcliente::deletedon},
  }};
  return d;
}
