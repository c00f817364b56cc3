#pragma once
// The scale editor: name, model, connection kind and the serial port or
// network address of one scale. The caller sets Balanza (nothing for a new
// scale) and, for an edit, calls MostrarBalanza before showing it; a save
// closes with 1, a new scale then waiting in TomarNueva.
//
// Main thread only.
#include <QAction>
#include <memory>

#include "devices/uBalanzas.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uformbase.h"

class TfrmNuevaBalanza : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmNuevaBalanza(QWidget* owner = nullptr);
  // The combos clear themselves as they go: their changes must not reach
  // this form any more.
  ~TfrmNuevaBalanza() override;

  TKestrovaLiteFormHeader* KestrovaLiteFormHeader1;
  TKestrovaLiteMaterialEdit* edtNombre;
  TKestrovaLiteComboBox* cbModelo;
  TKestrovaLiteComboBox* cbTipo;
  TKestrovaLiteComboBox* cbConexionBalanza;
  TKestrovaLiteMaterialEdit* edtIP;
  TKestrovaLiteFormFooter* Footer;
  QAction* actGuardar;
  QAction* actCancelar;

  // The record edited; nothing for a new scale.
  TBalanza* Balanza = nullptr;

  void MostrarBalanza();
  // The new scale a save made (nothing for an edit or before a save).
  std::unique_ptr<TBalanza> TomarNueva() { return std::move(nueva_); }

 public slots:
  void actGuardarExecute();
  void actCancelarExecute();
  void cbTipoChange();

 private:
  std::unique_ptr<TBalanza> nueva_;
};
