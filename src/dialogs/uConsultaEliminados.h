#pragma once
// The data of the deleted order lines report and of the deletion reasons:
// the removed lines of a period (and of a seller) with their reasons, and
// the live reasons in table order (the picker) or sorted by text (the
// report's combo box).
//
// Main thread; the loads use the connection of the call and log their own
// failures (the table is then left empty).
#include <string>

#include "platform/FechaHora.h"

class TkbmMemTable;

// The removed lines from the local day `desde` at 00:00 up to, but not
// including, the day after `hasta` at 00:00 (so the whole last day counts,
// fractions of its last second too), joined with their reason (lines whose
// reason row is gone are not listed), those whose seller contains
// `vendedor` when it is not empty (searched literally, as the database's
// LIKE compares letters), ordered by the moment of removal. Columns: iMesa,
// fEliminacion as local "dd/mm/yyyy hh:nn:ss", sLinea, sMotivo, sOperador,
// sVendedor.
void CargarEliminados(TDateTime desde, TDateTime hasta, const std::string& vendedor, TkbmMemTable& destino);

// The live reasons, every column, in table order.
void CargarMotivosEliminacion(TkbmMemTable& destino);
// The live reasons, every column, sorted by sMotivo.
void CargarMotivosEliminacionOrdenados(TkbmMemTable& destino);

// The live predefined comments, every column, in table order.
void CargarComentarios(TkbmMemTable& destino);

// The columns of the report's spreadsheet, in order.
inline constexpr const char* kColumnasEliminados[] = {"fEliminacion", "iMesa", "sLinea",
                                                     "sMotivo",      "sOperador", "sVendedor"};
