/*
 * Lays out the supplier row, the line editor, the drop-down grids and the totals, and turns what
 * the operator types into calls on Pedido, whose tables the grids show through models. FormShow
 * starts the flow: it has Pedido prepare its tables and binds them with Vincular. From then on
 * typing filters a table, leaving a field loads a catalogue or prices a line, and the Mostrar
 * methods copy the state of Pedido back to the labels and edits. Saving leads to
 * MostrarPedidoNuevo, which readies the same window for another order.
 */
#include "stock/screens/uFormPedidoXProveedor.h"
#include "ui/uBotonesCaja.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uDatosVenta.h"
#include "entities/company/uPermisos.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
// A typed number: the one '.' or ',' is the decimal separator.
double NumeroTipeado(const QLineEdit* e) { return StrToFloatSeguro(NormalizarSeparadorDecimal(S(e->text())), 0); }
// A price typed or pasted (from a supplier's list or a spreadsheet): either
// form of the marks is the same money in any locale ("1.234,56" and
// "1,234.56" are 1234.56); what is no amount counts 0.
Currency PrecioTipeado(const QLineEdit* e) { return LeerImporte(S(e->text())).value_or(Currency()); }

}  // namespace

using namespace pantallas_pedidos;

// ---------------------------------------------------------------------------

