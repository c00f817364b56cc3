#include "support/EMVPrueba.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

EMVPrueba::EMVPrueba(const std::string& carpeta) : carpeta_(carpeta), ruta_(carpeta + "/CSP.EMV.InteropEXE.exe") {
  fs::create_directories(carpeta_);
  fs::copy_file(KESTROVA_TEST_SUPPORT_DIR "/emv_prueba.py", ruta_, fs::copy_options::overwrite_existing);
  fs::permissions(ruta_, fs::perms::owner_all, fs::perm_options::add);
  setenv("EMV_PRUEBA_REGISTRO", (carpeta_ + "/emv_registro.txt").c_str(), 1);
  setenv("EMV_PRUEBA_SALIDA", (carpeta_ + "/emv_salida.txt").c_str(), 1);
  Responder("");
}

EMVPrueba::~EMVPrueba() {
  for (const char* v : {"EMV_PRUEBA_REGISTRO", "EMV_PRUEBA_SALIDA", "EMV_PRUEBA_ESTADO", "EMV_PRUEBA_ESPERA_MS"})
    unsetenv(v);
}

void EMVPrueba::Responder(const std::string& salida, int estado, int esperaMs) {
  std::ofstream(carpeta_ + "/emv_salida.txt", std::ios::binary | std::ios::trunc) << salida;
  setenv("EMV_PRUEBA_ESTADO", std::to_string(estado).c_str(), 1);
  setenv("EMV_PRUEBA_ESPERA_MS", std::to_string(esperaMs).c_str(), 1);
}

std::vector<std::string> EMVPrueba::Solicitudes() const {
  std::ifstream f(carpeta_ + "/emv_registro.txt");
  std::vector<std::string> r;
  for (std::string l; std::getline(f, l);) r.push_back(l);
  return r;
}
