/*
 * Lists stock movements, shows the lines of the selected one, and creates, applies, receives,
 * annuls, fills and exports them. There are three levels of update: btnMostrarMovStockClick
 * reloads the list from the filters, dssqlqyMovStockDataChange loads the lines of the current
 * movement, and MostrarLineas puts lines and permitted actions on screen without loading. Adding
 * lines ends in the last one; creation and state changes start again from the first. Products are
 * found by a lookup on a short timer that shares the sale's product table and pending quantity,
 * and the Enter key settles which product is added.
 */
#include "backoffice/screens/uPestanaStock.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

#include "backoffice/screens/uAyudasPestanas.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uEjecutarQuery.h"
#include "data/uStock.h"
#include "platform/Exception.h"
#include "sale/uVentaEnCurso.h"
#include "ui/uAviso.h"
#include "ui/uDynForm2.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uMessageDlg.h"

using namespace oficina;

namespace {

// Qt takes ";;" as the separator between filters and offers the first one by default.
constexpr const char* kFiltroImportar = "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods);;Excel 97-2003 (*.xls)";

// Reads a cell by row without moving the data set, which painting must not do. A missing field, a
// null or a text gives 0, and a real loses its fraction: 3.9 gives 3 and -3.9 gives -3.
int64_t EnteroEn(const TDataSet& d, int fila, const char* campo) {
  const int i = d.IndiceCampo(campo);
  if (i < 0) return 0;
  const TValor v = d.ValorEn(fila, i);
  if (v.tipo() == TValor::Tipo::Entero) return v.entero();
  if (v.tipo() == TValor::Tipo::Real) return static_cast<int64_t>(v.real());
  return 0;
}
// A missing field and a null both give "", so the caller cannot tell them apart.
std::string TextoEn(const TDataSet& d, int fila, const char* campo) {
  const int i = d.IndiceCampo(campo);
  if (i < 0) return {};
  const TValor v = d.ValorEn(fila, i);
  return v.EsNulo() ? std::string() : std::string(v.texto());
}

}  // namespace

