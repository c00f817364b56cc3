#include "sale/screens/uPantallaVenta.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "platform/TModeloTabla.h"
#include "platform/TkbmMemTable.h"
#include "entities/company/uOperadores.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uEditarRenglon.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/screens/uResumenVenta.h"
#include "sale/screens/uInputNumber.h"
#include "sale/screens/uTecladoRenglon.h"
#include "sale/uClienteVenta.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTotalesVenta.h"
#include "ui/uEscritorio.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uInputnumbercode.h"
#include "ui/uMessageDlg.h"

namespace {

TPantallaVenta* gPantalla = nullptr;

// The header row of a grid and its frame, as the theme draws them.
constexpr int kAltoCabeceraGrilla = 36;

// The keys barcode-only mode lets through: editing, digits, the keypad's
// digits and "*", and F1-F12.
bool TeclaDeCodigoDeBarras(int tecla, const QString& texto) {
  switch (tecla) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
      return true;
    default:
      break;
  }
  if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F12) return true;
  if (tecla >= Qt::Key_0 && tecla <= Qt::Key_9) return true;
  return texto == "*";
}

// ProductosGridPrepareCanvas: a stock product ("P") with no stock left
// shows in red to operators who see stock; the price column is bold; the
// colour strip shows the product's sColor (white without one); a selected
// row's text is black or white, whichever reads on the theme's selection
// colour.
class TDelegadoProductos : public QStyledItemDelegate {
 public:
  TDelegadoProductos(const TDataSet& productos, bool verStock, QObject* padre)
      : QStyledItemDelegate(padre), p_(productos), verStock_(verStock) {}

  void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
    const TField* color = p_.FindField("sColor");
    if (color == nullptr || i.column() != color->Index() || i.row() >= p_.RecordCount()) {
      QStyledItemDelegate::paint(pintor, opcion, i);
      return;
    }
    QColor relleno(Qt::white);
    const TValor& v = p_.ValorEn(i.row(), color->Index());
    if (!v.EsNulo() && v.tipo() == TValor::Tipo::Texto) {
      const QColor leido(QString::fromStdString(std::string(v.texto())));
      if (leido.isValid()) relleno = leido;
    }
    pintor->fillRect(opcion.rect, relleno);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    QStyledItemDelegate::initStyleOption(o, i);
    if (i.row() >= p_.RecordCount()) return;
    if (o->state & QStyle::State_Selected) {
      const QColor seleccion = TKestrovaTheme::Instancia().ColorSeleccion;
      if (seleccion.isValid()) {
        o->palette.setColor(QPalette::Highlight, seleccion);
        o->palette.setColor(QPalette::HighlightedText, ColorTextoContraste(seleccion));
      }
    }
    const TField* precio = p_.FindField("rPrecioU");
    if (precio != nullptr && i.column() == precio->Index()) {
      o->font.setBold(true);
      const TValor& v = p_.ValorEn(i.row(), precio->Index());
      if (!v.EsNulo()) {
        try {
          const double d = v.tipo() == TValor::Tipo::Real ? v.real() : static_cast<double>(v.entero());
          o->text = "$ " + QString::fromStdString(MonedaATexto(Currency::FromDouble(d)));
        } catch (const std::exception&) {
          // An absurd price shows as stored.
        }
      }
    }
    const TField* tipo = p_.FindField("sTipoProducto");
    const TField* stock = p_.FindField("rStock");
    if (!verStock_ || tipo == nullptr || stock == nullptr || (o->state & QStyle::State_Selected)) return;
    const TValor& t = p_.ValorEn(i.row(), tipo->Index());
    const TValor& s = p_.ValorEn(i.row(), stock->Index());
    const double existencia = s.tipo() == TValor::Tipo::Real ? s.real() : static_cast<double>(s.entero());
    if (t.texto() == "P" && existencia <= 0) o->palette.setColor(QPalette::Text, QColor(229, 57, 53));
  }

 private:
  const TDataSet& p_;
  bool verStock_;
};

}  // namespace

