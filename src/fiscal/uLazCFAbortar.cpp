// Cancelling a document the printer holds open. The cancel commands of each
// family and model come with the fiscal documents; until then the request
// is shown and traced so that callers (Init, the counters) see it happen.
#include "fiscal/uLazCF.h"

int32_t TLazCF::Abortar() {
  std::lock_guard<std::recursive_mutex> l(bloqueo_);
  MostrarEstado("Abortando comprobante");
  LogDebug("DEBUG: Abortar - la cancelación de documentos no está disponible en esta versión");
  MostrarFinal();
  return 0;
}
