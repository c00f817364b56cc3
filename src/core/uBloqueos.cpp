/*
 * Gives the process-wide locks their single definition, shared by every including unit.
 */
#include "core/uBloqueos.h"

TBloqueoRecursivo BloqueoPedidos;
TBloqueoRecursivo BloqueoLogMesa;
TBloqueoRecursivo BloqueoConfiguracion;
TBloqueoRecursivo BloqueoDatosPOS;
TBloqueoRecursivo BloqueoEstructuras;
TBloqueoRecursivo BloqueoEscritura;
