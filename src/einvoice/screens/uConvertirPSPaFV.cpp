/*
 * Shows the sales still to be invoiced or reported and processes them one at a time or all in a
 * row. Mostrar turns the filter widgets into a query, loads the Ventas data set and has
 * LlenarGrillaVentas copy it to the grid. Grid row n and record n + 1 must stay the same sale,
 * because the actions work on the current record of Ventas; IrAFila moves both together and
 * reloads the items and payments. ProcesarVentaActual picks the path by document type, and a
 * conversion run ends with Mostrar, so the grid shows what is left.
 */
#include "einvoice/screens/uConvertirPSPaFV.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "entities/company/uOperadores.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uSeleccionarOpcion.h"

namespace {

// The length is passed explicitly, so the text is decoded as UTF-8 without depending on a
// terminating zero.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Counts whole days from 30 December 1899, the day zero of TDateTime: 1 January 1900 gives 2.
// There is no time part, so the value stands for midnight.
TDateTime Fecha(const QDate& d) {
  return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(d));
}

// The first letter of the field name decides, not the field's type. Quantities such as rCantidad
// therefore count as amounts too, and a new column gets its format and alignment from its name.
bool EsImporte(const std::string& campo) { return !campo.empty() && campo[0] == 'r'; }

// Gives the text a grid cell shows. A field that is absent or null gives an empty text, so callers
// can ask for columns that a query may not return.
std::string TextoCampo(const TDataSet& ds, const std::string& campo) {
  const TField* f = ds.FindField(campo);
  if (!f || f->IsNull()) return {};
  if (EsImporte(campo)) return FormatearMonedaConMiles(f->AsCurrency(), 2);
  // Floating-point fields that are not amounts are shown as whole numbers: 12.0 becomes "12",
  // without the six decimals std::to_string would add to a double. LlenarGrillaVentas relies on
  // this when it compares idPVCAEA with "0".
  if (f->DataType() == TFieldType::ftFloat) return std::to_string(f->AsLargeInt());
  return f->AsString();
}

// Fills a grid from a data set with the given (field, title) columns; the
// amount columns right-aligned.
void Llenar(QTableWidget* grilla, TDataSet& ds, const std::vector<std::pair<std::string, std::string>>& columnas) {
  grilla->clear();
  grilla->setColumnCount(static_cast<int>(columnas.size()));
  QStringList titulos;
  for (const auto& c : columnas) titulos << Q(c.second);
  grilla->setHorizontalHeaderLabels(titulos);
  grilla->setRowCount(ds.Active() ? ds.RecordCount() : 0);
  // A closed data set leaves the titles and no rows, which is how the detail grids look when there
  // is no sale.
  if (!ds.Active()) return;
  int r = 0;
  // The loop moves the data set's own cursor and leaves it at the end, so a caller that needs a
  // current record must set it again.
  for (ds.First(); !ds.Eof(); ds.Next(), ++r)
    for (int c = 0; c < static_cast<int>(columnas.size()); ++c) {
      auto* celda = new QTableWidgetItem(Q(TextoCampo(ds, columnas[static_cast<size_t>(c)].first)));
      if (EsImporte(columnas[static_cast<size_t>(c)].first)) celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grilla->setItem(r, c, celda);
    }
}

// Creates a read-only grid where one whole row is selected at a time, since a row stands for one
// record. The object name identifies the widget; the parent owns it.
QTableWidget* Grilla(QWidget* padre, const char* nombre) {
  auto* g = new QTableWidget(padre);
  g->setObjectName(nombre);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(28);
  g->setAlternatingRowColors(true);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

// The cursor of a long action, given back whatever happens.
struct TCursorEspera {
  // Qt keeps override cursors on a stack, so instances may be nested: Mostrar creates its own
  // inside a conversion, and each destructor takes off just the one its constructor put on.
  TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
};

// Shared by both conversion actions, which show it and stop when ExisteCAEASinInformar answers
// true.
constexpr const char* kAvisoCAEAAnteriores =
    "Hay CAEA anteriores sin informar ¿Mostrar ventas desde último CAEA informado?";

}  // namespace