// Builds the tab from top to bottom, then the row style, the actions and the signals, and ends
// with a first update. Oficina is read from the start, for the dates and the tables of the grids,
// while the moved parameter is used no more.
TPestanaStock::TPestanaStock(TContextoOficina contexto, QWidget* parent)
    : QWidget(parent), Contexto(std::move(contexto)) {
  setObjectName("tsPanelStock");
  auto* capa = new QVBoxLayout(this);
  gbFiltroMovStock = new QWidget(this);
  gbFiltroMovStock->setObjectName("gbFiltroMovStock");
  gbFiltroMovStock->setFixedHeight(40);
  auto* filtro = new QVBoxLayout(gbFiltroMovStock);
  filtro->setContentsMargins(4, 2, 4, 2);
  QWidget* fila1 = Fila(gbFiltroMovStock, false);
  QWidget* fila2 = Fila(gbFiltroMovStock, true);
  deMovStockDesde = new QDateEdit(QFecha(Oficina.Desde), fila1);
  deMovStockDesde->setObjectName("deMovStockDesde");
  deMovStockHasta = new QDateEdit(QFecha(Oficina.Hasta), fila1);
  deMovStockHasta->setObjectName("deMovStockHasta");
  for (QDateEdit* d : {deMovStockDesde, deMovStockHasta}) d->setCalendarPopup(true);
  btnMostrarMovStock = new QPushButton("Mostrar", fila1);
  btnMostrarMovStock->setObjectName("btnMostrarMovStock");
  btnMostrarVentasMore1 = new QPushButton("...", fila1);
  btnMostrarVentasMore1->setObjectName("btnMostrarVentasMore1");
  auto* f1 = static_cast<QHBoxLayout*>(fila1->layout());
  f1->addWidget(new QLabel("Desde", fila1));
  f1->addWidget(deMovStockDesde);
  f1->addWidget(new QLabel("Hasta", fila1));
  f1->addWidget(deMovStockHasta);
  f1->addWidget(btnMostrarMovStock);
  f1->addWidget(btnMostrarVentasMore1);
  f1->addStretch(1);
  chkMovStockEstado = new QCheckBox(fila2);
  chkMovStockEstado->setObjectName("chkMovStockEstado");
  chkMovStockEstado->setToolTip("Estado");
  cbMovStockEstado = new QComboBox(fila2);
  cbMovStockEstado->setObjectName("cbMovStockEstado");
  // Index 0 must stay "Pendientes": btnMostrarMovStockClick turns it into SoloPendientes.
  cbMovStockEstado->addItems({"Pendientes", "Aplicados"});
  chkMovStockTipo = new QCheckBox(fila2);
  chkMovStockTipo->setObjectName("chkMovStockTipo");
  chkMovStockTipo->setToolTip("Tipo de Movimiento");
  dblcbTiposMovStock = new QComboBox(fila2);
  dblcbTiposMovStock->setObjectName("dblcbTiposMovStock");
  lblBuscarMovStock = new QLabel("Tipo", fila2);
  lblBuscarMovStock->setObjectName("lblBuscarMovStock");
  edtBuscarStock = new QLineEdit(fila2);
  edtBuscarStock->setObjectName("edtBuscarStock");
  auto* f2 = static_cast<QHBoxLayout*>(fila2->layout());
  for (QWidget* w : std::initializer_list<QWidget*>{chkMovStockEstado, cbMovStockEstado, chkMovStockTipo,
                                                    dblcbTiposMovStock, lblBuscarMovStock, edtBuscarStock})
    f2->addWidget(w);
  filtro->addWidget(fila1);
  filtro->addWidget(fila2);
  capa->addWidget(gbFiltroMovStock);

  dbgMovStock = new TGrillaOficina(Oficina.sqlqyMovStock,
                                   {{"fMovimiento", "Fecha"}, {"idNumDoc", "Numero"}, {"sTipoMovStock", "Tipo"},
                                    {"sObservacion", "Observacion"}, {"DepOrigen", "Dep. Origen"},
                                    {"DepDestino", "Dep. Destino"}},
                                   "dbgMovStock", this);
  capa->addWidget(dbgMovStock, 3);
  dbgMovStockItems = new TGrillaOficina(Oficina.sqlqyMovStockItems,
                                        {{"sCodProducto", "Codigo"}, {"sNombre", "Producto"}, {"rCantidad", "Cantidad"}},
                                        "dbgMovStockItems", this);
  capa->addWidget(dbgMovStockItems, 2);
  auto* entrada = new QHBoxLayout();
  entrada->addWidget(new QLabel("Buscar por código, nombre o código de barras:", this));
  edtProductoMovStock = new QLineEdit(this);
  edtProductoMovStock->setObjectName("edtProductoMovStock");
  // Stays disabled until MostrarLineas finds an editable movement selected.
  edtProductoMovStock->setEnabled(false);
  // The filter sees Enter, Escape and the arrows before the line edit does.
  edtProductoMovStock->installEventFilter(this);
  entrada->addWidget(edtProductoMovStock, 1);
  bbtnImportarMovStockItems = new QPushButton("Importar", this);
  bbtnImportarMovStockItems->setObjectName("bbtnImportarMovStockItems");
  // Hidden explicitly, because MostrarLineas later reads this same flag to learn whether the
  // button has been shown before.
  bbtnImportarMovStockItems->setVisible(false);
  entrada->addWidget(bbtnImportarMovStockItems);
  capa->addLayout(entrada);
  // An empty host for the product list: it is handed to MostrarListaProductos, and the key handler
  // looks inside it for "pnlListProductos".
  pnlProductosMovStock = new QWidget(this);
  pnlProductosMovStock->setObjectName("pnlProductosMovStock");
  auto* capaProductos = new QVBoxLayout(pnlProductosMovStock);
  capaProductos->setContentsMargins(0, 0, 0, 0);
  capa->addWidget(pnlProductosMovStock, 2);
  tmrBuscarMovStockItem = new QTimer(this);
  tmrBuscarMovStockItem->setObjectName("tmrBuscarMovStockItem");
  // Each start() begins the 50 ms again, so a burst of characters causes one lookup. With
  // characters at 0, 20 and 40 ms it runs at about 90 ms.
  tmrBuscarMovStockItem->setSingleShot(true);
  tmrBuscarMovStockItem->setInterval(50);

  // A selected row returns early and keeps the grid's own look, without colour, bold or strike-out
  // from here. The other rows take their style from the applied and annulled marks and the two
  // deposits, read by row number so that painting leaves the current record alone.
  dbgMovStock->PrepararCanvas = [this](int fila, bool seleccionada, QStyleOptionViewItem& o) {
    if (seleccionada) return;
    const TDataSet& d = Oficina.sqlqyMovStock;
    const TEstiloFila e = EstiloFilaMovStock(TextoEn(d, fila, "bAplicado"), TextoEn(d, fila, "bAnulado"),
                                             EnteroEn(d, fila, "idDepOrigen"), EnteroEn(d, fila, "idDepDestino"));
    if (e.ColorTexto) o.palette.setColor(QPalette::Text, ColorDe(*e.ColorTexto));
    o.font.setBold(e.Negrita);
    o.font.setStrikeOut(e.Tachado);
  };

  // Must come before any A() call, as in at() of a map a missing name throws.
  // actMovStockImprimirRemito is fetched but not connected below; MostrarLineas sets its
  // visibility and leaves the selected id in its data.
  for (const char* nombre :
       {"actNuevoMovStock", "actNuevaTransferenciaStock", "actMovStockPedidoReposicion", "actAplicarMovStock",
        "actRecibirMovStock", "actAnularMovStock", "actMovStockImprimirRemito", "actCargarComoVenta",
        "actMovStockCargarSugeridoDias", "actMovStockCargarSugeridoStockMinimo", "actExportarMovStock",
        "actExportarMovStockItems", "actMovStockInfo"})
    Acciones[nombre] = AccionDe(Contexto, this, nombre);
  // The slot name given to EjecutarAccion is the action's name plus "Execute", as in
  // "actAplicarMovStockExecute". It is held as a std::string because the lambda outlives this
  // constructor.
  const auto conectar = [this](const char* nombre, void (TPestanaStock::*m)()) {
    connect(A(nombre), &QAction::triggered, this,
            [this, m, n = std::string(nombre)] { EjecutarAccion(n + "Execute", [&] { (this->*m)(); }); });
  };
  conectar("actNuevoMovStock", &TPestanaStock::actNuevoMovStockExecute);
  conectar("actNuevaTransferenciaStock", &TPestanaStock::actNuevaTransferenciaStockExecute);
  conectar("actMovStockPedidoReposicion", &TPestanaStock::actMovStockPedidoReposicionExecute);
  conectar("actAplicarMovStock", &TPestanaStock::actAplicarMovStockExecute);
  conectar("actRecibirMovStock", &TPestanaStock::actRecibirMovStockExecute);
  conectar("actAnularMovStock", &TPestanaStock::actAnularMovStockExecute);
  conectar("actCargarComoVenta", &TPestanaStock::actCargarComoVentaExecute);
  conectar("actMovStockCargarSugeridoDias", &TPestanaStock::actMovStockCargarSugeridoDiasExecute);
  conectar("actMovStockCargarSugeridoStockMinimo", &TPestanaStock::actMovStockCargarSugeridoStockMinimoExecute);
  conectar("actMovStockInfo", &TPestanaStock::actMovStockInfoExecute);
  conectar("actExportarMovStock", &TPestanaStock::actExportarMovStockExecute);
  conectar("actExportarMovStockItems", &TPestanaStock::actExportarMovStockItemsExecute);
  connect(btnMostrarMovStock, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnMostrarMovStockClick", [this] { btnMostrarMovStockClick(); }); });
  connect(btnMostrarVentasMore1, &QPushButton::clicked, this, [this] { AlternarAltura(gbFiltroMovStock); });
  connect(edtBuscarStock, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("edtBuscarStockChange", [this] { btnMostrarMovStockClick(); }); });
  // The new search field is stored before the box is cleared, because clearing a text that is not
  // empty fires textChanged and reloads with that field. An already empty box gives no signal and
  // so no reload.
  connect(dbgMovStock, &TGrillaOficina::tituloPulsado, this, [this](int c) {
    const std::string campo = dbgMovStock->CampoDeColumna(c);
    if (campo.empty()) return;
    lblBuscarMovStock->setText(dbgMovStock->TituloDeColumna(c));
    Oficina.CampoBusqueda = campo;
    edtBuscarStock->clear();
  });
  connect(dbgMovStock, &TGrillaOficina::filaCambiada, this,
          [this] { EjecutarAccion("dssqlqyMovStockDataChange", [this] { dssqlqyMovStockDataChange(); }); });
  // The signal brings the grid row, counted from 0; the slot turns it into a record number.
  connect(dbgMovStockItems, &TGrillaOficina::celdaEditada, this, [this](int fila) {
    EjecutarAccion("dbgMovStockItemsEditingDone", [this, fila] { dbgMovStockItemsEditingDone(fila); });
  });
  // Typing just restarts the timer; the lookup itself waits for the timeout or for Enter.
  connect(edtProductoMovStock, &QLineEdit::textChanged, this, [this] { tmrBuscarMovStockItem->start(); });
  connect(tmrBuscarMovStockItem, &QTimer::timeout, this,
          [this] { EjecutarAccion("tmrBuscarMovStockItemTimer", [this] { tmrBuscarMovStockItemTimer(); }); });
  connect(bbtnImportarMovStockItems, &QPushButton::clicked, this, [this] {
    EjecutarAccion("bbtnImportarMovStockItemsClick", [this] { bbtnImportarMovStockItemsClick(); });
  });
  // The tab menu is the list's context menu.
  QMenu* menu = Contexto.Ventana != nullptr ? Contexto.Ventana->findChild<QMenu*>("PopupMenuMovStock") : nullptr;
  if (menu != nullptr) {
    dbgMovStock->Vista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgMovStock->Vista, &QWidget::customContextMenuRequested, menu, [this, menu](const QPoint& p) {
      dbgMovStock->Vista->setFocus();
      menu->popup(dbgMovStock->Vista->viewport()->mapToGlobal(p));
    });
  }
  // The name is what is shown and the id goes in as item data, which the filter reads back.
  // Running it as an action of its own keeps the filling under its own name in EjecutarAccion.
  EjecutarAccion("CargarTiposMovStock", [this] {
    for (const auto& [id, nombre] : TiposMovStockOrdinarios()) dblcbTiposMovStock->addItem(Q(nombre), Q(id));
  });
  // No list is loaded at this point; the call brings actions, entry box and lines into line with
  // having no movement.
  dssqlqyMovStockDataChange();
}

