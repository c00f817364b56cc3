#pragma once
// "Impresoras de Red": the list of network printer addresses (setting
// Impresoras), edited on a working copy: "Agregar", "Editar" and "Eliminar"
// above the list, saved on OK or F10 (result 1), dropped on Cancel or Esc
// (result 2). Entries are stored trimmed and never empty.
#include <QAction>
#include <QListWidget>

#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uformbase.h"

class TfrmConfigImpresoras : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmConfigImpresoras(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* Header;
  TBotonBC* btnAgregar;
  TBotonBC* btnEditar;
  TBotonBC* btnEliminar;
  QListWidget* lbImpresoras;
  TKestrovaLiteFormFooter* Footer;

 public slots:
  void ActualizarBotones();
  void btnAgregarClick();
  void btnEditarClick();
  void btnEliminarClick();
  void actGuardarExecute();
  void actCancelarExecute();

 protected:
  void FormShow() override;

 private:
  void AplicarEstilo();
};

// Creates the dialog, themes it, shows it modally and frees it; true when
// it was saved.
bool EditarImpresorasRed(QWidget* owner = nullptr);
