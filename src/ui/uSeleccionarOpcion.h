#pragma once
// The option picker: a titled list of options and the footer's "GUARDAR"
// (F10, Enter, or a double click on an option) and "CANCELAR" (Esc).
// SeleccionarOpcion (ui/uEscritorio.h) opens it as the option choice of the
// program (ComoSeleccionaOpcion): "Seleccione Opción", only the confirm
// button ("OK"), Esc doing nothing, and the ID of the entry selected last.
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
  // The ID of the entry selected last; empty at creation.
  std::string IdElegido;
  // The option choice's form: caption "Seleccione Opción", 567 x 396, the
  // title in the header, only "OK", Esc doing nothing (closing the window
  // still answers 2), the list in the theme's list colour and font, size 20,
  // black, rows twice the form's font high.
  void ComoSeleccionaOpcion(const std::string& titulo);

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  bool escCancela_ = true;
  bool estiloLista_ = false;
};