// Sets the default handlers, builds the widgets, connects the signals and then brings the screen
// to its initial state. The handlers for messages, permission and detail loading are members, so
// they can be replaced after construction. Widgets are owned through their Qt parents and are not
// deleted here.
TfrmConvertirPSPaFV::TfrmConvertirPSPaFV(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmConvertirPSPaFV");
  setWindowTitle("Facturacion de pendientes");
  resize(1100, 720);
  Mensaje = [](const std::string& c, const std::string& t, uint8_t tipo, uint8_t botones) {
    return MessageDlg(c, t, tipo, botones);
  };
  // A permission check that raises is logged and counts as no permission, so a failure here does
  // not stop Mostrar.
  PuedeVerVentas = [] {
    std::string error;
    try {
      return VerificarPermiso("", "", "actVerVentas", error);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmConvertirPSPaFV.VerificarPermiso", e.what());
      return false;
    }
  };

  // Fills both detail tables for one sale id; dssqlqyVentasDataChange calls it each time the
  // current sale changes.
  CargarDetalle = [](const std::string& id, TkbmMemTable& renglones, TkbmMemTable& pagos) {
    CargarRenglonesVentaPendiente(id, renglones);
    CargarPagosVenta(id, pagos);
  };

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  Titulo = new TKestrovaLiteFormHeader(this);
  Titulo->setObjectName("Titulo");
  Titulo->SetCaption("FACTURACIÓN DE PENDIENTES");
  raiz->addWidget(Titulo);

  auto* cuerpo = new QVBoxLayout();
  cuerpo->setContentsMargins(10, 6, 10, 6);
  raiz->addLayout(cuerpo, 1);

  pnlFiltros = new QWidget(this);
  pnlFiltros->setObjectName("pnlFiltros");
  auto* filtros = new QGridLayout(pnlFiltros);
  filtros->setContentsMargins(0, 0, 0, 0);
  cbVentasPendientes = new QComboBox(pnlFiltros);
  cbVentasPendientes->setObjectName("cbVentasPendientes");
  // The order matters: Filtro, cbVentasPendientesChange and btnConvertirPSPaFVClick test the
  // index, where 0 is the CAEA list and 1 the PSP list.
  cbVentasPendientes->addItems({"CAEA por Informar", "PSP por facturar"});
  chkSoloEstePV = new QCheckBox("Solo este PV", pnlFiltros);
  chkSoloEstePV->setObjectName("chkSoloEstePV");
  chkSoloEstePV->setChecked(true);
  chkPreguntarCliente = new QCheckBox("Preguntar Cliente", pnlFiltros);
  chkPreguntarCliente->setObjectName("chkPreguntarCliente");
  chkFiltroDeFecha = new QCheckBox("Fecha", pnlFiltros);
  chkFiltroDeFecha->setObjectName("chkFiltroDeFecha");
  deVentasDesde = new QDateEdit(QDate::currentDate(), pnlFiltros);
  deVentasDesde->setObjectName("deVentasDesde");
  deVentasDesde->setCalendarPopup(true);
  lblHasta = new QLabel("-", pnlFiltros);
  deVentasHasta = new QDateEdit(QDate::currentDate(), pnlFiltros);
  deVentasHasta->setObjectName("deVentasHasta");
  deVentasHasta->setCalendarPopup(true);
  lblBuscarVenta = new QLabel("Cliente", pnlFiltros);
  lblBuscarVenta->setObjectName("lblBuscarVenta");
  edtBuscarVenta = new QLineEdit(pnlFiltros);
  edtBuscarVenta->setObjectName("edtBuscarVenta");
  edtBuscarVenta->setPlaceholderText("Buscar");
  btnMostrarVentas = new QPushButton("Mostrar", pnlFiltros);
  btnMostrarVentas->setObjectName("btnMostrarVentas");
  btnConvertirPSPaFV = new QPushButton("Informar uno", pnlFiltros);
  btnConvertirPSPaFV->setObjectName("btnConvertirPSPaFV");
  btnConvertirTodoPSPaFV = new QPushButton("Informar Todo", pnlFiltros);
  btnConvertirTodoPSPaFV->setObjectName("btnConvertirTodoPSPaFV");
  filtros->addWidget(cbVentasPendientes, 0, 0);
  filtros->addWidget(chkSoloEstePV, 0, 1);
  filtros->addWidget(chkPreguntarCliente, 0, 2);
  filtros->addWidget(chkFiltroDeFecha, 0, 3);
  filtros->addWidget(deVentasDesde, 0, 4);
  filtros->addWidget(lblHasta, 0, 5);
  filtros->addWidget(deVentasHasta, 0, 6);
  filtros->addWidget(btnMostrarVentas, 0, 7);
  filtros->addWidget(btnConvertirPSPaFV, 0, 8);
  filtros->addWidget(btnConvertirTodoPSPaFV, 0, 9);
  filtros->addWidget(lblBuscarVenta, 1, 0);
  filtros->addWidget(edtBuscarVenta, 1, 1, 1, 6);
  filtros->setColumnStretch(10, 1);
  cuerpo->addWidget(pnlFiltros);

  auto* estadisticas = new QHBoxLayout();
  lblPorcentajeCAE = new QLabel(this);
  lblPorcentajeCAE->setObjectName("lblPorcentajeCAE");
  lblPorcentajeCAEA = new QLabel(this);
  lblPorcentajeCAEA->setObjectName("lblPorcentajeCAEA");
  lblPorcentajeCAEASinInformar = new QLabel(this);
  lblPorcentajeCAEASinInformar->setObjectName("lblPorcentajeCAEASinInformar");
  lblTotalVentas = new QLabel(this);
  lblTotalVentas->setObjectName("lblTotalVentas");
  for (QLabel* l : {lblPorcentajeCAE, lblPorcentajeCAEA, lblPorcentajeCAEASinInformar, lblTotalVentas})
    estadisticas->addWidget(l);
  estadisticas->addStretch();
  cuerpo->addLayout(estadisticas);

  dbgVentas = Grilla(this, "dbgVentas");
  cuerpo->addWidget(dbgVentas, 3);
  lblPieVentas = new QLabel(this);
  lblPieVentas->setObjectName("lblPieVentas");
  cuerpo->addWidget(lblPieVentas);

  pcDetalle = new QTabWidget(this);
  pcDetalle->setObjectName("pcDetalle");
  dbgVentasItems = Grilla(pcDetalle, "dbgVentasItems");
  dbgDetallePagos = Grilla(pcDetalle, "dbgDetallePagos");
  auto* tsRegistro = new QWidget(pcDetalle);
  tsRegistro->setObjectName("tsRegistro");
  auto* registro = new QVBoxLayout(tsRegistro);
  mRegistro = new QPlainTextEdit(tsRegistro);
  mRegistro->setObjectName("mRegistro");
  mRegistro->setReadOnly(true);
  btnRecargarRegistro = new QPushButton("Recargar", tsRegistro);
  btnRecargarRegistro->setObjectName("btnRecargarRegistro");
  registro->addWidget(mRegistro, 1);
  registro->addWidget(btnRecargarRegistro, 0, Qt::AlignRight);
  pcDetalle->addTab(dbgVentasItems, "Detalle");
  pcDetalle->addTab(dbgDetallePagos, "Pagos");
  pcDetalle->addTab(tsRegistro, "Registro");
  cuerpo->addWidget(pcDetalle, 2);

  auto* pie = new QHBoxLayout();
  pie->setContentsMargins(10, 4, 10, 8);
  pgInformar = new QProgressBar(this);
  pgInformar->setObjectName("pgInformar");
  // Hidden except during btnConvertirTodoPSPaFVClick, which sets its range to the number of loaded
  // sales.
  pgInformar->setVisible(false);
  pgInformar->setStyleSheet(QString("QProgressBar::chunk { background: %1; }")
                                .arg(TKestrovaTheme::Instancia().ColorPrimario.name()));
  pie->addWidget(pgInformar, 1);
  pie->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnGuardar");
  btnOK->setMinimumWidth(120);
  pie->addWidget(btnOK);
  raiz->addLayout(pie);

  Action1 = new QAction("Cancelar", this);
  Action1->setObjectName("Action1");
  Action1->setShortcut(Qt::Key_Escape);
  // The action appears in no menu or button; adding it to the dialog is what makes its shortcut
  // work.
  addAction(Action1);
  Action2 = new QAction("OK", this);
  Action2->setObjectName("Action2");
  Action2->setShortcut(Qt::Key_F10);
  addAction(Action2);
  connect(Action1, &QAction::triggered, this, &TfrmConvertirPSPaFV::Action1Execute);
  connect(Action2, &QAction::triggered, this, &TfrmConvertirPSPaFV::Action2Execute);
  connect(btnOK, &QPushButton::clicked, this, &TfrmConvertirPSPaFV::btnCancelarClick);

  connect(btnMostrarVentas, &QPushButton::clicked, this, &TfrmConvertirPSPaFV::btnMostrarVentasClick);
  connect(btnConvertirPSPaFV, &QPushButton::clicked, this, &TfrmConvertirPSPaFV::btnConvertirPSPaFVClick);
  connect(btnConvertirTodoPSPaFV, &QPushButton::clicked, this, &TfrmConvertirPSPaFV::btnConvertirTodoPSPaFVClick);
  connect(btnRecargarRegistro, &QPushButton::clicked, this, &TfrmConvertirPSPaFV::btnRecargarRegistroClick);
  connect(cbVentasPendientes, &QComboBox::currentIndexChanged, this, &TfrmConvertirPSPaFV::cbVentasPendientesChange);
  connect(chkPreguntarCliente, &QCheckBox::toggled, this, &TfrmConvertirPSPaFV::chkPreguntarClienteChange);
  connect(dbgVentas->horizontalHeader(), &QHeaderView::sectionClicked, this,
          &TfrmConvertirPSPaFV::dbgVentasTitleClick);
  connect(edtBuscarVenta, &QLineEdit::textChanged, this, &TfrmConvertirPSPaFV::edtBuscarVentaChange);
  // Follows the user's selection in the grid. Changes made by the code itself are ignored through
  // llenando_, and a negative row means that the grid has no current cell.
  connect(dbgVentas, &QTableWidget::currentCellChanged, this, [this](int fila, int, int, int) {
    if (llenando_ || fila < 0) return;
    EjecutarAccion("TfrmConvertirPSPaFV.dssqlqyVentasDataChange", [this, fila] {
      // Grid rows count from 0 and records from 1, so row 0 is record 1. This holds because
      // LlenarGrillaVentas adds the rows in data set order.
      Ventas.SetRecNo(fila + 1);
      dssqlqyVentasDataChange();
    });
  });
  // The log is read again whenever its tab is chosen, so it is not loaded for users who never open
  // it.
  connect(pcDetalle, &QTabWidget::currentChanged, this, [this, tsRegistro](int) {
    if (pcDetalle->currentWidget() == tsRegistro) tsRegistroShow();
  });

  // FormCreate.
  PreguntarCliente = chkPreguntarCliente->isChecked();
  // Both stay disabled until Mostrar has loaded at least one sale.
  btnConvertirPSPaFV->setEnabled(false);
  btnConvertirTodoPSPaFV->setEnabled(false);
  // Ventas has not been loaded yet, so this call just sets the column titles, widths and an empty
  // footer.
  LlenarGrillaVentas();
  cbVentasPendientesChange();
}

