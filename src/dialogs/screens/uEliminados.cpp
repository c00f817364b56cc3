#include "dialogs/screens/uEliminados.h"

#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <vector>

#include "core/globales.h"
#include "data/uExportar.h"
#include "data/uRegistrosLocales.h"
#include "dialogs/uConsultaEliminados.h"
#include "dialogs/uRutinasBackup.h"
#include "ui/uAccionesDialogo.h"
#include "catalogue/screens/uDynForm.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uEscritorio.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

TDateTime Fecha(const QDate& d) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(d)); }

QToolButton* Boton(QWidget* padre, const char* nombre, const char* texto, const char* ayuda) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(QString::fromUtf8(texto));
  b->setToolTip(QString::fromUtf8(ayuda));
  return b;
}

}  // namespace

TfrmEliminados::TfrmEliminados(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmEliminados");
  setWindowTitle("Eliminados");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(1000, 700);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("ELIMINADOS");
  bbtnExportar = Boton(Header, "bbtnExportar", "XLS", "Exportar a Excel");
  if (auto* fila = qobject_cast<QBoxLayout*>(Header->layout())) fila->addWidget(bbtnExportar);
  capas->addWidget(Header);

  auto* filtros = new QWidget(this);
  filtros->setObjectName("pnlFiltros");
  auto* f = new QHBoxLayout(filtros);
  Label17 = new QLabel("Desde", filtros);
  deVentasDesde = new QDateEdit(QDate::currentDate(), filtros);
  deVentasDesde->setObjectName("deVentasDesde");
  deVentasDesde->setDisplayFormat("dd/MM/yyyy");
  Label18 = new QLabel("Hasta", filtros);
  deVentasHasta = new QDateEdit(QDate::currentDate(), filtros);
  deVentasHasta->setObjectName("deVentasHasta");
  deVentasHasta->setDisplayFormat("dd/MM/yyyy");
  edtFiltro = new TKestrovaLiteMaterialEdit(filtros);
  edtFiltro->setObjectName("edtFiltro");
  edtFiltro->SetTexto("Filtrar por vendedor...");
  cbFamilias = new TKestrovaLiteComboBox(filtros);
  cbFamilias->setObjectName("cbFamilias");
  sbAgregarProveedor = Boton(filtros, "sbAgregarProveedor", "+", "Agregar");
  sbEditarProveedor = Boton(filtros, "sbEditarProveedor", "✎", "Editar");
  for (QWidget* w : std::vector<QWidget*>{Label17, deVentasDesde, Label18, deVentasHasta})
    f->addWidget(w);
  f->addWidget(edtFiltro, 1);
  f->addWidget(cbFamilias, 1);
  f->addWidget(sbAgregarProveedor);
  f->addWidget(sbEditarProveedor);
  capas->addWidget(filtros);

  ProductosGrid = new TGrillaLista("ProductosGrid", Motivos,
                                   {{"fEliminacion", "FECHA"},
                                    {"iMesa", "MESA"},
                                    {"sLinea", "LINEA"},
                                    {"sMotivo", "MOTIVO"},
                                    {"sOperador", "OPERADOR"},
                                    {"sVendedor", "VENDEDOR"}},
                                   this);
  capas->addWidget(ProductosGrid, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");
  Footer->Guardar->setIcon(QIcon());
  capas->addWidget(Footer);
  const auto accion = [this](void (TfrmEliminados::*m)()) {
    return [this, m] { EjecutarAccion("TfrmEliminados", [this, m] { (this->*m)(); }); };
  };
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, accion(&TfrmEliminados::actGrabarExecute),
                           accion(&TfrmEliminados::actCancelarExecute), {.FooterCancela = false});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  // The footer's only button closes the report as a cancel.
  connect(Footer->Guardar, &QAbstractButton::clicked, this, accion(&TfrmEliminados::actCancelarExecute));
  ProductosGrid->AlPulsarEnter(actGrabar);
  connect(deVentasDesde, &QDateEdit::dateChanged, this, accion(&TfrmEliminados::CargarEliminados));
  connect(deVentasHasta, &QDateEdit::dateChanged, this, accion(&TfrmEliminados::CargarEliminados));
  connect(edtFiltro->Edit, &QLineEdit::textChanged, this, accion(&TfrmEliminados::CargarEliminados));
  connect(bbtnExportar, &QToolButton::clicked, this, accion(&TfrmEliminados::bbtnExportarClick));
  connect(sbAgregarProveedor, &QToolButton::clicked, this, accion(&TfrmEliminados::btnNewFamiliaClick));
  connect(sbEditarProveedor, &QToolButton::clicked, this, accion(&TfrmEliminados::btnEditFamiliaClick));
}

