#include "catalogue/screens/uFormListProveedores.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uDatosVenta.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uPermisos.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uPrepararFormulario.h"

std::string CampoFiltroListProveedores;

TfrmListProveedores::TfrmListProveedores(TkbmMemTable* proveedores, QWidget* owner)
    : TfrmListaMaestra("frmListProveedores", "Listado de Proveedores", "PROVEEDORES", CampoFiltroListProveedores,
                       "RazonSocial", "Filtrar por Razon Social", true, owner),
      Proveedores(proveedores != nullptr ? proveedores : &propia_) {
  Grilla->setObjectName("dbgProveedores");
  std::string idFiscal;
  ObtenerNombreIdFiscal(idFiscal);
  Modelo->SetTitulo("RazonSocial", "Razon Social");
  Modelo->SetTitulo("CUIT", QString::fromStdString(idFiscal));
  auto listar = [this] { MostrarProveedores(); };
  chkMercaderias = Interruptor("chkMercaderias", "Provee Productos", 0, 3, listar);
  chkServicios = Interruptor("chkServicios", "Provee Servicios", 1, 3, listar);
  chkConCompras = Interruptor("chkConCompras", "Con compras en los ultimos", 0, 5, listar);
  edtDias = new QSpinBox(TituloPanel);
  edtDias->setObjectName("edtDias");
  edtDias->setRange(0, 9999999);
  edtDias->setValue(1);
  Filtros->addWidget(edtDias, 0, 7);
  Filtros->addWidget(new QLabel(QString::fromUtf8("días"), TituloPanel), 0, 8);
  {
    const QSignalBlocker a(chkMercaderias), b(chkServicios);
    chkMercaderias->setChecked(true);
    chkServicios->setChecked(true);
  }
  connect(edtDias, qOverload<int>(&QSpinBox::valueChanged), this, Accion("edtDiasChange", [this] {
            if (chkConCompras->isChecked()) MostrarProveedores();
          }));
  actAgregarProveedor = AccionConBoton("actAgregarProveedor", "Agregar", "Agregar Proveedor",
                                       [this] { actAgregarProveedorExecute(); }, 1, 5);
  actEditarProveedor = AccionConBoton("actEditarProveedor", "Editar", "Editar Proveedor",
                                      [this] { actEditarProveedorExecute(); }, 1, 6);
  MostrarColumnas({"Codigo", "RazonSocial", "Condicion", "CUIT", "Localidad", "Telefono", "eMail"});
  AplicarTemaFormulario(this);
}

void TfrmListProveedores::FormShow() {
  if (!Proveedores->Active() || Proveedores->FieldCount() == 0) {
    try {
      if (CreaEstructura("Proveedores", *Proveedores)) CargarTablaEnMemoria("Proveedores", *Proveedores);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmListProveedores.FormShow", e.what());
    }
  }
  AcomodarInterfazAlOperador();
  MostrarProveedores();
  Grilla->resizeColumnsToContents();
}

void TfrmListProveedores::AcomodarInterfazAlOperador() {
  constexpr const char* kRutina = "TfrmListProveedores.AcomodarInterfazAlOperador";
  actAgregarProveedor->setVisible(PermisoLista("Proveedores", "INSERT", "", kRutina));
  actEditarProveedor->setVisible(PermisoLista("Proveedores", "UPDATE", "", kRutina));
  try {
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina(kRutina, e.what());
  }
}

TFiltrosProveedores TfrmListProveedores::EstadoFiltros() const {
  TFiltrosProveedores f;
  f.ProveeProductos = chkMercaderias->isChecked();
  f.ProveeServicios = chkServicios->isChecked();
  if (chkConCompras->isChecked()) f.DiasConCompras = edtDias->value();
  f.CampoFiltro = CampoFiltro;
  f.Busqueda = Busqueda();
  return f;
}

void TfrmListProveedores::MostrarProveedores() { Cargar(ConsultaListProveedores(EstadoFiltros())); }

void TfrmListProveedores::actAgregarProveedorExecute() {
  if (!actAgregarProveedor->isVisible()) return;
  Dialogo(true);
}

void TfrmListProveedores::actEditarProveedorExecute() {
  if (!actEditarProveedor->isVisible()) return;
  const std::string id = IdActual();
  if (id.empty() || !Proveedores->Active()) return;
  if (!Proveedores->Locate("id", {TValor::Texto(id)})) return;
  Dialogo(false);
}

void TfrmListProveedores::Dialogo(bool nuevo) {
  const std::string codigo = nuevo ? SiguienteCodigoNumerico("Proveedores", "sCodProveedor") : "";
  TfrmDynForm2 f(this);
  auto item = [&f](const std::string& titulo, const std::string& campo, int tipo) {
    f.AgregarItem(std::make_unique<TDynFormItem>(titulo, campo, tipo, false, true, 1));
  };
  if (nuevo) {
    item(NuevoGUID(), "id", 0);
    item(LocalPOS.idEmpresa, "idEmpresa", 0);
  }
  item("Codigo", "sCodProveedor", 2);
  item("Razon Social", "sRazonSocial", 2);
  item("Domicilio", "sDomicilio", 2);
  item("Localidad", "sLocalidad", 2);
  item("Telefono", "sTelefono", 2);
  item("eMail", "sEmail", 2);
  item("Condicion de IVA", "sCondicionIVATitle", 1);
  item("", "sCondicionIVA", 5);
  item("CUIT", "sCuit", 2);
  if (Proveedores->FindField("sDocumento") != nullptr) item("Documento", "sDocumento", 2);
  item("Provee Productos", "bDeProductos", 6);
  item("Provee Servicios", "bDeServicios", 6);
  item("Activo", "bActivo", 6);
  f.Construir("Proveedores", Proveedores, nuevo ? 1 : 0);
  if (auto* c = qobject_cast<TKestrovaLiteComboBox*>(f.BuscarControl("sCondicionIVA"))) {
    for (const char* condicion : kCondicionesProveedor) c->AddItem(condicion, condicion);
    const std::string guardada = nuevo ? "Monotributista" : Proveedores->FieldByName("sCondicionIVA").AsString();
    // A stored condition outside the three shows no entry and is kept.
    c->setCurrentIndex(c->findText(QString::fromStdString(guardada)));
  }
  if (nuevo) {
    if (auto* e = qobject_cast<TKestrovaLiteMaterialEdit*>(f.BuscarControl("sCodProveedor")))
      e->Edit->setText(QString::fromStdString(codigo));
    for (const char* casilla : {"bDeProductos", "bDeServicios", "bActivo"})
      if (auto* c = qobject_cast<QCheckBox*>(f.BuscarControl(casilla))) c->setChecked(true);
  }
  if (MostrarDialogo(f) != 1) return;
  std::string error;
  const bool guardado = nuevo ? AgregarRegistro("Proveedores", "id", *Proveedores, error)
                              : ActualizarRegistro("Proveedores", "id", *Proveedores, error);
  if (!guardado) {
    MostrarError("Error guardando el proveedor: \n" + error);
    return;
  }
  MostrarProveedores();
  Grilla->resizeColumnsToContents();
}

int AbrirListProveedores(QWidget* owner, TkbmMemTable* proveedores) {
  TfrmListProveedores f(proveedores, owner);
  return f.exec();
}
