/*
 * Shows the customer of the sale in progress and lets the user change customer, sale condition,
 * price list, seller and global discount. The state lives in Cliente, its sale and customer table,
 * and in the Vendedores table; labels and boxes only mirror it, so a command changes the data
 * first and then calls a Mostrar method. The current record of the customer table is the
 * selection: the grid, the search box and the arrow keys move it, and ClienteMovido applies the
 * move when the id has changed. Choosing a customer closes the list and refreshes promotions and
 * labels. Outside dialogs are reached through optional callbacks, tested before use.
 */
#include "sale/screens/uPanelClienteVenta.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uOperadores.h"
#include "platform/Exception.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sale/screens/uInputNumber.h"
#include "sale/uAccesoRapido.h"
#include "sale/uClienteVenta.h"
#include "sale/uCondicionesVenta.h"
#include "sale/uEnlacesVenta.h"
#include "sale/uPedidoVenta.h"
#include "sale/uRengVentas.h"
#include "sale/uTotalesVenta.h"
#include "sale/uVentaEnCurso.h"
#include "ui/uEsquemaColores.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uinputquery.h"
#include "core/uServidorLAN.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QLabel* Etiqueta(QWidget* padre, const char* nombre, bool negrita = false) {
  auto* l = new QLabel(padre);
  l->setObjectName(nombre);
  // The text cannot be selected, so a press on a label is nothing but a click for eventFilter.
  l->setTextInteractionFlags(Qt::NoTextInteraction);
  if (negrita) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

// Ten pixels at 96 dots per inch, scaled to the screen.
int ColorStripAncho() {
  const QScreen* pantalla = QGuiApplication::primaryScreen();
  // Without a screen 96 dots per inch are assumed. At 120 the strip is 12.5 + 0.5 = 13 pixels; the
  // result does not go below 1.
  const double ppp = pantalla != nullptr ? pantalla->logicalDotsPerInch() : 96.0;
  return std::max(1, static_cast<int>(10.0 * ppp / 96.0 + 0.5));
}

void Negrita(QLabel* l, bool on) {
  QFont f = l->font();
  f.setBold(on);
  l->setFont(f);
}

// ClienteGridPrepareCanvas: the colour strip of each customer (sColor read
// as a colour text, white when missing or unreadable) and, in the selected
// row, the text colour that contrasts with the selection.
class TDelegadoClientes : public QStyledItemDelegate {
 public:
  // Only a reference to the table is kept, so the table must outlive the delegate.
  TDelegadoClientes(const TDataSet& clientes, QObject* padre) : QStyledItemDelegate(padre), c_(clientes) {}

  void paint(QPainter* pintor, const QStyleOptionViewItem& opcion, const QModelIndex& i) const override {
    // Looked up at each paint, because a reload can change the fields and their positions.
    const TField* color = c_.FindField("sColor");
    // The row is checked against the table, since the view may still ask for a row that the table
    // no longer has.
    if (color != nullptr && i.column() == color->Index() && i.row() < c_.RecordCount()) {
      const TValor& v = c_.ValorEn(i.row(), color->Index());
      // A null value and a text that QColor cannot read both give an invalid colour, which turns
      // white below.
      QColor relleno = v.EsNulo() ? QColor() : QColor(QString::fromStdString(std::string(v.texto())));
      if (!relleno.isValid()) relleno = Qt::white;
      pintor->fillRect(opcion.rect, relleno);
      // The base painting is skipped, so the strip shows neither the colour's text nor the
      // selection.
      return;
    }
    QStyledItemDelegate::paint(pintor, opcion, i);
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
    // The base fills the option first; the change below then touches this cell's copy of the
    // palette and not the view's.
    QStyledItemDelegate::initStyleOption(o, i);
    if (o->state & QStyle::State_Selected) {
      const QColor texto = ColorTextoContraste(o->palette.color(QPalette::Highlight));
      o->palette.setColor(QPalette::HighlightedText, texto);
    }
  }

 private:
  const TDataSet& c_;
};

}  // namespace

