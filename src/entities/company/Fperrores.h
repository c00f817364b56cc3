#pragma once
// A row of Fperrores: the text of one fiscal-printer error, by printer,
// language and code. The table has no company column.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TFperrores : public TTablaDe<TFperrores> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> simpresora;
  TNullable<std::string> slang;
  TNullable<std::string> serror;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TFperrores>& Descriptor();
};
