#pragma once
// What the promotions engine needs from the sale screen and the main window:
// the sale summary refresh, the customer display and the promotions panel.
// One struct, one global instance, installed by the shell at start-up
// (shell/enlaces/uEnlacesArranque.h) on the main thread.
//
// An empty member is the headless default described beside it, so a pass
// runs in tests and benchmarks with no screen. Tests set the members they
// need and put `EnlacesPromociones = {}` back.
#include <functional>
#include <string>
#include <vector>

struct TrecPromociones;

struct TEnlacesPromociones {
  // TfrmMain.ActualizarResumenVenta: totals, counters and pole display after
  // a pass, with the reason. Empty: nothing (no main window yet).
  std::function<void(const std::string& motivo)> ActualizarResumenVenta;
  // BroadcastCustomerDisplay of the main window, with the reason. Empty:
  // nothing (no customer display yet).
  std::function<void(const std::string& motivo)> BroadcastCustomerDisplay;
  // Rebuilds the promotions panel from the sums of the pass (empty list:
  // the panel is cleared). Empty: nothing (no sale screen yet).
  std::function<void(const std::vector<TrecPromociones>& sumas)> MostrarPanelPromociones;
  // QueueAsyncCall: runs the call later on the main thread. Empty: the call
  // runs at once.
  std::function<void(std::function<void()> llamada)> EncolarEnHiloPrincipal;
};
extern TEnlacesPromociones EnlacesPromociones;
