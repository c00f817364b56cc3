#pragma once
// What the synchronisation and the first start need from the shell: the
// point-of-sale chooser and the set-up notice of the first start, the main
// window the synchronisation refreshes, and whether the program is closing.
// One struct, one global instance, installed by the shell at start-up
// (shell/enlaces/uEnlacesArranque.h) on the main thread before any thread runs.
//
// An empty member is the headless default described beside it, so the
// library runs in tests and tools with no screen. Tests set the members they
// need and put `EnlacesSincro = {}` back when they end.
#include <functional>
#include <string>

class IVentanaSincro;
class TkbmMemTable;

struct TEnlacesSincro {
  // The point-of-sale chooser: gets the list of points of sale offered by the
  // cloud (fields idEmpresa, idSucursal, idPV, sDescripcion at least), sorted
  // by branch; answers True when the user accepted, with the chosen point of
  // sale as the current row. Empty: the choice counts as cancelled.
  std::function<bool(TkbmMemTable& PuntosVenta)> SelectorPuntoDeVenta;
  // The error notice of the first start (title, text) with an OK button.
  // Empty: the notice goes to the error log.
  std::function<void(const std::string& titulo, const std::string& texto)> AvisoPrimerInicio;
  // The main window as the synchronisation reaches it (sync/uSyncThread.h),
  // or nullptr while there is none. Asked on the main thread as well as on
  // the synchronisation's thread, so it answers without touching widgets.
  // Empty: no window; the refreshes are skipped.
  std::function<IVentanaSincro*()> VentanaSincro;
  // True once the shell has started closing the program; the end of the Qt
  // event loop is watched on its own (AplicacionTerminando). Empty: false.
  std::function<bool()> AplicacionTerminando;
};
extern TEnlacesSincro EnlacesSincro;
