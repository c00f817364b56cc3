#pragma once
#include "platform/SeguridadHilos.h"

// Process-wide locks (a thread that holds one may take it again). Values in
// memory that one guards say so with GUARDED_BY, and routines that expect it
// held with REQUIRES (platform/SeguridadHilos.h), so the clang build reports
// an access made without the lock. What each one guards:
// - BloqueoPedidos: the stored orders (tables, delivery, web orders), from
//   the first read of a change to its commit; rows, not memory.
// - BloqueoLogMesa: the appends to the per-table log files.
// - BloqueoConfiguracion: the settings-file object of a load or a save
//   (ConfiguracionActual). Loading and saving hold it for their whole run,
//   and worker threads read the settings fields of LocalPOS under it.
// - BloqueoDatosPOS: the fields of LocalPOS marked with it (the point of
//   sale and the integrations' credentials), which the loaders and the token
//   refresh replace while screens and workers read them; the loaders hold it
//   for their whole copy of the company, branch and point-of-sale rows.
// - BloqueoEstructuras: the kept column layouts of the tables.
// - BloqueoEscritura: the database writes of the process, and the sequence
//   numbers given but not stored yet.
extern TBloqueoRecursivo BloqueoPedidos;
extern TBloqueoRecursivo BloqueoLogMesa;
extern TBloqueoRecursivo BloqueoConfiguracion;
extern TBloqueoRecursivo BloqueoDatosPOS;
extern TBloqueoRecursivo BloqueoEstructuras;
extern TBloqueoRecursivo BloqueoEscritura;
