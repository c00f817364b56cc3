// Kestrova: point of sale. The shared helpers start before the Qt
// application (folders, log channels, start banner) and shut down after it is
// gone (end banner).
#include <QApplication>

#include <clocale>
#include <exception>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatos.h"
#include "core/uEnlacesCore.h"
#include "data/uInicioDatos.h"
#include "entities/company/uDatosPOSEmpresa.h"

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
    try {
      InicializarCapaDatos();
      EnlacesCore.AplicarDatosEmpresaLocales = AplicarDatosEmpresaLocales;
      LocalPOS.URLApi = DireccionApiPorDefecto();
    } catch (const std::exception& e) {
      LogError(std::string("InicializarCapaDatos: ") + e.what());
    }
    // The login form and the main window's event loop start here once the
    // shell exists; until then the program starts and ends cleanly.
  }
  FinalizarGlobales();
  return 0;
}
