// The spreadsheet import as the inventory and the stock-line import read a
// file: any bytes are read into a bounded sheet or refused with a reason.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/uLeerPlanilla.h"
#include "platform/Exception.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  static const fs::path carpeta = fs::temp_directory_path() / ("kestrova-fuzz-planilla-" + std::to_string(getpid()));
  static const bool creada = fs::create_directories(carpeta) || fs::is_directory(carpeta);
  if (!creada) return 0;
  const fs::path archivo = carpeta / "planilla";
  {
    std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(tamano));
  }
  try {
    const THojaPlanilla hoja = LeerPlanilla(archivo.string(), 101, 100001);
    for (const auto& fila : hoja)
      for (const auto& celda : fila) (void)celda.ComoTexto();
  } catch (const Exception& e) {
    if (std::string(e.what()).empty()) __builtin_trap();  // every refusal tells why
  }
  return 0;
}
