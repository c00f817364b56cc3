/*
 * Shows the sale screen's tiles on a scrolled canvas split into tabs, lets the user rearrange
 * them, and keeps the layout in a JSON file. A press arrives through the event filter or a
 * button's action and reaches ClickBoton, which applies the edit rules first and otherwise has
 * RutearControl raise the host's handler. A family press builds a product browser over the canvas,
 * filtered by the letter grid. Leaving edit mode saves the layout; loading releases the buttons
 * and creates them again. Positions are stored unscaled, so loading multiplies by escala_ and
 * saving divides by it.
 */
#include "ui/uPanelPersonalizable.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>

#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "core/uJSONConfig.h"
#include "platform/ArchivoPosix.h"
#include "ui/uArchivoPanelPersonalizable.h"
#include "ui/uControlesSVG.h"
#include "ui/uDialogosUI.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uEsquemaColores.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

using json = nlohmann::ordered_json;

namespace {

// The cell is measured at scale 1: UnidadGrilla scales it for dragging, and the product browser
// takes it as the size of its buttons.
constexpr int kAnchoCelda = 92;
constexpr int kAltoCelda = 60;

int Escalar(double v, double escala) { return RedondearPar(v * escala); }

bool EsBotonPanel(const QObject* o) {
  return qobject_cast<const TMesaButton*>(o) || qobject_cast<const TBCButtonBase*>(o);
}

TBotonBC* NuevoComando(QWidget* padre, const char* nombre, const QString& caption, int anchoMinimo) {
  auto* b = new TBotonBC(padre);
  b->setObjectName(nombre);
  b->setText(caption);
  b->setMinimumSize(anchoMinimo, 22);
  b->setFixedHeight(24);
  b->setCursor(Qt::PointingHandCursor);
  for (TEstadoBC* e : {&b->EstadoNormal, &b->EstadoHover, &b->EstadoPresionado}) {
    e->Fondo = QColor(110, 110, 110);
    e->ColorTexto = Qt::white;
    e->AltoFuente = 13;
  }
  b->EstadoHover.Fondo = QColor(140, 140, 140);
  b->EstadoPresionado.Fondo = QColor(60, 60, 60);
  return b;
}

// A required key of a layout entry; its absence stops the reading.
const json& Requerido(const json& entrada, const char* clave) {
  auto it = entrada.find(clave);
  if (it == entrada.end())
    throw Exception(std::string("Falta el dato \"") + clave + "\" en un botón del archivo de botones.");
  return *it;
}

// Integers and decimals are both accepted, but a number written as text, such as "96", is refused
// rather than converted.
double Numero(const json& entrada, const char* clave) {
  const json& v = Requerido(entrada, clave);
  if (!v.is_number()) throw Exception(std::string("El dato \"") + clave + "\" del archivo de botones no es un número.");
  return v.get<double>();
}

std::string Texto(const json& entrada, const char* clave) {
  const json& v = Requerido(entrada, clave);
  if (!v.is_string()) throw Exception(std::string("El dato \"") + clave + "\" del archivo de botones no es un texto.");
  return v.get<std::string>();
}

bool Logico(const json& entrada, const char* clave) {
  const json& v = Requerido(entrada, clave);
  if (!v.is_boolean()) throw Exception(std::string("El dato \"") + clave + "\" del archivo de botones no es lógico.");
  return v.get<bool>();
}

double NumeroOpcional(const json& entrada, const char* clave, double porDefecto) {
  auto it = entrada.find(clave);
  if (it == entrada.end()) return porDefecto;
  if (!it->is_number())
    throw Exception(std::string("El dato \"") + clave + "\" del archivo de botones no es un número.");
  return it->get<double>();
}

// A number of the file as a whole number of [minimo, maximo] (halves to
// even); a value outside it ("Height": 1e300) stops the reading like any
// other damage.
int EnteroAcotado(double v, const char* clave, int minimo, int maximo) {
  if (const std::optional<int> n = EnteroEnRango(v, minimo, maximo)) return *n;
  throw Exception(std::string("El dato \"") + clave + "\" del archivo de botones está fuera de rango (" +
                  json(v).dump() + ").");
}
// The lower limit is negative because Left and Top go through here as well as the sizes, and a
// position may lie left of or above the canvas.
int Pixeles(const json& entrada, const char* clave) {
  return EnteroAcotado(Numero(entrada, clave), clave, -kMaximoPixeles, kMaximoPixeles);
}
// Tags and tab numbers may take the whole int range; checking before the conversion matters
// because casting an out-of-range double to int is undefined.
int EnteroDe(double v, const char* clave) {
  return EnteroAcotado(v, clave, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace

QString CaptionBotonPanel(const QObject* boton) {
  if (auto* m = qobject_cast<const TMesaButton*>(boton)) return m->Caption();
  if (auto* b = qobject_cast<const TBCButtonBase*>(boton)) return b->Caption();
  return {};
}

std::string HintBotonPanel(const QObject* boton) {
  if (auto* m = qobject_cast<const TMesaButton*>(boton)) return m->Hint;
  if (auto* b = qobject_cast<const TBCButtonBase*>(boton)) return b->Hint;
  return {};
}

int TabBotonPanel(const QObject* boton) {
  if (auto* m = qobject_cast<const TMesaButton*>(boton)) return m->Tab();
  if (auto* b = qobject_cast<const TBCButtonBase*>(boton)) return b->Tab();
  return 0;
}

// ---------------------------------------------------------------------------
// Letter grid

TGrillaLetras::TGrillaLetras(TPanelPersonalizable* panel) : QWidget(panel), panel_(panel) {
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  resize(386, TamanioCelda());
}

// Built once on first use: 27 letters, ten digits and "[x]", 38 entries. Ñ is added by itself
// because it lies outside the 'A' to 'Z' run of char. The text "[x]" means no filter and must
// match the one that RutearControl sets and MostrarProductosFamilia compares.
const QStringList& TGrillaLetras::Entradas() {
  static const QStringList entradas = [] {
    QStringList r;
    for (char c = 'A'; c <= 'N'; ++c) r << QString(QChar(c));
    r << QString::fromUtf8("Ñ");
    for (char c = 'O'; c <= 'Z'; ++c) r << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c) r << QString(QChar(c));
    r << "[x]";
    return r;
  }();
  return entradas;
}

// Keeps the cell's physical size across screen densities: 25 pixels at 96 dpi, 50 at 192. The
// floor of 1 protects the divisions by the cell size.
int TGrillaLetras::TamanioCelda() const { return std::max(1, RedondearPar(25.0 * logicalDpiX() / 96.0)); }

// The first row is counted apart and the rest rounded up. At 96 dpi and 386 pixels wide, cells of
// 25 give 15 columns, so 38 entries need ceil(23 / 15) + 1 = 3 rows and a height of 75.
void TGrillaLetras::DimensionarAlfabeto() {
  const int n = int(Entradas().size());
  const int celda = TamanioCelda();
  columnas_ = std::max(1, width() / celda);
  filas_ = n <= columnas_ ? 1 : int(std::ceil(double(n - columnas_) / columnas_)) + 1;
  setFixedHeight(filas_ * celda);
}

// Until this runs celdas_ is empty and CeldaEn finds nothing. It must run again after a width
// change, which alters the columns and the height.
void TGrillaLetras::LlenarAlfabeto() {
  DimensionarAlfabeto();
  celdas_ = Entradas();
  update();
}

QRect TGrillaLetras::RectCelda(int indice) const {
  const int celda = TamanioCelda();
  return QRect((indice % columnas_) * celda, (indice / columnas_) * celda, celda, celda);
}

QString TGrillaLetras::CeldaEn(const QPoint& p) const {
  const int celda = TamanioCelda();
  // Integer division rounds toward zero, so a coordinate of -3 would otherwise land in cell 0.
  if (p.x() < 0 || p.y() < 0) return {};
  const int col = p.x() / celda, fila = p.y() / celda;
  // The strip right of the last column belongs to no cell: with 15 columns of 25 pixels, x = 380
  // gives column 15, which would otherwise be read as the first cell of the next row.
  if (col >= columnas_) return {};
  const int i = fila * columnas_ + col;
  return i < celdas_.size() ? celdas_[i] : QString();
}

void TGrillaLetras::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor fondo = panel_->AlphabetColor();
  p.fillRect(rect(), fondo);
  const int margen = std::max(1, RedondearPar(2.0 * logicalDpiX() / 96.0));
  QFont f = panel_->font();
  f.setPointSize(9);
  p.setFont(f);
  for (int i = 0; i < int(celdas_.size()); ++i) {
    const QRect r = RectCelda(i);
    QColor color = fondo;
    if (celdas_[i] == panel_->LetraFiltro)
      color = QColor(255, 0, 0);
    else if (i == bajoPuntero_)
      color = panel_->ColorHover;
    p.fillRect(r.adjusted(margen, margen, -margen, -margen), color);
    p.setPen(TPanelPersonalizable::ColorTextoContraste(color));
    p.drawText(r, Qt::AlignCenter, celdas_[i]);
  }
}

void TGrillaLetras::mouseMoveEvent(QMouseEvent* e) {
  const QString celda = CeldaEn(e->position().toPoint());
  const int i = celda.isEmpty() ? -1 : int(celdas_.indexOf(celda));
  if (i != bajoPuntero_) {
    bajoPuntero_ = i;
    update();
  }
}

void TGrillaLetras::leaveEvent(QEvent*) {
  bajoPuntero_ = -1;
  update();
}

void TGrillaLetras::mousePressEvent(QMouseEvent* e) {
  const QString celda = CeldaEn(e->position().toPoint());
  if (!celda.isEmpty()) EjecutarAccion("TPanelPersonalizable.ElegirLetra", [&] { panel_->ElegirLetra(celda); });
}

void TGrillaLetras::keyPressEvent(QKeyEvent* e) { e->accept(); }

// ---------------------------------------------------------------------------
// Panel

TPanelPersonalizable::TPanelPersonalizable(QWidget* owner) : QWidget(owner) {
  setObjectName("PanelPersonalizable");
  // Released widgets are moved under this hidden parent. They leave the canvas's children at once,
  // so saving, tab switching and the search for a free place stop seeing them, while deletion
  // waits for the event loop.
  papelera_ = new QWidget(this);
  papelera_->hide();

  // The edit bar and its commands, in their order.
  BarraEdicion = new QFrame(this);
  BarraEdicion->setObjectName("BarraEdicion");
  BarraEdicion->setFixedHeight(40);
  BarraEdicion->setAutoFillBackground(true);
  btnEditar = NuevoComando(BarraEdicion, "btnEditar", "Editar...", 55);
  btnInicio = NuevoComando(BarraEdicion, "btnInicio", QString::fromUtf8("⌂"), 55);
  btnEditarPestanias = NuevoComando(BarraEdicion, "btnEditarPestanias", QString::fromUtf8("Editar Pestañas"), 96);
  btnListas = NuevoComando(BarraEdicion, "btnListas", "Listas", 76);
  btnAgregarBoton = NuevoComando(BarraEdicion, "btnAgregarBoton", QString::fromUtf8("Agregar Botón"), 96);
  btnAgregarMesa = NuevoComando(BarraEdicion, "btnAgregarMesa", "Agregar Mesa", 80);
  btnEditarBoton = NuevoComando(BarraEdicion, "btnEditarBoton", "Editar", 55);
  btnEliminar = NuevoComando(BarraEdicion, "btnEliminar", "Eliminar", 60);
  auto* barra = new QHBoxLayout(BarraEdicion);
  barra->setContentsMargins(8, 8, 10, 8);
  barra->setSpacing(5);
  for (TBotonBC* b :
       {btnInicio, btnEditarPestanias, btnListas, btnAgregarBoton, btnAgregarMesa, btnEditarBoton, btnEliminar})
    barra->addWidget(b, 0, Qt::AlignTop);
  barra->addStretch(1);
  barra->addWidget(btnEditar, 0, Qt::AlignTop);
  // Every command runs inside the action wrapper: a layout that cannot be
  // written, or a host's handler that fails, is told and the panel goes on.
  const auto comando = [this](TBotonBC* b, std::function<void()> f) {
    connect(b, &QAbstractButton::clicked, this,
            [b, f = std::move(f)] { EjecutarAccion("TPanelPersonalizable." + b->objectName().toStdString(), f); });
  };
  comando(btnEditar, [this] { CambiarModoEdicion(); });
  comando(btnInicio, [this] { AlternarNavegacion(); });
  comando(btnEditarPestanias, [this] {
    if (OnEditTabs) OnEditTabs(this);
  });
  // The handler gets null from this command but the pressed button from a list tile (see
  // RutearControl), so a host must accept both.
  comando(btnListas, [this] {
    if (OnClickButtonLista) OnClickButtonLista(nullptr);
  });
  comando(btnAgregarBoton, [this] { AgregarBotonAccion(); });
  comando(btnAgregarMesa, [this] { AgregarBotonMesa(); });
  comando(btnEditarBoton, [this] { ArmarEdicion(); });
  comando(btnEliminar, [this] { ArmarEliminacion(); });

  // The button area: a borderless scroll box; its canvas holds the buttons.
  AreaBotones = new QScrollArea(this);
  AreaBotones->setObjectName("AreaBotones");
  AreaBotones->setFrameShape(QFrame::NoFrame);
  AreaBotones->setWidgetResizable(false);
  AreaBotones->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  AreaBotones->verticalScrollBar()->setTracking(true);
  Area = new QWidget;
  Area->setObjectName("Area");
  Area->setMouseTracking(true);
  Area->installEventFilter(this);
  AreaBotones->setWidget(Area);
  AreaBotones->viewport()->installEventFilter(this);

  GrillaLetras = new TGrillaLetras(this);
  GrillaLetras->setObjectName("GrillaLetras");
  GrillaLetras->LlenarAlfabeto();
  GrillaLetras->hide();

  Pestanias = new QTabBar(this);
  Pestanias->setObjectName("Pestanias");
  Pestanias->setShape(QTabBar::RoundedSouth);
  Pestanias->setExpanding(false);
  Pestanias->setDrawBase(false);
  Pestanias->addTab("General");
  // Connected after the first tab is added, so building the bar doesn't call AlCambiarTab before
  // the panel is complete.
  connect(Pestanias, &QTabBar::currentChanged, this,
          [this](int i) { EjecutarAccion("TPanelPersonalizable.AlCambiarTab", [&] { AlCambiarTab(i); }); });

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(BarraEdicion);
  capas->addWidget(AreaBotones, 1);
  capas->addWidget(GrillaLetras);
  capas->addWidget(Pestanias);

  SetMenuColor(menuColor_);
  ActualizarComandos();
  AjustarArea();
}

TPanelPersonalizable::~TPanelPersonalizable() {
  // Give the host's actions back their state before the panel's go away.
  SuspenderAcciones(false);
}

void TPanelPersonalizable::SetMenuColor(const QColor& c) {
  menuColor_ = c;
  QPalette p = BarraEdicion->palette();
  p.setColor(QPalette::Window, c);
  BarraEdicion->setPalette(p);
}

void TPanelPersonalizable::SetAlphabetColor(const QColor& c) {
  alphabetColor_ = c;
  GrillaLetras->update();
}

// A new scale takes effect by rebuilding the buttons from the file, whose positions are unscaled.
// The value must not be zero, because EntradasActuales divides by it.
void TPanelPersonalizable::SetEscala(double escala) {
  if (escala == escala_) return;
  escala_ = escala;
  CargarConfiguracion();
}

// While this is set, AgregarBoton refuses kinds other than tbpDescuentos and AgregarMesa refuses
// tables. Buttons already created are not removed, so it has to be set before the layout is
// loaded.
void TPanelPersonalizable::SetOcultarEdicion(bool valor) {
  ocultarEdicion_ = valor;
  if (valor) {
    BarraEdicion->hide();
    Pestanias->hide();
  }
}

QSize TPanelPersonalizable::UnidadGrilla() const {
  return {RedondearPar(kAnchoCelda * escala_), RedondearPar(kAltoCelda * escala_)};
}

int TPanelPersonalizable::TabActiva() const { return std::max(0, Pestanias->currentIndex()); }

// botones_ holds guarded pointers that turn null when a button is deleted elsewhere, so those are
// skipped. The result is a separate vector, which lets LiberarBotones go through it while
// LiberarBoton erases from botones_.
std::vector<QWidget*> TPanelPersonalizable::Botones() const {
  std::vector<QWidget*> r;
  for (const auto& b : botones_)
    if (b) r.push_back(b);
  return r;
}

int TPanelPersonalizable::CantidadBotones() const { return int(Botones().size()); }

QStringList TPanelPersonalizable::Tabs() const {
  QStringList r;
  for (int i = 0; i < Pestanias->count(); ++i) r << Pestanias->tabText(i);
  return r;
}

// Signals are blocked because removing and adding tabs would switch tab repeatedly; the buttons
// are refreshed once at the end. The active position is kept where possible: with tab 3 active and
// two new names, tab 1 becomes active. Buttons keep their tab numbers, so a reordering also needs
// ReasignarPestanias.
void TPanelPersonalizable::SetTabs(const QStringList& tabs) {
  const int actual = TabActiva();
  QSignalBlocker bloqueo(Pestanias);
  while (Pestanias->count() > 0) Pestanias->removeTab(Pestanias->count() - 1);
  for (const QString& t : tabs) Pestanias->addTab(t);
  if (Pestanias->count() > 0) Pestanias->setCurrentIndex(std::min(actual, Pestanias->count() - 1));
  bloqueo.unblock();
  MostrarBotonesDeTab();
}

// destino is indexed by the old tab and gives the new one. With {0, -1, 1}, the buttons of tab 1
// fall back to tab 0 and those of tab 2 move to tab 1; a tab beyond the list also goes to 0.
void TPanelPersonalizable::ReasignarPestanias(const std::vector<int>& destino) {
  for (QWidget* b : Botones()) {
    const int tab = TabBotonPanel(b);
    int nuevo = tab >= 0 && tab < int(destino.size()) ? destino[size_t(tab)] : 0;
    if (nuevo < 0) nuevo = 0;
    if (auto* m = qobject_cast<TMesaButton*>(b)) m->SetTab(nuevo);
    if (auto* a = qobject_cast<TBCButtonBase*>(b)) a->SetTab(nuevo);
  }
  MostrarBotonesDeTab();
}

// QTabBar doesn't emit currentChanged for the tab already active, so that case refreshes the
// buttons directly.
void TPanelPersonalizable::SetTabActiva(int Index) {
  if (Index == Pestanias->currentIndex())
    MostrarBotonesDeTab();
  else
    Pestanias->setCurrentIndex(Index);
}

void TPanelPersonalizable::AlCambiarTab(int) { MostrarBotonesDeTab(); }

void TPanelPersonalizable::MostrarBotonesDeTab() {
  const int tab = TabActiva();
  // One repaint for the whole change, however many buttons there are.
  Area->setUpdatesEnabled(false);
  for (QObject* o : Area->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && EsBotonPanel(w)) w->setVisible(TabBotonPanel(w) == tab);
  Area->setUpdatesEnabled(true);
}

// The scroll area doesn't resize the canvas itself, so its size is set here: the viewport, grown
// to the far edge of the shown buttons.
void TPanelPersonalizable::AjustarArea() {
  QSize tamanio = AreaBotones->viewport()->size();
  // isHidden is used because isVisible would be false for the buttons while the panel itself is
  // not on screen yet. The + 1 corrects QRect::right(): x 192 and width 96 give 287, but 288
  // pixels are needed.
  for (QObject* o : Area->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && EsBotonPanel(w) && !w->isHidden())
      tamanio = tamanio.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
  if (Area->size() != tamanio) Area->resize(tamanio);
}

void TPanelPersonalizable::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  AjustarArea();
  if (navegador_) navegador_->setGeometry(AreaBotones->geometry());
  if (GrillaLetras->isVisible()) GrillaLetras->LlenarAlfabeto();
}

