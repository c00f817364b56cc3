/*
 * Declares the seller record as nullable members, which the inherited engine reaches through the
 * column list of Descriptor().
 */
#pragma once
// A row of Vendedores: a seller, who is also a waiter of the table service.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

// Passing the class itself as the template argument lets the base cast to it and apply the
// descriptor's member pointers.
class TVendedores : public TTablaDe<TVendedores> {
 public:
  // An unset field is left out of an INSERT but written as null by an UPDATE.
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scodvendedor;
  TNullable<std::string> sapellido;
  TNullable<std::string> snombre;
  TNullable<std::string> stelefono;
  TNullable<std::string> semail;
  TNullable<std::string> slocalidad;
  TNullable<std::string> bcredito;
  TNullable<std::string> bactivo;
  TNullable<std::string> scodigoemparejamiento;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TVendedores>& Descriptor();
};
