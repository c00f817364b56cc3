#include "entities/company/Secuencias.h"

#include <limits>
#include <map>
#include <mutex>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"

const TDescriptorTabla<TSecuencias>& TSecuencias::Descriptor() {
  static const TDescriptorTabla<TSecuencias> d{"Secuencias", "id", {
      {"id", "TEXT(36)", true, &TSecuencias::id},
      {"idempresa", "TEXT(36)", true, &TSecuencias::idempresa},
      {"idtabla", "TEXT(50)", true, &TSecuencias::idtabla},
      {"idcampo", "TEXT(50)", true, &TSecuencias::idcampo},
      {"isecuencia", "REAL", false, &TSecuencias::isecuencia},
      {"soperadorcreacion", "TEXT(50)", false, &TSecuencias::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TSecuencias::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TSecuencias::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TSecuencias::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TSecuencias::insertedon},
      {"updatedon", "TEXT(36)", false, &TSecuencias::updatedon},
      {"deletedon", "TEXT(36)", false, &TSecuencias::deletedon},
  }};
  return d;
}

namespace {

// What ObtenerSiguienteNumero last saw and gave for one database, table and
// column: the table's own next number at that time and the number given.
struct TNumeroDado {
  int32_t siguienteDeLaTabla = 0;
  int32_t dado = 0;
};

}  // namespace

int32_t ObtenerSiguienteNumero(const std::string& columna, const std::string& tabla) {
  // max + 1 alone gives two callers the same number while neither has stored
  // its row yet, so the numbers given are remembered under the write lock.
  static std::map<std::string, TNumeroDado> dados GUARDED_BY(BloqueoEscritura);
  TGuardaBloqueo bloqueo(BloqueoEscritura);
  const int32_t siguiente = ObtenerMaxValorTabla(columna, tabla, "");
  const std::string clave = dmConnection.ArchivoBaseDatos.Get() + '\n' + AMinusculas(tabla) + '\n' + AMinusculas(columna);
  auto& d = dados[clave];
  int32_t numero = siguiente;
  // A table whose next number went down was emptied or replaced: what was
  // given before no longer stands. Otherwise numbers given but not stored
  // yet are skipped.
  if (siguiente >= d.siguienteDeLaTabla && d.dado >= siguiente) {
    if (d.dado == std::numeric_limits<int32_t>::max())
      throw Exception("No hay más números disponibles para " + columna + " en " + tabla);
    numero = d.dado + 1;
  }
  d = {siguiente, numero};
  return numero;
}
