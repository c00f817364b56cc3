#pragma once
// A row of ComprasItems: one line of a purchase, with product, quantity,
// prices, discounts, taxes and the depot whose stock it moves. Quantities
// and rates are money (four decimals). The statements spell the table
// "Comprasitems".
//
// rcantidadoriginal (the ordered quantity kept by stock reception) came
// after the first local databases; the INSERT leaves it out while the local
// table lacks it.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TComprasitems : public TTablaDe<TComprasitems> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idcompra;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idsucursal;
  TNullable<int32_t> idnumlinea;
  TNullable<int32_t> iddeposito;
  TNullable<std::string> idproducto;
  TNullable<Currency> rcantidad;
  TNullable<Currency> rprecioneto;
  TNullable<Currency> rpreciou;
  TNullable<Currency> rneto;
  TNullable<Currency> rdescuentos;
  TNullable<Currency> rimpuestos;
  TNullable<Currency> rporciva;
  TNullable<Currency> rporcdgr;
  TNullable<Currency> rvalorimpinterno;
  TNullable<Currency> rtotal;
  TNullable<std::string> sconcepto;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<Currency> rcantidadoriginal;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TComprasitems>& Descriptor();
};