// The grids refer to tables inside Oficina, a member that is destroyed before the QWidget base
// deletes the children. They are therefore deleted here, while the tables still exist.
TPestanaStock::~TPestanaStock() { qDeleteAll(findChildren<TGrillaOficina*>()); }

// Copies the whole panel into Oficina before loading. The combo values go along even with their
// boxes unchecked; FiltrarEstado and FiltrarTipo say whether they apply.
void TPestanaStock::btnMostrarMovStockClick() {
  Oficina.Desde = FechaDe(deMovStockDesde->date());
  Oficina.Hasta = FechaDe(deMovStockHasta->date());
  Oficina.FiltrarEstado = chkMovStockEstado->isChecked();
  Oficina.SoloPendientes = cbMovStockEstado->currentIndex() == 0;
  Oficina.FiltrarTipo = chkMovStockTipo->isChecked();
  // The id comes from the item data, not from the visible name. With no item in the combo it is
  // "".
  Oficina.idTipoMovStock = S(dblcbTiposMovStock->currentData().toString());
  Oficina.Busqueda = S(edtBuscarStock->text());
  Oficina.CargarMovStock();
  dbgMovStock->Refrescar();
  // Loads the lines directly, without depending on the refresh to announce a row change.
  dssqlqyMovStockDataChange();
}

