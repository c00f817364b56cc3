/*
 * Edits a copy of one product's fields and hands it over for storing only after the window closes
 * with 1. EditarProducto or NuevoProducto loads Producto before exec; MostrarControles copies it
 * into the editors and LeerControles copies it back. "OK" has the copy verified before closing,
 * and Guardar then writes it to the product table. The three line tabs work on tables held by
 * Lineas and share one search grid. computando_ keeps cost, margin and price from recalculating
 * each other, and bCambios decides whether closing asks first.
 */
#include "catalogue/screens/uFormNuevoProducto.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "catalogue/screens/uEnlacesCatalogo.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "core/uTablasFijas.h"
#include "data/uDatosVenta.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uOperadores.h"
#include "platform/TModeloTabla.h"
#include "platform/TextoAscii.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }
std::string Texto(const TKestrovaLiteMaterialEdit* e) { return S(e->Edit->text()); }
double Valor(const TKestrovaLiteMaterialFloatSpinEdit* e) { return e->EditNumero()->Value(); }
int Valor(const TKestrovaLiteMaterialSpinEdit* e) { return e->EditNumero()->Value(); }
// Blanks alone count as empty, so PonerValoresPorDefecto replaces them too.
bool Vacio(const TKestrovaLiteEditBase* e) { return e->Edit->text().trimmed().isEmpty(); }

// The grid of a line tab: "Cantidad" edits the quantity (a typed '.' or ','
// is the decimal mark), "Activo" is a check box; the other columns read only.
class TModeloLineas : public TModeloTabla {
 public:
  // alCambiar receives the zero-based row after each posted edit; in this window it leads to
  // CambioLinea. Only a reference to the table is kept, so the table must outlive the model.
  TModeloLineas(TkbmMemTable& t, std::function<void(int fila)> alCambiar)
      : TModeloTabla(t), t_(t), alCambiar_(std::move(alCambiar)) {
    SetTitulo("sNombre", "Producto");
    SetTitulo("rCantidad", "Cantidad");
    SetTitulo("bActivo", "Activo");
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    Qt::ItemFlags f = TModeloTabla::flags(i);
    const std::string campo = Campo(i);
    if (campo == "rCantidad") f |= Qt::ItemIsEditable;
    if (campo == "bActivo") f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant data(const QModelIndex& i, int rol) const override {
    const std::string campo = Campo(i);
    // Only the text "T" shows as checked. The display text is blanked, or the cell would print the
    // letter beside the box.
    if (campo == "bActivo") {
      if (rol == Qt::CheckStateRole)
        return t_.ValorEn(i.row(), i.column()).texto() == "T" ? Qt::Checked : Qt::Unchecked;
      if (rol == Qt::DisplayRole) return QVariant();
    }
    if (campo == "rCantidad" && rol == Qt::EditRole) {
      // The edit text keeps every decimal in the locale's mark, no grouping,
      // so typed back unchanged it is the same quantity (0.125 kg is
      // "0,125", not the "0,13" the cell shows).
      const TValor& v = t_.ValorEn(i.row(), i.column());
      return Q(FormatearMonedaParaEditar(v.tipo() == TValor::Tipo::Entero
                                             ? Currency::FromInt(v.entero())
                                             : Currency::FromDouble(v.tipo() == TValor::Tipo::Real ? v.real() : 0.0)));
    }
    // A null quantity shows as 0, and an integer is widened before formatting. With a comma as the
    // decimal mark, 1.5 becomes "1.50" and then "1,50". Only this cell text is rounded; the stored
    // quantity keeps its decimals.
    if (campo == "rCantidad" && rol == Qt::DisplayRole) {
      const TValor& v = t_.ValorEn(i.row(), i.column());
      char b[48];
      std::snprintf(b, sizeof b, "%.2f", v.EsNulo() ? 0.0 : v.tipo() == TValor::Tipo::Entero ? double(v.entero()) : v.real());
      std::string s = b;
      std::replace(s.begin(), s.end(), '.', SeparadorDecimal());
      return Q(s);
    }
    return TModeloTabla::data(i, rol);
  }
  bool setData(const QModelIndex& i, const QVariant& valor, int rol) override {
    const std::string campo = Campo(i);
    if (campo == "rCantidad" && rol == Qt::EditRole) {
      // The amount a person typed or pasted, grouped or not, in either
      // locale ("1.234,56", "1,234.56"); text that is no amount is refused
      // (the line keeps its quantity), never stored as 0.
      const std::optional<Currency> cantidad = LeerImporte(S(valor.toString()));
      if (!cantidad) return false;
      return Escribir(i.row(), [&] { t_.FieldByName("rCantidad").SetAsFloat(cantidad->ToDouble()); });
    }
    if (campo == "bActivo" && rol == Qt::CheckStateRole) {
      const bool on = valor.toInt() == Qt::Checked;
      return Escribir(i.row(), [&] { t_.FieldByName("bActivo").SetAsString(on ? "T" : "F"); });
    }
    return false;
  }

 private:
  // A model column number is also the table's field number, whatever order the grid shows. An
  // invalid index gives an empty name, which matches none of the special columns.
  std::string Campo(const QModelIndex& i) const {
    return i.isValid() && i.column() < t_.FieldCount() ? t_.Fields(i.column()).FieldName() : std::string();
  }
  // Rows count from 0 and records from 1, so row 2 is record 3. The cursor must be on that record
  // before Edit, and Post comes before alCambiar_ so that CambioLinea works on the finished row.
  // An edit therefore also moves the table's cursor.
  bool Escribir(int fila, const std::function<void()>& paso) {
    EjecutarAccion("dssqlqryRecetaAfterEdit", [&] {
      t_.SetRecNo(fila + 1);
      t_.Edit();
      paso();
      t_.Post();
      alCambiar_(fila);
    });
    return true;
  }
  TkbmMemTable& t_;
  std::function<void(int)> alCambiar_;
};

// Shows only the named columns, in that order, after every reset.
void SoloColumnas(QTableView* g, TDataSet& tabla, const std::vector<std::string>& columnas) {
  // Everything is hidden first, so a field added to the table stays out of sight until a caller
  // names it.
  for (int i = 0; i < tabla.FieldCount(); ++i) g->setColumnHidden(i, true);
  int visual = 0;
  for (const auto& c : columnas) {
    const int i = tabla.IndiceCampo(c);
    // A name the table lacks is skipped without using up a position: in a list of sNombre, a
    // missing field and bActivo, bActivo lands in position 1.
    if (i < 0) continue;
    g->setColumnHidden(i, false);
    // moveSection works on visual positions, and a move can shift other columns, so the present
    // position is looked up each time. Only the header order changes; the model's column numbers
    // stay as they were.
    g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(i), visual++);
  }
}

// The grid does not own its model: modelos_ does, and the destructor detaches the two. The table
// is captured by reference and must stay alive while the model can reset, whereas the list of
// names is copied.
QTableView* NuevaGrilla(QWidget* padre, const char* nombre, TModeloTabla* modelo, TDataSet& tabla,
                        std::vector<std::string> columnas) {
  auto* g = new QTableView(padre);
  g->setObjectName(nombre);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  g->setModel(modelo);
  auto ajustar = [g, &tabla, columnas] { SoloColumnas(g, tabla, columnas); };
  // A reset can follow a change of the table's fields, so the column choice is applied again each
  // time. With the grid as context, the connection ends when the grid is destroyed.
  QObject::connect(modelo, &QAbstractItemModel::modelReset, g, ajustar);
  ajustar();
  return g;
}

// Detaches the computations' change events for a scope.
class SinComputos {
 public:
  // Only raises the flag that edtCostoChange and edtPrecioChange test; no signal is disconnected
  // and other handlers still run. The former value is restored, not false, so scopes can nest:
  // when MostrarControles ends inside PrepararEdicion, the flag is still true.
  explicit SinComputos(bool& b) : b_(b), antes_(b) { b_ = true; }
  ~SinComputos() { b_ = antes_; }

 private:
  bool& b_;
  bool antes_;
};

}  // namespace

// ---------------------------------------------------------------------------

