#pragma once
// The print spooler form "Trabajos de Impresión": the job files of the
// spool folder (printing/uTrabajosSpooler.h) refreshed every 5 s, the
// deletion of a job after a question, the text preview of a job
// (TfrmEscPosPreview) on double click, the warning of a configured system
// printer in error, and the printer wizard from the header's button.
// Opened modally by the main window's spooler action (Shift+F9).
#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <string>

#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmSpooler : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmSpooler(QWidget* owner = nullptr);

  // The folder read; the program's spool folder unless a caller sets it.
  std::string Carpeta;

  TKestrovaLiteFormHeader* Header;
  QToolButton* btnPopup;
  QTreeWidget* lbTrabajos;  // columns Fecha, Contenido, Impresora, Estado, Usuario and the hidden Archivo
  QLabel* lblAviso;
  TKestrovaLiteFormFooter* Footer;
  QTimer* Timer1;

  static constexpr int kColumnaArchivo = 5;

 public slots:
  void Refrescar();
  void EliminarTrabajo();
  void RevisarImpresoras();
  void lbTrabajosDblClick();
  void btnPopupClick();

 protected:
  void FormShow() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// Creates the form, themes it, shows it modally and frees it.
void MostrarSpooler(QWidget* owner = nullptr);
