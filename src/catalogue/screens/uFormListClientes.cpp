/*
 * Shows a modal, filterable customer list and starts edits, statements, exports and customer type
 * changes from it. Each filter change takes the same path: EstadoFiltros reads the controls,
 * ConsultaListClientes turns them into a query and Cargar runs it. The rows shown are in
 * Resultado, while editing works on the separate table Clientes, so UbicarCliente must first move
 * that table to the selected id. TipoClientes feeds both the type combo and the type dialog, and
 * is reloaded after each dialog.
 */
#include "catalogue/screens/uFormListClientes.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uPermisos.h"
#include "sale/uEnlacesVenta.h"
#include "ui/uDynForm2.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uPrepararFormulario.h"

// Lives at namespace scope, so the string handed to the base list outlasts any single window.
std::string CampoFiltroListClientes;

// Works on the caller's table when one is given; with nullptr it falls back to the form's own
// propia_, which FormShow then fills if it is inactive or has no fields.
TfrmListClientes::TfrmListClientes(TkbmMemTable* clientes, QWidget* owner)
    : TfrmListaMaestra("frmListClientes", "Listado de Clientes", "CLIENTES", CampoFiltroListClientes, "RazonSocial",
                       "Filtrar por Nombre", true, owner),
      Clientes(clientes != nullptr ? clientes : &propia_) {
  Grilla->setObjectName("dbgClientes");
  std::string idFiscal;
  ObtenerNombreIdFiscal(idFiscal);
  Modelo->SetTitulo("sColor", "");
  Modelo->SetTitulo("RazonSocial", "Razon Social");
  Modelo->SetTitulo("CUIT", QString::fromStdString(idFiscal));
  Modelo->Banderas = {"Credito"};
  Modelo->ColumnaColor = 1;
  auto listar = [this] { MostrarClientes(); };
  chkTipo = Interruptor("chkTipo", "Tipo", 0, 3, listar);
  cbTipoClientes = new TKestrovaLiteComboBox(TituloPanel);
  cbTipoClientes->setObjectName("cbTipoClientes");
  Filtros->addWidget(cbTipoClientes, 0, 5);
  // The activated signal fires only on a user's choice, so refilling the combo in code starts no
  // query from here.
  connect(cbTipoClientes, qOverload<int>(&QComboBox::activated), this, Accion("cbTipoClientesChange", [this] {
            if (chkTipo->isChecked()) MostrarClientes();
          }));
  chkCredito = Interruptor("chkCredito", QString::fromUtf8("Mostrar solamente con crédito"), 1, 3, listar);
  chkConVentas = Interruptor("chkConVentas", "Con ventas en los ultimos", 0, 8, listar);
  edtDias = new QSpinBox(TituloPanel);
  edtDias->setObjectName("edtDias");
  // The range comes before the value because a spin box stops at 99 by default; both come before
  // the connect below, so setting the initial 1 does not list customers.
  edtDias->setRange(0, 9999999);
  edtDias->setValue(1);
  Filtros->addWidget(edtDias, 0, 10);
  Filtros->addWidget(new QLabel(QString::fromUtf8("días"), TituloPanel), 0, 11);
  connect(edtDias, qOverload<int>(&QSpinBox::valueChanged), this, Accion("edtDiasChange", [this] {
            if (chkConVentas->isChecked()) MostrarClientes();
          }));
  actNuevoTipoDeCliente = AccionConBoton("actNuevoTipoDeCliente", "Nuevo Tipo", "Nuevo Tipo de Cliente",
                                         [this] { actNuevoTipoDeClienteExecute(); }, 0, 6);
  actEditarTipoDeCliente = AccionConBoton("actEditarTipoDeCliente", "Editar Tipo", "Editar Tipo de Cliente",
                                          [this] { actEditarTipoDeClienteExecute(); }, 0, 7);
  actEditarCliente =
      AccionConBoton("actEditarCliente", "Editar", "Editar Cliente", [this] { actEditarClienteExecute(); }, 1, 6);
  actExtractoCliente =
      AccionConBoton("actExtractoCliente", "Extracto", "Extracto", [this] { actExtractoClienteExecute(); }, 0, 0, true);
  actExportarClientes = new QAction("Exportar", this);
  actExportarClientes->setObjectName("actExportarClientes");
  connect(actExportarClientes, &QAction::triggered, this,
          Accion("actExportarClientesExecute", [this] { actExportarClientesExecute(); }));
  connect(bbtnExportar, &QPushButton::clicked, actExportarClientes, &QAction::trigger);
  // "Ver Historial" has no action.
  auto* menu = new QMenu(this);
  menu->addAction("Ver Historial");
  Grilla->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Grilla, &QWidget::customContextMenuRequested, this,
          [this, menu](const QPoint& p) { menu->popup(Grilla->viewport()->mapToGlobal(p)); });
  MostrarColumnas({"sColor", "Codigo", "RazonSocial", "Tipo", "Condicion", "CUIT", "Credito", "Localidad"});
  AplicarTemaFormulario(this);
}