// cliente is held by reference and must outlive the panel; vendedores may be null, and the seller
// controls then stay hidden. The labels are empty until Mostrar is called.
TPanelClienteVenta::TPanelClienteVenta(TClienteVenta& cliente, TkbmMemTable* vendedores, TkbmMemTable* operadores,
                                       QWidget* parent)
    : QWidget(parent), Cliente(cliente), Vendedores(vendedores), Operadores(operadores) {
  setObjectName("TPanelClienteVenta");
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  capa->setSpacing(4);

  // The customer block: name and document on the left, list, condition and
  // seller on the right; each clickable text runs its action.
  pnlCliente = new QWidget(this);
  pnlCliente->setObjectName("pnlCliente");
  auto* rejilla = new QGridLayout(pnlCliente);
  rejilla->setContentsMargins(8, 4, 8, 4);
  rejilla->setHorizontalSpacing(16);
  rejilla->setVerticalSpacing(2);
  lblFactura = Etiqueta(pnlCliente, "lblFactura", true);
  // Shown only when Mostrar finds a text for it.
  lblFactura->hide();
  lblClienteRazonSocial = Etiqueta(pnlCliente, "lblClienteRazonSocial", true);
  lblClienteCUIT = Etiqueta(pnlCliente, "lblClienteCUIT");
  lblClienteDireccion = Etiqueta(pnlCliente, "lblClienteDireccion");
  lblClienteListaPrecio = Etiqueta(pnlCliente, "lblClienteListaPrecio");
  lblClienteCondVenta = Etiqueta(pnlCliente, "lblClienteCondVenta", true);
  lblVendedor = Etiqueta(pnlCliente, "lblVendedor");
  for (QLabel* l :
       {lblClienteRazonSocial, lblClienteDireccion, lblClienteListaPrecio, lblClienteCondVenta, lblVendedor}) {
    // QLabel has no clicked signal: eventFilter watches the mouse release of these five labels.
    // The one with the document number is not clickable.
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
  }
  rejilla->addWidget(lblFactura, 0, 0, 1, 3);
  rejilla->addWidget(lblClienteRazonSocial, 1, 0);
  rejilla->addWidget(lblClienteCUIT, 2, 0);
  rejilla->addWidget(lblClienteDireccion, 3, 0);
  rejilla->addWidget(lblClienteListaPrecio, 1, 1);
  rejilla->addWidget(lblClienteCondVenta, 2, 1);
  rejilla->addWidget(lblVendedor, 3, 1);
  sbListaPrecios = new TKestrovaLiteComboBox(pnlCliente);
  sbListaPrecios->setObjectName("sbListaPrecios");
  // Position n - 1 holds list n, and the handlers rely on that. At least "Lista 1" is added, even
  // when the setting is 0.
  for (int n = 1; n <= std::max(1, LocalPOS.iCantidadListasDePrecios); ++n)
    sbListaPrecios->AddItem(std::to_string(n), "Lista " + std::to_string(n));
  sbVendedor = new TKestrovaLiteComboBox(pnlCliente);
  sbVendedor->setObjectName("sbVendedor");
  rejilla->addWidget(sbListaPrecios, 1, 2);
  rejilla->addWidget(sbVendedor, 3, 2);
  rejilla->setColumnStretch(0, 3);
  rejilla->setColumnStretch(1, 2);
  rejilla->setColumnStretch(2, 1);
  capa->addWidget(pnlCliente);

  // The customer list.
  pnlListClientes = new QWidget(this);
  pnlListClientes->setObjectName("pnlListClientes");
  auto* capaLista = new QVBoxLayout(pnlListClientes);
  capaLista->setContentsMargins(0, 0, 0, 0);
  auto* fila = new QHBoxLayout;
  edtCliente = new TKestrovaLiteSearchBox(pnlListClientes);
  edtCliente->setObjectName("edtCliente");
  edtCliente->Edit->setPlaceholderText("Buscar cliente");
  // The focus stays in the search text while Enter, Escape and the arrows act on the list.
  edtCliente->Edit->installEventFilter(this);
  fila->addWidget(edtCliente, 1);
  sbEditClient = new QToolButton(pnlListClientes);
  sbEditClient->setObjectName("sbEditClient");
  sbEditClient->setText("Editar Cliente");
  sbDNICliente = new QToolButton(pnlListClientes);
  sbDNICliente->setObjectName("sbDNICliente");
  sbDNICliente->setText("DNI");
  fila->addWidget(sbEditClient);
  fila->addWidget(sbDNICliente);
  capaLista->addLayout(fila);
  ClienteGrid = new QTableView(pnlListClientes);
  ClienteGrid->setObjectName("ClienteGrid");
  ClienteGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  ClienteGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  ClienteGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ClienteGrid->verticalHeader()->setVisible(false);
  ClienteGrid->verticalHeader()->setDefaultSectionSize(32);
  // The open list shows at least four whole customers: the lines give way
  // meanwhile.
  ClienteGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // (36: the header row and the frame, as the theme draws them.)
  ClienteGrid->setMinimumHeight(36 + 4 * 32);
  ClienteGrid->horizontalHeader()->setStretchLastSection(true);
  ClienteGrid->horizontalHeader()->setMinimumSectionSize(ColorStripAncho());
  ClienteGrid->installEventFilter(this);
  modelo_ = new TModeloTabla(Cliente.Clientes, this);
  ClienteGrid->setModel(modelo_);
  // Must follow setModel: the header has no columns to hide, size or move before that.
  AcomodarColumnas();
  // A reload of the customers (a synchronisation pass) resets the view's
  // columns: they are laid out again, and the current customer shown.
  connect(modelo_, &QAbstractItemModel::modelReset, this, [this] {
    AcomodarColumnas();
    MostrarClienteActual();
  });
  ClienteGrid->setItemDelegate(new TDelegadoClientes(Cliente.Clientes, ClienteGrid));
  connect(ClienteGrid, &QTableView::doubleClicked, this, [this] { ClienteGridDblClick(); });
  connect(ClienteGrid, &QTableView::clicked, this, [this](const QModelIndex& i) {
    // The id is taken before the record moves, so that ClienteMovido can compare. Model rows count
    // from 0 and records from 1: row 0 is record 1.
    const std::string antes = IdClienteActual();
    Cliente.Clientes.SetRecNo(i.row() + 1);
    ClienteMovido(antes);
  });
  capaLista->addWidget(ClienteGrid, 1);
  capa->addWidget(pnlListClientes, 1);
  // Hidden directly, not through MostrarLista, because the callbacks are not yet set during
  // construction.
  pnlListClientes->hide();

  // textChanged also fires when code clears the text, so each clear() of a non-empty search runs
  // the search again.
  connect(edtCliente->Edit, &QLineEdit::textChanged, this, [this] { edtClienteChange(); });
  connect(sbEditClient, &QToolButton::clicked, this, [this] { sbEditClientClick(); });
  connect(sbDNICliente, &QToolButton::clicked, this, [this] { actClienteDNIExecute(); });
  // activated reports only a choice by the user. MostrarListaDePrecios can therefore set the index
  // without coming back here.
  connect(sbListaPrecios, &QComboBox::activated, this, [this](int i) {
    Cliente.Venta.ListaPrecioActual = i + 1;
    MostrarListaDePrecios();
  });
  connect(sbVendedor, &QComboBox::activated, this, [this] { sbVendedorChange(); });

  const auto accion = [this](const char* nombre, const char* caption, int tecla, void (TPanelClienteVenta::*slot)()) {
    auto* a = new QAction(Q(caption), this);
    a->setObjectName(nombre);
    if (tecla != 0) a->setShortcut(QKeySequence(tecla));
    // The key works wherever the focus is in the window, provided the action is added to a widget
    // of it, as addAction does below.
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
    return a;
  };
  actMainCambiarCliente = accion("actMainCambiarCliente", "Cambiar Cliente (F2)", Qt::Key_F2,
                                 &TPanelClienteVenta::actMainCambiarClienteExecute);
  actMainCambiarCondVenta = accion("actMainCambiarCondVenta", "COND. VENTA (F5)", Qt::Key_F5,
                                   &TPanelClienteVenta::actMainCambiarCondVentaExecute);
  actMainDescuentos =
      accion("actMainDescuentos", "Descuentos (F6)", Qt::Key_F6, &TPanelClienteVenta::actMainDescuentosExecute);
  actMainCambiarLista =
      accion("actMainCambiarLista", "LISTA PRECIOS (F7)", Qt::Key_F7, &TPanelClienteVenta::actMainCambiarListaExecute);
  // Has no key of its own: F8 belongs to actCodigoVendedor, and Qt triggers neither of two actions
  // that share a shortcut in the same window.
  actMainVendedor = accion("actMainVendedor", "VENDEDOR (F8)", 0, &TPanelClienteVenta::actMainVendedorExecute);
  actCodigoVendedor =
      accion("actCodigoVendedor", "Codigo Vendedor", Qt::Key_F8, &TPanelClienteVenta::actCodigoVendedorExecute);
  actClienteDNI = accion("actClienteDNI", "DNI", 0, &TPanelClienteVenta::actClienteDNIExecute);
  actComentarios = accion("actComentarios", "Comentarios", 0, &TPanelClienteVenta::actComentariosExecute);

  // One keypad is made and reused, so whoever opens it must set its fields again.
  frmInputNumber = new TfrmInputNumber(this);
  // Comes after the combo, the label and the action exist, since it shows or hides all three.
  CargarVendedores();
}

