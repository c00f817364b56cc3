#include "catalogue/screens/uFormListVendedores.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uPermisos.h"
#include "orders/screens/uasignarmesas.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uPrepararFormulario.h"

std::string CampoFiltroListVendedores;

namespace {
bool ConMesas() { return LocalPOS.iCantidadDeMesas > 0; }
}  // namespace

TfrmListVendedores::TfrmListVendedores(QWidget* owner)
    : TfrmListaMaestra("frmListVendedores", ConMesas() ? "Listado de Camareros" : "Listado de Vendedores",
                       ConMesas() ? "LISTADO DE CAMAREROS" : "LISTADO DE VENDEDORES", CampoFiltroListVendedores,
                       "Nombre", "Filtrar por Nombre", false, owner),
      Entidad(ConMesas() ? "camarero" : "vendedor") {
  FiltrarConR = true;
  Grilla->setObjectName("dbgVendedores");
  Modelo->SetTitulo("Email", "eMail");
  chkSoloActivas = Interruptor("chkSoloActivas", "Solo Activos", 0, 3, [this] { MostrarVendedores(); });
  {
    const QSignalBlocker sin(chkSoloActivas);
    chkSoloActivas->setChecked(true);
  }
  actAgregarVendedor =
      AccionConBoton("actAgregarVendedor", "Agregar", "Agregar Vendedor", [this] { actAgregarVendedorExecute(); }, 1, 3);
  actEditarVendedor =
      AccionConBoton("actEditarVendedor", "Editar", "Editar Vendedor", [this] { actEditarVendedorExecute(); }, 1, 4);
  bbtnAsignarMesas = new QPushButton("Asignar Mesas", TituloPanel);
  bbtnAsignarMesas->setObjectName("bbtnAsignarMesas");
  bbtnAsignarMesas->setVisible(ConMesas());
  Filtros->addWidget(bbtnAsignarMesas, 1, 5);
  connect(bbtnAsignarMesas, &QPushButton::clicked, this,
          Accion("bbtnAsignarMesasClick", [this] { bbtnAsignarMesasClick(); }));
  connect(bbtnExportar, &QPushButton::clicked, this, Accion("bbtnExportarClick", [this] { bbtnExportarClick(); }));
  AsignarMesas = [this](TDataSet& vendedores) { MostrarAsignarMesas(vendedores, this); };
  MostrarColumnas({"Codigo", "Apellido", "Nombre", "Localidad", "Telefono", "Email", "Activo"});
  Modelo->Banderas = {"Activo"};
  AplicarTemaFormulario(this);
}

void TfrmListVendedores::FormShow() {
  try {
    if (CreaEstructura("Vendedores", Vendedores2)) CargarTablaEnMemoria("Vendedores", Vendedores2);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmListVendedores.FormShow", e.what());
  }
  AcomodarInterfazAlOperador();
  MostrarVendedores();
  Grilla->resizeColumnsToContents();
}

void TfrmListVendedores::AcomodarInterfazAlOperador() {
  constexpr const char* kRutina = "TfrmListVendedores.AcomodarInterfazAlOperador";
  actAgregarVendedor->setVisible(PermisoLista("Vendedores", "INSERT", "", kRutina));
  actEditarVendedor->setVisible(PermisoLista("Vendedores", "UPDATE", "", kRutina));
}

void TfrmListVendedores::MostrarVendedores() {
  TFiltrosVendedores f;
  f.SoloActivos = chkSoloActivas->isChecked();
  f.CampoFiltro = CampoFiltro;
  f.Busqueda = Busqueda();
  Cargar(ConsultaListVendedores(f));
}

void TfrmListVendedores::bbtnExportarClick() {
  ExportarLista(Resultado, {"Codigo", "Apellido", "Nombre", "Localidad", "Telefono", "Email", "Activo"});
}

void TfrmListVendedores::actAgregarVendedorExecute() {
  if (actAgregarVendedor->isVisible()) Dialogo(true);
}

void TfrmListVendedores::actEditarVendedorExecute() {
  if (!actEditarVendedor->isVisible() || !Vendedores2.Active() || Vendedores2.IsEmpty()) return;
  const std::string id = IdActual();
  if (id.empty() || !Vendedores2.Locate("id", {TValor::Texto(id)})) return;
  Dialogo(false);
}

void TfrmListVendedores::Dialogo(bool nuevo) {
  const std::string codigo = nuevo ? SiguienteCodigoNumerico("Vendedores", "sCodVendedor") : "";
  const std::string claveGuardada =
      !nuevo && Vendedores2.FindField("sCodigoEmparejamiento") ? Vendedores2.FieldByName("sCodigoEmparejamiento").AsString()
                                                               : "";
  TfrmDynForm2 f(this);
  auto item = [&f](const std::string& titulo, const std::string& campo, int tipo, bool requerido = false) {
    f.AgregarItem(std::make_unique<TDynFormItem>(titulo, campo, tipo, requerido, true, 1));
  };
  if (nuevo) {
    item(NuevoGUID(), "id", 0);
    item(LocalPOS.idEmpresa, "idEmpresa", 0);
  }
  item("Código", "sCodVendedor", 2, true);
  item("Apellido", "sApellido", 2, true);
  item("Nombre", "sNombre", 2, true);
  item("Localidad", "sLocalidad", 2);
  item("Telefono", "sTelefono", 2);
  item("eMail", "sEmail", 2);
  item("Clave", "sCodigoEmparejamiento", 2);
  item("Activo", "bActivo", 6);
  f.Construir("Vendedores", &Vendedores2, nuevo ? 1 : 0);
  if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(f.BuscarControl("sCodigoEmparejamiento"))) {
    // The personal code is typed masked and never shown back.
    e->Edit->setEchoMode(QLineEdit::Password);
    e->Edit->clear();
  }
  if (nuevo) {
    if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(f.BuscarControl("sCodVendedor")))
      e->Edit->setText(QString::fromStdString(codigo));
    if (auto* c = qobject_cast<QCheckBox*>(f.BuscarControl("bActivo"))) c->setChecked(true);
  }
  if (MostrarDialogo(f) != 1) return;
  const bool conSucursal = Vendedores2.FindField("idSucursal") != nullptr;
  TField* clave = Vendedores2.FindField("sCodigoEmparejamiento");
  const bool restaurarClave = !nuevo && clave != nullptr && clave->AsString().empty() && !claveGuardada.empty();
  if (conSucursal || restaurarClave) {
    Vendedores2.Edit();
    if (conSucursal) {
      Vendedores2.FieldByName("idSucursal").SetAsInteger(LocalPOS.IdSucursalActual.Get());
      // A new seller is always saved active.
      if (nuevo) Vendedores2.FieldByName("bActivo").SetAsString("T");
    }
    // An edit that typed no code keeps the stored one.
    if (restaurarClave) clave->SetAsString(claveGuardada);
    Vendedores2.Post();
  }
  std::string error;
  const bool guardado = nuevo ? AgregarRegistro("Vendedores", "id", Vendedores2, error)
                              : ActualizarRegistro("Vendedores", "id", Vendedores2, error);
  if (!guardado) {
    MostrarError("Error guardando el " + Entidad + ": \n" + error);
    return;
  }
  MostrarVendedores();
  Grilla->resizeColumnsToContents();
}

void TfrmListVendedores::bbtnAsignarMesasClick() {
  if (!Vendedores2.Active() || Vendedores2.IsEmpty()) return;
  AsignarMesas(Vendedores2);
}

int AbrirListVendedores(QWidget* owner) {
  TfrmListVendedores f(owner);
  return f.exec();
}
