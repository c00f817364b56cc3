/*
 * Routes three message boxes through one helper that runs them on the application's thread and
 * hands the pressed button back to the calling thread.
 */
#include "ui/uDialogosUI.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <functional>

#include "core/globales.h"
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
  // A blocking queued call to the thread it comes from would deadlock, so on the main thread the
  // box runs directly.
  if (QThread::currentThread() == app->thread()) return f();
  int resultado = sinPantalla;
  // The lambda writes a local variable by reference, which holds because the caller stays blocked
  // until the lambda has run.
  QMetaObject::invokeMethod(
      app, [&] { resultado = f(); }, Qt::BlockingQueuedConnection);
  return resultado;
}

}  // namespace

bool PreguntarSiNoUI(const std::string& mensaje, const std::string& titulo) {
  return EnHiloPrincipal([&] { return MessageDlg(titulo, mensaje, mtConfirmation, mbYes | mbNo, 0, 0, true); }, mrNo) ==
         mrYes;
}

void AvisoSimpleUI(const std::string& texto) {
  LogError(texto);
  EnHiloPrincipal([&] { return MessageDlg(kNombreAplicacion, texto, mtInformation, mbOK, 0, 2, true); }, mrOk);
}

void AvisoConTituloUI(const std::string& titulo, const std::string& texto) {
  LogError(titulo + ": " + texto);
  EnHiloPrincipal([&] { return MessageDlg(titulo, texto, mtError, mbOK, 0, 2, true); }, mrOk);
}