TPanelClienteVenta::~TPanelClienteVenta() = default;

// Hides every column, then shows, titles and sizes the listed ones, and finally moves them into
// place. It can run again at any time, as it does after a model reset.
void TPanelClienteVenta::AcomodarColumnas() {
  const std::pair<const char*, const char*> columnas[] = {{"sColor", " "},
                                                          {"sCodCliente", "Codigo"},
                                                          {"sRazonSocial", "Nombre"},
                                                          {"sDomicilio", "Domicilio"},
                                                          {"sTelefono", "Telefono"},
                                                          {"sNombreFantasia", "Nombre de Fantasía"}};
  // The local table names its columns as the cloud's model does (often in
  // lower case): they are found without regard to case.
  for (int c = 0; c < Cliente.Clientes.FieldCount(); ++c) ClienteGrid->setColumnHidden(c, true);
  // "sNombreFantasia" has no width: it comes last, and the last section stretches over the rest.
  const std::pair<const char*, int> anchos[] = {
      {"sColor", ColorStripAncho()}, {"sCodCliente", 80}, {"sRazonSocial", 240}, {"sDomicilio", 200}, {"sTelefono", 120}};
  for (const auto& [campo, titulo] : columnas) {
    const TField* f = Cliente.Clientes.FindField(campo);
    // A table without this field just shows one column fewer.
    if (f == nullptr) continue;
    modelo_->SetTitulo(campo, titulo);
    ClienteGrid->setColumnHidden(f->Index(), false);
    for (const auto& [nombre, ancho] : anchos)
      if (std::string_view(nombre) == campo) ClienteGrid->setColumnWidth(f->Index(), ancho);
  }
  // The columns in the order of the list, whatever the table's order.
  int destino = 0;
  // moveSection takes visual positions, hence the conversion from the field index. destino grows
  // only for fields found: if "sCodCliente" is missing, "sRazonSocial" takes position 1, right
  // after the strip.
  for (const auto& [campo, titulo] : columnas)
    if (const int c = Cliente.Clientes.IndiceCampo(campo); c >= 0)
      ClienteGrid->horizontalHeader()->moveSection(ClienteGrid->horizontalHeader()->visualIndex(c), destino++);
}

