/*
 * Lets the user pick a table from a grid of buttons, a custom panel, a bar, a typed number or a
 * product search, or pick the counter, which is table 0. A choice sets MesaSeleccionada,
 * MostradorElegido and the flags in Principal, and AbrirMarcando then calls the window's
 * AbrirMesa. Repintar takes the table states from the Pedidos rows or from the LAN JSON and passes
 * them through SetearBoton. Three flags, desdeCodigo_, editConectado_ and escapeDescarta_, keep
 * the search edit's signals from being taken for a choice by the user. Accepting ends the dialog
 * with 1 and cancelling with 2.
 */
#include "orders/screens/uSeleccionaMesa.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uMesas.h"
#include "data/uDatosHelpers.h"
#include "data/uEjecutarQuery.h"
#include "orders/screens/uBarraMesas.h"
#include "orders/screens/uimprimirqrmesas.h"
#include "orders/uFilasPedido.h"
#include "platform/TModeloTabla.h"
#include "ui/uEditarTabsPanelInteligente.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uMesaButton.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uTema.h"

namespace {

// Used both to place the buttons and to work out the window's height, so the two stay in step.
constexpr int kMesasPorFila = 6;

// Goes through QString so that accented letters are raised too, which a byte by byte conversion of
// UTF-8 would not do.
std::string Mayusculas(std::string s) {
  return QString::fromStdString(s).toUpper().toStdString();
}

// Accepts only digits with an optional leading minus: "12" and "-3" pass, while "", "-", " 3" and
// "3a" do not. The check comes first because stoi alone would take "3a" as 3. n is written only on
// success.
bool EsEntero(const std::string& s, int& n) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  // Digits alone can still be too large: "99999999999" makes stoi throw, and the text then counts
  // as no number.
  try {
    n = std::stoi(s);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// Runs a handler of the screen; its error is logged and the screen goes on.
template <typename F>
void Manejar(const char* rutina, F&& f) {
  // Qt does not support exceptions leaving a slot or an event handler, so they are stopped here.
  // Only those derived from std::exception are caught.
  try {
    f();
  } catch (const std::exception& e) {
    LogErrorRutina(std::string("TfrmSeleccionaMesa.") + rutina, e.what());
  }
}

}  // namespace

// The order matters: the widgets come first, then the table buttons, the starting text and the
// custom panel, and the search edit's signals last, so that none of this setup is taken for typing
// or a choice.
TfrmSeleccionaMesa::TfrmSeleccionaMesa(TPrincipalMesas& principal, QWidget* owner)
    : TfrmBase(owner), Principal(principal) {
  setObjectName("frmSeleccionaMesa");
  setWindowTitle("Seleccionar Mesa");
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(4, 4, 4, 4);
  vsBarraMesas = new TBarraMesas(this);
  // The bar asks for the states through this callback; a window that supplies none gives an empty
  // map.
  vsBarraMesas->Estados = [this] { return Principal.EstadosBarra ? Principal.EstadosBarra() : std::map<int, TEstadoMesa>{}; };
  connect(vsBarraMesas, &TBarraMesas::MesaElegida, this, [this](int mesa) { Manejar("vsBarraMesasClick", [&] { vsBarraMesasClick(mesa); }); });
  capa->addWidget(vsBarraMesas);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  Mesas = new QWidget(PageControl1);
  Mesas->setObjectName("Mesas");
  auto* capaMesas = new QVBoxLayout(Mesas);
  auto* fila = new QHBoxLayout;
  editNumeroDeMesa = new TKestrovaLiteMaterialEdit(Mesas);
  editNumeroDeMesa->setObjectName("editNumeroDeMesa");
  editNumeroDeMesa->SetTexto("Buscar por mesa o nombre");
  fila->addWidget(editNumeroDeMesa, 1);
  sbQR = new QToolButton(Mesas);
  sbQR->setObjectName("sbQR");
  sbQR->setText("QR");
  fila->addWidget(sbQR);
  capaMesas->addLayout(fila);
  sbMesas = new QScrollArea(Mesas);
  sbMesas->setObjectName("sbMesas");
  sbMesas->setWidgetResizable(true);
  contenedor_ = new QWidget(sbMesas);
  grilla_ = new QGridLayout(contenedor_);
  grilla_->setSpacing(1);
  grilla_->setContentsMargins(0, 0, 0, 0);
  sbMesas->setWidget(contenedor_);
  capaMesas->addWidget(sbMesas, 1);
  PageControl1->addTab(Mesas, "Mesas");

  MesasPersonalizable = new QWidget(PageControl1);
  MesasPersonalizable->setObjectName("MesasPersonalizable");
  auto* capaPers = new QVBoxLayout(MesasPersonalizable);
  PanelPersonalizable1 = new TPanelPersonalizable(MesasPersonalizable);
  PanelPersonalizable1->setObjectName("PanelPersonalizable1");
  capaPers->addWidget(PanelPersonalizable1);
  PageControl1->addTab(MesasPersonalizable, "Mesas Personalizable");

  TabSheet1 = new QWidget(PageControl1);
  TabSheet1->setObjectName("TabSheet1");
  auto* capaBuscar = new QVBoxLayout(TabSheet1);
  KestrovaLiteSearchBox1 = new TKestrovaLiteSearchBox(TabSheet1);
  KestrovaLiteSearchBox1->setObjectName("KestrovaLiteSearchBox1");
  capaBuscar->addWidget(KestrovaLiteSearchBox1);
  dbgVentas = new QTableView(TabSheet1);
  dbgVentas->setObjectName("dbgVentas");
  dbgVentas->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgVentas->verticalHeader()->setVisible(false);
  capaBuscar->addWidget(dbgVentas, 1);
  PageControl1->addTab(TabSheet1, "Buscar por producto");
  capa->addWidget(PageControl1, 1);

  auto* pie = new QWidget(this);
  pie->setObjectName("Pie");
  auto* capaPie = new QHBoxLayout(pie);
  capaPie->setContentsMargins(0, 0, 0, 0);
  actMostrador = new QAction("Mostrador (F9)", this);
  actMostrador->setObjectName("actMostrador");
  actMostrador->setShortcut(Qt::Key_F9);
  addAction(actMostrador);
  btnMostrador = new QPushButton("Mostrador (F9)", pie);
  btnMostrador->setObjectName("btnMostrador");
  // Enter chooses the typed table; it must never press a button of the
  // dialog (the first push button would be its default: the counter).
  btnMostrador->setAutoDefault(false);
  // The button only triggers the action, so a click and F9 take the same path.
  connect(btnMostrador, &QPushButton::clicked, actMostrador, &QAction::trigger);
  capaPie->addWidget(btnMostrador);
  Button2 = new QPushButton("Salir de Pantalla Completa", pie);
  Button2->setObjectName("Button2");
  Button2->setAutoDefault(false);
  Button2->setVisible(false);
  capaPie->addWidget(Button2);
  capaPie->addStretch(1);
  actGrabar = new QAction("OK", this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(Qt::Key_F10);
  addAction(actGrabar);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  addAction(actCancelar);
  capa->addWidget(pie);
  connect(actMostrador, &QAction::triggered, this, [this] { Manejar("actMostradorExecute", [&] { actMostradorExecute(); }); });
  connect(actGrabar, &QAction::triggered, this, [this] { actGrabarExecute(); });
  connect(actCancelar, &QAction::triggered, this, [this] { actCancelarExecute(); });
  connect(Button2, &QPushButton::clicked, this, [this] {
    if (QWidget* w = window()) w->showNormal();
    Button2->setVisible(false);
  });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Once a minute the tables are read again, which brings in orders that were not made on this
  // screen.
  Timer1->setInterval(60000);
  connect(Timer1, &QTimer::timeout, this, [this] { Manejar("Timer1Timer", [&] { ActualizarMesas(); }); });
  Timer1->start();

  // Creation: the product search, the buttons of the range, the height.
  connect(KestrovaLiteSearchBox1->Edit, &QLineEdit::textChanged, this,
          [this](const QString& t) { Manejar("BuscarPorProducto", [&] { BuscarPorProducto(t.toStdString()); }); });
  connect(sbQR, &QToolButton::clicked, this, [this] { Manejar("sbQRClick", [&] { sbQRClick(); }); });
  connect(dbgVentas, &QTableView::doubleClicked, this, [this] { Manejar("dbgVentasDblClick", [&] { dbgVentasDblClick(); }); });
  MesaSeleccionada = 0;
  int32_t desde = 0, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  // The range includes its last table. These buttons are made only here, so a table outside the
  // range has none, and EncontrarBotonMesa then returns null.
  for (int n = desde; n <= hasta; ++n) CreoBotonAccesoRapido(std::to_string(n), n);
  desdeCodigo_ = true;
  editNumeroDeMesa->Edit->setText("1");
  desdeCodigo_ = false;
  // Rounds up to whole rows: 20 tables give (20 + 5) / 6 = 4 rows, or 408 pixels plus the footer.
  // 40 tables give 7 rows, or 714 pixels, which the next lines cap at 560; the scroll area takes
  // the rest.
  const int filas = (LocalPOS.iCantidadDeMesas + kMesasPorFila - 1) / kMesasPorFila;
  const int alto = filas * 102 + pie->sizeHint().height() + 5;
  resize(720, std::min(alto, 560) + editNumeroDeMesa->sizeHint().height());
  PageControl1->setCurrentIndex(0);
  CargarMesasPersonalizables();

  // The search edit's change, editing-done and key events.
  connect(editNumeroDeMesa->Edit, &QLineEdit::textChanged, this, [this] {
    // The argument tells typed text from text set by SetTextoBusqueda; only typed text may cause a
    // repaint.
    Manejar("editNumeroDeMesaChange", [&] { editNumeroDeMesaChange(!desdeCodigo_); });
  });
  connect(editNumeroDeMesa->Edit, &QLineEdit::editingFinished, this, [this] {
    // This signal comes on Enter and also when the edit loses focus. It must not open a table
    // while the edit is detached, after Escape, or when Enter has already made the choice.
    if (editConectado_ && !escapeDescarta_) Manejar("editNumeroDeMesaEditingDone", [&] { editNumeroDeMesaEditingDone(); });
  });
  editNumeroDeMesa->Edit->installEventFilter(this);
  // Leaving the tables tab detaches the edit; entering any tab attaches it.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) { ConectarEdit(i == 0); });
}

TfrmSeleccionaMesa::~TfrmSeleccionaMesa() {
  // The grid's model reads sqlqyVentas, which goes before the child widgets.
  dbgVentas->setModel(nullptr);
  delete modeloVentas_;
}

// The signals stay connected; this only sets the flag that the editing-done and key handlers test.
void TfrmSeleccionaMesa::ConectarEdit(bool conectar) { editConectado_ = conectar; }

// The object name, such as "btnMesa7", is how EncontrarBotonMesa finds the button, and the Tag
// property is the number AbrirMesaDeBoton opens. Both must match the table.
void TfrmSeleccionaMesa::CreoBotonAccesoRapido(const std::string& caption, int mesa) {
  auto* b = new TMesaButton(contenedor_);
  b->setObjectName(QString::fromStdString("btnMesa" + std::to_string(mesa)));
  b->SetGrande(true);
  QString texto = QString::fromStdString(caption);
  texto.replace(' ', '\n');
  b->SetCaption(texto);
  QFont f = b->font();
  f.setFamily("San Francisco");
  // At least 16 points, then the zoom: a zoom of 25 gives 16 * 1.25 = 20. resizeEvent later sets
  // the size from the button height instead.
  f.setPointSize(static_cast<int>(std::lround(std::max(16, f.pointSize()) * (1 + LocalPOS.ZoomFuentes / 100.0))));
  b->setFont(f);
  b->NroMesa = mesa;
  b->setProperty("Tag", mesa);
  b->setMinimumSize(100, 100);
  // The buttons have no clicked connection; eventFilter turns the mouse release into the choice.
  b->installEventFilter(this);
  // The size is taken before the button is stored, so it is the new button's position: the eighth
  // has i = 7 and goes to row 1, column 1.
  const int i = static_cast<int>(botones_.size());
  grilla_->addWidget(b, i / kMesasPorFila, i % kMesasPorFila);
  botones_[mesa] = b;
}

// Searches only the grid's container, so buttons of the custom panel are not found. Null means
// that the table has no button here.
TMesaButton* TfrmSeleccionaMesa::EncontrarBotonMesa(int mesa) const {
  return contenedor_->findChild<TMesaButton*>(QString::fromStdString("btnMesa" + std::to_string(mesa)));
}

std::string TfrmSeleccionaMesa::TextoBusqueda() const { return editNumeroDeMesa->Edit->text().toStdString(); }

void TfrmSeleccionaMesa::SetTextoBusqueda(const std::string& texto) {
  // setText emits textChanged before it returns, so the flag has to be set around the call and
  // cleared right after it.
  desdeCodigo_ = true;
  editNumeroDeMesa->Edit->setText(QString::fromStdString(texto));
  desdeCodigo_ = false;
}

// A choice closes the screen only when it is showing and is not set to stay open all the time.
bool TfrmSeleccionaMesa::CerrarAlElegir() const { return isVisible() && !LocalPOS.ListaDeMesasSiempreVisible; }

// Puts one state on the grid button, the window's panel and the custom panel. The two panels are
// updated even when the grid has no button for the table.
void TfrmSeleccionaMesa::SetearBoton(int mesa, const TBotonMesaEstado& e) {
  if (TMesaButton* b = EncontrarBotonMesa(mesa)) {
    ConfigurarMesaButton(!e.Ocupado, *b, e.Seleccionado);
    // The opening time is kept only when the caption is more than the plain number: table 7
    // captioned "7" gets 0.
    b->HoraApertura = e.Caption != std::to_string(mesa) ? e.HoraApertura : 0;
    QString texto = QString::fromStdString(e.Caption);
    b->Comensales = e.Comensales;
    b->NroMesa = mesa;
    b->SetCaption(texto);
    b->update();
  }
  const QString caption = QString::fromStdString(e.Caption);
  if (Principal.ActualizarPanel) Principal.ActualizarPanel(mesa, e);
  PanelPersonalizable1->ActualizarMesa(mesa, caption, e.Ocupado, e.Seleccionado, e.Comensales, e.HoraApertura);
}

void TfrmSeleccionaMesa::LimpiarMesas() {
  int32_t desde = 0, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  for (int n = desde; n <= hasta; ++n) SetearBoton(n, BotonMesaLibre(n));
}

// Paints the table from the first row in PedidosMesas with its number, or as free when there is
// none. PedidosMesas must be loaded beforehand, and the search moves its record pointer.
void TfrmSeleccionaMesa::PintarMesaConPedidos(int mesa) {
  if (EncontrarBotonMesa(mesa) == nullptr) return;
  for (PedidosMesas.First(); !PedidosMesas.Eof(); PedidosMesas.Next()) {
    const TField* f = PedidosMesas.FindField("iMesa");
    // A table number no int holds (a tablet's or the sync's order) is none.
    if (f != nullptr && !f->IsNull() && EnteroDePedido(f->AsFloat()) == mesa) {
      // The record pointer is on the matching order here, and the whole table is handed over, so
      // it must not move before this call.
      SetearBoton(mesa, BotonMesaDePedido(mesa, PedidosMesas));
      return;
    }
  }
  SetearBoton(mesa, BotonMesaLibre(mesa));
}

void TfrmSeleccionaMesa::PintarLimpiarMesasConPedidos() {
  // One query brings the orders of all tables, and each button then looks for its own among the
  // rows in memory. Number 0 stands for no table, so those orders are left out.
  CargarQueryDesdeFS("Select * From Pedidos where iMesa <> 0", PedidosMesas);
  if (!PedidosMesas.Active() || PedidosMesas.IsEmpty()) return LimpiarMesas();
  int32_t desde = 0, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  for (int n = desde; n <= hasta; ++n) PintarMesaConPedidos(n);
}

void TfrmSeleccionaMesa::PintarLimpiarMesasLAN() {
  // All tables are set free first, because a table that the JSON does not mention would otherwise
  // keep its old state. With empty JSON they simply stay free.
  LimpiarMesas();
  if (Principal.JsonMesasLAN.empty()) return;
  int32_t desde = 0, hasta = 0;
  ObtenerRangoDeMesas(desde, hasta);
  for (const auto& [mesa, estado] : BotonesMesaLAN(Principal.JsonMesasLAN, desde, hasta))
    if (EncontrarBotonMesa(mesa) != nullptr) SetearBoton(mesa, estado);
}

// Repaints every table with screen updates off, so that the buttons change at once, and with the
// edit detached, so that a loss of focus meanwhile opens nothing. `seleccionar` also prepares the
// edit for typing.
void TfrmSeleccionaMesa::Repintar(bool seleccionar) {
  setUpdatesEnabled(false);
  // The earlier value is restored rather than true, since another tab may have detached the edit
  // already.
  const bool conectado = editConectado_;
  editConectado_ = false;
  try {
    if (LocalPOS.HacerPedidosEnLAN)
      PintarLimpiarMesasLAN();
    else
      PintarLimpiarMesasConPedidos();
    vsBarraMesas->update();
  } catch (...) {
    // A failed query must also restore both settings, or the window would stop painting and the
    // edit would stay detached.
    editConectado_ = conectado;
    setUpdatesEnabled(true);
    throw;
  }
  editConectado_ = conectado;
  setUpdatesEnabled(true);
  if (seleccionar) {
    // With everything selected, the next digit typed replaces the old number instead of being
    // added to it.
    editNumeroDeMesa->Edit->selectAll();
    if (editNumeroDeMesa->Edit->isVisible()) editNumeroDeMesa->Edit->setFocus();
  }
}

void TfrmSeleccionaMesa::FormShow() {
  // Escape leaves this flag set when it closes the screen; without the reset, a table typed after
  // the next opening would be ignored.
  escapeDescarta_ = false;
  vsBarraMesas->setVisible(LocalPOS.MostrarBarraDeMesas);
  sbQR->setVisible(LocalPOS.bUsarVentaYPreventaRemota || LocalPOS.bUsarPantallaAlCliente ||
                   LocalPOS.bUsarVerificadorDePrecios || LocalPOS.UsarKVS || LocalPOS.iCantidadMeseros > 0);
  // A failure while reading the orders is logged here, and the steps after it still run.
  Manejar("FormShow", [&] {
    Repintar(true);
    editNumeroDeMesaChange(false);
  });
  actMostrador->setEnabled(true);
  dbgVentasPrepareCanvas();
  if (PageControl1->currentIndex() == 0) editNumeroDeMesa->Edit->setFocus();
}

void TfrmSeleccionaMesa::dbgVentasPrepareCanvas() {
  QPalette p = dbgVentas->palette();
  // Both colour groups are set, so the selected row stays readable when the grid loses focus too.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
    p.setColor(g, QPalette::HighlightedText, ColorTextoContraste(p.color(g, QPalette::Highlight)));
  dbgVentas->setPalette(p);
}

void TfrmSeleccionaMesa::ActualizarMesas() {
  // False leaves the edit's focus and selection alone, so the timer does not disturb someone who
  // is typing.
  Repintar(false);
  editNumeroDeMesaChange(false);
}

void TfrmSeleccionaMesa::ActualizarMesa(int mesa) {
  if (!LocalPOS.HacerPedidosEnLAN) {
    // Leaves only this table's orders in PedidosMesas; the next full repaint loads the others
    // again. With orders on the LAN nothing is read or painted here.
    CargarQueryDesdeFS("Select * From Pedidos where iMesa = :mesa", {TParametroSQL("mesa", TValor::Entero(mesa))},
                       PedidosMesas);
    if (!PedidosMesas.Active() || PedidosMesas.IsEmpty())
      SetearBoton(mesa, BotonMesaLibre(mesa));
    else
      PintarMesaConPedidos(mesa);
    vsBarraMesas->update();
  }
  editNumeroDeMesaChange(false);
}

void TfrmSeleccionaMesa::AbrirMarcando(bool procesarEventos) {
  // AbriendoMesa is set for the whole switch and cleared also when it fails.
  Principal.AbriendoMesa = true;
  try {
    if (Principal.AbrirMesa) Principal.AbrirMesa();
    // Pending events run while the flag is still set, so a click waiting in the queue reaches
    // ClickBtnMesa and is dropped there.
    if (procesarEventos) QApplication::processEvents();
  } catch (...) {
    Principal.AbriendoMesa = false;
    throw;
  }
  Principal.AbriendoMesa = false;
}

// Opens the table in the button's Tag; the counter button or null gives 0, which means the
// counter. It does not close the screen, which is left to the callers.
void TfrmSeleccionaMesa::AbrirMesaDeBoton(QObject* boton) {
  PanelPersonalizable1->CerrarEdicion();
  const int mesa = boton != nullptr && boton != btnMostrador ? boton->property("Tag").toInt() : 0;
  if (mesa > 0) {
    // The table already open is not opened again, and the choice flags stay as they were.
    if (Principal.MesaActual && Principal.MesaActual() == mesa) return;
    Principal.MesaElegidaEnPantalla = true;
    MostradorElegido = false;
    SetTextoBusqueda(std::to_string(mesa));
    MesaSeleccionada = mesa;
  } else {
    Principal.MesaElegidaEnPantalla = false;
    MesaSeleccionada = 0;
    MostradorElegido = true;
  }
  AbrirMarcando(true);
}

void TfrmSeleccionaMesa::ClickBtnMesa(QObject* boton) {
  // Opening a table can process events, so a second click may arrive before the first is done; it
  // is ignored.
  if (Principal.AbriendoMesa) return;
  AbrirMesaDeBoton(boton);
  if (PageControl1->currentIndex() == 0) editNumeroDeMesa->Edit->setFocus();
  if (CerrarAlElegir()) done(1);
}

void TfrmSeleccionaMesa::actMostradorExecute() {
  // "0" is the counter's number in the edit, and typing it leads to the same place.
  SetTextoBusqueda("0");
  ClickBtnMesa(btnMostrador);
}

void TfrmSeleccionaMesa::actGrabarExecute() { done(1); }

void TfrmSeleccionaMesa::actCancelarExecute() {
  // Cleared so that no earlier choice is left behind after cancelling.
  MesaSeleccionada = 0;
  done(2);
}

// Unlike a click on a button, a choice in the bar leaves the screen open and does not check
// whether the table is already the current one.
void TfrmSeleccionaMesa::vsBarraMesasClick(int mesa) {
  if (mesa <= 0) return;
  Principal.MesaElegidaEnPantalla = true;
  MostradorElegido = false;
  SetTextoBusqueda(std::to_string(mesa));
  MesaSeleccionada = mesa;
  AbrirMarcando(false);
}

void TfrmSeleccionaMesa::editNumeroDeMesaChange(bool desdeEdit) {
  PrimerBotonVisible = nullptr;
  if (!Principal.AbriendoMesa) return;
  const std::string texto = Mayusculas(TextoBusqueda());
  int n = 0;
  if (EsEntero(texto, n)) {
    if (desdeEdit) Repintar(false);
    // A number without a button leaves the selection as it was.
    if (EncontrarBotonMesa(n) != nullptr && !MostradorElegido) MesaSeleccionada = n;
    return;
  }
  if (desdeEdit) Repintar(false);
  for (auto& [mesa, b] : botones_) {
    // Both sides are in upper case, so "pat" finds a caption such as "Patio 3" anywhere in the
    // text; an empty text shows every button.
    const bool visible = texto.empty() || Mayusculas(b->Caption().toStdString()).find(texto) != std::string::npos;
    b->setVisible(visible);
    if (visible && PrimerBotonVisible == nullptr) PrimerBotonVisible = b;
  }
}

TMesaButton* TfrmSeleccionaMesa::BotonDeBusqueda() const {
  // A typed number is that table, whatever an earlier name search left as
  // the first visible button.
  int n = -1;
  // A number without a button gives null instead of falling back to a name match. That is why the
  // callers test for "0" separately.
  if (EsEntero(TextoBusqueda(), n)) return EncontrarBotonMesa(n);
  return PrimerBotonVisible;
}

// Opens what the edit holds: a table with a button, or the counter for "0". Any other text does
// nothing. The double click on a product row comes through here as well.
void TfrmSeleccionaMesa::editNumeroDeMesaEditingDone() {
  if (TMesaButton* b = BotonDeBusqueda()) {
    AbrirMesaDeBoton(b);
    b->SetSeleccionado(true);
  } else if (TextoBusqueda() == "0") {
    ClickBtnMesa(btnMostrador);
  }
}

void TfrmSeleccionaMesa::BuscarPorProducto(const std::string& texto) {
  BuscarMesasPorProducto(texto, sqlqyVentas);
  // The query's layout may have changed: a new model over it.
  dbgVentas->setModel(nullptr);
  // The view neither owns nor deletes the model it is given, so without this delete one more would
  // pile up with each letter typed.
  delete modeloVentas_;
  modeloVentas_ = new TModeloTabla(sqlqyVentas, dbgVentas);
  dbgVentas->setModel(modeloVentas_);
}

void TfrmSeleccionaMesa::sbQRClick() {
  TfrmQRMesas f(this);
  bool ok = false;
  const int mesa = QString::fromStdString(TextoBusqueda()).trimmed().toInt(&ok);
  // Text that is not a positive number leaves the dialog's own starting value.
  if (ok && mesa > 0) f.seMesa->setValue(mesa);
  f.exec();
}

void TfrmSeleccionaMesa::CargarMesasPersonalizables() {
  PanelPersonalizable1->ListaAcciones = this;
  PanelPersonalizable1->CantidadMaximaMesas = LocalPOS.iCantidadDeMesas;
  PanelPersonalizable1->PermitirAgregarBotones = false;
  // The settings and callbacks are in place before CargarConfiguracion runs. With sDominio "demo"
  // the file is "demo_mesas.json" in the application's directory.
  PanelPersonalizable1->ArchivoConfiguracion = ObtenerDirectorioApp() + LocalPOS.sDominio + "_mesas.json";
  PanelPersonalizable1->OnClickDataButton = [this](QWidget* b) {
    Manejar("PanelPersonalizable1ClickDataButton", [&] { PanelPersonalizable1ClickDataButton(b); });
  };
  PanelPersonalizable1->OnEditTabs = [this](TPanelPersonalizable* p) {
    Manejar("PanelPersonalizable1EditTabs", [&] { PanelPersonalizable1EditTabs(p); });
  };
  bool cargado = false;
  // A layout that cannot be loaded is only logged; cargado stays false and the screen opens on the
  // plain button grid.
  try {
    cargado = PanelPersonalizable1->CargarConfiguracion();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmSeleccionaMesa.CargarConfiguracion", e.what());
  }
  PageControl1->setCurrentIndex(cargado ? 1 : 0);
}

void TfrmSeleccionaMesa::PanelPersonalizable1ClickDataButton(QWidget* boton) {
  // Other kinds of button on the panel are ignored, as is the click when the window supplies no
  // editor.
  if (qobject_cast<TMesaButton*>(boton) != nullptr && Principal.EditarBotonDeMesa) Principal.EditarBotonDeMesa(boton);
}

void TfrmSeleccionaMesa::PanelPersonalizable1EditTabs(TPanelPersonalizable* panel) {
  if (panel == nullptr) return;
  {
    // The inner block destroys the editor, which points to the panel, before the configuration is
    // saved.
    TfrmEditarTabsPanelInteligente editor(this);
    AplicarTema(&editor);
    editor.Pestanias = panel;
    editor.exec();
  }
  panel->GuardarConfiguracion();
}

void TfrmSeleccionaMesa::dbgVentasDblClick() {
  const QModelIndex i = dbgVentas->currentIndex();
  if (!i.isValid() || !sqlqyVentas.Active()) return;
  // View rows count from 0 and records from 1.
  sqlqyVentas.SetRecNo(i.row() + 1);
  // A table number no int holds (a tablet's or the sync's order) opens none.
  const std::optional<int> mesa = EnteroDePedido(sqlqyVentas.FieldByName("Mesa").AsFloat());
  if (!mesa) return;
  // Goes through the search edit as if the number had been typed, so a table without a button
  // opens nothing, except 0, which is the counter.
  SetTextoBusqueda(std::to_string(*mesa));
  editNumeroDeMesaEditingDone();
}

void TfrmSeleccionaMesa::resizeEvent(QResizeEvent* e) {
  TfrmBase::resizeEvent(e);
  // Finds the lowest button that has a height, so that one font size fits them all: 100 pixels
  // give 100 / 5 = 20 points. Without any height yet, the fonts stay as they are.
  int menor = 0;
  for (auto& [mesa, b] : botones_)
    if (b->height() > 0 && (menor == 0 || b->height() < menor)) menor = b->height();
  if (menor <= 0) return;
  for (auto& [mesa, b] : botones_) {
    QFont f = b->font();
    f.setPointSize(std::max(1, menor / 5));
    b->setFont(f);
  }
}

void TfrmSeleccionaMesa::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter only closes the screen (when a choice closes it): the dialog's
    // own handling would press its default button (the counter, or a table).
    if (CerrarAlElegir()) done(1);
    return;
  }
  TfrmBase::keyPressEvent(e);
}