// ---------------------------------------------------------------------------
// Creating buttons

void TPanelPersonalizable::PrepararBoton(QWidget* boton, QWidget* Parent, int Left, int Top, int Width, int Height) {
  boton->setMinimumSize(Width, Height);
  boton->setGeometry(Escalar(Left, escala_), Escalar(Top, escala_), Escalar(Width, escala_), Escalar(Height, escala_));
  QFont f = font();
  f.setStyleStrategy(QFont::PreferAntialias);
  boton->setFont(f);
  boton->setMouseTracking(true);
  boton->installEventFilter(this);
  seleccionado_ = boton;
  // Buttons of the canvas are recorded in botones_ and follow the active tab. Those of the browser
  // are just shown, which keeps them out of the count and, having another parent, out of the saved
  // file.
  if (Parent == Area) {
    botones_.push_back(boton);
    boton->setVisible(TabBotonPanel(boton) == TabActiva());
    AjustarArea();
  } else {
    boton->show();
  }
}

// Creates a tile owned by Parent, from unscaled coordinates. It returns null when editing is
// hidden and the kind isn't tbpDescuentos, so callers must test the result.
TBCButtonBase* TPanelPersonalizable::AgregarBoton(QWidget* Parent, const QString& Caption, int Tag,
                                                  const std::string& Hint, int Left, double Value, int Top, int Width,
                                                  int Height, const QColor& Color, int Tab, const std::string& ShortCut,
                                                  bool CrearAccion) {
  if (ocultarEdicion_) {
    if (Tag != tbpDescuentos) return nullptr;
    Tab = 0;
  }
  QString caption = Caption;
  // A 40-character caption becomes 32 plus " ...", 36 in total. That is within the limit, so
  // saving and loading it again doesn't shorten it further.
  if (caption.size() > 36) caption = caption.left(32) + " ...";
  TBCButtonBase* boton = nullptr;
  if (UsarImageButton)
    boton = new TBCImageButtonPanel(Parent);
  else
    boton = new TBCMDButtonPanel(Parent);
  boton->SetCaption(caption);
  boton->Hint = Hint;
  SetTag(boton, Tag);
  boton->Color = Color;
  boton->Value = Value;
  boton->SetTab(Tab);
  boton->ShortCutText = ShortCut;
  // A button with no action is pressed through eventFilter instead; the back button and the
  // browser's products work that way.
  if (Tag != tbpAtras && CrearAccion) {
    // The action belongs to the panel, not to the button, so LiberarBoton has to delete it
    // separately.
    auto* accion = new TAccionBoton(this);
    accion->setShortcut(QKeySequence::fromString(QString::fromStdString(ShortCut), QKeySequence::PortableText));
    accion->setText(caption);
    accion->Hint = Hint;
    accion->Tag = Tag;
    accion->Boton = boton;
    connect(accion, &QAction::triggered, this,
            [this, accion] { EjecutarAccion("TPanelPersonalizable.ClickBoton", [&] { ClickBoton(accion); }); });
    boton->Accion = accion;
    if (ListaAcciones) {
      ListaAcciones->addAction(accion);
      // An action joining a suspended list is suspended with it.
      if (modoEdicion_ && accion->isEnabled()) {
        accion->setEnabled(false);
        suspendidas_.emplace_back(accion);
      }
    }
  }
  if (auto* md = qobject_cast<TBCMDButtonPanel*>(boton)) {
    md->StateNormal.Color = Color;
    md->StateHover.Color = ColorHover;
    md->StateClicked.Color = ColorActive;
    for (TEstiloBC* e : {&md->StateNormal, &md->StateHover, &md->StateClicked})
      e->FontColor = ColorTextoContraste(e->Color);
  }
  PrepararBoton(boton, Parent, Left, Top, Width, Height);
  return boton;
}