void TfrmConvertirPSPaFV::FormShow() {
  cbVentasPendientesChange();
  // The zero timer posts the query to the event loop, so FormShow returns before the loading
  // starts.
  if (MostrarAlAbrir) QTimer::singleShot(0, this, &TfrmConvertirPSPaFV::btnMostrarVentasClick);
}

// Copies the widgets into a filter for the queries. The dates are passed even when the date box is
// not ticked, with FiltroDeFecha telling whether they count. VerVentas is not set here: Mostrar
// adds it, because finding it out needs the permission check.
TFiltroPendientes TfrmConvertirPSPaFV::Filtro() const {
  TFiltroPendientes f;
  // Index 1 is the PSP list; any other value, including -1 for no selection, falls back to the
  // CAEA list.
  f.Modo = cbVentasPendientes->currentIndex() == 1 ? TModoPendientes::PSPPorFacturar : TModoPendientes::CAEAPorInformar;
  f.SoloEstePV = chkSoloEstePV->isChecked();
  f.FiltroDeFecha = chkFiltroDeFecha->isChecked();
  f.Desde = Fecha(deVentasDesde->date());
  f.Hasta = Fecha(deVentasHasta->date());
  f.Busqueda = edtBuscarVenta->text().toStdString();
  f.CampoBusqueda = CampoBusqueda;
  return f;
}

