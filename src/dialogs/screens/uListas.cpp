#include "dialogs/screens/uListas.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/globales.h"
#include "dialogs/screens/uGrillaProductos.h"
#include "dialogs/uBusquedaProductos.h"
#include "platform/TkbmMemTable.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uEsquemaColores.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

constexpr const char* kMover = "Mover";
constexpr const char* kEliminar = "Eliminar";
constexpr const char* kGuardar = "Guardar";

QToolButton* Boton(QWidget* padre, const char* nombre, const char* texto) {
  auto* b = new QToolButton(padre);
  b->setObjectName(nombre);
  b->setText(texto);
  b->setMinimumHeight(40);
  return b;
}

QWidget* Columna(QScrollArea* area) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(2);
  l->addStretch(1);
  area->setWidget(w);
  area->setWidgetResizable(true);
  return w;
}

}  // namespace

template <typename F>
void TfrmListas::Proteger(const char* rutina, F&& paso) {
  try {
    paso();
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
    MessageDlg("Error", e.what(), mtError, mbOK);
  }
}

TfrmListas::TfrmListas(TkbmMemTable& productos, QWidget* owner, const std::string& archivo)
    : QDialog(owner), Listas(archivo), Productos(productos) {
  setObjectName("frmListas");
  setWindowTitle("Listas");
  resize(1000, 600);
  setMinimumSize(1000, 600);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(66);
  auto* barra = new QHBoxLayout(Panel1);
  edtListas = new TKestrovaLiteMaterialEdit(Panel1);
  edtListas->setObjectName("edtListas");
  edtListas->SetTexto("Agregar Lista");
  btnAddLista = Boton(Panel1, "btnAddLista", "+");
  btnMoverLista = Boton(Panel1, "btnMoverLista", kMover);
  btnEliminarLista = Boton(Panel1, "btnEliminarLista", kEliminar);
  edtProducto = new TKestrovaLiteMaterialEdit(Panel1);
  edtProducto->setObjectName("edtProducto");
  edtProducto->SetTexto("Agregar Producto");
  btnAddProducto = Boton(Panel1, "btnAddProducto", "+");
  btnMover = Boton(Panel1, "btnMover", kMover);
  btnEliminar = Boton(Panel1, "btnEliminar", kEliminar);
  for (QWidget* w : std::initializer_list<QWidget*>{edtListas, btnAddLista, btnMoverLista, btnEliminarLista})
    barra->addWidget(w);
  barra->addSpacing(16);
  for (QWidget* w : std::initializer_list<QWidget*>{edtProducto, btnAddProducto, btnMover, btnEliminar})
    barra->addWidget(w);
  capas->addWidget(Panel1);

  auto* columnas = new QHBoxLayout;
  columnas->setSpacing(0);
  ScrollBoxListas = new QScrollArea(this);
  ScrollBoxListas->setObjectName("ScrollBoxListas");
  ScrollBoxListas->setFixedWidth(304);
  columnaListas_ = Columna(ScrollBoxListas);
  columnas->addWidget(ScrollBoxListas);
  auto* derecha = new QWidget(this);
  auto* pila = new QVBoxLayout(derecha);
  pila->setContentsMargins(0, 0, 0, 0);
  ScrollBoxProductos = new QScrollArea(derecha);
  ScrollBoxProductos->setObjectName("ScrollBoxProductos");
  columnaProductos_ = Columna(ScrollBoxProductos);
  pila->addWidget(ScrollBoxProductos);
  ProductosGrid = CrearGrillaProductos(derecha, Productos,
                                       {{"sCodProducto", "Codigo", 110},
                                        {"sNombre", "Producto", 330},
                                        {"rPrecioU", "rPrecioU", 120},
                                        {"rStock", "Stock", 0}},
                                       true);
  ProductosGrid->setObjectName("ProductosGrid");
  ProductosGrid->hide();
  pila->addWidget(ProductosGrid);
  columnas->addWidget(derecha, 1);
  capas->addLayout(columnas, 1);

  tmrBuscarProducto = new QTimer(this);
  tmrBuscarProducto->setObjectName("tmrBuscarProducto");
  tmrBuscarProducto->setInterval(50);
  connect(tmrBuscarProducto, &QTimer::timeout, this, [this] { Proteger("tmrBuscarProductoTimer", [this] {
            tmrBuscarProductoTimer();
          }); });
  connect(edtProducto->Edit, &QLineEdit::textChanged, this, [this] {
    if (!tmrBuscarProducto->isActive()) tmrBuscarProducto->start();
  });
  connect(btnAddLista, &QToolButton::clicked, this, [this] { Proteger("btnAddListaClick", [this] { btnAddListaClick(); }); });
  connect(btnAddProducto, &QToolButton::clicked, this,
          [this] { Proteger("btnAddProductoClick", [this] { btnAddProductoClick(); }); });
  connect(btnMover, &QToolButton::clicked, this, [this] { btnMoverClick(); });
  connect(btnMoverLista, &QToolButton::clicked, this, [this] { btnMoverListaClick(); });
  connect(btnEliminar, &QToolButton::clicked, this, [this] { btnEliminarClick(); });
  connect(btnEliminarLista, &QToolButton::clicked, this, [this] { btnEliminarListaClick(); });
  connect(ProductosGrid, &QTableView::doubleClicked, this,
          [this] { Proteger("ProductosGridDblClick", [this] { ProductosGridDblClick(); }); });
  edtListas->Edit->installEventFilter(this);
  edtProducto->Edit->installEventFilter(this);
  ProductosGrid->installEventFilter(this);

  // FormCreate: a malformed file is reported and kept aside; the lists
  // start empty.
  Proteger("CargarListas", [this] { Listas.CargarListas(); });
  Reconstruir();
}

