/*
 * Lets an operator create, change or delete one promotion in a modal form. The row is prepared in
 * the in-memory table Promociones, the look-up lists and controls are filled when the form first
 * shows, and the chosen kind docks the condition and bonus panels it needs. Changes in those
 * panels end in the summary routine, which words the promotion and also sets the condition
 * references that saving writes. Customers and products are picked as the current row of their
 * filtered tables. Saving posts the row in memory and then hands it to the local store; deleting
 * is the same save with a deletion stamp.
 */
#include "promotions/screens/uNuevaPromocion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "core/uFormatosMoneda.h"
#include "data/uEjecutarQuery.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "entities/company/uOperadores.h"
#include "platform/Currency.h"
#include "platform/Exception.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "promotions/uPromociones.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

// Its MostrarInfoRegistro may be left unset: btnPopupClick tests it and falls back to a plain
// message.
TEnlacesNuevaPromocion EnlacesNuevaPromocion;

// The order matters. The check list is built row by row from this vector, and GuardarMediosDePago
// uses the row number as an index into it, so the two must stay in step. The texts themselves are
// what is stored in sMediosPago.
const std::vector<std::string> kMediosPagoPromocion = {"EFECTIVO", "DEBITO",   "CREDITO", "QR",     "MPPOINT",
                                                       "CTACTE",   "GIFTCARD", "CLOVER",  "CHEQUE", "TRANSFERENCIA"};

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// The position is the number stored in iTipo and tested by the switches below, so entries cannot
// be reordered. A new kind also needs its case in the page and summary switches, and the limits of
// 9 and 10 used with cbTipo raised.
const char* const kTipos[] = {"General - Descuento por cliente",
                              "General - Descuento por medio de pago",
                              "General - Descuento por monto",
                              "Por Producto - Descuento por Producto",
                              "Por Producto - Promocion AxB",
                              "Por Producto - Promocion A+B",
                              "Por Producto - Descuento variable por cantidad",
                              "Por Producto - Descuento fijo",
                              "Por Producto - Promocion AxB mas barato",
                              "Global - Cantidad / Bulto"};

// Same order as the arrays of day check boxes in CargarFilaEnControles and GuardarPromocion, which
// pair box and column by index.
const char* const kDias[] = {"bLunes", "bMartes", "bMiercoles", "bJueves", "bViernes", "bSabado", "bDomingo"};

// The characters below 33 at both ends off (the editor's notion of blank).
// Text of a field, or nothing for NULL or a missing field.
std::optional<std::string> Texto(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(campo);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsString();
}
std::optional<double> Numero(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(campo);
  if (!f || f->IsNull()) return std::nullopt;
  return f->AsFloat();
}

// Writers of the working copy's row; a column the local table lacks is left
// out (the optional columns of older schemas).
void PonerTexto(TDataSet& t, const char* campo, const std::optional<std::string>& v) {
  TField* f = t.FindField(campo);
  if (!f) return;
  // No value is written as NULL, while an empty string is written as a text; the two stay distinct
  // in the row.
  if (v)
    f->SetAsString(*v);
  else
    f->Clear();
}
void PonerNumero(TDataSet& t, const char* campo, double v) {
  if (TField* f = t.FindField(campo)) f->SetAsFloat(v);
}

// "*" is the only wildcard of the list filters; letter case is ignored.
bool Como(const QString& valor, const QString& patron) {
  // Escaping first makes every other character of the pattern literal and turns "*" into "\*",
  // which is then replaced by ".*". The pattern must cover the whole value: "12*" matches "12" and
  // "1234" but not "312".
  const QString rx = QRegularExpression::anchoredPattern(
      QRegularExpression::escape(patron).replace(QStringLiteral("\\*"), QStringLiteral(".*")));
  return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
      .match(valor)
      .hasMatch();
}

QString Campo(const TDataSet& t, const char* campo) {
  const TField* f = t.FindField(campo);
  return f && !f->IsNull() ? Q(f->AsString()) : QString();
}

// A code typed as a whole number matches the code without leading zeros; a
// final "%" stands for any ending.
QString PatronDeCodigo(const QString& texto) {
  // Examples: "007" becomes "7" and "+15" becomes "15". "12%" is not a number, so it stays a text
  // and becomes "12*". Digits too large for an int also fail the conversion and are compared as
  // typed.
  QString v = texto.startsWith('+') ? texto.mid(1) : texto;
  bool ok = false;
  const int n = v.toInt(&ok);
  QString p = ok ? QString::number(n) : texto;
  if (p.endsWith('%')) p[p.size() - 1] = '*';
  return p;
}

// The product search over the in-memory list: every word in the name, or
// the code (equal, or as a number without leading zeros), or one of the
// barcodes equal; a text that begins or ends with "*" searches codes only.
bool ProductoCoincide(const TDataSet& t, const QString& texto) {
  const QString codigo = Campo(t, "sCodProducto");
  if (texto.startsWith('*') || texto.endsWith('*')) return Como(codigo, texto);
  // Starts true and is cleared by the first word that is missing from the name, so the words may
  // come in any order. The flag alguna keeps a text without words from counting as a match on the
  // name.
  bool nombre = true, alguna = false;
  for (const QString& palabra : texto.split(' ', Qt::SkipEmptyParts)) {
    alguna = true;
    if (!Campo(t, "sNombre").contains(palabra, Qt::CaseInsensitive)) nombre = false;
  }
  if (alguna && nombre) return true;
  if (codigo.compare(texto, Qt::CaseInsensitive) == 0 || Como(codigo, PatronDeCodigo(texto))) return true;
  for (const char* ean : {"sEan", "sEan2", "sEan3", "sEan4", "sEan5"})
    if (Campo(t, ean).compare(texto, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation.

QFrame* TfrmNuevaPromocion::NuevoPanel(const char* nombre) {
  // Makes an input panel that waits, hidden, as a child of the form until Acoplar moves it into a
  // holder. Being listed in paneles_ is what lets LimpiarPanel find it again and what gives it its
  // closing stretch in the constructor.
  auto* p = new QFrame(this);
  p->setObjectName(nombre);
  auto* capas = new QHBoxLayout(p);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(6);
  p->hide();
  paneles_.push_back(p);
  return p;
}

// Shows a memory table as a pick list whose selected row and the table's current record follow
// each other. The table is held by reference in the model and in the connected functions, so it
// has to outlive the grid's connections; the destructor takes these apart first.
QTableView* TfrmNuevaPromocion::NuevaGrilla(const char* nombre, TkbmMemTable& tabla,
                                            const std::vector<std::pair<std::string, QString>>& columnas) {
  auto* g = new QTableView;
  g->setObjectName(nombre);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Clicking a row must not take the focus from the search field, because eventFilter hides the
  // list as soon as that field loses it.
  g->setFocusPolicy(Qt::NoFocus);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  auto modelo = std::make_unique<TModeloTabla>(tabla);
  for (const auto& [campo, titulo] : columnas) modelo->SetTitulo(campo, titulo);
  // The view does not own its model. It is kept alive in modelos_, where it is moved at the end of
  // this method.
  g->setModel(modelo.get());
  // Hides all columns, then shows the wanted ones in the order given. It runs again after each
  // reset or layout change, since the table's columns can change when it is loaded. A wanted
  // column that the table lacks is skipped and takes up no visual position.
  auto soloColumnas = [g, &tabla, columnas] {
    for (int i = 0; i < tabla.FieldCount(); ++i) g->setColumnHidden(i, true);
    int visual = 0;
    for (const auto& c : columnas) {
      const int i = tabla.IndiceCampo(c.first);
      if (i < 0) continue;
      g->setColumnHidden(i, false);
      g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(i), visual++);
    }
  };
  connect(modelo.get(), &QAbstractItemModel::modelReset, g, soloColumnas);
  connect(modelo.get(), &QAbstractItemModel::layoutChanged, g, soloColumnas);
  // The selection model exists only once setModel has run, so this connection has to come after
  // it.
  connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, &tabla](const QModelIndex& actual) {
            // Grid rows count from 0 and records from 1, so row 4 is record 5. When the table is
            // already on that record there is nothing to do; this is also the way out when
            // eventFilter moves the record first and the selection afterwards.
            if (!actual.isValid() || !tabla.Active() || tabla.RecNo() == actual.row() + 1) return;
            tabla.SetRecNo(actual.row() + 1);
            // The table's address tells which list this is. Picking a customer drops the stored
            // one that was not in the list; picking a product goes to the search field that last
            // had the focus.
            if (&tabla == &Clientes) {
              clienteGuardado_.reset();
              actActualizarDescripcionBonificacionExecute();
            } else {
              dsProductosDataChange(campoProducto_);
            }
          });
  modelos_.push_back(std::move(modelo));
  return g;
}