// A table gets no action: eventFilter sends its presses to ClickBoton. Tag is both its number and
// the key by which ActualizarMesa finds it. The result is null when editing is hidden.
TMesaButton* TPanelPersonalizable::AgregarMesa(QWidget* Parent, const QString& Caption, int Tag,
                                               const std::string& Hint, int Left, int Top, int Width, int Height,
                                               bool Grande, bool Redondo, int Tab) {
  if (ocultarEdicion_) return nullptr;
  QString caption = Caption;
  if (caption.size() > 36) caption = caption.left(32) + " ...";
  if (Tag == 0) caption = "Mostrador";
  auto* mesa = new TMesaButton(Parent);
  mesa->SetCaption(caption);
  mesa->Hint = Hint;
  SetTag(mesa, Tag);
  mesa->NroMesa = Tag;
  mesa->SetSeleccionado(false);
  mesa->SetOcupado(false);
  mesa->SetRedondo(Redondo);
  mesa->SetGrande(Grande);
  mesa->SetTab(Tab);
  PrepararBoton(mesa, Parent, Left, Top, Width, Height);
  return mesa;
}

void TPanelPersonalizable::ActualizarMesa(int NroMesa, const QString& Caption, bool Ocupado, bool Seleccionado,
                                          int Comensales, TDateTime HoraApertura) {
  for (QObject* o : Area->children()) {
    auto* m = qobject_cast<TMesaButton*>(o);
    if (!m || Tag(m) != NroMesa) continue;
    m->SetCaption(Caption);
    m->SetOcupado(Ocupado);
    m->SetSeleccionado(Seleccionado);
    // A caption equal to the number, such as "5" for table 5, sets the opening time to 0; a
    // different caption keeps the time passed in.
    m->HoraApertura = Caption != QString::number(NroMesa) ? HoraApertura : 0;
    m->Comensales = Comensales;
    m->NroMesa = NroMesa;
    m->update();
  }
}

