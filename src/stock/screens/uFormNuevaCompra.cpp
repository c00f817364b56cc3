/*
 * Enters a supplier's purchase: document data, product or concept lines, taxes and totals. Compra
 * holds the purchase and its rules; the form copies values between it and the controls, and
 * Vincular fills the whole screen from a prepared purchase. A supplier change passes through
 * dsProveedoresDataChange and MostrarTipos, while a product goes from search to price to line and
 * then to the totals. The flag cargando_ marks changes made by the program, so that handlers don't
 * write them back as if typed. Saving runs LeerCampos, then the check for missing data, then
 * Compra.Grabar, and binds the new purchase.
 */
#include "stock/screens/uFormNuevaCompra.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uOperadores.h"
#include "entities/company/uPermisos.h"
#include "platform/Exception.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "stock/screens/uEnlacesStock.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uDynForm2.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// An amount typed or pasted (from a spreadsheet or a PDF invoice): either
// form of the marks is the same money in any locale ("1.234,56" and
// "1,234.56" are 1234.56); what is no amount counts 0.
Currency Importe(const QLineEdit* e) { return LeerImporte(S(e->text())).value_or(Currency()); }

// Passes only the year, month and day, since a date field holds no time of day.
TDateTime FechaDe(const QDateEdit* e) {
  const QDate d = e->date();
  return CodificarFechaHora(d.year(), d.month(), d.day());
}
QDate QFecha(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  return QDate(p.anio, p.mes, p.dia);
}

}  // namespace

using namespace pantallas_pedidos;

// ---------------------------------------------------------------------------

