#pragma once
// A row of Tiposmovstock: a stock movement type, with its name, its sign and
// its kind (0 ordinary, 1 transfer, 2 replenishment order, 3 inventory).
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TTiposmovstock : public TTablaDe<TTiposmovstock> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> stipomovstock;
  // The sign of the type (1 adds, -1 takes away): a whole number here,
  // unlike the amount of the same name in Movstockitems.
  TNullable<int32_t> isumaresta;
  TNullable<int32_t> itipo;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TTiposmovstock>& Descriptor();
};
