/*
 * Lists the purchases pending between two dates and lets the operator receive one of them line by
 * line. In the first dialog the dates and the search text go to CargarOrdenes, which fills
 * Ordenes; btnEditarClick then opens the second dialog, where quantities are edited in
 * Recepcion.Items and handed over by Recepcion.Grabar. Both lists are painted by one delegate that
 * reads those vectors by row number, so list rows and vector positions must match. The first
 * dialog reloads once the second closes, whatever its result.
 */
#include "stock/screens/uFormRecepcionDeStock.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "entities/company/uContextoPOSDatos.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

constexpr int kAltoFila = 40;  // at 96 dots per inch
constexpr int kCantidadDecimales = 3;
constexpr const char* kErrorRecepcion = "Recepción de Compras - Error";

// Scales a length given for 96 dots per inch to the widget's screen: 40 stays 40 at 96, becomes 50
// at 120 and 60 at 144.
int Escalado(const QWidget* w, int n) { return static_cast<int>(std::lround(n * w->logicalDpiY() / 96.0)); }

TDateTime FechaDe(const QDateEdit* e) {
  const QDate d = e->date();
  return CodificarFechaHora(d.year(), d.month(), d.day());
}
QDate QFecha(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  return QDate(p.anio, p.mes, p.dia);
}
std::string ConSimbolo(Currency c) { return AgregarSimboloMoneda(FormatearMoneda(c)); }

// One row: four text columns of the given widths closed by a separator
// line, and the bold figure at the right.
class TDelegadoFila : public QStyledItemDelegate {
 public:
  using Textos = std::function<std::vector<std::pair<QString, int>>(int fila)>;
  // The delegate keeps functions and not texts, so each repaint shows the current contents of the
  // vectors behind them.
  TDelegadoFila(QObject* padre, Textos textos, std::function<QString(int)> derecha)
      : QStyledItemDelegate(padre), textos_(std::move(textos)), derecha_(std::move(derecha)) {}
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex&) const override {
    // With no widget in the option there is no screen to scale for, and the plain height is used.
    const int alto = o.widget ? Escalado(o.widget, kAltoFila) : kAltoFila;
    return {o.rect.width(), alto};
  }
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    const QPalette& pal = o.palette;
    const bool elegida = (o.state & QStyle::State_Selected) != 0;
    // The painter is shared with the other rows, so the pen and font changes made here must be
    // undone by the restore at the end.
    p->save();
    p->fillRect(o.rect, elegida ? pal.highlight() : pal.base());
    p->setPen(elegida ? pal.highlightedText().color() : pal.text().color());
    QFont f = o.font;
    f.setBold(false);
    p->setFont(f);
    int x = o.rect.left();
    for (const auto& [texto, ancho] : textos_(i.row())) {
      // Set again for each column, because the separator of the previous one left the pen in the
      // line colour.
      p->setPen(elegida ? pal.highlightedText().color() : pal.text().color());
      p->drawText(QRect(x, o.rect.top(), ancho, o.rect.height()), Qt::AlignVCenter | Qt::AlignLeft, texto);
      // Each column starts where the last ended: widths of 60 and 90 put the texts at 0 and 60 and
      // the separators at 60 and 150, counted from the left edge of the row.
      x += ancho;
      p->setPen(pal.mid().color());
      p->drawLine(x, o.rect.top(), x, o.rect.bottom());
    }
    p->setPen(pal.mid().color());
    p->drawLine(o.rect.left(), o.rect.bottom(), o.rect.right(), o.rect.bottom());
    f.setBold(true);
    p->setFont(f);
    p->setPen(elegida ? pal.highlightedText().color() : pal.text().color());
    const int margen = o.widget ? Escalado(o.widget, 8) : 8;
    // The figure is aligned within the whole row less the margin, not within a column, so it takes
    // no part in the measured widths.
    p->drawText(o.rect.adjusted(0, 0, -margen, 0), Qt::AlignVCenter | Qt::AlignRight, derecha_(i.row()));
    p->restore();
  }

 private:
  Textos textos_;
  std::function<QString(int)> derecha_;
};