TfrmListas::~TfrmListas() {
  // The grid's model watches the window's table: it goes first.
  delete ProductosGrid;
}

TBCMDButtonPanel* TfrmListas::NuevoBoton(QWidget* columna, const std::string& caption, const std::string& hint,
                                         bool marcado) {
  auto* b = new TBCMDButtonPanel(columna);
  b->SetCaption(QString::fromStdString(caption));
  b->Hint = hint;
  b->setFixedHeight(60);
  b->setFocusPolicy(Qt::NoFocus);
  b->TextProportionalRatio = 0.2;
  const QColor normal(0xA6, 0xCA, 0xF0), negro(0, 0, 0);
  b->StateNormal = {marcado ? negro : normal, ColorTextoContraste(marcado ? negro : normal)};
  b->StateHover = {negro, ColorTextoContraste(negro)};
  b->StateClicked = {negro, ColorTextoContraste(negro)};
  b->Accion = new QAction(b);
  auto* capa = static_cast<QVBoxLayout*>(columna->layout());
  capa->insertWidget(capa->count() - 1, b);
  return b;
}

void TfrmListas::Reconstruir() {
  reconstruccionPendiente_ = false;
  for (TBCMDButtonPanel* b : botonesListas_) delete b;
  for (TBCMDButtonPanel* b : botonesProductos_) delete b;
  botonesListas_.clear();
  botonesProductos_.clear();
  // The selected list is the first of its name.
  const auto actual = std::find(Listas.Listas.begin(), Listas.Listas.end(), Listas.ListaActual) - Listas.Listas.begin();
  for (size_t i = 0; i < Listas.Listas.size(); ++i) {
    const int n = static_cast<int>(i);
    const bool marcado = PickEsLista && (ModoMover || ModoEliminar)
                             ? (n == PrimeroElegido || n == SegundoElegido)
                             : (!ModoMover && !ModoEliminar && static_cast<std::ptrdiff_t>(i) == actual);
    TBCMDButtonPanel* b = NuevoBoton(columnaListas_, Listas.Listas[i], "lista", marcado);
    connect(b->Accion, &QAction::triggered, this, [this, i] { Proteger("ClickLista", [&] { ClickLista(i); }); });
    botonesListas_.push_back(b);
  }
  for (size_t i = 0; i < Listas.Productos.size(); ++i) {
    const TEntradaLista& e = Listas.Productos[i];
    const bool marcado =
        !PickEsLista && (static_cast<int>(i) == PrimeroElegido || static_cast<int>(i) == SegundoElegido);
    TBCMDButtonPanel* b = NuevoBoton(columnaProductos_, e.Caption, e.Hint, marcado);
    b->setProperty("Categoria", QString::fromStdString(e.Category));
    connect(b->Accion, &QAction::triggered, this,
            [this, i] { Proteger("ClickProducto", [&] { ClickProducto(i); }); });
    botonesProductos_.push_back(b);
  }
  FiltrarProductos();
  AplicarModos();
}

