#pragma once
// The option picker: a titled list of options and the footer's "GUARDAR"
// (F10, Enter, or a double click on an option) and "CANCELAR" (Esc).
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteListBox.h"
#include "ui/uformbase.h"

class TfrmSeleccionarOpcion : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmSeleccionarOpcion(QWidget* owner = nullptr);
  TKestrovaLiteFormHeader* Titulo;
  TKestrovaLiteListBox* Lista;
  TKestrovaLiteFormFooter* Footer;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;
};
