#pragma once
// A row of Permisosxrol: one permission of a role, on a named command (spermiso,
// bpermitido) or on a table (idtabla and its edit/add/delete flags).
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TPermisosxrol : public TTablaDe<TPermisosxrol> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idrol;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> spermiso;
  TNullable<std::string> bpermitido;
  TNullable<std::string> idtabla;
  TNullable<std::string> bpuedeeditar;
  TNullable<std::string> bpuedeagregar;
  TNullable<std::string> bpuedeeliminar;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TPermisosxrol>& Descriptor();
};
