/*
 * Edits one button of a customisable panel: its kind of action, text, colour, shortcut, value and
 * the record it stands for. FormShow loads the working tables and copies the button into the
 * controls, then MostrarSelectorAccion brings up the chooser that fits the kind. From there,
 * moving through a grid, typing a value or picking from a list rewrites the text field. The kind
 * is the row of the action combo, and GrillaDeTipo and TablaDeTipo map it to a grid and its table.
 * The button is changed in one place, Aplicar, which done calls when the answer is OK; afterwards
 * the form deletes itself.
 */
#include "ui/uEditarBotonPanelPersonalizable.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QPainter>
#include <QVBoxLayout>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "data/uTablasMemoria.h"
#include "platform/ArchivoPosix.h"
#include "platform/Json.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uMessageDlg.h"
#include "ui/uPanelPersonalizable.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

namespace {

// The position in this array is the kind's number: the combo is filled in this order and its row
// is compared with the tbp constants and stored as the button's tag. Reordering the names would
// change the meaning of saved buttons.
const char* const kTipos[] = {"Producto",      "Cliente",      "Familia",     "Rubro",
                              "Ingresos",      "Egresos",      "Descuentos",  "Lista",
                              "Pago Efectivo", "Pago Tarjeta", "Pago Cheque", "Pago Transferencia"};

// The iCuota > 0 test sits in the join and not in the WHERE, so a payment type without such
// instalments still gives one row, with id and iCuota null. A type with instalments 3 and 6 gives
// two rows.
constexpr const char* kConsultaTarjetas =
    "SELECT CuotasXCondPago.id,\n"
    " TiposCondPago.sDescripcion as sDescripcion,\n"
    " CuotasXCondPago.iCuota as iCuota\n"
    " FROM TiposCondPago\n"
    " LEFT JOIN CuotasXCondPago ON TiposCondPago.sCondPago = CuotasXCondPago.sCondPago\n"
    "                    AND CuotasXCondPago.iCuota > 0\n"
    " WHERE TiposCondPago.iTipo IN (1,2)\n"
    " AND TiposCondPago.bActivo <> 'F'\n"
    " AND TiposCondPago.DeletedOn IS NULL\n"
    " ORDER BY TiposCondPago.sDescripcion, CuotasXCondPago.iCuota";

// A column the table lacks reads as empty text, so a filter that asks for bActivo = "T" rejects
// its rows instead of failing.
std::string Campo(const TDataSet& t, const char* nombre) {
  const TField* f = t.FindField(nombre);
  return f ? f->AsString() : std::string();
}

// The preset filters of the kinds, as the data set's predicates.
TDataSet::Filtro FiltroPredefinido(int tipo) {
  switch (tipo) {
    case tbpProducto:
      // Products and the "U" rows share one table. This predicate leaves out "I" and "U", and the
      // one for tbpRubro keeps just the "U" rows, so the two kinds show separate parts of it.
      return [](const TDataSet& t) {
        const std::string tp = Campo(t, "sTipoProducto");
        return tp != "I" && tp != "U" && Campo(t, "bActivo") == "T";
      };
    case tbpRubro:
      return [](const TDataSet& t) { return Campo(t, "sTipoProducto") == "U" && Campo(t, "bActivo") == "T"; };
    case tbpIngresos:
    case tbpEgresos: {
      // Captured by value in the predicate, which the table keeps after this function has
      // returned. Income takes the rows with iSumaResta "1", expenses those with "-1".
      const std::string signo = tipo == tbpIngresos ? "1" : "-1";
      return [signo](const TDataSet& t) {
        return Campo(t, "iTipo") == "0" && Campo(t, "iSumaResta") == signo && Campo(t, "bActivo") == "T";
      };
    }
    // An empty predicate means no filter; Filtrar turns filtering off when it receives one.
    default: return nullptr;
  }
}

void Filtrar(TkbmMemTable& t, TDataSet::Filtro f) {
  // A table that was not loaded is left alone, so callers need not check before filtering.
  if (!t.Active()) return;
  t.SetFilter(f);
  t.SetFiltered(static_cast<bool>(f));
  t.Refresh();
  // The record that was current may have been filtered out, so the cursor goes to the first one
  // that remains.
  t.First();
}

}  // namespace

