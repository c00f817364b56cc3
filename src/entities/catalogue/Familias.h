#pragma once
// A row of Familias: a product family, with its name, favourite and active
// flags, a sales count that orders the family buttons, the kitchen printer of
// its products (itag), an image and a display order. surlimage1 and iorden
// came after the sync columns and keep that place.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TFamilias : public TTablaDe<TFamilias> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> sfamilia;
  TNullable<std::string> idcategoria;
  TNullable<std::string> bfavorito;
  TNullable<std::string> bactivo;
  TNullable<int32_t> icanventas;
  TNullable<int32_t> itag;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> surlimage1;
  TNullable<int32_t> iorden;

  static const TDescriptorTabla<TFamilias>& Descriptor();
};
