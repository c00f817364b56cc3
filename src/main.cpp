// Kestrova: point of sale. The shared helpers start before the Qt
// application (folders, log channels, start banner) and shut down after it is
// gone (end banner).
#include <QApplication>

#include <clocale>
#include <exception>
#include <string>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "data/uInicioDatos.h"
#include "shell/uEnlacesArranque.h"

int main(int argc, char** argv) {
  InicializarGlobales();
  // The first timing line of the run measures from the first timing call.
  RelojLogTiempo = 0;
  {
    QApplication::setApplicationName(kNombreAplicacion);
    QApplication app(argc, argv);
    // The application object adopts the user's locale: take its separators
    // for the screen texts, then keep C number conversions locale-free.
    InicializarFormatoNumeros();
    std::setlocale(LC_NUMERIC, "C");
    // Every library's hooks, before anything can call one.
    InstalarEnlaces();
    try {
      InicializarCapaDatos();
      LocalPOS.URLApi = DireccionApiPorDefecto();
    } catch (const std::exception& e) {
      LogError(std::string("InicializarCapaDatos: ") + e.what());
    }
    // The login form and the main window's event loop start here once the
    // shell's screens exist; until then the program starts and ends cleanly.
    MarcarProgramaTerminando();
  }
  FinalizarGlobales();
  return 0;
}