// For a change of movement. Where Oficina has already reloaded the lines, as after an addition,
// MostrarLineas alone is enough.
void TPestanaStock::dssqlqyMovStockDataChange() {
  Oficina.CargarLineas();
  MostrarLineas();
}

// Applies to the widgets what Oficina allows for the selected movement. Most actions are hidden
// when not allowed, but "Recibir" has separate visible and enabled states.
void TPestanaStock::MostrarLineas() {
  const TAccionesMovStock a = Oficina.Acciones();
  A("actAnularMovStock")->setVisible(a.Anular);
  A("actExportarMovStock")->setVisible(a.Exportar);
  A("actExportarMovStockItems")->setVisible(a.ExportarDetalle);
  A("actAplicarMovStock")->setVisible(a.Aplicar);
  A("actAplicarMovStock")->setText(Q(a.CaptionAplicar));
  A("actRecibirMovStock")->setVisible(a.RecibirVisible);
  A("actRecibirMovStock")->setEnabled(a.RecibirHabilitado);
  A("actMovStockInfo")->setVisible(a.Info);
  A("actMovStockCargarSugeridoDias")->setVisible(a.Sugeridos);
  A("actMovStockCargarSugeridoStockMinimo")->setVisible(a.Sugeridos);
  A("actMovStockPedidoReposicion")->setVisible(a.PedidoReposicion);
  A("actMovStockImprimirRemito")->setVisible(a.ImprimirRemito);
  // Refreshed with each update so the id in the action's data is that of the selected movement.
  A("actMovStockImprimirRemito")->setData(Q(Oficina.IdSeleccionado()));
  A("actCargarComoVenta")->setEnabled(Oficina.sqlqyMovStockItems.Active() && !Oficina.sqlqyMovStockItems.IsEmpty());
  // Set again on each call because the grid keeps its editing mode between movements: without
  // QuitarEdicion a movement that cannot be edited would inherit typing from the one before. The
  // true accepts decimal quantities.
  if (a.Editable)
    dbgMovStockItems->PermitirEdicion({"rCantidad"}, true);
  else
    dbgMovStockItems->QuitarEdicion();
  edtProductoMovStock->setEnabled(a.Editable);
  // Nothing can be imported into a movement that cannot be edited. Once
  // shown the button stays (disabled); its own state, not whether the page
  // is on screen, says it was shown.
  bbtnImportarMovStockItems->setVisible(!bbtnImportarMovStockItems->isHidden() || a.Editable);
  bbtnImportarMovStockItems->setEnabled(a.Editable);
  // Comes last, so the grid is rebuilt with the editing mode just chosen.
  dbgMovStockItems->Refrescar();
}

// Shared path of applying, receiving and annulling, with the step passed as a pointer to a
// TOficinaStock method. If the step throws, the message is shown and neither recalculation nor
// reload takes place. `aviso` decides whether a notice covers the recalculation.
void TPestanaStock::CambiarEstado(void (TOficinaStock::*paso)(), bool aviso) {
  try {
    (Oficina.*paso)();
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
    return;
  }
  if (aviso) ActualizarAvisoCompartido("Recalculando stock...");
  // Needs the movement still selected, so it must run before the list is reloaded at the end,
  // which may change the selection.
  TOficinaStock::RecalcularStockMovimiento(Oficina.IdSeleccionado());
  // A RecalcularStock callback, when set, replaces the general recalculation; the one for this
  // movement above runs in both cases.
  if (RecalcularStock)
    RecalcularStock();
  else
    IniciarRecalculoStock(Contexto.Productos);
  if (aviso) ActualizarAvisoCompartido("");
  btnMostrarMovStockClick();
}

