// kestrova_screens: draws every form and control of the screens libraries
// offscreen, in the light and in the dark theme, into
// <folder>/<form>-claro.png and <folder>/<form>-oscuro.png (folder: the first
// argument, build/screens by default), so the screens can be looked at
// without a display. Ends with 1 when a drawing comes out empty.
//
// A new form joins by adding one line to Pantallas(): its name and how to
// build it as the program does (filled and themed), not yet shown.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"
#include "ui/uformbase.h"

namespace {

struct TPantalla {
  std::string nombre;
  std::function<std::unique_ptr<QWidget>()> crear;
};

std::vector<TPantalla> Pantallas() {
  std::vector<TPantalla> p;
  p.push_back({"Tfrmmessagedlg", [] {
                 return PrepararMessageDlg("Confirmar", "¿Desea cerrar la caja del turno actual?", mtConfirmation,
                                           mbYes | mbNo, true);
               }});
  p.push_back({"Tfrmmessagedlg_aviso", [] {
                 return PrepararMessageDlg("Atención", "El precio del producto es cero.", mtWarning, mbOK, true);
               }});
  p.push_back({"Tfrmmessagedlg_error", [] {
                 return PrepararMessageDlg(
                     "Error",
                     "No se pudo conectar con el servidor. Verifique la conexión a internet y vuelva a intentarlo; "
                     "las ventas se guardan en este equipo y se enviarán cuando vuelva la conexión. Si el problema "
                     "continúa, comuníquese con soporte técnico indicando el código de error que figura en el "
                     "registro.",
                     mtError, mbOK, true);
               }});
  p.push_back({"TfrmBase", [] {
                 auto f = std::make_unique<TfrmBase>();
                 AplicarTema(f.get());
                 return f;
               }});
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
  const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screens");
  if (!QDir().mkpath(carpeta)) {
    std::fprintf(stderr, "kestrova_screens: no se puede crear la carpeta %s\n", carpeta.toLocal8Bit().constData());
    return 1;
  }
  int fallas = 0;
  for (const char* tema : {"Claro", "Oscuro"}) {
    CargarTema(nullptr, "Kestrova", tema, 100);
    const QString sufijo = QString::fromLatin1(tema).toLower();
    for (const auto& p : Pantallas()) {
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
