#pragma once
// Upload of the pending rows of one local table to the cloud record API.
//
// A row is pending while its insertedon or updatedon is NULL. The rows are
// selected once per call (sale item and stock lines only once their sale has
// gone up, loyalty movements only while their sale is not pending; event-log
// rows only of the uploaded codes, the 50 newest) and sent
// strictly one after another, in the order of the selection, by post workers
// (TPostThread) in batches of up to 50: 50 slots whose worker is created the
// first time the slot is used and kept for the following batches, while the
// one-row copies of a batch are freed when it ends. CancelarSincro
// (core/globales.h) is read before each batch, so a batch that has started
// always completes.
//
// One upload runs at a time in the process: a call made while another runs
// (a second pass started beside the first) waits for it and then selects
// what is still pending, so no row is sent twice for one change.
//
// The table name is written into the SELECT: only plain names
// (^[A-Za-z_][A-Za-z0-9_]*$) are accepted.
#include <string>

// The SELECT of the pending rows of `tabla` (compared upper-cased).
// Raises Exception for a name that is not plain.
std::string SelectRegistrosPendientes(const std::string& tabla);

// Uploads the pending rows of the local table. Writes the timing lines
// "Cargando Tabla (<tabla>) en API (<n>) registros." and "Cargando Tabla
// (<tabla>) en API - Terminado" and, when there were pending rows and the
// table is not Registro, a code-13 event row with each. True when it ran to
// the end, also with nothing to send and when single rows failed (those are
// logged where they are sent and stay pending). A failing SELECT is logged
// and counts as no rows. Errors of its own steps (a refused table name, a row
// that cannot be copied, a data-set error while stamping) are raised after
// the clean-up.
bool SubirRegistrosPendientes(const std::string& tabla);

// SubirRegistrosPendientes for the synchronisation: True when it ran through,
// False when it broke off with an error, which is logged.
bool CargarTablaEnApi(const std::string& tabla);
