#pragma once
// "Datos Empresa": the business name, trade name and tax id this point of
// sale prints on its documents instead of the cloud's. The edits open with
// the local overrides only; saving keeps a value only where it differs from
// the cloud's (dialogs/uPanelSistema.h), then the window re-applies its
// settings.
#include <QAction>

#include "ui/uformbase.h"

class TKestrovaGroupBox;
class TKestrovaLiteFormFooter;
class TKestrovaLiteFormHeader;
class TKestrovaLiteMaterialEdit;

class TfrmDatosEmpresa : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmDatosEmpresa(QWidget* owner = nullptr);

  TKestrovaLiteFormHeader* Header;
  TKestrovaGroupBox* gbEmpresa;
  TKestrovaLiteMaterialEdit* edtRazonSocial;
  TKestrovaLiteMaterialEdit* edtNombreFantasia;
  TKestrovaLiteMaterialEdit* edtCUIT;
  TKestrovaLiteFormFooter* Footer;
  QAction* Guardar;
  QAction* Cancelar;

  void GuardarExecute();
  void CancelarExecute();

 protected:
  void FormShow() override;
};

// Opens the form themed and modal over `owner`; its modal result.
int AbrirDatosEmpresa(QWidget* owner);
