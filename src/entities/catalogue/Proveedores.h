#pragma once
// A row of Proveedores: one supplier with its code, name, address, VAT
// condition, tax id, contact data, kinds of supply ('T'/'F' flags) and bank
// account. Every column is text, codes and tax ids included, so digits and
// leading zeros are kept as they come. A local sDocumento column, when there
// is one, is not part of the row.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TProveedores : public TTablaDe<TProveedores> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scodproveedor;
  TNullable<std::string> srazonsocial;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> scondicioniva;
  TNullable<std::string> scuit;
  TNullable<std::string> slocalidad;
  TNullable<std::string> sprovincia;
  TNullable<std::string> spais;
  TNullable<std::string> bdeservicios;
  TNullable<std::string> stelefono;
  TNullable<std::string> semail;
  TNullable<std::string> bdeproductos;
  TNullable<std::string> sobservacion;
  TNullable<std::string> bcredito;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> scbu;
  TNullable<std::string> saliascbu;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TProveedores>& Descriptor();
};