// Any answer but 6 (Yes) counts as no, whichever way the box was closed.
bool TPestanaStock::Confirmar(const std::string& pregunta) {
  return Mensajear(Mensaje, "Confirmación", pregunta, mtConfirmation, mbYes | mbNo) == 6;
}

// --- Creating ----------------------------------------------------------------------

void TPestanaStock::Crear(TClaseMovStock clase) {
  // One dialog for three kinds of movement. It edits a one-row in-memory table, so cancelling
  // leaves nothing to undo; after acceptance the row is copied into a TNuevoMovStock and Oficina
  // creates the movement.
  const TValoresNuevoMovStock v = ValoresNuevoMovStock(clase);
  TkbmMemTable fila;
  fila.AddFieldDef("idTipoMovStock", TFieldType::ftString, 36);
  fila.AddFieldDef("idDepDestino", TFieldType::ftString, 36);
  fila.AddFieldDef("sObservacion", TFieldType::ftString, 100);
  fila.CreateTable();
  fila.Open();
  // Gives the dialog a row to write into.
  fila.Append();
  // Any class other than Ordinario and Transferencia is treated as a replenishment order, here and
  // in the choice of items below.
  const char* titulo = clase == TClaseMovStock::Ordinario       ? "Nuevo Movimiento de Stock"
                       : clase == TClaseMovStock::Transferencia ? "Nueva Transferencia de Stock"
                                                                : "Pedido de Reposición";
  TfrmDynForm2 dialogo(Contexto.Ventana != nullptr ? Contexto.Ventana : this);
  if (clase == TClaseMovStock::Ordinario) {
    dialogo.AgregarItem(new TDynFormItem("Tipo de Movimiento", "idTipoMovStock", 5, false, true, 2));
  } else if (clase == TClaseMovStock::Transferencia) {
    // The label and the combo are two items: this one has a caption and no field, the next a field
    // and no caption.
    dialogo.AgregarItem(new TDynFormItem("Depósito de Destino:", "", 1, false, true));
    dialogo.AgregarItem(new TDynFormItem("", "idDepDestino", 5, false, true, 2));
  } else {
    dialogo.AgregarItem(new TDynFormItem(v.sTipoMovStock, "", 1, false, true));
  }
  dialogo.AgregarItem(new TDynFormItem("Observacion", "sObservacion", 2, false, true));
  dialogo.Construir(titulo, &fila, 1);
  // The combos can be filled only after Construir has made the controls. The casts give null for a
  // field this class did not add, so for a transfer the types are skipped and the destinations are
  // loaded.
  if (auto* tipos = qobject_cast<TKestrovaLiteComboBox*>(dialogo.BuscarControl("idTipoMovStock")))
    for (const auto& [id, nombre] : TiposMovStockOrdinarios()) tipos->AddItem(id, nombre);
  if (auto* destinos = qobject_cast<TKestrovaLiteComboBox*>(dialogo.BuscarControl("idDepDestino")))
    for (const auto& [id, nombre] : DepositosDestino()) destinos->AddItem(id, nombre);
  // 1 is QDialog::Accepted. MostrarDynForm, when set, stands in for exec() and must answer with
  // the same value.
  if ((MostrarDynForm ? MostrarDynForm(dialogo) : dialogo.exec()) != 1) return;
  TNuevoMovStock n;
  n.Clase = clase;
  // Both ids are read for all classes; one that had no control in the dialog was never entered by
  // the user.
  n.idTipoMovStock = TextoCampo(fila, "idTipoMovStock");
  n.idDepDestino = TextoCampo(fila, "idDepDestino");
  n.sObservacion = TextoCampo(fila, "sObservacion");
  try {
    Oficina.CrearMovStock(n);
  } catch (const std::exception& e) {
    // The dialog is already closed, so after this message the entry has to be made again.
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
    return;
  }
  btnMostrarMovStockClick();
}

void TPestanaStock::actNuevoMovStockExecute() { Crear(TClaseMovStock::Ordinario); }
void TPestanaStock::actNuevaTransferenciaStockExecute() { Crear(TClaseMovStock::Transferencia); }
void TPestanaStock::actMovStockPedidoReposicionExecute() { Crear(TClaseMovStock::Pedido); }

// --- State changes -----------------------------------------------------------------

void TPestanaStock::actAplicarMovStockExecute() {
  // A text from AvisoAplicar means the movement cannot be applied now: it is shown as information,
  // and the user is not asked to confirm something that would not be done.
  if (const std::string aviso = Oficina.AvisoAplicar(); !aviso.empty()) {
    Mensajear(Mensaje, "", aviso, mtInformation, mbOK);
    return;
  }
  // The id is tested first, so with nothing selected no question appears.
  if (Oficina.IdSeleccionado().empty() || !Confirmar("¿Confirma la aplicación del movimiento de stock?")) return;
  CambiarEstado(&TOficinaStock::AplicarMovStock, false);
}

