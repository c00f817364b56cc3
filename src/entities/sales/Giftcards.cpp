/*
 * Maps the Giftcards columns to the members of TGiftcards, and turns a card's rvalor into a whole
 * number of product units.
 */
#include "entities/sales/Giftcards.h"

#include <cmath>

const TDescriptorTabla<TGiftcards>& TGiftcards::Descriptor() {
  static const TDescriptorTabla<TGiftcards> d{"Giftcards", "id", {
      {"id", "TEXT(36)", true, &TGiftcards::id},
      {"idempresa", "TEXT(36)", true, &TGiftcards::idempresa},
      {"idcliente", "TEXT(36)", true, &TGiftcards::idcliente},
      {"scodigo", "TEXT(10)", true, &TGiftcards::scodigo},
      {"fvigenciadesde", "TEXT(36)", true, &TGiftcards::fvigenciadesde},
      {"fvigenciahasta", "TEXT(36)", false, &TGiftcards::fvigenciahasta},
      {"stipo", "TEXT(1)", false, &TGiftcards::stipo},
      {"idproducto", "TEXT(36)", false, &TGiftcards::idproducto},
      {"rvalor", "REAL", false, &TGiftcards::rvalor},
      {"bactivo", "TEXT(1)", false, &TGiftcards::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TGiftcards::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TGiftcards::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TGiftcards::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TGiftcards::fmodificacion},
      {"soperadoraplicacion", "TEXT(50)", false, &TGiftcards::soperadoraplicacion},
      {"faplicacion", "TEXT(36)", false, &TGiftcards::faplicacion},
      {"insertedon", "TEXT(36)", false, &TGiftcards::insertedon},
      {"updatedon", "TEXT(36)", false, &TGiftcards::updatedon},
      {"deletedon", "TEXT(36)", false, &TGiftcards::deletedon},
  }};
  return d;
}

// Works on rvalor alone and does not look at stipo, so the caller must first know that the card is
// for product units. An amount card of 500 would otherwise give 500 units.
int UnidadesGiftCard(const TGiftcards& g) {
  // The cloud's value is range-checked before it becomes a count of units:
  // a wrapped count would add a return line, or millions of units.
  const double u = std::round(g.rvalor.ValueOrDefault().ToDouble());
  // The range test runs before the cast because converting a double that does not fit in an int is
  // undefined. std::round takes halves away from zero: 2.5 gives 3 and 0.5 gives 1, while 0.4 and
  // -3 both end as 0.
  return u >= 1 && u <= 2147483647.0 ? static_cast<int>(u) : 0;
}