bool TfrmSeleccionaMesa::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease) {
    if (auto* b = qobject_cast<TMesaButton*>(objeto);
        b != nullptr && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
      Manejar("ClickBtnMesa", [&] { ClickBtnMesa(b); });
      // False lets the button go on to handle its own mouse release.
      return false;
    }
  }
  if (objeto == editNumeroDeMesa->Edit && evento->type() == QEvent::KeyPress && editConectado_) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Escape && CerrarAlElegir()) {
      // The key is passed on, and closing takes the focus from the edit; the flag keeps that from
      // opening the typed table. FormShow clears it.
      escapeDescarta_ = true;
    } else if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && CerrarAlElegir()) {
      Manejar("editNumeroDeMesaKeyDown", [&] {
        if (TMesaButton* b = BotonDeBusqueda())
          ClickBtnMesa(b);
        else if (TextoBusqueda() == "0")
          ClickBtnMesa(btnMostrador);
      });
      // The choice is made: editing-done must not open it a second time.
      escapeDescarta_ = true;
      // ClickBtnMesa may have closed the screen already. If the text matched nothing, it is closed
      // here.
      if (isVisible()) done(1);
      // The flag is cleared only once control is back in the event loop, after the loss of focus
      // caused by closing has been ignored.
      QTimer::singleShot(0, this, [this] { escapeDescarta_ = false; });
      // True consumes the key, so neither the edit nor the dialog acts on the same Enter.
      return true;
    }
  }
  return TfrmBase::eventFilter(objeto, evento);
}
