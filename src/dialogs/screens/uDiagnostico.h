#pragma once
// "Diagnóstico": five result rows ("Sin Testear" until their check ends)
// and "Probar", which runs the checks of dialogs/uPruebasDiagnostico.h on a
// worker thread. "Probar" stays disabled and the dialog refuses to close
// while the run lasts; the thread's updates go through the dialog's guard.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "ui/uformbase.h"

class TKestrovaLiteFormHeader;

class TfrmDiagnostico : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmDiagnostico(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* CaptionTItulo;
  QLabel *lblResultInternet, *lblResultKestrova, *lblResultAFIP, *lblResultFactura, *lblResultNotaDeCredito;
  QPushButton *btnAceptar, *btnCancelar;
  QAction *actGrabar, *actCancelar;
  // True while a run lasts.
  bool Probando() const { return probando_; }

  void actGrabarExecute();
  void actCancelarExecute();
  void done(int r) override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  std::shared_ptr<int> guardia_ = std::make_shared<int>(0);
  bool probando_ = false;
};

int AbrirDiagnostico(QWidget* owner);
