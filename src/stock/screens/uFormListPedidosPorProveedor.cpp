/*
 * Shows the orders of one supplier and the lines of one order, in three grids over the tables of
 * Lista. Typing filters the suppliers; picking one, or leaving the field, loads its orders, and
 * picking an order loads its lines. After each of these steps MostrarProveedor brings the labels
 * and grid columns up to date. Lista keeps the current record of each table, so a handler moves
 * that record before it asks for a load. The grid models point into Lista's tables and must be
 * gone before Lista is destroyed.
 */
#include "stock/screens/uFormListPedidosPorProveedor.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/globales.h"
#include "platform/TModeloTabla.h"
#include "stock/screens/uFormPedidoXProveedor.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

using namespace pantallas_pedidos;

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// With leerBase false, FormShow skips Lista.Preparar and binds whatever Lista already holds.
TfrmListPedidosPorProveedor::TfrmListPedidosPorProveedor(QWidget* owner, bool leerBase)
    : TfrmBase(owner), leerBase_(leerBase) {
  setObjectName("frmListPedidosPorProveedor");
  setWindowTitle("Listado de Pedidos por Proveedor");
  resize(900, 640);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Listado de Pedidos por Proveedor");
  auto* g = new QGroupBox(this);
  auto* lg = new QGridLayout(g);
  lg->addWidget(new QLabel("Proveedor:", g), 0, 0);
  edtProveedor = new QLineEdit(g);
  edtProveedor->setObjectName("edtProveedor");
  lg->addWidget(edtProveedor, 0, 1);
  lblProveedor = new QLabel(g);
  lblProveedor->setObjectName("lblProveedor");
  lg->addWidget(lblProveedor, 0, 2);
  lg->addWidget(new QLabel("CUIT:", g), 0, 3);
  lblCUIT = new QLabel(g);
  lblCUIT->setObjectName("lblCUIT");
  lg->addWidget(lblCUIT, 0, 4);
  dbgPedidos = Grilla(this, "dbgPedidos");
  dbgDetallePedidos = Grilla(this, "dbgDetallePedidos");
  ProveedoresGrid = Grilla(this, "ProveedoresGrid");
  // The supplier list is in no layout: it floats, and eventFilter places it under the field when a
  // key is pressed.
  ProveedoresGrid->hide();
  btnCancelar = new QPushButton("Salir", this);
  btnCancelar->setObjectName("btnCancelar");
  auto* pie = new QHBoxLayout();
  pie->addStretch(1);
  pie->addWidget(btnCancelar);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->addWidget(Header);
  capas->addWidget(g);
  capas->addWidget(dbgPedidos, 1);
  capas->addWidget(dbgDetallePedidos, 1);
  capas->addLayout(pie);
  connect(edtProveedor, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("edtProveedorChange", [this] { edtProveedorChange(); }); });
  connect(ProveedoresGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("ProveedoresGridCellClick", [&] {
      // Grid rows count from 0 and records from 1, so the first row is record 1. The record must
      // move first, since ProveedorElegido loads the orders of the current supplier.
      Lista.Proveedores.SetRecNo(i.row() + 1);
      ProveedorElegido();
    });
  });
  connect(dbgPedidos, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("dbgPedidosCellClick", [&] {
      Lista.PedidosXProveedor.SetRecNo(i.row() + 1);
      dbgPedidosCellClick();
    });
  });
  connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
  edtProveedor->installEventFilter(this);
  dbgPedidos->installEventFilter(this);
  AplicarTemaFormulario(this);
}

TfrmListPedidosPorProveedor::~TfrmListPedidosPorProveedor() {
  // Hidden first, so that a focus-out raised by hiding still finds the grids and models in place.
  hide();
  for (QTableView* g : {dbgPedidos, dbgDetallePedidos, ProveedoresGrid}) g->setModel(nullptr);
  // The models are children of the form, and Qt would delete them only after the member Lista,
  // whose tables they refer to, is gone. They are deleted here while the tables still exist.
  for (auto* m : {mProveedores_, mPedidos_, mDetalle_}) delete m;
}

void TfrmListPedidosPorProveedor::FormShow() {
  if (leerBase_) {
    try {
      Lista.Preparar();
    } catch (const std::exception& e) {
      // A failed read is logged and the window still opens; Vincular runs either way.
      LogErrorRutina("TfrmListPedidosPorProveedor.FormShow", e.what());
    }
  }
  Vincular();
}

