#pragma once
// The operator's password change: the current password and the new one
// twice; the cloud changes it (data/api/uClienteApi.h, CambiarPasswordEnApi)
// and the program logs in to the cloud again with the new one, so its access
// token stays valid. The local operator table gets the new digest with the
// next synchronisation.
//
// Results: 1 changed and logged in again; 2 cancelled; 11 changed in the
// cloud but the new login failed twice: the session has no valid token and
// the caller takes the operator back to the login (the program starts
// again, as after a log-out).
#include <QAction>

#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uformbase.h"

// Result of a change whose new login failed.
inline constexpr int kResultadoVolverAlLogin = 11;

class TfrmChangePass : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmChangePass(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* Header;
  TKestrovaLiteMaterialEdit* edtOldPassword;
  TKestrovaLiteMaterialEdit* edtNewPassword;
  TKestrovaLiteMaterialEdit* edtNewPassword2;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGrabar;    // F10
  QAction* actCancelar;  // Esc

  // True when the three entries are complete and the new one is typed the
  // same twice; otherwise shows the list of problems and answers false.
  bool DatosCompletos();

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 private:
  void FormCreate();
};
