#pragma once
// Row of the local table Delivery: the company's delivery persons, one per
// row, each belonging to a branch.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TDelivery : public TTablaDe<TDelivery> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scoddelivery;
  TNullable<std::string> sapellido;
  TNullable<std::string> snombre;
  TNullable<std::string> stelefono;
  TNullable<std::string> semail;
  TNullable<std::string> slocalidad;
  TNullable<std::string> bactivo;
  TNullable<int32_t> idsucursal;  // branch number, kept in a REAL column
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TDelivery>& Descriptor();
};
