#pragma once
// A row of Registro: one event of the station's event log, with the snapshot of the
// computer it was written on. Events are written by InsertarRegistro with its
// own INSERT; the class serves the rows that arrive from the cloud. A row is
// never edited, so the table has no modification columns.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TRegistro : public TTablaDe<TRegistro> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> code;
  TNullable<std::string> message;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> shostname;
  TNullable<std::string> sinstancia;
  TNullable<std::string> sversion;
  TNullable<std::string> sos;
  TNullable<int32_t> idpv;
  TNullable<std::string> ssistemaoperativo;
  TNullable<std::string> finicioos;
  TNullable<std::string> finicioapp;
  TNullable<int32_t> imemoriatotal;
  TNullable<int32_t> ialmacenamientototal;
  TNullable<Currency> rtemperaturaactual;
  TNullable<Currency> rtemperaturapromedio;
  TNullable<Currency> rcpuloadactual;
  TNullable<Currency> rcpuloadpromedio;
  TNullable<int32_t> imemorialibre;
  TNullable<int32_t> ialmacenamientolibre;

  static const TDescriptorTabla<TRegistro>& Descriptor();
};