// The widest of the texts in the list's font.
int Ancho(const QListWidget* l, const std::vector<std::string>& textos) {
  const QFontMetrics m(l->font());
  int r = 0;
  for (const auto& t : textos) r = std::max(r, m.horizontalAdvance(Q(t)));
  // Two spare pixels keep the widest text off the separator; an empty set of texts gives a width
  // of 2.
  return r + 2;
}

void ErrorRecepcion(const std::string& texto) { MessageDlg(kErrorRecepcion, texto + "\n", mtError, mbOK); }

}  // namespace

// ---------------------------------------------------------------------------
// The pending purchases.

TfrmRecepcionDeStock::TfrmRecepcionDeStock(QWidget* owner) : QDialog(owner) {
  setObjectName("frmRecepcionDeStock");
  setWindowTitle("Recepción de Stock");
  resize(900, 600);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Recepción de Stock");
  auto* arriba = new QHBoxLayout();
  auto fecha = [&](const char* caption, const char* nombre) {
    arriba->addWidget(new QLabel(caption, this));
    auto* d = new QDateEdit(this);
    d->setObjectName(nombre);
    d->setCalendarPopup(true);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setMinimumWidth(130);
    arriba->addWidget(d);
    return d;
  };
  deComprasDesde = fecha("Desde", "deComprasDesde");
  deComprasHasta = fecha("Hasta", "deComprasHasta");
  btnMostrarCompras = new QPushButton("Mostrar", this);
  btnMostrarCompras->setObjectName("btnMostrarCompras");
  arriba->addWidget(btnMostrarCompras);
  edtBuscar = new TKestrovaLiteMaterialEdit(this);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->SetTexto("Buscar");
  arriba->addWidget(edtBuscar, 1);
  btnEditar = new QPushButton("Editar", this);
  btnEditar->setObjectName("btnEditar");
  btnEditar->setEnabled(false);
  arriba->addWidget(btnEditar);
  lbOrdenes = new QListWidget(this);
  lbOrdenes->setObjectName("lbOrdenes");
  lbOrdenes->setItemDelegate(new TDelegadoFila(
      lbOrdenes,
      [this](int fila) {
        // The row is used as an index with no range check, so the list must never hold more rows
        // than Ordenes. CargarOrdenes and MostrarOrdenes keep to this by clearing the list first.
        const TOrdenDeCompra& o = Ordenes[static_cast<size_t>(fila)];
        return std::vector<std::pair<QString, int>>{{Q(o.idNumDoc), AnchoNumero},
                                                    {Q(o.fDocumento), AnchoFecha},
                                                    {Q(o.sRazonSocial), AnchoRazonSocial},
                                                    {Q(o.sCuit), AnchoCuit}};
      },
      [this](int fila) { return Q(ConSimbolo(Ordenes[static_cast<size_t>(fila)].rTotBruto)); }));
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  // Nothing is saved from this dialog, so only the cancel button is left, and F10 closes it just
  // as Escape does.
  Footer->Eliminar->hide();
  Footer->Guardar->hide();
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->addWidget(Header);
  capas->addLayout(arriba);
  capas->addWidget(lbOrdenes, 1);
  capas->addWidget(Footer);

  actCancelar = new QAction("CANCELAR", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Escape)});
  addAction(actCancelar);
  connect(actCancelar, &QAction::triggered, this, [this] { actCancelarExecute(); });
  connect(Footer->Cancelar, &TBotonSVG::clicked, this, [this] { actCancelarExecute(); });
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { EjecutarAccion("Timer1Timer", [this] { Timer1Timer(); }); });
  connect(edtBuscar->Edit, &QLineEdit::textChanged, this, [this] {
    // Each change restarts the wait, so the load runs once typing pauses: three letters typed 200
    // ms apart cause one load, 500 ms after the third.
    Timer1->stop();
    Timer1->start();
  });
  connect(btnMostrarCompras, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnMostrarComprasClick", [this] { btnMostrarComprasClick(); }); });
  connect(btnEditar, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnEditarClick", [this] { btnEditarClick(); }); });
  connect(lbOrdenes, &QListWidget::itemSelectionChanged, this, [this] { lbOrdenesSelectionChange(); });
  PonerHoy();
  AplicarTemaFormulario(this);
}

void TfrmRecepcionDeStock::PonerHoy() {
  // Both limits start on the day Reloj gives, so the first range covers a single day.
  deComprasDesde->setDate(QFecha(Reloj()));
  deComprasHasta->setDate(QFecha(Reloj()));
}

void TfrmRecepcionDeStock::actCancelarExecute() { done(mrCancel); }

void TfrmRecepcionDeStock::Timer1Timer() {
  // The timer repeats by default; stopping it here makes it fire once per pause in typing.
  Timer1->stop();
  CargarOrdenes();
}

void TfrmRecepcionDeStock::btnMostrarComprasClick() { CargarOrdenes(); }

void TfrmRecepcionDeStock::CargarOrdenes() {
  // Emptied before Ordenes is replaced, so that no old row is painted against a new, perhaps
  // shorter, vector. If the load throws, the list stays empty.
  lbOrdenes->clear();
  Ordenes = CargarOrdenesPendientes(sqlqyCompras, FechaDe(deComprasDesde), FechaDe(deComprasHasta),
                                    S(edtBuscar->Edit->text()));
  MostrarOrdenes();
  emit ordenesCargadas();
}

void TfrmRecepcionDeStock::MostrarOrdenes() {
  lbOrdenes->clear();
  std::vector<std::string> numeros, fechas, nombres, cuits;
  // All rows are measured before any is added, because a column has one width for the whole list,
  // that of its longest text.
  for (const auto& o : Ordenes) {
    numeros.push_back(o.idNumDoc);
    fechas.push_back(o.fDocumento);
    nombres.push_back(o.sRazonSocial);
    cuits.push_back(o.sCuit);
  }
  AnchoNumero = Ancho(lbOrdenes, numeros);
  AnchoFecha = Ancho(lbOrdenes, fechas);
  AnchoRazonSocial = Ancho(lbOrdenes, nombres);
  AnchoCuit = Ancho(lbOrdenes, cuits);
  // The item text is the purchase id, which the delegate never draws; the items serve to give the
  // list its rows.
  for (const auto& o : Ordenes) lbOrdenes->addItem(Q(o.id));
  if (lbOrdenes->count() > 0) lbOrdenes->setCurrentRow(0);
  // Called directly so that the button is also right when the list came out empty.
  lbOrdenesSelectionChange();
}

void TfrmRecepcionDeStock::lbOrdenesSelectionChange() {
  // Qt keeps the current row and the selection apart, so a row can be current without being
  // selected; editing needs both.
  btnEditar->setEnabled(lbOrdenes->currentRow() >= 0 && !lbOrdenes->selectedItems().isEmpty());
}

void TfrmRecepcionDeStock::btnEditarClick() {
  const int fila = lbOrdenes->currentRow();
  // Covers the case of no current row (-1) and a row beyond the vector.
  if (fila < 0 || static_cast<size_t>(fila) >= Ordenes.size()) return;
  // A reference into Ordenes, which CargarOrdenes replaces at the end of this method; it must not
  // be used after that call.
  const TOrdenDeCompra& o = Ordenes[static_cast<size_t>(fila)];
  {
    TfrmRecepcionDeStockItems items(this);
    AplicarTemaFormulario(&items);
    items.Recepcion.IdCompra = o.id;
    // The clock and the purchase id have to be set before CargarItems, which asks Recepcion for
    // the date and then loads its lines.
    items.Recepcion.Reloj = Reloj;
    items.Header->SetCaption(S(QString(Q(o.sRazonSocial)).trimmed()));
    items.CargarItems();
    items.exec();
  }
  // Runs after OK and after cancel alike, so the list reflects what is pending now.
  CargarOrdenes();
}

// ---------------------------------------------------------------------------
// The reception of one purchase.

TfrmRecepcionDeStockItems::TfrmRecepcionDeStockItems(QWidget* owner) : QDialog(owner) {
  setObjectName("frmRecepcionDeStockItems");
  setWindowTitle("Recepción de Stock");
  resize(900, 600);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  auto* arriba = new QHBoxLayout();
  auto edit = [&](const char* caption, const char* nombre, int largo, bool digitos) {
    arriba->addWidget(new QLabel(caption, this));
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    e->setMaxLength(largo);
    // Digits only, and the empty text is accepted too, so a blank field is not stopped here but
    // left to Grabar.
    if (digitos) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    arriba->addWidget(e);
    return e;
  };
  edtPV = edit("PV", "edtPV", 4, true);
  edtLetra = edit("Letra", "edtLetra", 1, false);
  edtNumero = edit("Número", "edtNumero", 8, true);
  arriba->addWidget(new QLabel("Fecha", this));
  deFecha = new QDateEdit(this);
  deFecha->setObjectName("deFecha");
  deFecha->setCalendarPopup(true);
  deFecha->setDisplayFormat("dd/MM/yyyy");
  deFecha->setMinimumWidth(130);
  arriba->addWidget(deFecha);
  auto* segundo = new QHBoxLayout();
  edtCantidad = new TKestrovaLiteMaterialFloatSpinEdit(this);
  edtCantidad->setObjectName("edtCantidad");
  edtCantidad->SetTexto("Cantidad");
  // The same constant goes to CantidadRecibida, which keeps the edit and the stored quantity at
  // the same number of decimals.
  edtCantidad->EditNumero()->DecimalPlaces = kCantidadDecimales;
  segundo->addWidget(edtCantidad, 1);
  sbEditarProducto = new QToolButton(this);
  sbEditarProducto->setObjectName("sbEditarProducto");
  sbEditarProducto->setText("✓");
  sbEditarProducto->setToolTip("Editar Producto");
  segundo->addWidget(sbEditarProducto);
  lbItems = new QListWidget(this);
  lbItems->setObjectName("lbItems");
  lbItems->setItemDelegate(new TDelegadoFila(
      lbItems,
      [this](int fila) {
        // Indexes Recepcion.Items directly, under the same rule as the purchase list: no more rows
        // than items.
        const TOrdenDeCompraItem& it = Recepcion.Items[static_cast<size_t>(fila)];
        // These texts must be built as in MostrarItems, which measures the padded forms; a
        // difference between the two would make a column too narrow or too wide.
        return std::vector<std::pair<QString, int>>{{Q(Rellenar(std::to_string(it.idNumLinea))), AnchoLinea},
                                                    {Q(Rellenar(it.sCodProducto)), AnchoCodigo},
                                                    {Q(Rellenar(it.sProducto)), AnchoProducto},
                                                    {Q(Rellenar(ConSimbolo(it.rPrecioU))), AnchoPrecio}};
      },
      [this](int fila) { return Q(FormatearMoneda(Recepcion.Items[static_cast<size_t>(fila)].rCantidad)); }));
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->addWidget(Header);
  capas->addLayout(arriba);
  capas->addLayout(segundo);
  capas->addWidget(lbItems, 1);
  capas->addWidget(Footer);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); },
      [this] { EjecutarAccion("actCancelarExecute", [this] { actCancelarExecute(); }); },
      {.NombreAceptar = "actGrabar", .NombreCancelar = "actCancelar", .CaptionAceptar = "OK",
       .CaptionCancelar = "CANCELAR", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  // The letter in capitals as it is typed, the caret where it was.
  connect(edtLetra, &QLineEdit::textChanged, this, [this](const QString& t) {
    // setText below fires this signal again; the second time the text is already in capitals and
    // the return ends the loop.
    if (t == t.toUpper()) return;
    // setText sends the caret to the end, so the position is taken first. Correcting a letter in
    // the middle then does not make it jump.
    const int caret = edtLetra->cursorPosition();
    edtLetra->setText(t.toUpper());
    edtLetra->setCursorPosition(caret);
  });
  connect(lbItems, &QListWidget::itemSelectionChanged, this, [this] { lbItemsSelectionChange(); });
  connect(sbEditarProducto, &QToolButton::clicked, this,
          [this] { EjecutarAccion("sbEditarProductoClick", [this] { sbEditarProductoClick(); }); });
  // Installed on the inner line edit, which is the one that receives the keys, not on the
  // composite around it.
  edtCantidad->Edit->installEventFilter(this);
  // A first value only; CargarItems replaces it with the date from the clock in Recepcion.
  deFecha->setDate(QDate::currentDate());
  AplicarTemaFormulario(this);
}

