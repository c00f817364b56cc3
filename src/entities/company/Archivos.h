#pragma once
// A row of Archivos: one file to keep in the account's local cache, with
// the address it is downloaded from.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TArchivos : public TTablaDe<TArchivos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> snombre;
  TNullable<std::string> surl;
  TNullable<std::string> shash;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TArchivos>& Descriptor();
};