void TfrmListClientes::FormShow() {
  // A caller's table that is already open with fields is used as it is. Otherwise rows are loaded
  // only if the structure could be created; an exception is logged and the window still opens.
  if (!Clientes->Active() || Clientes->FieldCount() == 0) {
    try {
      if (CreaEstructura("Clientes", *Clientes)) CargarTablaEnMemoria("Clientes", *Clientes);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmListClientes.FormShow", e.what());
    }
  }
  // The types must be in the combo before MostrarClientes, since EstadoFiltros reads the selected
  // type from it.
  CargarTiposCliente();
  AcomodarInterfazAlOperador();
  MostrarClientes();
  Grilla->resizeColumnsToContents();
  const int color = Resultado.IndiceCampo("sColor");
  // Comes after resizeColumnsToContents, which would otherwise replace this width. It scales 10
  // pixels from 96 dpi: at 144 dpi, 10 * 144 / 96 gives 15.
  if (color >= 0) Grilla->setColumnWidth(color, 10 * logicalDpiX() / 96);
}

void TfrmListClientes::CargarTiposCliente() {
  // Inactive or deleted types are left out, so a type saved as inactive drops out of the combo at
  // the next load.
  CargarQueryDesdeFS("SELECT * FROM TiposCliente WHERE bActivo = 'T' AND DeletedOn IS NULL ORDER BY sTipoCliente",
                     TipoClientes);
  LlenarComboLista(cbTipoClientes, TipoClientes, "sTipoCliente");
}

void TfrmListClientes::AcomodarInterfazAlOperador() {
  constexpr const char* kRutina = "TfrmListClientes.AcomodarInterfazAlOperador";
  actNuevoTipoDeCliente->setVisible(PermisoLista("TiposCliente", "INSERT", "", kRutina));
  actEditarTipoDeCliente->setVisible(PermisoLista("TiposCliente", "UPDATE", "", kRutina));
  actEditarCliente->setVisible(PermisoLista("Clientes", "UPDATE", "", kRutina));
  try {
    // An exception here is only logged; the statement check after the catch still runs and has the
    // last word on that action.
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina(kRutina, e.what());
  }
  // The statement exists only once its screen is installed.
  if (!EnlacesCatalogo.ExtractoCliente) actExtractoCliente->setVisible(false);
}

TFiltrosClientes TfrmListClientes::EstadoFiltros() const {
  TFiltrosClientes f;
  // The type counts only with its switch on, a loaded table and a selected entry; otherwise
  // idTipoCliente keeps its default.
  if (chkTipo->isChecked() && TipoClientes.Active() && !TipoClientes.IsEmpty() && cbTipoClientes->currentIndex() >= 0)
    f.idTipoCliente = cbTipoClientes->GetSelectedID();
  f.SoloConCredito = chkCredito->isChecked();
  if (chkConVentas->isChecked()) f.DiasConVentas = edtDias->value();
  f.CampoFiltro = CampoFiltro;
  f.Busqueda = Busqueda();
  f.ConColor = Clientes->FindField("sColor") != nullptr;
  return f;
}

void TfrmListClientes::MostrarClientes() { Cargar(ConsultaListClientes(EstadoFiltros())); }

void TfrmListClientes::actExportarClientesExecute() {
  ExportarLista(Resultado, {"Codigo", "RazonSocial", "Tipo", "Condicion", "CUIT", "Credito", "Localidad"});
}

// Moves the cursor of Clientes as a side effect, which the edit relies on. An empty id or a closed
// table gives false without searching.
bool TfrmListClientes::UbicarCliente(const std::string& id) {
  return !id.empty() && Clientes->Active() && Clientes->Locate("id", {TValor::Texto(id)});
}