// Disabling the panel also blocks the buttons inside it. Each button keeps its own enabled state,
// so enabling the panel again does not switch on a conversion button that was disabled for lack of
// rows.
void TfrmConvertirPSPaFV::Habilitar(bool filtros) { pnlFiltros->setEnabled(filtros); }

void TfrmConvertirPSPaFV::btnMostrarVentasClick() {
  EjecutarAccion("TfrmConvertirPSPaFV.btnMostrarVentasClick", [this] { Mostrar(); });
}

// Reloads the list: stops the background reporting, counts the sales for the percentages, loads
// the pending ones and fills the grid. Errors go on to the caller, after the screen has been made
// usable again.
void TfrmConvertirPSPaFV::Mostrar() {
  // Comes before the counts and the load, so the stop is asked for before this screen reads the
  // sales.
  if (EnlacesEinvoice.DetenerInformarCAEADeFondo) EnlacesEinvoice.DetenerInformarCAEADeFondo();
  dbgVentas->setUpdatesEnabled(false);
  pgInformar->setVisible(false);
  TCursorEspera cursor;
  Habilitar(false);
  // Restores the screen on each way out, exceptions included. Being declared after the cursor
  // object, it is destroyed first, so the wait cursor stays until the panel is enabled again. The
  // conversion buttons follow what Ventas holds at that moment.
  struct TFin {
    TfrmConvertirPSPaFV* f;
    ~TFin() {
      f->dbgVentas->setUpdatesEnabled(true);
      f->Habilitar(true);
      const bool hay = f->Ventas.Active() && !f->Ventas.IsEmpty();
      f->btnConvertirPSPaFV->setEnabled(hay);
      f->btnConvertirTodoPSPaFV->setEnabled(hay);
    }
  } fin{this};
  TFiltroPendientes f = Filtro();
  f.VerVentas = PuedeVerVentas ? PuedeVerVentas() : true;
  // Uses the same filter as the list below, so the percentages and the rows answer the same choice
  // of the user.
  Conteos = ContarVentasCAE(f, ColumnasCAEAVentas().idPVCAEA);
  const int32_t total = Conteos.Total();
  lblPorcentajeCAE->setText(Q(EtiquetaPorcentaje("Porcentaje CAE: ", Conteos.ConCAE, total)));
  lblPorcentajeCAEA->setText(Q(EtiquetaPorcentaje("Porcentaje CAEA informado: ", Conteos.CAEAInformado, total)));
  lblPorcentajeCAEASinInformar->setText(
      Q(EtiquetaPorcentaje("Porcentaje CAEA sin informar: ", Conteos.CAEASinInformar, total)));
  lblTotalVentas->setText(Q("N° Ventas: " + std::to_string(total)));
  try {
    CargarVentasPendientes(f, Ventas);
  } catch (...) {
    // After a failed load the data set is closed and the grid emptied, so no rows of an earlier
    // query remain to be converted. The error is then raised again for the caller to report.
    Ventas.Close();
    LlenarGrillaVentas();
    throw;
  }
  LlenarGrillaVentas();
}

