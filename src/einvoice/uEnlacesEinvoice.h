#pragma once
// What the e-invoice library needs of the screens, installed at start-up by
// the shell (shell/uEnlacesArranque.h). Empty members are the headless
// defaults.
#include <functional>
#include <string>

struct TEnlacesEinvoice {
  // A plain message box with an OK button, shown on the main thread and
  // waited for; callable from any thread (the invoice thread calls it).
  // Empty: the caller logs the message instead.
  std::function<void(const std::string& mensaje)> MostrarMensaje;
};

extern TEnlacesEinvoice EnlacesEinvoice;
