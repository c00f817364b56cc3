#pragma once
// A row of Stockenfecha: the stock of one product in one depot at one date,
// the opening balance the stock recalculation starts from. The table has no
// audit columns.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TStockenfecha : public TTablaDe<TStockenfecha> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> iddeposito;
  TNullable<std::string> fstock;
  TNullable<std::string> idproducto;
  TNullable<Currency> rstock;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TStockenfecha>& Descriptor();
};
