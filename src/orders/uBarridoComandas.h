#pragma once
// The kitchen ticket sweep: which stored orders still have lines whose
// quantity the kitchen has not seen, and printing each of them.
//
// An order qualifies when it was created within the last 12 hours (moments
// compared in UTC, whatever zone its fCreacion carries), it is a table or
// LAN order (iOrigen 0 or 1) in state 0, 4 or 7, an accepted web-cart order
// (iOrigen 2, state 1), or a delivery order made here in preparation
// (iOrigen 0, state 1, kind 2 or 3), and one of its items has a printed
// quantity (iCantidadImpreso, rounded to 4 decimals) that differs from its
// ordered quantity or was never printed. Without ImprimirComandasEnMostrador
// only orders with a table number, neither in state 0 nor of kind 5, and the
// delivery orders of kind 2 made here in preparation.
//
// The table open on the sale screen is left for a later sweep.
//
// Failures: the query's failure is logged by the query runner (nothing is
// printed); one order that fails to print is logged with its id and the
// next orders still print. Nothing is raised.
#include <functional>
#include <string>

#include "data/uEjecutarQuery.h"
#include "platform/FechaHora.h"

class TkbmMemTable;

// The query of one sweep and its bound values (`ahora` is local time).
std::string SqlBarridoComandas(bool imprimirEnMostrador);
TParametrosSQL ParametrosBarridoComandas(TDateTime ahora);

// One sweep: the qualifying orders loaded into `pedidos`, "Timer Comandas
// con N Pedidos" logged when there are any, and `imprimir` called with the
// id of each whose table (iMesa) is not `mesaActual` (0: none open), in the
// order loaded. Returns the number of orders printed without error.
int BarrerComandas(TkbmMemTable& pedidos, bool imprimirEnMostrador, int mesaActual, TDateTime ahora,
                   const std::function<void(const std::string& idPedido)>& imprimir);
