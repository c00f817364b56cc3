#pragma once
// The sale-lines table RENGLONES: the in-memory table holding the lines of
// the sale in progress, one row per sale line (sale/uRengVentas.h). The line
// objects write their amounts into it; totals, checkout, printing and
// promotions read it.
#include <string>

class TDataSet;
class TkbmMemTable;

// Builds the table's layout from the local table Renglones (CreaEstructura:
// its columns in order, then the computed columns __TieneOpcionales,
// __TieneRG532923, __idObject, __ValorRG532923, __bIVAExento and every
// sale-line column the local table lacks, each once), opens it empty and
// indexes idRenglon, so a line finds its row without a scan. False when the
// layout could not be built (logged as an error by CreaEstructura, or only
// as a debug line when there is neither a local table nor a cloud model);
// never throws.
bool CrearTablaRenglones(TkbmMemTable& renglones);

// The same layout without a database: the 23 columns of the table's own
// definition, the computed columns and the upkeep columns, in the order
// CreaEstructura gives them, opened empty and indexed on idRenglon. For the
// benchmarks, make screens and the tests of the lines.
void DefinirRenglonesEnMemoria(TkbmMemTable& renglones);

// The component name of the line of the current row: "RengVentas" followed
// by the row's idProducto without its dashes when identical products share
// one line (bAgruparProductosIdenticos), else by its idRenglon as text.
std::string NombreRengVentas(const TDataSet& renglones, bool agruparIdenticos);
