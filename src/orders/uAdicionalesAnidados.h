#pragma once
// Add-on lines nested under the line they belong to. An add-on is a sale
// line of its own (bEsAdicional, idRenglonPadre naming its parent), but the
// screen shows it as a sub-row of its parent: its own row is hidden and the
// parent draws "+", its name, quantity and amount.
//
// A line P is the parent of an add-on A when A.idRenglonPadre equals
// P.idRengVentas or P.RecordCurrent written as a decimal integer; the first
// such line in creation order is taken.
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"

class TRengVentas;

// What the screen does for the linking; empty members do nothing.
struct TVistaAdicionales {
  // The sub-rows a line drew before are taken away.
  std::function<void(TRengVentas& padre)> Limpiar;
  // The add-on's own row is hidden.
  std::function<void(TRengVentas& adicional)> Ocultar;
  // A sub-row under the parent: name, quantity and amount.
  std::function<void(TRengVentas& padre, const std::string& nombre, Currency cantidad, Currency importe)> Agregar;
};

// VincularAdicionalesAnidados over the sale's lines in creation order: every
// line's earlier sub-rows are cleared first (so a second call shows each
// add-on once), then each add-on with a parent id is hidden and drawn under
// its parent with Price × Quantity; an add-on whose parent is missing stays
// hidden. Logs its progress to the debug log, ending with "Total renglones
// encontrados: " and the number of lines. The number of lines.
int VincularAdicionalesAnidados(const std::vector<TRengVentas*>& lineas, const TVistaAdicionales& vista);

// CargarAdicionalesExistentesEnLista: the parent's Adicionales list gets one
// entry per product of its add-on lines not yet listed (kind "P", the
// add-on's name and quantity). Nothing for a null line.
void CargarAdicionalesExistentesEnLista(const std::vector<TRengVentas*>& lineas, TRengVentas* Linea);