TfrmNuevaCompra::TfrmNuevaCompra(QWidget* owner, bool leerBase)
    : TfrmCompraBase(owner, "NUEVA COMPRA"), leerBase_(leerBase) {
  setObjectName("frmNuevaCompra");
  setWindowTitle("Nueva Compra");
  // An independent window that is not modal: the rest of the program stays usable while a purchase
  // is being entered, and the window keeps above the others.
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
  setModal(false);
  resize(1000, 720);
  // Wraps a method with its routine name through Accion, so slots and actions are connected in one
  // uniform way.
  const auto accion = [this](const char* rutina, void (TfrmNuevaCompra::*f)()) { return Accion(rutina, f); };
  auto nuevaAccion = [&](const char* nombre, const char* texto, void (TfrmNuevaCompra::*f)()) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nombre);
    connect(a, &QAction::triggered, this, accion(nombre, f));
    addAction(a);
    return a;
  };

  // The purchase group.
  auto* gCompra = new QGroupBox(this);
  auto* lc = new QGridLayout(gCompra);
  auto etiqueta = [&](const char* texto, int fila, int col) {
    auto* l = new QLabel(texto, gCompra);
    lc->addWidget(l, fila, col);
    return l;
  };
  btnNuevoProveedor = CrearFilaProveedor(lc, gCompra, 160, true);
  etiqueta("Tipo de Factura:", 1, 0);
  cbTipoFactura = new QComboBox(gCompra);
  cbTipoFactura->setObjectName("cbTipoFactura");
  // The order matters: index 1 stands for concepts both in the change handler and in MostrarTipos.
  // The items are added before the signal is connected, so filling the combo runs no handler.
  cbTipoFactura->addItems({"Productos", "Conceptos"});
  lc->addWidget(cbTipoFactura, 1, 1, 1, 2);
  etiqueta("Documento:", 1, 3);
  cbTipoComprobante = new QComboBox(gCompra);
  cbTipoComprobante->setObjectName("cbTipoComprobante");
  cbTipoComprobante->setMinimumWidth(220);
  lc->addWidget(cbTipoComprobante, 1, 4);
  edtSucursal = new QLineEdit(gCompra);
  edtSucursal->setObjectName("edtSucursal");
  edtSucursal->setMaxLength(4);
  lc->addWidget(edtSucursal, 1, 5);
  etiqueta("Numero:", 1, 6);
  edtNumero = new QLineEdit(gCompra);
  edtNumero->setObjectName("edtNumero");
  edtNumero->setMaxLength(8);
  lc->addWidget(edtNumero, 1, 7);
  auto fecha = [&](const char* nombre) {
    auto* d = new QDateEdit(gCompra);
    d->setObjectName(nombre);
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setMinimumWidth(120);
    return d;
  };
  etiqueta("Fecha:", 2, 0);
  dtpFecha = fecha("dtpFecha");
  lc->addWidget(dtpFecha, 2, 1, 1, 2);
  etiqueta("Contable:", 2, 3);
  dtpContable = fecha("dtpContable");
  lc->addWidget(dtpContable, 2, 4);
  lblAfectarStock = etiqueta("Afectar Stock:", 2, 5);
  lblAfectarStock->setObjectName("lblAfectarStock");
  chkAfectarStock = new QCheckBox(gCompra);
  chkAfectarStock->setObjectName("chkAfectarStock");
  lc->addWidget(chkAfectarStock, 2, 6);
  lblActualizarCosto = etiqueta("Actualizar Costo:", 2, 7);
  lblActualizarCosto->setObjectName("lblActualizarCosto");
  chkActualizarCosto = new QCheckBox(gCompra);
  chkActualizarCosto->setObjectName("chkActualizarCosto");
  lc->addWidget(chkActualizarCosto, 2, 8);
  etiqueta("CAE/CAI:", 3, 0);
  edtCAE = new QLineEdit(gCompra);
  edtCAE->setObjectName("edtCAE");
  edtCAE->setMaxLength(20);
  lc->addWidget(edtCAE, 3, 1, 1, 2);
  etiqueta("Vto.CAE/CAI:", 3, 3);
  dtpVtoCAE = fecha("dtpVtoCAE");
  lc->addWidget(dtpVtoCAE, 3, 4);
  rbContado = new QRadioButton("Contado", gCompra);
  rbContado->setObjectName("rbContado");
  rbCredito = new QRadioButton("Crédito", gCompra);
  rbCredito->setObjectName("rbCredito");
  lc->addWidget(rbContado, 3, 5);
  lc->addWidget(rbCredito, 3, 6);
  cbTipoMovCaja = new QComboBox(gCompra);
  cbTipoMovCaja->setObjectName("cbTipoMovCaja");
  lc->addWidget(cbTipoMovCaja, 3, 7, 1, 2);
  // The two search lists belong to no layout. They float over the form and TeclaEnLista places
  // them under their field.
  dbgProveedores = Grilla(this, "dbgProveedores");
  dbgProveedores->hide();

  // The lines group.
  auto* gLineas = new QGroupBox(this);
  auto* ll = new QVBoxLayout(gLineas);
  dbgCompras = Grilla(gLineas, "dbgCompras");
  dbgCompras->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  dbgCompras->horizontalHeader()->setStretchLastSection(true);
  ll->addWidget(dbgCompras, 1);
  auto* editor = new QHBoxLayout();
  editor->addWidget(new QLabel("Cantidad:", gLineas));
  edtCantidad = new QLineEdit(gLineas);
  edtCantidad->setObjectName("edtCantidad");
  editor->addWidget(edtCantidad);
  cbUnidadesBultos = new QComboBox(gLineas);
  cbUnidadesBultos->setObjectName("cbUnidadesBultos");
  // Index 1 is the package. The price, the label and the new line test for that index, so the
  // order of the items must stay.
  cbUnidadesBultos->addItems({"Unidad", "Bulto"});
  editor->addWidget(cbUnidadesBultos);
  lblProductoCaption = new QLabel("Producto:", gLineas);
  lblProductoCaption->setObjectName("lblProductoCaption");
  editor->addWidget(lblProductoCaption);
  edtProducto = new QLineEdit(gLineas);
  edtProducto->setObjectName("edtProducto");
  edtProducto->setMinimumWidth(220);
  editor->addWidget(edtProducto, 3);
  btnNuevoProducto = new QToolButton(gLineas);
  btnNuevoProducto->setObjectName("btnNuevoProducto");
  btnNuevoProducto->setText("+");
  editor->addWidget(btnNuevoProducto);
  lblProducto = new QLabel(gLineas);
  lblProducto->setObjectName("lblProducto");
  editor->addWidget(lblProducto, 1);
  lblPrecio = new QLabel("Precio Unit.:", gLineas);
  lblPrecio->setObjectName("lblPrecio");
  editor->addWidget(lblPrecio);
  edtPrecio = new QLineEdit(gLineas);
  edtPrecio->setObjectName("edtPrecio");
  editor->addWidget(edtPrecio);
  editor->addWidget(new QLabel("SubTotal", gLineas));
  edtSubTotal = new QLineEdit(gLineas);
  edtSubTotal->setObjectName("edtSubTotal");
  editor->addWidget(edtSubTotal);
  CrearBotonesLinea(gLineas, editor);
  ll->addLayout(editor);
  dbgProductos = Grilla(this, "dbgProductos");
  dbgProductos->hide();

  // The totals, the tax panel, the footer and the actions.
  Armar(gCompra, gLineas, false, accion("actGrabarExecute", &TfrmNuevaCompra::actGrabarExecute),
        accion("actCancelarExecute", &TfrmNuevaCompra::actCancelarExecute),
        accion("actAgregarItem", &TfrmNuevaCompra::actAgregarItemExecute),
        accion("actEliminarItem", &TfrmNuevaCompra::actEliminarItemExecute));
  actNuevoProveedor = nuevaAccion("actNuevoProveedor", "+", &TfrmNuevaCompra::actNuevoProveedorExecute);
  actNuevoProducto = nuevaAccion("actNuevoProducto", "+", &TfrmNuevaCompra::actNuevoProductoExecute);
  actNuevoProveedor->setToolTip("Nuevo Proveedor");
  actNuevoProducto->setToolTip("Nuevo Producto");
  // The tool buttons take their text, tip and click from the actions, so one handler serves both.
  btnNuevoProveedor->setDefaultAction(actNuevoProveedor);
  btnNuevoProducto->setDefaultAction(actNuevoProducto);

  Timer1 = new QTimer(this);
  // Neither timer is a single shot, so each handler stops its own timer on the first tick; without
  // that it would fire again every 20 ms.
  Timer1->setInterval(20);
  Timer2 = new QTimer(this);
  Timer2->setInterval(20);
  connect(Timer1, &QTimer::timeout, this, accion("Timer1Timer", &TfrmNuevaCompra::Timer1Timer));
  connect(Timer2, &QTimer::timeout, this, accion("Timer2Timer", &TfrmNuevaCompra::Timer2Timer));
  // Reacts to program changes as well as typing, so code that clears this field must hold
  // cargando_ to keep the supplier from being searched again.
  connect(edtProveedor, &QLineEdit::textChanged, this, accion("edtProveedorChange", &TfrmNuevaCompra::edtProveedorChange));
  // Only what the user types searches (the program's own clearing does not).
  connect(edtProducto, &QLineEdit::textEdited, this, accion("edtProductoChange", &TfrmNuevaCompra::edtProductoChange));
  connect(cbTipoComprobante, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this, f = accion("cbTipoComprobanteChange", &TfrmNuevaCompra::cbTipoComprobanteChange)](int) {
            if (!cargando_) f();
          });
  connect(cbTipoFactura, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this, f = accion("cbTipoFacturaChange", &TfrmNuevaCompra::cbTipoFacturaChange)](int) {
            if (!cargando_) {
              // Conceptos must be set before the handler runs, because cbTipoFacturaChange reads
              // it from Compra and not from the combo.
              Compra.Conceptos = cbTipoFactura->currentIndex() == 1;
              f();
            }
          });
  connect(cbUnidadesBultos, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [this, f = accion("cbUnidadesBultosChange", &TfrmNuevaCompra::cbUnidadesBultosChange)](int) {
            if (!cargando_) f();
          });
  connect(chkAfectarStock, &QCheckBox::toggled, this,
          accion("chkAfectarStockChange", &TfrmNuevaCompra::chkAfectarStockChange));
  connect(rbContado, &QRadioButton::toggled, this, accion("rbContadoChange", &TfrmNuevaCompra::rbContadoChange));
  connect(cbTipoMovCaja, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
    // Clearing the combo reports index -1, and filling it happens under cargando_; neither may
    // overwrite the type held in Compra.
    if (cargando_ || i < 0) return;
    Compra.idTipoMovCaja = S(cbTipoMovCaja->itemData(i).toString());
    Compra.sTipoMovCaja = S(cbTipoMovCaja->itemText(i));
  });
  // A row picked in a search list is the current supplier or product.
  connect(dbgProveedores, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("dsProveedoresDataChange", [&] {
      // The record moves first, since ProveedorCambiado works on the current supplier. Row 0 is
      // record 1.
      Compra.Proveedores.SetRecNo(i.row() + 1);
      dsProveedoresDataChange();
    });
  });
  connect(dbgProductos, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("dbgProductosClick", [&] {
      Compra.ProductosCompra->SetRecNo(i.row() + 1);
      lblProducto->setText(Q(Compra.ProductosCompra->FieldByName("sNombre").AsString()));
      // The new product may have another package size, so the unit combo, the price and the
      // subtotal are worked out again.
      AcomodarUnidadesBultos();
    });
  });
  // Marks differences at each keystroke. MarcarTotales changes only the style of the fields, so it
  // needs no cargando_ guard.
  for (QLineEdit* e : {edtTotNeto, edtTotImpuestos, edtTotal})
    connect(e, &QLineEdit::textChanged, this, [this] { MarcarTotales(); });
  // eventFilter sees only the objects installed here. A new field with its own rule for keys or
  // focus must be added to this list as well as to the filter.
  for (QObject* o : std::initializer_list<QObject*>{
           edtProveedor, edtProducto, edtSucursal, edtNumero, edtCAE, edtCantidad, edtPrecio, edtSubTotal,
           edtTotNeto, edtTotDescuentos, edtTotImpuestos, edtTotal, dtpFecha, dtpContable, dtpVtoCAE,
           chkAfectarStock, chkActualizarCosto, cbTipoMovCaja, cbTipoComprobante, lblAfectarStock,
           lblActualizarCosto, dbgImpuestos})
    o->installEventFilter(this);

  // FormCreate: the placeholder movement table, an empty purchase.
  AplicarTemaFormulario(this);
}

