// The settings file: loaded from any bytes, its values read as every kind,
// and the document written back as a save would.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/uJSONConfig.h"
#include "platform/Exception.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  std::istringstream flujo(std::string(reinterpret_cast<const char*>(datos), tamano));
  TJSONConfig cfg;
  try {
    cfg.CargarArchivo(flujo);
  } catch (const Exception&) {
    return 0;
  }
  std::vector<std::string> perfiles;
  cfg.EnumSubKeys("", perfiles);
  perfiles.push_back("local");
  for (const std::string& p : perfiles) {
    for (const char* clave : {"CodeBarDecimales", "Zoom", "PanelButtonSize", "lastuser", "Impresoras"}) {
      const std::string ruta = "/" + p + "/" + clave;
      (void)cfg.GetValue(ruta, std::string("x"));
      (void)cfg.GetValue(ruta, int32_t{2});
      (void)cfg.GetValue(ruta, 1.0);
    }
    std::vector<std::string> subclaves;
    cfg.EnumSubKeys("/" + p, subclaves);
  }
  try {
    (void)JsonATexto(cfg.Documento());
    (void)cfg.Documento().dump(2);
  } catch (const std::exception&) {
    // Invalid UTF-8 in a value is refused by the writer, as a save refuses it.
  }
  cfg.DescartarCambios();
  return 0;
}
