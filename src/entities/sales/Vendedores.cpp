/*
 * Ties each seller column to the member that holds it, for use by the generic engine.
 */
#include "entities/sales/Vendedores.h"

const TDescriptorTabla<TVendedores>& TVendedores::Descriptor() {
  // A new column needs both a member in the class and an entry here. The compiler checks the
  // member's type but not that it fits the name: pairing "sapellido" with the snombre member would
  // compile and cross the two values. JSON names are matched exactly, so a member spelled
  // "SNombre" is ignored.
  static const TDescriptorTabla<TVendedores> d{"Vendedores", "id", {
      {"id", "TEXT(36)", true, &TVendedores::id},
      {"idempresa", "TEXT(36)", true, &TVendedores::idempresa},
      {"scodvendedor", "TEXT(10)", true, &TVendedores::scodvendedor},
      {"sapellido", "TEXT(150)", true, &TVendedores::sapellido},
      {"snombre", "TEXT(200)", false, &TVendedores::snombre},
      {"stelefono", "TEXT(50)", false, &TVendedores::stelefono},
      {"semail", "TEXT(200)", false, &TVendedores::semail},
      {"slocalidad", "TEXT(50)", false, &TVendedores::slocalidad},
      {"bcredito", "TEXT(1)", false, &TVendedores::bcredito},
      {"bactivo", "TEXT(1)", false, &TVendedores::bactivo},
      {"scodigoemparejamiento", "TEXT(10)", false, &TVendedores::scodigoemparejamiento},
      {"idsucursal", "REAL", false, &TVendedores::idsucursal},
      {"soperadorcreacion", "TEXT(50)", false, &TVendedores::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TVendedores::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TVendedores::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TVendedores::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TVendedores::insertedon},
      {"updatedon", "TEXT(36)", false, &TVendedores::updatedon},
      {"deletedon", "TEXT(36)", false, &TVendedores::deletedon},
  }};
  return d;
}
