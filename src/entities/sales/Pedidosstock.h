#pragma once
// A row of PedidosStock: an optional product chosen for an order line (same
// idpedido and idnumlinea). The statements spell the table "Pedidosstock".
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TPedidosstock : public TTablaDe<TPedidosstock> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idpedido;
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

  static const TDescriptorTabla<TPedidosstock>& Descriptor();
};