TPantallaVenta* PantallaVentaActual() { return gPantalla; }

TPantallaVenta::TPantallaVenta(TkbmMemTable& productos, TkbmMemTable& renglones, QWidget* parent)
    : QWidget(parent), venta_(std::make_unique<TVentaEnCurso>(productos, renglones)) {
  setObjectName("TPantallaVenta");
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(6);

  auto* fila = new QHBoxLayout();
  edtProducto = new QLineEdit(this);
  edtProducto->setObjectName("edtProducto");
  edtProducto->setPlaceholderText("Código, código de barras o nombre del producto");
  edtProducto->setMinimumHeight(36);
  edtProducto->installEventFilter(this);
  fila->addWidget(edtProducto, 1);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfoVenta");
  fila->addWidget(lblInfo);
  capa->addLayout(fila);

  pnlListProductos = new QWidget(this);
  pnlListProductos->setObjectName("pnlListProductos");
  auto* capaLista = new QVBoxLayout(pnlListProductos);
  capaLista->setContentsMargins(0, 0, 0, 0);
  ProductosGrid = new QTableView(pnlListProductos);
  ProductosGrid->setObjectName("ProductosGrid");
  ProductosGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ProductosGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ProductosGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ProductosGrid->setAlternatingRowColors(true);
  ProductosGrid->verticalHeader()->setVisible(false);
  ProductosGrid->verticalHeader()->setDefaultSectionSize(32);
  // A search shows at least five whole matches: the lines give way
  // meanwhile. The columns fit the width, so no horizontal bar takes rows.
  ProductosGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ProductosGrid->setMinimumHeight(kAltoCabeceraGrilla + 5 * 32);
  ProductosGrid->horizontalHeader()->setStretchLastSection(true);
  ProductosGrid->installEventFilter(this);
  modelo_ = new TModeloTabla(productos, this);
  ProductosGrid->setModel(modelo_);
  AcomodarColumnasProductos();
  // A reload of the catalogue (a synchronisation pass) resets the view's
  // columns: they are laid out again.
  connect(modelo_, &QAbstractItemModel::modelReset, this, [this] { AcomodarColumnasProductos(); });
  bool verStock = false;
  try {
    verStock = EnlacesVenta.OperadorTienePermiso && EnlacesVenta.OperadorTienePermiso("actStock");
  } catch (const std::exception& e) {
    LogErrorRutina("TPantallaVenta/actStock", e.what());
  }
  ProductosGrid->setItemDelegate(new TDelegadoProductos(productos, verStock, ProductosGrid));
  connect(ProductosGrid, &QTableView::doubleClicked, this, [this] { ProductosGridAgregar(false); });
  capaLista->addWidget(ProductosGrid);
  capa->addWidget(pnlListProductos, 2);
  capaLista_ = capa;
  pnlListProductos->hide();

  pnlDetalleProductos = new QWidget(this);
  pnlDetalleProductos->setObjectName("pnlDetalleProductos");
  auto* capaDetalle = new QHBoxLayout(pnlDetalleProductos);
  capaDetalle->setContentsMargins(0, 0, 0, 0);
  lblDetalleProducto = new QLabel(pnlDetalleProductos);
  lblDetalleProducto->setObjectName("lblDetalleProducto");
  capaDetalle->addWidget(lblDetalleProducto);
  capa->addWidget(pnlDetalleProductos);

  sbProductos = new QScrollArea(this);
  sbProductos->setObjectName("sbProductos");
  sbProductos->setWidgetResizable(true);
  sbProductos->setFrameShape(QFrame::NoFrame);
  // The lines scroll: while a list is open they may shrink nearly away (the
  // total stays in view), so the window still fits a 1366x768 screen.
  sbProductos->setMinimumHeight(8);
  contenedorLineas_ = new QWidget(sbProductos);
  contenedorLineas_->setObjectName("sbProductosContenido");
  capaLineas_ = new QVBoxLayout(contenedorLineas_);
  capaLineas_->setContentsMargins(0, 0, 0, 0);
  capaLineas_->setSpacing(4);
  capaLineas_->addStretch(1);
  sbProductos->setWidget(contenedorLineas_);
  pnlTituloRenglon = new TTituloRenglon(this);
  capa->addWidget(pnlTituloRenglon);
  capa->addWidget(sbProductos, 3);

  pnlTotales = new TResumenVenta(this);
  lblTotal = pnlTotales->lblTotal;
  pnlFacturador = new QWidget(this);
  pnlFacturador->setObjectName("pnlFacturador");
  pnlFacturador->setAttribute(Qt::WA_StyledBackground, true);
  auto* pie = new QHBoxLayout(pnlFacturador);
  pie->setContentsMargins(0, 0, 8, 0);
  actTecladoRenglon = new QAction("TECLADO", this);
  actTecladoRenglon->setObjectName("actTecladoRenglon");
  actTecladoRenglon->setToolTip("Cantidad, precio o comentario del renglón con el teclado numérico");
  connect(actTecladoRenglon, &QAction::triggered, this, [this] { actTecladoRenglonExecute(); });
  addAction(actTecladoRenglon);
  auto* sbTeclado = new QToolButton(this);
  sbTeclado->setObjectName("sbTecladoRenglon");
  sbTeclado->setDefaultAction(actTecladoRenglon);
  sbTeclado->setToolButtonStyle(Qt::ToolButtonTextOnly);
  sbTeclado->setMinimumHeight(44);
  sbTeclado->setMinimumWidth(150);
  QFont negrita = sbTeclado->font();
  negrita.setBold(true);
  sbTeclado->setFont(negrita);
  // The button leaves the focus where it is: in the row being changed.
  sbTeclado->setFocusPolicy(Qt::NoFocus);
  pie->addWidget(sbTeclado);
  CrearAccionesCobro(*pie);
  pie->addWidget(pnlTotales, 1);
  capa->addWidget(pnlFacturador);

  tmrBuscarProducto = new QTimer(this);
  tmrBuscarProducto->setObjectName("tmrBuscarProducto");
  tmrBuscarProducto->setInterval(500);
  connect(tmrBuscarProducto, &QTimer::timeout, this, [this] { tmrBuscarProductoTimer(); });
  connect(edtProducto, &QLineEdit::textChanged, this, [this] { edtProductoChange(); });

  // The deferred promotions pass: several quick additions, one pass.
  tmrPromociones = new QTimer(this);
  tmrPromociones->setObjectName("tmrPromociones");
  tmrPromociones->setSingleShot(true);
  tmrPromociones->setInterval(500);
  connect(tmrPromociones, &QTimer::timeout, this, [this] {
    Proteger("tmrPromocionesTimer", [this] {
      if (!venta_->AplicandoPromociones && EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
      ActualizarTotales();
    });
  });

  TVentaEnCurso& v = *venta_;
  v.PedirCodigo = [](const std::string& caption, const std::string& prompt, std::string& codigo) {
    return PedirCodigo(caption, prompt, codigo, true);
  };
  v.Aviso = [](const std::string& texto) { MessageDlg("Kestrova", texto, mtInformation, mbOK); };
  v.Sonido = [](const std::string& archivo) { ReproducirSonido(ObtenerDirectorioRecursos() + archivo); };
  v.EstadoBalanza = [this](const std::string& texto) {
    lblInfo->setText(QString::fromStdString(texto));
    lblInfo->repaint();
  };
  v.AlCrearRenglon = [this](TRengVentas& l) { AlCrearRenglon(l); };
  v.AlQuitarRenglon = [this](std::unique_ptr<TRengVentas> l) { AlQuitarRenglon(std::move(l)); };
  v.AlCambiarVenta = [this](const std::string&) { ActualizarTotales(); };
  v.DetenerPromociones = [this] { tmrPromociones->stop(); };
  v.IniciarPromociones = [this] { tmrPromociones->start(); };
  v.EncolarAbrirOpcionales = [this] {
    QTimer::singleShot(0, this, [this] {
      TRengVentas* l = venta_->RenglonOpcionesPendiente;
      if (l != nullptr && l->OnDblClick) l->OnDblClick(*l);
    });
  };
  gPantalla = this;
  ActualizarTotales();
}

void TPantallaVenta::AcomodarColumnasProductos() {
  TkbmMemTable& productos = venta_->Productos;
  modelo_->SetTitulo("sCodProducto", "Codigo");
  modelo_->SetTitulo("sNombre", "Producto");
  modelo_->SetTitulo("rPrecioU", "Precio");
  modelo_->SetTitulo("rStock", "Stock");
  // The local table names its columns as the cloud's model does (often in
  // lower case): they are found without regard to case.
  for (int c = 0; c < productos.FieldCount(); ++c) ProductosGrid->setColumnHidden(c, true);
  const std::pair<const char*, int> columnas[] = {{"sCodProducto", 122}, {"sNombre", 320}, {"rPrecioU", 0}, {"rStock", 60}};
  for (const auto& [campo, ancho] : columnas) {
    const TField* f = productos.FindField(campo);
    if (f == nullptr) continue;
    ProductosGrid->setColumnHidden(f->Index(), false);
    if (ancho > 0) ProductosGrid->setColumnWidth(f->Index(), ancho);
  }
  // The colour strip: the first column, 10 pixels, untitled.
  if (const TField* color = productos.FindField("sColor")) {
    ProductosGrid->setColumnHidden(color->Index(), false);
    QHeaderView* cabecera = ProductosGrid->horizontalHeader();
    cabecera->moveSection(cabecera->visualIndex(color->Index()), 0);
    cabecera->setMinimumSectionSize(10);
    cabecera->setSectionResizeMode(color->Index(), QHeaderView::Fixed);
    ProductosGrid->setColumnWidth(color->Index(), 10);
    modelo_->SetTitulo("sColor", " ");
  }
}

void TPantallaVenta::MostrarProductoActual() {
  const TkbmMemTable& p = venta_->Productos;
  if (p.IsEmpty() || p.RecNo() < 1) {
    ProductosGrid->clearSelection();
    return;
  }
  ProductosGrid->selectRow(p.RecNo() - 1);
  ProductosGrid->scrollTo(ProductosGrid->currentIndex());
}

TPantallaVenta::~TPantallaVenta() {
  if (gPantalla == this) gPantalla = nullptr;
  // The customer panel works on the customer object: it goes first.
  delete PanelCliente;
  PanelCliente = nullptr;
  // The panels hold the lines' view hooks: they go before the lines.
  for (auto& [linea, panel] : paneles_) delete panel;
  paneles_.clear();
  venta_->AlQuitarRenglon = nullptr;
  venta_->AlCambiarVenta = nullptr;
}

template <typename F>
void TPantallaVenta::Proteger(const char* rutina, F&& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MostrarError("Error", e.what());
  }
}