// Builds all controls and gives them their starting values before any signal is connected, so no
// handler runs on a half-built form. Data is not read here: the combo boxes created without
// entries are filled by FormShow.
TfrmNuevaPromocion::TfrmNuevaPromocion(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmNuevaPromocion");
  setWindowTitle(QString::fromUtf8("Nueva Promoción"));
  resize(900, 760);

  // The entries get the ids "0", "1" and so on, in the order given, so index and id agree for the
  // fixed lists. The lists created empty get a wider minimum because their texts come from data.
  auto combo = [this](const char* nombre, std::initializer_list<const char*> textos) {
    auto* c = new TKestrovaLiteComboBox(this);
    c->setObjectName(nombre);
    int i = 0;
    for (const char* t : textos) c->AddItem(std::to_string(i++), t);
    if (c->count() > 0) c->setCurrentIndex(0);
    c->setMinimumWidth(textos.size() == 0 ? 230 : 180);
    return c;
  };
  auto numero = [this](const char* nombre, double minimo, double maximo) {
    auto* e = new TLiteFloatSpinEdit(this);
    e->setObjectName(nombre);
    e->DecimalPlaces = 2;
    e->MinValue = minimo;
    e->MaxValue = maximo;
    e->SetValue(0);
    e->setMaximumWidth(120);
    return e;
  };
  auto spin = [this](const char* nombre, int maximo, int valor) {
    auto* e = new TLiteSpinEdit(this);
    e->setObjectName(nombre);
    e->MinValue = 0;
    e->MaxValue = maximo;
    e->SetValue(valor);
    e->setFixedWidth(44);
    return e;
  };
  auto texto = [this](const char* nombre, int maximo) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    e->setMaxLength(maximo);
    return e;
  };
  auto check = [this](const char* nombre, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), this);
    c->setObjectName(nombre);
    return c;
  };
  auto etiqueta = [this](const char* caption) { return new QLabel(QString::fromUtf8(caption), this); };

  // Title bar with the information button.
  TituloPanel = new TKestrovaLiteFormHeader(this);
  TituloPanel->setObjectName("TituloPanel");
  TituloPanel->SetCaption("PROMOCIONES");
  btnPopup = new QPushButton("i", TituloPanel);
  btnPopup->setObjectName("btnPopup");
  btnPopup->setFixedSize(28, 28);
  btnPopup->setToolTip(QString::fromUtf8("Información del registro"));
  btnPopup->hide();

  // General group.
  chkActivo = check("chkActivo", "");
  chkActivo->setChecked(true);
  cbSucursales = combo("cbSucursales", {"Todas"});
  // Besides "Todas", the list offers just the current branch. Index 0 stands for all branches and
  // is saved as -1. PrepararPromocion adds an entry when the stored row names another branch.
  if (LocalPOS.IdSucursalActual.Get() >= 0) {
    const std::string n = std::to_string(LocalPOS.IdSucursalActual.Get());
    cbSucursales->AddItem(n, n);
  }
  cbSucursales->setCurrentIndex(0);
  edtDescripcion = texto("edtDescripcion", 250);
  const auto hoy = QDate::currentDate();
  // Only the date part of these two is used when saving; the time of day comes from the hour and
  // minute fields next to them. Their starting values agree: 0:00 for the start and 23:59 for the
  // end.
  dtpPromocionDesde = new QDateTimeEdit(QDateTime(hoy, QTime(0, 0)), this);
  dtpPromocionHasta = new QDateTimeEdit(QDateTime(QDate(2050, 12, 31), QTime(23, 59, 59)), this);
  for (auto [d, n] : {std::pair{dtpPromocionDesde, "dtpPromocionDesde"}, {dtpPromocionHasta, "dtpPromocionHasta"}}) {
    d->setObjectName(n);
    d->setDisplayFormat("dd/MM/yyyy");
    d->setCalendarPopup(true);
  }
  edtHoraDesde = spin("edtHoraDesde", 23, 0);
  edtMinutosDesde = spin("edtMinutosDesde", 59, 0);
  edtHoraHasta = spin("edtHoraHasta", 23, 23);
  edtMinutosHasta = spin("edtMinutosHasta", 59, 59);
  chkLunes = check("chkLunes", "Lunes");
  chkMartes = check("chkMartes", "Martes");
  chkMiercoles = check("chkMiercoles", "Miércoles");
  chkJueves = check("chkJueves", "Jueves");
  chkViernes = check("chkViernes", "Viernes");
  chkSabado = check("chkSabado", "Sábado");
  chkDomingo = check("chkDomingo", "Domingo");
  for (QCheckBox* c : {chkLunes, chkMartes, chkMiercoles, chkJueves, chkViernes, chkSabado, chkDomingo})
    c->setChecked(true);
  edtLeyendaTicket = texto("edtLeyendaTicket", 100);
  cbTipo = new TKestrovaLiteComboBox(this);
  cbTipo->setObjectName("cbTipo");
  // The limit is the number of texts in kTipos, and the index of the combo box is the kind itself.
  for (int i = 0; i < 10; ++i) cbTipo->AddItem(std::to_string(i), kTipos[i]);
  cbTipo->setCurrentIndex(0);
  ComboBoxListaDePrecios = combo("ComboBoxListaDePrecios", {"Todas"});
  chkAplicaSobreElPrecio = check("chkAplicaSobreElPrecio", "Aplica sobre el precio");
  chkAplicaSobreElPrecio->setChecked(false);
  lblMediosPago = etiqueta("Medios de Pago:");
  ccbMediosPago = new QListWidget(this);
  ccbMediosPago->setObjectName("ccbMediosPago");
  ccbMediosPago->setFlow(QListView::LeftToRight);
  ccbMediosPago->setWrapping(true);
  ccbMediosPago->setResizeMode(QListView::Adjust);
  ccbMediosPago->setSpacing(2);
  ccbMediosPago->setFixedHeight(78);
  ccbMediosPago->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ccbMediosPago->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (const auto& m : kMediosPagoPromocion) {
    auto* item = new QListWidgetItem(Q(m), ccbMediosPago);
    // Without the selectable flag, a row can be ticked but not highlighted, so the tick is the one
    // state the list shows.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(Qt::Unchecked);
  }
  chkMediosPagoActivo = check("chkMediosPagoActivo", "Restringir");
  chkMediosPagoActivo->setChecked(true);

  // Input panels.
  pnlDescuentoPorcentual = NuevoPanel("pnlDescuentoPorcentual");
  edtPorcentaje = numero("edtPorcentaje", -1e12, 1e12);
  cbDescuento = combo("cbDescuento", {"Descuento", "Recargo"});
  cbPorcentajeOMonto = combo("cbPorcentajeOMonto", {"%", "$"});
  cbPorcentajeOMonto->setMinimumWidth(80);
  for (QWidget* w : std::initializer_list<QWidget*>{edtPorcentaje, cbPorcentajeOMonto, cbDescuento})
    pnlDescuentoPorcentual->layout()->addWidget(w);

  pnlClienteTipo = NuevoPanel("pnlClienteTipo");
  cbCliente = combo("cbCliente", {"Cliente", "Tipo de Cliente"});
  pnlClienteTipo->layout()->addWidget(cbCliente);

  pnlClientes = NuevoPanel("pnlClientes");
  edtCliente = texto("edtCliente", 100);
  edtCliente->setPlaceholderText("Buscar cliente");
  edtCliente->setMaximumWidth(200);
  lblClienteRazonSocial = new QLabel(this);
  lblClienteRazonSocial->setObjectName("lblClienteRazonSocial");
  pnlClientes->layout()->addWidget(edtCliente);
  pnlClientes->layout()->addWidget(lblClienteRazonSocial);

  pnlTiposDeClientes = NuevoPanel("pnlTiposDeClientes");
  cbTipoClientes = combo("cbTipoClientes", {});
  pnlTiposDeClientes->layout()->addWidget(cbTipoClientes);

  pnlMedioPagoCondVenta = NuevoPanel("pnlMedioPagoCondVenta");
  cbMedioPagoCondPago = combo("cbMedioPagoCondPago", {"Medio de Pago"});
  pnlMedioPagoCondVenta->layout()->addWidget(cbMedioPagoCondPago);

  pnlTipoMedioPago = NuevoPanel("pnlTipoMedioPago");
  cbTipoMedioDePago = combo("cbTipoMedioDePago", {"Efectivo", "Debito"});
  pnlTipoMedioPago->layout()->addWidget(cbTipoMedioDePago);

  pnlCondicionesDePago = NuevoPanel("pnlCondicionesDePago");
  cbTiposCondPago = combo("cbTiposCondPago", {});
  pnlCondicionesDePago->layout()->addWidget(cbTiposCondPago);

  pnlMayorIgual = NuevoPanel("pnlMayorIgual");
  edtMayorOIgual = numero("edtMayorOIgual", 0, 999999999.99);
  pnlMayorIgual->layout()->addWidget(etiqueta("Monto Mayor o Igual a "));
  pnlMayorIgual->layout()->addWidget(edtMayorOIgual);

  pnlProductoFamilia = NuevoPanel("pnlProductoFamilia");
  cbProductoFamilia = combo("cbProductoFamilia", {"Producto", "Familia de Producto", "Bulto", "Texto Promoción"});
  pnlProductoFamilia->layout()->addWidget(cbProductoFamilia);

  pnlProductos = NuevoPanel("pnlProductos");
  edtProducto = texto("edtProducto", 100);
  edtProducto->setPlaceholderText("Buscar producto");
  edtProducto->setMaximumWidth(160);
  lblProductoNombre = new QLabel(this);
  lblProductoNombre->setObjectName("lblProductoNombre");
  pnlProductos->layout()->addWidget(edtProducto);
  pnlProductos->layout()->addWidget(lblProductoNombre);

  pnlProductos2 = NuevoPanel("pnlProductos2");
  edtProducto2 = texto("edtProducto2", 100);
  edtProducto2->setPlaceholderText("Buscar producto");
  edtProducto2->setMaximumWidth(160);
  lblProductoNombre2 = new QLabel(this);
  lblProductoNombre2->setObjectName("lblProductoNombre2");
  pnlProductos2->layout()->addWidget(edtProducto2);
  pnlProductos2->layout()->addWidget(lblProductoNombre2);

  pnlFamilias = NuevoPanel("pnlFamilias");
  cbFamilias = combo("cbFamilias", {});
  pnlFamilias->layout()->addWidget(cbFamilias);

  pnlTextoPromocion = NuevoPanel("pnlTextoPromocion");
  edtTextoPromocion = texto("edtTextoPromocion", 30);
  pnlTextoPromocion->layout()->addWidget(edtTextoPromocion);

  pnlCantidadCondicion = NuevoPanel("pnlCantidadCondicion");
  edtCantidad = numero("edtCantidad", 0, 999999999.99);
  edtCantidad->setMaximumWidth(70);
  pnlCantidadCondicion->layout()->addWidget(etiqueta("Cada "));
  pnlCantidadCondicion->layout()->addWidget(edtCantidad);

  pnlCantidadCondicion2 = NuevoPanel("pnlCantidadCondicion2");
  edtCantidad2 = numero("edtCantidad2", 0, 999999999.99);
  edtCantidad2->setMaximumWidth(70);
  pnlCantidadCondicion2->layout()->addWidget(etiqueta("Cada "));
  pnlCantidadCondicion2->layout()->addWidget(edtCantidad2);

  pnlCantidadCondicionBonif = NuevoPanel("pnlCantidadCondicionBonif");
  edtCantidadBonif = numero("edtCantidadBonif", 0, 999999999.99);
  edtCantidadBonif->setMaximumWidth(70);
  pnlCantidadCondicionBonif->layout()->addWidget(etiqueta("Bonificar"));
  pnlCantidadCondicionBonif->layout()->addWidget(edtCantidadBonif);

  pnlUnidadesBultos = NuevoPanel("pnlUnidadesBultos");
  cbUnidadesBultos = combo("cbUnidadesBultos", {"Unidades", "Bultos"});
  pnlUnidadesBultos->layout()->addWidget(cbUnidadesBultos);

  // Added after all panels have their contents, so that the stretch comes last in each. The cast
  // holds because NuevoPanel gives every panel a QHBoxLayout.
  for (QFrame* p : paneles_) static_cast<QHBoxLayout*>(p->layout())->addStretch(0);

  // Main panel: general fields, the two groups, the summary.
  auto* principal = new QWidget(this);
  principal->setObjectName("pnlPrincipal");
  auto* general = new QGroupBox(principal);
  general->setObjectName("gbGeneral");
  auto* g = new QGridLayout(general);
  g->setHorizontalSpacing(8);
  g->setVerticalSpacing(6);
  int fila = 0;
  // Places one or two labelled controls on the current grid row and moves on to the next. With a
  // null second label the right half stays free, which is how chkAplicaSobreElPrecio is put on the
  // row just finished, at fila - 1.
  auto fila2 = [&](const char* a, QWidget* wa, const char* b, QWidget* wb) {
    g->addWidget(etiqueta(a), fila, 0);
    g->addWidget(wa, fila, 1);
    if (b) {
      g->addWidget(etiqueta(b), fila, 2);
      g->addWidget(wb, fila, 3);
    }
    ++fila;
  };
  fila2("Activa:", chkActivo, "Sucursal:", cbSucursales);
  g->addWidget(etiqueta("Descripción:"), fila, 0);
  g->addWidget(edtDescripcion, fila++, 1, 1, 3);
  fila2("Vigencia:", dtpPromocionDesde, "Hasta:", dtpPromocionHasta);
  auto hora = [this](TLiteSpinEdit* h, TLiteSpinEdit* m) {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(h);
    l->addWidget(new QLabel(":", w));
    l->addWidget(m);
    l->addStretch(1);
    return w;
  };
  fila2("Hora Desde:", hora(edtHoraDesde, edtMinutosDesde), "Hasta:", hora(edtHoraHasta, edtMinutosHasta));
  auto* dias = new QWidget(this);
  auto* ld = new QHBoxLayout(dias);
  ld->setContentsMargins(0, 0, 0, 0);
  for (QCheckBox* c : {chkLunes, chkMartes, chkMiercoles, chkJueves, chkViernes, chkSabado, chkDomingo})
    ld->addWidget(c);
  ld->addStretch(1);
  g->addWidget(etiqueta("Días de vigencia:"), fila, 0);
  g->addWidget(dias, fila++, 1, 1, 3);
  g->addWidget(etiqueta("Leyenda Ticket:"), fila, 0);
  g->addWidget(edtLeyendaTicket, fila++, 1, 1, 3);
  g->addWidget(etiqueta("Tipo:"), fila, 0);
  g->addWidget(cbTipo, fila++, 1, 1, 3);
  fila2("Lista de Precios:", ComboBoxListaDePrecios, nullptr, nullptr);
  g->addWidget(chkAplicaSobreElPrecio, fila - 1, 2, 1, 2);
  auto* medios = new QWidget(this);
  auto* lm = new QHBoxLayout(medios);
  lm->setContentsMargins(0, 0, 0, 0);
  lm->addWidget(ccbMediosPago, 1);
  lm->addWidget(chkMediosPagoActivo);
  g->addWidget(lblMediosPago, fila, 0);
  g->addWidget(medios, fila++, 1, 1, 3);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);

  // A holder starts with a single stretch as its last item. Acoplar relies on it: it inserts
  // before the last position, so docked panels line up on the left. The minimum height keeps an
  // empty holder from collapsing.
  auto holder = [](const char* nombre, QWidget* padre) {
    auto* h = new QWidget(padre);
    h->setObjectName(nombre);
    auto* l = new QHBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addStretch(1);
    h->setMinimumHeight(32);
    return h;
  };
  auto* gbCondicion = new QGroupBox(QString::fromUtf8("Condición"), principal);
  gbCondicion->setObjectName("gbCondicion");
  auto* lc = new QVBoxLayout(gbCondicion);
  pnlCondicion1 = holder("pnlCondicion1", gbCondicion);
  pnlCondicion2 = holder("pnlCondicion2", gbCondicion);
  lc->addWidget(pnlCondicion1);
  lc->addWidget(pnlCondicion2);
  auto* gbBonificacion = new QGroupBox(QString::fromUtf8("Bonificación"), principal);
  gbBonificacion->setObjectName("gbBonificacion");
  auto* lb = new QVBoxLayout(gbBonificacion);
  pnlBonificacion1 = holder("pnlBonificacion1", gbBonificacion);
  pnlBonificacion2 = holder("pnlBonificacion2", gbBonificacion);
  pnlBonificacion2->setMinimumHeight(0);
  lb->addWidget(pnlBonificacion1);
  lb->addWidget(pnlBonificacion2);
  pnlDescripcionBonificacion = new QFrame(principal);
  pnlDescripcionBonificacion->setObjectName("pnlDescripcionBonificacion");
  auto* lr = new QHBoxLayout(pnlDescripcionBonificacion);
  lr->setContentsMargins(8, 6, 8, 6);
  // A sample text; the summary routine replaces it once the form has loaded.
  lblDescripcionBonificacion =
      new QLabel("Al Tipo de Cliente [Mayorista] aplicar un 5% de descuento", pnlDescripcionBonificacion);
  lblDescripcionBonificacion->setObjectName("lblDescripcionBonificacion");
  lblDescripcionBonificacion->setWordWrap(true);
  QFont fr = lblDescripcionBonificacion->font();
  fr.setBold(true);
  lblDescripcionBonificacion->setFont(fr);
  lr->addWidget(lblDescripcionBonificacion);

  auto* lp = new QVBoxLayout(principal);
  lp->setContentsMargins(16, 8, 16, 8);
  lp->setSpacing(8);
  lp->addWidget(general);
  lp->addWidget(gbCondicion);
  lp->addWidget(gbBonificacion);
  lp->addWidget(pnlDescripcionBonificacion);
  lp->addStretch(1);

  // The search lists float over the main panel below their field.
  pnlListClientes = new QFrame(principal);
  pnlListClientes->setObjectName("pnlListClientes");
  pnlListProductos = new QFrame(principal);
  pnlListProductos->setObjectName("pnlListProductos");
  ClienteGrid = NuevaGrilla("ClienteGrid", Clientes,
                            {{"sCodCliente", "Codigo"}, {"sRazonSocial", "Nombre"}, {"sDomicilio", "Domicilio"}});
  ProductosGrid = NuevaGrilla("ProductosGrid", Productos, {{"sCodProducto", "Codigo"}, {"sNombre", "Producto"}});
  for (auto [lista, grilla] : {std::pair{pnlListClientes, ClienteGrid}, {pnlListProductos, ProductosGrid}}) {
    auto* l = new QVBoxLayout(lista);
    l->setContentsMargins(1, 1, 1, 1);
    grilla->setParent(lista);
    l->addWidget(grilla);
    lista->setFrameShape(QFrame::Box);
    lista->resize(560, 200);
    lista->hide();
  }

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(TituloPanel);
  capas->addWidget(principal, 1);
  capas->addWidget(Footer);

  // Actions and bindings.
  actCambiarTipoPromocion = new QAction(this);
  actCambiarTipoPromocion->setObjectName("actCambiarTipoPromocion");

  // A failure of a handler reaches the operator as a message and the log,
  // never the event loop.
  auto accion = [this](void (TfrmNuevaPromocion::*f)()) {
    return [this, f] {
      try {
        (this->*f)();
      } catch (const std::exception& e) {
        LogErrorRutina("TfrmNuevaPromocion", e.what());
        MessageDlg("Error", e.what(), mtError, mbOK);
      }
    };
  };
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, accion(&TfrmNuevaPromocion::actGrabarExecute),
                           accion(&TfrmNuevaPromocion::actCancelarExecute), {.Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(Footer->Eliminar, &QAbstractButton::clicked, this, accion(&TfrmNuevaPromocion::btnEliminarClick));
  connect(btnPopup, &QAbstractButton::clicked, this, accion(&TfrmNuevaPromocion::btnPopupClick));
  connect(actCambiarTipoPromocion, &QAction::triggered, this,
          accion(&TfrmNuevaPromocion::actCambiarTipoPromocionExecute));
  auto alCambiar = [this](TKestrovaLiteComboBox* c, std::function<void()> f) {
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [f](int) { f(); });
  };
  // FormShow switches this off while it fills the combo boxes, so the page is not rebuilt for each
  // entry added; it is built once at the end. A change of family takes this route too, and reaches
  // the summary through the page change.
  auto tipo = [this, accion] {
    if (cambioTipoHabilitado_) accion(&TfrmNuevaPromocion::actCambiarTipoPromocionExecute)();
  };
  auto resumen = accion(&TfrmNuevaPromocion::actActualizarDescripcionBonificacionExecute);
  alCambiar(cbTipo, tipo);
  alCambiar(cbFamilias, tipo);
  alCambiar(cbCliente, accion(&TfrmNuevaPromocion::actCambiarClienteTipoExecute));
  alCambiar(cbMedioPagoCondPago, accion(&TfrmNuevaPromocion::acCambiarMedioPagoExecute));
  alCambiar(cbProductoFamilia, accion(&TfrmNuevaPromocion::actCambiarProductoFamiliaExecute));
  alCambiar(cbUnidadesBultos, accion(&TfrmNuevaPromocion::actCambiarUnidadesBultoExecute));
  for (TKestrovaLiteComboBox* c : {cbDescuento, cbPorcentajeOMonto, cbTipoClientes, cbTipoMedioDePago, cbTiposCondPago})
    alCambiar(c, resumen);
  // textChanged also fires when code sets the value, which is harmless during loading because the
  // summary returns at once while cargando_ is set.
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{edtPorcentaje, edtMayorOIgual, edtCantidad, edtCantidad2,
                                                         edtCantidadBonif, edtTextoPromocion})
    connect(e, &QLineEdit::textChanged, this, resumen);
  // textEdited, unlike textChanged, fires for typing and not for setText, so filling a search
  // field from code would not filter the table or change the chosen record.
  connect(edtCliente, &QLineEdit::textEdited, this, accion(&TfrmNuevaPromocion::edtClienteChange));
  connect(edtProducto, &QLineEdit::textEdited, this, [this] { edtProductoChange(edtProducto); });
  connect(edtProducto2, &QLineEdit::textEdited, this, [this] { edtProductoChange(edtProducto2); });
  connect(chkMediosPagoActivo, &QCheckBox::toggled, this, [this] { chkMediosPagoActivoChange(); });

  // Enter moves on in the general fields and the search fields; the search
  // fields also show their list while they have the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{chkActivo, edtDescripcion, dtpPromocionDesde, dtpPromocionHasta,
                                                     edtHoraDesde, edtMinutosDesde, edtHoraHasta, edtMinutosHasta,
                                                     edtLeyendaTicket, edtCliente, edtProducto, edtProducto2})
    w->installEventFilter(this);

  LimpiarPanel(pnlCondicion1);
  AplicarTemaFormulario(this);
}

