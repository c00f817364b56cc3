#pragma once
// A row of TiposCliente: a customer type that Clientes.idtipocliente names.
// The statements spell the table "Tiposcliente"; table names ignore case.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TTiposcliente : public TTablaDe<TTiposcliente> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> stipocliente;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TTiposcliente>& Descriptor();
};
