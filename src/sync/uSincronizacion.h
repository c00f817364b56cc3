#pragma once
// One synchronisation pass of the company's local database with the cloud
// record API, and the table rebuild it runs when a table's model changed.
//
// The table Modelos drives the pass: one row per synchronised table with its
// sync kind (iTipoSincro: 0 local only, 1 downloaded, 2 uploaded, 3 both) and
// two server stamps, UltimaModificacionDML (last data change) and
// UltimaModificacionDDL (last schema change). For every row of the server's
// Modelos, in server order with Productos and Impuestos moved to the end and
// every table after the tables its rows refer to (OrdenarPadresPrimero), the
// pass uploads the pending local rows, rebuilds the local table when its
// schema stamp is behind and downloads the changed rows when its data stamp
// is behind. After that loop it uploads the pending loyalty movements that
// the checkout keeps in the local table Movpuntos (unless the server's list
// named that table and the loop did it); then it refreshes whatever depends
// on the tables that received rows and writes its closing event row.
//
// Rebuild of a table (ReconstruirTablaLocal). The table is set aside as
// "<tabla>-copia", created again from the cloud model and, for the kinds that
// keep their local rows (0, 2, and Ventas, VentasItems and MovCaja whatever
// their kind), its rows are copied back. A rebuild never leaves a live table
// missing or emptied of rows it had to keep:
//   - a copy aside that fails leaves the live table as it was;
//   - a creation that raises, or a copy back that fails, drops the new table,
//     renames the copy back into place and puts the table's old stamps back
//     in Modelos, so the next pass tries again;
//   - each rebuild is written beforehand in the side table
//     ReconstruccionesEnCurso (table, old stamps, keep-rows flag) and removed
//     from it once the rows are back, so a process killed in the middle is
//     mended by RecuperarReconstruccionesInterrumpidas, which every pass runs
//     first.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TContextoSincro;

// The tables of the server's model list in the order the pass handles them.
// A table whose rows refer to rows of another synchronised table comes after
// it, so the pass never uploads a child row before its parent row has gone
// up: the lines and stock rows of a sale after Ventas, a sale after its
// customer (Clientes), a cash movement after its box, sale, purchase and
// customer, a bill count after its cash movement, the lines and taxes of a
// purchase after Compras, the lines of a stock movement after MovStock, an
// order after its customer and sale, its lines after Pedidos, and a loyalty
// movement after its sale and customer. Every other
// table keeps its place relative to the rest; names compare without regard
// to case and keep their spelling.
std::vector<std::string> OrdenarPadresPrimero(const std::vector<std::string>& tablas);

// Runs one whole pass. `Progreso` goes from 0 to 100 as model rows are
// handled; `Hilo` is the thread running the pass (its table, ids and
// main-thread callbacks); with nullptr the pass keeps them to itself. True only when the pass reached its end with no failed step
// and was not cancelled (CancelarSincro). Never raises.
bool SincronizarConAPI(std::atomic<int32_t>& Progreso, TContextoSincro* Hilo);

// ---------------------------------------------------------------------------
// Table rebuild.

// Steps of a rebuild, reported as they complete.
enum class TPasoReconstruccion {
  CopiaApartada = 1,     // the table is now "<tabla>-copia"
  TablaCreada = 2,       // the new table exists, empty
  FilasRecuperadas = 3,  // the kept rows are back (or there were none to keep)
  Terminada = 4,         // the rebuild left no trace in ReconstruccionesEnCurso
};

struct TOpcionesReconstruccion {
  // Creates the new table from the model; CreaTablaDesdeApi when empty.
  std::function<void(const std::string& tabla)> Crear;
  // Called after each step (the crash tests stop the process there).
  std::function<void(TPasoReconstruccion paso)> AlPaso;
};

// True when the table is one of the three that keep their rows and their data
// stamp through a rebuild whatever their kind (Ventas, VentasItems, MovCaja).
bool ConservaFilasSiempre(const std::string& tabla);

// Sets the table aside, creates it again and (with `conservarFilas`) copies
// its rows back, as described at the top. True when the new table is in
// place (with its rows when they were kept); False when the rebuild was
// undone or never started (the live table is the old one). An exception of
// the creation step is raised again after the rebuild was undone.
bool ReconstruirTablaLocal(const std::string& tabla, bool conservarFilas, const TOpcionesReconstruccion& opciones = {});

// Mends what a process killed during a rebuild left behind: a live table
// missing beside its copy gets the copy back under its name (with its old
// stamps); a kept-rows table left empty beside a copy with rows gets them
// copied back; any other table gets the rows of the copy still waiting for
// their upload that it does not hold yet. Also renames back any
// "<tabla>-copia" whose live table is missing even without a record of the
// rebuild (its schema stamp is cleared so the rebuild is tried again).
// Failures are logged; never raises.
void RecuperarReconstruccionesInterrumpidas();

// ---------------------------------------------------------------------------
// Notifications of the pass.

// Adds one notification to "notif.json" of the data folder, under the
// lower-case account name and a new id: "Fecha" now, "Vigencia" now plus 3
// days (both ISO UTC texts), "Titulo", "Cuerpo". A failure is logged (the
// title only) and the notification is lost.
void GuardarNotificacion(const std::string& titulo, const std::string& cuerpo);
// The pass's notification of a table's changes: titled "Cambio de precios"
// for Productos, "Cambio en <tabla>" for any other table.
void GuardarNotificacionDesdeSincro(const std::string& tabla, const std::string& cuerpo);
