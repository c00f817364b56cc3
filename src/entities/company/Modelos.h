#pragma once
// A row of Modelos: how one synchronised table is synchronised (its sync
// kind, 0 to 3) and the stamps of the last schema and data change of that
// table that the local copy has taken.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TModelos : public TTablaDe<TModelos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idtabla;
  TNullable<int32_t> idpv;
  TNullable<int32_t> itiposincro;
  TNullable<int32_t> iordersincro;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> bvisible;
  TNullable<std::string> ultimamodificaciondml;
  TNullable<std::string> ultimamodificacionddl;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TModelos>& Descriptor();
};
