/*
 * Builds the points and gift-card forms over one shared base, which lays out a title, a search
 * box, a grid bound to the form's own in-memory table, and an OK button. Each list form creates
 * its table's fields, refreshes the grid, wires the search and then loads rows through a free
 * function from the gift-card unit. Button handlers first move the table to the highlighted row,
 * then read the customer or type from it. The code dialog stands apart: it looks a card up, puts
 * it in the sale's slot and applies it, finishing with the sale's own callbacks.
 */
#include "backoffice/screens/uFormGiftCards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/uContextoPOS.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {
// Both helpers go through UTF-8, so accented text survives the trip between the table's strings
// and the widgets.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
}  // namespace

// ---------------------------------------------------------------------------
// TfrmListaGiftCards

TfrmListaGiftCards::TfrmListaGiftCards(const char* nombre, const char* titulo,
                                       std::vector<TGrillaOficina::Columna> columnas, QWidget* owner)
    : TfrmBase(owner) {
  setObjectName(nombre);
  setWindowTitle(titulo);
  auto* capa = new QVBoxLayout(this);
  lblTitulo = new QLabel(titulo, this);
  lblTitulo->setObjectName("lblTitulo");
  lblTitulo->setStyleSheet("font-weight: bold; font-size: 16pt;");
  capa->addWidget(lblTitulo);
  edtBuscar = new QLineEdit(this);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->setPlaceholderText("Buscar");
  capa->addWidget(edtBuscar);
  Tabla.FieldDefs().clear();
  // The grid keeps a reference to Tabla, which has no fields yet. That is why the derived
  // constructors refresh the grid after creating theirs. Fields missing from the column list, such
  // as "id", are hidden but can still be read from the current row.
  dbgLista = new TGrillaOficina(Tabla, std::move(columnas), "dbgLista", this);
  capa->addWidget(dbgLista, 1);
  auto* pie = new QHBoxLayout();
  pie->setObjectName("pie");
  pie->addStretch(1);
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  pie->addWidget(btnOK);
  capa->addLayout(pie);
  connect(btnOK, &QPushButton::clicked, this, [this] { actGrabarExecute(); });
  auto* grabar = new QAction(this);
  // Escape is taken over here, so it closes the form with result 1 just as OK and F10 do, rather
  // than rejecting the dialog.
  grabar->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Escape)});
  addAction(grabar);
  connect(grabar, &QAction::triggered, this, [this] { actGrabarExecute(); });
  resize(820, 520);
}

// Tabla is a member and would be destroyed before the base class deletes the child widgets.
// Deleting the grid here keeps it from outliving the table it refers to.
TfrmListaGiftCards::~TfrmListaGiftCards() { delete dbgLista; }

// The base constructor does not call this. A derived form must do so itself, after creating its
// table, or typing in the search box filters nothing.
void TfrmListaGiftCards::Conectar() {
  connect(edtBuscar, &QLineEdit::textChanged, this, [this](const QString& t) {
    EjecutarAccion("Filtrar", [this, t] {
      Filtrar(S(t));
      dbgLista->Refrescar();
    });
  });
}

// ---------------------------------------------------------------------------
// TfrmGiftCardsCanje

