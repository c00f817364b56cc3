#include "entities/catalogue/Proveedores.h"

const TDescriptorTabla<TProveedores>& TProveedores::Descriptor() {
  static const TDescriptorTabla<TProveedores> d{"Proveedores", "id", {
      {"id", "TEXT(36)", true, &TProveedores::id},
      {"idempresa", "TEXT(36)", true, &TProveedores::idempresa},
      {"scodproveedor", "TEXT(13)", true, &TProveedores::scodproveedor},
      {"srazonsocial", "TEXT(150)", false, &TProveedores::srazonsocial},
      {"sdomicilio", "TEXT(200)", false, &TProveedores::sdomicilio},
      {"scondicioniva", "TEXT(50)", false, &TProveedores::scondicioniva},
      {"scuit", "TEXT(25)", false, &TProveedores::scuit},
      {"slocalidad", "TEXT(50)", false, &TProveedores::slocalidad},
      {"sprovincia", "TEXT(50)", false, &TProveedores::sprovincia},
      {"spais", "TEXT(50)", false, &TProveedores::spais},
      {"bdeservicios", "TEXT(1)", false, &TProveedores::bdeservicios},
      {"stelefono", "TEXT(50)", false, &TProveedores::stelefono},
      {"semail", "TEXT(250)", false, &TProveedores::semail},
      {"bdeproductos", "TEXT(1)", false, &TProveedores::bdeproductos},
      {"sobservacion", "TEXT(250)", false, &TProveedores::sobservacion},
      {"bcredito", "TEXT(1)", false, &TProveedores::bcredito},
      {"bactivo", "TEXT(1)", false, &TProveedores::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TProveedores::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TProveedores::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TProveedores::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TProveedores::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TProveedores::insertedon},
      {"updatedon", "TEXT(36)", false, &TProveedores::updatedon},
      {"deletedon", "TEXT(36)", false, &TProveedores::deletedon},
      {"scbu", "TEXT(22)", false, &TProveedores::scbu},
      {"saliascbu", "TEXT(20)", false, &TProveedores::saliascbu},
  }};
  return d;
}
