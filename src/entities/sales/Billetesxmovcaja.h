#pragma once
// A row of BilletesXMovCaja: one denomination of a bill count. idmovcaja is
// the owner of the count: a cash movement (MovCaja.id), or the box being
// closed (Cajas.id) for a closing count. icantidad is an integer although
// the table declares it REAL. The statements spell the table
// "Billetesxmovcaja".
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TBilletesxmovcaja : public TTablaDe<TBilletesxmovcaja> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idmovcaja;
  TNullable<Currency> rvalor;
  TNullable<int32_t> icantidad;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TBilletesxmovcaja>& Descriptor();
};