TColorButton::TColorButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  connect(this, &QAbstractButton::clicked, this, &TColorButton::Elegir);
}

void TColorButton::SetButtonColor(const QColor& c) {
  ButtonColor = c;
  update();
}

void TColorButton::Elegir() {
  const QColor c = QColorDialog::getColor(ButtonColor, this, "Color");
  // Cancelling the colour dialog returns an invalid colour, and the current one is then kept.
  if (c.isValid()) SetButtonColor(c);
}

void TColorButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.setBrush(ButtonColor);
  // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres, so the border is not
  // cut off at the widget's edge.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// Builds the controls, their layout and the signal connections. The tables are still empty at this
// point; FormShow fills them.
TfrmEditarBotonPanelPersonalizable::TfrmEditarBotonPanelPersonalizable(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmEditarBotonPanelPersonalizable");
  setWindowTitle(QString::fromUtf8("Editar Botón Panel Personalizable"));
  resize(496, 465);

  Header = new TKestrovaLiteFormHeader(this);
  Header->SetCaption("Editar Botón");
  Header->Etiqueta->setText(QString::fromUtf8("Editar Botón"));

  cbListaAcciones = new TKestrovaLiteComboBox(this);
  cbListaAcciones->setObjectName("cbListaAcciones");
  for (int i = 0; i < 12; ++i) cbListaAcciones->AddItem(std::to_string(i), kTipos[i]);
  edTexto = new QLineEdit(this);
  edTexto->setObjectName("edTexto");
  // QLineEdit also cuts text set from code to this length, so long record names arrive shortened.
  // "Descuento de 100%" is exactly 17 characters.
  edTexto->setMaxLength(17);
  ColorButton1 = new TColorButton(this);
  ColorButton1->setObjectName("ColorButton1");
  ColorButton1->SetButtonColor(QColor(166, 202, 240));
  cbAccesoRapido = new TKestrovaLiteComboBox(this);
  cbAccesoRapido->setObjectName("cbAccesoRapido");
  sedValor = new TLiteFloatSpinEdit(this);
  sedValor->setObjectName("sedValor");
  sedValor->DecimalPlaces = 0;
  sedValor->MinValue = 1;
  sedValor->SetValue(1);
  edBuscar = new QLineEdit(this);
  edBuscar->setObjectName("edBuscar");
  edBuscar->setMaxLength(17);

  Selectores = new QStackedWidget(this);
  ProductosGrid = NuevaGrilla("ProductosGrid", Productos, {{"sCodProducto", "Codigo"}, {"sNombre", "Producto"}});
  ClienteGrid = NuevaGrilla(
      "ClienteGrid", Clientes,
      {{"sCodCliente", "Codigo"}, {"sRazonSocial", "Nombre"}, {"sDomicilio", "Domicilio"}, {"sTelefono", "Telefono"}});
  FamiliaGrid = NuevaGrilla("FamiliaGrid", Familias, {{"sFamilia", "Nombre"}});
  TiposMovCajaGrid = NuevaGrilla("TiposMovCajaGrid", TiposMovCaja, {{"sTipoMovCaja", "Nombre"}});
  TarjetasGrid = NuevaGrilla("TarjetasGrid", Tarjetas, {{"sDescripcion", "Tarjeta"}, {"iCuota", "Cuotas"}});
  lbListas = new TKestrovaLiteListBox(this);
  lbListas->setObjectName("lbListas");
  lbPestanias = new TKestrovaLiteListBox(this);
  lbPestanias->setObjectName("lbPestanias");
  for (QWidget* w : std::initializer_list<QWidget*>{ProductosGrid, ClienteGrid, FamiliaGrid, TiposMovCajaGrid,
                                                    TarjetasGrid, lbListas, lbPestanias})
    Selectores->addWidget(w);
  // The blank page for kinds without a chooser. MostrarSelectorAccion reaches it as the last page,
  // so new pages must be added before it.
  auto* vacio = new QWidget(this);
  Selectores->addWidget(vacio);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  Footer->Cancelar->hide();
  Footer->Guardar->setText("OK");

  auto* campos = new QFormLayout;
  campos->setContentsMargins(16, 8, 16, 4);
  campos->setVerticalSpacing(6);
  campos->addRow(QString::fromUtf8("Acción:"), cbListaAcciones);
  campos->addRow("Texto:", edTexto);
  campos->addRow("Color:", ColorButton1);
  campos->addRow(QString::fromUtf8("Acceso rápido:"), cbAccesoRapido);
  campos->addRow("Valor:", sedValor);
  campos->addRow("Buscar:", edBuscar);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  capas->addWidget(Header);
  capas->addLayout(campos);
  auto* zonaSelector = new QVBoxLayout;
  zonaSelector->setContentsMargins(16, 4, 16, 8);
  zonaSelector->addWidget(Selectores);
  capas->addLayout(zonaSelector, 1);
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actOKExecute(); }, [this] { actCancelExecute(); },
      {.NombreAceptar = "actOK", .NombreCancelar = "actCancel", .Footer = Footer, .FooterCancela = false});
  actOK = acciones.Aceptar;
  actCancel = acciones.Cancelar;

  // Connected after the combo has been filled, so filling it does not trigger the selector. While
  // FormShow copies the button, mostrando_ holds the handler back, and FormShow then calls the
  // selector itself once.
  connect(cbListaAcciones, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    if (!mostrando_) MostrarSelectorAccion();
  });
  connect(sedValor, &QLineEdit::textChanged, this, [this] { AlCambiarValor(); });
  connect(edBuscar, &QLineEdit::textChanged, this, [this] { AlBuscar(); });
  // Both list boxes share this handler: the picked entry's text becomes the button's text.
  auto alElegirEnLista = [this](TKestrovaLiteListBox*, const TKestrovaLiteListBoxData& d) {
    edTexto->setText(QString::fromStdString(d.Text));
  };
  lbListas->OnSelectItem = alElegirEnLista;
  lbPestanias->OnSelectItem = alElegirEnLista;

  // The product lists' names, from the lists file of the account.
  const std::string archivoListas = ObtenerDirectorioApp() + CuentaActual.Get() + "_listas.json";
  // A missing file just leaves the list empty, and a file that cannot be read or parsed is logged,
  // so the form opens in both cases.
  if (std::filesystem::exists(archivoListas)) {
    try {
      const auto doc = TextoAJson(LeerArchivoCompleto(archivoListas));
      if (doc.is_object() && doc.contains("listas") && doc["listas"].is_array())
        for (const auto& l : doc["listas"]) {
          const std::string nombre = l.is_string() ? l.get<std::string>() : std::string();
          lbListas->AddItem(nombre, nombre);
        }
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmEditarBotonPanelPersonalizable/" + archivoListas, e.what());
    }
  }
  AplicarTemaFormulario(this);
}

