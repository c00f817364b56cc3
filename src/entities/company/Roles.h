#pragma once
// A row of Roles: the roles operators are given.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TRoles : public TTablaDe<TRoles> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> srol;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TRoles>& Descriptor();
};
