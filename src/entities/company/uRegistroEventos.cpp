/*
 * Selects the event-log rows still to be uploaded and finds the time of the last uploaded
 * synchronisation. Both readers share one newest-first order. The upload reader builds whole
 * record objects from its own query, while the time reader needs a single text and goes through
 * LeerFilas.
 */
#include "entities/company/uRegistroEventos.h"

#include <exception>
#include <mutex>

#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "data/uConexion.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasLocales.h"
#include "entities/company/uLeerFilas.h"
#include "platform/Exception.h"
#include "platform/TSQLQuery.h"

namespace {

// Times compared as instants (julianday reads the ISO texts with their
// milliseconds and zones); ties fall to the row written last.
constexpr const char* kMasNuevosPrimero = " ORDER BY julianday(fCreacion) DESC, rowid DESC";

}  // namespace

std::string ConsultaRegistrosPendientes() {
  std::string codigos;
  // The separator precedes each code but the first: codes 5 and 7 would give "5, 7". Only integer
  // constants are spliced in, so nothing here needs binding.
  for (const int32_t c : kCodigosRegistroSubidos) codigos += (codigos.empty() ? "" : ", ") + std::to_string(c);
  return "SELECT * FROM Registro WHERE (insertedon IS NULL OR updatedon IS NULL) AND code IN (" + codigos + ")" +
         kMasNuevosPrimero + " LIMIT " + std::to_string(kMaximoRegistrosSubida);
}

std::vector<std::unique_ptr<TRegistro>> RegistrosPendientesDeSubida() {
  std::vector<std::unique_ptr<TRegistro>> filas;
  const auto fallo = EjecutarConReintentos([&] {
    // Without this, a retried attempt would return the rows of the interrupted one twice.
    filas.clear();
    TConexionDeLlamada llamada;
    TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
    q.SetSQL(ConsultaRegistrosPendientes());
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      auto r = std::make_unique<TRegistro>();
      r->CargarDesdeDataset(q, false);
      filas.push_back(std::move(r));
    }
  });
  if (fallo) throw Exception("Error al leer registros pendientes desde FS: " + *fallo);
  return filas;
}

TDateTime LeerUltimaSincronizacion() {
  // Tested first because a SELECT on a missing table would fail and raise instead of giving 0.
  if (!ExisteTabla("Registro")) return 0;
  const auto filas = LeerFilas("SELECT fCreacion FROM Registro WHERE code = ? AND insertedon IS NOT NULL AND "
                               "updatedon IS NOT NULL AND fCreacion IS NOT NULL" +
                                   std::string(kMasNuevosPrimero) + " LIMIT 1",
                               {TParametroSQL(1, TValor::Entero(kRegistroSincronizacion))},
                               "Error al leer ultima sincronizacion desde FS: ");
  // The empty test must come first, since filas[0] does not exist without a row.
  if (filas.empty() || !filas[0][0]) return 0;
  return ISOConHusoALocal(*filas[0][0]);
}