TfrmNuevaCompra::~TfrmNuevaCompra() {
  // The grids let go of the purchase's tables before they go.
  hide();
  SoltarModelos({dbgProveedores, dbgProductos, dbgCompras, dbgImpuestos});
}

// A null table keeps the one Compra already has.
void TfrmNuevaCompra::AsignarMovCaja(TkbmMemTable* tblMovCaja) {
  if (tblMovCaja != nullptr) Compra.tblMovCaja = tblMovCaja;
}

// With leerBase_ false there is no lookup and everything is allowed. A lookup that throws counts
// as no permission and is logged, so a failed read hides functions instead of opening them.
bool TfrmNuevaCompra::Permiso(const std::string& tabla, const std::string& accion, const std::string& permiso) {
  if (!leerBase_) return true;
  std::string error;
  try {
    return VerificarPermiso(tabla, accion, permiso, error);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmNuevaCompra.Permiso", e.what());
    return false;
  }
}

// ---------------------------------------------------------------------------
// Show and clearing.

void TfrmNuevaCompra::FormShow() {
  if (!leerBase_) {
    Vincular();
    return;
  }
  // Must be known before Vincular, which decides by it whether the product list gets the stock
  // column.
  SinPermisoStock = !Permiso("", "", "actStock");
  // Without the registered link the pointer is null, and actNuevoProductoExecute then skips the
  // reload of the main window's table.
  Compra.ProductosVentana = EnlacesStock.ProductosVentana ? EnlacesStock.ProductosVentana() : nullptr;
  AplicarTemaFormulario(this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    Compra.LimpiarTodo();
    Compra.Preparar();
    Vincular();
  } catch (const std::exception& e) {
    // Vincular may have thrown halfway with the flag set. Left that way, the handlers would ignore
    // what the user does next.
    cargando_ = false;
    // Restored before the message, so the box doesn't open under a wait cursor. The success path
    // has its own restore, and each path runs exactly one.
    QApplication::restoreOverrideCursor();
    Error(std::string("Error iniciando nueva Compra: \n") + e.what());
    return;
  }
  QApplication::restoreOverrideCursor();
}

// The purchase just prepared, into the grids and fields.
void TfrmNuevaCompra::Vincular() {
  cargando_ = true;
  // The grids release the previous models before new ones are built over tables that may have been
  // reloaded.
  SoltarModelos({dbgProveedores, dbgProductos, dbgCompras, dbgImpuestos});
  VincularProveedores(dbgProveedores, Compra.Proveedores);
  // The model is built on the table ProductosCompra points to now; if that pointer changed, the
  // grid would need binding again.
  mProductos_ = new TModeloImportes(*Compra.ProductosCompra, {"rCostoU"}, this);
  mProductos_->SetTitulo("sCodProducto", "Codigo");
  mProductos_->SetTitulo("sNombre", "Producto");
  mProductos_->SetTitulo("rStock", "Stock Actual");
  mProductos_->SetTitulo("rCostoU", "Costo");
  dbgProductos->setModel(mProductos_);
  std::vector<std::string> columnas = {"sCodProducto", "sNombre"};
  if (!SinPermisoStock) columnas.emplace_back("rStock");
  columnas.emplace_back("rCostoU");
  Columnas(dbgProductos, *Compra.ProductosCompra, columnas);
  mLineas_ = new TModeloImportes(Compra.ComprasItems, {"rPrecioU", "rTotal", "rPrecioNeto", "rNeto"}, this);
  mLineas_->SetTitulo("rCantidad", "Cantidad de Unidades");
  mLineas_->SetTitulo("__sCodProducto", "Codigo");
  mLineas_->SetTitulo("__sNombre", "Nombre");
  mLineas_->SetTitulo("sConcepto", "Concepto");
  dbgCompras->setModel(mLineas_);
  // The callback recalculates the purchase and shows the totals after a change in the tax grid.
  VincularImpuestos(Compra.ImpuestosXCompra, [this] {
    Compra.CalcularTotales();
    MostrarTotales();
  });
  cbTipoMovCaja->clear();
  TkbmMemTable& tipos = Compra.TiposMovCaja;
  if (tipos.Active()) {
    // The visible text is the name and the item data carries the id; the change handler reads both
    // back. The table is left on its first record.
    for (tipos.First(); !tipos.Eof(); tipos.Next())
      cbTipoMovCaja->addItem(Q(tipos.FieldByName("sTipoMovCaja").AsString()), Q(tipos.FieldByName("id").AsString()));
    tipos.First();
  }
  cbTipoMovCaja->setCurrentIndex(cbTipoMovCaja->count() > 0 ? 0 : -1);
  const bool costo = Permiso("Productos", "UPDATE");
  chkActualizarCosto->setVisible(costo);
  lblActualizarCosto->setVisible(costo);
  // Hiding the box is not enough: without the permission the option itself is turned off, and
  // MostrarDocumento then shows it unticked for LeerCampos to read.
  if (!costo) Compra.ActualizarCosto = false;
  edtProveedor->clear();
  cargando_ = false;
  // From here on cargando_ is off. MostrarTipos comes before the operator's permissions, which
  // also depend on Compra.Conceptos.
  LimpiarLinea();
  MostrarDocumento();
  MostrarTipos();
  AcomodarInterfazAlOperador();
  AcomodarUnidadesBultos();
  edtProveedor->setFocus();
}