// The child widgets are destroyed by the base class, after the members of this class. Their
// signals are cut first so that none reaches a handler that uses those members. The views then let
// go of their models before modelos_ deletes them.
TfrmNuevaPromocion::~TfrmNuevaPromocion() {
  for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
  for (QTableView* g : {ClienteGrid, ProductosGrid}) g->setModel(nullptr);
  modelos_.clear();
}

void TfrmNuevaPromocion::resizeEvent(QResizeEvent* e) {
  TfrmBase::resizeEvent(e);
  // The button sits in no layout, so it is placed again at each resize: 12 pixels from the right
  // edge and centred vertically. In a header 900 wide the button of 28 starts at 860.
  btnPopup->move(TituloPanel->width() - btnPopup->width() - 12, (TituloPanel->height() - btnPopup->height()) / 2);
}

// Is -1 when nothing is selected; actCambiarTipoPromocionExecute rejects values outside 0 to 9.
int TfrmNuevaPromocion::Tipo() const { return cbTipo->currentIndex(); }

// ---------------------------------------------------------------------------
// Entry and loading.

bool TfrmNuevaPromocion::CargarPromocion(const std::string& id) {
  // The row has to be in Promociones before exec, because FormShow decides by its fields which
  // controls are enabled and fills them from it.
  PrepararPromocion(id);
  return exec() == mrOk;
}