TfrmNuevoProducto::TfrmNuevoProducto(TkbmMemTable* extendido, QWidget* owner, bool leerBase)
    : TfrmBase(owner), leerBase_(leerBase) {
  setObjectName("frmNuevoProducto");
  setWindowTitle("Productos");
  setMinimumSize(1060, 550);
  resize(1060, 640);
  // Created before the grids, which bind to its tables below. The product id stays empty until
  // PrepararEdicion or PrepararNuevo sets it.
  Lineas = std::make_unique<TLineasProducto>("", extendido);

  // textEdited reports typing only, so filling the editor by code does not call Cambio through
  // this connection.
  auto texto = [this](QWidget* padre, const char* nombre, const char* caption) {
    auto* e = new TKestrovaLiteMaterialEdit(padre);
    e->setObjectName(nombre);
    e->SetTexto(caption);
    connect(e->Edit, &QLineEdit::textEdited, this, [this] { Cambio(); });
    return e;
  };
  // No change signal is connected here. Cost, margin and prices reach Cambio through the computing
  // handlers, and the other four decimal fields are connected once they exist.
  auto decimal = [](QWidget* padre, const char* nombre, const char* caption, int decimales) {
    auto* e = new TKestrovaLiteMaterialFloatSpinEdit(padre);
    e->setObjectName(nombre);
    e->SetTexto(caption);
    e->EditNumero()->DecimalPlaces = decimales;
    e->EditNumero()->SetValue(0);
    return e;
  };
  auto entero = [this](QWidget* padre, const char* nombre, const char* caption) {
    auto* e = new TKestrovaLiteMaterialSpinEdit(padre);
    e->setObjectName(nombre);
    e->SetTexto(caption);
    e->EditNumero()->SetValue(0);
    connect(e->Edit, &QLineEdit::textEdited, this, [this] { Cambio(); });
    return e;
  };
  // Unlike textEdited, toggled also fires when code changes the box, so loading a product can call
  // Cambio; FormShow clears bCambios afterwards.
  auto check = [this](QWidget* padre, const char* nombre, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), padre);
    c->setObjectName(nombre);
    connect(c, &QCheckBox::toggled, this, [this] { Cambio(); });
    return c;
  };
  auto etiqueta = [](QWidget* padre, const char* nombre, const char* caption) {
    auto* l = new QLabel(QString::fromUtf8(caption), padre);
    l->setObjectName(nombre);
    return l;
  };
  // Each entry sits at the index equal to its number, which lets MostrarControles and
  // LeerControles use the index as the printer number directly.
  auto combo09 = [this](QWidget* padre, const char* nombre) {
    auto* c = new QComboBox(padre);
    c->setObjectName(nombre);
    for (int i = 0; i <= 9; ++i) c->addItem(QString::number(i));
    c->setCurrentIndex(0);
    connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { Cambio(); });
    return c;
  };

  // Header with its four buttons at the right.
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("NUEVO PRODUCTO");
  auto* lh = qobject_cast<QBoxLayout*>(Header->layout());
  lh->addStretch(1);
  btnPopup = new QPushButton("i", Header);
  btnPopup->setObjectName("btnPopup");
  btnPopup->setToolTip(QString::fromUtf8("Información del registro"));
  btnHelp = new QPushButton("?", Header);
  btnHelp->setObjectName("btnHelp");
  btnColor = new QPushButton(Header);
  btnColor->setObjectName("btnColor");
  btnColor->setToolTip("Color");
  swFavorito = new QCheckBox("Favorito", Header);
  swFavorito->setObjectName("swFavorito");
  for (QPushButton* b : {btnPopup, btnHelp, btnColor}) {
    b->setFixedSize(32, 32);
    lh->addWidget(b);
  }
  lh->addWidget(swFavorito);

  // The product search of the line tabs, hidden until one searches.
  ProductosGrid = NuevaGrilla(this, "ProductosGrid", modelos_.emplace_back(std::make_unique<TModeloTabla>(Lineas->Productos)).get(),
                              Lineas->Productos, {"sCodProducto", "sNombre", "rPrecioU", "rStock"});
  // back() is still the search grid's model at this point. The line models are appended later, so
  // these titles must be set before that loop.
  modelos_.back()->SetTitulo("sCodProducto", "Codigo");
  modelos_.back()->SetTitulo("sNombre", "Producto");
  modelos_.back()->SetTitulo("rPrecioU", "Precio Unit.");
  modelos_.back()->SetTitulo("rStock", "Stock");
  ProductosGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ProductosGrid->setMaximumHeight(180);
  ProductosGrid->hide();
  ProductosGrid->installEventFilter(this);
  connect(ProductosGrid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    EjecutarAccion("ProductosGridDblClick", [this, i] {
      // AgregarEncontrado takes the table's current record, so the clicked row is made current
      // first: row 0 is record 1.
      Lineas->Productos.SetRecNo(i.row() + 1);
      IdEncontrado = Lineas->Productos.FieldByName("id").AsString();
      AgregarEncontrado();
    });
  });

  // Tabs.
  pcProducto = new QTabWidget(this);
  pcProducto->setObjectName("pcProducto");
  tsReceta = new QWidget;
  tsReceta->setObjectName("tsReceta");
  tsProducto = new QWidget;
  tsProducto->setObjectName("tsProducto");
  tsOpcionales = new QWidget;
  tsOpcionales->setObjectName("tsOpcionales");
  tsAdicionales = new QWidget;
  tsAdicionales->setObjectName("tsAdicionales");
  pcProducto->addTab(tsReceta, "Receta");
  pcProducto->addTab(tsProducto, "Producto");
  pcProducto->addTab(tsOpcionales, "Opcionales");
  pcProducto->addTab(tsAdicionales, "Adicionales");
  pcProducto->setCurrentWidget(tsProducto);

  // "Producto" tab: three columns of fields and the price column.
  QWidget* p = tsProducto;
  cbTipo = new TKestrovaLiteComboBox(p);
  cbTipo->setObjectName("cbTipo");
  // The combo index is used as the product's Tipo in both directions, so reordering kTiposProducto
  // would change the meaning of stored products.
  for (size_t i = 0; i < kTiposProducto.size(); ++i) cbTipo->AddItem(kTiposProducto[i].Codigo, kTiposProducto[i].Caption);
  cbTipo->setCurrentIndex(0);
  edtCodigo = texto(p, "edtCodigo", "Código/PLU");
  edtCodProveedor = texto(p, "edtCodProveedor", "Código Proveedor");
  edtNombre = texto(p, "edtNombre", "Descripción");
  edtPromocion = texto(p, "edtPromocion", "Texto Promoción");
  edtPLUText = texto(p, "edtPLUText", "Texto Panel");
  const char* const nombresEAN[5] = {"edtCodigoBarras", "edtCodigoBarras2", "edtCodigoBarras3", "edtCodigoBarras4",
                                     "edtCodigoBarras5"};
  const char* const captionsEAN[5] = {"Código de Barras", "Código de Barras 2", "Código de Barras 3",
                                      "Código de Barras 4", "Código de Barras 5"};
  for (size_t i = 0; i < 5; ++i) edtCodigoBarras[i] = texto(p, nombresEAN[i], captionsEAN[i]);
  lblFamilia = etiqueta(p, "lblFamilia", "Familia:");
  cbFamilias = new TKestrovaLiteComboBox(p);
  cbFamilias->setObjectName("cbFamilias");
  lblProveedor = etiqueta(p, "lblProveedor", "Proveedor:");
  cbProveedores = new TKestrovaLiteComboBox(p);
  cbProveedores->setObjectName("cbProveedores");
  lblIVA = etiqueta(p, "lblIVA", "Condición de IVA %:");
  cbIVA = new QComboBox(p);
  cbIVA->setObjectName("cbIVA");
  chkIVAExento = check(p, "chkIVAExento", "IVA Exento");
  // Amounts get the configured number of decimals, held between 0 and 4: a setting of 6 gives 4,
  // and -1 gives 0.
  const int dm = std::clamp(LocalPOS.iCantidadDecimales, 0, 4);
  edtImpInterno = decimal(p, "edtImpInterno", "Impuesto Interno $", dm);
  edtDGR = decimal(p, "edtDGR", "Impuesto IIBB %", 4);
  edtCosto = decimal(p, "edtCosto", "Costo", dm);
  edtMargen = decimal(p, "edtMargen", "Margen de Ganancia %", 2);
  edtTopeDescuento = decimal(p, "edtTopeDescuento", "Tope de Descuento %", 2);
  edtUnidadesBulto = decimal(p, "edtUnidadesBulto", "Unidades por bulto", 2);
  for (auto* e : {edtImpInterno, edtDGR, edtTopeDescuento, edtUnidadesBulto})
    connect(e->Edit, &QLineEdit::textEdited, this, [this] { Cambio(); });
  edtDiasStock = entero(p, "edtDiasStock", "Dias Stock");
  edtStockMinimo = entero(p, "edtStockMinimo", "Stock Minimo");
  edtPuntos = entero(p, "edtPuntos", "Puntos Fidelización");
  edtCantOpcionales = entero(p, "edtCantOpcionales", "Cant. Opcionales");
  edtCantMinimaOpc = entero(p, "edtCantMinimaOpc", "Cant. Minima Opc.");
  edtCantMaximaOpc = entero(p, "edtCantMaximaOpc", "Cant. Maxima Opc.");
  chkCantOpcionales = check(p, "chkCantOpcionales", "");
  chkCantMinimaOpc = check(p, "chkCantMinimaOpc", "");
  chkCantMaximaOpc = check(p, "chkCantMaximaOpc", "");
  chkActivo = check(p, "chkActivo", "Activo");
  chkFraccionado = check(p, "chkFraccionado", "Es Fraccionado");
  chkFraccionado->setToolTip("Es Fraccionable o Pesable");
  chkPublicarWeb = check(p, "chkPublicarWeb", "Publicar en web");
  chkOferta = check(p, "chkOferta", "Oferta");
  chkRG532923 = check(p, "chkRG532923", "RG 5329/23");
  chkMostrarEnKiosco = check(p, "chkMostrarEnKiosco", "Mostrar en Kiosco");
  chkFechaEnvasado = check(p, "chkFechaEnvasado", "Imprimir Fecha de Envasado");
  edtDiasVencimiento = entero(p, "edtDiasVencimiento", "Dias Vencimiento");
  edtConsumoPreferente = entero(p, "edtConsumoPreferente", "Consumo Preferente");
  lblImpresora = etiqueta(p, "lblImpresora", "N° de Impresora:");
  cbImpresora = combo09(p, "cbImpresora");
  lblImpresora2 = etiqueta(p, "lblImpresora2", "N° de Impresora 2:");
  cbImpresora2 = combo09(p, "cbImpresora2");
  lblUnidad = etiqueta(p, "lblUnidad", "Unidad:");
  cbUnidad = new QComboBox(p);
  cbUnidad->setObjectName("cbUnidad");
  edtCantidadUMX = entero(p, "edtCantidadUMX", "Cantidad");
  edtAgruparPor = texto(p, "edtAgruparPor", "Agrupar Por");

  scPrecios = new QScrollArea(p);
  scPrecios->setObjectName("scPrecios");
  scPrecios->setWidgetResizable(true);
  auto* precios = new QWidget;
  auto* lp = new QVBoxLayout(precios);
  // The first name has no number and the rest start at 2: index 0 is edtPrecio, index 1 is
  // edtPrecio2 and index 8 is edtPrecio9. The filter goes on the inner editor because that is what
  // receives the focus.
  for (int i = 0; i < 9; ++i) {
    const std::string nombre = i == 0 ? "edtPrecio" : "edtPrecio" + std::to_string(i + 1);
    const std::string caption = i == 0 ? "Precio" : "Precio " + std::to_string(i + 1);
    edtPrecio[static_cast<size_t>(i)] = decimal(precios, nombre.c_str(), caption.c_str(), dm);
    lp->addWidget(edtPrecio[static_cast<size_t>(i)]);
    edtPrecio[static_cast<size_t>(i)]->Edit->installEventFilter(this);
  }
  lp->addStretch(1);
  scPrecios->setWidget(precios);

  auto* g = new QGridLayout(p);
  g->setHorizontalSpacing(12);
  auto fila = [](QWidget* a, QWidget* b) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(a);
    if (b) l->addWidget(b, 1);
    return w;
  };
  // r advances in the call that fills the third column, so the widgets placed before it share its
  // row. The unit row has no third widget and leaves r at 11.
  int r = 0;
  g->addWidget(fila(new QLabel("Tipo:"), cbTipo), r, 0);
  g->addWidget(edtCodigo, r, 1);
  g->addWidget(edtCodProveedor, r++, 2);
  g->addWidget(edtNombre, r, 0, 1, 2);
  g->addWidget(edtPromocion, r++, 2);
  g->addWidget(edtPLUText, r, 0);
  g->addWidget(edtCodigoBarras[0], r, 1);
  g->addWidget(edtCodigoBarras[1], r++, 2);
  g->addWidget(edtCodigoBarras[2], r, 0);
  g->addWidget(edtCodigoBarras[3], r, 1);
  g->addWidget(edtCodigoBarras[4], r++, 2);
  g->addWidget(fila(lblFamilia, cbFamilias), r, 0);
  g->addWidget(fila(lblProveedor, cbProveedores), r, 1);
  g->addWidget(fila(lblIVA, cbIVA), r++, 2);
  g->addWidget(edtImpInterno, r, 0);
  g->addWidget(edtDGR, r, 1);
  g->addWidget(chkIVAExento, r++, 2);
  g->addWidget(edtCosto, r, 0);
  g->addWidget(edtMargen, r, 1);
  g->addWidget(edtTopeDescuento, r++, 2);
  g->addWidget(edtDiasStock, r, 0);
  g->addWidget(edtStockMinimo, r, 1);
  g->addWidget(edtUnidadesBulto, r++, 2);
  g->addWidget(fila(chkCantOpcionales, edtCantOpcionales), r, 0);
  g->addWidget(fila(chkCantMinimaOpc, edtCantMinimaOpc), r, 1);
  g->addWidget(fila(chkCantMaximaOpc, edtCantMaximaOpc), r++, 2);
  g->addWidget(edtDiasVencimiento, r, 0);
  g->addWidget(edtConsumoPreferente, r, 1);
  g->addWidget(edtPuntos, r++, 2);
  g->addWidget(fila(lblImpresora, cbImpresora), r, 0);
  g->addWidget(fila(lblImpresora2, cbImpresora2), r, 1);
  g->addWidget(edtAgruparPor, r++, 2);
  g->addWidget(fila(lblUnidad, cbUnidad), r, 0);
  g->addWidget(edtCantidadUMX, r, 1);
  auto* marcas = new QWidget;
  auto* lm = new QGridLayout(marcas);
  lm->setContentsMargins(0, 0, 0, 0);
  int m = 0;
  for (QCheckBox* c : {chkActivo, chkFraccionado, chkPublicarWeb, chkOferta, chkRG532923, chkMostrarEnKiosco,
                       chkFechaEnvasado}) {
    // Four boxes to a row: the seventh, with m at 6, lands in row 1, column 2.
    lm->addWidget(c, m / 4, m % 4);
    ++m;
  }
  // The unit row did not advance r, so it goes to 12 here. The price column then spans r + 1, or
  // 13 rows, from the top down to the check boxes, and follows when rows are added above.
  g->addWidget(marcas, ++r, 0, 1, 3);
  g->addWidget(scPrecios, 0, 3, r + 1, 1);
  g->setColumnStretch(0, 1);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(2, 1);
  g->setColumnMinimumWidth(3, 200);

  // The line tabs.
  const char* const nombresBuscar[3] = {"edtProductoReceta", "edtProductoOpcionales", "edtProductoAdicionales"};
  const char* const nombresGrilla[3] = {"dbgReceta", "dbgOpcionales", "dbgAdicionales"};
  QWidget* const hojas[3] = {tsReceta, tsOpcionales, tsAdicionales};
  tmrBuscarMovStockItem = new QTimer(this);
  tmrBuscarMovStockItem->setObjectName("tmrBuscarMovStockItem");
  // Each keystroke starts the 50 ms again, so the search runs once typing pauses and not at every
  // letter.
  tmrBuscarMovStockItem->setSingleShot(true);
  tmrBuscarMovStockItem->setInterval(50);
  connect(tmrBuscarMovStockItem, &QTimer::timeout, this,
          [this] { EjecutarAccion("tmrBuscarMovStockItemTimer", [this] { tmrBuscarMovStockItemTimer(); }); });
  // t is the kind of line wherever lines are handled: the index into Lineas->Grillas,
  // edtBuscarLinea and dbgLineas, the value of BusquedaActual and the first argument of
  // CambioLinea. The three arrays above must keep the same order, or a tab would edit another
  // tab's lines.
  for (int t = 0; t < 3; ++t) {
    auto* l = new QVBoxLayout(hojas[t]);
    l->addWidget(new QLabel(QString::fromUtf8("Buscar producto por código, nombre o código de barras:")));
    auto* e = new TKestrovaLiteMaterialEdit(hojas[t]);
    e->setObjectName(nombresBuscar[t]);
    edtBuscarLinea[static_cast<size_t>(t)] = e;
    l->addWidget(e);
    // textChanged also fires for clear(), so emptying the box by code starts the timer too;
    // AgregarEncontrado deals with that shot itself.
    connect(e->Edit, &QLineEdit::textChanged, this, [this, t] {
      BusquedaActual = t;
      tmrBuscarMovStockItem->start();
    });
    e->Edit->installEventFilter(this);
    auto* modelo = static_cast<TModeloTabla*>(
        modelos_
            .emplace_back(std::make_unique<TModeloLineas>(Lineas->Grillas[static_cast<size_t>(t)],
                                                          [this, t](int f) { CambioLinea(t, f); }))
            .get());
    QTableView* grilla = NuevaGrilla(hojas[t], nombresGrilla[t], modelo, Lineas->Grillas[static_cast<size_t>(t)],
                                     {"sNombre", "rCantidad", "bActivo"});
    grilla->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    dbgLineas[static_cast<size_t>(t)] = grilla;
    l->addWidget(grilla, 1);
  }

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");

  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addWidget(ProductosGrid);
  capas->addWidget(pcProducto, 1);
  capas->addWidget(Footer);

  // Actions and bindings; every handler runs inside the action wrapper.
  auto accion = [this](const char* rutina, void (TfrmNuevoProducto::*f)()) {
    return [this, rutina, f] { EjecutarAccion(rutina, [this, f] { (this->*f)(); }); };
  };
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, accion("actOKExecute", &TfrmNuevoProducto::actOKExecute),
                           accion("actCancelarExecute", &TfrmNuevoProducto::actCancelarExecute),
                           {.NombreAceptar = "Ok", .NombreCancelar = "Cancelar", .Footer = Footer});
  actOk = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  connect(Footer->Eliminar, &QAbstractButton::clicked, this, accion("btnEliminarClick", &TfrmNuevoProducto::btnEliminarClick));
  connect(btnPopup, &QAbstractButton::clicked, this, accion("btnPopupClick", &TfrmNuevoProducto::btnPopupClick));
  connect(btnHelp, &QAbstractButton::clicked, this, accion("btnHelpClick", &TfrmNuevoProducto::btnHelpClick));
  connect(btnColor, &QAbstractButton::clicked, this, accion("btnColorClick", &TfrmNuevoProducto::btnColorClick));
  connect(swFavorito, &QCheckBox::clicked, this, accion("swFavoritoClick", &TfrmNuevoProducto::swFavoritoClick));
  // activated fires for a user's choice only. MostrarControles sets the type by code without
  // running cbTipoSelect, which is why FormShow calls it explicitly.
  connect(cbTipo, qOverload<int>(&QComboBox::activated), this, accion("cbTipoSelect", &TfrmNuevoProducto::cbTipoSelect));
  for (QComboBox* c : {static_cast<QComboBox*>(cbFamilias), static_cast<QComboBox*>(cbProveedores), cbIVA, cbUnidad})
    connect(c, qOverload<int>(&QComboBox::activated), this, [this](int) { Cambio(); });
  // The computing signals are joined after the editors have their zeros. From here on, setting the
  // cost, the margin or a price by code fires them, so code that loads values needs a SinComputos
  // scope.
  ConectarComputos();

  // Creation values (step by step as the window is created).
  edtTopeDescuento->EditNumero()->MinValue = 0;
  edtTopeDescuento->EditNumero()->MaxValue = 100;
  edtMargen->EditNumero()->MinValue = 0;
  if (leerBase_)
    for (const std::string& tasa : CargarTasasIVA()) cbIVA->addItem(Q(tasa));
  // The rate "0" is preferred; without it the first rate is taken, and -1 means an empty list. A
  // list of 21 and 10.5 starts at 21.
  const int cero = cbIVA->findText("0");
  cbIVA->setCurrentIndex(cero >= 0 ? cero : (cbIVA->count() > 0 ? 0 : -1));
  std::vector<std::string> unidades;
  CargarUnidadesDeMedida(unidades);
  for (const auto& u : unidades) cbUnidad->addItem(Q(u));
  if (cbUnidad->count() > 0) cbUnidad->setCurrentIndex(0);
  const bool argentina = AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "argentina";
  chkRG532923->setVisible(argentina);
  chkIVAExento->setVisible(argentina);
  edtDGR->setVisible(argentina);
  btnPopup->setVisible(false);
  btnHelp->setVisible(static_cast<bool>(EnlacesCatalogo.MostrarRecorrido));
  // The starting rate goes into Producto because MostrarControles selects from there, and
  // PrepararNuevo carries it over to a new product.
  Producto.TasaIVA = S(cbIVA->currentText());
  {
    SinComputos sin(computando_);
    MostrarControles();
  }
  AplicarTemaFormulario(this);
}