// The document fields of a purchase just started.
void TfrmNuevaCompra::MostrarDocumento() {
  // The earlier value is kept and put back instead of plain false, so a call made while a caller
  // is already loading doesn't end that caller's guard. The same pattern is used throughout the
  // form.
  const bool antes = cargando_;
  cargando_ = true;
  chkActualizarCosto->setChecked(Compra.ActualizarCosto);
  rbContado->setChecked(Compra.Contado);
  rbCredito->setChecked(!Compra.Contado);
  edtSucursal->setText(Q(Compra.Sucursal));
  edtNumero->setText(Q(Compra.Numero));
  edtCAE->setText(Q(Compra.CAE));
  dtpFecha->setDate(QFecha(Compra.Fecha));
  dtpContable->setDate(QFecha(Compra.Contable));
  dtpVtoCAE->setDate(QFecha(Compra.VtoCAE));
  cargando_ = antes;
}

// The supplier, its document types and the kind, into the controls.
void TfrmNuevaCompra::MostrarTipos() {
  const bool antes = cargando_;
  cargando_ = true;
  cbTipoComprobante->clear();
  for (const auto& t : Compra.TiposDoc) cbTipoComprobante->addItem(Q(t));
  // If TipoDoc is not in the list, the combo stays on its first item, and cbTipoComprobanteChange
  // below then writes that item into Compra, provided no caller is loading.
  cbTipoComprobante->setCurrentText(Q(Compra.TipoDoc));
  cbTipoFactura->setCurrentIndex(Compra.Conceptos ? 1 : 0);
  cbTipoFactura->setEnabled(Compra.TipoFacturaHabilitado && !Compra.Bloqueado);
  chkAfectarStock->setChecked(Compra.AfectarStock);
  lblProveedor->setText(Q(Compra.CampoProveedor("sRazonSocial")));
  lblCUIT->setText(Q(Compra.CampoProveedor("sCUIT")));
  // Restored before the handlers are called: with the flag still set they would adjust the screen
  // without updating Compra.
  cargando_ = antes;
  cbTipoComprobanteChange();
  cbTipoFacturaChange();
  chkAfectarStockChange();
  rbContadoChange();
  MostrarTotales();
}

void TfrmNuevaCompra::LimpiarLinea() {
  edtProducto->clear();
  edtCantidad->clear();
  edtPrecio->clear();
  edtSubTotal->clear();
  // Focus is asked for only when the field can take it; during binding the window may not be
  // visible yet.
  if (edtCantidad->isVisible() && edtCantidad->isEnabled()) edtCantidad->setFocus();
  // Forgets the last costed product, so choosing the same product for the next line fills its
  // price again.
  Compra.UltimoProductoCosteado.clear();
}

// Clears the text without a search: the change signal arrives while cargando_ is set and
// edtProveedorChange returns at once, leaving the purchase's supplier alone.
void TfrmNuevaCompra::LimpiarProveedor() {
  const bool antes = cargando_;
  cargando_ = true;
  edtProveedor->clear();
  cargando_ = antes;
}

void TfrmNuevaCompra::AcomodarInterfazAlOperador() {
  // A new product needs the permission, a registered NuevoProducto link and a purchase of
  // products, not concepts. cbTipoFacturaChange applies the same three conditions and must stay in
  // step.
  actNuevoProducto->setVisible(Permiso("Productos", "INSERT") && static_cast<bool>(EnlacesStock.NuevoProducto) &&
                               !Compra.Conceptos);
  actNuevoProveedor->setVisible(Permiso("Proveedores", "INSERT"));
  if (!leerBase_) return;
  btnNuevoProducto->setVisible(actNuevoProducto->isVisible());
  btnNuevoProveedor->setVisible(actNuevoProveedor->isVisible());
  AcomodarAcciones("TfrmNuevaCompra.AcomodarInterfazAlOperador");
}

// ---------------------------------------------------------------------------
// Supplier and document.

void TfrmNuevaCompra::edtProveedorChange() {
  if (cargando_) return;
  // Filtering can leave another supplier current, so the change is handled just like a pick from
  // the list.
  Compra.FiltrarProveedores(S(edtProveedor->text()));
  dsProveedoresDataChange();
}

void TfrmNuevaCompra::dsProveedoresDataChange() {
  // Compra settles the data that depends on the supplier first; MostrarTipos then shows the
  // result.
  Compra.ProveedorCambiado();
  MostrarTipos();
}

// Also called directly by MostrarTipos, to bring the screen in line with the document. Taxes are
// shown only when the document itemises them, and the tax panel is closed when it doesn't.
void TfrmNuevaCompra::cbTipoComprobanteChange() {
  if (!cargando_ && cbTipoComprobante->currentIndex() >= 0) {
    Compra.TipoDoc = S(cbTipoComprobante->currentText());
    // TipoDoc is set first, so Compra reacts to the new type and ImpuestosItemizados below answers
    // for it.
    Compra.TipoComprobanteCambiado();
  }
  const bool itemizados = Compra.ImpuestosItemizados();
  edtTotImpuestos->setVisible(itemizados);
  lblImpuestos->setVisible(itemizados);
  btnDetalleImpuestos->setVisible(itemizados);
  if (!itemizados) pnlImpuestos->hide();
  if (Compra.TipoDoc == kRemitoCompra) {
    const bool antes = cargando_;
    cargando_ = true;
    cbTipoFactura->setCurrentIndex(0);
    cargando_ = antes;
    cbTipoFacturaChange();
    cbTipoFactura->setEnabled(false);
  }
  AjustarGrillaLineas();
}

