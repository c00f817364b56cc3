#pragma once
// Row of the table Movpuntos: a movement of a customer's loyalty points. The
// rows live in the cloud; the checkout sends one as JSON for a sale that
// earned points.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TMovpuntos : public TTablaDe<TMovpuntos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idcliente;
  TNullable<std::string> idmovimiento;
  TNullable<std::string> stipo;  // "V" for a sale
  // The sign of the movement (1 adds, -1 subtracts), held as an amount in
  // spite of its integer prefix: it is written with four decimals.
  TNullable<Currency> isumaresta;
  TNullable<int32_t> ipuntosfidelizacion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TMovpuntos>& Descriptor();
};
