#pragma once
// "Descargar Browser": installs the companion browser from its package on a
// worker thread (dialogs/uPaqueteNavegador.h). "Descargar" starts it; on
// success the button reads "Salir" and ends the dialog with 1; on failure
// only "Cancelar" is left. The dialog owns the worker and waits for its end
// before it goes.
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "ui/uformbase.h"

class TKestrovaLiteFormHeader;
class TfrmDescargarBrowserThread;

class TfrmDescargarBrowser : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmDescargarBrowser(QWidget* owner = nullptr);
  ~TfrmDescargarBrowser() override;

  TKestrovaLiteFormHeader* CaptionTitulo;
  QLabel* lblStatus;
  QProgressBar* pbStatus;
  QLabel* Label1;
  QPushButton *btnAceptar, *btnCancelar;
  QAction *actGrabar, *actCancelar;
  bool Descargado = false;

  void actGrabarExecute();
  void actCancelarExecute();
  void MostrarProgreso(int64_t total, int64_t posicion);
  void DescargaFinalizada(bool error);

 private:
  std::shared_ptr<int> guardia_ = std::make_shared<int>(0);
  // Owned here: the dialog waits for it before it goes.
  std::unique_ptr<TfrmDescargarBrowserThread> hilo_;
};

// Opens the dialog themed and modal over `owner`; whether the browser was
// installed (Descargado).
bool OfrecerDescargaBrowser(QWidget* owner);