void TPanelClienteVenta::MostrarClienteActual() {
  const TkbmMemTable& c = Cliente.Clientes;
  // Record numbers start at 1, so a lower one means there is no current record to show.
  if (c.IsEmpty() || c.RecNo() < 1) return;
  // Selecting from code does not emit clicked, so the customer is not applied a second time from
  // here.
  ClienteGrid->selectRow(c.RecNo() - 1);
  ClienteGrid->scrollTo(ClienteGrid->currentIndex());
}

void TPanelClienteVenta::CargarVendedores() {
  sbVendedor->ClearItems();
  const bool hay = Vendedores != nullptr && Vendedores->Active() && !Vendedores->IsEmpty();
  if (hay) {
    // The loop moves the current record, which is the chosen seller; the bookmark brings it back.
    const auto marca = Vendedores->GetBookmark();
    for (Vendedores->First(); !Vendedores->Eof(); Vendedores->Next())
      sbVendedor->AddItem(Vendedores->FieldByName("id").AsString(), TextoVendedor(*Vendedores));
    if (Vendedores->BookmarkValid(marca)) Vendedores->GotoBookmark(marca);
  }
  // Without sellers the action, the combo and the label all disappear. Mostrar reads the action's
  // flag to know whether there is a seller to show.
  actMainVendedor->setVisible(hay);
  sbVendedor->setVisible(hay);
  lblVendedor->setVisible(hay);
}

