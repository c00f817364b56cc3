#pragma once
// A row of Productosextendido: a product linked to the product it belongs to,
// as an ingredient of its recipe ('R'), an option ('O') or an additional
// product ('A'), in stipoextendido. idproductoextendido names the owner,
// idproducto the linked product.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TProductosextendido : public TTablaDe<TProductosextendido> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> stipoextendido;
  TNullable<std::string> idproducto;
  TNullable<std::string> idproductoextendido;
  TNullable<Currency> rcantidad;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TProductosextendido>& Descriptor();
};