TfrmEditarBotonPanelPersonalizable::~TfrmEditarBotonPanelPersonalizable() {
  // The controls go after this part of the form: none may call back into it
  // while they are taken down.
  for (QObject* hijo : findChildren<QObject*>()) QObject::disconnect(hijo, nullptr, this, nullptr);
  // These callbacks are plain function members and not Qt connections, so disconnecting signals
  // does not reach them; they hold a pointer to this form.
  lbListas->OnSelectItem = nullptr;
  lbPestanias->OnSelectItem = nullptr;
  // The views go before the models, the models before the tables.
  for (QTableView* g : {ProductosGrid, ClienteGrid, FamiliaGrid, TiposMovCajaGrid, TarjetasGrid}) g->setModel(nullptr);
  modelos_.clear();
}

// Makes a grid over one of the form's tables. The table is captured by reference in the handlers
// and must outlive the grid; the model is owned by modelos_, because setModel does not take
// ownership.
QTableView* TfrmEditarBotonPanelPersonalizable::NuevaGrilla(
    const char* nombre, TkbmMemTable& tabla, const std::vector<std::pair<std::string, QString>>& columnas) {
  auto* g = new QTableView(this);
  g->setObjectName(nombre);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  auto modelo = std::make_unique<TModeloTabla>(tabla);
  for (const auto& [campo, titulo] : columnas) modelo->SetTitulo(campo, titulo);
  g->setModel(modelo.get());
  // Only the chooser's columns show, in their order.
  auto soloColumnas = [g, &tabla, columnas] {
    for (int i = 0; i < tabla.FieldCount(); ++i) g->setColumnHidden(i, true);
    int visual = 0;
    for (const auto& c : columnas) {
      const int i = tabla.IndiceCampo(c.first);
      // A column that the table lacks is skipped without using up a position, so the ones after it
      // close the gap.
      if (i < 0) continue;
      g->setColumnHidden(i, false);
      // Moves the column to the next place from the left. If sCodProducto is field 4 and sNombre
      // field 2, they still show as first and second.
      g->horizontalHeader()->moveSection(g->horizontalHeader()->visualIndex(i), visual++);
    }
  };
  // A reset or a layout change can bring columns back or alter their order, so the choice of
  // columns is applied again after each.
  connect(modelo.get(), &QAbstractItemModel::modelReset, g, soloColumnas);
  connect(modelo.get(), &QAbstractItemModel::layoutChanged, g, soloColumnas);
  // The selection model exists from setModel on, and a new model would bring a new one, so this
  // connection has to come after setModel.
  connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, g, &tabla](const QModelIndex& actual) {
            if (!actual.isValid() || !tabla.Active()) return;
            // Rows count from 0 and record numbers from 1: row 4 is record 5. The cursor is moved
            // only when it is elsewhere, as when the row was selected from the table's own
            // position.
            if (tabla.RecNo() != actual.row() + 1) tabla.SetRecNo(actual.row() + 1);
            // Two kinds can share a grid, so the chosen kind decides which one applies. A row
            // change in a grid that does not belong to the chosen kind leaves the text alone.
            for (int tipo = 0; tipo < 12; ++tipo)
              if (GrillaDeTipo(tipo) == g && TipoElegido() == tipo) {
                AlMoverseEnGrilla(tipo);
                break;
              }
          });
  modelos_.push_back(std::move(modelo));
  return g;
}

