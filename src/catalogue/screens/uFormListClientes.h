#pragma once
// The customer list (TfrmListClientes, "Listado de Clientes"): the list
// pattern over ConsultaListClientes (catalogue/uListClientes.h) with the
// type, credit and recent-sales filters; the customer types (new and edited
// in TfrmDynForm2), the account statement (EnlacesCatalogo.ExtractoCliente,
// hidden while empty) and the customer editor (EnlacesVenta.EditarCliente)
// on the main window's working copy. Predefined customers (created by
// "KESTROVA") are not edited.
#include <string>

#include "catalogue/screens/uFormListaMaestra.h"
#include "catalogue/uListClientes.h"

class QSpinBox;

extern std::string CampoFiltroListClientes;

class TfrmListClientes : public TfrmListaMaestra {
  Q_OBJECT

 public:
  explicit TfrmListClientes(TkbmMemTable* clientes, QWidget* owner = nullptr);

  TkbmMemTable* Clientes;
  TkbmMemTable TipoClientes;
  TkbmMemTable& sqlqyClientes = Resultado;
  QCheckBox *chkTipo, *chkCredito, *chkConVentas;
  TKestrovaLiteComboBox* cbTipoClientes;
  QSpinBox* edtDias;
  QAction *actExportarClientes, *actExtractoCliente, *actNuevoTipoDeCliente, *actEditarTipoDeCliente,
      *actEditarCliente;

  void MostrarLista() override { MostrarClientes(); }
  void MostrarClientes();
  void AcomodarInterfazAlOperador();
  void CargarTiposCliente();
  void actExportarClientesExecute();
  void actExtractoClienteExecute();
  void actNuevoTipoDeClienteExecute();
  void actEditarTipoDeClienteExecute();
  void actEditarClienteExecute();
  TFiltrosClientes EstadoFiltros() const;

 protected:
  void FormShow() override;

 private:
  void DialogoTipo(bool nuevo);
  // The selected row of the list located in the working copy.
  bool UbicarCliente(const std::string& id);
  TkbmMemTable propia_;
};

int AbrirListClientes(QWidget* owner, TkbmMemTable* clientes);
