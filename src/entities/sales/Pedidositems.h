#pragma once
// A row of PedidosItems: one order line. The statements spell the table
// "Pedidositems"; table names ignore case. Columns that schema upkeep adds
// (iTag, bEsAdicional, sIDRenglonPadre) are not fields.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TPedidositems : public TTablaDe<TPedidositems> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idpedido;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idnumlinea;
  TNullable<std::string> idproducto;
  TNullable<std::string> scodproducto;
  TNullable<std::string> stipoproducto;
  TNullable<std::string> snombre;
  TNullable<Currency> rcantidad;
  TNullable<Currency> rpreciou;
  TNullable<Currency> rneto;
  TNullable<Currency> rdescuentos;
  TNullable<Currency> rimpuestos;
  TNullable<Currency> rporciva;
  TNullable<Currency> rporcdgr;
  TNullable<Currency> rtotal;
  TNullable<std::string> sconcepto;
  TNullable<Currency> rcostou;
  TNullable<std::string> idfamilia;
  TNullable<std::string> bimpreso;
  // Money despite its prefix: compared with rcantidad to four decimals by
  // the kitchen tickets, so it must keep its fraction.
  TNullable<Currency> icantidadimpreso;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<int32_t> iestado;
  TNullable<std::string> fcarga;
  TNullable<int32_t> icuenta;

  static const TDescriptorTabla<TPedidositems>& Descriptor();
};
