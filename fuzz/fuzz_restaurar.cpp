// Backup restore: the input is the archive itself (first byte even) or the
// database entry of an archive the driver packs with a layout side file
// (first byte odd). A restore replaces the database or refuses the archive
// whole; the data folder is never written outside its own names.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "BaseLocalFuzz.h"
#include "core/uArchivos.h"
#include "data/uRespaldo.h"

namespace {

void Escribir(const std::string& ruta, const std::string& bytes) {
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  PrepararBaseLocal();
  // The database a restore replaces, on a handle closed before any restore.
  TSQLite3Connection c;
  c.DatabaseName = dmConnection.ArchivoBaseDatos.Get();
  c.Password = dmConnection.Clave();
  c.Open();
  if (sqlite3_exec(c.Handle(), "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)", nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  if (tamano == 0) return 0;
  const std::string carpeta = ObtenerDirectorioApp() + "entrada/";
  std::filesystem::create_directories(carpeta);
  const std::string archivo = carpeta + "respaldo.zip";
  const std::string resto(reinterpret_cast<const char*>(datos) + 1, tamano - 1);
  if (datos[0] % 2 == 0) {
    Escribir(archivo, resto);
  } else {
    Escribir(carpeta + "empresa.bak", resto);
    Escribir(carpeta + "empresa_pp.json.bak", "[{\"Tipo\":\"config\",\"Tabs\":\"A\\n\"}]\n");
    std::filesystem::remove(archivo);
    (void)ComprimirArchivo({carpeta + "empresa.bak", carpeta + "empresa_pp.json.bak"}, archivo);
  }
  (void)RestaurarBackup(archivo);
  LiberarConexionGlobal();
  std::error_code ec;
  std::filesystem::remove_all(carpeta, ec);
  return 0;
}
