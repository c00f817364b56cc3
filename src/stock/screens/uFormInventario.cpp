/*
 * Runs the inventory count screen: it filters the product list, takes counted quantities by hand
 * or from a spreadsheet, and saves them. The rows live in Resultado, reached here as
 * sqlqyProductos and handed to Inventario, so the grid and the counting logic work on one table.
 * The switches, the combos and the search end in FiltrarProductos, which copies the controls into
 * a filter and runs it. The caller's tables must be set before the form is shown, because FormShow
 * passes the movement tables on to Inventario. Saving closes with 1, the one result that skips the
 * question about pending counts.
 */
#include "stock/screens/uFormInventario.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "catalogue/screens/uFormNuevoProducto.h"
#include "core/globales.h"
#include "data/uEjecutarQuery.h"
#include "stock/screens/uModeloColores.h"
#include "ui/uAviso.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

// Handed to the base constructor as the filter field. Being global, it outlives the form, which
// AbrirInventario builds anew for each opening.
std::string CampoFiltroInventario;

namespace {

// Wait cursor for the length of a scope. Qt stacks override cursors, so each set needs one
// restore; the destructor gives it on an early return or an exception too.
struct Reloj {
  Reloj() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~Reloj() { QApplication::restoreOverrideCursor(); }
};

// The grid's columns in order, used for both the colour model and MostrarColumnas, so the two
// agree.
const std::vector<std::string> kColumnas = {"Codigo", "Nombre", "Codigo_De_Barras", "Familia", "Stock",
                                            "Stock_Fisico"};

}  // namespace

