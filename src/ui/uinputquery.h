#pragma once
// The one-line text prompt: a captioned edit and the footer's "GUARDAR"
// (F10 or Enter) and "CANCELAR" (Esc).
#include <QAction>
#include <QDialog>
#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"

class TfrmInputQuery : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmInputQuery(QWidget* owner = nullptr);
  TKestrovaLiteMaterialEdit* Edit;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGuardar;
  QAction* actCancelar;
  // Closing through the title bar counts as cancel (2).
  void reject() override;

 public slots:
  void actGuardarExecute();
  void actCancelarExecute();

 private:
  void FormCreate();
};

// Shows the prompt; true when accepted, with the typed text in `valor`;
// otherwise `valor` stays as it was.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& valor);