void TfrmRecepcionDeStockItems::CargarItems() {
  // Cleared before the items are loaded again, since the delegate would otherwise read the new
  // vector for old rows.
  lbItems->clear();
  deFecha->setDate(QFecha(Recepcion.Reloj()));
  Recepcion.CargarItems();
  MostrarItems();
}

void TfrmRecepcionDeStockItems::MostrarItems() {
  lbItems->clear();
  std::vector<std::string> lineas, codigos, productos, precios;
  for (const auto& it : Recepcion.Items) {
    lineas.push_back(Rellenar(std::to_string(it.idNumLinea)));
    codigos.push_back(Rellenar(it.sCodProducto));
    productos.push_back(Rellenar(it.sProducto));
    precios.push_back(Rellenar(ConSimbolo(it.rPrecioU)));
  }
  AnchoLinea = Ancho(lbItems, lineas);
  AnchoCodigo = Ancho(lbItems, codigos);
  AnchoProducto = Ancho(lbItems, productos);
  AnchoPrecio = Ancho(lbItems, precios);
  for (const auto& it : Recepcion.Items) lbItems->addItem(Q(it.id));
  // Starts with no line chosen, unlike the purchase list. Until one is picked,
  // sbEditarProductoClick finds row -1 and does nothing.
  lbItems->setCurrentRow(-1);
}

