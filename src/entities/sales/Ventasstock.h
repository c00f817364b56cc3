#pragma once
// A row of VentasStock: one product consumed from stock by a sale line
// besides the line's own product (a component of a composite product or an
// option chosen on the line). The statements spell the table "Ventasstock".
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TVentasstock : public TTablaDe<TVentasstock> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idventa;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idnumlinea;
  TNullable<std::string> idproducto;
  TNullable<Currency> rcantidad;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TVentasstock>& Descriptor();
};
