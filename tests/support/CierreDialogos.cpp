/*
 * Closes modal dialogs so that a nested exec() returns. A fatal failure, or a step that throws or
 * overruns, switches on a repeating timer on the application's thread that closes whatever modal
 * dialog is visible, and the end of the test switches it off. PasoEnDialogo adds a time limit for
 * the single dialog it is given.
 */
#include "support/CierreDialogos.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <exception>
#include <string>

namespace {

// The repeating timer of the closing mode; owned by the application object,
// so it goes with it.
QPointer<QTimer> cierre;

bool EnHiloDeLaAplicacion() {
  return QCoreApplication::instance() != nullptr &&
         QThread::currentThread() == QCoreApplication::instance()->thread();
}

void CerrarModalesAbiertos() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* d = qobject_cast<QDialog*>(w);
    if (d && d->isVisible() && d->isModal()) d->done(-1);
  }
}

void Encender() {
  // Widgets exist only under a QApplication; a timer already running is kept, so repeated failures
  // do not stack timers.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || cierre) return;
  cierre = new QTimer(QCoreApplication::instance());
  QObject::connect(cierre, &QTimer::timeout, [] { CerrarModalesAbiertos(); });
  cierre->start(20);
  CerrarModalesAbiertos();
}

void Apagar() {
  // Deleting the timer also nulls the QPointer, so a later test can switch the closing on again.
  if (cierre) delete cierre.data();
}

std::string NombreDe(const QDialog& d) {
  const std::string nombre = d.objectName().toStdString();
  return nombre.empty() ? d.metaObject()->className() : nombre;
}

class CierrePorFalla : public testing::EmptyTestEventListener {
  void OnTestPartResult(const testing::TestPartResult& r) override {
    if (r.fatally_failed()) CerrarDialogosDesdeAhora();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    if (EnHiloDeLaAplicacion()) Apagar();
  }
};

}  // namespace

void CerrarDialogosDesdeAhora() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // A failure reported on a worker thread closes the dialogs on the main one.
  if (!EnHiloDeLaAplicacion()) {
    // Timers and widgets belong to the application's thread, so the call is queued to its event
    // loop.
    QMetaObject::invokeMethod(app, [] { Encender(); }, Qt::QueuedConnection);
    return;
  }
  Encender();
}

void PasoEnDialogo(QDialog& d, const std::function<void()>& paso, std::chrono::milliseconds plazo) {
  // The step may destroy the dialog, so it is watched through a QPointer and its name is taken
  // beforehand.
  QPointer<QDialog> abierto(&d);
  const std::string nombre = NombreDe(d);
  try {
    paso();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "el paso sobre " << nombre << " lanzó: " << e.what();
    // ADD_FAILURE is not fatal and does not trigger the listener, so the closing is switched on by
    // hand.
    CerrarDialogosDesdeAhora();
  } catch (...) {
    ADD_FAILURE() << "el paso sobre " << nombre << " lanzó una excepción";
    CerrarDialogosDesdeAhora();
  }
  if (testing::Test::HasFatalFailure()) {
    if (abierto && abierto->isVisible()) abierto->done(-1);
    return;
  }
  // Returns at once; the check runs later from the event loop, so it captures copies and does
  // nothing if the dialog has gone or is hidden by then.
  QTimer::singleShot(plazo, QCoreApplication::instance(), [abierto, nombre, plazo] {
    if (!abierto || !abierto->isVisible()) return;
    ADD_FAILURE() << nombre << " siguió abierto " << plazo.count() << " ms después del paso de la prueba: cerrado";
    abierto->done(-1);
    CerrarDialogosDesdeAhora();
  });
}

void InstalarCierreDeDialogos() {
  // The listener list takes ownership of the object.
  testing::UnitTest::GetInstance()->listeners().Append(new CierrePorFalla);
}
