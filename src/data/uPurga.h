#pragma once
// Keeps the local database small and clears data on request.
//
//   LimpiarDatosViejos        periodic purge of uploaded transaction rows
//   BorrarDatosAnteriores     purge of one table (days > 0) or its soft
//                             delete carried to the cloud (days <= 0)
//   BorrarDocumentosAnteriores soft delete of the internal document kinds
//   BorrarVentasAnteriores    soft delete of unreported advance-code sales
//   MarcarParaResincronizar   rows marked for upload again
//   BorrarPedidosAnteriores   physical removal of restaurant orders
//   LimpiarPedidosAlIniciar   the same at start-up, when the setting asks
//   PurgarRegistro            trims the telemetry table
//   BorrarVentaLocal, BorrarCompraLocal, ActualizarNumeroDocumentoVenta
//                             one stored sale or purchase
//   BorrarCacheImagenes, BorrarDatosNavegador
//                             image cache and embedded browser folders
// The compaction of the file is CompactarBaseDeDatos (data/uRespaldo.h).
//
// Row stamps are UTC ISO texts. A row with UpdatedOn NULL still waits for
// upload, so the periodic purge never removes it. A deletion that must reach
// the cloud is a soft delete (DeletedOn set, UpdatedOn NULL); soft-deleted
// rows leave the table 30 days later. The day bound of N days is SQLite's
// date('now', '-N days'), compared with the stamps as text: a stamp of the
// bound day itself counts as later than the bound.
//
// Every statement goes through EjecutarQuery. A deletion of several
// statements runs as one transaction: when any statement fails, none of them
// is kept and the routine reports False. Ids and stamps are bound values;
// table names handed in by callers are accepted only when made of letters,
// digits and "_".
#include <cstdint>
#include <functional>
#include <string>

#include "platform/FechaHora.h"

// The tables of the periodic purge, in the order they are purged.
inline constexpr const char* kTablasLimpieza[] = {
    "Registro",    "MovCaja",       "Cajas",  "MovStockItems", "MovStock",  "VentasStock",
    "VentasItems", "Ventas", "ImpuestosXCompra", "ComprasItems", "Compras", "StockEnFecha"};

// The days the periodic purge works with at `ahora` (local time): the whole
// days since the first day of the month of (today - 15 days), or `dias` when
// that is more. Never fewer than 15, so the previous month stays whole until
// the middle of the current one.
int32_t DiasEfectivosLimpieza(TDateTime ahora, int32_t dias);

// Purges every table of kTablasLimpieza with BorrarDatosAnteriores and the
// effective days; a table that fails is logged ("No se pudo limpiar tabla: "
// + name) and skipped. True unless an exception stopped it. Logs its result.
bool LimpiarDatosViejos(int32_t dias);

// "Registro" (any case): the whole table is emptied. Days > 0: the uploaded
// rows (UpdatedOn set) inserted before the day bound are removed, and for
// "StockEnFecha" (any case) every row. Days <= 0: the rows inserted before
// the shop's local day `-dias` days from today began are soft-deleted and the rows soft-deleted 30 or more days
// ago removed, in one transaction. True when it ran.
bool BorrarDatosAnteriores(const std::string& tabla, int32_t dias);

// The soft delete of BorrarDatosAnteriores restricted to the document kinds
// "PSP", "NCP", "PDC" and "NPC", then the 30-day removal; one transaction.
bool BorrarDocumentosAnteriores(const std::string& tabla, int32_t dias);
// The same for the lines of a table with no document kind of its own
// (VentasStock, ComprasItems): those whose `campo` names a header of
// `cabecera` the routine above selects.
bool BorrarLineasDeDocumentosAnteriores(const std::string& tabla, const std::string& campo,
                                        const std::string& cabecera, int32_t dias);

// Soft-deletes the sales issued under an advance authorisation code
// (idPVCAEA > 0), never reported (fCAEAInformado NULL), live and dated up to
// `hasta`, with their items and stock lines, then removes what was
// soft-deleted 30 or more days ago from the three tables; one transaction.
bool BorrarVentasAnteriores(TDateTime hasta);

// Sets UpdatedOn NULL on the rows inserted between the two moments (both
// included), so the next upload sends them again.
bool MarcarParaResincronizar(const std::string& tabla, TDateTime desde, TDateTime hasta);

// Removes the orders (Pedidos, PedidosItems, Pedidosstock) inserted before
// the day bound, or all of them for days <= 0, whatever their upload state,
// in one transaction; then asks the main window to refresh (RefrescarMesas,
// RefrescarMesasConPedidos, NotificarCambioPedidos of EnlacesDatos). Returns the
// message for the user: "Se han eliminado todos los pedidos/mesas.\n" or
// "Se han eliminado todos los pedidos/mesas anteriores a N días.\n"; empty
// when the deletion failed (nothing was removed). What a refresh raises
// passes to the caller.
std::string BorrarPedidosAnteriores(int32_t dias);

// When LocalPOS.LimpiarPedidosAlIniciar: BorrarPedidosAnteriores with
// LocalPOS.DiasPedidosALimpiar, True when it gave a message. False when the
// setting is off or on an exception.
bool LimpiarPedidosAlIniciar();

// Keeps the 200 newest telemetry rows and the 200 newest login and logout
// rows, on a private connection. Never raises; does nothing without a
// database.
void PurgarRegistro();

// Removes one stored sale with its items, cash movements and stock lines,
// whatever their upload state; one transaction.
bool BorrarVentaLocal(const std::string& id);
// Removes one stored purchase with its items and cash movements; one
// transaction.
bool BorrarCompraLocal(const std::string& id);
// Gives a stored sale and its items the document number; the row stamps stay.
// One transaction.
bool ActualizarNumeroDocumentoVenta(const std::string& id, int32_t numero);

// The image cache folder: data folder + "cache_" + LocalPOS.sDominio; empty
// when the account name could leave the data folder (it holds a "/").
std::string CarpetaCacheImagenes();
// The embedded browser's data folder: home + "/Library/Application
// Support/kestrova-browser/"; empty without a home folder.
std::string CarpetaDatosNavegador();

// Deletes the "*.png" and "*.ico" files of the image cache (no subfolders)
// and, when there were any, empties the browser's "Cache/" folder. Returns
// the message for the user ("No hay nada que eliminar." when no image).
std::string BorrarCacheImagenes();
// Empties the image cache folder and the browser's data folder, each when it
// exists. Returns the message for the user (empty when neither existed).
std::string BorrarDatosNavegador();
