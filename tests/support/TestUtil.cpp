#include "support/TestUtil.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string CarpetaDePrueba() {
  const char* x = std::getenv("XDG_CONFIG_HOME");
  return x ? x : "";
}

std::string LeerArchivo(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void EscribirArchivo(const std::string& ruta, const std::string& contenido) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f << contenido;
}
