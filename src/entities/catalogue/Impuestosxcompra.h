#pragma once
// A row of ImpuestosXCompra: the amount of one tax of a purchase. The
// statements spell the table "Impuestosxcompra". The table keeps insertedon
// between soperadormodificacion and fmodificacion, and every operation
// follows that order.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TImpuestosxcompra : public TTablaDe<TImpuestosxcompra> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> idcompra;
  TNullable<std::string> idimpuesto;
  TNullable<Currency> rmonto;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TImpuestosxcompra>& Descriptor();
};