// Builds one model per table. The grids let go of the old models before these are deleted; on the
// first call the pointers are null, which setModel and delete both accept.
void TfrmListPedidosPorProveedor::Vincular() {
  for (QTableView* g : {dbgPedidos, dbgDetallePedidos, ProveedoresGrid}) g->setModel(nullptr);
  for (auto* m : {mProveedores_, mPedidos_, mDetalle_}) delete m;
  mProveedores_ = new TModeloTabla(Lista.Proveedores, this);
  mProveedores_->SetTitulo("sCodProveedor", "Codigo");
  mProveedores_->SetTitulo("sRazonSocial", "Nombre");
  mProveedores_->SetTitulo("sDomicilio", "Domicilio");
  ProveedoresGrid->setModel(mProveedores_);
  Columnas(ProveedoresGrid, Lista.Proveedores, {"sCodProveedor", "sRazonSocial", "sDomicilio"});
  mPedidos_ = new TModeloTabla(Lista.PedidosXProveedor, this);
  for (const auto& [c, t] : {std::pair{"Creacion", "Fecha"}, {"sEstado", "Estado"}, {"rTotBruto", "Total"},
                             {"rTotImpuestos", "Impuestos"}, {"rTotDescuento", "Descuentos"},
                             {"Entrega", "Fecha de Entrega"}})
    mPedidos_->SetTitulo(c, t);
  dbgPedidos->setModel(mPedidos_);
  mDetalle_ = new TModeloTabla(Lista.DetallePedidosXProveedor, this);
  for (const auto& [c, t] : {std::pair{"idNumLinea", "Numero"}, {"Producto", "Producto"}, {"rCantidad", "Cantidad"},
                             {"rTotal", "Total"}, {"rImpuestos", "Impuestos"}, {"rDescuentos", "Descuentos"}})
    mDetalle_->SetTitulo(c, t);
  dbgDetallePedidos->setModel(mDetalle_);
  MostrarProveedor();
}

// Refreshes the labels from the current supplier and sets the columns of both order grids again,
// as Lista may have reloaded those tables.
void TfrmListPedidosPorProveedor::MostrarProveedor() {
  lblProveedor->setText(Q(Lista.CampoProveedor("sRazonSocial")));
  lblCUIT->setText(Q(Lista.CampoProveedor("sCuit")));
  Columnas(dbgPedidos, Lista.PedidosXProveedor,
           {"Creacion", "sEstado", "rTotBruto", "rTotImpuestos", "rTotDescuento", "Entrega"});
  Columnas(dbgDetallePedidos, Lista.DetallePedidosXProveedor,
           {"idNumLinea", "Producto", "rCantidad", "rTotal", "rImpuestos", "rDescuentos"});
}

// Narrows the suppliers while typing. The orders are not asked for here but in ProveedorElegido,
// on leaving the field or picking a row.
void TfrmListPedidosPorProveedor::edtProveedorChange() {
  Lista.FiltrarProveedores(edtProveedor->text().toStdString());
  MostrarProveedor();
}

void TfrmListPedidosPorProveedor::ProveedorElegido() {
  Lista.CargarPedidosDelProveedor();
  MostrarProveedor();
}

// Expects the current record of PedidosXProveedor to be the wanted order; both callers set it
// beforehand.
void TfrmListPedidosPorProveedor::dbgPedidosCellClick() {
  Lista.CargarDetalleDelPedido();
  MostrarProveedor();
}

void TfrmListPedidosPorProveedor::btnCancelarClick() { done(mrCancel); }

// Returning true ends the event here; false lets the widget handle it as usual.
bool TfrmListPedidosPorProveedor::eventFilter(QObject* objeto, QEvent* evento) {
  // Leaving the field accepts the current supplier, so tabbing out loads the orders just as a
  // click in the list does.
  if (objeto == edtProveedor && evento->type() == QEvent::FocusOut) {
    ProveedoresGrid->hide();
    EjecutarAccion("edtProveedorExit", [this] { ProveedorElegido(); });
    return false;
  }
  // Handled on release because the grid moves its current row on the press; at that earlier point
  // currentIndex would still be the previous order.
  if (objeto == dbgPedidos && evento->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(evento)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up)
      EjecutarAccion("dbgPedidosKeyUp", [this] {
        const QModelIndex i = dbgPedidos->currentIndex();
        if (i.isValid()) Lista.PedidosXProveedor.SetRecNo(i.row() + 1);
        dbgPedidosCellClick();
      });
    return false;
  }
  if (objeto != edtProveedor || evento->type() != QEvent::KeyPress) return TfrmBase::eventFilter(objeto, evento);
  const int key = static_cast<QKeyEvent*>(evento)->key();
  // A key press in the field opens the list, Enter included. Enter then moves the focus on, and
  // the focus-out branch hides the list and loads the orders.
  MostrarDebajo(this, edtProveedor, ProveedoresGrid, 500, 220);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    focusNextChild();
    return true;
  }
  TkbmMemTable& t = Lista.Proveedores;
  if ((key == Qt::Key_Down || key == Qt::Key_Up) && t.Active() && !t.IsEmpty()) {
    EjecutarAccion("edtProveedorKeyDown", [&] {
      // The record stays within 1 to RecordCount: Up on record 1 moves nothing, though the orders
      // are loaded again. Record 3 selects grid row 2.
      if (key == Qt::Key_Down && t.RecNo() < t.RecordCount()) t.Next();
      if (key == Qt::Key_Up && t.RecNo() > 1) t.Prior();
      ProveedoresGrid->selectRow(t.RecNo() - 1);
      ProveedorElegido();
    });
    return true;
  }
  // Other keys go on to the field, whose text change then filters the suppliers.
  return false;
}

int AbrirListPedidosPorProveedor(QWidget* owner) {
  TfrmListPedidosPorProveedor f(owner);
  AplicarTema(&f);
  return f.exec();
}