// Returns nullptr for the kinds that do not pick a record from a table, such as discounts, lists
// and cash. Aplicar relies on that to decide whether the button stores a record id.
QTableView* TfrmEditarBotonPanelPersonalizable::GrillaDeTipo(int tipo) const {
  switch (tipo) {
    case tbpProducto:
    case tbpRubro: return ProductosGrid;
    case tbpCliente: return ClienteGrid;
    case tbpFamilia: return FamiliaGrid;
    case tbpIngresos:
    case tbpEgresos: return TiposMovCajaGrid;
    case tbpPagoTarjeta: return TarjetasGrid;
    default: return nullptr;
  }
}

// Must name a table for each kind that has a grid in GrillaDeTipo: MostrarSelectorAccion uses the
// table without a null check once it has found the grid.
TkbmMemTable* TfrmEditarBotonPanelPersonalizable::TablaDeTipo(int tipo) {
  switch (tipo) {
    case tbpProducto:
    case tbpRubro: return &Productos;
    case tbpCliente: return &Clientes;
    case tbpFamilia: return &Familias;
    case tbpIngresos:
    case tbpEgresos: return &TiposMovCaja;
    case tbpPagoTarjeta: return &Tarjetas;
    default: return nullptr;
  }
}

// With nothing selected the combo gives -1, which counts as kind 0 here.
int TfrmEditarBotonPanelPersonalizable::TipoElegido() const { return std::max(0, cbListaAcciones->currentIndex()); }

std::string TfrmEditarBotonPanelPersonalizable::CampoActual(int tipo, const std::string& campo) {
  TkbmMemTable* t = TablaDeTipo(tipo);
  // Without a current record there is no value, and the result is empty text.
  if (!t || !t->Active() || t->IsEmpty()) return {};
  const TField* f = t->FindField(campo);
  return f ? f->AsString() : std::string();
}

