// Kestrova: point of sale. Until the login form exists, the program runs the
// start-up and shutdown of the shared helpers.
#include <QCoreApplication>

#include "core/globales.h"

int main(int argc, char** argv) {
  InicializarGlobales();
  RelojLogTiempo = 0;
  {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Kestrova");
    LogDebug("Kestrova iniciado");
  }
  FinalizarGlobales();
  return 0;
}
