/*
 * Lists the riders and adds, edits and exports them. Two datasets take part: sqlqyDelivery holds
 * the result of the filtered query and feeds the grid and the export, while Delivery is the table
 * whose rows the edit form changes. A saved change therefore reaches the grid only when
 * MostrarDelivery runs the query again. Delivery is the caller's table, or one the form loads for
 * itself when first shown.
 */
#include "orders/screens/uListDelivery.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "data/uExportar.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "orders/screens/uEncabezadoListas.h"
#include "orders/uRepartidores.h"
#include "platform/TModeloTabla.h"
#include "ui/uDynForm2.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {
// Grid columns and the Delivery column each one filters.
constexpr std::pair<const char*, const char*> kColumnas[] = {
    {"Codigo", "sCodDelivery"}, {"Apellido", "sApellido"}, {"Nombre", "sNombre"}, {"Localidad", "sLocalidad"},
    {"Telefono", "sTelefono"},  {"Email", "sEmail"},       {"Activo", "bActivo"}};
}  // namespace

// `delivery` may be null, in which case showEvent loads a table. The file picker and the running
// of the edit form are replaceable functions, so both can be driven without their dialogs.
TfrmListDelivery::TfrmListDelivery(TkbmMemTable* delivery, QWidget* owner) : QDialog(owner), Delivery(delivery) {
  setObjectName("frmListDelivery");
  setWindowTitle("Listado de Delivery");
  resize(900, 560);
  MostrarFormulario = [](TfrmDynForm2& f) { return f.exec(); };
  ElegirArchivo = [this] {
    return QFileDialog::getSaveFileName(this, "Exportar", "delivery.xls",
                                        "Excel 97-2003 (*.xls);;Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)")
        .toStdString();
  };
  QVBoxLayout* capas = CrearCapasConEncabezado(this, "LISTADO DE DELIVERY");
  auto* fila = new QHBoxLayout();
  edtBuscar = new QLineEdit(this);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->setPlaceholderText("Filtrar por Nombre");
  chkSoloActivas = new QCheckBox("Solo Activos", this);
  chkSoloActivas->setObjectName("chkSoloActivas");
  // Checked before the signal is connected, so setting the initial state runs no query.
  chkSoloActivas->setChecked(true);
  const auto boton = [this, fila](const char* nombre, const char* texto) {
    auto* b = new QToolButton(this);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setToolTip(texto);
    fila->addWidget(b);
    return b;
  };
  fila->addWidget(edtBuscar, 1);
  fila->addWidget(chkSoloActivas);
  btnAgregar = boton("btnAgregar", "Agregar");
  btnEditar = boton("btnEditar", "Editar");
  bbtnExportar = boton("bbtnExportar", "Exportar");
  capas->addLayout(fila);
  dbgDelivery = new QTableView(this);
  dbgDelivery->setObjectName("dbgDelivery");
  dbgDelivery->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgDelivery->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgDelivery->verticalHeader()->hide();
  // The model is a child of the grid and reads sqlqyDelivery, so it goes when the grid is deleted.
  auto* modelo = new TModeloTabla(sqlqyDelivery, dbgDelivery);
  // Changes only the heading; the field is still called "Email", the name the search column is
  // matched by.
  modelo->SetTitulo("Email", "eMail");
  dbgDelivery->setModel(modelo);
  capas->addWidget(dbgDelivery, 1);
  TKestrovaLiteFormFooter* footer = CrearPieSoloOK(this, capas);
  // Wraps a handler so that its errors are logged as "TfrmListDelivery." plus the routine's name
  // and shown to the user. Both values are captured by copy because the connection outlives this
  // constructor.
  const auto seguro = [](const char* rutina, std::function<void()> f) {
    return [rutina, f] { EjecutarEnLista(std::string("TfrmListDelivery.") + rutina, f); };
  };
  connect(footer->Guardar, &QAbstractButton::clicked, this, [this] { done(1); });
  connect(btnAgregar, &QToolButton::clicked, this, seguro("actAgregarVendedorExecute", [this] { actAgregarVendedorExecute(); }));
  connect(btnEditar, &QToolButton::clicked, this, seguro("actEditarVendedorExecute", [this] { actEditarVendedorExecute(); }));
  connect(bbtnExportar, &QToolButton::clicked, this, seguro("bbtnExportarClick", [this] { bbtnExportarClick(); }));
  connect(edtBuscar, &QLineEdit::textChanged, this, seguro("edtBuscarChange", [this] { MostrarDelivery(); }));
  connect(chkSoloActivas, &QCheckBox::toggled, this, seguro("chkSoloActivasChange", [this] { MostrarDelivery(); }));
  connect(dbgDelivery->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { dbgDeliveryTitleClick(c); });
  AplicarTema(this);
}