void TfrmEliminados::FormShow() {
  CargarMotivos();
  CargarEliminados();
}

void TfrmEliminados::CargarEliminados() {
  ::CargarEliminados(Fecha(deVentasDesde->date()), Fecha(deVentasHasta->date()), edtFiltro->Edit->text().toStdString(),
                     Motivos);
  ProductosGrid->Recargar();
}

void TfrmEliminados::CargarMotivos() {
  CargarMotivosEliminacionOrdenados(MotivosEliminacion);
  if (MotivosEliminacion.Active()) CargarComboDesdeDataSet(*cbFamilias, MotivosEliminacion, "id", "sMotivo");
}

void TfrmEliminados::bbtnExportarClick() {
  std::string carpeta;
  try {
    carpeta = PrimeraUnidadUSB();
  } catch (const std::exception& e) {
    LogErrorRutina("bbtnExportarClick", e.what());
  }
  QFileDialog SaveDialog(this, "Exportar a Excel");
  SaveDialog.setObjectName("SaveDialog");
  SaveDialog.setOption(QFileDialog::DontUseNativeDialog);
  SaveDialog.setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog.setFileMode(QFileDialog::AnyFile);
  // Only the formats the export writes; the workbook first.
  SaveDialog.setNameFilters({"Excel 2010-2013 (*.xlsx)", "Archivo ODS (*.ods)"});
  SaveDialog.setDefaultSuffix("xlsx");
  if (!carpeta.empty() && QDir(QString::fromStdString(carpeta)).exists())
    SaveDialog.setDirectory(QString::fromStdString(carpeta));
  if (SaveDialog.exec() != QDialog::Accepted || SaveDialog.selectedFiles().isEmpty()) return;
  const std::vector<std::string> columnas(std::begin(kColumnasEliminados), std::end(kColumnasEliminados));
  ExportarDatasetAPlanilla(Motivos, SaveDialog.selectedFiles().front().toStdString(), columnas);
}

void TfrmEliminados::EditarMotivo(bool nuevo) {
  try {
    if (EditarMotivoEliminacion(MotivosEliminacion, nuevo, this)) {
      std::string error;
      const bool guardado = nuevo ? AgregarRegistroLocal("MotivosEliminacion", "id", MotivosEliminacion, error)
                                  : ActualizarRegistroLocal("MotivosEliminacion", "id", MotivosEliminacion, error);
      if (!guardado) MessageDlg("Error", "Error guardando el Motivo: \n" + error, mtError, mbOK);
    }
  } catch (const std::exception& e) {
    MessageDlg("Error", std::string("Error guardando el Motivo: \n") + e.what(), mtError, mbOK);
  }
  CargarMotivos();
  CargarEliminados();
}

void TfrmEliminados::btnNewFamiliaClick() { EditarMotivo(true); }

void TfrmEliminados::btnEditFamiliaClick() {
  if (!MotivosEliminacion.Active() || MotivosEliminacion.IsEmpty() || cbFamilias->currentIndex() < 0) return;
  if (!MotivosEliminacion.Locate("id", {TValor::Texto(cbFamilias->GetSelectedID())})) return;
  EditarMotivo(false);
}

void TfrmEliminados::actGrabarExecute() { done(mrOk); }
void TfrmEliminados::actCancelarExecute() { done(mrCancel); }

int MostrarEliminados(QWidget* owner) {
  TfrmEliminados f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}