TfrmPedidoXProveedor::TfrmPedidoXProveedor(QWidget* owner, bool leerBase)
    : TfrmCompraBase(owner, "Pedido de Reposición al Proveedor"), leerBase_(leerBase) {
  setObjectName("frmPedidoXProveedor");
  setWindowTitle("Pedido de Reposición");
  resize(1000, 700);
  // Pairs a member function with the routine name handed to Accion, which gives one callable form
  // for the signal connections and for the buttons that Armar sets up.
  const auto accion = [this](const char* rutina, void (TfrmPedidoXProveedor::*f)()) { return Accion(rutina, f); };

  // The supplier group.
  auto* gProveedor = new QGroupBox(this);
  auto* lp = new QGridLayout(gProveedor);
  CrearFilaProveedor(lp, gProveedor, 180, false);
  chkFamilia = new QCheckBox("Familia", gProveedor);
  chkFamilia->setObjectName("chkFamilia");
  lp->addWidget(chkFamilia, 1, 0);
  cbFamilias = new QComboBox(gProveedor);
  cbFamilias->setObjectName("cbFamilias");
  lp->addWidget(cbFamilias, 1, 1);
  chkSoloActivos = new QCheckBox("Solo Activos", gProveedor);
  chkSoloActivos->setObjectName("chkSoloActivos");
  lp->addWidget(chkSoloActivos, 1, 2);
  chkSoloMisProductos = new QCheckBox("Solo Mis Productos", gProveedor);
  chkSoloMisProductos->setObjectName("chkSoloMisProductos");
  // Set before the toggled signal is connected, so it does not start a product reload; FormShow
  // copies the state into Pedido.
  chkSoloMisProductos->setChecked(true);
  lp->addWidget(chkSoloMisProductos, 1, 3);
  // Both drop-down grids are children of the window and not of a group box, so they belong to no
  // layout and can be laid over the other controls.
  ProveedoresGrid = Grilla(this, "ProveedoresGrid");
  ProveedoresGrid->hide();

  // The line panel and the lines.
  auto* gLineas = new QGroupBox(this);
  auto* ll = new QVBoxLayout(gLineas);
  auto* editor = new QHBoxLayout();
  auto campo = [&](const char* caption, const char* nombre, int ancho) {
    editor->addWidget(new QLabel(caption, gLineas));
    auto* e = new QLineEdit(gLineas);
    e->setObjectName(nombre);
    // A width of 0 means no maximum; the product edit gets a minimum width instead.
    if (ancho > 0) e->setMaximumWidth(ancho);
    editor->addWidget(e);
    return e;
  };
  edtCantidad = campo("Cantidad:", "edtCantidad", 90);
  edtProducto = campo("Producto:", "edtProducto", 0);
  edtProducto->setMinimumWidth(200);
  lblProducto = new QLabel(gLineas);
  lblProducto->setObjectName("lblProducto");
  editor->addWidget(lblProducto, 1);
  edtPrecio = campo("Precio Unit.:", "edtPrecio", 110);
  // Read-only stops typing but not setText: edtProductoExit fills the price, and
  // actAgregarItemExecute reads it back from here.
  edtPrecio->setReadOnly(true);
  edtSubTotal = campo("SubTotal", "edtSubTotal", 110);
  edtSubTotal->setReadOnly(true);
  CrearBotonesLinea(gLineas, editor);
  ll->addLayout(editor);
  dbgPedido = Grilla(gLineas, "dbgPedido");
  ll->addWidget(dbgPedido, 1);
  ProductosGrid = Grilla(this, "ProductosGrid");
  ProductosGrid->hide();

  // The totals, the tax panel, the footer and the actions.
  Armar(gProveedor, gLineas, true, accion("actGrabarExecute", &TfrmPedidoXProveedor::actGrabarExecute),
        accion("actCancelarExecute", &TfrmPedidoXProveedor::actCancelarExecute),
        accion("actAgregarItem", &TfrmPedidoXProveedor::actAgregarItemExecute),
        accion("actEliminarItem", &TfrmPedidoXProveedor::actEliminarItemExecute));

  // textChanged also fires for text set by code, which is why MostrarPedidoNuevo blocks signals
  // before clearing this edit. The product edit uses textEdited, which reports the user's edits
  // only, so LimpiarLinea can clear it without starting a search.
  connect(edtProveedor, &QLineEdit::textChanged, this,
          accion("edtProveedorChange", &TfrmPedidoXProveedor::edtProveedorChange));
  connect(edtProducto, &QLineEdit::textEdited, this,
          accion("edtProductoChange", &TfrmPedidoXProveedor::edtProductoChange));
  for (QCheckBox* c : {chkFamilia, chkSoloActivos, chkSoloMisProductos})
    connect(c, &QCheckBox::toggled, this, accion("chkSoloActivosChange", &TfrmPedidoXProveedor::chkSoloActivosChange));
  // The lambda drops the index argument, since the handler reads the combo itself; only the
  // routine name differs from that of the check boxes.
  connect(cbFamilias, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [f = accion("cbFamiliasChange", &TfrmPedidoXProveedor::chkSoloActivosChange)](int) { f(); });
  connect(ProveedoresGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("ProveedoresGridCellClick", [&] {
      // Model rows count from 0 and record numbers from 1: a click on the third row, index 2,
      // selects record 3.
      Pedido.Proveedores.SetRecNo(i.row() + 1);
      ProveedorElegido();
    });
  });
  connect(ProductosGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("ProductosGridCellClick", [&] {
      // A click only moves the record and shows the name; the price waits for edtProductoExit.
      Pedido.Productos.SetRecNo(i.row() + 1);
      lblProducto->setText(Q(Pedido.CampoProducto("sNombreProducto")));
    });
  });
  // These objects send their events to eventFilter first, which keeps FocusOut for itself and
  // passes the rest to the base.
  for (QObject* o : std::initializer_list<QObject*>{edtProveedor, edtProducto, edtCantidad, edtPrecio, edtSubTotal,
                                                    dbgImpuestos})
    o->installEventFilter(this);
  AplicarTemaFormulario(this);
}

TfrmPedidoXProveedor::~TfrmPedidoXProveedor() {
  hide();
  // Pedido is a member of this class and dies before the child widgets, which the base destructor
  // deletes later. The grids have to let go of the models over its tables while those tables still
  // exist.
  SoltarModelos({ProveedoresGrid, ProductosGrid, dbgPedido, dbgImpuestos});
}

