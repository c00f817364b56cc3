#pragma once
// The installation's own row of the local table Configuracion (its branch
// and point of sale).
//
// The table may hold rows of other installations of the company (the
// synchronisation download stores whatever the cloud sends), so this
// installation never reads "the first row" nor updates the whole table: it
// remembers the id of the row it inserted (LocalPOS.IdConfiguracion) and reads
// and updates that row by id. Without a remembered id it adopts the table's
// only live row; with several and none of them known it refuses rather than
// guess. Every value is bound, never spliced into the statement.
#include <cstdint>
#include <string>

// Inserts this installation's row at first start (id a new GUID, the
// company, branch and point of sale) and remembers its id. Returns the id.
// Raises Exception with the runner's error text when the insert fails.
std::string InsertarConfiguracion(const std::string& idEmpresa, int32_t idSucursal, int32_t idPV);

// The id of this installation's row: the remembered one while the table
// holds it, else the only row not deleted (then remembered); "" when the
// table is missing or has no such row. Raises Exception when several rows
// exist and none is known to be this installation's.
std::string IdConfiguracionActual();

// Sets the point of sale of this installation's row (the settings screen's
// save). Raises Exception when there is no row or the update fails.
void GuardarPuntoDeVentaConfiguracion(int32_t idPV);

// idSucursal / idPV of this installation's row; -1 when there is none or the
// value is NULL. Errors of the read raise.
int32_t SucursalConfigurada();
int32_t PuntoDeVentaConfigurado();

// The readers of the first start and of the company loader. Each answers -1
// (or an empty list) when the table is missing or empty, without a log line,
// and on any failure, with an error line; none raises.
//
// SucursalInicializada: the configured branch, also stored in
// LocalPOS.IdSucursalActual. PuntoDeVentaInicializado: the configured point
// of sale. PuntosDeVentaInicializados: the ids of the points of sale of
// LocalPOS.IdSucursalActual joined by "," in query order, no blanks.
int32_t SucursalInicializada();
int32_t PuntoDeVentaInicializado();
void PuntosDeVentaInicializados(std::string& lista);