void TPantallaVenta::MostrarError(const std::string& titulo, const std::string& texto) {
  if (EnlacesVenta.MostrarError) {
    EnlacesVenta.MostrarError(titulo, texto);
  } else {
    LogError(titulo + ": " + texto);
  }
}

TRengVentasPanel* TPantallaVenta::Panel(const TRengVentas& linea) const {
  const auto i = paneles_.find(&linea);
  return i == paneles_.end() ? nullptr : i->second;
}

TfrmEditarRenglon& TPantallaVenta::EditorRenglon() {
  if (editor_ == nullptr) editor_ = new TfrmEditarRenglon(this);
  return *editor_;
}

void TPantallaVenta::EditarRenglon(TRengVentas& linea, int seccion) {
  if (venta_->ComprobantePendiente()) {
    venta_->Avisar(TVentaEnCurso::kMensajeComprobanteGuardado);
    return;
  }
  RengVentasOnDblClick(*venta_, linea, EditorRenglon(), seccion);
  // The line may have left the sale (options not chosen on a new line).
  TRengVentasPanel* padre = nullptr;
  for (TRengVentas* l : venta_->Renglones())
    if (l == &linea) padre = Panel(linea);
  if (padre == nullptr) return;
  padre->LimpiarAdicionalesVisuales();
  const std::string clave = linea.idRengVentas.empty() ? std::to_string(linea.RecordCurrent) : linea.idRengVentas;
  for (TRengVentas* l : venta_->Renglones()) {
    if (l == &linea || !l->bEsAdicional || l->idRenglonPadre != clave) continue;
    if (TRengVentasPanel* p = Panel(*l)) p->OcultarRenglon();
    padre->AgregarAdicionalVisual(l->Nombre(), l->Quantity(), l->Subtotal());
  }
  ActualizarTotales();
}

