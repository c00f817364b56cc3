/*
 * Each box goes first to CajasShell: an answer function placed there replaces the window, and an
 * empty one leaves the Qt box or MessageDlg to be shown. The system box turns Qt's button values
 * into modal results, so callers compare with mrOk or mrYes.
 */
#include "shell/uCajasMensaje.h"
#include "ui/uBotonesCaja.h"

#include <QApplication>
#include <QMessageBox>

#include "core/globales.h"
#include "ui/uMessageDlg.h"

TCajasShell CajasShell;

int CajaSistema(const std::string& titulo, const std::string& texto, TIconoCaja icono, bool siNo) {
  if (CajasShell.Sistema) return CajasShell.Sistema(titulo, texto, icono, siNo);
  // No widget can exist without a QApplication, so the text goes to the log and the answer agrees
  // to nothing: No to a question, OK to a notice.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    LogError("Sin pantalla: " + titulo + ": " + texto);
    return siNo ? mrNo : mrOk;
  }
  QMessageBox caja;
  caja.setWindowTitle(QString::fromStdString(titulo));
  caja.setText(QString::fromStdString(texto));
  switch (icono) {
    case TIconoCaja::Informacion: caja.setIcon(QMessageBox::Information); break;
    case TIconoCaja::Advertencia: caja.setIcon(QMessageBox::Warning); break;
    case TIconoCaja::Error: caja.setIcon(QMessageBox::Critical); break;
    case TIconoCaja::Pregunta: caja.setIcon(QMessageBox::Question); break;
  }
  if (siNo) {
    caja.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Enter on a question answers No unless the user moves to Yes.
    caja.setDefaultButton(QMessageBox::No);
  } else {
    caja.setStandardButtons(QMessageBox::Ok);
  }
  BotonesEnCastellano(caja);
  const int r = caja.exec();
  if (r == QMessageBox::Yes) return mrYes;
  if (r == QMessageBox::No) return mrNo;
  if (r == QMessageBox::Ok) return mrOk;
  return mrCancel;
}

int CajaTematica(const std::string& titulo, const std::string& texto, int tipo, int botones) {
  if (CajasShell.Tematica) return CajasShell.Tematica(titulo, texto, tipo, botones);
  return MessageDlg(titulo, texto, static_cast<uint8_t>(tipo), static_cast<uint8_t>(botones));
}