// Copies the whole state into the labels. It can be called after any change, since it does not
// alter the sale.
void TPanelClienteVenta::Mostrar() {
  lblFactura->setText(Q(Cliente.lblFactura));
  lblFactura->setVisible(!Cliente.lblFactura.empty());
  lblClienteRazonSocial->setText(Q(Cliente.lblClienteRazonSocial));
  lblClienteCUIT->setText(Q(Cliente.lblClienteCUIT));
  lblClienteDireccion->setText(Q(Cliente.lblClienteDireccion));
  MostrarCondicionVenta();
  MostrarListaDePrecios();
  if (actMainVendedor->isVisible()) MostrarVendedor();
}

void TPanelClienteVenta::MostrarListaDePrecios() {
  LogDebug("CambiaLista");
  const int n = Cliente.Venta.ListaPrecioActual;
  // A list number beyond the combo leaves its index alone, while the label still shows the real
  // number.
  if (n >= 1 && n <= sbListaPrecios->count()) sbListaPrecios->setCurrentIndex(n - 1);
  lblClienteListaPrecio->setText(Q("Lista " + std::to_string(n)));
  // Red and bold mark a list other than the customer's own; an equal one clears both.
  const bool resaltar = ListaDePreciosDifiereDelCliente(Cliente.Clientes, n);
  lblClienteListaPrecio->setStyleSheet(resaltar ? "color: red;" : "");
  Negrita(lblClienteListaPrecio, resaltar);
}

void TPanelClienteVenta::MostrarCondicionVenta() {
  lblClienteCondVenta->setText(Q(TextoCondicionVenta(Cliente.CondVentaCredito)));
  lblClienteCondVenta->setStyleSheet(Cliente.CondVentaCredito ? "color: red;" : "");
  // Bold in both cases: only the colour tells credit from cash.
  Negrita(lblClienteCondVenta, true);
}

void TPanelClienteVenta::MostrarVendedor() {
  LogDebug("CambioVendedor");
  const std::string texto = Vendedores != nullptr ? TextoVendedor(*Vendedores) : std::string();
  lblVendedor->setText(Q(texto));
  if (Vendedores != nullptr && !Vendedores->IsEmpty()) {
    const std::string id = Vendedores->FieldByName("id").AsString();
    // The combo is matched by id and not by position, so it need not have the table's current
    // order.
    for (int i = 0; i < sbVendedor->count(); ++i)
      if (const auto* d = sbVendedor->Data(i); d != nullptr && d->ID == id) sbVendedor->setCurrentIndex(i);
  }
  // Runs even when there is no seller, so the listener can clear what it shows.
  if (AlMostrarVendedor) AlMostrarVendedor();
}

// isHidden reads the panel's own flag. isVisible would also be false for an open list whose window
// is not on screen yet.
bool TPanelClienteVenta::ListaVisible() const { return !pnlListClientes->isHidden(); }

void TPanelClienteVenta::MostrarLista(bool visible) {
  pnlListClientes->setVisible(visible);
  // The list and the invoicing area take turns: showing one hides the other.
  if (MostrarFacturador) MostrarFacturador(!visible);
}

void TPanelClienteVenta::actMainCambiarClienteExecute() {
  try {
    // The first press opens the list and a second one, with it open, asks for the document. While
    // the document action is hidden, each press just opens the list and focuses the search.
    if (!ListaVisible() || !actClienteDNI->isVisible()) {
      MostrarLista(true);
      // With a search text in place its result is kept; only an empty search returns to the active
      // customers.
      if (edtCliente->Edit->text().isEmpty()) Cliente.FiltrarActivos();
      edtCliente->Edit->setFocus();
    } else {
      actClienteDNIExecute();
    }
  } catch (const std::exception& e) {
    LogErrorRutina("actMainCambiarClienteExecute", e.what());
  }
}

// Gives "" for a closed or empty table and for one without an "id" field; ClienteMovido reads that
// as nothing to apply.
std::string TPanelClienteVenta::IdClienteActual() const {
  const TkbmMemTable& c = Cliente.Clientes;
  if (!c.Active() || c.IsEmpty()) return "";
  const TField* id = c.FindField("id");
  return id != nullptr ? id->AsString() : "";
}

