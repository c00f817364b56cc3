#pragma once
// Recalculation of the stock of the products (Productos.rStock) for the depot
// of this point of sale, from the stored documents.
//
// A product's stock is its newest snapshot in the depot (Stockenfecha, 0 when
// it has none) plus the quantities, each times its sign, of the stock
// movements, sales (their lines and their stock lines) and purchases of the
// depot written after that snapshot. Only lines of products of type P, I or
// R (any case) with a quantity count; annulled documents never count;
// movements only when applied, purchases only when they affect stock. A
// product without a snapshot in the depot counts the lines after the moment
// of the last general snapshot (the newest moment at which more than half the
// products were counted, in any depot; every line when there is none).
//
// One recalculation is a single UPDATE of Productos (base, movements, sales,
// sale stock lines, purchases, each summed once per product): a failure
// leaves every rStock as it was. A kind of document whose tables are missing
// locally is left out; without Stockenfecha nothing is recalculated.
//
// A product filter is a text appended to each update, restricting the rows
// of Productos it touches (" WHERE ..."); blank means all products. Filters
// are built only by the Filtro* routines below, never from outside text.
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/FechaHora.h"
#include "platform/TThread.h"

class TkbmMemTable;

// Recalculates the stock of the products the filter selects. True when every
// update ran and was committed; on failure "Error al actualizar Stock: " and
// the database's message go to the timing log and nothing is changed. Never
// throws.
bool ActualizarStockProductos(const std::string& filtro);

// Recalculates every product (desde <= 0) or the products moved since
// `desde` (local time; FiltroProductosConMovimientos). On success the moment
// the call began is written to Parametros.fUltimoCalculodeStock and to
// LocalPOS.UltimoCalculoStock; on failure both stay as they were. Never
// throws.
bool RecalcularStock(TDateTime desde);

// RecalcularStock(desde), then the in-memory products table is reloaded
// (RecargarTablaEnMemoria) whatever its result. Returns RecalcularStock's
// result. `tabla` may be null (nothing to reload).
bool RecalcularStockYRecargarProductos(TkbmMemTable* tabla, TDateTime desde);

// Starts a self-freeing TRecalcularStockThread for `tabla` (may be null) and
// returns at once.
void IniciarRecalculoStock(TkbmMemTable* tabla);

// Product filters.
// " WHERE Productos.bFavorito='T'"
std::string FiltroProductosFavoritos();
// " WHERE Productos.idFamilia in (select id from Familias where bFavorito='T')"
std::string FiltroProductosFamiliasFavoritas();
// " WHERE Productos.idFamilia = " + the id as an SQL text literal (quotes
// doubled; a NUL byte ends the id, as SQLite would read it).
std::string FiltroProductosFamilia(const std::string& idFamilia);
// The products of the lines of the stock movement `idMovStock`, any depot:
// " WHERE Productos.id IN (SELECT idProducto FROM MovStockItems WHERE
// idMovStock = " + the id as an SQL text literal (as above) + ")".
std::string FiltroProductosMovStock(const std::string& idMovStock);
// The products of type P with, in this depot, an applied not annulled stock
// movement, a not annulled sale line or a not annulled stock-affecting
// purchase line whose header or line was inserted or updated at or after
// `desde` (local time). Empty when desde <= 0.
std::string FiltroProductosConMovimientos(TDateTime desde);

// Runs a stock recalculation away from the screen that asked for it, from
// LocalPOS.UltimoCalculoStock. With TablaProductos set, the recalculation and
// the reload of that table run on the main thread (Synchronize); without it,
// the recalculation runs on the worker thread with a connection of its own.
// Created suspended with a 4 MiB stack; IniciarRecalculoStock makes it free
// itself, other owners delete it after WaitFor().
class TRecalcularStockThread : public TThread {
 public:
  static constexpr uint32_t kTamanoPila = 4194304;

  TRecalcularStockThread();
  ~TRecalcularStockThread() override;

  TkbmMemTable* TablaProductos = nullptr;
  // The result of the recalculation, readable once the thread has ended.
  std::atomic<bool> Resultado{false};

 protected:
  void Execute() override;

 private:
  void RecalcularYRecargar();
};
