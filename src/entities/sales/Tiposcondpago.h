#pragma once
// A row of TiposCondPago: a payment term the payment screens offer. The
// statements spell the table "Tiposcondpago"; table names ignore case.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TTiposcondpago : public TTablaDe<TTiposcondpago> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scondpago;
  TNullable<std::string> sdescripcion;
  TNullable<int32_t> itipo;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> smerchantid;

  static const TDescriptorTabla<TTiposcondpago>& Descriptor();
};