std::string TfrmEditarBotonPanelPersonalizable::AjustarTextoTarjeta(const std::string& descripcion, int cuotas) {
  const QString sufijo = " - " + QString::number(cuotas);
  // Room left for the description after the suffix, within the 17 characters of edTexto. For 3
  // instalments " - 3" takes 4 and leaves 13; for 12, " - 12" takes 5 and leaves 12.
  const int lugar = std::max<int>(0, 17 - int(sufijo.size()));
  QString d = QString::fromStdString(descripcion).left(lugar);
  // Padding the description lines the instalment numbers up at the right: "Credito" with 3 becomes
  // "Credito", 6 spaces and " - 3", 17 characters in all.
  d = d.leftJustified(lugar, ' ') + sufijo;
  while (!d.isEmpty() && d.back().isSpace()) d.chop(1);
  return d.toStdString();
}

std::string TfrmEditarBotonPanelPersonalizable::FiltroBusqueda(const std::string& campo, const std::string& texto) {
  const QString buscado = QString::fromStdString(texto).trimmed();
  if (buscado.isEmpty()) return {};
  std::string filtro;
  // Each word becomes a condition of its own, joined by AND: "pan dulce" on sNombre gives (sNombre
  // LIKE '*pan*') AND (sNombre LIKE '*dulce*'). Repeated blanks produce empty words, which are
  // skipped.
  for (const QString& palabra : buscado.split(' ')) {
    if (palabra.isEmpty()) continue;
    QString p = palabra;
    // A quote inside a word is doubled so that it does not end the quoted pattern.
    p.replace("'", "''");
    if (!filtro.empty()) filtro += " AND ";
    filtro += "(" + campo + " LIKE '*" + p.toStdString() + "*')";
  }
  return filtro;
}

void TfrmEditarBotonPanelPersonalizable::LlenarAccesosRapidos() {
  cbAccesoRapido->ClearItems();
  // Shortcuts already taken by the actions of the widgets that hold this button's action. The
  // button's own shortcut is among them, so the loops below leave it out.
  QList<QKeySequence> usados;
  if (Boton && Boton->Accion)
    for (QObject* o : Boton->Accion->associatedObjects())
      if (auto* lista = qobject_cast<QWidget*>(o))
        for (QAction* a : lista->actions())
          if (!a->shortcut().isEmpty()) usados << a->shortcut();
  // The blank entry comes first and means no shortcut; FormShow falls back to row 0 when the
  // stored one is not in the list.
  cbAccesoRapido->AddItem("", "");
  auto agregar = [&](const QString& texto) {
    const QKeySequence k = QKeySequence::fromString(texto, QKeySequence::PortableText);
    if (!usados.contains(k)) cbAccesoRapido->AddItem(texto.toStdString(), texto.toStdString());
  };
  // Offers Ctrl+0 to Ctrl+9 and then Ctrl+F1 to Ctrl+F12, less those in use.
  for (int i = 0; i <= 9; ++i) agregar("Ctrl+" + QString::number(i));
  for (int i = 1; i <= 12; ++i) agregar("Ctrl+F" + QString::number(i));
  // The button's current shortcut goes back in at the end, so that it can be kept.
  if (Boton && !Boton->ShortCutText.empty() && Boton->ShortCutText != "Unknown")
    cbAccesoRapido->AddItem(Boton->ShortCutText, Boton->ShortCutText);
}

void TfrmEditarBotonPanelPersonalizable::FormShow() {
  mostrando_ = true;
  // The working tables, unless the host filled them already.
  for (auto [nombre, tabla] : {std::pair<const char*, TkbmMemTable*>{"Familias", &Familias},
                               {"Productos", &Productos},
                               {"Clientes", &Clientes},
                               {"TiposMovCaja", &TiposMovCaja}})
    if (!tabla->Active()) CargarTablaEnMemoria(nombre, *tabla);
  // The cards come from a query that joins two tables, so they are loaded apart from the ones read
  // by name.
  if (!Tarjetas.Active()) CargarQueryDesdeFS(kConsultaTarjetas, Tarjetas);

  LlenarAccesosRapidos();
  if (Boton) {
    const int i = cbAccesoRapido->findText(QString::fromStdString(Boton->ShortCutText));
    cbAccesoRapido->setCurrentIndex(std::max(0, i));
    sedValor->SetValue(Boton->Value);
    edTexto->setText(Boton->Caption());
    const int tipo = Tag(Boton);
    // A host can fix the kind by selecting it and disabling the combo; the button's tag then does
    // not override it. A tag outside 0 to 11 selects kind 0.
    if (cbListaAcciones->isEnabled() || cbListaAcciones->currentIndex() < 0)
      cbListaAcciones->setCurrentIndex(tipo >= 0 && tipo < 12 ? tipo : 0);
    ColorButton1->SetButtonColor(Boton->Color);
  }
  mostrando_ = false;
  MostrarSelectorAccion();
  const int tipo = TipoElegido();
  // For kinds with a grid, Hint holds the id of the chosen record, as Aplicar stored it. This runs
  // after the selector because filtering moves the cursor to the first record.
  if (Boton && GrillaDeTipo(tipo)) Posicionar(tipo, Boton->Hint);
}

