#pragma once
// The supplier list (TfrmListProveedores, "Listado de Proveedores"): the
// list pattern over ConsultaListProveedores (catalogue/uListProveedores.h),
// its three switches, and the supplier dialog (TfrmDynForm2) that adds and
// edits suppliers through the working copy, written by AgregarRegistro or
// ActualizarRegistro. Adding and editing need the operator's INSERT and
// UPDATE on "Proveedores"; without the right the button is hidden.
#include <string>

#include "catalogue/screens/uFormListaMaestra.h"
#include "catalogue/uListProveedores.h"

class QSpinBox;

extern std::string CampoFiltroListProveedores;

class TfrmListProveedores : public TfrmListaMaestra {
  Q_OBJECT

 public:
  explicit TfrmListProveedores(TkbmMemTable* proveedores, QWidget* owner = nullptr);

  TkbmMemTable* Proveedores;
  TkbmMemTable& sqlqyProveedores = Resultado;
  QCheckBox *chkMercaderias, *chkServicios, *chkConCompras;
  QSpinBox* edtDias;
  QAction *actAgregarProveedor, *actEditarProveedor;

  void MostrarLista() override { MostrarProveedores(); }
  void MostrarProveedores();
  void AcomodarInterfazAlOperador();
  void actAgregarProveedorExecute();
  void actEditarProveedorExecute();
  TFiltrosProveedores EstadoFiltros() const;

 protected:
  void FormShow() override;

 private:
  // Builds the dialog, shows it and writes the row; `nuevo` adds.
  void Dialogo(bool nuevo);
  TkbmMemTable propia_;
};

int AbrirListProveedores(QWidget* owner, TkbmMemTable* proveedores);