void TPestanaStock::actRecibirMovStockExecute() {
  if (Confirmar("¿Confirma Recibir el Movimiento de Stock?")) CambiarEstado(&TOficinaStock::RecibirMovStock, true);
}

void TPestanaStock::actAnularMovStockExecute() {
  // Three conditions in order: a selected movement, a Yes, and the supervisor code. The code is
  // asked for last, so a No does not call the supervisor for nothing.
  if (Oficina.IdSeleccionado().empty() || !Confirmar("¿Confirma Anular el movimiento de stock?")) return;
  if (!PedirSupervisor(PedirCodigoSupervisor, Mensaje,
                       "Para poder anular el movimiento de caja, ingrese el código de Supervisor:"))
    return;
  CambiarEstado(&TOficinaStock::AnularMovStock, true);
}

void TPestanaStock::actCargarComoVentaExecute() {
  // Does nothing unless a callback is set. It receives the table of lines itself, the same one the
  // grid shows.
  if (CargarComoVenta && Oficina.sqlqyMovStockItems.Active()) CargarComoVenta(Oficina.sqlqyMovStockItems);
}

// --- Lines -------------------------------------------------------------------------

void TPestanaStock::CreaMovStockItem(const std::string& idProducto, Currency cantidad) {
  // The addition reloaded the lines when it was written; a failure leaves
  // them as shown.
  try {
    Oficina.CreaMovStockItem(idProducto, cantidad);
    // The lines are already in memory, so they are shown without another load.
    MostrarLineas();
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
  }
  // Back to 1 after success and failure alike, so a quantity is used once: after adding 5 of one
  // product, the next one without a quantity adds 1. The sale gets the same value because both
  // sides read it.
  cantidadIngresada_ = Currency::FromInt(1);
  if (TVentaEnCurso* venta = VentaEnCurso ? VentaEnCurso() : nullptr) venta->CantidadPendiente = cantidadIngresada_;
  // Signals are blocked so that emptying the box does not start the timer and look up an empty
  // text. The stop() further down cancels a lookup that was already waiting.
  edtProductoMovStock->blockSignals(true);
  edtProductoMovStock->clear();
  edtProductoMovStock->blockSignals(false);
  tmrBuscarMovStockItem->stop();
  // MostrarLineas may have disabled the box just before, hence the test.
  if (edtProductoMovStock->isEnabled()) edtProductoMovStock->setFocus();
}

// Looks up the typed text and leaves its result in idProductoMovStock_ and cantidadIngresada_ for
// the Enter key. It runs on the timeout and is also called directly by the key handler.
void TPestanaStock::tmrBuscarMovStockItemTimer() {
  // For the direct call: a timeout still waiting would repeat the same lookup afterwards.
  tmrBuscarMovStockItem->stop();
  TVentaEnCurso* venta = VentaEnCurso ? VentaEnCurso() : nullptr;
  if (venta == nullptr || !Oficina.Pendiente()) return;
  try {
    const TProductoMovStock r = BuscarProductoMovStock(*venta,
                                                       S(edtProductoMovStock->text()));
    // The quantity is shared with the sale screen: a double click in its
    // list adds the product with it.
    cantidadIngresada_ = venta->CantidadPendiente = r.Cantidad;
    idProductoMovStock_ = r.idProducto;
    // The entry is split into quantity and search text. With no search text, even if a quantity
    // was typed, the list is hidden instead of shown.
    const bool vacia = LeerEntradaMovStock(S(edtProductoMovStock->text())).Busqueda.empty();
    if (MostrarListaProductos) MostrarListaProductos(pnlProductosMovStock, !vacia);
  } catch (const std::exception& e) {
    // The details go to the log, while the user sees a fixed sentence.
    LogErrorRutina("tmrBuscarMovStockItemTimer", e.what());
    Mensajear(Mensaje, "Error", "Error al buscar producto.", mtError, mbOK);
  }
}