void TfrmPedidoXProveedor::FormShow() {
  // Both flags are set ahead of the branch, so either path calls Pedido with the values of this
  // window already in place.
  Pedido.EmpresaResponsableInscripta = EmpresaResponsableInscripta;
  Pedido.SoloMisProductos = chkSoloMisProductos->isChecked();
  if (!leerBase_) {
    Pedido.ActualizarVisibilidadImpuestos();
    Vincular();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Only the first failure is reported: a message from Preparar is kept even if Vincular then
  // fails as well. It is held until the wait cursor has been taken off, so the error box opens
  // with the normal one.
  std::string error;
  try {
    Pedido.LimpiarTodo();
    Pedido.Preparar();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // What was prepared is shown in every case.
  try {
    Vincular();
  } catch (const std::exception& e) {
    if (error.empty()) error = e.what();
  }
  QApplication::restoreOverrideCursor();
  if (!error.empty()) Error("Error iniciando nueva Compra: \n" + error);
}

void TfrmPedidoXProveedor::Vincular() {
  // Old models are released before new ones are made, so the binding can be repeated each time the
  // window is shown.
  SoltarModelos({ProveedoresGrid, ProductosGrid, dbgPedido, dbgImpuestos});
  VincularProveedores(ProveedoresGrid, Pedido.Proveedores);
  mProductos_ = new TModeloTabla(Pedido.Productos, this);
  mProductos_->SetTitulo("sCodProducto", "Codigo");
  mProductos_->SetTitulo("sNombreProducto", "Producto");
  mProductos_->SetTitulo("rStock", "Stock Actual");
  mProductos_->SetTitulo("rCostoU", "Costo");
  ProductosGrid->setModel(mProductos_);
  Columnas(ProductosGrid, Pedido.Productos, {"sCodProducto", "sNombreProducto", "rStock", "rCostoU"});
  mLineas_ = new TModeloTabla(Pedido.DetallePedidosXProveedor, this);
  mLineas_->SetTitulo("rCantidad", "Cantidad");
  mLineas_->SetTitulo("__sCodProducto", "Codigo");
  mLineas_->SetTitulo("__sNombre", "Nombre");
  mLineas_->SetTitulo("rPrecioU", "Precio");
  mLineas_->SetTitulo("rTotal", "Subtotal");
  dbgPedido->setModel(mLineas_);
  Columnas(dbgPedido, Pedido.DetallePedidosXProveedor, {"rCantidad", "__sCodProducto", "__sNombre", "rPrecioU", "rTotal"});
  VincularImpuestos(Pedido.ImpuestosXCompra, nullptr);
  {
    // Without the blocker, clearing, filling and selecting would each be able to fire
    // currentIndexChanged and so reload the products while the combo is half built.
    const QSignalBlocker b(cbFamilias);
    cbFamilias->clear();
    TkbmMemTable& f = Pedido.Familias;
    // An inactive table is not walked: the combo stays empty, its index ends at -1, and the family
    // id used for filtering is then empty.
    if (f.Active())
      for (f.First(); !f.Eof(); f.Next())
        cbFamilias->addItem(Q(f.FieldByName("sFamilia").AsString()), Q(f.FieldByName("id").AsString()));
    cbFamilias->setCurrentIndex(cbFamilias->count() > 0 ? 0 : -1);
  }
  MostrarPedidoNuevo();
  // Has to follow MostrarPedidoNuevo, because LimpiarLinea inside it moves the focus to the
  // quantity.
  edtProveedor->setFocus();
}

// An order just started: no supplier typed, an empty line, its totals.
void TfrmPedidoXProveedor::MostrarPedidoNuevo() {
  {
    // Keeps the clearing from running edtProveedorChange, which would filter the suppliers again
    // with an empty text.
    const QSignalBlocker b(edtProveedor);
    edtProveedor->clear();
  }
  LimpiarLinea();
  MostrarProveedor();
  MostrarTotales();
  AcomodarInterfazAlOperador();
}

void TfrmPedidoXProveedor::AcomodarInterfazAlOperador() {
  // A window that reads nothing from the base also leaves its actions as they were built.
  if (leerBase_) AcomodarAcciones("TfrmPedidoXProveedor.AcomodarInterfazAlOperador");
}

void TfrmPedidoXProveedor::MostrarProveedor() {
  lblProveedor->setText(Q(Pedido.CampoProveedor("sRazonSocial")));
  lblCUIT->setText(Q(Pedido.CampoProveedor("sCuit")));
  // Label, amount and detail button appear or vanish together. MostrarTotales still writes the tax
  // amount while it is hidden, so it is current if the flag turns on later.
  const bool ver = Pedido.MostrarImpuestos;
  lblImpuestos->setVisible(ver);
  edtTotImpuestos->setVisible(ver);
  btnDetalleImpuestos->setVisible(ver);
}

void TfrmPedidoXProveedor::MostrarTotales() {
  edtTotNeto->setText(Q(FormatearMoneda(Pedido.CampoNeto)));
  edtTotDescuentos->setText(Q(FormatearMoneda(Pedido.CampoDescuentos)));
  edtTotImpuestos->setText(Q(FormatearMoneda(Pedido.CampoImpuestos)));
  edtTotal->setText(Q(FormatearMoneda(Pedido.CampoTotal)));
  // The model exists only once Vincular has run. The footer under the product code column counts
  // lines, not units: two lines of 10 units each show 2.
  if (mLineas_ != nullptr)
    mLineas_->SetPie("__sCodProducto", QString::number(Pedido.DetallePedidosXProveedor.RecordCount()));
  // The lock is refreshed along with the totals, so adding or deleting a line also updates whether
  // the supplier can be changed.
  edtProveedor->setEnabled(Pedido.ProveedorHabilitado);
}

// ---------------------------------------------------------------------------
// Supplier and catalogue.

void TfrmPedidoXProveedor::edtProveedorChange() {
  // Runs on each change of the text. The labels follow the record that is current after the
  // filter, but the catalogue is not loaded here: ProveedorElegido does that on leaving the edit,
  // on a click or on moving through the list.
  Pedido.FiltrarProveedores(S(edtProveedor->text()));
  MostrarProveedor();
}

// The current supplier's catalogue and tax visibility.
void TfrmPedidoXProveedor::ProveedorElegido() {
  // MostrarProveedor goes last, so that the labels and the tax widgets reflect the state after
  // both calls.
  Pedido.ActualizarVisibilidadImpuestos();
  Pedido.CargarProductosDelProveedor();
  MostrarProveedor();
}

void TfrmPedidoXProveedor::chkSoloActivosChange() {
  // Three check boxes and the family combo share this handler. It copies all the criteria each
  // time, so it does not matter which control fired.
  Pedido.FiltrarFamilia = chkFamilia->isChecked();
  Pedido.IdFamilia = cbFamilias->currentIndex() >= 0 ? S(cbFamilias->currentData().toString()) : "";
  Pedido.SoloActivos = chkSoloActivos->isChecked();
  Pedido.SoloMisProductos = chkSoloMisProductos->isChecked();
  // Without the base the criteria are still recorded in Pedido, but the products the caller
  // supplied are not replaced.
  if (!leerBase_) return;
  Pedido.RecargarProductos();
  Columnas(ProductosGrid, Pedido.Productos, {"sCodProducto", "sNombreProducto", "rStock", "rCostoU"});
}

void TfrmPedidoXProveedor::edtProductoChange() {
  // The text counts only while the edit has the focus; otherwise the search is made with an empty
  // string.
  Pedido.BuscarProducto(edtProducto->hasFocus() ? S(edtProducto->text()) : "");
  lblProducto->setText(Q(Pedido.CampoProducto("sNombreProducto")));
}

void TfrmPedidoXProveedor::edtProductoExit() {
  ProductosGrid->hide();
  // A product already marked in UltimoProductoCosteado is not priced again, so passing through the
  // field twice leaves the price as it is. LimpiarLinea clears the mark, which lets the same
  // product be priced afresh on the next line.
  if (!Pedido.HayProducto() || Pedido.CampoProducto("idCatalogo") == Pedido.UltimoProductoCosteado) return;
  edtPrecio->setText(Q(FormatearMoneda(Pedido.PrecioDeCosto())));
  // Setting the text by code causes no focus event, so the subtotal is worked out by a direct
  // call.
  edtPrecioExit();
}

void TfrmPedidoXProveedor::edtPrecioExit() {
  // With "1.234,50" as the price and "2" as the quantity this gives 1234.50 x 2 = 2469.00. An
  // empty quantity counts 0, and so does the subtotal.
  const double total = PrecioTipeado(edtPrecio).ToDouble() * NumeroTipeado(edtCantidad);
  edtSubTotal->setText(Q(FormatearMoneda(Currency::FromDouble(total))));
}

// ---------------------------------------------------------------------------
// Lines.

void TfrmPedidoXProveedor::actAgregarItemExecute() {
  // The edits are read when AgregarLinea calls the lambda. If it returns false the typed line
  // stays on screen to be corrected, and the totals are not touched.
  if (!AgregarLinea([this] { Pedido.AgregarItem(NumeroTipeado(edtCantidad), PrecioTipeado(edtPrecio)); })) return;
  LimpiarLinea();
  MostrarTotales();
}

void TfrmPedidoXProveedor::actEliminarItemExecute() {
  Pedido.EliminarItem();
  MostrarTotales();
}

void TfrmPedidoXProveedor::LimpiarLinea() {
  for (QLineEdit* e : {edtProducto, edtCantidad, edtPrecio, edtSubTotal}) e->clear();
  lblProducto->clear();
  // Belongs with clearing the edits: with the old mark left in place, choosing the same product
  // again would leave the price empty.
  Pedido.UltimoProductoCosteado.clear();
  edtCantidad->setFocus();
}

// ---------------------------------------------------------------------------
// Save and cancel.

bool TfrmPedidoXProveedor::DatosCompletos() { return AvisarFaltantes(Pedido.DatosFaltantes()); }

void TfrmPedidoXProveedor::actGrabarExecute() {
  // Missing data, or a false result from GrabarConfirmado, ends the method with the order still on
  // screen; only a completed save goes on to a new one.
  if (!DatosCompletos()) return;
  if (!GrabarConfirmado([this] { return Pedido.Grabar(); }, "Error guardando Pedido: \n")) return;
  MostrarPedidoNuevo();
  // A disabled edit cannot take the focus; in that case it stays on the quantity, where
  // LimpiarLinea put it.
  if (edtProveedor->isEnabled()) edtProveedor->setFocus();
}

void TfrmPedidoXProveedor::actCancelarExecute() {
  // ConfirmarCancelar is told whether the order has lines, and the window closes only if it
  // returns true.
  if (ConfirmarCancelar(!Pedido.DetallePedidosXProveedor.IsEmpty())) done(mrCancel);
}

// ---------------------------------------------------------------------------
// Keys.

bool TfrmPedidoXProveedor::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusOut) {
    EjecutarAccion("FocusOut", [&] {
      // Leaving the supplier edit loads the catalogue each time, whether or not the text changed.
      // Leaving the quantity only refreshes the subtotal.
      if (objeto == edtProveedor) {
        ProveedoresGrid->hide();
        ProveedorElegido();
      } else if (objeto == edtProducto) {
        edtProductoExit();
      } else if (objeto == edtCantidad) {
        edtPrecioExit();
      }
    });
    // False lets the widget go on with its own focus handling, such as hiding the caret.
    return false;
  }
  return TfrmCompraBase::eventFilter(objeto, evento);
}