// Takes the window apart in a fixed order: the scanner lets go, the children's signals are cut,
// the views drop their models, and then the models are freed. The base class deletes the child
// widgets only after this class's members are gone, so a late signal would otherwise run a handler
// on destroyed members.
TfrmNuevoProducto::~TfrmNuevoProducto() {
  // The scanner never writes into a freed editor.
  if (EnlacesCatalogo.ApuntarScanner) {
    // An exception leaving a destructor ends the program, so a failure of the link is only logged.
    try {
      EnlacesCatalogo.ApuntarScanner(nullptr);
    } catch (const std::exception& e) {
      LogError(std::string("TfrmNuevoProducto: ") + e.what());
    }
  }
  for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
  // The views live on until the base destructor runs, longer than the models cleared below, so
  // they must not keep pointing at them.
  ProductosGrid->setModel(nullptr);
  for (QTableView* g : dbgLineas) g->setModel(nullptr);
  modelos_.clear();
}

// Names are compared without case. Columnas is filled from the product table by PrepararEdicion or
// PrepararNuevo; before that it is empty and the answer is false for any column.
bool TfrmNuevoProducto::Tiene(const char* columna) const {
  return std::any_of(Columnas.begin(), Columnas.end(),
                     [&](const std::string& c) { return AMinusculas(c) == AMinusculas(columna); });
}