// Returns true when the key has been dealt with, which makes eventFilter keep it from the line
// edit. Enter adds a product, Escape hides the list, and the arrows move through the product list
// or the movement's lines.
bool TPestanaStock::edtProductoMovStockKeyDown(int tecla) {
  TVentaEnCurso* venta = VentaEnCurso ? VentaEnCurso() : nullptr;
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
    // A lookup still pending (the text changed since the last one, as a
    // scanner types) decides the product; otherwise the product highlighted
    // in the list.
    const bool pendiente = tmrBuscarMovStockItem->isActive();
    // The mark must be taken before the lookup below, which may change the product table. 0 stands
    // for no row highlighted.
    TDataSet::Bookmark marcado = 0;
    if (venta != nullptr && venta->Productos.Active() && !venta->Productos.IsEmpty())
      marcado = venta->Productos.GetBookmark();
    // Run even when no lookup was waiting, to get product and quantity from the text as it is now.
    // `pendiente` had to be read earlier because this call stops the timer.
    tmrBuscarMovStockItemTimer();
    // Nothing to add, but the key is still consumed.
    if (idProductoMovStock_.empty() || venta == nullptr) return true;
    std::string id = idProductoMovStock_;
    TkbmMemTable& p = venta->Productos;
    // The highlighted row wins over the lookup only if the user had paused long enough for the
    // lookup to finish and the row is still in the table. Text scanned and ended by Enter within
    // 50 ms goes by the lookup, since the highlight belongs to earlier text.
    if (!pendiente && marcado != 0 && p.BookmarkValid(marcado)) {
      p.GotoBookmark(marcado);
      id = TextoCampo(p, "id");
    }
    if (MostrarListaProductos) MostrarListaProductos(pnlProductosMovStock, false);
    try {
      CreaMovStockItem(id, cantidadIngresada_);
    } catch (const std::exception& e) {
      LogErrorRutina("edtProductoMovStockKeyDown", e.what());
    }
    // The id belongs to the entry just handled and must not carry over to the next one.
    idProductoMovStock_.clear();
    return true;
  }
  // The typed text stays; only the list goes away.
  if (tecla == Qt::Key_Escape) {
    if (MostrarListaProductos) MostrarListaProductos(pnlProductosMovStock, false);
    edtProductoMovStock->setFocus();
    return true;
  }
  // All other keys go on to the line edit as normal typing.
  if (tecla != Qt::Key_Down && tecla != Qt::Key_Up) return false;
  // The panel is filled by a callback, so the list may not exist yet; it is searched for by name
  // each time. This decides which table the arrows move in.
  const bool listaVisible = pnlProductosMovStock->findChild<QWidget*>("pnlListProductos") != nullptr &&
                            pnlProductosMovStock->findChild<QWidget*>("pnlListProductos")->isVisible();
  TDataSet* d = listaVisible && venta != nullptr ? static_cast<TDataSet*>(&venta->Productos)
                                                 : static_cast<TDataSet*>(&Oficina.sqlqyMovStockItems);
  // With no rows to move through, the arrow is left to the line edit.
  if (!d->Active() || d->IsEmpty()) return false;
  // RecNo counts from 1. On the last of 5 rows, Down finds 5 < 5 false and stays, and the key is
  // consumed all the same.
  if (tecla == Qt::Key_Down && d->RecNo() < d->RecordCount()) d->Next();
  if (tecla == Qt::Key_Up && d->RecNo() > 1) d->Prior();
  if (listaVisible && MostrarListaProductos) MostrarListaProductos(pnlProductosMovStock, true);
  // Grid rows count from 0, so record 3 is row 2.
  if (!listaVisible) dbgMovStockItems->Vista->selectRow(d->RecNo() - 1);
  return true;
}

bool TPestanaStock::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtProductoMovStock && evento->type() == QEvent::KeyPress) {
    // Starts as false so that a key whose handler does not finish still gets its normal treatment.
    bool usada = false;
    EjecutarAccion("edtProductoMovStockKeyDown",
                   [&] { usada = edtProductoMovStockKeyDown(static_cast<QKeyEvent*>(evento)->key()); });
    if (usada) return true;
  }
  return QWidget::eventFilter(objeto, evento);
}

// Saves the quantity typed in a line. The grid has already posted it to the in-memory table, so
// the value is read back from there and passed on with the line's ID.
void TPestanaStock::dbgMovStockItemsEditingDone(int fila) {
  TkbmMemTable& l = Oficina.sqlqyMovStockItems;
  if (!l.Active() || fila < 0 || fila >= l.RecordCount()) return;
  // Grid row 0 is record 1. The move comes before reading ID and quantity, which are taken from
  // the current record.
  l.SetRecNo(fila + 1);
  const std::string id = TextoCampo(l, "ID");
  if (id.empty()) return;
  const TField& c = l.FieldByName("rCantidad");
  try {
    // A null is passed as "no quantity" and not as 0, leaving Oficina to tell the two apart.
    Oficina.GuardarCantidadLinea(id, c.IsNull() ? std::nullopt : std::optional(Currency::FromDouble(c.AsFloat())));
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
  }
}

// --- Bulk --------------------------------------------------------------------------

void TPestanaStock::Sugerir(const std::string& pregunta, std::vector<TLineaMovStock> (*sugeridos)()) {
  // Asks, recalculates stock, gets the suggested lines and adds them. `sugeridos` is a plain
  // function pointer, so it fits static methods alone. In this question 1 is OK. The recalculation
  // is written with :: because the class has a callable member of the same name, and it runs
  // before the suggestions so that they start from updated stock.
  if (Mensajear(Mensaje, "Pedido sugerido", pregunta, mtConfirmation, mbOK | mbCancel) != 1) return;
  ::RecalcularStock(LocalPOS.UltimoCalculoStock.Get());
  const std::vector<TLineaMovStock> lineas = sugeridos();
  // Exactly 50 lines are added without a second question; from 51 on the user is asked again.
  if (lineas.size() > 50 && Mensajear(Mensaje, "Pedido sugerido", kPreguntaMasDe50, mtConfirmation, mbOK | mbCancel) != 1)
    return;
  try {
    Oficina.AgregarLineas(lineas);
    MostrarLineas();
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
  }
}

