#pragma once
// The re-sync marks behind "Sincronizar Datos": the chosen groups of local
// rows inserted in a range of days get UpdatedOn NULL
// (MarcarParaResincronizar, data/uPurga.h), so the next synchronisation
// pass uploads them again. Nothing is uploaded here.
#include <string>
#include <vector>

#include "platform/FechaHora.h"

struct TSeleccionSincronismo {
  bool Ventas = false;        // VentasStock, VentasItems, Ventas
  bool Compras = false;       // ComprasItems, Compras
  bool AjustesStock = false;  // MovStockItems, MovStock
  bool CierresCaja = false;   // Cajas
};

// "Sincronizar" may run: at least one group ticked.
bool RevisarChecksSincronismo(const TSeleccionSincronismo& s);

// Marks the chosen groups in order (sales, purchases, stock adjustments,
// cash closings), each table in its order, over the rows inserted from the
// start of the day of `desde` up to the next day's 00:00 after `hasta`
// (excluded). A "Desde" after "Hasta" marks nothing. Answers the captions of
// the groups with a table that could not be marked.
std::vector<std::string> MarcarGruposElegidos(const TSeleccionSincronismo& s, TDateTime desde, TDateTime hasta);

inline constexpr const char* kMensajeSincronismo =
    "Se marcaron los datos para sincronizar correctamente. A continuación haga una sincronización.";
