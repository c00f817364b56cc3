#include "ui/uformbase.h"

#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmBase::TfrmBase(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Kestrova");
  resize(320, 240);
}

void TfrmBase::reject() { done(mrCancel); }

void TfrmBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
  EstablecerAparienciaVentana(this, TemaOscuro);
}
