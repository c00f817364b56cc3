// The button panel's layout file ("_pp.json" and its kin, which a backup
// archive may carry): any bytes are read into the panel or marked damaged,
// and a file that was read is written back and read again, as leaving edit
// mode does. The panel is a real widget on Qt's offscreen platform.
#include <unistd.h>

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/uKestrovaTheme.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

int argc = 1;
char nombre[] = "fuzz_panel";
char* argv[] = {nombre, nullptr};
// Made once and never taken down: Qt's own teardown at exit, after the
// fuzzer's, is not what is tested here.
QApplication* aplicacion = nullptr;
TPanelPersonalizable* panel = nullptr;
std::string archivo;

}  // namespace

// Fontconfig keeps its font cache for the life of the process; what it
// allocates on the first text laid out is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  aplicacion = new QApplication(argc, argv);
  CargarTema(nullptr, "Kestrova", "Claro", 100);
  panel = new TPanelPersonalizable();
  panel->resize(600, 400);
  const auto carpeta = std::filesystem::temp_directory_path() / ("kestrova-fuzz-panel-" + std::to_string(getpid()));
  std::filesystem::create_directories(carpeta);
  archivo = (carpeta / "cuenta_pp.json").string();
  panel->ArchivoConfiguracion = archivo;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  {
    std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(tamano));
  }
  try {
    panel->CargarConfiguracion();
  } catch (const std::exception&) {
    return 0;  // damaged: the panel asks before replacing it, so no save here
  }
  if (panel->ArchivoDaniado()) return 0;
  try {
    panel->GuardarConfiguracion();
    panel->CargarConfiguracion();
  } catch (const std::exception&) {
    // A save the disk refuses raises to the caller, as in the program.
  }
  return 0;
}