// The lines grid follows the kind (code and name, or the concept) and the
// document (net prices while taxes are itemised, gross otherwise).
void TfrmNuevaCompra::AjustarGrillaLineas() {
  // There is no lines model before the first Vincular.
  if (mLineas_ == nullptr) return;
  const bool itemizados = Compra.ImpuestosItemizados();
  Columnas(dbgCompras, Compra.ComprasItems,
           {"rCantidad", Compra.Conceptos ? "sConcepto" : "__sCodProducto", Compra.Conceptos ? "" : "__sNombre",
            itemizados ? "rPrecioNeto" : "rPrecioU", itemizados ? "rNeto" : "rTotal"});
  // The caption goes to whichever price column is in use: an itemised document heads rPrecioNeto
  // with "Precio por Unidad", another one heads rPrecioU with it.
  mLineas_->SetTitulo(itemizados ? "rPrecioNeto" : "rPrecioU", "Precio por Unidad");
  mLineas_->SetTitulo(itemizados ? "rNeto" : "rTotal", "Subtotal");
}

// Adapts captions and visibility to Compra.Conceptos and changes no purchase data itself. A
// concept touches no product, so the product name, the stock box and the new product button
// disappear.
void TfrmNuevaCompra::cbTipoFacturaChange() {
  const bool conceptos = Compra.Conceptos;
  lblProductoCaption->setText(conceptos ? "Concepto" : "Producto");
  lblProducto->setVisible(!conceptos);
  chkAfectarStock->setVisible(!conceptos);
  lblAfectarStock->setVisible(!conceptos);
  actNuevoProducto->setVisible(!conceptos && static_cast<bool>(EnlacesStock.NuevoProducto) &&
                               Permiso("Productos", "INSERT"));
  btnNuevoProducto->setVisible(actNuevoProducto->isVisible());
  AjustarGrillaLineas();
}

void TfrmNuevaCompra::edtSucursalExit() {
  // The formatted text goes back to the field first and is then read into Compra, so both hold the
  // same form. The number field does likewise.
  edtSucursal->setText(Q(FormatoSucursalCompra(S(edtSucursal->text()))));
  Compra.Sucursal = S(edtSucursal->text());
}

void TfrmNuevaCompra::edtNumeroExit() {
  edtNumero->setText(Q(FormatoNumeroCompra(S(edtNumero->text()))));
  Compra.Numero = S(edtNumero->text());
}

void TfrmNuevaCompra::chkAfectarStockChange() {
  // The guard covers only the write to Compra; the bold red label follows the box also when the
  // program sets it.
  if (!cargando_) Compra.AfectarStock = chkAfectarStock->isChecked();
  QFont f = lblAfectarStock->font();
  f.setBold(chkAfectarStock->isChecked());
  lblAfectarStock->setFont(f);
  lblAfectarStock->setStyleSheet(chkAfectarStock->isChecked() ? "color: red;" : "");
}

void TfrmNuevaCompra::rbContadoChange() {
  if (!cargando_) Compra.Contado = rbContado->isChecked();
  // The cash movement type applies to a cash purchase, so its combo hides with "Crédito".
  cbTipoMovCaja->setVisible(rbContado->isChecked());
}

// ---------------------------------------------------------------------------
// Products and lines.

void TfrmNuevaCompra::edtProductoChange() {
  // With concepts the text is the description of the line itself, so no product is looked up.
  if (cargando_ || Compra.Conceptos) return;
  Compra.BuscarProducto(S(edtProducto->text()));
  if (Compra.HayProducto()) {
    // Records count from 1 and grid rows from 0: record 7 selects row 6.
    dbgProductos->selectRow(Compra.ProductosCompra->RecNo() - 1);
    lblProducto->setText(Q(Compra.ProductosCompra->FieldByName("sNombre").AsString()));
  }
}

// Ends the product search: it hides the list, proposes the cost and moves to the price. Timer1
// calls it shortly after the product field loses the focus.
void TfrmNuevaCompra::CerrarListadoDeProductos() {
  dbgProductos->hide();
  if (!Compra.Conceptos && Compra.HayProducto() &&
      Compra.ProductosCompra->FieldByName("id").AsString() != Compra.UltimoProductoCosteado) {
    Currency precio = Compra.PrecioDeCosto();
    // The cost is per unit. With packages of 6 and a cost of 12.50 the field shows the package
    // price, 75.00.
    if (cbUnidadesBultos->currentIndex() == 1) precio = precio.PorFactor(Compra.UnidadesPorBulto());
    edtPrecio->setText(Q(FormatearMoneda(precio)));
    edtPrecio->selectAll();
  }
  if (edtPrecio->isVisible() && edtPrecio->isEnabled()) edtPrecio->setFocus();
}

// Offers the package only when a product has more than one unit per package. Otherwise the combo
// goes back to "Unidad" before hiding, so an earlier choice of "Bulto" can't multiply the price of
// this product.
void TfrmNuevaCompra::AcomodarUnidadesBultos() {
  const bool bultos = Compra.UnidadesPorBulto() > 1;
  cbUnidadesBultos->setVisible(bultos);
  if (!bultos) {
    const bool antes = cargando_;
    cargando_ = true;
    cbUnidadesBultos->setCurrentIndex(0);
    cargando_ = antes;
  }
  // Called by hand because the index change above is guarded, and because price and subtotal must
  // follow the product even when the index stays the same.
  cbUnidadesBultosChange();
}

void TfrmNuevaCompra::cbUnidadesBultosChange() {
  const bool bulto = cbUnidadesBultos->currentIndex() == 1;
  lblPrecio->setText(bulto ? "Precio Bulto:" : "Precio Unit.:");
  // Switching between unit and package starts again from the product's cost, replacing what the
  // price field held. Without a product, or with concepts, the typed price stays and only the
  // subtotal is recalculated.
  if (Compra.HayProducto() && !Compra.Conceptos) {
    Currency precio = Compra.PrecioDeCosto();
    if (bulto) precio = precio.PorFactor(Compra.UnidadesPorBulto());
    edtPrecio->setText(Q(FormatearMoneda(precio)));
  }
  edtPrecioExit();
}

