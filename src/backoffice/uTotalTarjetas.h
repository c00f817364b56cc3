#pragma once
// The sales of the open cash box paid with one payment type, one row per
// cash movement (the totals-per-type dialog of the closing screen).
#include <string>

#include "data/uRegistroGenerico.h"
#include "platform/FechaHora.h"

// The dialog's caption of a type (0 to 17); "Total Tarjetas" for any other.
std::string CaptionTotalTarjetas(int tipo);

// The list query of a type. `busqueda` (when not empty) filters the column
// `campo` (a result column; "scondpago" in any case filters MC.sCondPago;
// empty, or "Total" before any title was clicked, searches the sale total)
// containing the text, bound. Without `verVentas` only the ten latest rows
// (the credit list, type 2, is never limited). Annulled movements are left
// out. Sales up to `ahora` (local time) count.
TSentenciaSQL ConsultaVentasPorTipo(int tipo, const std::string& idCaja, const std::string& busqueda,
                                    const std::string& campo, bool verVentas, TDateTime ahora);
