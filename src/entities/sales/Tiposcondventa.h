#pragma once
// A row of TiposCondVenta: a sale condition ("CDO" is cash). The statements
// spell the table "Tiposcondventa"; table names ignore case.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TTiposcondventa : public TTablaDe<TTiposcondventa> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scondventa;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> bcontado;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TTiposcondventa>& Descriptor();
};
