#include "data/uInicioDatos.h"

#include <variant>

#include "core/uArchivoConfiguracion.h"
#include "core/uTelemetria.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConsultas.h"
#include "data/uRegistrosApi.h"
#include "data/uConexion.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "data/uPurga.h"
#include "data/uRespaldo.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"

namespace {

TValor AValor(const TValorRegistro& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return TValor::Entero(*i);
  if (const auto* d = std::get_if<double>(&v)) return TValor::Real(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return TValor::Texto(*s);
  return TValor();
}

bool EscribirFilaRegistro(const std::string& tabla, const FilaRegistro& fila) {
  // A database without the table yet drops the event silently.
  if (!ExisteTabla(tabla)) return false;
  TParametrosSQL parametros;
  for (size_t i = 0; i < fila.size(); ++i) parametros.emplace_back(static_cast<int>(i + 1), AValor(fila[i].valor));
  std::string error;
  if (!EjecutarQuery(tabla, SentenciaInsertarFila(tabla, fila), parametros, error)) throw Exception(error);
  return true;
}

}  // namespace

void InstalarEscritorRegistro() { EstablecerEscritorRegistro(EscribirFilaRegistro); }

void InicializarCapaDatos() {
  dmConnection.DataModuleCreate();
  EnlacesConfiguracion.ProtegerTexto = EncriptarTexto;
  EnlacesConfiguracion.DesprotegerTexto = DesencriptarTexto;
  InstalarEscritorRegistro();
  InstalarClienteApi();
  // Missing local tables are built from the cloud's model and filled from it.
  EstablecerCreaTablaDesdeApi(CreaTablaDesdeApi);
  EstablecerCargarTablaDesdeApi([](const std::string& tabla) {
    std::string cambios, ids;
    CargarTablaDesdeApi(tabla, cambios, ids, "", "");
  });
  EstablecerDescargaTablaApi(ObtenerDatosTablaDesdeApiJsonTools);
  EstablecerLimpiarDatosViejos(LimpiarDatosViejos);
}