void TPantallaVenta::EditarComentario(TRengVentas& linea) {
  if (!EnlacesVenta.EditarComentarioRenglon) {
    EditarRenglon(linea, static_cast<int>(TSeccionRenglon::srComentario));
    return;
  }
  std::string comentario = linea.Comentario();
  if (!EnlacesVenta.EditarComentarioRenglon("Comentario de Item", "Ingrese un comentario para el Item:", comentario))
    return;
  // The row and the open order take the comment (SetComentario writes
  // them).
  linea.SetComentario(comentario);
  ActualizarTotales();
}

void TPantallaVenta::AlCrearRenglon(TRengVentas& linea) {
  linea.OnDblClick = [this](TRengVentas& l) { EditarRenglon(l); };
  linea.OnClickSeccion = [this](TRengVentas& l, TSeccionRenglon s) { EditarRenglon(l, static_cast<int>(s)); };
  auto* panel = new TRengVentasPanel(linea, contenedorLineas_);
  // Before the stretch that keeps the rows at the top.
  capaLineas_->insertWidget(capaLineas_->count() - 1, panel);
  panel->show();
  paneles_[&linea] = panel;
  connect(panel, &TRengVentasPanel::enfocarEntradaSolicitado, this, [this] { EnfocarProducto(); });
  connect(panel, &TRengVentasPanel::eliminarSolicitado, this, [this](TRengVentasPanel* p) {
    TRengVentas& l = p->Renglon();
    bool borrado = false;
    Proteger("EliminarRenglon", [&] { borrado = venta_->EliminarRenglon(l); });
    // A refused deletion leaves the row as it was, delete button included.
    if (!borrado && paneles_.count(&l) != 0) p->BtnEliminar->setEnabled(true);
    if (borrado) EnfocarProducto();
  });
  QTimer::singleShot(0, sbProductos, [this, panel] {
    if (std::any_of(paneles_.begin(), paneles_.end(), [panel](const auto& e) { return e.second == panel; }))
      sbProductos->ensureWidgetVisible(panel);
  });
}

