#include "data/uInicioDatos.h"

#include <variant>

#include "core/uArchivoConfiguracion.h"
#include "core/uTelemetria.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConsultas.h"
#include "data/uRegistrosApi.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"

namespace {

TValor AValor(const TValorRegistro& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return TValor::Entero(*i);
  if (const auto* d = std::get_if<double>(&v)) return TValor::Real(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return TValor::Texto(*s);
  return TValor();
}

}  // namespace

bool EscribirFilaRegistro(const std::string& tabla, const FilaRegistro& fila) {
  // A database without the table yet drops the event silently.
  if (!ExisteTabla(tabla)) return false;
  TParametrosSQL parametros;
  for (size_t i = 0; i < fila.size(); ++i) parametros.emplace_back(static_cast<int>(i + 1), AValor(fila[i].valor));
  std::string error;
  if (!EjecutarQuery(tabla, SentenciaInsertarFila(tabla, fila), parametros, error)) throw Exception(error);
  return true;
}

void InicializarCapaDatos() { dmConnection.DataModuleCreate(); }