// Members are destroyed before the base class deletes its child widgets. Without this line the
// grid's model would outlive the sqlqyDelivery it refers to.
TfrmListDelivery::~TfrmListDelivery() { delete dbgDelivery; }

void TfrmListDelivery::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!CargarAlMostrar) return;
  // Happens once: afterwards Delivery points to the form's own table, and later shows reuse it.
  // propia_ keeps the ownership.
  if (Delivery == nullptr) {
    propia_ = std::make_unique<TkbmMemTable>();
    CargarTablaEnMemoria("Delivery", *propia_, "DeletedOn IS NULL");
    Delivery = propia_.get();
  }
  MostrarDelivery();
  dbgDelivery->resizeColumnsToContents();
}

// Builds and runs the grid's query from the check box, the search text and the chosen column. With
// ColumnaBusqueda "Apellido" and the text "gar", it adds "AND sApellido LIKE ?" with the parameter
// "%gar%".
void TfrmListDelivery::MostrarDelivery() {
  TParametrosSQL p;
  std::string sql =
      "SELECT id, CAST(sCodDelivery AS TEXT) AS Codigo, sApellido AS Apellido, sNombre AS Nombre, sLocalidad AS "
      "Localidad, sTelefono AS Telefono, sEmail AS Email, bActivo AS Activo FROM Delivery WHERE 1 = 1";
  if (chkSoloActivas->isChecked()) sql += " AND bActivo = 'T'";
  const std::string texto = edtBuscar->text().toStdString();
  // The column name comes from the fixed table and the typed text goes in as a parameter, so
  // quotes in it cannot break the statement. The names in the table are distinct, so at most one
  // condition is added and its parameter is number 1. An unknown column adds no filter.
  if (!texto.empty())
    for (const auto& [columna, campo] : kColumnas)
      if (ColumnaBusqueda == columna) {
        sql += std::string(" AND ") + campo + " LIKE ?";
        p.emplace_back(1, TValor::Texto("%" + texto + "%"));
      }
  sql += " AND DeletedOn IS NULL ORDER BY sCodDelivery";
  CargarQueryDesdeFS(sql, p, sqlqyDelivery);
  // Column 0 is the id, which is hidden, so the current cell is set in column 1.
  if (!sqlqyDelivery.IsEmpty()) dbgDelivery->setCurrentIndex(dbgDelivery->model()->index(0, 1));
  dbgDelivery->setColumnHidden(0, true);
}

// Makes the clicked column the one searched. The field name is stored, not the heading, because
// they can differ ("Email" is headed "eMail") and MostrarDelivery compares field names. The new
// column applies from the next query on.
void TfrmListDelivery::dbgDeliveryTitleClick(int columna) {
  const QString titulo = dbgDelivery->model()->headerData(columna, Qt::Horizontal).toString();
  const TField& f = sqlqyDelivery.Fields(columna);
  ColumnaBusqueda = f.FieldName();
  edtBuscar->setPlaceholderText("Filtrar por " + titulo);
}