void TPantallaVenta::AlQuitarRenglon(std::unique_ptr<TRengVentas> linea) {
  const auto i = paneles_.find(linea.get());
  if (i == paneles_.end()) return;  // `linea` is freed here
  TRengVentasPanel* panel = i->second;
  paneles_.erase(i);
  panel->hide();
  capaLineas_->removeWidget(panel);
  // The panel may be inside its own click handler: it goes at the next turn
  // of the event loop, and the line with it (the panel reads the line until
  // its destructor has run).
  std::shared_ptr<TRengVentas> compartida(std::move(linea));
  connect(panel, &QObject::destroyed, [compartida] {});
  panel->deleteLater();
}

void TPantallaVenta::ActualizarTotales() {
  TTotalesVenta totales;
  std::string descuentos, lineas;
  const bool hayLineas = venta_->tblRenglones.Active() && !venta_->tblRenglones.IsEmpty();
  try {
    const std::string condicion = EnlacesVenta.CondicionIVAClienteActual ? EnlacesVenta.CondicionIVAClienteActual() : "";
    if (hayLineas) {
      totales.CalcularTotales(venta_->tblRenglones, venta_->TipoVentaActual, condicion);
      descuentos = ObtenerLabelDescuentos(venta_->tblRenglones, condicion);
    }
    lineas = venta_->tblRenglones.Active() ? TextoLineasVenta(venta_->tblRenglones) : "0 Lin. 0 Cant.";
  } catch (const std::exception& e) {
    // A line that could not compute blocks the total, never the screen.
    LogErrorRutina("TPantallaVenta/CalcularTotales", e.what());
  }
  totalVenta_ = totales.TotalVenta;
  pnlTotales->Mostrar(totales, descuentos, lineas);
  pnlTituloRenglon->setVisible(hayLineas);
}

