#pragma once
// The form most of the program's screens derive from. It adds one thing to a
// dialog: each time it is shown, after its own show handler (FormShow) has
// run, the window takes the dark or the light appearance of the loaded theme.
//
// Convention of the dialogs built on it: an accept action on F10 ends the
// modal loop with 1, a cancel action on Esc with 2, and the footer bar's
// "GUARDAR" and "CANCELAR" buttons run those actions. Closing the window
// through its title bar counts as cancel (2).
#include <QDialog>

class TfrmBase : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBase(QWidget* owner = nullptr);
  // Closing through the title bar or reject() ends with 2.
  void reject() override;

 protected:
  // The form's show handler; nothing in the base.
  virtual void FormShow() {}
  void showEvent(QShowEvent* e) override;
};
