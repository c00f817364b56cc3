/*
 * Brings one local table level with the cloud and reports how many rows were stored. The outer
 * function creates the table when it is missing, calls the loader and turns whatever it throws
 * into log entries and -1. The loader compares a local and a server change stamp: equal stamps
 * lead at most to a retry of rows refused earlier, while different ones start a download followed
 * by that retry. The local stamp moves forward last, after the rows, so an interrupted pass is
 * asked for again.
 */
#include "data/api/uActualizarTablas.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uEstructuraApi.h"
#include "data/api/uModelosTablas.h"
#include "data/api/uPeticionesApi.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

using nlohmann::ordered_json;

namespace {

const char* const kSinDatosRemotos = "Error al cargar datos remotos para estado de sincronizacion";

std::string Operador() { return LocalPOS.lastuser; }

}  // namespace

// Returns the rows stored, or -1 when there was nothing to do; failures leave as exceptions. If
// either stamp is given, both are taken as they come and Modelos is not consulted for them.
int32_t CargarTablaDesdeApi(const std::string& tabla, std::string& CambiosDePrecio, std::string& IdsActualizados,
                            const std::string& stampLocal, const std::string& stampServidor) {
  const std::string minusculas = AMinusculas(tabla);
  if (minusculas == "productos") LogTiempo("Productos");
  int32_t resultado = -1;
  // Cleared before the first early return, so a -1 never leaves the changes of a previous table in
  // them.
  CambiosDePrecio.clear();
  IdsActualizados.clear();
  std::string Lc = stampLocal, Sv = stampServidor;
  const TParametrosSQL porTabla{TParametroSQL(1, TValor::Texto(tabla))};

  if (Lc.empty() && Sv.empty()) {
    if (minusculas == "modelos") {
      Sv = "--";  // never equal to a local stamp: Modelos always comes down
    } else {
      const std::string respuesta = ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=" + tabla);
      if (respuesta.empty()) throw Exception(kSinDatosRemotos);
      std::string errorJson;
      const auto modelos = IntentarTextoAJson(respuesta, &errorJson);
      if (!modelos) {
        errorJson = SinFragmento(errorJson);
        LogTiempo("Error de JSON / CargarTablaDesdeApi (" + tabla + "):" + errorJson);
        throw Exception("Error de JSON: " + errorJson);
      }
      // No Modelos row: the cloud does not synchronise the table (a local-only
      // one), so there is nothing to download.
      if (modelos->is_array() && modelos->empty()) {
        LogDebug("CargarTablaDesdeApi/" + tabla + ": sin modelo de sincronizacion, no hay datos que descargar");
        return -1;
      }
      if (!modelos->is_array() || !modelos->front().is_object()) throw Exception(kSinDatosRemotos);
      const ordered_json& modelo = modelos->front();
      const auto it = modelo.find("ultimamodificaciondml");
      if (it == modelo.end()) throw Exception("El modelo de la tabla " + tabla + " no tiene ultimamodificaciondml");
      if (it->is_string())
        Sv = it->get<std::string>();
      else if (!it->is_null())
        throw Exception("El modelo de la tabla " + tabla + " no tiene ultimamodificaciondml");
    }
    Lc = ObtenerValorTabla("UltimaModificacionDML", "Modelos", "idTabla=?", porTabla);
    // An empty table drops its recorded stamp: the rows it stood for are gone, and keeping it
    // could make the table pass as up to date. If the server's stamp is null, both are empty and
    // count as equal.
    if (EsTablaVacia(tabla)) Lc.clear();
  }

  if (Sv == Lc) {
    // Up to date: only rows refused by an earlier download may be waiting.
    if (!HayFilasRechazadas(tabla)) return -1;
    const int32_t recuperadas = ReintentarFilasRechazadas(tabla, CambiosDePrecio, IdsActualizados);
    if (recuperadas > 0) InsertarRegistro(15, "Cargando Tabla (" + tabla + ") en BD Local - Terminado");
    return recuperadas;
  }

  int32_t tipo = ObtenerValorTablaInt("iTipoSincro", "Modelos", "idTabla=?", porTabla);
  // A table without a recorded type is treated as type 1, so it is downloaded.
  if (tipo == kSinValorEntero) tipo = 1;
  // Type 0 fails the next test, so this table is never downloaded here, whatever Modelos says; its
  // refused rows can still be retried above when the stamps match.
  if (AMayusculas(tabla) == "RENGLONES") tipo = 0;
  if (tipo != 1 && tipo != 3) return -1;

  LogTiempo("Cargando Tabla (" + tabla + ") desde API ");
  std::string H;
  TEstadoDescarga estado;
  const int32_t cuenta = DescargarCambiosTabla(tabla, Lc, CambiosDePrecio, IdsActualizados, H, &estado);
  // Rows refused by earlier downloads get their next try (those refused just
  // now wait for the next download).
  const int32_t recuperadas =
      CancelarSincro || estado.Cancelada ? 0 : ReintentarFilasRechazadas(tabla, CambiosDePrecio, IdsActualizados);

  const std::string terminado = "Cargando Tabla (" + tabla + ") en BD Local - Terminado";
  LogTiempo(terminado);
  // Both sources count: 3 rows downloaded and 2 recovered give 5. A download that brings nothing
  // gives 0, not -1.
  resultado = cuenta + recuperadas;
  if (resultado > 0) InsertarRegistro(15, terminado);

  // Recovered rows do not count here, because they belong to earlier downloads and say nothing
  // about how far this one got.
  if (!CancelarSincro && !estado.Cancelada && cuenta > 0) {
    // Refused rows do not hold the stamp back once their ids are kept for a
    // retry; when they cannot be kept, the next pass asks for the same
    // changes again (storing a row twice is harmless).
    if (estado.FilaFallida && !GuardarFilasRechazadas(tabla, estado)) {
      LogTiempo("Hubo filas sin guardar en " + tabla + ": no se actualiza UltimaModificacionDML");
    } else if (H.empty()) {
      LogTiempo("Sin timestamp del servidor para " + tabla + ": no se actualiza UltimaModificacionDML");
    } else {
      LogTiempo(!estado.StampCabecera.empty() ? "Usando timestamp del servidor (header): " + H
                                              : "Usando timestamp del servidor (filas): " + H);
      // The stamp comes from the server, never from this computer's clock, so a wrong local time
      // cannot skip changes.
      ActualizarModeloDML(tabla, H);
    }
  }
  return resultado;
}

// The caller gets -1 both for a failure and for nothing to do; only the log entries tell them
// apart.
int32_t ActualizarTablaDesdeApi(const std::string& tabla, std::string& CambiosDePrecio, std::string& IdsActualizados,
                                const std::string& stampLocal, const std::string& stampServidor) {
  try {
    // Must come before the load, which queries the table and stores rows in it.
    if (!ExisteTabla(tabla)) CreaTablaDesdeApi(tabla);
    return CargarTablaDesdeApi(tabla, CambiosDePrecio, IdsActualizados, stampLocal, stampServidor);
  } catch (...) {
    const std::string error = MensajeDe(std::current_exception());
    const std::string texto = "Error Sincronizando Tabla (" + tabla + "): " + error;
    LogTiempo(texto);
    InsertarRegistro(6, texto);
    LogError(Operador() + ": ActualizarTablaDesdeApi/" + tabla + " ERROR Sincronizando Tabla: " + error);
    return -1;
  }
}
