#pragma once
// Row of the table Giftcards: a customer's gift cards. The rows live in the
// cloud; the sale screen reads a card from the API's JSON and sends it back as
// JSON once applied.
#include <string>

#include "entities/utabla.h"

class TGiftcards : public TTablaDe<TGiftcards> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idcliente;
  TNullable<std::string> scodigo;
  TNullable<std::string> fvigenciadesde;
  TNullable<std::string> fvigenciahasta;
  TNullable<std::string> stipo;  // "M" amount, "P" percentage, "I" product units
  TNullable<std::string> idproducto;
  TNullable<Currency> rvalor;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> soperadoraplicacion;
  TNullable<std::string> faplicacion;  // set means the card was used
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TGiftcards>& Descriptor();
};

// The units of a product gift card: rvalor to the nearest integer, 0 when
// that is not between 1 and the largest int. The code entry adds these
// units to the sale and the checkout has the card pay for them.
int UnidadesGiftCard(const TGiftcards& tarjeta);
