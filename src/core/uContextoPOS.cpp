/*
 * Defines the shared context and derives the lower-case account name.
 */
#include "core/uContextoPOS.h"

#include <algorithm>
#include <cctype>

TrecPOS LocalPOS;
TextoCompartido CuentaActual;
TextoCompartido PerfilLite{"kestrovalite"};

std::string CuentaActualMinusculas() {
  std::string s = CuentaActual.Get();
  // Taking unsigned char keeps tolower defined for bytes above 127.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
