#pragma once
// The supervisor login: another operator, with the permission the logged-in
// one lacks, types his "user@account" and password. The dialog proves only
// that they belong to an active operator of the current account's local
// database (the cloud is never asked, so it works offline); the caller then
// checks that operator's permission.
//
// Caller's protocol: show it modally; on 1 read the user from edtUsuario; on
// 2 give up. Every failed check is told, and the operator waits before the
// next one as at the login (2, 4, 8, ... seconds).
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

#include "shell/uEsperaReintento.h"
#include "ui/uformbase.h"

class TfrmLoginPermisos : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmLoginPermisos(QWidget* owner = nullptr);

  QLabel* Label3;
  QLabel* Label1;
  QLineEdit* edtUsuario;
  QLabel* Label2;
  QLineEdit* edtPassword;
  QPushButton* btnEntrar;  // default button (Enter)
  QPushButton* btnSalir;   // cancel button (Esc)
  TEsperaReintento* Espera;

  // True when `usuario` ("operator@account") is an active operator of the
  // current account whose password digest matches; false with the reason in
  // `error`. Another account than the current one is refused. Never raises.
  bool VerificoOperadorLocal(const std::string& usuario, const std::string& password, std::string& error);

 public slots:
  void btnEntrarClick();

 private:
  void FormCreate();
};