void TfrmNuevoProducto::ConectarComputos() {
  for (auto* e : {edtCosto, edtMargen})
    connect(e->Edit, &QLineEdit::textChanged, this,
            [this] { EjecutarAccion("edtCostoChange", [this] { edtCostoChange(); }); });
  for (auto* e : edtPrecio)
    connect(e->Edit, &QLineEdit::textChanged, this,
            [this] { EjecutarAccion("edtPrecioChange", [this] { edtPrecioChange(); }); });
}

// ---------------------------------------------------------------------------
// Entry.

void TfrmNuevoProducto::PrepararEdicion(TkbmMemTable& productos) {
  SinComputos sin(computando_);
  // This has to happen before the window is shown: FormShow asks Tiene, which reads this list, and
  // loads the lines for the id set below.
  Columnas.clear();
  for (int i = 0; i < productos.FieldCount(); ++i) Columnas.push_back(productos.Fields(i).FieldName());
  bNuevo = false;
  Producto = LeerProductoEditado(productos);
  Lineas->SetIdProducto(Producto.id);
  Lineas->CopiarProductos(productos);
  Header->SetCaption("EDITAR PRODUCTO");
  btnPopup->setVisible(static_cast<bool>(EnlacesCatalogo.MostrarInfoRegistro));
  MostrarControles();
  AplicarTemaFormulario(this);
}

