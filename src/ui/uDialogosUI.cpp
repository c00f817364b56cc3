#include "ui/uDialogosUI.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>
#include <functional>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "data/uEstructuraLocal.h"
#include "entities/company/uLogoEmpresa.h"
#include "sync/uPrimerInicio.h"
#include "ui/uLogoEmpresaUI.h"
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
  QMetaObject::invokeMethod(
      app, [&] { resultado = f(); }, Qt::BlockingQueuedConnection);
  return resultado;
}

}  // namespace

void InstalarDialogosUI() {
  EnlacesConfiguracion.PreguntarSiNo = [](const std::string& mensaje, const std::string& titulo) {
    return EnHiloPrincipal([&] { return MessageDlg(titulo, mensaje, mtConfirmation, mbYes | mbNo, 0, 0, true); },
                           mrNo) == mrYes;
  };
  EstablecerAvisoSimple([](const std::string& texto) {
    LogError(texto);
    EnHiloPrincipal([&] { return MessageDlg("Kestrova", texto, mtInformation, mbOK, 0, 2, true); }, mrOk);
  });
  EstablecerAvisoPrimerInicio([](const std::string& titulo, const std::string& texto) {
    LogError(titulo + ": " + texto);
    EnHiloPrincipal([&] { return MessageDlg(titulo, texto, mtError, mbOK, 0, 2, true); }, mrOk);
  });
  EstablecerCargarLogoEmpresa(CargarLogoEmpresaUI);
}

void DesinstalarDialogosUI() {
  EnlacesConfiguracion.PreguntarSiNo = nullptr;
  EstablecerAvisoSimple(nullptr);
  EstablecerAvisoPrimerInicio(nullptr);
  EstablecerCargarLogoEmpresa(nullptr);
}