void TfrmEditarBotonPanelPersonalizable::Posicionar(int tipo, const std::string& id) {
  TkbmMemTable* t = TablaDeTipo(tipo);
  QTableView* g = GrillaDeTipo(tipo);
  if (!t || !g || !t->Active() || !t->FindField("id")) return;
  // An id that is not found leaves the selection as the selector set it.
  if (t->Locate("id", {TValor::Texto(id)})) {
    g->selectRow(t->RecNo() - 1);
    // Called directly because selectRow sends no row change when that row is already the current
    // one.
    AlMoverseEnGrilla(tipo);
  }
}

void TfrmEditarBotonPanelPersonalizable::MostrarSelectorAccion() {
  const int tipo = TipoElegido();
  // The value field is disabled first and enabled again for discounts alone; AlCambiarValor
  // ignores changes while it is disabled.
  sedValor->setEnabled(false);
  Selectores->setCurrentIndex(Selectores->count() - 1);
  // Each kind's chooser starts from its preset filter.
  if (TkbmMemTable* t = TablaDeTipo(tipo)) Filtrar(*t, FiltroPredefinido(tipo));
  if (QTableView* g = GrillaDeTipo(tipo)) {
    Selectores->setCurrentWidget(g);
    // The grid's row follows the table's cursor, record 1 being row 0. An empty or unloaded table
    // has nothing to select.
    if (TablaDeTipo(tipo)->Active() && !TablaDeTipo(tipo)->IsEmpty()) g->selectRow(TablaDeTipo(tipo)->RecNo() - 1);
  }
  switch (tipo) {
    case tbpProducto: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sNombre"))); break;
    case tbpCliente: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sRazonSocial"))); break;
    case tbpFamilia: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sFamilia"))); break;
    case tbpDescuentos:
      edTexto->setText("Descuento");
      sedValor->setEnabled(true);
      break;
    case tbpLista: Selectores->setCurrentWidget(lbListas); break;
    case tbpPagoEfectivo: edTexto->setText("EFECTIVO"); break;
    // A card needs both the text and the number of instalments, which the grid handler works out
    // together.
    case tbpPagoTarjeta: AlMoverseEnGrilla(tipo); break;
    case tbpPagoCheque: edTexto->setText("CHEQUE"); break;
    case tbpPagoTransferencia: edTexto->setText("TRANSFERENCIA"); break;
    default: break;
  }
}

void TfrmEditarBotonPanelPersonalizable::AlMoverseEnGrilla(int tipo) {
  TkbmMemTable* t = TablaDeTipo(tipo);
  if (!t || !t->Active() || t->IsEmpty()) return;
  switch (tipo) {
    case tbpProducto:
    case tbpRubro: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sNombre"))); break;
    case tbpCliente: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sRazonSocial"))); break;
    case tbpFamilia: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sFamilia"))); break;
    case tbpIngresos:
    case tbpEgresos: edTexto->setText(QString::fromStdString(CampoActual(tipo, "sTipoMovCaja"))); break;
    case tbpPagoTarjeta: {
      const TField* c = t->FindField("iCuota");
      // A card row without instalments has a null iCuota, which counts as 0 and gives a text
      // ending in " - 0".
      const int cuotas = c && !c->IsNull() ? c->AsInteger() : 0;
      edTexto->setText(QString::fromStdString(AjustarTextoTarjeta(CampoActual(tipo, "sDescripcion"), cuotas)));
      sedValor->SetValue(cuotas);
      break;
    }
    default: break;
  }
}