void TPantallaVenta::OcultarImpuestos() { pnlTotales->OcultarImpuestos(); }

void TPantallaVenta::ActualizarResumenVenta(const std::string& motivo) {
  LogDebug("ActualizarResumenVenta: " + motivo);
  ActualizarTotales();
}

void TPantallaVenta::MostrarLista(bool visible) {
  pnlListProductos->setVisible(visible);
  pnlDetalleProductos->setVisible(!visible);
}

void TPantallaVenta::MostrarListaEnMovStock(QWidget* contenedor, bool visible) {
  if (contenedor != nullptr && pnlListProductos->parentWidget() != contenedor) {
    pnlListProductos->setParent(contenedor);
    if (contenedor->layout() != nullptr) contenedor->layout()->addWidget(pnlListProductos);
  }
  ListaEnMovStock = pnlListProductos->parentWidget() != this;
  MostrarLista(visible);
  if (visible) MostrarProductoActual();
}

void TPantallaVenta::RecuperarListaProductos() {
  if (pnlListProductos->parentWidget() == this) return;
  pnlListProductos->setParent(this);
  // Back in its place, just above the detail panel.
  if (capaLista_ != nullptr) capaLista_->insertWidget(capaLista_->indexOf(pnlDetalleProductos), pnlListProductos, 2);
  ListaEnMovStock = false;
  MostrarLista(false);
}

void TPantallaVenta::actCargarComoVentaExecute(TDataSet& items) {
  if (!items.Active()) return;
  TkbmMemTable& p = venta_->Productos;
  for (items.First(); !items.Eof(); items.Next()) {
    const TField* c = items.FindField("rCantidad");
    venta_->CantidadPendiente = Currency::FromDouble(c == nullptr || c->IsNull() ? 0.0 : c->AsFloat());
    const TField* codigo = items.FindField("sCodProducto");
    if (codigo == nullptr) continue;
    p.SetFiltered(false);
    if (!p.Locate("sCodProducto", {TValor::Texto(codigo->AsString())})) continue;
    Proteger("actCargarComoVentaExecute", [this] { venta_->AgregarProducto(false); });
  }
  venta_->CantidadPendiente = Currency::FromInt(1);
}

void TPantallaVenta::edtProductoChange() {
  RecuperarListaProductos();
  if (!edtProducto->text().isEmpty()) {
    if (pnlListProductos->isHidden()) pnlListProductos->show();
    tmrBuscarProducto->start();
  } else {
    MostrarLista(false);
    tmrBuscarProducto->stop();
  }
}

void TPantallaVenta::tmrBuscarProductoTimer() {
  const std::string texto = edtProducto->text().toStdString();
  TResultadoBusqueda r = TResultadoBusqueda::Esperando;
  Proteger("tmrBuscarProductoTimer", [&] { r = venta_->BuscarProducto(texto, false, [this] { edtProducto->clear(); }); });
  if (texto.empty() || texto.rfind("-*", 0) == 0 || r != TResultadoBusqueda::Esperando) tmrBuscarProducto->stop();
  if (r == TResultadoBusqueda::Buscado) {
    MostrarLista(venta_->ListaVisible && !edtProducto->text().isEmpty());
    MostrarProductoActual();
  }
}

void TPantallaVenta::EnfocarProducto() {
  if (qobject_cast<QDoubleSpinBox*>(focusWidget()) != nullptr) return;
  if (edtProducto->isEnabled()) edtProducto->setFocus();
}

void TPantallaVenta::BloquearRenglonesGuardados() {
  // The rows' quantity and price editors and delete buttons stay shut while
  // the lines are those of a stored voucher.
  contenedorLineas_->setEnabled(!venta_->ComprobantePendiente());
}

