#pragma once
// The seller list (TfrmListVendedores): "Listado de Vendedores", or
// "Listado de Camareros" with the table assignment when the company works
// with tables. The list pattern over ConsultaListVendedores
// (catalogue/uListVendedores.h) and the seller dialog (TfrmDynForm2) over
// the working copy Vendedores2, reloaded at every showing. Adding and
// editing need the operator's INSERT and UPDATE on "Vendedores" (buttons
// hidden otherwise); the personal code "Clave" is typed masked and never
// shown back (left empty when editing, the stored code stays).
#include <string>

#include "catalogue/screens/uFormListaMaestra.h"
#include "catalogue/uListProveedores.h"
#include "catalogue/uListVendedores.h"

extern std::string CampoFiltroListVendedores;

class TfrmListVendedores : public TfrmListaMaestra {
  Q_OBJECT

 public:
  explicit TfrmListVendedores(QWidget* owner = nullptr);

  TkbmMemTable Vendedores2;
  TkbmMemTable& sqlqyVendedores = Resultado;
  QCheckBox* chkSoloActivas;
  QPushButton* bbtnAsignarMesas;
  QAction *actAgregarVendedor, *actEditarVendedor;
  std::string Entidad;  // "vendedor" or "camarero"
  // The table assignment over the sellers; tests replace it.
  std::function<void(TDataSet&)> AsignarMesas;

  void MostrarLista() override { MostrarVendedores(); }
  void MostrarVendedores();
  void AcomodarInterfazAlOperador();
  void actAgregarVendedorExecute();
  void actEditarVendedorExecute();
  void bbtnAsignarMesasClick();
  void bbtnExportarClick();

 protected:
  void FormShow() override;

 private:
  void Dialogo(bool nuevo);
};

int AbrirListVendedores(QWidget* owner);