void TPanelClienteVenta::ClienteMovido(const std::string& idAntes) {
  const std::string ahora = IdClienteActual();
  // Ids are compared, not record numbers, because a search may put the same customer at another
  // row, and that is no change.
  if (!SeguirClientes || ahora.empty() || ahora == idAntes) return;
  try {
    Cliente.DSClientesDataChange();
  } catch (const std::exception& e) {
    LogErrorRutina("DSClientesDataChange", e.what());
  }
  // Refreshes the labels even after a logged error, so they show whatever state the customer was
  // left in.
  Mostrar();
}

void TPanelClienteVenta::edtClienteChange() {
  // The id must be read before Buscar, which can move the current record.
  const std::string antes = IdClienteActual();
  Cliente.Buscar(edtCliente->Edit->text().toStdString());
  MostrarClienteActual();
  ClienteMovido(antes);
}

// Returns true for the keys it consumes, and eventFilter then keeps them from the edit.
bool TPanelClienteVenta::edtClienteKeyDown(int Key) {
  TkbmMemTable& c = Cliente.Clientes;
  switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // On an empty list Enter does nothing, but is still consumed.
      if (!c.IsEmpty()) ClienteGridDblClick();
      return true;
    case Qt::Key_Escape:
      MostrarLista(false);
      if (EnfocarProducto) EnfocarProducto();
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
      if (ListaVisible() && !c.IsEmpty()) {
        const int fila = c.RecNo() + (Key == Qt::Key_Down ? 1 : -1);
        // The move stops at both ends: from record 1, Up gives 0 and is refused.
        if (fila >= 1 && fila <= c.RecordCount()) {
          // Scrolling re-applies each customer passed over.
          const std::string antes = IdClienteActual();
          c.SetRecNo(fila);
          MostrarClienteActual();
          ClienteMovido(antes);
        }
      }
      return true;
    default: return false;
  }
}

void TPanelClienteVenta::ClienteGridDblClick() {
  try {
    // When no customer is taken, the list stays open and the search text is kept.
    if (Cliente.ElegirCliente()) {
      MostrarLista(false);
      Cliente.AplicarCoeficienteDGR();
      AplicarPromociones();
      // Comes after the coefficient and the promotions, so the labels show their effect.
      Mostrar();
      // Runs edtClienteChange with an empty text, which undoes the search for the next opening.
      edtCliente->Edit->clear();
      if (EnfocarProducto) EnfocarProducto();
    }
  } catch (const std::exception& e) {
    LogErrorRutina("ClienteGridDblClick", e.what());
  }
}

void TPanelClienteVenta::actMainCambiarCondVentaExecute() {
  // An unchanged condition does not run the promotions again.
  if (!CambiarCondicionVenta(Cliente.CondVentaCredito, Cliente.Clientes)) return;
  MostrarCondicionVenta();
  AplicarPromociones();
}

void TPanelClienteVenta::actMainCambiarListaExecute() {
  // With no customers the function gets a null pointer instead of a table without a current
  // record.
  if (!CambiarListaDePrecios(Cliente.Venta.ListaPrecioActual, Cliente.Clientes.IsEmpty() ? nullptr : &Cliente.Clientes))
    return;
  MostrarListaDePrecios();
}

void TPanelClienteVenta::actMainVendedorExecute() {
  // When orders go over the local network and an address is set, the seller is identified by code;
  // otherwise each call steps to the next seller in the table.
  if (LocalPOS.HacerPedidosEnLAN && !RecortarBlancos(IPKestrovaActual()).empty()) {
    actCodigoVendedorExecute();
    return;
  }
  if (Vendedores == nullptr || !SiguienteVendedor(*Vendedores)) return;
  AplicarCambioVendedor();
}

void TPanelClienteVenta::actCodigoVendedorExecute() {
  // The key is ignored until the window has been on screen once, as showEvent records.
  if (!VentanaMostrada || Vendedores == nullptr) return;
  const auto pedir = [this](const std::string& caption, const std::string& prompt, std::string& codigo) {
    if (PedirCodigoMesero) return PedirCodigoMesero(caption, prompt, codigo);
    return PedirCodigo(caption, prompt, codigo, true);
  };
  // Only an accepted code rewrites the order and the label.
  if (CodigoVendedor(*Vendedores, pedir, Cliente.Venta.MesaActual)) AplicarCambioVendedor();
}

