#pragma once
// What the screens foundation needs from the rest of the program: the
// companion browser and its download, starting and ending processes, and the
// main window's local servers. One struct, one global instance, installed by
// the shell at start-up (shell/enlaces/uEnlacesArranque.h). An empty member is the
// headless default described beside it; tests set the members they need and
// put `EnlacesUI = {}` back when they end.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The companion browser: its executable and whether it takes the window
// options (--url, --width, --height, --x, --y, --fullscreen).
struct TNavegador {
  std::string Ruta;
  bool OpcionesKiosco = false;
};

struct TEnlacesUI {
  // Where the companion browser is. Empty: "kestrova-browser" beside the
  // program's executable, with the window options, when the file exists.
  std::function<TNavegador()> UbicarNavegador;
  // The browser download dialog; true when it downloaded one. Empty: false.
  std::function<bool()> OfrecerDescargaNavegador;
  // Closes the main window's customer-display and local HTTP servers before
  // a restart. Empty: nothing.
  std::function<void()> DetenerServidoresPrincipal;
  // Starts a program with its arguments, detached, without a shell; false
  // when it could not start. Empty: QProcess::startDetached.
  std::function<bool(const std::string& programa, const std::vector<std::string>& argumentos, int64_t* pid)>
      IniciarProceso;
  // Ends the program. Empty: the application's event loop is left.
  std::function<void()> TerminarPrograma;
};
extern TEnlacesUI EnlacesUI;
