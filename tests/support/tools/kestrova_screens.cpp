// kestrova_screens: draws every form and control of the screens libraries
// offscreen, in the light and in the dark theme, into
// <folder>/<form>-claro.png and <folder>/<form>-oscuro.png (folder: the first
// argument, build/screens by default), so the screens can be looked at
// without a display. Ends with 1 when a drawing comes out empty.
//
// A screens library adds its forms with one file in pantallas/ (see
// pantallas/Pantallas.h); every file there is built into this program.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaTheme.h"

std::vector<TAgregarPantallas>& AgregadoresPantallas() {
  static std::vector<TAgregarPantallas> agregadores;
  return agregadores;
}

namespace {

std::vector<TPantalla> Pantallas() {
  std::vector<TPantalla> p;
  for (TAgregarPantallas agregar : AgregadoresPantallas()) agregar(p);
  return p;
}

bool Dibujar(QWidget& w, const QString& archivo) {
  w.show();
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  const QImage img = w.grab().toImage();
  w.hide();
  if (img.isNull() || img.width() == 0) return false;
  return img.save(archivo, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 6 && std::string(argv[1]) == "--ventana-venta") {
    const int r = DibujarVentanaConVenta(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5]);
    // The child's globals (the database, the hooks, the workers' threads)
    // end with the process.
    std::fflush(nullptr);
    std::_Exit(r);
  }
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screens");
  if (!QDir().mkpath(carpeta)) {
    std::fprintf(stderr, "kestrova_screens: no se puede crear la carpeta %s\n", carpeta.toLocal8Bit().constData());
    return 1;
  }
  // The keyboard buttons show in the drawings.
  LocalPOS.MostrarBotonTeclado = true;
  int fallas = 0;
  for (const char* tema : {"Claro", "Oscuro"}) {
    CargarTema(nullptr, "Kestrova", tema, 100);
    const QString sufijo = QString::fromLatin1(tema).toLower();
    for (const auto& p : Pantallas()) {
      // A main window made by an earlier drawing loads the theme of the
      // settings: each drawing starts from this pass's theme again.
      LocalPOS.Apariencia = tema;
      LocalPOS.Color = "Kestrova";
      CargarTema(nullptr, "Kestrova", tema, 100);
      auto w = p.crear();
      const QString archivo = carpeta + "/" + QString::fromStdString(p.nombre) + "-" + sufijo + ".png";
      if (Dibujar(*w, archivo)) {
        std::printf("%s\n", archivo.toLocal8Bit().constData());
      } else {
        std::fprintf(stderr, "kestrova_screens: no se pudo dibujar %s\n", archivo.toLocal8Bit().constData());
        ++fallas;
      }
    }
  }
  TKestrovaTheme::Liberar();
  return fallas ? 1 : 0;
}
