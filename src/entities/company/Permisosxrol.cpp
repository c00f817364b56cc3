#include "entities/company/Permisosxrol.h"

const TDescriptorTabla<TPermisosxrol>& TPermisosxrol::Descriptor() {
  static const TDescriptorTabla<TPermisosxrol> d{"Permisosxrol", "id", {
      {"id", "TEXT(36)", true, &TPermisosxrol::id},
      {"idempresa", "TEXT(36)", true, &TPermisosxrol::idempresa},
      {"idrol", "TEXT(36)", true, &TPermisosxrol::idrol},
      {"sdescripcion", "TEXT(250)", false, &TPermisosxrol::sdescripcion},
      {"spermiso", "TEXT(50)", false, &TPermisosxrol::spermiso},
      {"bpermitido", "TEXT(1)", false, &TPermisosxrol::bpermitido},
      {"idtabla", "TEXT(50)", false, &TPermisosxrol::idtabla},
      {"bpuedeeditar", "TEXT(1)", false, &TPermisosxrol::bpuedeeditar},
      {"bpuedeagregar", "TEXT(1)", false, &TPermisosxrol::bpuedeagregar},
      {"bpuedeeliminar", "TEXT(1)", false, &TPermisosxrol::bpuedeeliminar},
      {"soperadorcreacion", "TEXT(50)", false, &TPermisosxrol::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TPermisosxrol::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TPermisosxrol::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TPermisosxrol::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TPermisosxrol::insertedon},
      {"updatedon", "TEXT(36)", false, &TPermisosxrol::updatedon},
      {"deletedon", "TEXT(36)", false, &TPermisosxrol::deletedon},
  }};
  return d;
}