void TfrmNuevaPromocion::PrepararPromocion(const std::string& id) {
  btnPopup->show();
  idPromocion = id;
  // Done for a new promotion as well: FormShow and the summary look up optional columns with
  // FindField, which needs the table's structure even without a row.
  CreaEstructura("Promociones", Promociones);
  if (!id.empty()) {
    setWindowTitle(QString::fromUtf8("Modificar Promoción"));
    CargarQueryDesdeFS("SELECT * FROM Promociones WHERE id = ?", {TParametroSQL(1, TValor::Texto(id))}, Promociones);
    Promociones.First();
    if (!Promociones.IsEmpty()) {
      // Kept apart from the row for the information button, which shows them as they were when the
      // form was opened.
      sOperadorCreacion = Texto(Promociones, "sOperadorCreacion").value_or("");
      sOperadorModificacion = Texto(Promociones, "sOperadorModificacion").value_or("");
      fCreacion = Texto(Promociones, "fCreacion").value_or("");
      fModificacion = Texto(Promociones, "fModificacion").value_or("");
    }
  }
  // A stored -1 or NULL leaves "Todas" selected. With entries "Todas" and "3" and a stored branch
  // 7, "7" is added at index 2 and selected, so saving the promotion elsewhere does not change its
  // branch.
  if (!id.empty() && Promociones.FindField("idSucursal") && !Promociones.IsEmpty()) {
    const auto v = Numero(Promociones, "idSucursal");
    if (v && static_cast<int>(*v) != -1) {
      const std::string n = std::to_string(static_cast<int>(*v));
      int i = cbSucursales->findText(Q(n));
      if (i < 0) {
        cbSucursales->AddItem(n, n);
        i = cbSucursales->count() - 1;
      }
      cbSucursales->setCurrentIndex(i);
    }
  }
}

void TfrmNuevaPromocion::CargarListas() {
  // Each query leaves out inactive and deleted rows. A promotion can still refer to one of these,
  // which is why the loading code has a "(no disponible)" path for customers, products and the
  // combo boxes.
  const TParametrosSQL activo = {TParametroSQL(1, TValor::Texto("T"))};
  CargarQueryDesdeFS("SELECT * FROM Clientes WHERE bActivo = ? AND DeletedOn IS NULL ORDER BY sRazonSocial", activo,
                     Clientes);
  CargarQueryDesdeFS("SELECT * FROM Productos WHERE bActivo = ? AND DeletedOn IS NULL ORDER BY sNombre", activo,
                     Productos);
  CargarQueryDesdeFS("SELECT * FROM Familias WHERE bActivo = ? AND DeletedOn IS NULL ORDER BY sFamilia", activo,
                     Familias);
  CargarQueryDesdeFS("SELECT * FROM TiposCliente WHERE bActivo = ? AND DeletedOn IS NULL ORDER BY sTipoCliente",
                     activo, TiposCliente);
  CargarQueryDesdeFS("SELECT * FROM TiposCondPago WHERE bActivo = ? AND DeletedOn IS NULL ORDER BY sDescripcion",
                     activo, TiposCondPago);
}

void TfrmNuevaPromocion::FormShow() {
  // The lists and the row are loaded when the form first shows.
  if (mostrado_) return;
  // Set before the work starts, so a load that fails is not tried again when the form is shown
  // once more.
  mostrado_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Keeps the summary quiet during the load. It does more than write a text: it takes the
  // condition references from the controls, and with half of them filled it would replace the
  // stored ones.
  cargando_ = true;
  try {
    // 1. ELIMINAR only for an existing row and an operator who may delete.
    std::string error;
    // bNuevo is read here, so whoever opens the form must set it before the form is shown.
    Footer->Eliminar->setVisible(!bNuevo && VerificarPermiso("Promociones", "DELETE", "", error));
    // 2.
    cambioTipoHabilitado_ = false;
    cbPorcentajeOMonto->setCurrentIndex(0);
    // 3. Look-up lists.
    if (bCargarListasDesdeBase) CargarListas();
    // The current record is what counts as chosen, so with no stored customer the first one of the
    // list is the starting choice.
    for (TkbmMemTable* t : {&Clientes, &Productos, &Familias, &TiposCliente, &TiposCondPago})
      if (t->Active()) t->First();
    cbFamilias->ClearItems();
    if (Familias.Active() && !Familias.IsEmpty()) {
      // "TODAS" heads the family list of the editor only.
      cbFamilias->AddItem("TODAS", "TODAS");
      for (Familias.First(); !Familias.Eof(); Familias.Next())
        cbFamilias->AddItem(Familias.FieldByName("id").AsString(), Familias.FieldByName("sFamilia").AsString());
      Familias.First();
      cbFamilias->setCurrentIndex(0);
    }
    // Fills a combo box with id and text from a table and leaves the table on its first row. A
    // table that is not open leaves the box empty.
    auto llenar = [](TKestrovaLiteComboBox* c, TkbmMemTable& t, const char* texto) {
      c->ClearItems();
      if (!t.Active()) return;
      for (t.First(); !t.Eof(); t.Next())
        c->AddItem(t.FieldByName("id").AsString(), t.FieldByName(texto).AsString());
      t.First();
      if (c->count() > 0) c->setCurrentIndex(0);
    };
    llenar(cbTipoClientes, TiposCliente, "sTipoCliente");
    llenar(cbTiposCondPago, TiposCondPago, "sDescripcion");
    if (Clientes.Active() && !Clientes.IsEmpty())
      lblClienteRazonSocial->setText(Campo(Clientes, "sRazonSocial"));
    // 4. Price lists.
    cantidadListas_ = std::max(1, static_cast<int>(LocalPOS.iCantidadListasDePrecios));
    ComboBoxListaDePrecios->ClearItems();
    ComboBoxListaDePrecios->AddItem("0", "Todas");
    for (int i = 1; i <= cantidadListas_; ++i) ComboBoxListaDePrecios->AddItem(std::to_string(i), std::to_string(i));
    ComboBoxListaDePrecios->setCurrentIndex(0);
    // Without the column the choice could not be stored, so the control is disabled instead of
    // accepting a value that would be lost.
    if (!Promociones.FindField("iListaDePrecios")) ComboBoxListaDePrecios->setEnabled(false);
    if (!Promociones.FindField("bAplicaSobreElPrecio")) chkAplicaSobreElPrecio->setEnabled(false);
    // 5. The stored row.
    if (!idPromocion.empty() && Promociones.Active() && !Promociones.IsEmpty()) CargarFilaEnControles();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmNuevaPromocion.FormShow", e.what());
    // The flags and the cursor are put back before the message appears; otherwise the dialog would
    // show the wait cursor and the form would stay deaf to changes of kind.
    cargando_ = false;
    cambioTipoHabilitado_ = true;
    QApplication::restoreOverrideCursor();
    MessageDlg("Error", std::string("Error iniciando nueva promocion: ") + "\n" + e.what(), mtError, mbOK);
    return;
  }
  // 6.
  cargando_ = false;
  cambioTipoHabilitado_ = true;
  try {
    actCambiarTipoPromocionExecute();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmNuevaPromocion.FormShow", e.what());
    QApplication::restoreOverrideCursor();
    MessageDlg("Error", std::string("Error iniciando nueva promocion: ") + "\n" + e.what(), mtError, mbOK);
    return;
  }
  QApplication::restoreOverrideCursor();
}

