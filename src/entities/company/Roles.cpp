#include "entities/company/Roles.h"

const TDescriptorTabla<TRoles>& TRoles::Descriptor() {
  static const TDescriptorTabla<TRoles> d{"Roles", "id", {
      {"id", "TEXT(36)", true, &TRoles::id},
      {"idempresa", "TEXT(36)", true, &TRoles::idempresa},
      {"srol", "TEXT(50)", false, &TRoles::srol},
      {"sdescripcion", "TEXT(250)", false, &TRoles::sdescripcion},
      {"soperadorcreacion", "TEXT(50)", false, &TRoles::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TRoles::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TRoles::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TRoles::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TRoles::insertedon},
      {"updatedon", "TEXT(36)", false, &TRoles::updatedon},
      {"deletedon", "TEXT(36)", false, &TRoles::deletedon},
  }};
  return d;
}
