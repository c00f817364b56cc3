#include "entities/company/Configuracion.h"

const TDescriptorTabla<TConfiguracion>& TConfiguracion::Descriptor() {
  static const TDescriptorTabla<TConfiguracion> d{"Configuracion", "id", {
      {"id", "TEXT(36)", true, &TConfiguracion::id},
      {"idempresa", "TEXT(36)", true, &TConfiguracion::idempresa},
      {"idpv", "REAL", true, &TConfiguracion::idpv},
      {"idsucursal", "REAL", true, &TConfiguracion::idsucursal},
      {"soperadorcreacion", "TEXT(50)", false, &TConfiguracion::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TConfiguracion::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TConfiguracion::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TConfiguracion::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TConfiguracion::insertedon},
      {"updatedon", "TEXT(36)", false, &TConfiguracion::updatedon},
      {"deletedon", "TEXT(36)", false, &TConfiguracion::deletedon},
  }};
  return d;
}
