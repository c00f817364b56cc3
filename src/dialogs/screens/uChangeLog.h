#pragma once
// "Lista de Cambios": the changes of the running version, read-only, shown
// once after each update and on demand (MostrarNovedades).
#include <QPlainTextEdit>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmChangeLog : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmChangeLog(QWidget* owner = nullptr);
  TKestrovaLiteFormHeader* Header;
  QPlainTextEdit* ChangeLog;  // the memo "/ChangeLog"
  TKestrovaLiteFormFooter* Footer;

 protected:
  // Loads "whatsnew.txt", or says it is missing.
  void FormShow() override;
};

// Shows the change list when `forzar` or the running version
// (LocalPOS.VersionPrograma) is newer than the one last shown
// (LocalPOS.ChangeLog), and only when "whatsnew.txt" exists. After a show
// the running version counts as shown (the settings store writes it under
// ChangeLog at its next save). True when it was shown.
bool MostrarNovedades(bool forzar, QWidget* owner = nullptr);