void TfrmRecepcionDeStockItems::lbItemsSelectionChange() {
  const int fila = lbItems->currentRow();
  // The selection signal can also come with no current row, as when the list is cleared; the edit
  // then keeps its contents.
  if (fila < 0 || static_cast<size_t>(fila) >= Recepcion.Items.size()) return;
  const TOrdenDeCompraItem& it = Recepcion.Items[static_cast<size_t>(fila)];
  // From nothing received to the quantity first recorded.
  edtCantidad->EditNumero()->MinValue = 0;
  // The limits go in before the value. Moving from a line of 3 to one of 10, the value 10 would
  // otherwise meet the old maximum of 3. The limit is the original quantity, not the one last
  // entered, so a line lowered from 10 to 4 can be raised to 10 again.
  edtCantidad->EditNumero()->MaxValue = it.rCantidadOriginal.ToDouble();
  edtCantidad->EditNumero()->SetValue(it.rCantidad.ToDouble());
}

void TfrmRecepcionDeStockItems::sbEditarProductoClick() {
  const int fila = lbItems->currentRow();
  if (fila < 0 || static_cast<size_t>(fila) >= Recepcion.Items.size()) return;
  TOrdenDeCompraItem& it = Recepcion.Items[static_cast<size_t>(fila)];
  // Works on the typed text, with the original quantity and the decimals as its other inputs. The
  // result is kept in memory only, until Grabar is called.
  it.rCantidad = CantidadRecibida(S(edtCantidad->Edit->text()), it.rCantidadOriginal, kCantidadDecimales);
  // Writes the accepted figure back, so the edit shows what was stored even if the typed text was
  // read differently.
  edtCantidad->EditNumero()->SetValue(it.rCantidad.ToDouble());
  // The list items themselves did not change, so the list would not repaint by itself; the
  // delegate then reads the new quantity from the vector.
  lbItems->viewport()->update();
}

