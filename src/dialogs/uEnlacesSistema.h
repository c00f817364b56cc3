#pragma once
// What the system panel and the diagnostics need from the main window: its
// commands (for the shortcut list), whether its local HTTP server runs, the
// public address of the time check, the test sale of the diagnostics and
// the interface refresh after the company data changed. One struct, one
// global instance, installed by the composition root
// (shell/enlaces/uEnlacesArranque.h). An empty member is the headless default
// described beside it.
#include <functional>
#include <string>
#include <vector>

// One command of the main window as the shortcut list reads it: the text of
// its shortcut ("F7", "Ctrl+P"; empty without one), its hint and whether it
// is visible.
struct TAccionVentana {
  std::string Atajo;
  std::string Hint;
  bool Visible = true;
};

struct TEnlacesSistema {
  // The main window's commands in list order. Empty: none.
  std::function<std::vector<TAccionVentana>()> AccionesVentana;
  // Whether the local HTTP server of the web apps is running (false when it
  // was never created or has stopped). Empty: false.
  std::function<bool()> ServidorHTTPActivo;
  // The public IPv4 address the internet time check last reported. Empty: "".
  std::function<std::string()> IPPublica;
  // The diagnostics' test sale on the main window's sale screen, on the main
  // thread: one unit of the first product at 1.00, charged with the
  // checkout's test mode. True when the voucher was stored. Empty: false.
  std::function<bool()> VentaDePrueba;
  // The main window re-applies the company and point-of-sale settings to its
  // interface. Empty: nothing.
  std::function<void()> AcomodarInterfaz;
};
extern TEnlacesSistema EnlacesSistema;