// Subtotal from quantity and price: 3 at 10.50 gives 31.50. A blank or unreadable quantity counts
// as 0 and gives a subtotal of 0.
void TfrmNuevaCompra::edtPrecioExit() {
  const double precio = Importe(edtPrecio).ToDouble();
  const double cantidad = StrToFloatSeguro(S(edtCantidad->text()), 0);
  edtSubTotal->setText(Q(FormatearMonedaSinMiles(Currency::FromDouble(precio * cantidad),
                                                  std::clamp(LocalPOS.iCantidadDecimales, 0, 4))));
}

// The reverse way: the price comes from a typed subtotal, so 31.50 for 3 units gives 10.50. A
// subtotal of 0 or less leaves the price untouched, and a quantity of 0 sets it to "0" instead of
// dividing.
void TfrmNuevaCompra::edtSubTotalExit() {
  const double subtotal = Importe(edtSubTotal).ToDouble();
  if (subtotal <= 0) return;
  const double cantidad = StrToFloatSeguro(S(edtCantidad->text()), 0);
  edtPrecio->setText(cantidad == 0 ? "0"
                                   : Q(FormatearMonedaSinMiles(Currency::FromDouble(subtotal / cantidad),
                                                               std::clamp(LocalPOS.iCantidadDecimales, 0, 4))));
}

// The quantity, price and text are handed to Compra inside AgregarLinea. When that returns false
// the method stops, so the fields keep what was typed for correction.
void TfrmNuevaCompra::actAgregarItemExecute() {
  if (!AgregarLinea([this] {
        Compra.AgregarItem(StrToFloatSeguro(S(edtCantidad->text()), 0), Importe(edtPrecio),
                           cbUnidadesBultos->isVisible() && cbUnidadesBultos->currentIndex() == 1,
                           S(edtProducto->text()));
      }))
    return;
  // RecordCount() - 1 is the last row of the grid: after the third line, row 2 is selected.
  dbgCompras->selectRow(Compra.ComprasItems.RecordCount() - 1);
  LimpiarLinea();
  // The lines can change what is locked, so the types, the enabled controls and the totals are
  // shown again.
  MostrarTipos();
}

void TfrmNuevaCompra::actEliminarItemExecute() {
  Compra.EliminarItem();
  MostrarTipos();
}

// ---------------------------------------------------------------------------
// Totals.

void TfrmNuevaCompra::MarcarDiferencia(QLineEdit* campo, Currency calculado) {
  const double typed = Redondear(2, Importe(campo).ToDouble());
  const bool distinto = typed != Redondear(2, calculado.ToDouble());
  campo->setStyleSheet(distinto ? "color: red;" : "");
}

void TfrmNuevaCompra::MostrarTotales() {
  // Writes Compra's Campo values into the four fields, and skips that while loading. The line
  // count, the marks and the locks below are refreshed in either case.
  if (!cargando_) {
    const bool antes = cargando_;
    cargando_ = true;
    edtTotNeto->setText(Q(FormatearMoneda(Compra.CampoNeto)));
    edtTotDescuentos->setText(Q(FormatearMoneda(Compra.CampoDescuentos)));
    edtTotImpuestos->setText(Q(FormatearMoneda(Compra.CampoImpuestos)));
    edtTotal->setText(Q(FormatearMoneda(Compra.CampoTotal)));
    cargando_ = antes;
  }
  if (mLineas_ != nullptr) mLineas_->SetPie("__sCodProducto", QString::number(Compra.ComprasItems.RecordCount()));
  MarcarTotales();
  // While Compra is locked, the supplier, document type and purchase kind can't be changed. The
  // kind also needs TipoFacturaHabilitado.
  const bool libre = !Compra.Bloqueado;
  edtProveedor->setEnabled(libre);
  cbTipoComprobante->setEnabled(libre);
  cbTipoFactura->setEnabled(libre && Compra.TipoFacturaHabilitado);
}

// A typed net, taxes or total that differs from the computed one, in red.
void TfrmNuevaCompra::MarcarTotales() {
  MarcarDiferencia(edtTotNeto, Compra.TotalNeto);
  MarcarDiferencia(edtTotImpuestos, Compra.TotalImpuestos);
  MarcarDiferencia(edtTotal, Compra.TotalCompra);
}

// Runs on leaving the net, discount or tax field: the typed amounts go to Compra, which works out
// the total again. MostrarTotales then rewrites the fields, so they also return in money format.
// Leaving the total itself doesn't come here, so a typed total stays until LeerCampos reads it.
void TfrmNuevaCompra::CalcularTotal() {
  Compra.CampoNeto = Importe(edtTotNeto);
  Compra.CampoDescuentos = Importe(edtTotDescuentos);
  Compra.CampoImpuestos = Importe(edtTotImpuestos);
  Compra.CalcularTotal();
  const bool antes = cargando_;
  cargando_ = true;
  edtTotal->setText(Q(FormatearMoneda(Compra.CampoTotal)));
  cargando_ = antes;
  MostrarTotales();
}

void TfrmNuevaCompra::Timer1Timer() {
  // Stopped before the list is closed, because the timer repeats and closing the list moves the
  // focus.
  Timer1->stop();
  CerrarListadoDeProductos();
}

void TfrmNuevaCompra::Timer2Timer() {
  Timer2->stop();
  dbgProveedores->hide();
}

// ---------------------------------------------------------------------------
// Save and cancel.

void TfrmNuevaCompra::LeerCampos() {
  Compra.Sucursal = S(edtSucursal->text());
  Compra.Numero = S(edtNumero->text());
  Compra.CAE = S(edtCAE->text());
  Compra.Fecha = FechaDe(dtpFecha);
  Compra.Contable = FechaDe(dtpContable);
  Compra.VtoCAE = FechaDe(dtpVtoCAE);
  // The box is hidden for concepts but may still be ticked, so the kind is checked as well: a
  // concept purchase never asks to move stock.
  Compra.AfectarStock = chkAfectarStock->isChecked() && !Compra.Conceptos;
  Compra.ActualizarCosto = chkActualizarCosto->isChecked();
  Compra.Contado = rbContado->isChecked();
  Compra.CampoNeto = Importe(edtTotNeto);
  Compra.CampoDescuentos = Importe(edtTotDescuentos);
  Compra.CampoImpuestos = Importe(edtTotImpuestos);
  Compra.CampoTotal = Importe(edtTotal);
}

bool TfrmNuevaCompra::DatosCompletos() { return AvisarFaltantes(Compra.DatosFaltantes()); }