void TfrmRecepcionDeStockItems::actGrabarExecute() {
  const std::string r = Recepcion.Grabar(S(edtLetra->text()), S(edtPV->text()), S(edtNumero->text()),
                                         CodificarFechaHora(deFecha->date().year(), deFecha->date().month(),
                                                            deFecha->date().day()));
  // An empty result means success. Any other text is the error to show, and the dialog stays open
  // with the entered data as it was.
  if (!r.empty()) {
    ErrorRecepcion(r);
    return;
  }
  done(mrOk);
}

void TfrmRecepcionDeStockItems::actCancelarExecute() {
  // The question is asked whether or not anything was edited, and any answer but yes leaves the
  // dialog open.
  if (MessageDlg("Recepción de Compras - Cancelar", "¿Seguro desea cancelar la recepción?\n", mtConfirmation,
                 mbYes | mbNo) == mrYes)
    done(mrCancel);
}

bool TfrmRecepcionDeStockItems::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtCantidad->Edit && evento->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(evento)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EjecutarAccion("edtCantidadKeyDown", [this] { sbEditarProductoClick(); });
      // Enter is consumed here because QDialog would otherwise use it to press its default button;
      // in this edit it only applies the quantity to the chosen line.
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

int AbrirRecepcionDeStock(QWidget* owner) {
  TfrmRecepcionDeStock f(owner);
  AplicarTema(&f);
  return f.exec();
}
