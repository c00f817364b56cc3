#include "entities/company/Archivos.h"

const TDescriptorTabla<TArchivos>& TArchivos::Descriptor() {
  static const TDescriptorTabla<TArchivos> d{"Archivos", "id", {
      {"id", "TEXT(36)", true, &TArchivos::id},
      {"idempresa", "TEXT(36)", true, &TArchivos::idempresa},
      {"snombre", "TEXT(255)", true, &TArchivos::snombre},
      {"surl", "TEXT(500)", true, &TArchivos::surl},
      {"shash", "TEXT(64)", false, &TArchivos::shash},
      {"soperadorcreacion", "TEXT(50)", false, &TArchivos::soperadorcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TArchivos::soperadormodificacion},
      {"insertedon", "TEXT(36)", false, &TArchivos::insertedon},
      {"updatedon", "TEXT(36)", false, &TArchivos::updatedon},
      {"deletedon", "TEXT(36)", false, &TArchivos::deletedon},
  }};
  return d;
}