void TPantallaVenta::MostrarAvisoDelivery() {
  MessageDlg("Información", "Solo se puede editar el Delivery cuando el estado es \"En Preparación\".", mtInformation,
             mbOK);
}

bool TPantallaVenta::edtProductoKeyDown(int Key) {
  tmrBuscarProducto->stop();
  tmrBuscarProducto->start();
  if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    const std::string texto = edtProducto->text().toStdString();
    TResultadoEnter r = TResultadoEnter::Nada;
    try {
      r = venta_->ProcesarEnter(texto, [this] { edtProducto->clear(); });
    } catch (const std::exception& e) {
      // The add failed (the scale's messages): nothing was added, the
      // cashier reads why and scans again.
      LogErrorRutina("edtProductoKeyDown", e.what());
      edtProducto->clear();
      MostrarError("Error", e.what());
    }
    tmrBuscarProducto->stop();
    switch (r) {
      case TResultadoEnter::NoEncontrado:
        if (LocalPOS.MostrarMensajeDeProductoNoEncontrado)
          MostrarError("Kestrova", "No se encontro el producto " + texto);
        edtProducto->clear();
        break;
      case TResultadoEnter::DeliveryBloqueado:
        MostrarAvisoDelivery();
        break;
      case TResultadoEnter::ComprobanteGuardado:
        MostrarLista(false);
        edtProducto->clear();
        venta_->Avisar(TVentaEnCurso::kMensajeComprobanteGuardado);
        break;
      case TResultadoEnter::PedirImporte:
        MostrarLista(false);
        if (EnlacesVenta.AbrirRubro) {
          Proteger("actRubroExecute", [this] { EnlacesVenta.AbrirRubro(venta_->IdProductoActual); });
        } else {
          LogError("actRubroExecute: sin diálogo de rubro, no se agregó " + texto);
        }
        edtProducto->clear();
        break;
      case TResultadoEnter::Agregado:
      case TResultadoEnter::Atendido:
        MostrarLista(false);
        edtProducto->clear();
        break;
      case TResultadoEnter::Nada:
        // A "-*code" removal clears the entry once it ran.
        if (texto.rfind("-*", 0) == 0) edtProducto->clear();
        break;
    }
    EnfocarProducto();
    return true;
  }
  if (Key == Qt::Key_Escape) {
    MostrarLista(false);
    edtProducto->clear();
    EnfocarProducto();
    return true;
  }
  if ((Key == Qt::Key_Down || Key == Qt::Key_Up) && pnlListProductos->isVisible() &&
      !LocalPOS.BuscarSoloCodigoDeBarras) {
    MostrarLista(true);
    TkbmMemTable& p = venta_->Productos;
    if (Key == Qt::Key_Down && p.RecNo() < p.RecordCount()) p.Next();
    if (Key == Qt::Key_Up && p.RecNo() > 1) p.Prior();
    MostrarProductoActual();
    return true;
  }
  return false;
}

void TPantallaVenta::ProductosGridAgregar(bool enter) {
  if ((enter || !ListaEnMovStock) && !venta_->PedidoDeliveryActual.empty() && !venta_->PedidoDeliveryEditable) {
    MostrarAvisoDelivery();
    return;
  }
  const QModelIndex i = ProductosGrid->currentIndex();
  TkbmMemTable& p = venta_->Productos;
  if (i.isValid() && i.row() < p.RecordCount()) p.SetRecNo(i.row() + 1);
  if (p.IsEmpty() || p.FieldByName("id").AsString().empty()) return;
  MostrarLista(false);
  if (ListaEnMovStock) {
    // The stock tab adds the line, then clears and focuses its own entry.
    const std::string id = p.FieldByName("id").AsString();
    if (EnlacesVenta.CreaMovStockItem) {
      Proteger("CreaMovStockItem", [&] { EnlacesVenta.CreaMovStockItem(id, venta_->CantidadPendiente); });
    } else {
      LogError("CreaMovStockItem: sin pantalla de movimientos de stock, no se agregó " + id);
    }
    return;
  }
  Proteger("ProductosGridDblClick", [this] { venta_->AgregarProducto(true); });
  edtProducto->clear();
  EnfocarProducto();
}

