#include "entities/company/Modelos.h"

const TDescriptorTabla<TModelos>& TModelos::Descriptor() {
  static const TDescriptorTabla<TModelos> d{"Modelos", "id", {
      {"id", "TEXT(36)", true, &TModelos::id},
      {"idempresa", "TEXT(36)", true, &TModelos::idempresa},
      {"idtabla", "TEXT(50)", true, &TModelos::idtabla},
      {"idpv", "REAL", false, &TModelos::idpv},
      {"itiposincro", "REAL", false, &TModelos::itiposincro},
      {"iordersincro", "REAL", false, &TModelos::iordersincro},
      {"sdescripcion", "TEXT(100)", false, &TModelos::sdescripcion},
      {"bvisible", "TEXT(1)", false, &TModelos::bvisible},
      {"ultimamodificaciondml", "TEXT(36)", false, &TModelos::ultimamodificaciondml},
      {"ultimamodificacionddl", "TEXT(36)", false, &TModelos::ultimamodificacionddl},
      {"insertedon", "TEXT(36)", false, &TModelos::insertedon},
      {"updatedon", "TEXT(36)", false, &TModelos::updatedon},
      {"deletedon", "TEXT(36)", false, &TModelos::deletedon},
  }};
  return d;
}
