#pragma once
// What several fuzz programs share: the input split into the values of
// columns, and the point-of-sale settings a sale line reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/Currency.h"

// The input split at line feeds (one value per line; an empty one is NULL).
inline std::vector<std::string> Lineas(const uint8_t* datos, size_t tamano) {
  std::vector<std::string> r(1);
  for (size_t i = 0; i < tamano; ++i) {
    if (datos[i] == '\n')
      r.emplace_back();
    else
      r.back() += static_cast<char>(datos[i]);
  }
  return r;
}

// The settings of an Argentine point of sale with two decimals.
inline void AjustesDePuntoDeVenta() {
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.CodeBarDecimales = 2;
  LocalPOS.sPais = "Argentina";
  LocalPOS.sCondicionIVA = "Responsable Inscripto";
  LocalPOS.VersionDatos = 30;
  LocalPOS.rMontoMaximoTicket = Currency::FromInt(99999999);
}