// The button may be the one whose press is being handled, so it is hidden and detached at once but
// deleted later by the event loop. Its action goes with it, and botones_ and seleccionado_ drop it
// so that a later drag doesn't move a released button.
void TPanelPersonalizable::LiberarBoton(QWidget* boton) {
  if (!boton) return;
  if (auto* b = qobject_cast<TBCButtonBase*>(boton); b && b->Accion) b->Accion->deleteLater();
  boton->removeEventFilter(this);
  boton->hide();
  boton->setParent(papelera_);
  boton->deleteLater();
  botones_.erase(std::remove(botones_.begin(), botones_.end(), QPointer<QWidget>(boton)), botones_.end());
  if (seleccionado_ == boton) seleccionado_ = nullptr;
}

void TPanelPersonalizable::LiberarBotones() {
  for (QWidget* b : Botones()) LiberarBoton(b);
  botones_.clear();
}

// ---------------------------------------------------------------------------
// Colours

QColor TPanelPersonalizable::ColorTextoContraste(const QColor& c) { return ::ColorTextoContraste(c); }

// Moves each channel the given percentage of the way to 255: at 30, a channel of 55 becomes 55 +
// 200 * 0.3 = 115, and 255 stays. The result is opaque, as alpha isn't carried over.
QColor TPanelPersonalizable::AclararColor(const QColor& c, int porcentaje) {
  const QColor rgb = c.toRgb();
  auto canal = [porcentaje](int x) { return std::clamp(int(std::lround(x + (255 - x) * porcentaje / 100.0)), 0, 255); };
  return QColor(canal(rgb.red()), canal(rgb.green()), canal(rgb.blue()));
}

