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
  setenv("EMV_PRUEBA_PIDS", (carpeta_ + "/emv_pids.txt").c_str(), 1);
  setenv("EMV_PRUEBA_RESPONDIDO", (carpeta_ + "/emv_respondido.txt").c_str(), 1);
  Responder("");
}

EMVPrueba::~EMVPrueba() {
  for (const char* v : {"EMV_PRUEBA_REGISTRO", "EMV_PRUEBA_SALIDA", "EMV_PRUEBA_ESTADO", "EMV_PRUEBA_ESPERA_MS",
                        "EMV_PRUEBA_PIDS", "EMV_PRUEBA_RESPONDIDO"})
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

size_t EMVPrueba::Respondidas() const {
  std::ifstream f(carpeta_ + "/emv_respondido.txt");
  size_t n = 0;
  for (std::string l; std::getline(f, l);) ++n;
  return n;
}

std::vector<int> EMVPrueba::Procesos() const {
  std::ifstream f(carpeta_ + "/emv_pids.txt");
  std::vector<int> r;
  for (std::string l; std::getline(f, l);)
    if (!l.empty()) r.push_back(std::stoi(l));
  return r;
}

bool EMVPrueba::Vive(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string linea;
  if (!std::getline(f, linea)) return false;
  // "pid (name) S ...": the state follows the name's closing parenthesis.
  const size_t cierre = linea.rfind(')');
  return cierre != std::string::npos && cierre + 2 < linea.size() && linea[cierre + 2] != 'Z';
}
