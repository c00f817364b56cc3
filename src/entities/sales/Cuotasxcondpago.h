#pragma once
// A row of CuotasXCondPago: an instalment plan of a payment term. The
// statements spell the table "Cuotasxcondpago"; table names ignore case.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TCuotasxcondpago : public TTablaDe<TCuotasxcondpago> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scondpago;
  TNullable<int32_t> icuota;
  TNullable<Currency> rcoeficiente;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TCuotasxcondpago>& Descriptor();
};
