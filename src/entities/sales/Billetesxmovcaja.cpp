/*
 * Describes the table of counted denominations, tying each column name and SQL type to the row
 * member that holds its value.
 */
#include "entities/sales/Billetesxmovcaja.h"

const TDescriptorTabla<TBilletesxmovcaja>& TBilletesxmovcaja::Descriptor() {
  // A function-local static, so it is initialised on first use even when another static
  // initialiser asks for it. Each name must stay beside its own member: idempresa and idmovcaja
  // share a type, so the compiler would accept them crossed.
  static const TDescriptorTabla<TBilletesxmovcaja> d{"Billetesxmovcaja", "id", {
      {"id", "TEXT(36)", true, &TBilletesxmovcaja::id},
      {"idempresa", "TEXT(36)", true, &TBilletesxmovcaja::idempresa},
      {"idmovcaja", "TEXT(36)", true, &TBilletesxmovcaja::idmovcaja},
      {"rvalor", "REAL", true, &TBilletesxmovcaja::rvalor},
      {"icantidad", "REAL", true, &TBilletesxmovcaja::icantidad},
      {"soperadorcreacion", "TEXT(50)", false, &TBilletesxmovcaja::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TBilletesxmovcaja::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TBilletesxmovcaja::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TBilletesxmovcaja::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TBilletesxmovcaja::insertedon},
      {"updatedon", "TEXT(36)", false, &TBilletesxmovcaja::updatedon},
      {"deletedon", "TEXT(36)", false, &TBilletesxmovcaja::deletedon},
  }};
  return d;
}