// Rebuilds the sales grid and its footer from Ventas, then selects the first sale. A closed data
// set counts as zero rows and is not read.
void TfrmConvertirPSPaFV::LlenarGrillaVentas() {
  // Refilling changes the grid's current cell and moves the data set's cursor. The flag keeps the
  // selection handler from loading details or moving the record in the middle of the loop.
  llenando_ = true;
  const auto& columnas = ColumnasVentasPendientes();
  dbgVentas->clear();
  dbgVentas->setColumnCount(static_cast<int>(columnas.size()));
  QStringList titulos;
  for (const auto& c : columnas) titulos << QString::fromUtf8(c.Titulo);
  dbgVentas->setHorizontalHeaderLabels(titulos);
  // Date, type, point of sale and number narrow; amounts wide enough for
  // millions; the customer takes the rest.
  constexpr int kAnchos[] = {140, 45, 45, 70, 95, 80, 95, 85, 85};
  for (int c = 0; c < static_cast<int>(std::size(kAnchos)); ++c) dbgVentas->setColumnWidth(c, kAnchos[c]);
  const int filas = Ventas.Active() ? Ventas.RecordCount() : 0;
  dbgVentas->setRowCount(filas);
  // One sum per column, at the same index as the column; those of columns that are not amounts
  // stay unused.
  std::vector<Currency> sumas(columnas.size());
  if (filas > 0) {
    const QColor rojo(255, 0, 0);
    int r = 0;
    for (Ventas.First(); !Ventas.Eof(); Ventas.Next(), ++r) {
      // A sale is pending when it has a CAEA point of sale, neither empty nor "0", and its
      // reporting date is present as a field but null. With idPVCAEA "5" and a null date the row
      // is red; with "0" the date is not looked at.
      const bool pendiente = TextoCampo(Ventas, "idPVCAEA") != "" && TextoCampo(Ventas, "idPVCAEA") != "0" &&
                             Ventas.FindField("fCAEAInformado") && Ventas.FieldByName("fCAEAInformado").IsNull();
      const std::string tipo = TextoCampo(Ventas, "idTipoDoc");
      // PSP and NCP documents are red whatever their CAEA fields say, since they are the ones
      // ProcesarVentaActual converts.
      const bool marcar = pendiente || tipo == "PSP" || tipo == "NCP";
      const bool anulada = TextoCampo(Ventas, "bAnulado") == "T";
      for (int c = 0; c < static_cast<int>(columnas.size()); ++c) {
        const std::string campo = columnas[static_cast<size_t>(c)].Campo;
        auto* celda = new QTableWidgetItem(Q(TextoCampo(Ventas, campo)));
        if (EsImporte(campo)) {
          celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
          // Null amounts are left out of the sum; their cell is empty as well.
          if (const TField* f = Ventas.FindField(campo); f && !f->IsNull()) sumas[static_cast<size_t>(c)] += f->AsCurrency();
        }
        if (marcar) celda->setForeground(rojo);
        if (anulada) {
          QFont fuente = celda->font();
          fuente.setStrikeOut(true);
          celda->setFont(fuente);
        }
        dbgVentas->setItem(r, c, celda);
      }
    }
  }
  // The footer gives the row count and then the total of each amount column, in grid order. With
  // no rows it reads "0 filas" and the totals are zero.
  std::string pie = std::to_string(filas) + " filas";
  for (size_t c = 0; c < columnas.size(); ++c)
    if (EsImporte(columnas[c].Campo))
      pie += std::string("   ") + columnas[c].Titulo + ": " + FormatearMonedaConMiles(sumas[c], 2);
  lblPieVentas->setText(Q(pie));
  // Cleared before the first row is selected, so the user's later selections are followed again.
  llenando_ = false;
  if (filas > 0) {
    dbgVentas->setCurrentCell(0, 0);
    IrAFila(0);
  } else {
    // With no sale there is nothing to detail, so rows left from the previous sale are removed.
    dbgVentasItems->setRowCount(0);
    dbgDetallePagos->setRowCount(0);
  }
}