// Resets the tiles from their own Color. Hover becomes that colour lightened by 30 percent, in
// place of the shared ColorHover that AgregarBoton sets.
void TPanelPersonalizable::AplicarColoresBotones() {
  if (UsarImageButton || CantidadBotones() == 0) return;
  for (QObject* o : Area->children()) {
    auto* md = qobject_cast<TBCMDButtonPanel*>(o);
    if (!md) continue;
    md->StateNormal.Color = md->Color;
    md->StateHover.Color = AclararColor(md->StateNormal.Color, 30);
    md->StateClicked.Color = ColorActive;
    for (TEstiloBC* e : {&md->StateNormal, &md->StateHover, &md->StateClicked})
      e->FontColor = ColorTextoContraste(e->Color);
    md->update();
  }
}

// ---------------------------------------------------------------------------
// Pressing

bool TPanelPersonalizable::eventFilter(QObject* objeto, QEvent* evento) {
  const auto tipo = evento->type();
  if (objeto == Area || objeto == AreaBotones->viewport()) {
    if (tipo == QEvent::MouseMove || tipo == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(evento);
      QPoint punto = e->position().toPoint();
      // Positions on the viewport differ from canvas positions once the canvas is scrolled, and
      // ArrastrarBoton expects the latter.
      if (objeto != Area) punto = Area->mapFrom(AreaBotones->viewport(), punto);
      if (tipo == QEvent::MouseMove && modoEdicion_ && arrastrando_) ArrastrarBoton(punto);
      // A press on the empty canvas places the dragged button there but doesn't end the drag;
      // pressing the button itself does, in ClickBoton.
      if (tipo == QEvent::MouseButtonPress && modoEdicion_ && arrastrando_ && seleccionado_) ArrastrarBoton(punto);
    }
    return QWidget::eventFilter(objeto, evento);
  }
  auto* w = qobject_cast<QWidget*>(objeto);
  if (w && EsBotonPanel(w)) {
    if (tipo == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
      auto* b = qobject_cast<TBCButtonBase*>(w);
      const bool conAccion = b && b->Accion;
      // Outside edit mode a button with an action is left alone here, because the action's
      // triggered signal leads to ClickBoton. In edit mode ClickBoton ignores actions, so the
      // press has to come this way.
      if (modoEdicion_ || !conAccion) {
        // The button may be released by the host's handler (a reload):
        // it is then only deleted after this event.
        EjecutarAccion("TPanelPersonalizable.ClickBoton", [&] { ClickBoton(w); });
      }
    } else if (tipo == QEvent::MouseMove) {
      CursorBoton(w);
    }
  }
  return QWidget::eventFilter(objeto, evento);
}

void TPanelPersonalizable::ClickBoton(QObject* Sender) {
  if (!Sender) return;
  auto* accion = qobject_cast<TAccionBoton*>(Sender);
  // Edit rules first: a press while editing never raises an event. An
  // action reaching here while editing (a shortcut of a list that was not
  // suspended) is ignored for the same reason.
  if (modoEdicion_ || pendiente_ != ppNinguna) {
    auto* boton = qobject_cast<QWidget*>(Sender);
    if (accion || !boton) return;
    if (pendiente_ == ppEliminar) {
      pendiente_ = ppNinguna;
      LiberarBoton(boton);
      return;
    }
    if (pendiente_ == ppEditar) {
      // The armed command is good for one press; clearing it before the handler runs keeps it from
      // staying armed if the handler throws.
      pendiente_ = ppNinguna;
      if (OnClickDataButton) OnClickDataButton(boton);
      return;
    }
    // The first press picks the button up and the second puts it down; in between, ArrastrarBoton
    // moves it.
    arrastrando_ = !arrastrando_;
    seleccionado_ = boton;
    boton->setCursor(arrastrando_ ? Qt::DragMoveCursor : Qt::ArrowCursor);
    return;
  }
  if (auto* mesa = qobject_cast<TMesaButton*>(Sender)) {
    if (OnClickButtonMesa) OnClickButtonMesa(mesa);
    return;
  }
  if (accion) {
    TBCButtonBase* boton = accion->Boton;
    if (auto* md = qobject_cast<TBCMDButtonPanel*>(boton)) {
      RutearControl(md);
    } else {
      // An image button is stood for by a transient control carrying the
      // action's kind, hint and caption, released after the event.
      TBCButtonBase transitorio;
      SetTag(&transitorio, accion->Tag);
      transitorio.Hint = accion->Hint;
      transitorio.SetCaption(accion->text());
      RutearControl(&transitorio);
    }
    return;
  }
  if (auto* w = qobject_cast<QWidget*>(Sender)) RutearControl(w);
}

