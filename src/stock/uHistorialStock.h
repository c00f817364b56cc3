#pragma once
// The stock history of one product, headless: every line that moved its
// stock in one depot since a start (the month's opening balance or the
// product's last inventory), oldest first by load date, with the running
// stock, the in-memory search, and the marking of a line's document for
// upload again.
//
// The lines come from one statement of nine branches: the month's snapshot
// ("SALDO DE STOCK"), sale lines and their annulments, the ingredients the
// sales consumed and their annulments, applied stock-movement items and
// their annulments, stock-affecting purchase lines and their annulments. A
// line counts when its document's or its own insertion stamp is after the
// start (text comparison: a row without a stamp is never listed). The form
// (stock/screens/uFormHistorialStock.h) shows the table.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

// The product's latest inventory in the depot: an applied, not annulled, not
// deleted movement of the kind "Inventario" (any case) with a not deleted
// line of this product in this depot, the newest by movement date.
struct TUltimoInventario {
  std::string Fecha;                // fMovimiento as stored; "" none
  double Cantidad = -99999999.0;    // rCantidadOrig; -99999999 none (or unreadable)
  bool Hay() const { return Cantidad != -99999999.0; }
};
// A failing lookup gives "none" (logged).
TUltimoInventario LeerUltimoInventario(const std::string& idProducto, int32_t deposito);

// The start text: the inventory's date when starting there, else the first
// day of the stock period of `ahora` (2024-05-01T00:00:00.000Z).
std::string PrimerDiaDeStock(bool desdeInventario, const std::string& fUltimoInventario, TDateTime ahora);

// The statement; :deposito, :producto and :desde (the start) bound. Columns:
// Fecha, Carga, Descripcion, Tipo, Cantidad, Operador, uuid, Acumulado,
// Encontrado, Tabla; ordered by Carga.
const std::string& ConsultaHistorialStock();

// Loads the lines into `tabla` and fills Acumulado: the running sum of
// Cantidad in load order, except that when starting from an inventory whose
// count is not 0 the first line's running stock is that count. A failing
// query leaves the table empty (logged).
void MostrarHistorial(TkbmMemTable& tabla, const std::string& idProducto, int32_t deposito,
                      const std::string& desde, bool desdeInventario, double cantidadInventario);
void CalcularAcumulado(TkbmMemTable& tabla, bool desdeInventario, double cantidadInventario);

// The search: the column `campo` contains the text, ignoring letter case
// (no filter for an empty text); the first line current.
void FiltrarHistorial(TkbmMemTable& tabla, const std::string& campo, const std::string& texto);

// Marks the document of a line (by its Tabla and uuid) for upload again:
// UpdatedOn NULL on the document and all its lines ("VENTASITEMS": the sale,
// its items and its ingredients; "COMPRASITEMS": the purchase and its
// items; "MOVSTOCKITEMS": the movement and its items), in one transaction
// with the id bound. Any other table does nothing (Marcado false, no
// error). A failure rolls back and gives the statement's message ("Error en
// Ventas: " + the database's text).
struct TResultadoMarcar {
  bool Marcado = false;
  std::string Error;
};
TResultadoMarcar MarcarParaSubir(const std::string& tabla, const std::string& uuid);
