/*
 * Two paths lead through EjecutarRecalculo: the set choices make a single call for all their
 * products, while the others build a condition, load the matching products and call
 * ActualizarStockProductos once for each. The condition is appended straight after the table name
 * in the SELECT, so an empty one means no restriction. Indexes are created first, whichever path
 * runs.
 */
#include "stock/uRecalcularStock.h"

#include "core/globales.h"
#include "data/api/uEstructuraApi.h"
#include "data/uEjecutarQuery.h"
#include "data/uStock.h"
#include "platform/TkbmMemTable.h"

namespace {

const char* const kError = "No se puede recalcular stock del producto: ";

const char* const kTablasStock[] = {"Ventas",        "VentasItems", "VentasStock",  "MovStock",
                                    "MovStockItems", "Compras",     "ComprasItems", "Stockenfecha"};

}  // namespace

std::string FiltroProducto(const std::string& idProducto) {
  std::string r = " WHERE Productos.id='";
  for (char c : idProducto) {
    if (c == '\0') break;
    r += c;
    // Doubling keeps a quote inside the literal: the id O'1 gives WHERE Productos.id='O''1'.
    if (c == '\'') r += '\'';
  }
  return r + "'";
}

TResultadoRecalculo EjecutarRecalculo(TOpcionRecalculo opcion, const std::string& idFamilia,
                                      const TProgresoRecalculo& progreso, TDateTime ahora) {
  TResultadoRecalculo r;
  for (const char* t : kTablasStock) CreaIndices(t);

  if (opcion == TOpcionRecalculo::CompletoRapido || opcion == TOpcionRecalculo::Favoritas) {
    if (progreso.Indeterminado) progreso.Indeterminado(true);
    const bool rapido = opcion == TOpcionRecalculo::CompletoRapido;
    r.Correcto = rapido ? RecalcularStock(0) : ActualizarStockProductos(FiltroProductosFamiliasFavoritas());
    if (progreso.Indeterminado) progreso.Indeterminado(false);
    if (!r.Correcto) {
      r.Mensaje = kError + std::string(rapido ? "Completo (Rápido)" : "Familia Favoritas");
      r.Titulo = "Error";
    }
    return r;
  }

  // One product at a time.
  std::string condicion;
  if (opcion == TOpcionRecalculo::ModificadosEn24hs) {
    // TDateTime counts in days, so 1.0 is 24 hours.
    condicion = FiltroProductosConMovimientos(ahora - 1.0);
    // No condition would make the SELECT below take every product, as Completo does on purpose;
    // here the run ends as correct with none recalculated.
    if (condicion.empty()) return r;
  } else if (opcion == TOpcionRecalculo::Familias) {
    if (idFamilia.empty()) {
      if (progreso.Comenzar) progreso.Comenzar(0);
      return r;
    }
    condicion = FiltroProductosFamilia(idFamilia);
  }
  TkbmMemTable productos;
  // In the lists' order, so a failure stops at a product the user can place.
  CargarQueryDesdeFS(
      "SELECT Productos.id, Productos.sNombre FROM Productos" + condicion + " ORDER BY CAST(sCodProducto AS INTEGER)",
      productos);
  if (!productos.Active()) return r;
  if (progreso.Comenzar) progreso.Comenzar(productos.RecordCount());
  for (productos.First(); !productos.Eof(); productos.Next()) {
    // The first failure ends the run; Recalculados then holds the products finished before it, so
    // a failure on the third leaves 2.
    if (!ActualizarStockProductos(FiltroProducto(productos.FieldByName("id").AsString()))) {
      r.Correcto = false;
      r.Mensaje = kError + productos.FieldByName("sNombre").AsString();
      r.Titulo = opcion == TOpcionRecalculo::Familias ? "" : "Error";
      return r;
    }
    ++r.Recalculados;
    if (progreso.Paso) progreso.Paso();
  }
  return r;
}