void TPanelClienteVenta::sbVendedorChange() {
  if (Vendedores == nullptr) return;
  // Locate makes the chosen seller the current record, and the current record is what
  // MostrarVendedor reads.
  Vendedores->Locate("id", {TValor::Texto(sbVendedor->GetSelectedID())});
  if (!Vendedores->IsEmpty()) AplicarCambioVendedor();
}

void TPanelClienteVenta::AplicarCambioVendedor() {
  // An order that cannot be rewritten is logged; the seller stays chosen.
  try {
    ReescribirPedidoPorVendedor(Cliente.Venta);
  } catch (const std::exception& e) {
    LogErrorRutina("AplicarCambioVendedor", e.what());
  }
  // Outside the try, so the new seller is shown even when the rewrite fails.
  MostrarVendedor();
}

void TPanelClienteVenta::actComentariosExecute() {
  if (!EnlacesAccesoRapido.ElegirComentario) {
    LogError("actComentariosExecute: sin catálogo de comentarios todavía");
    return;
  }
  try {
    std::string elegido;
    EnlacesAccesoRapido.ElegirComentario(elegido);
  } catch (const std::exception& e) {
    LogErrorRutina("actComentariosExecute", e.what());
  }
}

void TPanelClienteVenta::showEvent(QShowEvent* evento) {
  QWidget::showEvent(evento);
  // The flag is set once and not taken back here, so hiding the window later does not block the
  // code dialog.
  if (window() != nullptr && window()->isVisible()) VentanaMostrada = true;
}

void TPanelClienteVenta::lblClienteRazonSocialClick() {
  TkbmMemTable& c = Cliente.Clientes;
  // The name in the table is both the first proposal and the fallback.
  const std::string propio = c.Active() && !c.IsEmpty() ? c.FieldByName("sRazonSocial").AsString() : "";
  std::string nombre = propio;
  if (Preguntar)
    Preguntar("", "Ingresa el nombre", nombre);
  else
    InputQuery("", "Ingresa el nombre", nombre);
  // A blank answer restores the customer's own name: three spaces are trimmed to nothing and
  // propio is used. The name goes into the sale's data; the customer table is not written.
  Cliente.NombreCliente = QString::fromStdString(nombre).trimmed().isEmpty() ? propio : nombre;
  const std::string codigo = c.Active() && !c.IsEmpty() ? c.FieldByName("sCodCliente").AsString() : "";
  // Code and name in one text, for example "0012 / Bar Sol".
  Cliente.lblClienteRazonSocial = codigo + " / " + Cliente.NombreCliente;
  lblClienteRazonSocial->setText(Q(Cliente.lblClienteRazonSocial));
  // The open table's order prints the new name (delivery orders keep theirs).
  try {
    ReescribirPedidoPorCliente(Cliente.Venta, false);
  } catch (const std::exception& e) {
    LogErrorRutina("lblClienteRazonSocialClick", e.what());
  }
}

void TPanelClienteVenta::lblClienteDireccionClick() {
  TkbmMemTable& c = Cliente.Clientes;
  const std::string propio = c.Active() && !c.IsEmpty() ? c.FieldByName("sDomicilio").AsString() : "";
  std::string domicilio = propio;
  if (Preguntar)
    Preguntar("", "Ingresa el domicilio", domicilio);
  else
    InputQuery("", "Ingresa el domicilio", domicilio);
  // The same rule as for the name: a blank answer brings back the address from the table. No order
  // is rewritten here.
  Cliente.DomicilioCliente = QString::fromStdString(domicilio).trimmed().isEmpty() ? propio : domicilio;
  Cliente.lblClienteDireccion = Cliente.DomicilioCliente;
  lblClienteDireccion->setText(Q(Cliente.lblClienteDireccion));
}

