#pragma once
// Read-only questions about the local database that the data layer, the
// synchronisation and some screens ask before they act.
//
// Each check runs one query on the connection of the call (data/uConexion.h)
// and retries a locked database every 50 ms up to MaximoIntentosBloqueo()
// attempts (data/uEjecutarQuery.h). Table and column names reach SQL as bound
// values where the statement allows it; where the table must be named (the
// row counts) it is accepted only when it exists in the database or is made
// of letters, digits and "_", and is quoted as an identifier.
//
// ExisteTabla and ExisteTablaCampo answer false, without touching the
// database, while no company account is known (CuentaActual is blank).
#include <cstdint>
#include <string>

// True when the table exists (name compared without case). Raises "No
// conectado a la BD" when no company database is chosen, the connection's
// own text when it cannot be opened, and "Error al veriricar si existe
// tabla: " + message (after an error line) on any other failure.
bool ExisteTabla(const std::string& tabla);

// True when the table has the column (name compared without case, and
// exactly: "_" and "%" are letters of the name); false for a table that does
// not exist. Raises like ExisteTabla, with "Error al veriricar si existe
// tablaCampo: " + message.
bool ExisteTablaCampo(const std::string& tabla, const std::string& campo);

// The counting checks never raise: a failure is logged and reads as an empty
// table, no rows, or no pending changes.
bool EsTablaVacia(const std::string& tabla);
int64_t CuentoRegistros(const std::string& tabla);
// True when a row has not been uploaded yet (insertedon or updatedon NULL).
bool HayCambiosLocalesPendientes(const std::string& tabla);

// True when SQLite's quick check of the database file answers exactly "ok";
// false when it reports problems or fails.
bool VerificarIntegridadRapida();