void TfrmNuevaPromocion::SeleccionarClave(TKestrovaLiteComboBox* combo, const std::optional<std::string>& id) {
  // Without an id the current selection stays. The match is by id and not by the text shown, so
  // two entries with the same name are told apart.
  if (!id) return;
  for (int i = 0; i < combo->count(); ++i)
    if (combo->Data(i) && combo->Data(i)->ID == *id) {
      combo->setCurrentIndex(i);
      return;
    }
  // No longer among the active rows: kept as it is, shown as such, until the
  // operator picks another.
  combo->AddItem(*id, "(no disponible)");
  combo->setCurrentIndex(combo->count() - 1);
}

void TfrmNuevaPromocion::LocalizarProducto(int campo, const std::optional<std::string>& id) {
  // The reference is taken over before the look-up and whether or not it succeeds, so saving keeps
  // a product that is no longer in the list. The label alone shows that it was not found. A
  // successful look-up also moves the current record of Productos.
  QLabel* etiqueta = campo == 1 ? lblProductoNombre : lblProductoNombre2;
  (campo == 1 ? idProducto1 : idProducto2) = id;
  if (!id) return;
  if (Productos.Active() && Productos.Locate("id", {TValor::Texto(*id)}))
    etiqueta->setText(Campo(Productos, "sNombre"));
  else
    etiqueta->setText("(no disponible)");
}

void TfrmNuevaPromocion::CargarFilaEnControles() {
  // Depends on the lists being filled already, since it selects entries in them, and on cargando_
  // being set, since the handlers it triggers would otherwise reword the promotion at each step.
  // The page for the kind is built afterwards by FormShow.
  TDataSet& p = Promociones;
  // A list number above the configured count has no entry, so the selector stays on "Todas"; with
  // 3 lists this happens from 4 on.
  if (const auto v = Numero(p, "iListaDePrecios"); v && *v >= 0 && *v <= cantidadListas_)
    ComboBoxListaDePrecios->setCurrentIndex(static_cast<int>(*v));
  if (Texto(p, "bAplicaSobreElPrecio").value_or("") == "T") chkAplicaSobreElPrecio->setChecked(true);
  if (const auto t = Numero(p, "iTipo"); t && *t >= 0 && *t <= 9) cbTipo->setCurrentIndex(static_cast<int>(*t));
  // The kind of a stored promotion is fixed; only a new one can choose it.
  cbTipo->setEnabled(false);
  chkActivo->setChecked(Texto(p, "bActivo").value_or("") == "T");
  QCheckBox* checks[] = {chkLunes, chkMartes, chkMiercoles, chkJueves, chkViernes, chkSabado, chkDomingo};
  for (int i = 0; i < 7; ++i) checks[i]->setChecked(Texto(p, kDias[i]).value_or("") == "T");
  edtDescripcion->setText(Q(Texto(p, "sDescripcion").value_or("")));
  edtLeyendaTicket->setText(Q(Texto(p, "sLeyendaTicket").value_or("")));
  // The stored moment is converted to local time and split between the date control and the two
  // spin fields. A NULL leaves the defaults set in the constructor.
  auto fecha = [](const std::optional<std::string>& iso, QDateTimeEdit* d, TLiteSpinEdit* h, TLiteSpinEdit* m) {
    if (!iso) return;
    const PartesFecha f = DecodificarFechaHora(ISOAFechaLocal(*iso));
    d->setDateTime(QDateTime(QDate(f.anio, f.mes, f.dia), QTime(f.hora, f.minuto)));
    h->SetValue(f.hora);
    m->SetValue(f.minuto);
  };
  fecha(Texto(p, "fVigenciaDesde"), dtpPromocionDesde, edtHoraDesde, edtMinutosDesde);
  fecha(Texto(p, "fVigenciaHasta"), dtpPromocionHasta, edtHoraHasta, edtMinutosHasta);
  if (const auto v = Numero(p, "Cond1rCantidad")) edtCantidad->SetValue(*v);
  if (const auto v = Numero(p, "Cond2rCantidad")) edtCantidad2->SetValue(*v);
  if (const auto v = Numero(p, "Cond1rMonto")) edtMayorOIgual->SetValue(*v);

  // NULL is read as -1, the value the summary sets for a promotion that has no reference, and
  // falls through to the default case.
  const int ref = static_cast<int>(Numero(p, "Cond1iTipoRef").value_or(-1));
  const auto id = Texto(p, "Cond1idRef");
  Cond1iTipoRef = ref;
  Cond1idRef = id;
  switch (ref) {
    case 0:
      cbCliente->setCurrentIndex(0);
      // A successful Locate leaves Clientes on the stored customer, and that is the whole
      // selection: IdClienteActual reads the current record. When the customer is not in the list,
      // its id is kept in clienteGuardado_ instead and takes precedence until another is typed or
      // picked.
      if (id && Clientes.Active() && Clientes.Locate("id", {TValor::Texto(*id)})) {
        lblClienteRazonSocial->setText(Campo(Clientes, "sRazonSocial"));
      } else if (id) {
        clienteGuardado_ = id;
        lblClienteRazonSocial->setText("(no disponible)");
      }
      break;
    case 1:
      cbCliente->setCurrentIndex(1);
      SeleccionarClave(cbTipoClientes, id);
      break;
    case 2:
      cbMedioPagoCondPago->setCurrentIndex(0);
      cbTipoMedioDePago->setCurrentIndex(id && *id == kIdMedioDebito ? 1 : 0);
      break;
    case 3:
      // The selector lists only "Medio de Pago"; a stored sale condition
      // brings its own entry.
      if (cbMedioPagoCondPago->count() < 2) cbMedioPagoCondPago->AddItem("1", "Condición de Venta");
      cbMedioPagoCondPago->setCurrentIndex(1);
      SeleccionarClave(cbTiposCondPago, id);
      break;
    case 4:
      cbProductoFamilia->setCurrentIndex(0);
      cbUnidadesBultos->setCurrentIndex(0);
      LocalizarProducto(1, id);
      break;
    case 5:
      cbProductoFamilia->setCurrentIndex(1);
      // A NULL family stands for "TODAS": that id is shorter than 36 characters, so
      // GuardarPromocion stores it as NULL, and here it is turned back.
      SeleccionarClave(cbFamilias, id ? id : std::optional<std::string>("TODAS"));
      break;
    case 6:
      // Reference type 6 is bulk, both for the product kinds and for kind 9, so both selectors are
      // set and the page built later shows whichever applies. Case 4 does the same for units.
      LocalizarProducto(1, id);
      cbProductoFamilia->setCurrentIndex(2);
      cbUnidadesBultos->setCurrentIndex(1);
      break;
    case 7:
      cbProductoFamilia->setCurrentIndex(3);
      // A promotion text has no id; it is stored in its own column, sPromocion.
      edtTextoPromocion->setText(Q(Texto(p, "sPromocion").value_or("")));
      sPromocionRef = Texto(p, "sPromocion");
      break;
    default:
      break;
  }
  if (static_cast<int>(Numero(p, "Cond2iTipoRef").value_or(-1)) == 4) {
    Cond2iTipoRef = 4;
    LocalizarProducto(2, Texto(p, "Cond2idRef"));
  }
  if (const auto v = Numero(p, "Bonif1rCantidad")) edtCantidadBonif->SetValue(*v);
  if (const auto v = Numero(p, "Bonif1rPorcentaje")) {
    // The sign carries the choice between discount and surcharge, and the field shows the absolute
    // value: -10 is shown as 10 with "Recargo".
    cbDescuento->setCurrentIndex(*v >= 0 ? 0 : 1);
    cbPorcentajeOMonto->setCurrentIndex(0);
    edtPorcentaje->SetValue(std::fabs(*v));
  }
  // Read after the percentage so that an amount wins. The test for 0 is needed because a
  // percentage promotion is saved with the amount 0, which would otherwise switch the selector to
  // "$" and show 0.
  if (const auto v = Numero(p, "Bonif1rMonto"); v && *v != 0) {
    cbDescuento->setCurrentIndex(*v >= 0 ? 0 : 1);
    edtPorcentaje->SetValue(std::fabs(*v));
    cbPorcentajeOMonto->setCurrentIndex(1);
  }
  sMediosPagoTexto = Texto(p, "sMediosPago").value_or("");
  CargarMediosDePago();
}

// ---------------------------------------------------------------------------
// Validation, save, delete.

bool TfrmNuevaPromocion::DatosCompletos() {
  // Collects all the missing texts, so the operator sees them in one message. A text of blanks
  // counts as missing.
  std::string faltan;
  if (RecortarBlancos(S(edtDescripcion->text())).empty()) faltan += "- Descripción\n";
  if (RecortarBlancos(S(edtLeyendaTicket->text())).empty()) faltan += "- Leyenda del ticket\n";
  if (faltan.empty()) return true;
  MessageDlg("Información: ", "Verifique los datos ingresados\n" + faltan, mtInformation, mbOK);
  return false;
}

void TfrmNuevaPromocion::actGrabarExecute() {
  if (DatosCompletos()) {
    // A deletion was already confirmed in btnEliminarClick, so it is not asked about again. It
    // still passes through DatosCompletos above.
    const bool guardar =
        bEliminar ||
        MessageDlg("Confirmación", "¿Confirma guardar la promoción?", mtConfirmation, mbYes | mbNo) == mrYes;
    bEliminar = bEliminar && guardar;
    if (guardar && GuardarPromocion()) {
      bEliminar = false;
      done(mrOk);
      return;
    }
  }
  // Reached when the data is incomplete, the operator says no or the save fails. Clearing the flag
  // keeps a later ordinary save from marking the promotion as deleted.
  bEliminar = false;
}

void TfrmNuevaPromocion::actCancelarExecute() { done(mrCancel); }