// Resultado belongs to the base class and is therefore built before Inventario receives its
// address.
TfrmInventario::TfrmInventario(QWidget* owner)
    : TfrmListaBase("frmInventario", "Inventario de Productos", "INVENTARIO", CampoFiltroInventario, "Nombre", owner),
      Inventario(&Resultado) {
  Grilla->setObjectName("dbgProductos");
  // A count that differs from the stock is written in red.
  UsarModeloColores(
      *this,
      [this](int fila) {
        TColoresFila c;
        const int s = sqlqyProductos.IndiceCampo("Stock"), sf = sqlqyProductos.IndiceCampo("Stock_Fisico");
        // The default colours are returned when a field is missing (index below 0) or the row is
        // past the last record. Otherwise Stock 10 with Stock_Fisico 8 turns red, while 10 with 10
        // keeps the default.
        if (s < 0 || sf < 0 || fila >= sqlqyProductos.RecordCount()) return c;
        if (!(sqlqyProductos.ValorEn(fila, s) == sqlqyProductos.ValorEn(fila, sf))) c.Texto = QColor(255, 0, 0);
        return c;
      },
      kColumnas);
  Modelo->SetTitulo("Codigo_De_Barras", "Codigo de Barras");
  Modelo->SetTitulo("Stock_Fisico", "Stock Fisico");
  auto* lh = qobject_cast<QBoxLayout*>(Header->layout());
  // Inserting at count() - 1 keeps the layout's last item at the end, so the new buttons stand
  // before it in the order they are created.
  auto boton = [&](const char* nombre, const QString& texto) {
    auto* b = new QPushButton(texto, Header);
    b->setObjectName(nombre);
    if (lh != nullptr) lh->insertWidget(lh->count() - 1, b);
    return b;
  };
  btnHelp = boton("btnHelp", "?");
  sbEditarProducto1 = boton("sbEditarProducto1", "Editar");
  sbEditarProducto1->setToolTip("Editar Producto");
  bbtnImportar = boton("bbtnImportar", "Importar");
  bbtnActualizar = boton("bbtnActualizar", "Refrescar");

  auto filtrar = [this] { FiltrarProductos(); };
  chkFamilia = Interruptor("chkFamilia", "Familia", 0, 0, filtrar);
  cbFamilias = new TKestrovaLiteComboBox(TituloPanel);
  cbFamilias->setObjectName("cbFamilias");
  Filtros->addWidget(cbFamilias, 0, 2);
  chkProveedor = Interruptor("chkProveedor", "Proveedor", 1, 0, filtrar);
  cbProveedores = new TKestrovaLiteComboBox(TituloPanel);
  cbProveedores->setObjectName("cbProveedores");
  Filtros->addWidget(cbProveedores, 1, 2);
  chkSoloActivos = Interruptor("chkSoloActivos", "Solo Activos", 0, 3, filtrar);
  chkDiferencias = Interruptor("chkDiferencias", "Mostrar solamente con diferencias", 1, 3, filtrar);
  lblFiltrar = new QLabel("Filtrar por Nombre", TituloPanel);
  lblFiltrar->setObjectName("lblFiltrar");
  edtBuscar = new QLineEdit(TituloPanel);
  edtBuscar->setObjectName("edtBuscar");
  Filtros->addWidget(lblFiltrar, 2, 0, 1, 2);
  Filtros->addWidget(edtBuscar, 2, 2, 1, 4);
  tmrFiltrar = new QTimer(this);
  // A single shot that start() sets back to zero: letters typed less than 100 ms apart cause one
  // filter run, after the last of them.
  tmrFiltrar->setSingleShot(true);
  tmrFiltrar->setInterval(100);
  connect(tmrFiltrar, &QTimer::timeout, this, Accion("tmrFiltrarTimer", filtrar));
  connect(edtBuscar, &QLineEdit::textChanged, tmrFiltrar, qOverload<>(&QTimer::start));
  connect(edtBuscar, &QLineEdit::returnPressed, edtBuscar, &QLineEdit::selectAll);
  // Choosing another family matters only while its switch is on, since FiltrarProductos ignores
  // the combo otherwise. The supplier combo works alike.
  connect(cbFamilias, qOverload<int>(&QComboBox::activated), this, Accion("cbFamiliasChange", [this] {
            if (chkFamilia->isChecked()) FiltrarProductos();
          }));
  connect(cbProveedores, qOverload<int>(&QComboBox::activated), this, Accion("cbProveedoresChange", [this] {
            if (chkProveedor->isChecked()) FiltrarProductos();
          }));

  // GUARDAR and F10 save; the footer's ELIMINAR is not used.
  disconnect(actGrabar, &QAction::triggered, nullptr, nullptr);
  connect(actGrabar, &QAction::triggered, this, Accion("actGrabarExecute", [this] { actGrabarExecute(); }));
  // The button triggers the action instead of calling the save itself, so the button and the
  // shortcut share one path.
  connect(Footer->Guardar, &QAbstractButton::clicked, actGrabar, &QAction::trigger);
  Footer->Eliminar->setVisible(false);
  connect(bbtnImportar, &QPushButton::clicked, this, Accion("bbtnImportarClick", [this] { bbtnImportarClick(); }));
  connect(bbtnActualizar, &QPushButton::clicked, this,
          Accion("bbtnActualizarClick", [this] { bbtnActualizarClick(); }));
  // Earlier connections of this button are dropped first, otherwise a click would run them as well
  // as the export below.
  disconnect(bbtnExportar, &QPushButton::clicked, nullptr, nullptr);
  connect(bbtnExportar, &QPushButton::clicked, this, Accion("bbtnExportarClick", [this] { bbtnExportarClick(); }));
  connect(sbEditarProducto1, &QPushButton::clicked, this,
          Accion("sbEditarProducto1Click", [this] { sbEditarProducto1Click(); }));
  connect(btnHelp, &QPushButton::clicked, this, Accion("btnHelpClick", [this] { btnHelpClick(); }));
  // The clicked row becomes the current record before the edit, because the count is read from and
  // written to the current record. Rows count from 0 and records from 1: row 4 is record 5.
  connect(Grilla, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("dbgProductosDblClick", [this, i] {
      if (i.isValid() && i.row() < sqlqyProductos.RecordCount()) sqlqyProductos.SetRecNo(i.row() + 1);
      EditarStockFisico();
    });
  });

  // A cancelled dialog gives an empty string, which bbtnImportarClick takes as nothing to do.
  ElegirPlanilla = [this] {
    return QFileDialog::getOpenFileName(this, "Importar", QString(),
                                        "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)")
        .toStdString();
  };
  // Cancel gives nullopt, which differs from an accepted empty text: the latter still goes to
  // FijarStockFisico, which decides whether it is an error.
  PedirCantidad = [this](const std::string& actual) -> std::optional<std::string> {
    bool ok = false;
    const QString t = QInputDialog::getText(this, "Stock Fisico", "Stock Fisico", QLineEdit::Normal,
                                            QString::fromStdString(actual), &ok);
    if (!ok) return std::nullopt;
    return t.toStdString();
  };
  // The help button shows only if a tour function has been registered in EnlacesCatalogo.
  btnHelp->setVisible(static_cast<bool>(EnlacesCatalogo.MostrarRecorrido));
  Aviso = new TfrmAviso(this);
  AplicarTemaFormulario(Aviso);
  MostrarColumnas(kColumnas);
  AplicarTemaFormulario(this);
}

