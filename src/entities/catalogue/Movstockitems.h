#pragma once
// A row of Movstockitems: one product line of a stock movement, with the
// depot it changes. Its effect on that depot is rcantidad x isumaresta.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TMovstockitems : public TTablaDe<TMovstockitems> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idmovstock;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idnumdoc;
  TNullable<int32_t> iddeposito;
  TNullable<std::string> idproducto;
  TNullable<Currency> rcantidad;
  TNullable<Currency> rcantidadorig;  // quantity as first given; the counted stock in an inventory line
  // The sign of the line (1 adds, -1 takes away), held as an amount in
  // spite of its integer prefix: it is written with four decimals.
  TNullable<Currency> isumaresta;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TMovstockitems>& Descriptor();
};
