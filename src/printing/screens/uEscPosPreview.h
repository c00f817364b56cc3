#pragma once
// "Vista Previa de Impresión": the text of one spool job
// (TextoVistaPreviaTrabajo of printing/uTrabajosSpooler.h) in a read-only
// memo, black on white in the monospace font; empty when the job is gone or
// unreadable.
#include <QPlainTextEdit>
#include <string>

#include "ui/uformbase.h"

class TfrmEscPosPreview : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmEscPosPreview(QWidget* owner = nullptr);
  std::string ArchivoTrabajo;  // the job file (up to 255 characters)
  QPlainTextEdit* mVistaPrevia;

 protected:
  void FormShow() override;
};