TfrmGiftCardsCanje::TfrmGiftCardsCanje(TNombreProducto nombreProducto, QWidget* owner, bool cargar)
    : TfrmListaGiftCards("frmGiftCardsCanje", "CANJEAR PUNTOS",
                         {{"puntos", "Puntos"},
                          {"tipo", "Tipo"},
                          {"valor", "Valor"},
                          {"diasdevigencia", "Dias de Vigencia"},
                          {"activo", "Activo"}},
                         owner),
      nombreProducto_(std::move(nombreProducto)) {
  setWindowTitle("Canjear Puntos");
  auto* datos = new QHBoxLayout();
  lblCliente = new QLabel(this);
  lblCliente->setObjectName("lblCliente");
  lblPuntos = new QLabel(this);
  lblPuntos->setObjectName("lblPuntos");
  datos->addWidget(lblCliente, 1);
  datos->addWidget(lblPuntos);
  btnCanjear = new QPushButton("Canjear", this);
  btnCanjear->setObjectName("btnCanjear");
  datos->addWidget(btnCanjear);
  // Position 1 lies between the title and the search box. The cast relies on the base constructor
  // having installed a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, datos);
  CrearTablaTiposGiftCard(Tabla);
  dbgLista->Refrescar();
  Conectar();
  connect(btnCanjear, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnCanjearClick", [this] { btnCanjearClick(); }); });
  if (cargar) EjecutarAccion("FormCreate", [this] { CargarTiposGiftCard(); });
}

// The customer's fields are set by the caller after construction, so the labels can only be filled
// when the form is shown.
void TfrmGiftCardsCanje::FormShow() {
  lblCliente->setText(Q("Canjear puntos del cliente: " + TextoCliente));
  lblPuntos->setText(Q("Puntos disponibles: " + PuntosCliente));
}

// The leading :: picks the free function of the same name; without it the method would be looked
// up instead. The grid has to be refreshed afterwards to show the new rows and their count.
void TfrmGiftCardsCanje::CargarTiposGiftCard() {
  ::CargarTiposGiftCard(Tabla, nombreProducto_);
  dbgLista->Refrescar();
}

void TfrmGiftCardsCanje::btnCanjearClick() {
  if (!Tabla.Active() || Tabla.IsEmpty()) return;
  // Aligns the table's record with the highlighted row before "id" is read: grid row 2, counted
  // from zero, becomes record 3.
  dbgLista->SeguirSeleccion();
  // If this throws, done(1) is not reached and the dialog stays open with the same selection.
  CanjearPuntos(Tabla.FieldByName("id").AsString(), IdCliente);
  done(1);
}

// ---------------------------------------------------------------------------
// TfrmGiftCardsLista

TfrmGiftCardsLista::TfrmGiftCardsLista(TNombreProducto nombreProducto, QWidget* owner)
    : TfrmListaGiftCards("frmGiftCardsLista", "GiftCards",
                         {{"codigo", "Código"},
                          {"tipo", "Tipo"},
                          {"valor", "Valor"},
                          {"desde", "Fecha Desde"},
                          {"hasta", "Fecha Hasta"},
                          {"aplicacion", "Fecha Aplicación"}},
                         owner),
      nombreProducto_(std::move(nombreProducto)) {
  CrearTablaGiftCards(Tabla);
  dbgLista->Refrescar();
  Conectar();
}

void TfrmGiftCardsLista::FormShow() {
  lblTitulo->setText(Q(TextoCliente));
  // Loading waits until the form is shown because it needs IdCliente, which the constructor does
  // not receive.
  EjecutarAccion("CargarGiftCardsCliente", [this] { CargarGiftCardsCliente(); });
}

void TfrmGiftCardsLista::CargarGiftCardsCliente() {
  ::CargarGiftCardsCliente(IdCliente, Tabla, nombreProducto_);
  dbgLista->Refrescar();
}

// ---------------------------------------------------------------------------
// TfrmGiftCards

TfrmGiftCards::TfrmGiftCards(TNombreProducto nombreProducto, QWidget* owner, bool cargar)
    : TfrmListaGiftCards("frmGiftCards", "GIFTCARDS",
                         {{"sCodCliente", "Cod. Cliente"},
                          {"sRazonSocial", "Razón Social"},
                          {"sDomicilio", "Domicilio"},
                          {"sCUIT", "CUIT"},
                          {"iPuntos", "Puntos"},
                          {"bActivo", "Activo"}},
                         owner),
      nombreProducto_(std::move(nombreProducto)) {
  setWindowTitle("GiftCards");
  auto* botones = new QHBoxLayout();
  btnCanjear = new QPushButton("Canjear", this);
  btnCanjear->setObjectName("btnCanjear");
  btnVerGiftCards = new QPushButton("Ver GiftCards", this);
  btnVerGiftCards->setObjectName("btnVerGiftCards");
  botones->addWidget(btnCanjear);
  botones->addWidget(btnVerGiftCards);
  botones->addStretch(1);
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, botones);
  CrearTablaPuntos(Tabla);
  dbgLista->Refrescar();
  Conectar();
  connect(btnCanjear, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnCanjearClick", [this] { btnCanjearClick(); }); });
  connect(btnVerGiftCards, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnVerGiftCardsClick", [this] { btnVerGiftCardsClick(); }); });
  if (cargar) EjecutarAccion("FormCreate", [this] { CargarPuntosClientes(); });
}

void TfrmGiftCards::CargarPuntosClientes() {
  ::CargarPuntosClientes(Tabla);
  dbgLista->Refrescar();
}

void TfrmGiftCards::btnCanjearClick() {
  if (!Tabla.Active() || Tabla.IsEmpty()) return;
  dbgLista->SeguirSeleccion();
  // The gift-card types are loaded inside this constructor, before IdCliente is set; that works
  // because the load does not use the customer.
  TfrmGiftCardsCanje c(nombreProducto_, this);
  AplicarTemaFormulario(&c);
  c.IdCliente = Tabla.FieldByName("id").AsString();
  c.TextoCliente = Tabla.FieldByName("sRazonSocial").AsString() + " (" + Tabla.FieldByName("sCUIT").AsString() + ")";
  c.PuntosCliente = Tabla.FieldByName("iPuntos").AsString();
  if (MostrarCanje)
    MostrarCanje(c);
  else
    c.exec();
  // Reloads whatever the dialog returned, so the grid shows the points left after a redemption.
  CargarPuntosClientes();
}

// Works like the redemption handler, but without a reload at the end, since the dialog it opens
// only lists cards.
void TfrmGiftCards::btnVerGiftCardsClick() {
  if (!Tabla.Active() || Tabla.IsEmpty()) return;
  dbgLista->SeguirSeleccion();
  TfrmGiftCardsLista l(nombreProducto_, this);
  AplicarTemaFormulario(&l);
  l.IdCliente = Tabla.FieldByName("id").AsString();
  l.TextoCliente = Tabla.FieldByName("sRazonSocial").AsString() + " (" + Tabla.FieldByName("sCUIT").AsString() + ")";
  if (MostrarLista)
    MostrarLista(l);
  else
    l.exec();
}

// ---------------------------------------------------------------------------
// TfrmCodigoGiftCard

TfrmCodigoGiftCard::TfrmCodigoGiftCard(TVentaGiftCard venta, QWidget* owner)
    : TfrmBase(owner), Venta(std::move(venta)) {
  setObjectName("frmCodigoGiftCard");
  setWindowTitle("Código GiftCard");
  auto* capa = new QVBoxLayout(this);
  lblCliente = new QLabel(Q("Ingrese el código de la GiftCard para el cliente: " + Venta.sRazonSocial), this);
  lblCliente->setObjectName("lblCliente");
  lblCliente->setWordWrap(true);
  capa->addWidget(lblCliente);
  auto* fila = new QHBoxLayout();
  edtCodigo = new QLineEdit(this);
  edtCodigo->setObjectName("edtCodigo");
  edtCodigo->setMaxLength(6);
  edtCodigo->setStyleSheet("font-size: 20pt;");
  fila->addWidget(edtCodigo, 1);
  btnBuscar = new QPushButton("Buscar", this);
  btnBuscar->setObjectName("btnBuscar");
  fila->addWidget(btnBuscar);
  capa->addLayout(fila);
  // textEdited fires for the user's edits only, not for text set by the program.
  connect(edtCodigo, &QLineEdit::textEdited, this, [this] { edtCodigoChange(); });
  connect(btnBuscar, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnBuscarClick", [this] { btnBuscarClick(); }); });
  connect(edtCodigo, &QLineEdit::returnPressed, btnBuscar, &QPushButton::click);
  resize(460, 160);
}

int TfrmCodigoGiftCard::Avisar(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones) {
  return Mensaje ? Mensaje(caption, texto, tipo, botones) : MessageDlg(caption, texto, tipo, botones);
}

void TfrmCodigoGiftCard::edtCodigoChange() {
  // Keeps the setText below from sending change signals while the text is being rewritten.
  const QSignalBlocker quieto(edtCodigo);
  const int cursor = edtCodigo->cursorPosition();
  const QString antes = edtCodigo->text();
  const QString despues = Q(NormalizarCodigoGiftCard(S(antes)));
  if (despues == antes) return;
  edtCodigo->setText(despues);
  // setText leaves the cursor at the end, so it is put back, shifted by the characters removed.
  // With five characters cut to four and the cursor at 3, it returns to 2; the upper bound is the
  // new length.
  edtCodigo->setCursorPosition(std::min(cursor - static_cast<int>(antes.size() - despues.size()),
                                        static_cast<int>(despues.size())));
}

void TfrmCodigoGiftCard::btnBuscarClick() {
  const std::string codigo = S(edtCodigo->text());
  TBusquedaGiftCard r = BuscarGiftCard(Venta.idCliente, Venta.sRazonSocial, codigo, Venta.Reloj());
  // No card means the search failed and r.Mensaje says why. The dialog stays open for another try,
  // and focus returns to the code only when it was incomplete.
  if (!r.Tarjeta) {
    Avisar("Información", r.Mensaje, mtInformation, mbOK);
    if (r.Mensaje == kCodigoIncompleto) edtCodigo->setFocus();
    return;
  }
  if (Venta.GiftCardVenta != nullptr) {
    // A card found replaces the sale's previous one, which is let go first.
    if (*Venta.GiftCardVenta && Venta.SoltarGiftCard) Venta.SoltarGiftCard();
    *Venta.GiftCardVenta = std::move(r.Tarjeta);
  }
  AplicarGiftCard();
}

void TfrmCodigoGiftCard::AplicarGiftCard() {
  // Nothing happens without a slot or with an empty one, so the dereference below is valid.
  if (Venta.GiftCardVenta == nullptr || !*Venta.GiftCardVenta) return;
  TGiftcards& g = **Venta.GiftCardVenta;
  try {
    ::AplicarGiftCard(g, Venta.Reloj());
  } catch (...) {
    // A card that could not be applied must not stay in the sale. The slot is emptied, which also
    // ends the life of g, and the error goes on to the caller.
    Venta.GiftCardVenta->reset();
    throw;
  }
  Avisar("Información", kGiftCardAplicada, mtInformation, mbOK);
  const std::string idProducto = g.idproducto.ValueOrDefault();
  // The name is looked up only when the card has a product id and the callback is set. Otherwise
  // it stays empty and the product question is skipped.
  const std::string nombre = !idProducto.empty() && Venta.NombreProducto ? Venta.NombreProducto(idProducto) : "";
  if (g.stipo.ValueOrDefault() == "I" && !nombre.empty()) {
    const int unidades = UnidadesGiftCard(g);
    // Answering Cancel only leaves the product out: the card remains applied, and the promotions
    // and the closing below still run.
    if (Avisar("GiftCard de Productos", PreguntaProductoGiftCard(unidades, nombre), mtConfirmation,
               mbOK | mbCancel) == mrOk &&
        Venta.AgregarProducto)
      Venta.AgregarProducto(idProducto, unidades);
  }
  // Runs after the product has been added, so the promotions are worked out with it already in the
  // sale.
  if (Venta.AplicarPromociones) Venta.AplicarPromociones();
  done(1);
}