// Runs the edit form on Delivery and, once accepted, stores its row. For an edit the caller must
// already have placed Delivery on the rider. A result other than 1 leaves without storing anything
// in the database.
void TfrmListDelivery::Editar(bool nuevo) {
  TfrmDynForm2 f(this);
  // Only a new rider needs an identity: a fresh id and the current company. An edited row keeps
  // its own.
  if (nuevo) {
    f.AgregarItem(std::make_unique<TDynFormItem>(NuevoGUID(), "id", 0, false, false, 1));
    f.AgregarItem(std::make_unique<TDynFormItem>(LocalPOS.idEmpresa, "idEmpresa", 0, false, false, 1));
  }
  for (auto [t, c] : {std::pair{"Codigo", "sCodDelivery"}, {"Apellido", "sApellido"}, {"Nombre", "sNombre"},
                      {"Localidad", "sLocalidad"}, {"Telefono", "sTelefono"}, {"eMail", "sEmail"}})
    f.AgregarItem(std::make_unique<TDynFormItem>(t, c, 2, false, true, 1));
  f.AgregarItem(std::make_unique<TDynFormItem>("Activo", "bActivo", 6, false, true, 1));
  // Linked controls are not updated while the form works on the table; EnableControls below is the
  // matching call and comes before the result is examined.
  Delivery->DisableControls();
  f.Construir("Delivery", Delivery, nuevo ? 1 : 0);
  // The proposed code and the active mark can be set only now, since the controls they go into are
  // looked up in the built form.
  if (nuevo) {
    if (auto* c = qobject_cast<QLineEdit*>(f.BuscarControl("sCodDelivery")))
      c->setText(QString::number(SiguienteCodigoDelivery()));
    if (auto* c = qobject_cast<QCheckBox*>(f.BuscarControl("bActivo"))) c->setChecked(true);
  }
  const int r = MostrarFormulario(f);
  Delivery->EnableControls();
  if (r != 1) return;
  // Applies to edits too: a saved rider takes the current branch. A table without this column
  // skips the step.
  if (TField* s = Delivery->FindField("idSucursal")) {
    Delivery->Edit();
    s->SetAsInteger(LocalPOS.IdSucursalActual.Get());
    Delivery->Post();
  }
  std::string error;
  const bool ok = nuevo ? AgregarRegistro("Delivery", "id", *Delivery, error)
                        : ActualizarRegistro("Delivery", "id", *Delivery, error);
  if (!ok) {
    MessageDlg("Error", "Error guardando el delivery: \n" + error, mtError, mbOK);
    return;
  }
  // The grid shows a query result, so it is read again after the save succeeded.
  MostrarDelivery();
  dbgDelivery->resizeColumnsToContents();
}

void TfrmListDelivery::actAgregarVendedorExecute() {
  if (Delivery == nullptr) return;
  Editar(true);
}

void TfrmListDelivery::actEditarVendedorExecute() {
  if (Delivery == nullptr || sqlqyDelivery.IsEmpty()) return;
  const QModelIndex i = dbgDelivery->currentIndex();
  // Grid rows count from 0 and records from 1, so row 2 is record 3. With no current row the first
  // record is used.
  sqlqyDelivery.SetRecNo(i.isValid() ? i.row() + 1 : 1);
  const std::string id = sqlqyDelivery.FieldByName("id").AsString();
  // The grid's record is only a copy; the row to edit is found in Delivery by id. If it is not
  // there, nothing opens.
  if (id.empty() || !Delivery->Locate("id", {TValor::Texto(id)})) return;
  Editar(false);
}

// Exports the rows as currently filtered, without the internal id. An empty file name means the
// picker was cancelled, and nothing is written.
void TfrmListDelivery::bbtnExportarClick() {
  if (sqlqyDelivery.IsEmpty()) return;
  const std::string archivo = ElegirArchivo ? ElegirArchivo() : std::string();
  if (archivo.empty()) return;
  ExportarDatasetAPlanilla(sqlqyDelivery, archivo,
                           {"Codigo", "Apellido", "Nombre", "Localidad", "Telefono", "Email", "Activo"});
}

int AbrirListDelivery(QWidget* owner, TkbmMemTable* delivery) {
  TfrmListDelivery f(delivery, owner);
  return f.exec();
}