void TfrmNuevaPromocion::btnEliminarClick() {
  const std::string titulo =
      QApplication::applicationDisplayName().isEmpty() ? "Kestrova" : S(QApplication::applicationDisplayName());
  if (MessageDlg(titulo, "¿Está seguro de que quiere eliminar la promoción?", mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  // Deleting goes through the normal save; the flag makes GuardarPromocion stamp the row. The form
  // closes with mrOk in both cases.
  bEliminar = true;
  actGrabarExecute();
}

void TfrmNuevaPromocion::btnPopupClick() {
  if (EnlacesNuevaPromocion.MostrarInfoRegistro) {
    EnlacesNuevaPromocion.MostrarInfoRegistro(sOperadorCreacion, sOperadorModificacion, fCreacion, fModificacion);
    return;
  }
  // An empty date stays empty instead of being sent to the conversion.
  auto fecha = [](const std::string& iso) { return iso.empty() ? std::string() : FechaISOATexto(iso); };
  MessageDlg("Información",
             "Creado por: " + sOperadorCreacion + "\nFecha de creación: " + fecha(fCreacion) +
                 "\nModificado por: " + sOperadorModificacion + "\nFecha de modificación: " + fecha(fModificacion),
             mtInformation, mbOK);
}

bool TfrmNuevaPromocion::GuardarPromocion() {
  // Works in two steps: the controls are written into the row of Promociones and posted, and then
  // that row is handed to AgregarRegistro or ActualizarRegistro. An exception in either step and a
  // false result end in the same message, and the false returned keeps the form open.
  std::string error;
  try {
    TkbmMemTable& t = Promociones;
    if (!t.Active()) CreaEstructura("Promociones", t);
    if (!t.Active()) throw Exception("No se pudo leer la estructura de Promociones");
    // A given id whose row was not found counts as new too: the table is then empty, so a row is
    // appended under a fresh id.
    const bool nuevo = idPromocion.empty() || t.IsEmpty();
    std::string id = idPromocion;
    if (nuevo) {
      // Draws again while a row in the table already has the id.
      do id = NuevoGUID();
      while (t.Locate("id", {TValor::Texto(id)}));
      t.Append();
      t.FieldByName("id").SetAsString(id);
    } else {
      t.Edit();
    }
    // Ids that cannot be a row's (the "TODAS" family, the empty ids of
    // kinds 2 and 9) are stored as NULL.
    for (std::optional<std::string>* r : {&Cond1idRef, &Cond2idRef, &idProducto1, &idProducto2})
      if (*r && r->value().size() < 36) r->reset();

    // Joins the date of the picker with the time of the spin fields. Seconds are written as 0, so
    // 23:59 is stored as 23:59:00.
    auto iso = [](QDateTimeEdit* d, TLiteSpinEdit* h, TLiteSpinEdit* m) {
      const QDate f = d->date();
      return FechaAISO(CodificarFechaHora(f.year(), f.month(), f.day(), h->Value(), m->Value(), 0));
    };
    // An entry of 10 with "Recargo" gives -10. With "%" it goes to Bonif1rPorcentaje and the
    // amount becomes 0; with "$" it is the other way round. CargarFilaEnControles depends on both
    // rules: the sign, and the 0 in the column not used.
    const double signo = cbDescuento->currentIndex() == 1 ? -1 : 1;
    const double bonif = signo * edtPorcentaje->Value();
    const bool pesos = cbPorcentajeOMonto->currentIndex() == 1;
    PonerTexto(t, "idEmpresa", LocalPOS.idEmpresa);
    PonerTexto(t, "sDescripcion", S(edtDescripcion->text()).substr(0, 250));
    PonerTexto(t, "sLeyendaTicket", S(edtLeyendaTicket->text()).substr(0, 100));
    PonerNumero(t, "iTipo", Tipo());
    PonerTexto(t, "fVigenciaDesde", iso(dtpPromocionDesde, edtHoraDesde, edtMinutosDesde));
    PonerTexto(t, "fVigenciaHasta", iso(dtpPromocionHasta, edtHoraHasta, edtMinutosHasta));
    PonerTexto(t, "bActivo", chkActivo->isChecked() ? "T" : "F");
    QCheckBox* checks[] = {chkLunes, chkMartes, chkMiercoles, chkJueves, chkViernes, chkSabado, chkDomingo};
    for (int i = 0; i < 7; ++i) PonerTexto(t, kDias[i], checks[i]->isChecked() ? "T" : "F");
    PonerTexto(t, "Cond1idRef", Cond1idRef);
    PonerNumero(t, "Cond1iTipoRef", Cond1iTipoRef);
    PonerNumero(t, "Cond1rCantidad", edtCantidad->Value());
    // The upper limits of quantity and amount get the same value as the lower ones; the form has
    // one field for each pair.
    PonerNumero(t, "Cond1rCantidadHasta", edtCantidad->Value());
    PonerNumero(t, "Cond1rMonto", edtMayorOIgual->Value());
    PonerNumero(t, "Cond1rMontoHasta", edtMayorOIgual->Value());
    PonerTexto(t, "Cond2idRef", Cond2idRef);
    PonerNumero(t, "Cond2iTipoRef", Cond2iTipoRef);
    PonerNumero(t, "Cond2rCantidad", edtCantidad2->Value());
    // The bonus refers to the same thing as the first condition, so it takes over its reference
    // and type.
    PonerTexto(t, "Bonif1idRef", Cond1idRef);
    PonerNumero(t, "Bonif1iTipoRef", Cond1iTipoRef);
    PonerNumero(t, "Bonif1rCantidad", edtCantidadBonif->Value());
    PonerNumero(t, "Bonif1rMonto", pesos ? bonif : 0);
    PonerNumero(t, "Bonif1rPorcentaje", pesos ? 0 : bonif);
    if (t.FindField("idSucursal")) {
      // -1 stands for all branches. Any other entry has the branch number as its text, which is
      // why it is converted from there and not from the index.
      int sucursal = -1;
      if (cbSucursales->currentIndex() > 0) {
        bool ok = false;
        const int n = cbSucursales->currentText().toInt(&ok);
        sucursal = ok ? n : -1;
      }
      PonerNumero(t, "idSucursal", sucursal);
    }
    // The row is marked, not removed. Both stamps get the same moment because the time is read
    // once.
    if (bEliminar) {
      const std::string ahora = FechaAISO(Now());
      PonerTexto(t, "UpdatedOn", ahora);
      PonerTexto(t, "DeletedOn", ahora);
    }
    if (t.FindField("iListaDePrecios")) PonerNumero(t, "iListaDePrecios", ComboBoxListaDePrecios->currentIndex());
    if (t.FindField("bAplicaSobreElPrecio"))
      PonerTexto(t, "bAplicaSobreElPrecio",
                 !chkAplicaSobreElPrecio->isHidden() && chkAplicaSobreElPrecio->isChecked() ? "T" : "F");
    PonerTexto(t, "sPromocion", sPromocionRef);
    if (t.FindField("sMediosPago")) PonerTexto(t, "sMediosPago", GuardarMediosDePago());
    t.Post();
    // Makes the new row the current one again after the Post, before the table is handed over for
    // storing.
    if (nuevo) t.Locate("id", {TValor::Texto(id)});

    const bool ok = nuevo ? AgregarRegistro("Promociones", "id", t, error)
                          : ActualizarRegistro("Promociones", "id", t, error);
    if (ok) {
      idPromocion = id;
      return true;
    }
  } catch (const std::exception& e) {
    error = e.what();
    LogErrorRutina("TfrmNuevaPromocion.GuardarPromocion", error);
  }
  MessageDlg("Error", "Error guardando el movimiento la promocion: \n" + error, mtError, mbOK);
  return false;
}

// ---------------------------------------------------------------------------
// Payment-media restriction.

std::string TfrmNuevaPromocion::GuardarMediosDePago() const {
  // An empty text means no restriction. It also results from a ticked "Restringir" without any
  // medium, and on loading it comes back as an unticked box. With EFECTIVO and QR ticked the text
  // is "EFECTIVO,QR".
  if (!chkMediosPagoActivo->isChecked()) return "";
  std::string r;
  for (int i = 0; i < ccbMediosPago->count(); ++i)
    if (ccbMediosPago->item(i)->checkState() == Qt::Checked) {
      if (!r.empty()) r += ",";
      r += kMediosPagoPromocion[static_cast<size_t>(i)];
    }
  return r;
}

void TfrmNuevaPromocion::CargarMediosDePago() {
  // All ticks go off first, so the result depends on the stored text alone. Blanks around a code
  // are tolerated, and a code that is not in the list ticks nothing.
  for (int i = 0; i < ccbMediosPago->count(); ++i) ccbMediosPago->item(i)->setCheckState(Qt::Unchecked);
  const QStringList codigos = Q(sMediosPagoTexto).split(',', Qt::SkipEmptyParts);
  for (const QString& c : codigos)
    for (int i = 0; i < ccbMediosPago->count(); ++i)
      if (ccbMediosPago->item(i)->text() == c.trimmed()) ccbMediosPago->item(i)->setCheckState(Qt::Checked);
  if (sMediosPagoTexto.empty()) chkMediosPagoActivo->setChecked(false);
  // Called directly because toggled does not fire when the box already had this state, and the
  // list must be enabled or disabled in that case too.
  chkMediosPagoActivoChange();
}

void TfrmNuevaPromocion::chkMediosPagoActivoChange() { ccbMediosPago->setEnabled(chkMediosPagoActivo->isChecked()); }

// ---------------------------------------------------------------------------
// Kind pages.

void TfrmNuevaPromocion::LimpiarPanel(QWidget* holder) {
  // Undocks the panels of one holder and gives them back to the form, hidden. Panels are found by
  // their parent, so those docked in another holder stay where they are.
  for (QFrame* p : paneles_)
    if (p->parentWidget() == holder) {
      p->hide();
      holder->layout()->removeWidget(p);
      p->setParent(this);
    }
}

// Puts a panel at the end of a holder and shows it. Docking a panel that is already there moves it
// to the end instead of adding it twice, because it is taken out of the layout first. Callers that
// want it hidden must hide it afterwards.
void TfrmNuevaPromocion::Acoplar(QWidget* holder, QFrame* panel) {
  auto* l = static_cast<QHBoxLayout*>(holder->layout());
  l->removeWidget(panel);
  if (panel->parentWidget() != holder) panel->setParent(holder);
  // Before the holder's closing stretch.
  l->insertWidget(l->count() - 1, panel);
  panel->show();
}

// Rebuilds the page from nothing. Several kinds share the same panels, so all four holders are
// emptied and the optional controls shown again before the kind docks its own panels and hides
// what it does not use.
void TfrmNuevaPromocion::actCambiarTipoPromocionExecute() {
  for (QWidget* h : {pnlCondicion1, pnlCondicion2, pnlBonificacion1, pnlBonificacion2}) LimpiarPanel(h);
  chkAplicaSobreElPrecio->show();
  for (QWidget* w : std::initializer_list<QWidget*>{lblMediosPago, ccbMediosPago, chkMediosPagoActivo}) w->show();
  const int tipo = Tipo();
  if (tipo < 0 || tipo > 9) throw Exception("Tipo de promocion no soportada");
  auto sinMedios = [this] {
    for (QWidget* w : std::initializer_list<QWidget*>{lblMediosPago, ccbMediosPago, chkMediosPagoActivo}) w->hide();
    // Unticked as well as hidden, so that GuardarMediosDePago returns an empty text and no
    // invisible restriction is stored.
    chkMediosPagoActivo->setChecked(false);
  };
  auto sinPrecio = [this] {
    chkAplicaSobreElPrecio->hide();
    chkAplicaSobreElPrecio->setChecked(false);
  };
  switch (tipo) {
    case 0:
      Acoplar(pnlCondicion1, pnlClienteTipo);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(false);
      sinPrecio();
      sinMedios();
      // Called after the fixed panels are docked, since it appends its own alternatives behind
      // them. The other selector handlers in this switch are placed last for the same reason.
      actCambiarClienteTipoExecute();
      break;
    case 1:
      Acoplar(pnlCondicion1, pnlMedioPagoCondVenta);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(false);
      sinPrecio();
      sinMedios();
      acCambiarMedioPagoExecute();
      break;
    case 2:
      Acoplar(pnlCondicion1, pnlMayorIgual);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(false);
      sinMedios();
      break;
    case 3:
    case 7:
      Acoplar(pnlCondicion1, pnlProductoFamilia);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(true);
      actCambiarProductoFamiliaExecute();
      break;
    case 4:
    case 8:
      Acoplar(pnlCondicion1, pnlCantidadCondicion);
      Acoplar(pnlCondicion1, pnlProductoFamilia);
      // Here the bonus is a number of units and not a percentage or amount, so the discount panel
      // is not docked.
      Acoplar(pnlBonificacion1, pnlCantidadCondicionBonif);
      cbPorcentajeOMonto->setEnabled(false);
      actCambiarProductoFamiliaExecute();
      break;
    case 5:
      Acoplar(pnlCondicion1, pnlCantidadCondicion);
      Acoplar(pnlCondicion1, pnlProductos);
      Acoplar(pnlCondicion2, pnlCantidadCondicion2);
      Acoplar(pnlCondicion2, pnlProductos2);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(false);
      // Both sides of this kind are products, so the selector is forced to "Producto". Its signal
      // is blocked because the handler is called right below and would otherwise run twice.
      cbProductoFamilia->blockSignals(true);
      cbProductoFamilia->setCurrentIndex(0);
      cbProductoFamilia->blockSignals(false);
      actCambiarProductoFamiliaExecute();
      break;
    case 6:
      Acoplar(pnlCondicion1, pnlCantidadCondicion);
      Acoplar(pnlCondicion1, pnlProductoFamilia);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(true);
      actCambiarProductoFamiliaExecute();
      break;
    case 9:
      Acoplar(pnlCondicion1, pnlCantidadCondicion);
      Acoplar(pnlCondicion1, pnlUnidadesBultos);
      Acoplar(pnlBonificacion1, pnlDescuentoPorcentual);
      cbPorcentajeOMonto->setEnabled(true);
      actCambiarUnidadesBultoExecute();
      break;
  }
  // Kind 2 has no selector handler that refreshes the summary, so it is refreshed here for all
  // kinds.
  actActualizarDescripcionBonificacionExecute();
}

void TfrmNuevaPromocion::actCambiarClienteTipoExecute() {
  // Both alternatives are docked, which shows them both, and then the one not chosen is hidden.
  // Docking again on each change is harmless, as Acoplar just moves the panel.
  Acoplar(pnlCondicion1, pnlTiposDeClientes);
  Acoplar(pnlCondicion1, pnlClientes);
  switch (cbCliente->currentIndex()) {
    case 0:
      pnlClientes->show();
      pnlTiposDeClientes->hide();
      break;
    case 1:
      pnlClientes->hide();
      pnlTiposDeClientes->show();
      break;
    default:
      throw Exception("Condicion de cliente no soportada");
  }
  actActualizarDescripcionBonificacionExecute();
}

void TfrmNuevaPromocion::acCambiarMedioPagoExecute() {
  Acoplar(pnlCondicion1, pnlTipoMedioPago);
  Acoplar(pnlCondicion1, pnlCondicionesDePago);
  // Index 1 exists only when a stored row with reference type 3 was loaded, because the
  // constructor creates the selector with a single entry.
  switch (cbMedioPagoCondPago->currentIndex()) {
    case 0:
      pnlTipoMedioPago->show();
      pnlCondicionesDePago->hide();
      break;
    case 1:
      pnlTipoMedioPago->hide();
      pnlCondicionesDePago->show();
      break;
    default:
      throw Exception("Tipo de Condicion de pago no soportada");
  }
  actActualizarDescripcionBonificacionExecute();
}

void TfrmNuevaPromocion::actCambiarProductoFamiliaExecute() {
  // All three alternatives are docked and the switch then leaves visible the one that applies.
  // Product and bulk share the same search field; what differs is the reference type the summary
  // sets, 4 or 6.
  Acoplar(pnlCondicion1, pnlProductos);
  Acoplar(pnlCondicion1, pnlFamilias);
  Acoplar(pnlCondicion1, pnlTextoPromocion);
  switch (cbProductoFamilia->currentIndex()) {
    case 0:
    case 2:
      // Kind 8 counts any product: no product to pick.
      pnlProductos->setVisible(Tipo() != 8);
      pnlFamilias->hide();
      pnlTextoPromocion->hide();
      break;
    case 1:
      pnlProductos->hide();
      pnlFamilias->show();
      pnlTextoPromocion->hide();
      break;
    case 3:
      pnlProductos->hide();
      pnlFamilias->hide();
      pnlTextoPromocion->show();
      break;
    default:
      throw Exception("Tipo de producto no soportado");
  }
  actActualizarDescripcionBonificacionExecute();
}

void TfrmNuevaPromocion::actCambiarUnidadesBultoExecute() {
  const int i = cbUnidadesBultos->currentIndex();
  // There is no panel to swap for this selector: the choice changes the wording and the reference
  // type.
  if (i != 0 && i != 1) throw Exception("Tipo de unidad no soportado");
  actActualizarDescripcionBonificacionExecute();
}

std::optional<std::string> TfrmNuevaPromocion::IdClienteActual() const {
  // The stored customer missing from the list comes first; otherwise the choice is the current
  // record of Clientes. With a filter that leaves no rows there is no customer, and the reference
  // is saved as NULL.
  if (clienteGuardado_) return clienteGuardado_;
  if (!Clientes.Active() || Clientes.IsEmpty()) return std::nullopt;
  return Clientes.FieldByName("id").AsString();
}

std::string TfrmNuevaPromocion::NombreClienteActual() const {
  if (clienteGuardado_) return "(no disponible)";
  return S(Campo(Clientes, "sRazonSocial"));
}

// Words the promotion and, in the same pass, sets Cond1iTipoRef, Cond1idRef, the second condition
// and sPromocionRef, which GuardarPromocion stores as they stand. Any control that changes a
// condition must therefore end up here, or the save would write the previous reference.
void TfrmNuevaPromocion::actActualizarDescripcionBonificacionExecute() {
  if (cargando_) return;
  const int tipo = Tipo();
  const std::string cant = S(edtCantidad->text());
  const int modo = cbProductoFamilia->currentIndex();
  const std::string producto1 = S(lblProductoNombre->text());
  const std::string texto = S(edtTextoPromocion->text());
  const std::string familia = S(cbFamilias->currentText());
  auto ref = [this](int k, std::optional<std::string> id) {
    Cond1iTipoRef = k;
    // An empty id, as left by a product search without a match, becomes no reference.
    Cond1idRef = id && !id->empty() ? id : std::nullopt;
  };
  auto refTexto = [&] {
    Cond1iTipoRef = 7;
    sPromocionRef = texto;
  };
  auto refFamilia = [&] {
    // The id can be "TODAS", which is kept as such here and becomes NULL when the row is saved.
    ref(5, cbFamilias->currentIndex() >= 0 ? std::optional<std::string>(cbFamilias->GetSelectedID()) : std::nullopt);
  };
  // The product condition of kinds 3, 4, 6, 7 and 8: the text of each mode
  // (product, family, bulk, promotion text) and its reference.
  auto porProducto = [&](const std::string& prod, const std::string& fam, const std::string& bulto,
                         const std::string& txt) {
    // The caller passes the four texts already built. This picks one and, as a side effect, sets
    // the reference that belongs to it, so it has to be called once per refresh even if the text
    // were not needed.
    switch (modo) {
      case 0:
        ref(4, idProducto1);
        return prod;
      case 1:
        refFamilia();
        return fam;
      case 2:
        ref(6, idProducto1);
        return bulto;
      case 3:
        refTexto();
        return txt;
      default:
        return std::string();
    }
  };

  std::string t;
  switch (tipo) {
    case 0:
      if (cbCliente->currentIndex() == 0) {
        t = "Al Cliente [" + NombreClienteActual() + "] ";
        ref(0, IdClienteActual());
      } else {
        t = "Al Tipo de Cliente [" + S(cbTipoClientes->currentText()) + "] ";
        ref(1, cbTipoClientes->GetSelectedID());
      }
      break;
    case 1:
      if (cbMedioPagoCondPago->currentIndex() == 0) {
        t = "Al Medio de Pago [" + S(cbTipoMedioDePago->currentText()) + "] ";
        ref(2, std::string(cbTipoMedioDePago->currentIndex() == 1 ? kIdMedioDebito : kIdMedioEfectivo));
      } else {
        t = "A la Condición de Venta [" + S(cbTiposCondPago->currentText()) + "] ";
        ref(3, cbTiposCondPago->GetSelectedID());
      }
      break;
    case 2:
      t = "Por un monto mayor o igual a [" + S(edtMayorOIgual->text()) + "] ";
      // The condition is the amount alone, so there is no row to refer to; -1 marks that.
      ref(-1, std::nullopt);
      break;
    case 3:
      t = porProducto("Al Producto [" + producto1 + "] ", "A la Familia [" + familia + "] ",
                      "Al bulto del Producto [" + producto1 + "] ", "Al Texto Promocion [" + texto + "] ");
      break;
    case 4:
    case 6: {
      // Example for kind 4 with the product [Yerba], quantity text 3 and bonus text 1: "Por Cada 3
      // UN. Producto [Yerba] Bonificar 1 UN."
      const std::string cada = tipo == 4 ? "Por Cada " : "Cada ";
      t = porProducto(cada + cant + " UN. Producto [" + producto1 + "] ",
                      cada + cant + " de la Familia [" + familia + "] ",
                      cada + cant + " BULTO. Producto [" + producto1 + "] ",
                      cada + cant + " del Texto Promocion [" + texto + "] ");
      break;
    }
    case 5:
      t = "Por Cada " + cant + " UN. [" + producto1 + "] + " + S(edtCantidad2->text()) + " UN. [" +
          S(lblProductoNombre2->text()) + "] ";
      ref(4, idProducto1);
      // This kind is the one that fills the second condition; its type is 4 because both sides are
      // products.
      Cond2iTipoRef = 4;
      Cond2idRef = idProducto2 && !idProducto2->empty() ? idProducto2 : std::nullopt;
      break;
    case 7:
      t = porProducto("Cada 1 UN. Producto [" + producto1 + "] ", "Cada 1 de la Familia [" + familia + "] ",
                      "Cada 1 BULTO. Producto [" + producto1 + "] ", "Cada 1 de Texto Promocion [" + texto + "] ");
      break;
    case 8:
      t = porProducto("Llevando " + cant + " (o más) de cualquier producto ",
                      "Llevando " + cant + " (o más) de la Familia [" + familia + "] ",
                      "Llevando " + cant + " (o más) bultos de cualquier producto ",
                      "Llevando " + cant + " (o más) del Texto Promoción [" + texto + "] ");
      break;
    case 9:
      if (cbUnidadesBultos->currentIndex() == 1) {
        t = "Llevando " + cant + " (o más) bultos de productos iguales";
        // Any product counts, so there is no id. The type alone tells bulk (6) from units (4), and
        // loading uses it to set the selector again.
        ref(6, std::nullopt);
      } else {
        t = "Llevando " + cant + " (o más) unidades de productos iguales";
        ref(4, std::nullopt);
      }
      break;
    default:
      lblDescripcionBonificacion->setText("Tipo de promocion no soportada");
      return;
  }

  const std::string descuento = S(cbDescuento->currentText());
  const std::string porcentaje = " aplicar un " + S(edtPorcentaje->text()) + "% de " + descuento;
  // Kinds 1 and 5 are worded as a percentage whatever the selector says, and kinds 4 and 8 as a
  // number of units. The rest follow the choice between "%" and "$".
  switch (tipo) {
    case 1:
    case 5:
      t += porcentaje;
      break;
    case 4:
      t += "Bonificar " + S(edtCantidadBonif->text()) + " UN.";
      break;
    case 8:
      t += "Bonificar " + S(edtCantidadBonif->text()) + " de los productos mas baratos.";
      break;
    default:
      if (cbPorcentajeOMonto->currentIndex() == 1)
        t += " aplicar $ " + FormatearMoneda(Currency::FromDouble(edtPorcentaje->Value())) + " de " + descuento;
      else
        t += porcentaje;
  }
  lblDescripcionBonificacion->setText(Q(t));

  // With a bonus in units the option about the price does not apply, so it is hidden and cleared.
  // For the other kinds it is enabled only when the table has the column.
  if (tipo == 4 || tipo == 8) {
    chkAplicaSobreElPrecio->hide();
    chkAplicaSobreElPrecio->setChecked(false);
  } else {
    chkAplicaSobreElPrecio->setEnabled(Promociones.FindField("bAplicaSobreElPrecio") != nullptr);
  }
}

// ---------------------------------------------------------------------------
// Customer and product search.

void TfrmNuevaPromocion::edtClienteChange() {
  const QString texto = edtCliente->text();
  // Typing is a new choice, so the stored customer that was not in the list is given up even
  // before a match is found.
  clienteGuardado_.reset();
  if (Clientes.Active()) {
    // The filter stays on the table after this method returns, so it holds its own copy of the
    // text. An empty text is contained in any name and so lets all rows through; the first one
    // then becomes the customer.
    Clientes.SetFilter([texto](const TDataSet& t) {
      return Campo(t, "sRazonSocial").contains(texto, Qt::CaseInsensitive) ||
             Campo(t, "sCodCliente").compare(texto, Qt::CaseInsensitive) == 0 ||
             Campo(t, "sCUIT").startsWith(texto, Qt::CaseInsensitive) ||
             Campo(t, "sDocumento").startsWith(texto, Qt::CaseInsensitive);
    });
    Clientes.SetFiltered(true);
    Clientes.First();
  }
  lblClienteRazonSocial->setText(Q(NombreClienteActual()));
  actActualizarDescripcionBonificacionExecute();
}

void TfrmNuevaPromocion::edtProductoChange(QLineEdit* campo) {
  const QString texto = campo->text();
  if (Productos.Active()) {
    // Both product fields use the same table, so the filter left by the other field is taken off
    // first. A blank text leaves it off and the whole list is shown.
    Productos.SetFiltered(false);
    if (!texto.trimmed().isEmpty()) {
      Productos.SetFilter([texto](const TDataSet& t) { return ProductoCoincide(t, texto); });
      Productos.SetFiltered(true);
    }
    Productos.First();
    // A product whose code is exactly the text goes before the first of the list. Typing 10 can
    // also leave products in the list for having 10 in their name, but the one with code 10
    // becomes the current one.
    if (!Productos.IsEmpty()) Productos.Locate("sCodProducto", {TValor::Texto(S(texto))});
  }
  dsProductosDataChange(campo == edtProducto ? 1 : 2);
}

void TfrmNuevaPromocion::dsProductosDataChange(int campo) {
  // Copies the current product into the reference and label of the given field, 1 or 2; another
  // number just refreshes the summary. When no row is left the reference becomes an empty text,
  // which the summary turns into none.
  if (campo == 1 || campo == 2) {
    QLabel* etiqueta = campo == 1 ? lblProductoNombre : lblProductoNombre2;
    auto& refProducto = campo == 1 ? idProducto1 : idProducto2;
    if (Productos.Active() && !Productos.IsEmpty()) {
      refProducto = Productos.FieldByName("id").AsString();
      etiqueta->setText(Campo(Productos, "sNombre"));
    } else {
      refProducto = std::string();
      etiqueta->clear();
    }
  }
  actActualizarDescripcionBonificacionExecute();
}

void TfrmNuevaPromocion::MostrarLista(QFrame* lista, QWidget* campo) {
  QWidget* principal = lista->parentWidget();
  // The list and the field have different parents, so the field's lower edge is converted to the
  // main panel's coordinates. This needs the field to be inside that panel, as it is once its own
  // panel is docked. The list is raised because it overlaps controls placed by the layout.
  const QPoint abajo = campo->mapTo(principal, QPoint(0, campo->height()));
  lista->move(20, abajo.y());
  lista->raise();
  lista->show();
}

bool TfrmNuevaPromocion::eventFilter(QObject* objeto, QEvent* evento) {
  auto* w = qobject_cast<QWidget*>(objeto);
  const bool esCliente = objeto == edtCliente;
  const bool esProducto = objeto == edtProducto || objeto == edtProducto2;
  QFrame* lista = esCliente ? pnlListClientes : esProducto ? pnlListProductos : nullptr;
  QTableView* grilla = esCliente ? ClienteGrid : ProductosGrid;
  TkbmMemTable& tabla = esCliente ? Clientes : Productos;
  if (lista && evento->type() == QEvent::FocusIn) {
    // Remembers which field opened the shared product list, so that a row picked with the mouse or
    // the arrows goes to that field.
    if (esProducto) campoProducto_ = objeto == edtProducto ? 1 : 2;
    MostrarLista(lista, w);
  } else if (lista && evento->type() == QEvent::FocusOut) {
    lista->hide();
  } else if (evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      focusNextChild();
      // The key is consumed here, so it moves the focus and does not go on to the dialog, where
      // Enter could trigger a button.
      return true;
    }
    if (lista && !lista->isHidden() && tabla.Active() && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
      const int fila = tabla.RecNo() + (k->key() == Qt::Key_Down ? 1 : -1);
      // At the first record, Up gives 0 and nothing moves; at the last, Down goes past the count.
      // The key is consumed all the same, so it does not reach the field.
      if (fila >= 1 && fila <= tabla.RecordCount()) {
        // The record moves before the selection. The grid's handler then finds the table already
        // on that row and returns, so the label and the summary are updated here, once.
        tabla.SetRecNo(fila);
        grilla->selectRow(fila - 1);
        if (esCliente) {
          clienteGuardado_.reset();
          lblClienteRazonSocial->setText(Q(NombreClienteActual()));
          actActualizarDescripcionBonificacionExecute();
        } else {
          dsProductosDataChange(campoProducto_);
        }
      }
      return true;
    }
  }
  return TfrmBase::eventFilter(objeto, evento);
}

// ---------------------------------------------------------------------------

int AbrirEditorPromocion(const std::string& id, QWidget* padre) {
  // Returns mrOk after a save or a deletion and mrCancel otherwise. The inner block destroys the
  // form before the list is registered again as the current screen.
  int resultado = mrCancel;
  {
    TfrmNuevaPromocion f(padre);
    AplicarTemaFormulario(&f);
    // Must be set before exec, since FormShow uses it to decide whether the delete button is
    // shown.
    f.bNuevo = id.empty();
    RegistrarVistaPantalla("nuevapromocion", id.empty() ? "Nueva Promoción" : "Editar Promoción");
    f.PrepararPromocion(id);
    resultado = f.exec();
  }
  RegistrarVistaPantalla("listpromociones", "Listado de Promociones");
  return resultado;
}
