#pragma once
// The settings fields of the point-of-sale context, one per key of
// config.json, named after the key.
#include <cstdint>
#include <string>
#include <vector>

struct TCamposConfiguracion {
  bool DebugMesas = false;
  bool RangoDeMesas = false;
  int32_t RangoDeMesasDesde = 0;
  int32_t RangoDeMesasHasta = 0;
  std::string CodeBarIncio;
  int32_t CodeBarContiene = 0;
  int32_t CodeBarFormato = 0;
  int32_t CodeBarDecimales = 0;
  std::string CodeBarCodigoDeSuma;
  std::string PuertoSerialBalanza;
  int32_t ModoSerialBalanza = 0;
  int32_t LimiteDePesoBalanza = 0;
  std::string lastuser;
  std::string lastpass;

};
