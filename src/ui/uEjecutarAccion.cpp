/*
 * Runs a step, logs whatever it throws and only then tries to show it; an exception from the
 * message box itself is logged too.
 */
#include "ui/uEjecutarAccion.h"

#include <QApplication>

#include <exception>

#include "core/globales.h"
#include "ui/uMessageDlg.h"

void EjecutarAccion(const std::string& rutina, const std::function<void()>& paso) {
  std::string mensaje;
  try {
    paso();
    return;
  } catch (const std::exception& e) {
    mensaje = e.what();
  } catch (...) {
    mensaje = "Error inesperado en " + rutina + ".";
  }
  LogErrorRutina(rutina, mensaje);
  // The cast also gives null for a plain QCoreApplication.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  try {
    MessageDlg("Error", mensaje, mtError, mbOK);
  } catch (...) {
    LogExcepcion(rutina + "/MessageDlg");
  }
}
