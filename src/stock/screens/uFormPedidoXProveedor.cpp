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
void Error(const std::string& texto) { MessageDlg("Error", texto, mtError, mbOK); }

}  // namespace

namespace pantallas_pedidos {

QTableView* Grilla(QWidget* padre, const char* nombre) {
  auto* g = new QTableView(padre);
  g->setObjectName(nombre);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

TTotalesCompra CrearTotalesCompra(QWidget* form, bool soloLectura) {
  TTotalesCompra t;
  auto* grupo = new QGroupBox(form);
  t.Grupo = grupo;
  auto* lt = new QHBoxLayout(grupo);
  auto total = [&](const char* caption, const char* nombre) {
    auto* l = new QLabel(caption, grupo);
    lt->addWidget(l);
    auto* e = new QLineEdit(grupo);
    e->setObjectName(nombre);
    e->setReadOnly(soloLectura);
    lt->addWidget(e);
    return std::make_pair(l, e);
  };
  t.edtTotNeto = total("SubTotal:", "edtTotNeto").second;
  t.edtTotDescuentos = total("Descuentos:", "edtTotDescuentos").second;
  std::tie(t.lblImpuestos, t.edtTotImpuestos) = total("Impuestos:", "edtTotImpuestos");
  t.btnDetalleImpuestos = new QToolButton(grupo);
  t.btnDetalleImpuestos->setObjectName("btnDetalleImpuestos");
  t.btnDetalleImpuestos->setText("...");
  t.btnDetalleImpuestos->setToolTip("Detalle de Impuestos");
  lt->addWidget(t.btnDetalleImpuestos);
  t.edtTotal = total("Total:", "edtTotal").second;
  t.pnlImpuestos = new QWidget(form);
  t.pnlImpuestos->setObjectName("pnlImpuestos");
  auto* li = new QVBoxLayout(t.pnlImpuestos);
  li->setContentsMargins(0, 0, 0, 0);
  t.dbgImpuestos = Grilla(t.pnlImpuestos, "dbgImpuestos");
  t.dbgImpuestos->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
  li->addWidget(t.dbgImpuestos);
  t.pnlImpuestos->hide();
  return t;
}

void Columnas(QTableView* g, TDataSet& tabla, const std::vector<std::string>& columnas) {
  if (g->model() == nullptr) return;
  for (int i = 0; i < tabla.FieldCount(); ++i) g->setColumnHidden(i, true);
  int visual = 0;
  for (const auto& c : columnas) {
    const int i = tabla.IndiceCampo(c);
    if (i < 0) continue;
    g->setColumnHidden(i, false);
    g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(i), visual++);
  }
}

int CajaEstandar(QWidget* owner, const std::string& titulo, const std::string& texto, int icono, bool siNo) {
  QMessageBox caja(static_cast<QMessageBox::Icon>(icono), Q(titulo), Q(texto),
                   siNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner);
  BotonesEnCastellano(caja);
  const int r = caja.exec();
  return r == QMessageBox::Yes ? mrYes : r == QMessageBox::No ? mrNo : mrOk;
}

void MostrarDebajo(QWidget* form, QWidget* campo, QTableView* lista, int ancho, int alto) {
  const QPoint p = campo->mapTo(form, QPoint(0, campo->height()));
  lista->setGeometry(p.x(), p.y(), ancho, alto);
  lista->show();
  lista->raise();
}

TModeloImportes::TModeloImportes(TDataSet& t, std::set<std::string> importes, QObject* parent)
    : TModeloTabla(t, parent) {
  for (const std::string& c : importes) importes_.insert(AMinusculas(c));
}

QVariant TModeloImportes::data(const QModelIndex& i, int rol) const {
  const TDataSet& d = DataSet();
  if (rol == Qt::DisplayRole && i.isValid() && i.row() < d.RecordCount() && i.column() < d.FieldCount() &&
      importes_.count(AMinusculas(d.Fields(i.column()).FieldName()))) {
    const TValor& v = d.ValorEn(i.row(), i.column());
    if (v.tipo() == TValor::Tipo::Real) return Q(FormatearMoneda(Currency::FromDouble(v.real())));
    if (v.tipo() == TValor::Tipo::Entero) return Q(FormatearMoneda(Currency::FromInt(v.entero())));
  }
  return TModeloTabla::data(i, rol);
}

TModeloMontos::TModeloMontos(TkbmMemTable& t, std::function<void()> despues, QObject* parent)
    : TModeloImportes(t, {"rMonto"}, parent), t_(t), despues_(std::move(despues)) {}

Qt::ItemFlags TModeloMontos::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = TModeloTabla::flags(i);
  if (i.column() == t_.IndiceCampo("rMonto")) f |= Qt::ItemIsEditable;
  return f;
}