void TfrmNuevoProducto::PrepararNuevo(TkbmMemTable& productos) {
  SinComputos sin(computando_);
  Columnas.clear();
  for (int i = 0; i < productos.FieldCount(); ++i) Columnas.push_back(productos.Fields(i).FieldName());
  bNuevo = true;
  // Starts from a default product and carries over only the rate chosen by the constructor. In
  // Argentina "21" replaces it if the list has it: with rates 0, 10.5 and 21 a new product starts
  // at 21, and elsewhere at 0.
  TProductoEditado p;
  p.TasaIVA = Producto.TasaIVA;
  if (AMinusculas(LocalPOS.sPais) == "argentina" && cbIVA->findText("21") >= 0) p.TasaIVA = "21";
  // The id is made now and not at saving, so Lineas has a product id to work with while the window
  // is open.
  p.id = NuevoGUID();
  p.sCodProducto = ProponerCodigoProducto();
  Producto = p;
  Lineas->SetIdProducto(p.id);
  Lineas->CopiarProductos(productos);
  Header->SetCaption("NUEVO PRODUCTO");
  btnPopup->setVisible(false);
  MostrarControles();
  AplicarTemaFormulario(this);
}

// ---------------------------------------------------------------------------
// Fields.

void TfrmNuevoProducto::MostrarControles() {
  const TProductoEditado& p = Producto;
  // The values arrive one by one, and without the flag each would start a calculation on
  // half-loaded figures: the new cost with the old margin would rewrite the price. With it, the
  // stored cost, margin and prices are shown side by side as loaded.
  SinComputos sin(computando_);
  cbTipo->setCurrentIndex(p.Tipo);
  edtNombre->Edit->setText(Q(p.sNombre));
  edtPromocion->Edit->setText(Q(p.sPromocion));
  edtCodigo->Edit->setText(Q(p.sCodProducto));
  edtCodProveedor->Edit->setText(Q(p.sCodProveedor));
  for (size_t i = 0; i < 5; ++i) edtCodigoBarras[i]->Edit->setText(Q(p.sEAN[i]));
  edtCosto->EditNumero()->SetValue(p.rCostoU);
  edtMargen->EditNumero()->SetValue(p.rMargenGanancia);
  for (size_t i = 0; i < 9; ++i) edtPrecio[i]->EditNumero()->SetValue(p.rPrecioU[i]);
  edtTopeDescuento->EditNumero()->SetValue(p.rTopeDescuento);
  edtPLUText->Edit->setText(Q(p.sPLUText));
  // A rate not among the active taxes is added and selected (NULL: an
  // empty entry).
  int iva = cbIVA->findText(Q(p.TasaIVA));
  // findText looks for the exact text, so "21.00" is not the entry "21" and gets one of its own.
  if (iva < 0) {
    cbIVA->addItem(Q(p.TasaIVA));
    iva = cbIVA->count() - 1;
  }
  cbIVA->setCurrentIndex(iva);
  edtImpInterno->EditNumero()->SetValue(p.rValorImpInterno);
  edtDGR->EditNumero()->SetValue(p.rPorcDGR);
  edtStockMinimo->EditNumero()->SetValue(p.rStockMinimo);
  const std::array<std::pair<QCheckBox*, TKestrovaLiteMaterialSpinEdit*>, 3> opc = {
      {{chkCantOpcionales, edtCantOpcionales}, {chkCantMinimaOpc, edtCantMinimaOpc}, {chkCantMaximaOpc, edtCantMaximaOpc}}};
  const std::array<std::optional<int>, 3> vo = {p.iCantidadOpcionales, p.iCantMinimaOpcionales, p.iCantMaximaOpcionales};
  // The box tells "not set" from zero: no value gives an unchecked box and 0, a stored 0 gives a
  // checked box and 0. LeerControles turns both back the same way.
  for (size_t i = 0; i < 3; ++i) {
    opc[i].first->setChecked(vo[i].has_value());
    opc[i].second->EditNumero()->SetValue(vo[i].value_or(0));
  }
  edtDiasStock->EditNumero()->SetValue(p.iDiasDeStock);
  chkActivo->setChecked(p.bActivo);
  chkFraccionado->setChecked(p.bEsFraccionado);
  chkMostrarEnKiosco->setChecked(p.bMostrarEnKiosco);
  chkFechaEnvasado->setChecked(p.bImprimirFechaEnvasado);
  edtDiasVencimiento->EditNumero()->SetValue(p.iDiasVencimiento);
  edtConsumoPreferente->EditNumero()->SetValue(p.iDiasConsumoPreferente);
  chkPublicarWeb->setChecked(p.bPublicarWeb);
  swFavorito->setChecked(p.bFavorito);
  edtPuntos->EditNumero()->SetValue(p.iPuntosFidelizacion);
  edtUnidadesBulto->EditNumero()->SetValue(p.rCantUnidadesPorBulto);
  // A negative printer number is shown as 0, since index -1 would leave the combo without a
  // selection.
  cbImpresora->setCurrentIndex(std::max(p.iTag, 0));
  cbImpresora2->setCurrentIndex(std::max(p.iTag2, 0));
  cbUnidad->setCurrentIndex(p.sUnidadUMX.empty() && cbUnidad->count() > 0 ? 0 : cbUnidad->findText(Q(p.sUnidadUMX)));
  edtCantidadUMX->EditNumero()->SetValue(p.rCantidadUMX);
  edtAgruparPor->Edit->setText(Q(p.sAgruparPor));
  chkOferta->setChecked(p.bOferta);
  chkRG532923->setChecked(p.bRG532923);
  chkIVAExento->setChecked(p.bIVAExento);
  AplicarColorBoton();
}

void TfrmNuevoProducto::LeerControles() {
  // Overwrites the fields that have an editor and leaves the others, such as the id and sColor, as
  // they are. Editors hidden by FormShow are read as well; they hold what MostrarControles put
  // there.
  TProductoEditado& p = Producto;
  p.Tipo = std::max(cbTipo->currentIndex(), 0);
  p.sNombre = Texto(edtNombre);
  p.sPromocion = Texto(edtPromocion);
  p.sCodProducto = Texto(edtCodigo);
  p.sCodProveedor = Texto(edtCodProveedor);
  for (size_t i = 0; i < 5; ++i) p.sEAN[i] = Texto(edtCodigoBarras[i]);
  p.sPLUText = Texto(edtPLUText);
  p.idFamilia = cbFamilias->GetSelectedID();
  p.idProveedor = cbProveedores->GetSelectedID();
  p.rCostoU = Valor(edtCosto);
  p.rMargenGanancia = Valor(edtMargen);
  for (size_t i = 0; i < 9; ++i) p.rPrecioU[i] = Valor(edtPrecio[i]);
  p.rTopeDescuento = Valor(edtTopeDescuento);
  p.TasaIVA = S(cbIVA->currentText());
  p.bIVAExento = chkIVAExento->isChecked();
  p.rValorImpInterno = Valor(edtImpInterno);
  p.rPorcDGR = Valor(edtDGR);
  p.rStockMinimo = Valor(edtStockMinimo);
  p.iDiasDeStock = Valor(edtDiasStock);
  p.iPuntosFidelizacion = Valor(edtPuntos);
  p.rCantUnidadesPorBulto = Valor(edtUnidadesBulto);
  // The number counts only while its box is checked: 5 beside an unchecked box is stored as no
  // value, neither 5 nor 0.
  const auto opc = [](QCheckBox* c, TKestrovaLiteMaterialSpinEdit* e) {
    return c->isChecked() ? std::optional<int>(Valor(e)) : std::nullopt;
  };
  p.iCantidadOpcionales = opc(chkCantOpcionales, edtCantOpcionales);
  p.iCantMinimaOpcionales = opc(chkCantMinimaOpc, edtCantMinimaOpc);
  p.iCantMaximaOpcionales = opc(chkCantMaximaOpc, edtCantMaximaOpc);
  p.bActivo = chkActivo->isChecked();
  p.bEsFraccionado = chkFraccionado->isChecked();
  p.bPublicarWeb = chkPublicarWeb->isChecked();
  p.bOferta = chkOferta->isChecked();
  p.bRG532923 = chkRG532923->isChecked();
  p.bMostrarEnKiosco = chkMostrarEnKiosco->isChecked();
  p.bImprimirFechaEnvasado = chkFechaEnvasado->isChecked();
  // The spin edits clamp to 0; the typed text decides the range check.
  const auto dias = [](TKestrovaLiteMaterialSpinEdit* e) {
    // A typed "-5" goes on as -5, although the editor's own value would be 0. Text that is no
    // whole number, an empty field included, leaves ok false and falls back to the editor's value.
    bool ok = false;
    const int v = e->Edit->text().trimmed().toInt(&ok);
    return ok ? v : Valor(e);
  };
  p.iDiasVencimiento = dias(edtDiasVencimiento);
  p.iDiasConsumoPreferente = dias(edtConsumoPreferente);
  p.iTag = cbImpresora->currentIndex();
  p.iTag2 = cbImpresora2->currentIndex();
  p.sUnidadUMX = cbUnidad->currentIndex() >= 0 ? S(cbUnidad->currentText()) : std::string();
  p.rCantidadUMX = Valor(edtCantidadUMX);
  p.sAgruparPor = Texto(edtAgruparPor);
  p.bFavorito = swFavorito->isChecked();
}