void TPestanaStock::actMovStockCargarSugeridoDiasExecute() {
  Sugerir("¿Confirma generar pedido sugerido basado en los días de stock y la venta promedio de los últimos 30 días?",
          &TOficinaStock::SugeridosPorDias);
}

void TPestanaStock::actMovStockCargarSugeridoStockMinimoExecute() {
  Sugerir("¿Confirma generar pedido sugerido basado en el stock minimo y stock actual?",
          &TOficinaStock::SugeridosPorStockMinimo);
}

void TPestanaStock::bbtnImportarMovStockItemsClick() {
  // Checked again at the click, before a file is asked for: lines can be added to a pending
  // movement only.
  if (!Oficina.Pendiente()) return;
  std::string archivo;
  if (ElegirArchivoImportar) {
    archivo = ElegirArchivoImportar();
  } else {
    archivo = S(QFileDialog::getOpenFileName(this, "Importar", QString(), kFiltroImportar));
  }
  if (archivo.empty()) return;
  // Declared at this level because `productos` may point to it until the file has been read.
  TkbmMemTable propia;
  TkbmMemTable* productos = Contexto.Productos;
  // Product source in order of preference: the table of the current sale, then the one in
  // Contexto, and if that choice is null or closed, a query for the id and code of products not
  // deleted.
  if (VentaEnCurso && VentaEnCurso() != nullptr) productos = &VentaEnCurso()->Productos;
  if (productos == nullptr || !productos->Active()) {
    CargarQueryDesdeFS("SELECT id, sCodProducto FROM Productos WHERE DeletedOn IS NULL", propia);
    productos = &propia;
  }
  // A search filter left on would hide products and their codes would not be found. When the table
  // is a shared one, the filter is switched off there as well.
  productos->SetFiltered(false);
  TImportacionMovStock r;
  try {
    r = LeerImportacionMovStock(archivo, *productos);
  } catch (const std::exception& e) {
    const std::string texto = e.what();
    // rfind with position 0 tests whether the text starts with these words. A missing column is
    // shown as information and all else as an error, so the wording of that exception must stay
    // the same.
    if (texto.rfind("No se encontro la columna", 0) == 0)
      Mensajear(Mensaje, "Información", texto, mtInformation, mbOK);
    else
      Mensajear(Mensaje, "Error", "No se puede importar desde excel. Error: " + texto, mtError, mbOK);
    return;
  }
  try {
    Oficina.AgregarLineas(r.Lineas);
    MostrarLineas();
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
  }
  // Shown whether or not the addition above succeeded, since it concerns what was read from the
  // file.
  if (const std::string aviso = AvisoSinCantidad(r.SinCantidad); !aviso.empty())
    Mensajear(Mensaje, "Información", aviso, mtInformation, mbOK);
}

// --- Information and exports -------------------------------------------------------

void TPestanaStock::actMovStockInfoExecute() {
  const std::vector<std::string> lineas = Oficina.Informacion();
  if (lineas.empty()) return;
  // The dialog needs a table with a row, although the items below have no field.
  TkbmMemTable fila;
  fila.AddFieldDef("id", TFieldType::ftString, 36);
  fila.CreateTable();
  fila.Open();
  fila.Append();
  TfrmDynForm2 dialogo(Contexto.Ventana != nullptr ? Contexto.Ventana : this);
  // Each line becomes an item with a caption and no field.
  for (const std::string& l : lineas) dialogo.AgregarItem(new TDynFormItem(l, "", 1, false, true));
  dialogo.Construir("Información", &fila, 0);
  // Nothing is written from here.
  dialogo.Footer->Guardar->hide();
  // The result is ignored, as there is nothing to accept.
  if (MostrarDynForm)
    MostrarDynForm(dialogo);
  else
    dialogo.exec();
}

void TPestanaStock::actExportarMovStockExecute() {
  if (!Oficina.sqlqyMovStock.Active() || Oficina.sqlqyMovStock.IsEmpty()) return;
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, true);
  // An empty name means no file was chosen. The fields are those of dbgMovStock in the same order,
  // so a change of columns there has to be repeated here.
  if (!archivo.empty())
    ExportarTablaOficina(Oficina.sqlqyMovStock, archivo,
                         {"fMovimiento", "idNumDoc", "sTipoMovStock", "sObservacion", "DepOrigen", "DepDestino"});
}

void TPestanaStock::actExportarMovStockItemsExecute() {
  // Also covers a selected movement that has no lines.
  if (!Oficina.sqlqyMovStockItems.Active() || Oficina.sqlqyMovStockItems.IsEmpty()) return;
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, true);
  if (!archivo.empty())
    ExportarTablaOficina(Oficina.sqlqyMovStockItems, archivo, {"sCodProducto", "sNombre", "rCantidad"});
}
