#pragma once
// Start-up of the data layer, and the routines of it that lower layers reach
// through their hooks (installed by the shell, shell/enlaces/uEnlacesArranque.h).
#include <string>

#include "core/uTelemetria.h"

// Creates the data module (reads the database key from the installation's
// secrets). Throws when the secrets cannot be read.
void InicializarCapaDatos();

// The telemetry writer (EnlacesCore.EscritorRegistro): the row as a bound
// INSERT through EjecutarQuery. A database without the table yet drops the
// event (False).
bool EscribirFilaRegistro(const std::string& tabla, const FilaRegistro& fila);
