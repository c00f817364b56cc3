#pragma once
// A row of Productosxproveedor: one product of a supplier's list, with
// barcodes, name and cost prices. Every REAL column is money (rates and
// units per package included). The table has no audit columns.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TProductosxproveedor : public TTablaDe<TProductosxproveedor> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idproveedor;
  TNullable<std::string> scodproveedor;
  TNullable<std::string> sean;
  TNullable<std::string> sean2;
  TNullable<std::string> snombre;
  TNullable<Currency> rprecioneto;
  TNullable<Currency> rpreciofinal;
  TNullable<Currency> rporciva;
  TNullable<Currency> rporcdgr;
  TNullable<Currency> rvalorimpinterno;
  TNullable<Currency> rcantidadxbulto;
  TNullable<std::string> besfraccionado;
  TNullable<std::string> sfamilia;
  TNullable<std::string> bactivo;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TProductosxproveedor>& Descriptor();
};