void TfrmNuevaCompra::actGrabarExecute() {
  // Must come before the check, since DatosFaltantes examines Compra and not the controls.
  LeerCampos();
  if (!DatosCompletos()) return;
  // When the save is not completed the method stops, leaving the typed purchase on the screen.
  if (!GrabarConfirmado([this] { return Compra.Grabar(); }, "Error guardando Compra: \n")) return;
  // The save started a new purchase: into the screen.
  Vincular();
  if (edtProveedor->isEnabled()) edtProveedor->setFocus();
}

void TfrmNuevaCompra::actCancelarExecute() {
  // Passes whether there are lines to lose. A negative answer keeps the purchase and the window as
  // they are.
  if (!ConfirmarCancelar(!Compra.ComprasItems.IsEmpty())) return;
  LimpiarProveedor();
  setResult(mrCancel);
  close();
}

void TfrmNuevaCompra::closeEvent(QCloseEvent* e) {
  // The window object can be shown again later, so the supplier text is cleared on closing
  // whichever way it is closed.
  LimpiarProveedor();
  TfrmBase::closeEvent(e);
}

// ---------------------------------------------------------------------------
// New supplier or product.

void TfrmNuevaCompra::actNuevoProveedorExecute() {
  const std::string codigo = SiguienteCodigoProveedor();
  // The id is created here, before the dialog, so the same value can find the new row after the
  // reload.
  const std::string id = NuevoGUID();
  auto dialogo = std::make_unique<TfrmDynForm2>(this);
  TkbmMemTable tabla;
  if (!CreaEstructura("Proveedores", tabla)) throw Exception("No se puede crear la estructura de Proveedores");
  if (!tabla.Active()) tabla.Open();
  auto item = [&](const std::string& titulo, const std::string& campo, int tipo, int modo = 0) {
    dialogo->AgregarItem(std::make_unique<TDynFormItem>(titulo, campo, tipo, false, true, modo));
  };
  item(id, "id", 0);
  item(LocalPOS.idEmpresa, "idEmpresa", 0);
  item("Codigo", "sCodProveedor", 2);
  item("Razon Social", "sRazonSocial", 2);
  item("Domicilio", "sDomicilio", 2);
  item("Localidad", "sLocalidad", 2);
  item("Telefono", "sTelefono", 2);
  item("eMail", "sEmail", 2);
  item("Condicion de IVA", "sCondicionIVATitle", 1);
  item("", "sCondicionIVA", 5, 1);
  item("CUIT", "sCuit", 2);
  // The document field appears only if both the loaded suppliers and the new table have it, since
  // not every structure need include the column.
  const bool documento = Compra.Proveedores.FindField("sDocumento") != nullptr && tabla.FindField("sDocumento");
  if (documento) item("Documento", "sDocumento", 2);
  item("Provee Productos", "bDeProductos", 6);
  item("Provee Servicios", "bDeServicios", 6);
  item("Activo", "bActivo", 6);
  dialogo->Construir("Proveedores", &tabla, 1);
  if (auto* c = dialogo->BuscarControl("sCodProveedor")) {
    // The search may return the line edit itself or a container around it; both cases are handled.
    // The combo and the check boxes below follow the same approach.
    if (auto* e = qobject_cast<QLineEdit*>(c); e != nullptr)
      e->setText(Q(codigo));
    else if (auto* interno = c->findChild<QLineEdit*>())
      interno->setText(Q(codigo));
  }
  if (auto* c = dialogo->BuscarControl("sCondicionIVA")) {
    QComboBox* combo = qobject_cast<QComboBox*>(c);
    if (combo == nullptr) combo = c->findChild<QComboBox*>();
    if (combo != nullptr) {
      combo->clear();
      combo->addItems({"Responsable Inscripto", "Monotributista", "Eventual"});
      // Index 1 preselects "Monotributista", the second of the three choices.
      combo->setCurrentIndex(1);
    }
  }
  for (const char* campo : {"bDeProductos", "bDeServicios", "bActivo"})
    if (auto* c = dialogo->BuscarControl(campo)) {
      QCheckBox* chk = qobject_cast<QCheckBox*>(c);
      if (chk == nullptr) chk = c->findChild<QCheckBox*>();
      if (chk != nullptr) chk->setChecked(true);
    }
  // Kept before the dialog opens, so the list can be filtered again by the same text after the
  // reload.
  const std::string filtro = S(edtProveedor->text());
  if (dialogo->exec() == mrOk) {
    std::string error;
    if (AgregarRegistro("Proveedores", "id", tabla, error)) {
      // The reload takes active suppliers without a DeletedOn date and replaces the rows of the
      // list, so the filter and the columns have to be applied again.
      CargarQueryDesdeFS("SELECT * FROM Proveedores where bActivo='T' AND DeletedOn IS NULL ORDER BY sRazonSocial",
                         Compra.Proveedores);
      Compra.Proveedores.First();
      Compra.FiltrarProveedores(filtro);
      // Located after filtering, so the new supplier becomes current when it matches the typed
      // text. The supplier change is then handled for whichever row is current.
      if (!Compra.Proveedores.IsEmpty()) Compra.Proveedores.Locate("id", {TValor::Texto(id)});
      Columnas(dbgProveedores, Compra.Proveedores, {"sCodProveedor", "sRazonSocial", "sDomicilio"});
      dsProveedoresDataChange();
    } else {
      Error("Error guardando el proveedor: \n" + error);
    }
  }
}

// Opens the registered product editor and afterwards reloads the main window's product table, if
// there is one and it is open. Without a registered editor nothing happens.
void TfrmNuevaCompra::actNuevoProductoExecute() {
  if (!EnlacesStock.NuevoProducto) return;
  EnlacesStock.NuevoProducto(*Compra.ProductosCompra, this);
  // The main window's copy reloaded, back on the row it was on.
  TkbmMemTable* p = Compra.ProductosVentana;
  if (p == nullptr || !p->Active()) return;
  try {
    std::string id;
    // The id is kept as text because closing the table loses its position; a record number could
    // point to another product after the reload.
    if (!p->IsEmpty() && p->FindField("id")) id = p->FieldByName("id").AsString();
    p->Close();
    CreaEstructura("Productos", *p);
    CargarTablaEnMemoria("Productos", *p);
    if (!id.empty() && p->FindField("id")) p->Locate("id", {TValor::Texto(id)});
  } catch (const std::exception& e) {
    // A failed reload is only logged, so the purchase being entered goes on.
    LogErrorRutina("TfrmNuevaCompra.actNuevoProductoExecute", e.what());
  }
}

