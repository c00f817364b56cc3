#include "dialogs/uNovedades.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/globales.h"

std::string CarpetaNovedades;

namespace {

std::vector<std::string> Partes(const std::string& v) {
  std::vector<std::string> r;
  std::string actual;
  for (char c : v) {
    if (c == '.') {
      r.push_back(actual);
      actual.clear();
    } else {
      actual += c;
    }
  }
  r.push_back(actual);
  return r;
}

bool EsNumero(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

int CompararVersiones(const std::string& a, const std::string& b) {
  const std::vector<std::string> pa = Partes(a), pb = Partes(b);
  const size_t n = pa.size() > pb.size() ? pa.size() : pb.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string x = i < pa.size() ? pa[i] : "0";
    const std::string y = i < pb.size() ? pb[i] : "0";
    if (EsNumero(x) && EsNumero(y)) {
      const long nx = std::strtol(x.c_str(), nullptr, 10), ny = std::strtol(y.c_str(), nullptr, 10);
      if (nx != ny) return nx < ny ? -1 : 1;
    } else if (x != y) {
      return x < y ? -1 : 1;
    }
  }
  return 0;
}

std::string ArchivoNovedades() {
  std::string carpeta = CarpetaNovedades;
  if (carpeta.empty()) {
    const char* compartida = std::getenv("KESTROVA_CARPETA_RECURSOS");
    carpeta = compartida && *compartida ? compartida : ObtenerDirectorioRecursos();
  }
  return (std::filesystem::path(carpeta) / "whatsnew.txt").string();
}

bool DebeMostrarNovedades(bool forzar, const std::string& versionActual, const std::string& versionMostrada) {
  // Asked for, the list always shows: without the file its memo says so.
  if (forzar) return true;
  if (CompararVersiones(versionActual, versionMostrada) <= 0) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(ArchivoNovedades(), ec);
}

std::string TextoNovedades() {
  std::ifstream f(ArchivoNovedades(), std::ios::binary);
  if (!f) return "No se encuentra el archivo de cambios.";
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}