// id is changed as well as read: an empty one takes the id of the first entry, so the product
// really gets the family or supplier that the combo shows. An id the list lacks selects nothing
// and is left alone, and so is an empty id when the list is empty.
void TfrmNuevoProducto::SeleccionarId(TKestrovaLiteComboBox* combo, std::string& id) {
  if (id.empty() && combo->count() > 0) {
    id = combo->Data(0)->ID;
    combo->setCurrentIndex(0);
  }
  for (int i = 0; i < combo->count(); ++i)
    if (combo->Data(i) != nullptr && combo->Data(i)->ID == id) combo->setCurrentIndex(i);
}

void TfrmNuevoProducto::CargarListas() {
  cbFamilias->ClearItems();
  for (const auto& f : CargarFamilias()) cbFamilias->AddItem(f.id, f.Texto);
  // A Qt combo can select its first entry while it is being filled. Clearing the selection keeps
  // an id that is not in the list from showing up as the first family.
  cbFamilias->setCurrentIndex(-1);
  SeleccionarId(cbFamilias, Producto.idFamilia);
  cbProveedores->ClearItems();
  for (const auto& f : CargarProveedores()) cbProveedores->AddItem(f.id, f.Texto);
  cbProveedores->setCurrentIndex(-1);
  SeleccionarId(cbProveedores, Producto.idProveedor);
}

void TfrmNuevoProducto::FormShow() {
  SinComputos sin(computando_);
  if (leerBase_) CargarListas();
  edtPuntos->setVisible(LocalPOS.bUsarFidelizacion && Tiene("iPuntosFidelizacion"));
  // Stays false for a new product and when reading the permission fails, so the delete button
  // appears only after a positive answer.
  bool borrar = false;
  if (!bNuevo && leerBase_) {
    std::string error;
    try {
      borrar = VerificarPermiso("Productos", "DELETE", "", error);
    } catch (const std::exception& e) {
      LogError(std::string("TfrmNuevoProducto: ") + e.what());
    }
  }
  Footer->Eliminar->setVisible(borrar);
  cbTipoSelect();
  if (!bNuevo && leerBase_) Lineas->CargarTodas();
  const bool discrimina = CondicionDiscriminaIVA(LocalPOS.sCondicionIVA);
  lblIVA->setVisible(discrimina || LocalPOS.bUsarPrecioNeto);
  cbIVA->setVisible(discrimina || LocalPOS.bUsarPrecioNeto);
  if (cbIVA->count() > 0 && cbIVA->currentIndex() < 0) cbIVA->setCurrentIndex(0);
  edtImpInterno->setVisible(discrimina);
  edtDGR->setVisible(discrimina);
  lblImpresora->setVisible(LocalPOS.UsarImpresoraPOSComanda);
  cbImpresora->setVisible(LocalPOS.UsarImpresoraPOSComanda);
  lblImpresora2->setVisible(LocalPOS.UsarImpresoraPOSComanda && Tiene("iTag2"));
  cbImpresora2->setVisible(LocalPOS.UsarImpresoraPOSComanda && Tiene("iTag2"));
  // The first price is not touched. List n sits at index n - 1: with 3 lists configured, indexes 1
  // and 2 are shown and 3 to 8 are hidden.
  for (int n = 2; n <= 9; ++n) edtPrecio[static_cast<size_t>(n - 1)]->setVisible(LocalPOS.iCantidadListasDePrecios >= n);
  edtNombre->Edit->setFocus();
  const bool umx = Tiene("rCantidadUMX");
  lblUnidad->setVisible(umx);
  cbUnidad->setVisible(umx);
  edtCantidadUMX->setVisible(umx);
  edtAgruparPor->setVisible(Tiene("sAgruparPor"));
  chkOferta->setVisible(Tiene("bOferta"));
  // isVisibleTo carries on the constructor's choice by country, so the box stays hidden elsewhere
  // even if the table has the column. isVisible would also depend on whether the window is already
  // on screen.
  chkRG532923->setVisible(chkRG532923->isVisibleTo(this) && Tiene("bRG532923"));
  chkPublicarWeb->setVisible(Tiene("bPublicarWeb"));
  edtPromocion->setVisible(Tiene("sPromocion"));
  edtUnidadesBulto->setVisible(Tiene("rCantUnidadesPorBulto"));
  chkIVAExento->setVisible(chkIVAExento->isVisibleTo(this) && Tiene("bIVAExento"));
  chkFechaEnvasado->setVisible(Tiene("bImprimirFechaEnvasado"));
  edtDiasVencimiento->setVisible(Tiene("iDiasVencimiento"));
  edtConsumoPreferente->setVisible(Tiene("iDiasConsumoPreferente"));
  btnColor->setVisible(Tiene("sColor") && EnlacesCatalogo.ElegirColor);
  AplicarColorBoton();
  // Cleared after the settings above, because cbTipoSelect ends in Cambio and changed boxes call
  // it too. Merely opening a product must not make FormCloseQuery ask about lost changes.
  bCambios = false;
  // The serial scanner types into the first barcode while the editor is up.
  if (EnlacesCatalogo.ApuntarScanner) {
    // A failing scanner link is logged, and the window opens without it.
    try {
      EnlacesCatalogo.ApuntarScanner(edtCodigoBarras[0]->Edit);
    } catch (const std::exception& e) {
      LogError(std::string("TfrmNuevoProducto: ") + e.what());
    }
  }
}

void TfrmNuevoProducto::AplicarColorBoton() {
  btnColor->setStyleSheet(Q("background-color: " + Producto.sColor + "; border: 1px solid #888888;"));
}

// ---------------------------------------------------------------------------
// Handlers.

void TfrmNuevoProducto::cbTipoSelect() {
  // No selection counts as type 0. The rules also depend on whether the product is new, so the
  // same type can behave differently when editing.
  const int tipo = std::max(cbTipo->currentIndex(), 0);
  const TReglasTipo r = ReglasTipoProducto(tipo, bNuevo, std::clamp(LocalPOS.iCantidadDecimales, 0, 4));
  for (QWidget* w : std::initializer_list<QWidget*>{lblProveedor, cbProveedores, edtDGR, chkFraccionado,
                                                     edtCodigoBarras[0], edtCodigoBarras[1], edtCosto, edtMargen,
                                                     edtDiasStock, edtStockMinimo, edtPuntos, edtUnidadesBulto})
    w->setEnabled(r.GrupoHabilitado);
  for (auto* e : edtPrecio) e->setEnabled(r.GrupoHabilitado);
  // These come after the group has been switched because they are its exceptions: the internal tax
  // stays editable for every type, and tpRubro also keeps edtDGR when the group is disabled.
  edtImpInterno->setEnabled(true);
  if (tipo == tpRubro) edtDGR->setEnabled(true);
  edtImpInterno->SetTexto(r.CaptionImpInterno);
  edtImpInterno->EditNumero()->DecimalPlaces = r.DecimalesImpInterno;
  // The tabs are hidden and not removed, so indexOf still finds them and another type can bring
  // them back with their contents.
  pcProducto->setTabVisible(pcProducto->indexOf(tsReceta), r.Receta);
  pcProducto->setTabVisible(pcProducto->indexOf(tsOpcionales), r.Opcionales);
  pcProducto->setTabVisible(pcProducto->indexOf(tsAdicionales), r.Adicionales);
  Cambio();
}

