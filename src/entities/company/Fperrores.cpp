#include "entities/company/Fperrores.h"

const TDescriptorTabla<TFperrores>& TFperrores::Descriptor() {
  static const TDescriptorTabla<TFperrores> d{"Fperrores", "id", {
      {"id", "TEXT(36)", true, &TFperrores::id},
      {"simpresora", "TEXT(50)", true, &TFperrores::simpresora},
      {"slang", "TEXT(4)", true, &TFperrores::slang},
      {"serror", "TEXT(25)", true, &TFperrores::serror},
      {"sdescripcion", "TEXT(250)", false, &TFperrores::sdescripcion},
      {"soperadorcreacion", "TEXT(50)", false, &TFperrores::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TFperrores::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TFperrores::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TFperrores::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TFperrores::insertedon},
      {"updatedon", "TEXT(36)", false, &TFperrores::updatedon},
      {"deletedon", "TEXT(36)", false, &TFperrores::deletedon},
  }};
  return d;
}