bool TModeloMontos::setData(const QModelIndex& i, const QVariant& valor, int rol) {
  if (rol != Qt::EditRole || i.column() != t_.IndiceCampo("rMonto")) return false;
  EjecutarAccion("ImpuestosXCompraBeforePost", [&] {
    t_.SetRecNo(i.row() + 1);
    t_.Edit();
    const std::string texto = RecortarBlancos(S(valor.toString()));
    t_.FieldByName("rMonto").SetAsCurrency(
        Currency::FromDouble(texto.empty() ? 0 : StrToFloatSeguro(NormalizarSeparadorDecimal(texto), 0)));
    t_.Post();
    if (despues_) despues_();
  });
  return true;
}

}  // namespace pantallas_pedidos

using namespace pantallas_pedidos;

// ---------------------------------------------------------------------------

TfrmPedidoXProveedor::TfrmPedidoXProveedor(QWidget* owner, bool leerBase) : TfrmBase(owner), leerBase_(leerBase) {
  setObjectName("frmPedidoXProveedor");
  setWindowTitle("Pedido de Reposición");
  resize(1000, 700);
  auto accion = [this](const char* rutina, void (TfrmPedidoXProveedor::*f)()) {
    return [this, rutina, f] { EjecutarAccion(rutina, [this, f] { (this->*f)(); }); };
  };
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Pedido de Reposición al Proveedor");

  // The supplier group.
  auto* gProveedor = new QGroupBox(this);
  auto* lp = new QGridLayout(gProveedor);
  lp->addWidget(new QLabel("Proveedor:", gProveedor), 0, 0);
  edtProveedor = new QLineEdit(gProveedor);
  edtProveedor->setObjectName("edtProveedor");
  edtProveedor->setMinimumWidth(180);
  lp->addWidget(edtProveedor, 0, 1);
  lblProveedor = new QLabel(gProveedor);
  lblProveedor->setObjectName("lblProveedor");
  lp->addWidget(lblProveedor, 0, 2);
  lblCUITCaption = new QLabel(gProveedor);
  lp->addWidget(lblCUITCaption, 0, 3);
  lblCUIT = new QLabel(gProveedor);
  lblCUIT->setObjectName("lblCUIT");
  lp->addWidget(lblCUIT, 0, 4);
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
  chkSoloMisProductos->setChecked(true);
  lp->addWidget(chkSoloMisProductos, 1, 3);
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
  edtPrecio->setReadOnly(true);
  edtSubTotal = campo("SubTotal", "edtSubTotal", 110);
  edtSubTotal->setReadOnly(true);
  btnAgregar = new QToolButton(gLineas);
  btnAgregar->setObjectName("btnAgregar");
  btnEliminar = new QToolButton(gLineas);
  btnEliminar->setObjectName("btnEliminar");
  editor->addWidget(btnAgregar);
  editor->addWidget(btnEliminar);
  ll->addLayout(editor);
  dbgPedido = Grilla(gLineas, "dbgPedido");
  ll->addWidget(dbgPedido, 1);
  ProductosGrid = Grilla(this, "ProductosGrid");
  ProductosGrid->hide();

  // The totals and the tax panel.
  const TTotalesCompra totales = CrearTotalesCompra(this, true);
  QWidget* gTotales = totales.Grupo;
  edtTotNeto = totales.edtTotNeto;
  edtTotDescuentos = totales.edtTotDescuentos;
  edtTotImpuestos = totales.edtTotImpuestos;
  edtTotal = totales.edtTotal;
  lblImpuestos = totales.lblImpuestos;
  btnDetalleImpuestos = totales.btnDetalleImpuestos;
  pnlImpuestos = totales.pnlImpuestos;
  dbgImpuestos = totales.dbgImpuestos;

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addWidget(gProveedor);
  capas->addWidget(gLineas, 1);
  capas->addWidget(gTotales);
  capas->addWidget(pnlImpuestos);
  capas->addWidget(Footer);

  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, accion("actGrabarExecute", &TfrmPedidoXProveedor::actGrabarExecute),
                           accion("actCancelarExecute", &TfrmPedidoXProveedor::actCancelarExecute),
                           {.NombreAceptar = "actGrabar", .NombreCancelar = "actCancelar", .CaptionAceptar = "Grabar",
                            .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  auto nuevaAccion = [&](const char* nombre, const char* texto, const char* hint, void (TfrmPedidoXProveedor::*f)()) {
    auto* a = new QAction(texto, this);
    a->setObjectName(nombre);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, accion(nombre, f));
    addAction(a);
    return a;
  };
  actAgregarItem = nuevaAccion("actAgregarItem", "+", "Agregar", &TfrmPedidoXProveedor::actAgregarItemExecute);
  actEliminarItem = nuevaAccion("actEliminarItem", "-", "Eliminar", &TfrmPedidoXProveedor::actEliminarItemExecute);
  btnAgregar->setDefaultAction(actAgregarItem);
  btnEliminar->setDefaultAction(actEliminarItem);

  connect(edtProveedor, &QLineEdit::textChanged, this,
          accion("edtProveedorChange", &TfrmPedidoXProveedor::edtProveedorChange));
  connect(edtProducto, &QLineEdit::textEdited, this,
          accion("edtProductoChange", &TfrmPedidoXProveedor::edtProductoChange));
  for (QCheckBox* c : {chkFamilia, chkSoloActivos, chkSoloMisProductos})
    connect(c, &QCheckBox::toggled, this, accion("chkSoloActivosChange", &TfrmPedidoXProveedor::chkSoloActivosChange));
  connect(cbFamilias, qOverload<int>(&QComboBox::currentIndexChanged), this,
          [f = accion("cbFamiliasChange", &TfrmPedidoXProveedor::chkSoloActivosChange)](int) { f(); });
  connect(btnDetalleImpuestos, &QToolButton::clicked, this,
          accion("btnDetalleImpuestosClick", &TfrmPedidoXProveedor::btnDetalleImpuestosClick));
  connect(ProveedoresGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("ProveedoresGridCellClick", [&] {
      Pedido.Proveedores.SetRecNo(i.row() + 1);
      ProveedorElegido();
    });
  });
  connect(ProductosGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("ProductosGridCellClick", [&] {
      Pedido.Productos.SetRecNo(i.row() + 1);
      lblProducto->setText(Q(Pedido.CampoProducto("sNombreProducto")));
    });
  });
  for (QObject* o : std::initializer_list<QObject*>{edtProveedor, edtProducto, edtCantidad, edtPrecio, edtSubTotal,
                                                    dbgImpuestos})
    o->installEventFilter(this);
  std::string idFiscal;
  ObtenerNombreIdFiscal(idFiscal);
  lblCUITCaption->setText(Q(idFiscal + ":"));
  AplicarTemaFormulario(this);
}