// Derives the first price from cost and margin and leaves the other eight alone. Setting the price
// fires edtPrecioChange, which sees computando_ and returns, so the margin just typed is not
// recalculated from its own result. When PrecioDesdeCosto gives no value, the old price stays.
void TfrmNuevoProducto::edtCostoChange() {
  if (computando_) return;
  SinComputos sin(computando_);
  if (const auto precio = PrecioDesdeCosto(Currency::FromDouble(Valor(edtCosto)), Valor(edtMargen)))
    edtPrecio[0]->EditNumero()->SetValue(precio->ToDouble());
  Cambio();
}

// Works the other way round: a typed price changes the margin and leaves the cost. Prices 2 to 9
// also arrive here, but the calculation reads only the first one.
void TfrmNuevoProducto::edtPrecioChange() {
  if (computando_) return;
  SinComputos sin(computando_);
  edtMargen->EditNumero()->SetValue(
      MargenDesdePrecio(Currency::FromDouble(Valor(edtCosto)), Currency::FromDouble(Valor(edtPrecio[0]))));
  Cambio();
}

void TfrmNuevoProducto::swFavoritoClick() {
  // A blank panel text takes over the product's name; a text already entered is kept.
  if (edtPLUText->Edit->text().trimmed().isEmpty()) edtPLUText->Edit->setText(edtNombre->Edit->text());
  Cambio();
}

void TfrmNuevoProducto::btnColorClick() {
  if (!EnlacesCatalogo.ElegirColor) return;
  // The picker works on a copy, so cancelling it leaves the product's colour alone. The colour has
  // no editor and is stored straight in Producto, where LeerControles does not touch it.
  std::string color = Producto.sColor;
  if (EnlacesCatalogo.ElegirColor(this, color)) {
    Producto.sColor = color;
    AplicarColorBoton();
    Cambio();
  }
}

void TfrmNuevoProducto::btnPopupClick() {
  if (EnlacesCatalogo.MostrarInfoRegistro)
    EnlacesCatalogo.MostrarInfoRegistro(Producto.sOperadorCreacion, Producto.sOperadorModificacion,
                                        Producto.fCreacion, Producto.fModificacion);
}

void TfrmNuevoProducto::btnHelpClick() {
  if (!EnlacesCatalogo.MostrarRecorrido) return;
  // Names such as edtNombre and cbFamilias repeat the object names given in the constructor, so a
  // control renamed there has to be renamed here as well.
  EnlacesCatalogo.MostrarRecorrido(
      this, {{"edtNombre",
              "Para comenzar ingrese el nombre del producto. Los campos con títulos en negrita son obligatorios."},
             {"cbFamilias", "Luego seleccione la Familia a la cual pertenece el producto."},
             {"cbProveedores", "Seleccione el Proveedor para este producto."},
             {"edtPrecio", "Ingrese el precio de venta final para este producto."},
             {"chkFraccionado", "Seleccione si el producto se vende de manera fracionada."},
             {"Guardar", "Para finalizar haga clic en el botón \"Guardar\" para guardar los cambios"}});
}

namespace {

// "Empty fields receive defaults" of GUARDAR and ELIMINAR.
void PonerValoresPorDefecto(TfrmNuevoProducto& f) {
  // Only blank fields are filled: a blank discount limit becomes 100, but a typed 0 stays 0.
  // Filling the cost or the margin fires the computing signals, so both callers hold a SinComputos
  // scope; without it, a blank cost turning into 0 could rewrite the price.
  const std::pair<TKestrovaLiteEditBase*, const char*> defectos[] = {
      {f.edtImpInterno, "0"}, {f.edtDGR, "0"},           {f.edtStockMinimo, "0"},  {f.edtDiasStock, "1"},
      {f.edtCosto, "0"},      {f.edtMargen, "0"},        {f.edtTopeDescuento, "100"}, {f.edtCantOpcionales, "0"},
      {f.edtCantMinimaOpc, "0"}, {f.edtCantMaximaOpc, "0"}};
  for (const auto& [e, v] : defectos)
    if (Vacio(e)) e->Edit->setText(v);
}

}  // namespace

// Accepts the dialog in two passes. The editors are read and checked first; once the check passes,
// blanks are filled and the editors are read again, so that Producto receives those defaults. A
// cancelled or refused check leaves the window open and bCambios as it was.
void TfrmNuevoProducto::actOKExecute() {
  LeerControles();
  TContextoGuardar ctx;
  // A new product already has an id from PrepararNuevo, but the check gets an empty one, which
  // tells it that no stored product is being edited.
  ctx.idEnEdicion = bNuevo ? std::string() : Producto.id;
  ctx.NoRepetirCodigos = LocalPOS.bNoRepetirCodigos;
  ctx.UsarGetin = LocalPOS.bUsarGetin;
  ctx.Confirmar = [](const std::string& titulo, const std::string& texto) {
    return MessageDlg(titulo, texto, mtConfirmation, mbOK | mbCancel) == mrOk;
  };
  const TVerificacion v = VerificarGuardar(Producto, ctx);
  {
    // Code and name go back to the editors as they stand after the check. If they differ from what
    // was typed, the second LeerControles would otherwise overwrite them with the old text.
    SinComputos sin(computando_);
    edtCodigo->Edit->setText(Q(Producto.sCodProducto));
    edtNombre->Edit->setText(Q(Producto.sNombre));
  }
  if (v.Resultado == TResultadoVerificacion::Cancelado) {
    setResult(0);
    return;
  }
  if (v.Resultado == TResultadoVerificacion::Rechazado) {
    MessageDlg("Información", v.Mensaje, mtInformation, mbOK);
    // Foco is looked up as the object name of an editor; when none matches, the focus stays where
    // it is.
    if (auto* w = findChild<TKestrovaLiteEditBase*>(Q(v.Foco))) w->Edit->setFocus();
    return;
  }
  {
    SinComputos sin(computando_);
    PonerValoresPorDefecto(*this);
  }
  LeerControles();
  // Must come before done, which would otherwise ask whether to leave without saving.
  bCambios = false;
  done(1);
}

void TfrmNuevoProducto::actCancelarExecute() { done(2); }

