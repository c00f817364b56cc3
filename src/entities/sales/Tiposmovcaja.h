#pragma once
// A row of TiposMovCaja: a type of cash movement. isumaresta is the sign a
// manual amount of this type is multiplied by (1 in, -1 out); itipo is the
// kind code by which automatic bookings pick their type (0 manual, 1 sale
// payment, 2 credit-sale payment, 3/4 closing shortage/surplus, 7 customer
// account). Both are integers declared REAL. The statements spell the table
// "Tiposmovcaja".
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TTiposmovcaja : public TTablaDe<TTiposmovcaja> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> stipomovcaja;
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

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TTiposmovcaja>& Descriptor();
};