// The supplier and product drop-downs.
bool TfrmPedidoXProveedor::TeclaEnLista(QObject* objeto, QKeyEvent* k) {
  const bool esProveedor = objeto == edtProveedor, esProducto = objeto == edtProducto;
  if (!esProveedor && !esProducto) return false;
  QTableView* lista = esProveedor ? ProveedoresGrid : ProductosGrid;
  TkbmMemTable& t = esProveedor ? Pedido.Proveedores : Pedido.Productos;
  // The list is shown for whatever key arrives here, before the key is looked at.
  MostrarDebajo(this, static_cast<QWidget*>(objeto), lista, esProveedor ? 500 : 600, 220);
  if (EsEnter(k)) {
    // Moving the focus raises FocusOut on the edit, and that handler hides the list just shown and
    // loads the supplier or prices the product. Enter therefore needs no work of its own.
    focusNextChild();
    return true;
  }
  // The callback follows a move in the list: a supplier brings its catalogue along at once, while
  // a product only shows its name and is priced on exit.
  return FlechaEnLista(k->key(), t, lista, esProveedor ? "edtProveedorKeyDown" : "edtProductoKeyDown", [&] {
    if (esProveedor)
      ProveedorElegido();
    else
      lblProducto->setText(Q(Pedido.CampoProducto("sNombreProducto")));
  });
}

// Numbers with one decimal separator in the quantity.
bool TfrmPedidoXProveedor::TeclaNumerica(QObject* objeto, QKeyEvent* k) {
  // The quantity is the only number typed here, as price and subtotal are read-only.
  return objeto == edtCantidad && FiltrarImporte(edtCantidad, k, false);
}

// ---------------------------------------------------------------------------

int AbrirPedidoXProveedor(QWidget* owner, bool empresaResponsableInscripta) {
  TfrmPedidoXProveedor f(owner);
  AplicarTema(&f);
  // Must be set before exec, because FormShow copies it into Pedido.
  f.EmpresaResponsableInscripta = empresaResponsableInscripta;
  return f.exec();
}