// ---------------------------------------------------------------------------
// Keys.

bool TfrmNuevaCompra::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tipo = evento->type();
  // A click on the label toggles its check box, as a plain QLabel has no link to it. The toggle
  // signal then updates Compra in the case of the stock box.
  if (tipo == QEvent::MouseButtonRelease && (objeto == lblAfectarStock || objeto == lblActualizarCosto)) {
    QCheckBox* c = objeto == lblAfectarStock ? chkAfectarStock : chkActualizarCosto;
    c->setChecked(!c->isChecked());
    return true;
  }
  if (tipo == QEvent::FocusOut) {
    EjecutarAccion("FocusOut", [&] {
      // The lists are closed by a timer and not at once, so the focus change in progress can
      // finish first. Closing the product list moves the focus to the price, which would otherwise
      // happen in the middle of that change.
      if (objeto == edtProveedor) Timer2->start();
      else if (objeto == edtProducto) Timer1->start();
      else if (objeto == edtSucursal) edtSucursalExit();
      else if (objeto == edtNumero) edtNumeroExit();
      else if (objeto == edtPrecio || objeto == edtCantidad) edtPrecioExit();
      else if (objeto == edtSubTotal) edtSubTotalExit();
      else if (objeto == edtTotNeto || objeto == edtTotImpuestos || objeto == edtTotDescuentos) CalcularTotal();
    });
    return false;
  }
  if (tipo == QEvent::FocusIn && objeto == edtTotImpuestos) {
    // Entering the tax field opens the detail panel, where the taxes can be edited one by one.
    pnlImpuestos->show();
    return false;
  }
  return TfrmCompraBase::eventFilter(objeto, evento);
}

// The supplier and product drop-downs.
bool TfrmNuevaCompra::TeclaEnLista(QObject* objeto, QKeyEvent* k) {
  const int key = k->key();
  if (objeto == edtProveedor) {
    MostrarDebajo(this, edtProveedor, dbgProveedores, 500, 200);
    // An arrow key moves through the suppliers, and each move counts as a supplier change. The
    // types and totals therefore follow the highlighted row before Enter is pressed.
    if (FlechaEnLista(key, Compra.Proveedores, dbgProveedores, "edtProveedorKeyDown",
                      [this] { dsProveedoresDataChange(); }))
      return true;
    if (EsEnter(k)) {
      cbTipoComprobante->setFocus();
      return true;
    }
    return false;
  }
  if (objeto != edtProducto) return false;
  // The list opens for products only; with concepts the field is free text.
  if (!Compra.Conceptos) MostrarDebajo(this, edtProducto, dbgProductos, 600, 220);
  if (EsEnter(k)) {
    EjecutarAccion("edtProductoKeyDown", [&] {
      // The quantity field is filled from CantidadLeida when that is above 1 or the field is
      // blank. A typed quantity of 5 stays if CantidadLeida is 1 and is replaced if it is 12.
      if (Compra.CantidadLeida > 1 || RecortarBlancos(S(edtCantidad->text())).empty()) {
        // In the separators the screen reads back (never the C locale's
        // "." that es_AR would take for a thousands mark).
        char b[64];
        // Writes up to 10 significant digits without trailing zeros: 12 becomes "12" and 2.5
        // becomes "2.5", before the separator is adapted.
        std::snprintf(b, sizeof b, "%.10g", Compra.CantidadLeida);
        edtCantidad->setText(Q(NormalizarSeparadorDecimal(b)));
      }
      // Moving on takes the focus from the product field, which starts Timer1; that timer then
      // closes the list and proposes the price.
      focusNextChild();
      AcomodarUnidadesBultos();
    });
    return true;
  }
  TkbmMemTable& p = *Compra.ProductosCompra;
  // Arrows count only while the list is visible. Each move refreshes the name, the package choice
  // and the price for the highlighted product.
  return dbgProductos->isVisible() && FlechaEnLista(key, p, dbgProductos, "edtProductoKeyDown", [&] {
           lblProducto->setText(Q(p.FieldByName("sNombre").AsString()));
           AcomodarUnidadesBultos();
         });
}

// Digits only in the document fields; numbers with one decimal separator
// in the amount fields.
bool TfrmNuevaCompra::TeclaNumerica(QObject* objeto, QKeyEvent* k) {
  const QString t = k->text();
  // Backspace, keys without text and control characters are let through, so editing keys and
  // shortcuts such as Ctrl+V keep working.
  if (t.isEmpty() || k->key() == Qt::Key_Backspace || !t.at(0).isPrint()) return false;
  // True means the key is refused: in the number field "7" gives false and is typed, while "A"
  // gives true.
  if (objeto == edtSucursal || objeto == edtNumero || objeto == edtCAE) return !t.at(0).isDigit();
  auto* e = qobject_cast<QLineEdit*>(objeto);
  const bool numerico = e == edtCantidad || e == edtPrecio || e == edtSubTotal || e == edtTotNeto ||
                        e == edtTotDescuentos || e == edtTotImpuestos || e == edtTotal;
  // For a field outside this list numerico is false and the key passes unfiltered.
  return numerico && FiltrarImporte(e, k, true);
}

// ---------------------------------------------------------------------------

TfrmNuevaCompra* MostrarNuevaCompra(QWidget* ventana, TkbmMemTable* tblMovCaja) {
  // The existing window is found by the object name set in the constructor, so the two strings
  // must stay equal. With a null ventana there is nothing to search and a new window is created.
  TfrmNuevaCompra* f = ventana != nullptr ? ventana->findChild<TfrmNuevaCompra*>("frmNuevaCompra") : nullptr;
  if (f == nullptr) f = new TfrmNuevaCompra(ventana);
  // A purchase being entered stays: the kept window only comes to the front.
  if (f->isVisible()) {
    f->raise();
    f->activateWindow();
    return f;
  }
  // The cash table is handed over before show(), so it is in place when the purchase is prepared.
  // A window that is already visible returns earlier and keeps the table it has.
  f->AsignarMovCaja(tblMovCaja);
  f->show();
  f->raise();
  f->activateWindow();
  return f;
}