void TPanelPersonalizable::RutearControl(QWidget* control) {
  const int tipo = Tag(control);
  if (auto* md = qobject_cast<TBCMDButtonPanel*>(control);
      md && tipo >= tbpDescuentos && tipo <= tbpPagoTransferencia) {
    switch (tipo) {
      case tbpDescuentos:
        if (OnClickButtonDescuentos) OnClickButtonDescuentos(md);
        break;
      case tbpLista:
        if (OnClickButtonLista) OnClickButtonLista(md);
        break;
      case tbpPagoEfectivo:
        if (OnClickButtonPagoEfectivo) OnClickButtonPagoEfectivo(md);
        break;
      case tbpPagoTarjeta:
        if (OnClickButtonPagoTarjeta) OnClickButtonPagoTarjeta(md);
        break;
      case tbpPagoCheque:
        if (OnClickButtonPagoCheque) OnClickButtonPagoCheque(md);
        break;
      // A kind inside the tested range with no case of its own lands here as a transfer payment,
      // so a new kind placed between the two ends needs a case.
      default:
        if (OnClickButtonPagoTransferencia) OnClickButtonPagoTransferencia(md);
        break;
    }
    return;
  }
  switch (tipo) {
    case tbpProducto:
    case tbpRubro:
      if (OnClickButtonProducto) OnClickButtonProducto(control);
      break;
    case tbpCliente:
      if (OnClickButtonCliente) OnClickButtonCliente(control);
      break;
    case tbpIngresos:
    case tbpEgresos:
      if (OnClickButtonMovCaja) OnClickButtonMovCaja(control);
      break;
    case tbpAtras: AlternarNavegacion(); break;
    case tbpFamilia:
      // The filter is reset and the host's handler runs before the browser is built, so that the
      // handler can supply the family's items and the browser starts with them unfiltered.
      LetraFiltro = "[x]";
      btnEditar->setEnabled(false);
      if (OnClickButtonFamilia) OnClickButtonFamilia(control);
      MostrarProductosFamilia();
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Product browser

void TPanelPersonalizable::MostrarProductosFamilia() {
  // The browser is built from TBCMDButtonPanel buttons even when the panel uses images.
  // AgregarBoton looks at UsarImageButton, so it is switched off during the build and put back at
  // the end.
  const bool conImagenes = UsarImageButton;
  UsarImageButton = false;
  if (navegador_) {
    navegador_->hide();
    navegador_->setParent(papelera_);
    navegador_->deleteLater();
  }
  navegador_ = new QScrollArea(this);
  navegador_->setObjectName("Navegador");
  navegador_->setFrameShape(QFrame::NoFrame);
  navegador_->setWidgetResizable(true);
  navegador_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  navegador_->verticalScrollBar()->setTracking(true);
  contenidoNavegador_ = new QWidget;
  contenidoNavegador_->setObjectName("ContenidoNavegador");
  if (conImagenes) {
    contenidoNavegador_->setAutoFillBackground(true);
    QPalette p = contenidoNavegador_->palette();
    p.setColor(QPalette::Window, ColorNormal);
    contenidoNavegador_->setPalette(p);
  }
  grillaNavegador_ = new QGridLayout(contenidoNavegador_);
  grillaNavegador_->setContentsMargins(4, 4, 4, 4);
  grillaNavegador_->setSpacing(4);
  grillaNavegador_->setAlignment(Qt::AlignTop);
  navegador_->setWidget(contenidoNavegador_);

  std::vector<TBCButtonBase*> creados;
  if (auto* b = AgregarBoton(contenidoNavegador_, "<- Atrás", tbpAtras, "", 0, 0, 0, kAnchoCelda, kAltoCelda,
                             ColorNormal, TabActiva(), "", true))
    creados.push_back(b);
  if (ItemsNavegacion) {
    const bool todos = LetraFiltro == "[x]";
    for (const TPanelItem& item : *ItemsNavegacion) {
      const QString caption = QString::fromStdString(item.Caption);
      // The start of the caption is compared without regard to case: "M" keeps "Mate" and
      // "milanesa" and drops "Pan".
      if (!todos && !caption.startsWith(LetraFiltro, Qt::CaseInsensitive)) continue;
      if (auto* b = AgregarBoton(contenidoNavegador_, caption, tbpProducto, item.Id, 0, 0, 0, kAnchoCelda, kAltoCelda,
                                 QColor(166, 202, 240), TabActiva(), "", false))
        creados.push_back(b);
    }
  }
  if (conImagenes)
    for (TBCButtonBase* b : creados)
      if (auto* md = qobject_cast<TBCMDButtonPanel*>(b)) {
        md->StateNormal.Color = ColorNormal;
        md->StateNormal.FontColor = ColorTextoContraste(ColorNormal);
      }
  // The browser covers the button area; the letter grid shows under it.
  const int columnas = std::max(3, width() / kAnchoCelda);
  // Every column takes its share, also while a filter leaves few buttons.
  for (int c = 0; c < columnas; ++c) {
    grillaNavegador_->setColumnStretch(c, 1);
    grillaNavegador_->setColumnMinimumWidth(c, kAnchoCelda / 2);
  }
  for (int i = 0; i < int(creados.size()); ++i) {
    // PrepararBoton gave the button a minimum width, which would stop the columns from sharing a
    // narrow panel evenly.
    creados[size_t(i)]->setMinimumWidth(0);
    creados[size_t(i)]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Items fill the rows from left to right: a panel 800 pixels wide has 8 columns, so index 9
    // goes to row 1, column 1.
    grillaNavegador_->addWidget(creados[size_t(i)], i / columnas, i % columnas);
  }
  GrillaLetras->show();
  GrillaLetras->LlenarAlfabeto();
  // Showing the letter grid shrinks the button area, but not until the layout runs; activating it
  // now makes the geometry copied below the final one.
  if (layout()) layout()->activate();
  navegador_->setGeometry(AreaBotones->geometry());
  navegador_->show();
  navegador_->raise();
  btnEditar->setEnabled(false);
  UsarImageButton = conImagenes;
}

// Hiding keeps the browser with its buttons, so the same items come back on the next call. Before
// the browser has been built there is nothing to toggle. Editing is disabled while it covers the
// tiles.
void TPanelPersonalizable::AlternarNavegacion() {
  if (!navegador_) return;
  if (!navegador_->isHidden()) {
    navegador_->hide();
    GrillaLetras->hide();
    btnEditar->setEnabled(true);
  } else {
    navegador_->setGeometry(AreaBotones->geometry());
    navegador_->show();
    navegador_->raise();
    GrillaLetras->show();
    btnEditar->setEnabled(false);
  }
}

void TPanelPersonalizable::ElegirLetra(const QString& letra) {
  if (letra.isEmpty()) return;
  // The letter is stored before OnFilterKey so that the host's handler can read it, and the
  // browser is rebuilt afterwards so that items changed by the handler are shown.
  LetraFiltro = letra;
  if (OnFilterKey) OnFilterKey(this);
  MostrarProductosFamilia();
}

// ---------------------------------------------------------------------------
// Edit mode

void TPanelPersonalizable::ActualizarComandos() {
  btnEditar->setText(modoEdicion_ ? "Guardar" : "Editar...");
  btnInicio->setVisible(!modoEdicion_);
  btnEditarPestanias->setVisible(!modoEdicion_);
  btnListas->setVisible(!modoEdicion_);
  btnAgregarBoton->setVisible(modoEdicion_ && PermitirAgregarBotones);
  btnAgregarMesa->setVisible(modoEdicion_ && CantidadMaximaMesas > 0);
  btnEditarBoton->setVisible(modoEdicion_);
  btnEliminar->setVisible(modoEdicion_);
}

void TPanelPersonalizable::SuspenderAcciones(bool suspender) {
  if (suspender) {
    if (!ListaAcciones) return;
    // Just the actions disabled here are recorded, so one that the host had already disabled stays
    // disabled when the rest are restored.
    for (QAction* a : ListaAcciones->actions())
      if (a->isEnabled()) {
        a->setEnabled(false);
        suspendidas_.emplace_back(a);
      }
  } else {
    for (const auto& a : suspendidas_)
      if (a) a->setEnabled(true);
    suspendidas_.clear();
  }
}

// Drag and command state is cleared first, so nothing half done is carried into the other mode.
// Saving comes last: if it throws or the user declines, edit mode has already been left and the
// actions are enabled again.
void TPanelPersonalizable::CambiarModoEdicion() {
  modoEdicion_ = !modoEdicion_;
  seleccionado_ = nullptr;
  arrastrando_ = false;
  pendiente_ = ppNinguna;
  ActualizarComandos();
  SuspenderAcciones(modoEdicion_);
  for (QWidget* b : Botones()) b->setCursor(Qt::ArrowCursor);
  if (!modoEdicion_) GuardarConfiguracion();
}

// Leaves edit mode and thereby saves. The test matters because CambiarModoEdicion is a toggle and
// would otherwise enter the mode.
void TPanelPersonalizable::CerrarEdicion() {
  if (modoEdicion_) CambiarModoEdicion();
}

// Takes effect at the next press on a button, which ClickBoton hands to OnClickDataButton. A drag
// under way ends here.
void TPanelPersonalizable::ArmarEdicion() {
  pendiente_ = ppEditar;
  arrastrando_ = false;
}

void TPanelPersonalizable::ArmarEliminacion() {
  pendiente_ = ppEliminar;
  arrastrando_ = false;
}

// Snaps the selected button to the cell under the point. At scale 1 the steps are 96 across (92 +
// 4) and 60 down, so the point (200, 130) puts it at (192, 120).
void TPanelPersonalizable::ArrastrarBoton(const QPoint& punto) {
  if (!seleccionado_) return;
  const QSize u = UnidadGrilla();
  const int paso = u.width() + 4;
  int x = int(std::trunc(double(punto.x()) / paso)) * paso;
  int y = u.height() > 0 ? int(std::trunc(double(punto.y()) / u.height())) * u.height() : 0;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  seleccionado_->move(x, y);
  AjustarArea();
}

void TPanelPersonalizable::CursorBoton(QWidget* boton) {
  if (pendiente_ != ppNinguna)
    boton->setCursor(Qt::CrossCursor);
  else if (arrastrando_)
    boton->setCursor(Qt::DragMoveCursor);
  else
    boton->setCursor(Qt::ArrowCursor);
}

// Tries slots of the button's own size, row by row. With 96 by 60 buttons at (0, 0) and (96, 0), a
// third goes to (192, 0) if the width allows it.
void TPanelPersonalizable::UbicarEnLugarLibre(QWidget* boton) {
  if (!boton) return;
  const int w = boton->width(), h = boton->height();
  if (w > 0 && h > 0) {
    const int columnas = std::max(Area->width(), AreaBotones->viewport()->width()) / w;
    const int filas = std::max(Area->height(), AreaBotones->viewport()->height()) / h;
    for (int i = 0; i < filas; ++i)
      for (int j = 0; j < columnas; ++j) {
        const QPoint punto(j * w, i * h);
        bool ocupado = false;
        // A slot is taken when a shown child covers its top-left corner. Hidden children, such as
        // the buttons of other tabs, don't count.
        for (QObject* o : Area->children()) {
          auto* c = qobject_cast<QWidget*>(o);
          if (c && c != boton && !c->isHidden() && c->geometry().contains(punto)) {
            ocupado = true;
            break;
          }
        }
        if (!ocupado) {
          boton->move(punto);
          AjustarArea();
          return;
        }
      }
  }
  // With no free slot the button stays where it is, except that negative coordinates become 0.
  boton->move(std::max(0, boton->x()), std::max(0, boton->y()));
  AjustarArea();
}

void TPanelPersonalizable::AgregarBotonAccion() {
  // It starts at (-96, -60), which at scale 1 lies wholly outside the canvas, so it doesn't
  // enlarge the canvas before UbicarEnLugarLibre finds a slot.
  QWidget* b = AgregarBoton(Area, QString::fromUtf8("Acción 1"), tbpProducto, "", -96, 0, -60, 96, 60,
                            QColor(166, 202, 240), TabActiva(), "", true);
  if (!b) return;
  UbicarEnLugarLibre(b);
  // In edit mode, with no drag or command under way, this acts as the first press: the new button
  // is picked up and follows the pointer.
  ClickBoton(b);
}

void TPanelPersonalizable::AgregarBotonMesa() {
  // The next number follows the highest on the canvas, whatever the tab, and gaps aren't filled:
  // tables 1, 2 and 7 give 8, capped at CantidadMaximaMesas.
  int numero = 0;
  for (QObject* o : Area->children())
    if (auto* m = qobject_cast<TMesaButton*>(o); m && m->parent() == Area) numero = std::max(numero, Tag(m));
  numero += 1;
  if (numero > CantidadMaximaMesas) numero = CantidadMaximaMesas;
  QWidget* m =
      AgregarMesa(Area, QString::number(numero), numero, "Cuadrado", -96, -60, 96, 60, false, false, TabActiva());
  if (!m) return;
  UbicarEnLugarLibre(m);
  ClickBoton(m);
}

// ---------------------------------------------------------------------------
// The layout file

bool TPanelPersonalizable::CompararBotones(const QWidget* a, const QWidget* b) {
  // Tables come before the other buttons, ordered by number; the others follow by caption,
  // ignoring case.
  const bool mesaA = qobject_cast<const TMesaButton*>(a) != nullptr;
  const bool mesaB = qobject_cast<const TMesaButton*>(b) != nullptr;
  if (mesaA != mesaB) return mesaA;
  if (mesaA) return Tag(a) < Tag(b);
  return CaptionBotonPanel(a).toLower().toStdString() < CaptionBotonPanel(b).toLower().toStdString();
}

json TPanelPersonalizable::EntradasActuales() const {
  json entradas = json::array();
  std::string tabs;
  for (const QString& t : Tabs()) tabs += t.toStdString() + "\n";
  entradas.push_back({{"Tipo", "config"}, {"Tabs", tabs}});

  std::vector<QWidget*> hijos;
  // Goes through the canvas's children, so hidden buttons of other tabs are saved and those of the
  // browser are not.
  for (QObject* o : Area->children())
    if (auto* w = qobject_cast<QWidget*>(o); w && EsBotonPanel(w)) hijos.push_back(w);
  std::stable_sort(hijos.begin(), hijos.end(), CompararBotones);
  for (QWidget* w : hijos) {
    const QRect g = w->geometry();
    json e;
    e["Caption"] = CaptionBotonPanel(w).toStdString();
    e["Tag"] = Tag(w);
    e["Hint"] = HintBotonPanel(w);
    // Back to unscaled units: 144 pixels at scale 1.5 are written as 96, so a file saved at one
    // scale can be loaded at another.
    e["Left"] = NumeroPanel(g.x() / escala_);
    e["Top"] = NumeroPanel(g.y() / escala_);
    e["Width"] = NumeroPanel(g.width() / escala_);
    e["Height"] = NumeroPanel(g.height() / escala_);
    if (auto* m = qobject_cast<TMesaButton*>(w)) {
      e["Tipo"] = "mesa";
      e["Grande"] = m->Grande();
      e["Redondo"] = m->Redondo();
      e["Tab"] = m->Tab();
    } else {
      auto* b = qobject_cast<TBCButtonBase*>(w);
      e["Tipo"] = "general";
      e["Color"] = TextoColorPanel(b->Color);
      e["Tab"] = b->Tab();
      e["ShortCut"] = b->ShortCutText;
      e["Value"] = NumeroPanel(b->Value);
    }
    entradas.push_back(std::move(e));
  }
  QuitarDuplicados(entradas);
  return entradas;
}

void TPanelPersonalizable::GuardarConfiguracion() {
  // A second save can arrive while the first is running, because processEvents below lets further
  // presses through.
  if (guardando_) {
    AvisoSimpleUI(
        "Todavía se está guardando el archivo con los cambios que realizó anteriormente. Por favor espere unos "
        "segundos a que termine e intente de nuevo.");
    return;
  }
  if (ArchivoConfiguracion.empty()) return;
  guardando_ = true;
  // Clears the mark on each way out, exceptions included; otherwise later saves would be refused.
  struct Fin {
    bool& marca;
    ~Fin() { marca = false; }
  } fin{guardando_};
  QCoreApplication::processEvents();

  if (archivoDaniado_) {
    // The file on disk could not be read: the user may still want it (it
    // can be repaired by hand), so it is replaced only with consent, and a
    // copy of it stays beside.
    const int r = MessageDlg("Archivo de botones dañado",
                             "El archivo de botones \"" + ArchivoConfiguracion +
                                 "\" está dañado y no se pudo leer. ¿Desea reemplazarlo con la disposición actual "
                                 "de los botones? Se guardará una copia del archivo dañado.",
                             mtConfirmation, mbYes | mbNo);
    // archivoDaniado_ stays set after a refusal, so the next save asks again.
    if (r != mrYes) {
      LogErrorRutina("GuardarConfiguracion/" + ArchivoConfiguracion,
                     "archivo dañado: no se reemplazó por decisión del usuario");
      return;
    }
    // The copy comes before the mark is cleared and the file written; if it fails, the damaged
    // file stays as it was.
    if (Existe(ArchivoConfiguracion) && !CopiarArchivoAtomico(ArchivoConfiguracion, ArchivoConfiguracion + ".danado"))
      throw Exception("No se pudo guardar la copia del archivo de botones dañado \"" + ArchivoConfiguracion +
                      "\"; no se reemplazó.");
    archivoDaniado_ = false;
  }
  EscribirArchivoPanel(ArchivoConfiguracion, EntradasActuales());
}

// Returns true when the file was loaded and held at least three entries, counted before duplicates
// are removed and with the tabs entry included. No path or no file gives false and leaves the
// buttons untouched.
bool TPanelPersonalizable::CargarConfiguracion() {
  if (ArchivoConfiguracion.empty() || !std::filesystem::exists(ArchivoConfiguracion)) return false;
  json entradas;
  try {
    // Read before the buttons are released: an unreadable file leaves the present ones in place,
    // and the mark makes the next save ask before replacing the file.
    entradas = LeerArchivoPanel(ArchivoConfiguracion);
  } catch (const EArchivoPanelDaniado&) {
    archivoDaniado_ = true;
    throw;
  }
  LiberarBotones();
  const bool resultado = entradas.size() >= 3;
  QuitarDuplicados(entradas);
  try {
    CargarEntradas(entradas);
  } catch (const std::exception& e) {
    // The buttons created before the bad entry stay on screen. Without the mark, the next save
    // would write this partial layout over the file.
    archivoDaniado_ = true;
    MostrarBotonesDeTab();
    seleccionado_ = nullptr;
    LogErrorRutina("CargarConfiguracion/" + ArchivoConfiguracion, e.what());
    throw Exception("El archivo de botones \"" + ArchivoConfiguracion + "\" está dañado: " + e.what());
  }
  archivoDaniado_ = false;
  MostrarBotonesDeTab();
  // PrepararBoton leaves the last created button selected; a load must end with none.
  seleccionado_ = nullptr;
  return resultado;
}

void TPanelPersonalizable::CargarEntradas(json& entradas) {
  // The array is walked from the end, so the tabs entry, which is written first, sets the tabs
  // once the buttons exist.
  for (auto it = entradas.rbegin(); it != entradas.rend(); ++it) {
    const json& e = *it;
    if (!e.is_object()) throw Exception("una entrada no es un objeto.");
    auto tipo = e.find("Tipo");
    if (tipo != e.end() && !tipo->is_string()) throw Exception("el dato \"Tipo\" no es un texto.");
    const std::string t = tipo != e.end() ? tipo->get<std::string>() : std::string();
    if (tipo != e.end() && t == "config") {
      auto tabs = e.find("Tabs");
      if (tabs != e.end() && tabs->is_string()) {
        QStringList lineas = QString::fromStdString(tabs->get<std::string>()).split('\n');
        // The saved text ends each name with a line break, so two names split into three pieces;
        // the empty last one would otherwise become a nameless tab.
        if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
        SetTabs(lineas);
      }
    } else if (tipo != e.end() && t == "mesa") {
      // The values are read and checked before the table is created, so a bad one leaves no
      // half-made table behind.
      const int tab = EnteroDe(NumeroOpcional(e, "Tab", 0), "Tab");
      const bool redondo = Logico(e, "Redondo"), grande = Logico(e, "Grande");
      const int alto = Pixeles(e, "Height"), ancho = Pixeles(e, "Width");
      const int arriba = Pixeles(e, "Top"), izquierda = Pixeles(e, "Left");
      const std::string hint = Texto(e, "Hint");
      const int tag = EnteroDe(Numero(e, "Tag"), "Tag");
      const QString caption = QString::fromStdString(Texto(e, "Caption"));
      AgregarMesa(Area, caption, tag, hint, izquierda, arriba, ancho, alto, grande, redondo, tab);
    } else {
      // An entry with no "Tipo" gets tab 0, the default colour and no shortcut; its position, size
      // and texts are still required. A "Tipo" other than "config" and "mesa" is read as a button.
      const bool antiguo = tipo == e.end();
      int tab = 0;
      std::string atajo;
      double valor = 0;
      QColor color(166, 202, 240);
      if (!antiguo) {
        tab = EnteroDe(NumeroOpcional(e, "Tab", 0), "Tab");
        if (auto s = e.find("ShortCut"); s != e.end() && s->is_string()) atajo = s->get<std::string>();
        valor = NumeroOpcional(e, "Value", 0);
        const json& c = Requerido(e, "Color");
        // The colour may be text or a bare number; dump() turns the number into text for the same
        // parser.
        color = ColorDesdeTextoPanel(c.is_string() ? c.get<std::string>() : c.dump());
      }
      const int alto = Pixeles(e, "Height"), ancho = Pixeles(e, "Width");
      const int arriba = Pixeles(e, "Top"), izquierda = Pixeles(e, "Left");
      const std::string hint = Texto(e, "Hint");
      const int tag = EnteroDe(Numero(e, "Tag"), "Tag");
      const QString caption = QString::fromStdString(Texto(e, "Caption"));
      AgregarBoton(Area, caption, tag, hint, izquierda, valor, arriba, ancho, alto, color, tab, atajo, true);
    }
  }
}
