/*
 * Ties the columns of the loyalty points table to the members of TMovpuntos, in one list shared by
 * its callers.
 */
#include "entities/sales/Movpuntos.h"

const TDescriptorTabla<TMovpuntos>& TMovpuntos::Descriptor() {
  // The sign and the points are separate columns, so a reader needs both: isumaresta -1 with
  // ipuntosfidelizacion 50 takes 50 points away. Both are REAL here, though the first member is a
  // Currency and the second an int32_t.
  static const TDescriptorTabla<TMovpuntos> d{"Movpuntos", "id", {
      {"id", "TEXT(36)", true, &TMovpuntos::id},
      {"idempresa", "TEXT(36)", true, &TMovpuntos::idempresa},
      {"idcliente", "TEXT(36)", true, &TMovpuntos::idcliente},
      {"idmovimiento", "TEXT(36)", false, &TMovpuntos::idmovimiento},
      {"stipo", "TEXT(1)", false, &TMovpuntos::stipo},
      {"isumaresta", "REAL", true, &TMovpuntos::isumaresta},
      {"ipuntosfidelizacion", "REAL", true, &TMovpuntos::ipuntosfidelizacion},
      {"soperadorcreacion", "TEXT(50)", false, &TMovpuntos::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TMovpuntos::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TMovpuntos::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TMovpuntos::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TMovpuntos::insertedon},
      {"updatedon", "TEXT(36)", false, &TMovpuntos::updatedon},
      {"deletedon", "TEXT(36)", false, &TMovpuntos::deletedon},
  }};
  return d;
}