void TfrmListClientes::actExtractoClienteExecute() {
  const std::string id = IdActual();
  if (!EnlacesCatalogo.ExtractoCliente || !UbicarCliente(id)) return;
  // The statement is modal, so the second call runs once it closes and registers this list as the
  // current screen again.
  RegistrarVistaPantalla("extractocuenta", "Extracto de Cuenta");
  EnlacesCatalogo.ExtractoCliente(this, id);
  RegistrarVistaPantalla("listclientes", "Listado de Clientes");
}

void TfrmListClientes::actEditarClienteExecute() {
  // Visibility carries the UPDATE permission set by AcomodarInterfazAlOperador, so a hidden action
  // does nothing however this method is reached.
  if (!actEditarCliente->isVisible()) return;
  const std::string id = IdActual();
  if (id.empty()) return;
  // RecNo counts from 1 and rows from 0: record 3 is row 2. With no record, 0 becomes -1 and the
  // creator check below is skipped.
  const int fila = Grilla->currentIndex().isValid() ? Grilla->currentIndex().row() : Resultado.RecNo() - 1;
  const int creador = Resultado.IndiceCampo("soperadorcreacion");
  if (creador >= 0 && fila >= 0) {
    const TValor& v = Resultado.ValorEn(fila, creador);
    // Customers created by this operator are predefined and refused before the editor opens.
    if (v.tipo() == TValor::Tipo::Texto && v.texto() == "KESTROVA") {
      MostrarError(kMsgClientePredeterminado);
      return;
    }
  }
  if (UbicarCliente(id) && EnlacesVenta.EditarCliente) EnlacesVenta.EditarCliente(*Clientes);
  // Runs whether or not the editor opened or saved, so the list is queried afresh.
  MostrarClientes();
}

void TfrmListClientes::actNuevoTipoDeClienteExecute() { DialogoTipo(true); }

void TfrmListClientes::actEditarTipoDeClienteExecute() {
  if (!TipoClientes.Active() || TipoClientes.IsEmpty() || cbTipoClientes->currentIndex() < 0) return;
  // DialogoTipo(false) edits the current row of TipoClientes, so the cursor must first be on the
  // type chosen in the combo.
  if (!TipoClientes.Locate("id", {TValor::Texto(cbTipoClientes->GetSelectedID())})) return;
  DialogoTipo(false);
}

void TfrmListClientes::DialogoTipo(bool nuevo) {
  {
    // The inner block destroys the dialog, which is bound to TipoClientes, before that table is
    // reloaded below.
    TfrmDynForm2 f(this);
    if (nuevo) {
      // Only a new type gets an id and a company here; an edited one keeps those of its row.
      f.AgregarItem(std::make_unique<TDynFormItem>(NuevoGUID(), "id", 0, false, true, 1));
      f.AgregarItem(std::make_unique<TDynFormItem>(LocalPOS.idEmpresa, "idEmpresa", 0, false, true, 1));
    }
    f.AgregarItem(std::make_unique<TDynFormItem>("Tipo", "sTipoCliente", 2, true, true, 1));
    f.AgregarItem(std::make_unique<TDynFormItem>("Activo", "bActivo", 6, false, true, 1));
    // Here 1 means new and 0 edit, the reverse of the modo taken by TfrmDynForm::EditarRegistro.
    f.Construir("Tipo de Clientes", &TipoClientes, nuevo ? 1 : 0);
    if (auto* c = qobject_cast<QCheckBox*>(f.BuscarControl("bActivo"))) c->setChecked(true);
    if (MostrarDialogo(f) == 1) {
      std::string error;
      const bool guardado = nuevo ? AgregarRegistro("TiposCliente", "id", TipoClientes, error)
                                  : ActualizarRegistro("TiposCliente", "id", TipoClientes, error);
      if (!guardado) MostrarError("Error guardando el Tipo de cliente: \n" + error);
    }
  }
  // Reached after a save, a cancel or a failed save alike, so the combo and the list are read
  // again from the database.
  CargarTiposCliente();
  MostrarClientes();
}

// Blocks until the window closes and returns its dialog result; a null table is accepted.
int AbrirListClientes(QWidget* owner, TkbmMemTable* clientes) {
  TfrmListClientes f(clientes, owner);
  return f.exec();
}