void TfrmListas::ReconstruirLuego() {
  // The touched button may be the one that goes: the buttons are made
  // again after its click handler has returned.
  if (reconstruccionPendiente_) return;
  reconstruccionPendiente_ = true;
  QTimer::singleShot(0, this, [this] { Reconstruir(); });
}

void TfrmListas::FiltrarProductos() {
  for (size_t i = 0; i < botonesProductos_.size() && i < Listas.Productos.size(); ++i)
    botonesProductos_[i]->setVisible(Listas.Visible(Listas.Productos[i]));
}

void TfrmListas::AplicarModos() {
  const bool productos = (ModoMover || ModoEliminar) && !PickEsLista;
  const bool listas = (ModoMover || ModoEliminar) && PickEsLista;
  const bool libre = !ModoMover && !ModoEliminar;
  edtListas->setEnabled(libre);
  btnAddLista->setEnabled(libre);
  edtProducto->setEnabled(libre);
  btnAddProducto->setEnabled(libre);
  btnMoverLista->setEnabled(libre || (listas && ModoMover));
  btnEliminarLista->setEnabled(libre || (listas && ModoEliminar));
  btnMover->setEnabled(libre || (productos && ModoMover));
  btnEliminar->setEnabled(libre || (productos && ModoEliminar));
  ScrollBoxListas->setEnabled(libre || listas);
  ScrollBoxProductos->setEnabled(libre || productos);
  const Qt::CursorShape forma = ModoEliminar ? Qt::CrossCursor : ModoMover ? Qt::SizeAllCursor : Qt::ArrowCursor;
  for (TBCMDButtonPanel* b : botonesListas_) b->setCursor(forma);
  for (TBCMDButtonPanel* b : botonesProductos_) b->setCursor(forma);
}

void TfrmListas::SeleccionarLista(const std::string& nombre) {
  if (Listas.SeleccionarLista(nombre)) Reconstruir();
}

void TfrmListas::CargarListas() {
  Proteger("CargarListas", [this] { Listas.CargarListas(ModoMover || ModoEliminar); });
  Reconstruir();
}

void TfrmListas::AlternarModo(bool& modo, QToolButton* boton, const char* caption) {
  modo = !modo;
  boton->setText(modo ? kGuardar : caption);
  if (!modo) {
    PrimeroElegido = SegundoElegido = BotonAEliminar = -1;
    CargarListas();
  } else {
    Reconstruir();
  }
}

void TfrmListas::btnMoverClick() {
  PrimeroElegido = SegundoElegido = -1;
  PickEsLista = false;
  AlternarModo(ModoMover, btnMover, kMover);
}

void TfrmListas::btnMoverListaClick() {
  PrimeroElegido = SegundoElegido = -1;
  PickEsLista = true;
  AlternarModo(ModoMover, btnMoverLista, kMover);
}

void TfrmListas::btnEliminarClick() {
  PickEsLista = false;
  AlternarModo(ModoEliminar, btnEliminar, kEliminar);
}

void TfrmListas::btnEliminarListaClick() {
  PickEsLista = true;
  Listas.ListaActual.clear();
  AlternarModo(ModoEliminar, btnEliminarLista, kEliminar);
}

void TfrmListas::btnAddListaClick() {
  if (Listas.AgregarLista(edtListas->Edit->text().toStdString())) {
    edtListas->Edit->clear();
    Reconstruir();
  }
}

void TfrmListas::btnAddProductoClick() {
  if (!ProductosGrid->isHidden()) ProductosGridDblClick();
}

void TfrmListas::ProductosGridDblClick() {
  if (Listas.ListaActual.empty() || Listas.Listas.empty()) {
    MessageDlg("", kMensajeSinListaElegida, mtInformation, mbOK);
    return;
  }
  if (!Productos.Active() || Productos.IsEmpty()) return;
  const TField* id = Productos.FindField("id");
  const TField* nombre = Productos.FindField("sNombre");
  std::string rechazo;
  if (Listas.AgregarProducto(id != nullptr ? id->AsString() : "", nombre != nullptr ? nombre->AsString() : "",
                             rechazo)) {
    edtProducto->Edit->clear();
    Reconstruir();
  }
}

