#pragma once
// A row of Depositoxptovta: the depot (by number) from which one point of
// sale (by number) sells. Other code spells the table DepositoXPtoVta; SQL
// matches table names without regard to letter case.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TDepositoxptovta : public TTablaDe<TDepositoxptovta> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> iddeposito;
  TNullable<int32_t> idpv;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TDepositoxptovta>& Descriptor();
};
