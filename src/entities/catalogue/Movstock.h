#pragma once
// A row of Movstock: one stock movement, a numbered document (point of sale
// and number) that adds stock to a depot, takes it away, or moves it from the
// origin depot to the destination depot. Depots are referred to by number.
// Flags are the text 'T' or 'F'.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TMovstock : public TTablaDe<TMovstock> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idnumdoc;
  TNullable<std::string> fmovimiento;
  TNullable<std::string> fcarga;
  TNullable<std::string> stipomovstock;
  TNullable<std::string> baplicado;
  TNullable<int32_t> iddeporigen;
  TNullable<int32_t> iddepdestino;
  TNullable<std::string> frecepcion;
  TNullable<std::string> soperadorrecepcion;
  TNullable<std::string> banulado;
  TNullable<std::string> fanulacion;
  TNullable<std::string> sobservacion;
  TNullable<std::string> soperadoranulacion;
  TNullable<std::string> idtipomovstock;
  TNullable<std::string> idref;  // id of a related record, kept as opaque text
  TNullable<int32_t> iestado;  // replenishment order state: 0 pending, 1 accepted, 2 sent, -1 rejected
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TMovstock>& Descriptor();
};
