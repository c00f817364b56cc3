#pragma once
// The program's one modal notice and question box: an icon, the product name
// as a heading, the message, and at most two large buttons. Every screen
// calls MessageDlg instead of the toolkit's message box and reads the button
// pressed from its result.
//
// Main thread only: the box runs the toolkit's modal loop.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/uControlesSVG.h"

// Kinds of message.
enum TMsgDlgType : uint8_t { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3 };
// Buttons asked for (a bit set).
enum TMsgDlgBtn : uint8_t { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
// Modal results shared by every dialog of the program.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrYesToAll = 10, mrClose = 11 };

class Tfrmmessagedlg : public QDialog {
  Q_OBJECT

 public:
  explicit Tfrmmessagedlg(QWidget* owner = nullptr);

  TVisorSVG* BCSVGViewer1;
  QLabel* Label2;  // the product name, never changed
  QLabel* Label1;  // the message
  QWidget* Panel1;
  TBotonSVG* btnYES;
  TBotonSVG* btnNO;
  TTemaBotonSVG* BGRASVGTheme1;
  TTemaBotonSVG* BGRASVGTheme2;
  QAction* actYES;  // Enter
  QAction* actNO;   // Esc

  // The height the form asks for (271, or 300 for a long message); it
  // grows past it only when the wrapped message needs more.
  void SetAltoBase(int alto);

 public slots:
  void actYESExecute();
  void actNOExecute();

 public:
  // Closing through the title bar answers Cancel (2).
  void reject() override;

 private:
  void Ajustar();
  int altoBase_ = 271;
};

// Builds, fills and themes the box (everything MessageDlg does but showing
// it). `owner` defaults to the active window.
std::unique_ptr<Tfrmmessagedlg> PrepararMessageDlg(const std::string& caption, const std::string& mensaje, uint8_t tipo,
                                                   uint8_t botones, bool enterConfirma, QWidget* owner = nullptr);

// Shows the box modally and returns the modal result of the button pressed
// (or of Enter / Esc): 1 OK, 2 Cancel, 6 Yes, 7 No; the title bar's close
// gives 2. The help context and the default button are accepted without
// effect. With `enterConfirma` false, Enter does nothing.
int MessageDlg(const std::string& caption, const std::string& mensaje, uint8_t tipo, uint8_t botones, uint8_t ayuda = 0,
               uint8_t botonPredeterminado = 0, bool enterConfirma = true);
