#include "ui/uDialogosUI.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <functional>

#include "core/globales.h"
#include "core/uEnlacesCore.h"
#include "data/uEnlacesDatos.h"
#include "sync/uEnlacesSincro.h"
#include "ui/uMessageDlg.h"

namespace {

// Runs `f` on the main thread and returns its result; without an
// application object the box cannot be shown and `sinPantalla` is returned.
int EnHiloPrincipal(const std::function<int()>& f, int sinPantalla) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || !qobject_cast<QApplication*>(app)) {
    LogError("Sin pantalla para mostrar un mensaje");
    return sinPantalla;
  }
  if (QThread::currentThread() == app->thread()) return f();
  int resultado = sinPantalla;
  QMetaObject::invokeMethod(app, [&] { resultado = f(); }, Qt::BlockingQueuedConnection);
  return resultado;
}

}  // namespace

void InstalarDialogosUI() {
  EnlacesCore.PreguntarSiNo = [](const std::string& mensaje, const std::string& titulo) {
    return EnHiloPrincipal([&] { return MessageDlg(titulo, mensaje, mtConfirmation, mbYes | mbNo, 0, 0, true); },
                           mrNo) == mrYes;
  };
  EnlacesDatos.AvisoSimple = [](const std::string& texto) {
    LogError(texto);
    EnHiloPrincipal([&] { return MessageDlg("Kestrova", texto, mtInformation, mbOK, 0, 2, true); }, mrOk);
  };
  EnlacesSincro.AvisoPrimerInicio = [](const std::string& titulo, const std::string& texto) {
    LogError(titulo + ": " + texto);
    EnHiloPrincipal([&] { return MessageDlg(titulo, texto, mtError, mbOK, 0, 2, true); }, mrOk);
  };
}

void DesinstalarDialogosUI() {
  EnlacesCore.PreguntarSiNo = nullptr;
  EnlacesDatos.AvisoSimple = nullptr;
  EnlacesSincro.AvisoPrimerInicio = nullptr;
}
