#pragma once
// A row of Depositos: one depot (stock location) of the company. The stock
// tables name a depot by its number iddeposito; the GUID id names it only to
// the cloud's stock services and the local REST server's clients.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TDepositos : public TTablaDe<TDepositos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> iddeposito;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TDepositos>& Descriptor();
};
