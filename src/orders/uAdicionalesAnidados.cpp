/*
 * Ties add-on lines to the lines they belong to. One function rebuilds the nested view through the
 * optional callbacks of TVistaAdicionales, the other copies add-ons into a line's Adicionales
 * list; both accept a parent key that is either the line's id or its record number.
 */
#include "orders/uAdicionalesAnidados.h"

#include <memory>

#include "core/globales.h"
#include "sale/uRengVentas.h"

namespace {

// A key of "3" fits the line whose idRengVentas is "3" as well as the one whose RecordCurrent is
// 3.
bool EsPadre(const TRengVentas& p, const std::string& clave) {
  return clave == p.idRengVentas || clave == std::to_string(p.RecordCurrent);
}

}  // namespace

int VincularAdicionalesAnidados(const std::vector<TRengVentas*>& lineas, const TVistaAdicionales& vista) {
  LogDebug("=== VincularAdicionalesAnidados INICIO ===");
  LogDebug("ComponentCount: " + std::to_string(lineas.size()));
  // Clearing every line first keeps a repeated run from showing the same add-ons twice.
  if (vista.Limpiar)
    for (TRengVentas* l : lineas) vista.Limpiar(*l);
  int contador = 0;
  for (TRengVentas* a : lineas) {
    ++contador;
    LogDebug("Renglon #" + std::to_string(contador) + ": " + a->Nombre() +
             " | bEsAdicional=" + (a->bEsAdicional ? "True" : "False") + " | idRenglonPadre=" + a->idRenglonPadre +
             " | idRengVentas=" + a->idRengVentas + " | RecordCurrent=" + std::to_string(a->RecordCurrent));
    if (!a->bEsAdicional || a->idRenglonPadre.empty()) continue;
    if (vista.Ocultar) vista.Ocultar(*a);
    for (TRengVentas* p : lineas) {
      if (!EsPadre(*p, a->idRenglonPadre)) continue;
      // The last value is the line total: 2 units at 150 are passed as 300. Only the first
      // matching parent gets the add-on.
      if (vista.Agregar) vista.Agregar(*p, a->Nombre(), a->Quantity(), a->Price() * a->Quantity());
      break;
    }
  }
  LogDebug("Total renglones encontrados: " + std::to_string(contador));
  LogDebug("=== VincularAdicionalesAnidados FIN ===");
  return contador;
}

void CargarAdicionalesExistentesEnLista(const std::vector<TRengVentas*>& lineas, TRengVentas* Linea) {
  if (Linea == nullptr) return;
  const std::string numero = std::to_string(Linea->RecordCurrent);
  // Never empty, as it falls back to the number, so an add-on without a parent key matches
  // nothing.
  const std::string clave = Linea->idRengVentas.empty() ? numero : Linea->idRengVentas;
  for (TRengVentas* a : lineas) {
    if (!a->bEsAdicional || (a->idRenglonPadre != clave && a->idRenglonPadre != numero)) continue;
    // Makes repeated calls harmless; it also means a product is listed once even if two add-on
    // lines carry it.
    if (Linea->ExisteAdicional(a->idProducto)) continue;
    Linea->Adicionales.push_back(std::make_unique<TProductoOpcional>(a->Nombre(), a->idProducto, "", "P",
                                                                     a->Quantity().ToDouble(), "", "", "", 0, 0));
  }
}
