// A cloud page: the quick examination of its text, the flat reading of its
// rows and the record objects built from them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/uFilaJsonPlana.h"
#include "entities/catalogue/Productos.h"
#include "platform/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  const std::string texto(reinterpret_cast<const char*>(datos), tamano);
  size_t elementos = 0;
  (void)ExaminarPaginaJson(texto, elementos);
  const auto pagina = IntentarTextoAJson(texto);
  if (!pagina) return 0;
  TMiembrosBuscados buscados;
  for (const char* m : {"id", "sdescripcion", "rprecio", "insertedon", "updatedon"}) buscados.Agregar(m);
  try {
    if (pagina->is_array()) {
      for (const auto& fila : *pagina) {
        TFilaPlana plana;
        FilaPlanaDesdeJson(fila, buscados, plana);
      }
      (void)TProductos::CrearListaDesdeJson(*pagina);
    } else {
      (void)TProductos::CrearDesdeJson(*pagina);
    }
  } catch (const std::exception&) {
    // A row that is not a record is refused with its message.
  }
  return 0;
}
