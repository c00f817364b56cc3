// Zip archives as the backup restore and the file downloads extract them:
// any bytes are extracted into a private folder or refused whole.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/uArchivos.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  static const fs::path carpeta = fs::temp_directory_path() / ("kestrova-fuzz-zip-" + std::to_string(getpid()));
  fs::create_directories(carpeta);
  const fs::path archivo = carpeta / "entrada.zip";
  const fs::path destino = carpeta / "destino";
  {
    std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(tamano));
  }
  (void)Descomprimir(archivo.string(), destino.string());
  std::error_code ec;
  fs::remove_all(destino, ec);
  return 0;
}