// Closes with 1 just as saving does, and bEliminar tells the two apart in Guardar. There is no
// VerificarGuardar here and bCambios is left alone, so done can still ask about unsaved changes.
void TfrmNuevoProducto::btnEliminarClick() {
  if (MessageDlg(S(QApplication::applicationDisplayName()), "¿Está seguro de que quiere eliminar el producto?",
                 mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  bEliminar = true;
  LeerControles();
  // Taken after LeerControles and before PrepararEliminacion, so it holds what the user typed and
  // none of the values filled in for the deletion.
  const TProductoEditado previo = Producto;
  PrepararEliminacion(Producto);
  {
    SinComputos sin(computando_);
    edtCodigo->Edit->setText(Q(Producto.sCodProducto));
    edtNombre->Edit->setText(Q(Producto.sNombre));
    PonerValoresPorDefecto(*this);
  }
  LeerControles();
  done(1);
  // done lowers bEliminar when the user chooses to stay, so the flag shows here whether the window
  // really closed. After a real close it is still true, and Guardar reads it.
  if (!bEliminar) {
    // The closing question kept the window open: the deletion's fill-in
    // values go too, so a later "GUARDAR" checks what the user typed.
    Producto = previo;
    MostrarControles();
  }
}

// Only "Yes" lets a changed product go; any other answer counts as staying.
bool TfrmNuevoProducto::FormCloseQuery() {
  if (!bCambios) return true;
  return MessageDlg(S(QApplication::applicationDisplayName()), "Hay cambios que se perderán ¿Salir sin guardar?",
                    mtConfirmation, mbYes | mbNo) == mrYes;
}

// Puts the question about unsaved changes before the base class closes the window, whatever the
// result code. The question is modal and runs its own event loop, so done can be called again
// while it is up; cerrando_ sends such a call straight to the base and avoids a second question.
void TfrmNuevoProducto::done(int r) {
  if (!cerrando_) {
    cerrando_ = true;
    const bool salir = FormCloseQuery();
    cerrando_ = false;
    if (!salir) {
      // The window stays open; a pending deletion is dropped, so a later
      // "GUARDAR" stores a live product.
      bEliminar = false;
      return;
    }
  }
  TfrmBase::done(r);
}

// ---------------------------------------------------------------------------
// Line tabs.

void TfrmNuevoProducto::tmrBuscarMovStockItemTimer() {
  // Enter and AgregarEncontrado call this directly, so a shot still pending is stopped before it
  // can repeat the search.
  tmrBuscarMovStockItem->stop();
  if (BusquedaActual < 0) return;
  const TBusquedaLinea b = InterpretarBusquedaLinea(Texto(edtBuscarLinea[static_cast<size_t>(BusquedaActual)]));
  // The typed text can carry a quantity beside the search term; it is remembered until
  // AgregarEncontrado adds the line.
  CantidadBusqueda = b.Cantidad;
  // Without a search term the results and the found id are dropped together, so Enter in an empty
  // box cannot add the product of the previous search.
  if (b.Texto.empty()) {
    ProductosGrid->hide();
    Lineas->LimpiarBusqueda();
    IdEncontrado.clear();
    return;
  }
  IdEncontrado = Lineas->Buscar(b.Texto);
  ProductosGrid->show();
}

void TfrmNuevoProducto::AgregarEncontrado() {
  // What gets added is the current record of Productos; IdEncontrado only tells that there is
  // something to add. Callers must therefore put the cursor on the chosen product first.
  if (BusquedaActual < 0 || IdEncontrado.empty() || Lineas->Productos.IsEmpty()) return;
  ProductosGrid->hide();
  const std::string id = Lineas->Productos.FieldByName("id").AsString();
  const std::string nombre = Lineas->Productos.FieldByName("sNombre").AsString();
  std::string error;
  const TResultadoLinea r = Lineas->Agregar(BusquedaActual, id, nombre, CantidadBusqueda, error);
  if (r == TResultadoLinea::Repetida)
    MessageDlg("Información", "El insumo ya fue agregado anteriormente.", mtInformation, mbOK);
  if (!error.empty()) MessageDlg("Error", error, mtError, mbOK);
  // A repeated product leaves the search text and the quantity in place, so the user can correct
  // them; the results are already hidden.
  if (r == TResultadoLinea::Repetida) return;
  CantidadBusqueda = 1;
  TKestrovaLiteMaterialEdit* e = edtBuscarLinea[static_cast<size_t>(BusquedaActual)];
  e->Edit->clear();
  // clear() has just started the timer. Running the search now, on the empty text, stops it and
  // resets the results at once.
  tmrBuscarMovStockItemTimer();
  e->Edit->setFocus();
}

// Called by the line model once the row is posted; tipo is the tab's index and fila the zero-based
// row.
void TfrmNuevoProducto::CambioLinea(int tipo, int fila) {
  std::string error;
  Lineas->CambiarLinea(tipo, fila, error);
  if (!error.empty()) MessageDlg("Error", error, mtError, mbOK);
}

// Watches the nine price editors, the three search boxes and the result grid. Returning true
// swallows a key, which keeps Enter and Escape from reaching the dialog; false leaves the key to
// the control itself.
bool TfrmNuevoProducto::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    // A price field entered: the price column scrolls it into view.
    for (auto* e : edtPrecio)
      if (objeto == e->Edit) scPrecios->ensureWidgetVisible(e);
  }
  if (evento->type() != QEvent::KeyPress) return TfrmBase::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  int tipo = -1;
  for (int t = 0; t < 3; ++t)
    if (objeto == edtBuscarLinea[static_cast<size_t>(t)]->Edit) tipo = t;
  const bool enGrilla = objeto == ProductosGrid;
  if (tipo < 0 && !enGrilla) return TfrmBase::eventFilter(objeto, evento);
  // While the result grid has the focus, BusquedaActual keeps the tab of the last search, because
  // that tab receives the product.
  if (tipo >= 0) BusquedaActual = tipo;
  switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EjecutarAccion(enGrilla ? "ProductosGridKeyDown" : "edtProductoRecetaKeyDown", [this, enGrilla] {
        if (enGrilla) {
          const QModelIndex i = ProductosGrid->currentIndex();
          // The arrow keys inside the grid are left to the grid and move its current row, so the
          // table's cursor is brought there before the id is read.
          if (i.isValid()) Lineas->Productos.SetRecNo(i.row() + 1);
          IdEncontrado = Lineas->Productos.IsEmpty() ? "" : Lineas->Productos.FieldByName("id").AsString();
        } else {
          // Enter does not wait for the 50 ms. A barcode reader can send the code and Enter faster
          // than that, and the results would still belong to the earlier text.
          tmrBuscarMovStockItemTimer();
        }
        AgregarEncontrado();
      });
      return true;
    case Qt::Key_Escape:
      // Only puts the results away; the key is used up here, so Escape in a search box or in the
      // results does not close the window.
      ProductosGrid->hide();
      return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
      // From the search box the arrows walk through the visible results while the focus stays in
      // the box. In the grid, or with no results shown, the control handles the key itself.
      if (!ProductosGrid->isVisible() || enGrilla) return false;
      // The limits keep RecNo between 1 and RecordCount: on record 3 of 3, Down moves nothing and
      // row 2 stays selected.
      if (k->key() == Qt::Key_Down && Lineas->Productos.RecNo() < Lineas->Productos.RecordCount())
        Lineas->Productos.Next();
      if (k->key() == Qt::Key_Up && Lineas->Productos.RecNo() > 1) Lineas->Productos.Prior();
      if (!Lineas->Productos.IsEmpty()) IdEncontrado = Lineas->Productos.FieldByName("id").AsString();
      ProductosGrid->selectRow(Lineas->Productos.RecNo() - 1);
      return true;
    default:
      return TfrmBase::eventFilter(objeto, evento);
  }
}

// ---------------------------------------------------------------------------
// Entry routines.

namespace {

// Runs after the window has closed but while f still exists, since it needs its Producto and both
// flags. A failed write is reported and passed on to the caller; the window is not opened again.
TResultadoGuardarProducto Guardar(TfrmNuevoProducto& f, TkbmMemTable& productos) {
  TResultadoGuardarProducto r = GuardarProductoEditado(productos, f.Producto, f.bNuevo, f.bEliminar);
  if (!r.Guardado)
    MessageDlg("Editar Producto - Error", "Error guardando el producto: \n" + r.Error, mtError, mbOK);
  return r;
}

}  // namespace

// Gives an empty result when the table has no product to edit or the window closes with anything
// but 1. PrepararEdicion comes before exec because showing the window relies on the loaded
// product.
TResultadoGuardarProducto EditarProducto(TkbmMemTable& productos, TkbmMemTable* extendido, QWidget* owner) {
  if (!productos.Active() || productos.IsEmpty()) return {};
  TfrmNuevoProducto f(extendido, owner);
  f.PrepararEdicion(productos);
  if (f.exec() != 1) return {};
  return Guardar(f, productos);
}

// Has no test for an empty table, so the first product can be entered this way too.
TResultadoGuardarProducto NuevoProducto(TkbmMemTable& productos, TkbmMemTable* extendido, QWidget* owner) {
  TfrmNuevoProducto f(extendido, owner);
  f.PrepararNuevo(productos);
  if (f.exec() != 1) return {};
  return Guardar(f, productos);
}
