#pragma once
// A row of Operadores: the operator accounts of the company: user name, password digest,
// role, discount limit and supervisor code.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TOperadores : public TTablaDe<TOperadores> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> soperador;
  TNullable<std::string> sclave;
  TNullable<std::string> snombre;
  TNullable<std::string> sapellido;
  TNullable<std::string> semail;
  TNullable<std::string> stelefono;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> idrol;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> bactivo;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<Currency> rtopedescuento;
  TNullable<int32_t> icodigosupervisor;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> idproveedor;

  static const TDescriptorTabla<TOperadores>& Descriptor();
};
