#pragma once
// The message boxes of the start-up, login and login-related dialogs, behind
// one seam. The system box (QMessageBox: caption, text, icon, OK or Yes/No)
// and the themed box (MessageDlg of ui/uMessageDlg.h) are shown by the
// defaults; a test puts its own answers in CajasShell and reads what was
// asked instead of driving modal windows.
//
// Main thread only.
#include <functional>
#include <string>

enum class TIconoCaja { Informacion, Advertencia, Error, Pregunta };

struct TCajasShell {
  // A system box: caption, text, icon; with `siNo` the buttons Yes and No,
  // otherwise OK. Answers the modal result (1 OK, 6 Yes, 7 No, 2 closed).
  // Empty: a QMessageBox.
  std::function<int(const std::string& titulo, const std::string& texto, TIconoCaja icono, bool siNo)> Sistema;
  // The themed box: caption, text, kind and buttons as MessageDlg takes
  // them. Empty: MessageDlg.
  std::function<int(const std::string& titulo, const std::string& texto, int tipo, int botones)> Tematica;
};
extern TCajasShell CajasShell;

// The system box through the seam.
int CajaSistema(const std::string& titulo, const std::string& texto, TIconoCaja icono, bool siNo = false);
// The themed box through the seam.
int CajaTematica(const std::string& titulo, const std::string& texto, int tipo, int botones);