void TfrmListas::tmrBuscarProductoTimer() {
  tmrBuscarProducto->stop();
  const std::string texto = edtProducto->Edit->text().toStdString();
  ProductosGrid->setVisible(!texto.empty());
  ScrollBoxProductos->setVisible(texto.empty());
  if (texto.empty()) return;
  BuscarProductoPorTexto(Productos, texto, TVarianteBusqueda::Listas, ListaDePrecios);
}

bool TfrmListas::TocarEnModo(size_t indice, void (TListasProductos::*eliminar)(size_t),
                             void (TListasProductos::*intercambiar)(size_t, size_t)) {
  if (ModoEliminar) {
    BotonAEliminar = static_cast<int>(indice);
    try {
      (Listas.*eliminar)(indice);
    } catch (...) {
      BotonAEliminar = -1;
      throw;
    }
    BotonAEliminar = -1;
    Listas.CargarListas(true);
  } else if (ModoMover) {
    if (PrimeroElegido < 0) {
      PrimeroElegido = static_cast<int>(indice);
    } else {
      // Two touches exchange the entries (no shift of those between).
      SegundoElegido = static_cast<int>(indice);
      const auto a = static_cast<size_t>(PrimeroElegido);
      PrimeroElegido = SegundoElegido = -1;
      (Listas.*intercambiar)(a, indice);
    }
  } else {
    return false;
  }
  ReconstruirLuego();
  return true;
}

void TfrmListas::ClickLista(size_t indice) {
  if (indice >= Listas.Listas.size()) return;
  if (TocarEnModo(indice, &TListasProductos::EliminarLista, &TListasProductos::IntercambiarListas)) return;
  Listas.ListaActual = Listas.Listas[indice];
  ReconstruirLuego();
}

void TfrmListas::ClickProducto(size_t indice) {
  if (indice >= Listas.Productos.size()) return;
  if (TocarEnModo(indice, &TListasProductos::EliminarProducto, &TListasProductos::IntercambiarProductos)) return;
  ProductoElegido = Listas.Productos[indice].Hint;
  done(1);
}

bool TfrmListas::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  const int tecla = static_cast<QKeyEvent*>(evento)->key();
  const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
  if (objeto == edtListas->Edit && enter) {
    Proteger("btnAddListaClick", [this] { btnAddListaClick(); });
    return true;
  }
  if (objeto == ProductosGrid && enter) {
    Proteger("ProductosGridDblClick", [this] { ProductosGridDblClick(); });
    return true;
  }
  if (objeto != edtProducto->Edit) return false;
  const bool grilla = !ProductosGrid->isHidden();
  if (enter) {
    if (tmrBuscarProducto->isActive()) Proteger("tmrBuscarProductoTimer", [this] { tmrBuscarProductoTimer(); });
    if (!ProductosGrid->isHidden()) Proteger("ProductosGridDblClick", [this] { ProductosGridDblClick(); });
    return true;
  }
  if (tecla == Qt::Key_Escape) {
    ProductosGrid->hide();
    ScrollBoxProductos->show();
    edtProducto->Edit->setFocus();
    return true;
  }
  if (grilla && (tecla == Qt::Key_Down || tecla == Qt::Key_Up)) {
    if (Productos.Active() && !Productos.IsEmpty()) {
      if (tecla == Qt::Key_Down && Productos.RecNo() < Productos.RecordCount()) Productos.Next();
      if (tecla == Qt::Key_Up && Productos.RecNo() > 1) Productos.Prior();
    }
    return true;
  }
  return false;
}

std::string ElegirProductoDeListaEnDialogo(QWidget* ventana, TkbmMemTable& productos, const std::string& lista,
                                           int32_t listaDePrecios) {
  std::string elegido;
  {
    TfrmListas f(productos, ventana);
    f.ListaDePrecios = listaDePrecios;
    AplicarTemaFormulario(&f);
    if (!lista.empty()) {
      f.Panel1->hide();
      f.SeleccionarLista(lista);
    }
    if (f.exec() == 1) elegido = f.ProductoElegido;
  }
  // The sale screen finds the product in its whole table.
  productos.SetFiltered(false);
  productos.SetFilter(nullptr);
  return elegido;
}
