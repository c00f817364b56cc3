#include "catalogue/screens/uFormListPromociones.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTableView>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uPermisos.h"
#include "promotions/screens/uNuevaPromocion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

std::string CampoFiltroListPromociones;

TfrmListPromociones::TfrmListPromociones(QWidget* owner)
    : TfrmListaMaestra("frmListPromociones", "Listado de Promociones", "PROMOCIONES", CampoFiltroListPromociones,
                       "sDescripcion", QString::fromUtf8("Filtrar por Descripción"), false, owner) {
  FiltrarConR = true;
  Grilla->setObjectName("dbgPromociones");
  Modelo->SetTitulo("Descripcion", QString::fromUtf8("Descripción"));
  Modelo->SetTitulo("VigenciaDesde", "Desde");
  Modelo->SetTitulo("VigenciaHasta", "Hasta");
  Modelo->Banderas = {"Activo"};
  auto listar = [this] { MostrarPromociones(); };
  chkTipo = Interruptor("chkTipo", "Tipo", 0, 3, listar);
  cbTipo = new QComboBox(TituloPanel);
  cbTipo->setObjectName("cbTipo");
  for (const char* t : kTiposPromocion) cbTipo->addItem(QString::fromUtf8(t));
  cbTipo->setCurrentIndex(0);
  Filtros->addWidget(cbTipo, 0, 5);
  connect(cbTipo, qOverload<int>(&QComboBox::activated), this, Accion("cbTipoChange", [this] {
            if (chkTipo->isChecked()) MostrarPromociones();
          }));
  chkActivas = Interruptor("chkActivas", "Mostrar solamente activas", 1, 3, listar);
  chkVigentes = Interruptor("chkVigentes", "Mostrar solamente vigentes", 1, 5, listar);
  actNuevaPromocion = AccionConBoton("actNuevaPromocion", "Nueva", "Nueva Promocion",
                                     [this] { actNuevaPromocionExecute(); }, 0, 7);
  actEditarPromocion =
      AccionConBoton("actEditarPromocion", "Editar", "Editar Promocion", [this] { actEditarPromocionExecute(); }, 1, 7);
  connect(bbtnExportar, &QPushButton::clicked, this, Accion("bbtnExportarClick", [this] { bbtnExportarClick(); }));
  EditarPromocion = [this](const std::string& id) { return AbrirEditorPromocion(id, this) == mrOk; };
  MostrarColumnas({"Descripcion", "Tipo", "VigenciaDesde", "VigenciaHasta", "Activo"});
  AplicarTemaFormulario(this);
}

void TfrmListPromociones::FormShow() {
  if (!Promociones.Active() || Promociones.FieldCount() == 0) {
    try {
      if (CreaEstructura("Promociones", Promociones)) CargarTablaEnMemoria("Promociones", Promociones);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmListPromociones.FormShow", e.what());
    }
  }
  AcomodarInterfazAlOperador();
  MostrarPromociones();
  Grilla->setColumnWidth(Resultado.IndiceCampo("Descripcion"), 200);
}

void TfrmListPromociones::AcomodarInterfazAlOperador() {
  constexpr const char* kRutina = "TfrmListPromociones.AcomodarInterfazAlOperador";
  actNuevaPromocion->setVisible(PermisoLista("Promociones", "INSERT", "", kRutina));
  actEditarPromocion->setVisible(PermisoLista("Promociones", "UPDATE", "", kRutina));
  try {
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina(kRutina, e.what());
  }
}

TFiltrosPromociones TfrmListPromociones::EstadoFiltros() const {
  TFiltrosPromociones f;
  if (chkTipo->isChecked()) f.Tipo = std::max(0, cbTipo->currentIndex());
  f.SoloActivas = chkActivas->isChecked();
  f.SoloVigentes = chkVigentes->isChecked();
  f.CampoFiltro = CampoFiltro;
  f.Busqueda = Busqueda();
  return f;
}

void TfrmListPromociones::MostrarPromociones() { Cargar(ConsultaListPromociones(EstadoFiltros())); }

void TfrmListPromociones::actNuevaPromocionExecute() {
  if (actNuevaPromocion->isVisible() && EditarPromocion("")) MostrarPromociones();
}

void TfrmListPromociones::actEditarPromocionExecute() {
  if (!actEditarPromocion->isVisible()) return;
  const std::string id = IdActual();
  if (!id.empty() && EditarPromocion(id)) MostrarPromociones();
}

void TfrmListPromociones::bbtnExportarClick() {
  ExportarLista(Resultado, {"Descripcion", "Tipo", "VigenciaDesde", "VigenciaHasta", "Activo"});
}

int AbrirListPromociones(QWidget* owner) {
  TfrmListPromociones f(owner);
  return f.exec();
}
