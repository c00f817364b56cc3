#pragma once
// A row of Impuestos: a tax the company works with, with its name, its rate
// in percent (21 means 21 %) and its type (1 internal, 2 VAT, 3 provincial).
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TImpuestos : public TTablaDe<TImpuestos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> simpuesto;
  TNullable<Currency> rporc;
  TNullable<int32_t> idtipoimpuesto;
  TNullable<int32_t> itipo;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TImpuestos>& Descriptor();
};
