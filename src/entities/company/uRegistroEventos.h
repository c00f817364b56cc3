#pragma once
// The readers of the event log (Registro): the upload's selection, the last
// synchronisation time and the purge at start. Events themselves are written
// by InsertarRegistro (core/uTelemetria.h).
#include <memory>
#include <string>
#include <vector>

#include "entities/company/Registro.h"
#include "platform/FechaHora.h"

// Rows of the event log the upload takes per pass, at most.
inline constexpr int kMaximoRegistrosSubida = 50;
// Rows the purge keeps: the newest of all, and the newest logins and logouts.
inline constexpr int kRegistrosConservados = 200;

// The upload's selection: the pending rows (insertedon or updatedon NULL) of
// the uploaded codes (kCodigosRegistroSubidos), newest fcreacion first, at
// most 50; the rest wait for later passes.
std::string ConsultaRegistrosPendientes();
// The rows of that selection. Raises "Error al leer registros pendientes
// desde FS: " and the message when the read fails.
std::vector<std::unique_ptr<TRegistro>> RegistrosPendientesDeSubida();

// The newest fcreacion among the uploaded code-5 rows (synchronisation
// passes), from UTC to local time; 0 when there is none or no table. Raises
// "Error al leer ultima sincronizacion desde FS: " and the message when the
// read fails.
TDateTime LeerUltimaSincronizacion();

// The trim of the table (PurgarRegistro) lives with the other purges in
// data/uPurga.h.