void TPantallaVenta::IngresarCodigo(const std::string& texto) {
  edtProducto->setText(QString::fromStdString(texto));
  edtProductoKeyDown(Qt::Key_Return);
}

bool TPantallaVenta::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QWidget::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  if (objeto == edtProducto) {
    if (LocalPOS.BuscarSoloCodigoDeBarras && !TeclaDeCodigoDeBarras(k->key(), k->text())) return true;
    if (edtProductoKeyDown(k->key())) return true;
    return false;
  }
  if (objeto == ProductosGrid && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
    ProductosGridAgregar(true);
    return true;
  }
  return QWidget::eventFilter(objeto, evento);
}

void TPantallaVenta::actTecladoRenglonExecute() {
  if (venta_->ComprobantePendiente()) {
    venta_->Avisar(TVentaEnCurso::kMensajeComprobanteGuardado);
    return;
  }
  // One keypad for the sale: the customer panel's when there is one.
  TfrmInputNumber* teclado = PanelCliente != nullptr ? PanelCliente->frmInputNumber : nullptr;
  if (teclado == nullptr) {
    if (teclado_ == nullptr) teclado_ = new TfrmInputNumber(this);
    teclado = teclado_;
  }
  Proteger("actTecladoRenglonExecute", [&] {
    // The row that holds the focus, and whether it is in its price editor.
    TRengVentasPanel* fila = nullptr;
    bool enPrecio = false;
    for (QWidget* w = QApplication::focusWidget(); w != nullptr && fila == nullptr; w = w->parentWidget()) {
      fila = qobject_cast<TRengVentasPanel*>(w);
      if (fila == nullptr && w->objectName() == "EdtPrecio") enPrecio = true;
    }
    if (fila == nullptr || fila->Renglon().Eliminado()) {
      fila = nullptr;
      enPrecio = false;
      const auto lineas = Venta().Renglones();
      for (auto it = lineas.rbegin(); it != lineas.rend() && fila == nullptr; ++it)
        if (!(*it)->Eliminado()) fila = Panel(**it);
    }
    if (fila == nullptr) return;
    TRengVentas& linea = fila->Renglon();
    const auto resultado =
        TecladoRenglon(*teclado, *fila, enPrecio ? TModoDescuento::Precio : TModoDescuento::Cantidad, EjecutarTeclado);
    if (resultado == TResultadoTecladoRenglon::Comentario) EditarComentario(linea);
  });
}

TPanelClienteVenta* TPantallaVenta::ConectarClientes(TkbmMemTable& Clientes, TkbmMemTable* Vendedores,
                                                     TkbmMemTable* Operadores) {
  delete PanelCliente;
  cliente_ = std::make_unique<TClienteVenta>(Clientes, *venta_);
  venta_->TopeDescuentoOperador = LimiteDescuentoOperador(Operadores, OperadorActual());
  PanelCliente = new TPanelClienteVenta(*cliente_, Vendedores, Operadores, this);
  auto* capa = qobject_cast<QBoxLayout*>(layout());
  if (capa != nullptr) capa->insertWidget(0, PanelCliente);
  // While the customer list is open it shares the screen with the lines and
  // the total, which stay in view: the cashier picks the customer of the
  // sale being looked at.
  PanelCliente->MostrarFacturador = [this, capa](bool visible) {
    if (capa == nullptr) return;
    capa->setStretchFactor(PanelCliente, visible ? 0 : 3);
    capa->setStretchFactor(sbProductos, visible ? 3 : 1);
  };
  PanelCliente->EnfocarProducto = [this] { EnfocarProducto(); };
  Proteger("CargarCliente", [this] {
    if (cliente_->Clientes.Active() && !cliente_->Clientes.IsEmpty()) cliente_->CargarCliente("");
    PanelCliente->Mostrar();
  });
  return PanelCliente;
}
