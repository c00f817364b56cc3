/*
 * Describes the stock movement table for code that works on rows through column entries instead of
 * named fields. The description is created on the first call and the same object serves later
 * ones.
 */
#include "entities/catalogue/Movstock.h"

// Needs no TMovstock object, since the entries hold pointers to members, which are applied to a
// row only when a value is read or written.
const TDescriptorTabla<TMovstock>& TMovstock::Descriptor() {
  // Every REAL column here is bound to an int32_t: the document numbers, both depots and iestado,
  // whose -1 needs a signed type. iddeporigen and iddepdestino share one type, so crossing their
  // pointers would compile and reverse the direction of a transfer.
  static const TDescriptorTabla<TMovstock> d{"Movstock", "id", {
      {"id", "TEXT(36)", true, &TMovstock::id},
      {"idempresa", "TEXT(36)", true, &TMovstock::idempresa},
      {"idpv", "REAL", true, &TMovstock::idpv},
      {"idnumdoc", "REAL", true, &TMovstock::idnumdoc},
      {"fmovimiento", "TEXT(36)", true, &TMovstock::fmovimiento},
      {"fcarga", "TEXT(36)", false, &TMovstock::fcarga},
      {"stipomovstock", "TEXT(50)", false, &TMovstock::stipomovstock},
      {"baplicado", "TEXT(1)", false, &TMovstock::baplicado},
      {"iddeporigen", "REAL", true, &TMovstock::iddeporigen},
      {"iddepdestino", "REAL", true, &TMovstock::iddepdestino},
      {"frecepcion", "TEXT(36)", false, &TMovstock::frecepcion},
      {"soperadorrecepcion", "TEXT(50)", false, &TMovstock::soperadorrecepcion},
      {"banulado", "TEXT(1)", false, &TMovstock::banulado},
      {"fanulacion", "TEXT(36)", false, &TMovstock::fanulacion},
      {"sobservacion", "TEXT(100)", false, &TMovstock::sobservacion},
      {"soperadoranulacion", "TEXT(50)", false, &TMovstock::soperadoranulacion},
      {"idtipomovstock", "TEXT(36)", false, &TMovstock::idtipomovstock},
      {"idref", "TEXT(36)", false, &TMovstock::idref},
      {"iestado", "REAL", false, &TMovstock::iestado},
      {"soperadorcreacion", "TEXT(50)", false, &TMovstock::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TMovstock::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TMovstock::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TMovstock::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TMovstock::insertedon},
      {"updatedon", "TEXT(36)", false, &TMovstock::updatedon},
      {"deletedon", "TEXT(36)", false, &TMovstock::deletedon},
  }};
  return d;
}
