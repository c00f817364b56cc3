#pragma once
// First start of a company account on this computer, and the checks that say
// whether it is done.
//
// A new local database must know which company, branch and point of sale
// this computer is (its row of Configuracion) and must hold the tables every
// other part reads first (Modelos, Empresas, PuntosVenta, DepositoXPtoVta)
// before the main window opens. The rest of the tables come with the first
// full synchronisation, which the login starts when ElModeloEstaOK says the
// model is incomplete.
//
// Every routine here swallows its failures and answers False, -1 or an empty
// text; the callers show their own messages. The point-of-sale chooser and
// the set-up notice are the shell's (EnlacesSincro, sync/uEnlacesSincro.h).
#include <cstdint>
#include <functional>
#include <string>

#include "entities/company/uConfiguracionLocal.h"

class TkbmMemTable;

// The text of the notice shown when the cloud offers no point of sale.
inline constexpr const char* kSinPuntosDeVenta =
    "No se puede inicializar la configuración: no hay sucursal ni punto de venta disponible para esta cuenta.";

// Makes sure the installation is configured and the four core tables exist
// and hold rows (downloading them when empty), and sets the session's depot.
bool InicializarModelo();

// Writes this installation's configuration row from the points of sale the
// cloud offers: the only one, or the one the user picks. A cancelled choice
// removes the new database (and its -shm / -wal companions) and the session's
// account name. True when the row was written.
bool InicializarConfiguracion();

// True when every table listed in Modelos exists locally.
bool ElModeloEstaOK();
