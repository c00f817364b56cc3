/*
 * Writes the data and structure stamps of a table into its Modelos row, both through an UPDATE
 * with bound values. The data stamp also covers a missing row, by inserting the cloud's; the
 * structure stamp only changes a row already there.
 */
#include "data/api/uModelosTablas.h"

#include <nlohmann/json.hpp>

#include "data/api/uDescargaTablas.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosApi.h"
#include "data/uTablasLocales.h"
#include "platform/Exception.h"

namespace {

const char* const kSinDatosRemotos = "Error al cargar datos remotos para estado de sincronizacion";

// Positions follow the "?" order of both UPDATEs: stamp first, then table.
TParametrosSQL StampYTabla(const std::string& stamp, const std::string& tabla) {
  return {TParametroSQL(1, TValor::Texto(stamp)), TParametroSQL(2, TValor::Texto(tabla))};
}

}  // namespace

bool ActualizarModeloDML(const std::string& tabla, const std::string& stamp) {
  bool resultado = false;
  const auto fallo = EjecutarConReintentos([&] {
    // Selects the constant "1", so an empty result means no row, never a row whose stamp is empty.
    const bool existe =
        !ObtenerValorTabla("1", "MODELOS", "idTabla=?", {TParametroSQL(1, TValor::Texto(tabla))}).empty();
    if (!existe) {
      // The table has no model row yet: take the cloud's as it is. Its own
      // stamps come with it, so the given one is not written.
      const std::string filtro = "{\"idtabla\": " + nlohmann::ordered_json(tabla).dump() + "}";
      // dump() quotes and escapes the name, keeping the filter valid JSON.
      const nlohmann::ordered_json filas = ObtenerDatosTablaDesdeApiJsonTools("Modelos", filtro);
      if (!filas.is_array() || filas.empty()) throw Exception(kSinDatosRemotos);
      std::string error;
      resultado = ActualizarInsertarRegistroLocalJsonTools("Modelos", "id", filas.front(), error);
      return;
    }
    std::string error;
    if (!EjecutarQuery("MODELOS", "UPDATE MODELOS SET UltimaModificacionDML=? WHERE idTabla=?",
                       StampYTabla(stamp, tabla), error))
      throw Exception(error);
    resultado = true;
  });
  if (fallo) throw Exception("Error al Actaulizar Modelo DML desde FS: " + *fallo);
  return resultado;
}

bool ActualizarModeloDDL(const std::string& tabla, const std::string& stamp) {
  if (!ExisteTabla("Modelos")) return true;
  std::string error;
  // Without a row for the table this matches nothing; GuardarEstampasDelModelo calls
  // ActualizarModeloDML next, which brings the row with its stamps.
  if (!EjecutarQuery("MODELOS", "UPDATE MODELOS SET UltimaModificacionDDL=? WHERE idTabla=?",
                     StampYTabla(stamp, tabla), error))
    throw Exception(error);
  return true;
}
