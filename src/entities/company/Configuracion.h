#pragma once
// A row of Configuracion: the branch and point of sale this installation
// works as (see also the routines of company/uConfiguracionLocal.h).
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TConfiguracion : public TTablaDe<TConfiguracion> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TConfiguracion>& Descriptor();
};