void TfrmInventario::MostrarFiltro(const QString& texto) { lblFiltrar->setText(texto); }

void TfrmInventario::FormShow() {
  // The family combo leaves out rows with a DeletedOn date; the supplier combo takes the whole
  // table.
  CargarQueryDesdeFS("SELECT * FROM Familias WHERE DeletedOn IS NULL ORDER BY sFamilia", Familias);
  LlenarComboLista(cbFamilias, Familias, "sFamilia");
  CargarQueryDesdeFS("SELECT * FROM Proveedores ORDER BY sRazonSocial", Proveedores);
  LlenarComboLista(cbProveedores, Proveedores, "sRazonSocial");
  // The form's pointers reach Inventario here and nowhere else in the form, so setting them after
  // the window is shown would have no effect on the save.
  Inventario.MovStock = MovStock;
  Inventario.MovStockItems = MovStockItems;
  // Queued (a posted call, not a timer), so the window is drawn before the
  // recalculation.
  QMetaObject::invokeMethod(this, Accion("RecalcularAlAbrir", [this] { RecalcularAlAbrir(); }), Qt::QueuedConnection);
}

// Posted by FormShow. The list is filled at the end by FiltrarProductos, once the stock has been
// recalculated.
void TfrmInventario::RecalcularAlAbrir() {
  Reloj reloj;
  // Empties the notice on leaving the method, also by an exception. It is declared after the
  // cursor guard, so it is destroyed first: the notice goes, then the wait cursor.
  struct Cerrar {
    TfrmAviso* a;
    ~Cerrar() { a->ActualizarMensaje(""); }
  } cerrar{Aviso};
  Aviso->ActualizarMensaje("Recalculando Stock");
  // Lets the notice be painted now; the recalculation that follows runs in this same thread and
  // would hold back the painting.
  QCoreApplication::processEvents();
  Inventario.RecalcularAlAbrir();
  FiltrarProductos();
}

// Starts from a new TFiltrosInventario on each call, so a switch turned off leaves its field at
// the default. With Familia on at "Bebidas" and Proveedor off, only f.Familia is filled, plus the
// search text and its field.
void TfrmInventario::FiltrarProductos() {
  TFiltrosInventario f;
  if (chkFamilia->isChecked()) f.Familia = cbFamilias->currentText().toStdString();
  if (chkProveedor->isChecked()) f.Proveedor = cbProveedores->currentText().toStdString();
  f.SoloActivos = chkSoloActivos->isChecked();
  f.SoloDiferencias = chkDiferencias->isChecked();
  f.CampoFiltro = CampoFiltro;
  f.Busqueda = edtBuscar->text().toStdString();
  Inventario.Filtros = f;
  Inventario.FiltrarProductos();
}

// Does nothing on an empty or closed list or when the entry is cancelled. A non-empty text from
// FijarStockFisico is the error to show.
void TfrmInventario::EditarStockFisico() {
  if (!sqlqyProductos.Active() || sqlqyProductos.IsEmpty()) return;
  const auto texto = PedirCantidad(sqlqyProductos.FieldByName("Stock_Fisico").AsString());
  if (!texto) return;
  const std::string error = Inventario.FijarStockFisico(*texto);
  if (!error.empty()) QMessageBox::critical(this, "Error", QString::fromStdString(error));
}