void TfrmEditarBotonPanelPersonalizable::AlCambiarValor() {
  // The field also changes when a card row or FormShow sets it, so the text is rewritten only for
  // an enabled discount: 10 gives "Descuento de 10%".
  if (TipoElegido() != tbpDescuentos || !sedValor->isEnabled()) return;
  edTexto->setText("Descuento de " + QString::number(sedValor->Value()) + "%");
}

// Filters the kind's table by the typed words. FiltroBusqueda serves here to tell whether there is
// anything to search for; the matching itself is done by the predicate below.
void TfrmEditarBotonPanelPersonalizable::AplicarFiltro(int tipo, const std::string& campo, const std::string& texto) {
  TkbmMemTable* t = TablaDeTipo(tipo);
  if (!t) return;
  const std::string filtro = FiltroBusqueda(campo, texto);
  if (filtro.empty()) {
    Filtrar(*t, nullptr);
    return;
  }
  QStringList palabras;
  for (const QString& p : QString::fromStdString(texto).trimmed().split(' '))
    if (!p.isEmpty()) palabras << p;
  // Field name and words are captured by value because the table keeps the predicate. All words
  // must appear, in any order and ignoring case: "pan dulce" finds "Dulce de PAN".
  Filtrar(*t, [campo, palabras](const TDataSet& d) {
    const QString valor = QString::fromStdString(Campo(d, campo.c_str()));
    for (const QString& p : palabras)
      if (!valor.contains(p, Qt::CaseInsensitive)) return false;
    return true;
  });
}

void TfrmEditarBotonPanelPersonalizable::AlBuscar() {
  const int tipo = TipoElegido();
  const std::string texto = edBuscar->text().toStdString();
  // Picks the column that each kind is searched by; kinds without a grid ignore the search box.
  switch (tipo) {
    case tbpProducto:
    case tbpRubro: AplicarFiltro(tipo, "sNombre", texto); break;
    case tbpCliente: AplicarFiltro(tipo, "sRazonSocial", texto); break;
    case tbpFamilia: AplicarFiltro(tipo, "sFamilia", texto); break;
    case tbpIngresos:
    case tbpEgresos: AplicarFiltro(tipo, "sTipoMovCaja", texto); break;
    case tbpPagoTarjeta: AplicarFiltro(tipo, "sDescripcion", texto); break;
    default: break;
  }
}

void TfrmEditarBotonPanelPersonalizable::actOKExecute() { done(mrOk); }

void TfrmEditarBotonPanelPersonalizable::actCancelExecute() { done(mrCancel); }

void TfrmEditarBotonPanelPersonalizable::done(int r) {
  // The button is updated before the base class closes the form, so whoever reacts to the closing
  // finds the new values in place.
  if (r == mrOk) Aplicar();
  TfrmBase::done(r);
  // The editor frees itself once closed, whatever the answer.
  deleteLater();
}

void TfrmEditarBotonPanelPersonalizable::Aplicar() {
  // The form can be used without a button, and OK then just closes it.
  if (!Boton) return;
  const int tipo = TipoElegido();
  const std::string atajo = cbAccesoRapido->currentText().toStdString();
  // The blank entry parses to an empty key sequence, which removes the shortcut from the action.
  if (Boton->Accion)
    Boton->Accion->setShortcut(QKeySequence::fromString(QString::fromStdString(atajo), QKeySequence::PortableText));
  Boton->ShortCutText = atajo;
  Boton->Value = sedValor->Value();
  Boton->SetCaption(edTexto->text());
  SetTag(Boton, tipo);
  Boton->Color = ColorButton1->ButtonColor;
  std::string hint;
  // The id ties the button to its record, and Posicionar finds it again by that id. Kinds without
  // a grid store an empty hint, which also clears the id left from an earlier kind.
  if (GrillaDeTipo(tipo)) hint = CampoActual(tipo, "id");
  Boton->Hint = hint;
  // The action keeps its own copy of hint, text and kind, so both have to change together. The
  // cast gives null when there is no action or it is of another class, and the copy is then
  // skipped.
  if (auto* accion = qobject_cast<TAccionBoton*>(Boton->Accion.data())) {
    accion->Hint = hint;
    accion->setText(edTexto->text());
    accion->Tag = tipo;
  }
  Boton->update();
}