// Makes one sale current in both the grid and Ventas and loads its details. A row outside the
// loaded range is ignored, and the current sale then stays as it was.
void TfrmConvertirPSPaFV::IrAFila(int fila) {
  if (!Ventas.Active() || fila < 0 || fila >= Ventas.RecordCount()) return;
  // The flag silences the selection handler, so the record is set and the details are loaded once,
  // by the lines below.
  llenando_ = true;
  dbgVentas->setCurrentCell(fila, 0);
  llenando_ = false;
  Ventas.SetRecNo(fila + 1);
  dssqlqyVentasDataChange();
}

// Reads a field of the current sale as plain text, without the amount format of TextoCampo. A
// closed or empty data set, an absent field and a null value all give an empty text, so callers
// need no checks of their own.
std::string TfrmConvertirPSPaFV::TextoVenta(const char* campo) const {
  const TField* f = Ventas.FindField(campo);
  return Ventas.Active() && !Ventas.IsEmpty() && f && !f->IsNull() ? f->AsString() : std::string();
}

void TfrmConvertirPSPaFV::dssqlqyVentasDataChange() {
  const std::string id = TextoVenta("id");
  TkbmMemTable renglones, pagos;
  // Without an id nothing is loaded, and both grids are then filled from the untouched tables.
  if (!id.empty() && CargarDetalle) CargarDetalle(id, renglones, pagos);
  Llenar(dbgVentasItems, renglones,
         {{"sCodProducto", "Codigo"}, {"sProducto", "Producto"}, {"rCantidad", "Cantidad"}, {"rPrecioU", "Precio"},
          {"rTotal", "Total"}});
  Llenar(dbgDetallePagos, pagos,
         {{"fMovimiento", "Fecha"}, {"sCondPago", "Condicion de Pago"}, {"rImporte", "Importe"},
          {"sOperadorCreacion", "Operador"}});
}

// The date range and the search box are shown for the PSP list alone. Hiding them does not change
// their contents.
void TfrmConvertirPSPaFV::cbVentasPendientesChange() {
  const bool psp = cbVentasPendientes->currentIndex() == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{chkFiltroDeFecha, deVentasDesde, deVentasHasta, lblHasta,
                                                    edtBuscarVenta, lblBuscarVenta})
    w->setVisible(psp);
}

void TfrmConvertirPSPaFV::chkPreguntarClienteChange() { PreguntarCliente = chkPreguntarCliente->isChecked(); }

// Clicking a title chooses the column to search in. The field name is kept for the next Filtro
// call, and the label shows the user which column that is; the list itself is not reloaded here.
void TfrmConvertirPSPaFV::dbgVentasTitleClick(int columna) {
  const auto& columnas = ColumnasVentasPendientes();
  if (columna < 0 || columna >= static_cast<int>(columnas.size())) return;
  lblBuscarVenta->setText(QString::fromUtf8(columnas[static_cast<size_t>(columna)].Titulo));
  edtBuscarVenta->setFocus();
  CampoBusqueda = columnas[static_cast<size_t>(columna)].Campo;
}

// Each change of the text reloads a list that has rows. A closed or empty one is left alone, and
// the show button loads it.
void TfrmConvertirPSPaFV::edtBuscarVentaChange() {
  if (!Ventas.Active() || Ventas.IsEmpty()) return;
  btnMostrarVentasClick();
  // The refresh disables the filter panel, which takes the focus from the
  // box: the cashier goes on typing in it.
  edtBuscarVenta->setFocus();
  // Puts the caret after the last character, so the next key continues the text.
  edtBuscarVenta->setCursorPosition(static_cast<int>(edtBuscarVenta->text().size()));
}

// Shows the whole report log. When no file name is set, or the file does not exist or cannot be
// opened, the text already shown stays.
void TfrmConvertirPSPaFV::tsRegistroShow() {
  QFile f(Q(ArchivoLogInformes));
  if (ArchivoLogInformes.empty() || !f.exists() || !f.open(QIODevice::ReadOnly)) return;
  mRegistro->setPlainText(QString::fromUtf8(f.readAll()));
}