void TfrmInventario::actGrabarExecute() {
  if (!ConfirmarLista(this, "¿Confirma ajustar el stock segun el inventario?")) return;
  TInventario::TResultado r;
  {
    Reloj reloj;
    r = Inventario.Guardar();
  }
  // A failed save leaves the form open, so the user can try again or cancel.
  if (!r.Guardado) {
    MessageDlg("Error", r.aviso.texto, mtError, mbOK);
    return;
  }
  InformarLista(this, r.aviso.texto);
  done(1);
}

void TfrmInventario::bbtnImportarClick() {
  const std::string archivo = ElegirPlanilla();
  if (archivo.empty()) return;
  TAvisoInventario aviso;
  {
    Reloj reloj;
    aviso = Inventario.ImportarPlanilla(archivo);
  }
  if (aviso.clase == TAvisoInventario::Clase::Informacion) InformarLista(this, aviso.texto);
  if (aviso.clase == TAvisoInventario::Clase::Error) MessageDlg("Error", aviso.texto, mtError, mbOK);
}

// Refrescar is followed by the filter, so the refreshed rows match the controls again.
void TfrmInventario::bbtnActualizarClick() {
  Reloj reloj;
  Inventario.Refrescar();
  FiltrarProductos();
}

void TfrmInventario::bbtnExportarClick() {
  // The export adds Precio and Costo to the six columns of the grid.
  ExportarLista(sqlqyProductos,
                {"Codigo", "Nombre", "Codigo_De_Barras", "Familia", "Stock", "Stock_Fisico", "Precio", "Costo"});
}

void TfrmInventario::sbEditarProducto1Click() {
  // The editor works on the main window's table, so the product is first located there by id.
  // Without that table, a current row or a match, nothing opens.
  if (Productos == nullptr || !sqlqyProductos.Active() || sqlqyProductos.IsEmpty()) return;
  if (!Productos->Locate("id", {TValor::Texto(sqlqyProductos.FieldByName("id").AsString())})) return;
  EditarProducto(*Productos, nullptr, this);
}

void TfrmInventario::btnHelpClick() {
  if (!EnlacesCatalogo.MostrarRecorrido) return;
  const std::pair<QWidget*, const char*> pasos[] = {
      {btnHelp, "Para realizar el inventario primero filtre por los campos que necesite."},
      {chkFamilia, "Aquí puede filtrar por Familia de productos."},
      {chkSoloActivos, "También puede mostrar solo los productos activos."},
      {chkDiferencias, "O también puede mostrar solo los productos con diferencias."},
      {edtBuscar, "También puede usar el buscador para refinar la búsqueda."},
      {Grilla, "A continuación haga doble clic en stock fisico del producto que desea ajustar el inventario. Ingrese "
               "la cantidad real del producto en existencia. Repita con todos los productos que desee."},
      {Footer->Guardar, "Para finalizar haga clic en el botón Guardar."},
  };
  std::vector<std::pair<std::string, std::string>> recorrido;
  // Controls hidden at the moment are left out of the tour. Each step is passed by object name, so
  // renaming a control changes what the tour receives.
  for (const auto& [control, texto] : pasos)
    if (control->isVisible()) recorrido.emplace_back(control->objectName().toStdString(), texto);
  EnlacesCatalogo.MostrarRecorrido(this, recorrido);
}

// QDialog sends Escape and the window's close button through reject() to done(), so the question
// covers them too. Returning without calling the base keeps the form open with its counts.
void TfrmInventario::done(int r) {
  if (r != 1 && Inventario.InventarioModificado &&
      !ConfirmarLista(this, "¿Confirma cancelar el inventario?. Perdera los cambios realizados."))
    return;
  TfrmListaBase::done(r);
}

// Returns 1 when the count was saved. The pointers are set before exec() because FormShow reads
// them.
int AbrirInventario(QWidget* owner, TkbmMemTable* productos, TkbmMemTable* movStock, TkbmMemTable* movStockItems) {
  TfrmInventario f(owner);
  f.Productos = productos;
  f.MovStock = movStock;
  f.MovStockItems = movStockItems;
  return f.exec();
}
