#pragma once
// A row of Billetes: one denomination of note or coin offered by bill counts.
// The table has no idempresa, and its columns stand in an order of their
// own: insertedon right after bactivo, updatedon and deletedon last. The
// fields, statements, JSON and CREATE text all follow that order.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TBilletes : public TTablaDe<TBilletes> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> sdescripcion;
  TNullable<Currency> rvalor;
  TNullable<std::string> bactivo;
  TNullable<std::string> insertedon;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TBilletes>& Descriptor();
};
