#pragma once
// One local table brought up to date from the cloud API: the local and the
// server stamps of the table are compared, the changed rows are downloaded
// and stored (data/api/uDescargaTablas.h), and the table's data stamp in
// Modelos is recorded (data/api/uModelosTablas.h).
//
// The local stamp (Modelos.UltimaModificacionDML) moves only when every row
// handed to the store was stored and the download was not cancelled; it
// takes the server's "Ultima-Modificacion-DML" header, or, without one, the
// largest updatedon / insertedon text among the stored rows (never the PC
// clock).
#include <cstdint>
#include <string>

// Brings the local table up to date when the server stamp `stampServidor`
// differs from the local one `stampLocal` (both "" : looked up here). Returns
// the number of rows downloaded, -1 when nothing was downloaded (also, with
// only a debug line, when both are "" and the cloud has no Modelos row for
// the table: it does not synchronise it). Raises on errors.
int32_t CargarTablaDesdeApi(const std::string& tabla, std::string& CambiosDePrecio, std::string& IdsActualizados,
                            const std::string& stampLocal, const std::string& stampServidor);

// The same after creating the local table when it is missing; never raises:
// an error is logged (and written to Registro with code 6) and gives -1.
int32_t ActualizarTablaDesdeApi(const std::string& tabla, std::string& CambiosDePrecio, std::string& IdsActualizados,
                                const std::string& stampLocal, const std::string& stampServidor);