TfrmPedidoXProveedor::~TfrmPedidoXProveedor() {
  hide();
  for (QTableView* g : {ProveedoresGrid, ProductosGrid, dbgPedido, dbgImpuestos}) g->setModel(nullptr);
  for (auto* m : {mProveedores_, mProductos_, mLineas_, mImpuestos_}) delete m;
}

void TfrmPedidoXProveedor::FormShow() {
  Pedido.EmpresaResponsableInscripta = EmpresaResponsableInscripta;
  Pedido.SoloMisProductos = chkSoloMisProductos->isChecked();
  if (!leerBase_) {
    Pedido.ActualizarVisibilidadImpuestos();
    Vincular();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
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
  for (QTableView* g : {ProveedoresGrid, ProductosGrid, dbgPedido, dbgImpuestos}) g->setModel(nullptr);
  for (auto* m : {mProveedores_, mProductos_, mLineas_, mImpuestos_}) delete m;
  mProveedores_ = new TModeloTabla(Pedido.Proveedores, this);
  mProveedores_->SetTitulo("sCodProveedor", "Codigo");
  mProveedores_->SetTitulo("sRazonSocial", "Nombre");
  mProveedores_->SetTitulo("sDomicilio", "Domicilio");
  ProveedoresGrid->setModel(mProveedores_);
  Columnas(ProveedoresGrid, Pedido.Proveedores, {"sCodProveedor", "sRazonSocial", "sDomicilio"});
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
  mImpuestos_ = new TModeloMontos(Pedido.ImpuestosXCompra, nullptr, this);
  mImpuestos_->SetTitulo("__sImpuesto", "Impuesto");
  mImpuestos_->SetTitulo("rMonto", "Monto");
  dbgImpuestos->setModel(mImpuestos_);
  Columnas(dbgImpuestos, Pedido.ImpuestosXCompra, {"__sImpuesto", "rMonto"});
  {
    const QSignalBlocker b(cbFamilias);
    cbFamilias->clear();
    TkbmMemTable& f = Pedido.Familias;
    if (f.Active())
      for (f.First(); !f.Eof(); f.Next())
        cbFamilias->addItem(Q(f.FieldByName("sFamilia").AsString()), Q(f.FieldByName("id").AsString()));
    cbFamilias->setCurrentIndex(cbFamilias->count() > 0 ? 0 : -1);
  }
  {
    const QSignalBlocker b(edtProveedor);
    edtProveedor->clear();
  }
  LimpiarLinea();
  MostrarProveedor();
  MostrarTotales();
  AcomodarInterfazAlOperador();
  edtProveedor->setFocus();
}

void TfrmPedidoXProveedor::AcomodarInterfazAlOperador() {
  if (!leerBase_) return;
  try {
    AcomodarSeguridad<QAction>(*this);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmPedidoXProveedor.AcomodarInterfazAlOperador", e.what());
  }
}

void TfrmPedidoXProveedor::MostrarProveedor() {
  lblProveedor->setText(Q(Pedido.CampoProveedor("sRazonSocial")));
  lblCUIT->setText(Q(Pedido.CampoProveedor("sCuit")));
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
  if (mLineas_ != nullptr)
    mLineas_->SetPie("__sCodProducto", QString::number(Pedido.DetallePedidosXProveedor.RecordCount()));
  edtProveedor->setEnabled(Pedido.ProveedorHabilitado);
}

// ---------------------------------------------------------------------------
// Supplier and catalogue.

void TfrmPedidoXProveedor::edtProveedorChange() {
  Pedido.FiltrarProveedores(S(edtProveedor->text()));
  MostrarProveedor();
}

// The current supplier's catalogue and tax visibility.
void TfrmPedidoXProveedor::ProveedorElegido() {
  Pedido.ActualizarVisibilidadImpuestos();
  Pedido.CargarProductosDelProveedor();
  MostrarProveedor();
}

void TfrmPedidoXProveedor::chkSoloActivosChange() {
  Pedido.FiltrarFamilia = chkFamilia->isChecked();
  Pedido.IdFamilia = cbFamilias->currentIndex() >= 0 ? S(cbFamilias->currentData().toString()) : "";
  Pedido.SoloActivos = chkSoloActivos->isChecked();
  Pedido.SoloMisProductos = chkSoloMisProductos->isChecked();
  if (!leerBase_) return;
  Pedido.RecargarProductos();
  Columnas(ProductosGrid, Pedido.Productos, {"sCodProducto", "sNombreProducto", "rStock", "rCostoU"});
}

void TfrmPedidoXProveedor::edtProductoChange() {
  Pedido.BuscarProducto(edtProducto->hasFocus() ? S(edtProducto->text()) : "");
  lblProducto->setText(Q(Pedido.CampoProducto("sNombreProducto")));
}

void TfrmPedidoXProveedor::edtProductoExit() {
  ProductosGrid->hide();
  if (!Pedido.HayProducto() || Pedido.CampoProducto("idCatalogo") == Pedido.UltimoProductoCosteado) return;
  edtPrecio->setText(Q(FormatearMoneda(Pedido.PrecioDeCosto())));
  edtPrecioExit();
}

void TfrmPedidoXProveedor::edtPrecioExit() {
  const double total = NumeroTipeado(edtPrecio) * NumeroTipeado(edtCantidad);
  edtSubTotal->setText(Q(FormatearMoneda(Currency::FromDouble(total))));
}

void TfrmPedidoXProveedor::btnDetalleImpuestosClick() { pnlImpuestos->setVisible(!pnlImpuestos->isVisible()); }

// ---------------------------------------------------------------------------
// Lines.

void TfrmPedidoXProveedor::actAgregarItemExecute() {
  try {
    Pedido.AgregarItem(NumeroTipeado(edtCantidad), Currency::FromDouble(NumeroTipeado(edtPrecio)));
  } catch (const std::exception& e) {
    Error(std::string("Error guardando item de compra: \n") + e.what());
    return;
  }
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
  Pedido.UltimoProductoCosteado.clear();
  edtCantidad->setFocus();
}

// ---------------------------------------------------------------------------
// Save and cancel.

bool TfrmPedidoXProveedor::DatosCompletos() {
  const std::string faltan = Pedido.DatosFaltantes();
  if (faltan.empty()) return true;
  CajaEstandar(this, "Información: ", "Verifique los datos ingresados\n" + faltan, QMessageBox::Information, false);
  return false;
}

void TfrmPedidoXProveedor::actGrabarExecute() {
  if (!DatosCompletos()) return;
  if (CajaEstandar(this, "Confirmación", "¿Confirma guardar la compra?", QMessageBox::Question, true) != mrYes) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TResultadoGrabarPedido r;
  try {
    r = Pedido.Grabar();
  } catch (const std::exception& e) {
    r.Error = std::string("Error guardando Pedido: \n") + e.what();
  }
  QApplication::restoreOverrideCursor();
  if (!r.Guardado) {
    Error(r.Error);
    return;
  }
  for (const auto& aviso : r.Avisos) Error(aviso);
  {
    const QSignalBlocker b(edtProveedor);
    edtProveedor->clear();
  }
  LimpiarLinea();
  MostrarProveedor();
  MostrarTotales();
  AcomodarInterfazAlOperador();
  if (edtProveedor->isEnabled()) edtProveedor->setFocus();
}

void TfrmPedidoXProveedor::actCancelarExecute() {
  if (!Pedido.DetallePedidosXProveedor.IsEmpty() &&
      CajaEstandar(this, "Confirmación", "¿Confirma cancelar el comprobante cargado?", QMessageBox::Question, true) !=
          mrYes)
    return;
  done(mrCancel);
}

// ---------------------------------------------------------------------------
// Keys.

bool TfrmPedidoXProveedor::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tipo = evento->type();
  if (tipo == QEvent::FocusOut) {
    EjecutarAccion("FocusOut", [&] {
      if (objeto == edtProveedor) {
        ProveedoresGrid->hide();
        ProveedorElegido();
      } else if (objeto == edtProducto) {
        edtProductoExit();
      } else if (objeto == edtCantidad) {
        edtPrecioExit();
      }
    });
    return false;
  }
  if (tipo != QEvent::KeyPress) return TfrmBase::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  const int key = k->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (objeto == dbgImpuestos && key == Qt::Key_Escape) {
    pnlImpuestos->hide();
    return true;
  }
  // The supplier and product drop-downs.
  const bool esProveedor = objeto == edtProveedor, esProducto = objeto == edtProducto;
  if (esProveedor || esProducto) {
    QTableView* lista = esProveedor ? ProveedoresGrid : ProductosGrid;
    TkbmMemTable& t = esProveedor ? Pedido.Proveedores : Pedido.Productos;
    MostrarDebajo(this, static_cast<QWidget*>(objeto), lista, esProveedor ? 500 : 600, 220);
    if (enter) {
      focusNextChild();
      return true;
    }
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && t.Active() && !t.IsEmpty()) {
      EjecutarAccion(esProveedor ? "edtProveedorKeyDown" : "edtProductoKeyDown", [&] {
        if (key == Qt::Key_Down && t.RecNo() < t.RecordCount()) t.Next();
        if (key == Qt::Key_Up && t.RecNo() > 1) t.Prior();
        lista->selectRow(t.RecNo() - 1);
        if (esProveedor)
          ProveedorElegido();
        else
          lblProducto->setText(Q(Pedido.CampoProducto("sNombreProducto")));
      });
      return true;
    }
    return false;
  }
  if (enter && objeto != dbgImpuestos) {
    focusNextChild();
    return true;
  }
  // Numbers with one decimal separator in the quantity.
  auto* e = qobject_cast<QLineEdit*>(objeto);
  const QString t = k->text();
  if (e != edtCantidad || t.isEmpty() || key == Qt::Key_Backspace || !t.at(0).isPrint()) return false;
  if (t.at(0).isDigit()) return false;
  if (t == "." || t == ",") {
    const QChar sep(SeparadorDecimal());
    if (e->text().isEmpty())
      e->setText("0");
    else if (!e->text().contains(sep))
      e->insert(QString(sep));
  }
  return true;
}

// ---------------------------------------------------------------------------

int AbrirPedidoXProveedor(QWidget* owner, bool empresaResponsableInscripta) {
  TfrmPedidoXProveedor f(owner);
  AplicarTema(&f);
  f.EmpresaResponsableInscripta = empresaResponsableInscripta;
  return f.exec();
}