// Gathers the current sale's data for the global function of the same name; the leading :: is
// needed, since without it the method would be found instead. An empty idPVCAEA becomes 0, and an
// absent reporting date field counts as not null.
bool TfrmConvertirPSPaFV::ExisteCAEASinInformar() {
  const TField* informado = Ventas.FindField("fCAEAInformado");
  return ::ExisteCAEASinInformar(TextoVenta("id"), std::llround(std::atof(TextoVenta("idPVCAEA").c_str())),
                                 informado && informado->IsNull(), chkSoloEstePV->isChecked());
}

// Processes the sale that Ventas points at. PSP and NCP documents are converted, and true then
// means that the call returned without raising; the others are reported as CAEA, where an error
// text gives false and is kept in UltimoError for the caller's message.
bool TfrmConvertirPSPaFV::ProcesarVentaActual() {
  const std::string id = TextoVenta("id");
  const std::string tipo = TextoVenta("idTipoDoc");
  if (tipo == "PSP" || tipo == "NCP") {
    ConvertirVentaPSPaFV(id);
    return true;
  }
  std::string error;
  InformarVentaCAEA(id, error, chkSoloEstePV->isChecked());
  if (error.empty()) return true;
  UltimoError = error;
  return false;
}

// Processes one sale: the first of the CAEA list, or the selected one of the PSP list. A voided
// sale, or one with earlier CAEA still unreported, is answered with a message and not processed.
void TfrmConvertirPSPaFV::btnConvertirPSPaFVClick() {
  EjecutarAccion("TfrmConvertirPSPaFV.btnConvertirPSPaFVClick", [this] {
    Habilitar(false);
    TCursorEspera cursor;
    struct TFin {
      TfrmConvertirPSPaFV* f;
      ~TFin() {
        // The list is reloaded however the action ends. An exception leaving a destructor would
        // end the program, so an error from the reload is logged here.
        try {
          f->Mostrar();
        } catch (const std::exception& e) {
          LogErrorRutina("TfrmConvertirPSPaFV.Mostrar", e.what());
        }
        f->Habilitar(true);
      }
    } fin{this};
    // The oldest pending sale is always the one reported.
    if (cbVentasPendientes->currentIndex() == 0) {
      // Reloading first means that row 0 comes from current data and not from a list that may have
      // been on screen for a while. In the PSP list this step is skipped, so the user's selection
      // stands.
      Mostrar();
      IrAFila(0);
    }
    if (!Ventas.Active() || Ventas.IsEmpty()) return;
    if (TextoVenta("bAnulado") == "T") {
      Mensaje("Error", "No se pueden convertir las ventas anuladas.", mtError, mbOK);
    } else if (ExisteCAEASinInformar()) {
      Mensaje(kNombreAplicacion, kAvisoCAEAAnteriores, mtInformation, mbOK);
    } else if (!ProcesarVentaActual()) {
      Mensaje("Error", UltimoError, mtError, mbOK);
    }
  });
}

