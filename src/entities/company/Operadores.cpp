#include "entities/company/Operadores.h"

const TDescriptorTabla<TOperadores>& TOperadores::Descriptor() {
  static const TDescriptorTabla<TOperadores> d{"Operadores", "id", {
      {"id", "TEXT(36)", true, &TOperadores::id},
      {"idempresa", "TEXT(36)", true, &TOperadores::idempresa},
      {"soperador", "TEXT(50)", true, &TOperadores::soperador},
      {"sclave", "TEXT(50)", true, &TOperadores::sclave},
      {"snombre", "TEXT(50)", false, &TOperadores::snombre},
      {"sapellido", "TEXT(50)", false, &TOperadores::sapellido},
      {"semail", "TEXT(250)", true, &TOperadores::semail},
      {"stelefono", "TEXT(25)", false, &TOperadores::stelefono},
      {"soperadorcreacion", "TEXT(50)", false, &TOperadores::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TOperadores::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TOperadores::soperadormodificacion},
      {"idrol", "TEXT(36)", true, &TOperadores::idrol},
      {"fmodificacion", "TEXT(36)", false, &TOperadores::fmodificacion},
      {"bactivo", "TEXT(1)", false, &TOperadores::bactivo},
      {"insertedon", "TEXT(36)", false, &TOperadores::insertedon},
      {"updatedon", "TEXT(36)", false, &TOperadores::updatedon},
      {"deletedon", "TEXT(36)", false, &TOperadores::deletedon},
      {"rtopedescuento", "REAL", true, &TOperadores::rtopedescuento},
      {"icodigosupervisor", "REAL", false, &TOperadores::icodigosupervisor},
      {"idsucursal", "REAL", false, &TOperadores::idsucursal},
      {"idproveedor", "TEXT(36)", false, &TOperadores::idproveedor},
  }};
  return d;
}