void TPanelClienteVenta::actClienteDNIExecute() {
  if (!EnlacesVenta.PedirDocumentoCliente) {
    LogError("actClienteDNIExecute: sin diálogo de afiliados todavía");
    return;
  }
  std::string documento, nombre, afiliado;
  // A cancelled dialog leaves the list open and the customer unchanged.
  if (!EnlacesVenta.PedirDocumentoCliente(Cliente.Clientes, documento, nombre, afiliado)) return;
  // The id of the customer the dialog left current is noted before the list closes, since closing
  // runs a callback; Locate then returns to it before the document is confirmed.
  const std::string id = Cliente.Clientes.IsEmpty() ? "" : Cliente.Clientes.FieldByName("id").AsString();
  MostrarLista(false);
  Cliente.Clientes.Locate("id", {TValor::Texto(id)});
  Cliente.ConfirmarDocumento(documento, nombre, afiliado);
  Mostrar();
}

void TPanelClienteVenta::sbEditClientClick() {
  // Clearing a search text lists the customers again through edtClienteChange, so an edited
  // customer is not left out by the old search.
  if (Cliente.EditarCliente()) edtCliente->Edit->clear();
}

void TPanelClienteVenta::AplicarPromociones() {
  if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
}

void TPanelClienteVenta::actMainDescuentosExecute() {
  TVentaEnCurso& venta = Cliente.Venta;
  // A global discount needs at least one line to work on and a customer for the tax condition.
  if (venta.CantidadRenglones() == 0 || Cliente.Clientes.IsEmpty()) return;
  try {
    TfrmInputNumber& f = *frmInputNumber;
    f.setWindowTitle("Descuento Global");
    // The discount of the whole sale: the percentage mode, no line buttons.
    f.MostrarBotonesRenglon(false, false, false);
    f.pnlModos->show();
    f.btnDescuentoPorc->show();
    f.ModoInicial = TModoDescuento::Porcentaje;
    // The keypad opens with the percentage in force, so accepting at once keeps it. Amount and
    // quantity are reset because the shared keypad still holds the values of its last use.
    f.Datos.DescuentoPorc = venta.DescuentoGlobal;
    f.Datos.DescuentoMonto = Currency();
    f.Datos.Cantidad = 1;
    TTotalesVenta totales;
    // The totals are calculated anew from the current lines, so the keypad's base matches what is
    // being sold now.
    totales.CalcularTotales(venta.tblRenglones, venta.TipoVentaActual, Cliente.CondicionIVA());
    f.Datos.Precio = BaseDescuentoGlobal(totales, Cliente.CondicionIVA());
    AplicarTemaFormulario(&f);
    const int resultado = EjecutarTeclado ? EjecutarTeclado(f) : f.exec();
    // Anything but OK leaves the sale untouched.
    if (resultado != mrOk) return;
    try {
      // Checked before anything is stored: a refused percentage shows its own message, and the
      // previous discount stays in force. Other standard exceptions go to the outer handler.
      ValidarDescuentoGlobal(f.Datos.DescuentoPorc);
    } catch (const Exception& e) {
      MessageDlg("Error", e.what(), mtError, mbOK);
      return;
    }
    venta.DescuentoGlobal = f.Datos.DescuentoPorc;
    // The text returned is a notice for the user. It is shown last, once the discount and the
    // promotions are in place.
    const std::string limitado = AplicarDescuentoGlobal(venta, venta.DescuentoGlobal);
    AplicarPromociones();
    if (!limitado.empty()) MessageDlg("Información", limitado, mtInformation, mbOK);
  } catch (const std::exception& e) {
    MessageDlg("Error", std::string("No se puede ingresar descuento. Error: \n") + e.what(), mtError, mbOK);
  }
}

bool TPanelClienteVenta::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    // Keys that edtClienteKeyDown does not take go on to the edit as normal typing.
    if (objeto == edtCliente->Edit && edtClienteKeyDown(tecla)) return true;
    if (objeto == ClienteGrid && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
      ClienteGridDblClick();
      // Enter is consumed, so the grid does not handle it a second time.
      return true;
    }
  }
  // A release on a label runs its command and then goes on to the label, as nothing is consumed
  // here. The mouse button is not looked at.
  if (evento->type() == QEvent::MouseButtonRelease) {
    if (objeto == lblClienteListaPrecio) actMainCambiarListaExecute();
    if (objeto == lblClienteCondVenta) actMainCambiarCondVentaExecute();
    if (objeto == lblVendedor) actMainVendedorExecute();
    if (objeto == lblClienteRazonSocial) lblClienteRazonSocialClick();
    if (objeto == lblClienteDireccion) lblClienteDireccionClick();
  }
  return QWidget::eventFilter(objeto, evento);
}