// After a confirmation, goes through the loaded sales from first to last. Voided ones are passed
// over, and a sale that keeps failing is put to the user, who decides whether the run goes on.
void TfrmConvertirPSPaFV::btnConvertirTodoPSPaFVClick() {
  EjecutarAccion("TfrmConvertirPSPaFV.btnConvertirTodoPSPaFVClick", [this] {
    if (Mensaje(kNombreAplicacion,
                "¿Informar todos los documentos? (Se pedirá confirmar cada Cliente individualmente, en caso de ser "
                "necesario)",
                mtConfirmation, mbOK | mbCancel) != mrOk)
      return;
    Habilitar(false);
    dbgVentas->setUpdatesEnabled(false);
    TCursorEspera cursor;
    // Ends the run on each way out, including an early return or an exception: normal title,
    // reloaded list, hidden progress bar and enabled panel. Painting is switched on again last, so
    // it is restored even when Mostrar fails.
    struct TFin {
      TfrmConvertirPSPaFV* f;
      ~TFin() {
        f->Titulo->SetCaption("Facturacion pendientes");
        try {
          f->Mostrar();
        } catch (const std::exception& e) {
          LogErrorRutina("TfrmConvertirPSPaFV.Mostrar", e.what());
        }
        f->pgInformar->setVisible(false);
        f->Habilitar(true);
        f->dbgVentas->setUpdatesEnabled(true);
      }
    } fin{this};
    if (!Ventas.Active() || Ventas.IsEmpty()) return;
    IrAFila(0);
    // Checked once, on the first sale, before anything is sent.
    if (TextoVenta("bAnulado") != "T" && ExisteCAEASinInformar()) {
      Mensaje(kNombreAplicacion, kAvisoCAEAAnteriores, mtInformation, mbOK);
      return;
    }
    // Taken once: the list is not reloaded during the run, so row numbers stay valid even for
    // sales already processed.
    const int maximo = Ventas.RecordCount();
    pgInformar->setValue(0);
    pgInformar->setMaximum(maximo);
    pgInformar->setVisible(true);
    for (int fila = 0; fila < maximo; ++fila) {
      // Lets the window repaint and handle input between sales. It comes before IrAFila because a
      // click on the grid handled here could move the current record, and IrAFila then puts it on
      // the right sale.
      QCoreApplication::processEvents();
      IrAFila(fila);
      if (TextoVenta("bAnulado") != "T") {
        bool ok = false;
        // Up to three attempts, stopping at the first success. Only a false answer is tried again;
        // an exception leaves the loop and the whole run.
        for (int intento = 0; intento < 3 && !ok; ++intento) ok = ProcesarVentaActual();
        if (!ok) {
          const std::string total = MonedaATextoPunto(Ventas.FieldByName("rTotBruto").AsCurrency(), 2);
          const std::string pregunta =
              PreguntaMarcarInformado(UltimoError, TextoVenta("idTipoDoc"), Ventas.FieldByName("idPV").AsLargeInt(),
                                      Ventas.FieldByName("idNumDoc").AsLargeInt(), total);
          // Any answer but yes ends the run and leaves the remaining sales as they are. Yes marks
          // this sale as reported by hand and goes on with the next one.
          if (Mensaje("Error", pregunta, mtInformation, mbYes | mbNo) != mrYes) break;
          std::string error;
          if (!MarcarCAEAInformadoAMano(TextoVenta("id"), error))
            LogErrorRutina("TfrmConvertirPSPaFV.MarcarCAEAInformado", error);
        }
      }
      // The bar's own value is the counter of sales passed, voided ones included, so it reaches
      // the maximum when the last row is done.
      const int valor = pgInformar->value();
      Titulo->SetCaption("Informando " + std::to_string(valor) + " de " + std::to_string(maximo) + " Documentos");
      pgInformar->setValue(valor + 1);
      QCoreApplication::processEvents();
    }
  });
}

// Runs the screen as a modal dialog and returns its result. The theme is applied before exec, so
// the window first appears with it.
int AbrirConvertirPSPaFV(QWidget* owner) {
  TfrmConvertirPSPaFV pantalla(owner);
  AplicarTemaFormulario(&pantalla);
  return pantalla.exec();
}

// Lets the user pick a customer from a list that opens on idCliente. Returns true just when the
// dialog is accepted with a row selected; otherwise idElegido holds the preselected id, so callers
// must look at the answer.
bool ElegirClienteEnLista(TDataSet& clientes, const std::string& titulo, const std::string& idCliente,
                          std::string& idElegido) {
  std::vector<std::string> ids;
  TfrmSeleccionarOpcion f;
  f.setWindowTitle(Q(titulo));
  f.Titulo->SetCaption(titulo);
  int posicion = 0;
  if (clientes.Active()) {
    // The position is remembered because the loop runs the caller's data set to its end; it is put
    // back afterwards.
    const int antes = clientes.RecNo();
    for (clientes.First(); !clientes.Eof(); clientes.Next()) {
      const std::string id = TextoCampo(clientes, "id");
      // With ids 3, 7 and 9 and idCliente 7 the position is 1. When idCliente is not in the list
      // it stays 0, the first customer.
      if (id == idCliente) posicion = static_cast<int>(ids.size());
      ids.push_back(id);
      f.Lista->AddItem(id, TextoCampo(clientes, "sCodCliente") + " - " + TextoCampo(clientes, "sRazonSocial"));
    }
    if (antes > 0) clientes.SetRecNo(antes);
  }
  // Set before the dialog opens, so it has a value on each way out: the preselected id, or
  // idCliente when the list is empty.
  idElegido = ids.empty() ? idCliente : ids[static_cast<size_t>(posicion)];
  if (ids.empty()) return false;
  f.Lista->Items->setCurrentRow(posicion);
  AplicarTemaFormulario(&f);
  const int resultado = f.exec();
  const int fila = f.Lista->Items->currentRow();
  if (resultado != mrOk || fila < 0 || fila >= static_cast<int>(ids.size())) return false;
  // List rows and ids were added in the same loop, so the row number is the index of its id.
  idElegido = ids[static_cast<size_t>(fila)];
  return true;
}
