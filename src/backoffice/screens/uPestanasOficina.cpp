/*
 * Builds the sales tab, the cash tab and the page control that stands them beside the sale, stock
 * and purchases pages. Each of the two tabs owns a headless object, Oficina, whose data sets feed
 * its grids. The show button copies the filter widgets into Oficina, loads the master set,
 * refreshes its grid and runs the data-change slot, which loads the detail and decides which
 * actions are enabled; a change of row enters the same path at that slot. Commands are QActions
 * borrowed from the main window or made here, and dialogs can be replaced through std::function
 * members, the real one opening when the member is empty.
 */
#include "backoffice/screens/uPestanasOficina.h"
#include "backoffice/screens/uAyudasPestanas.h"
#include "backoffice/screens/uPestanaCompras.h"
#include "backoffice/screens/uPestanaStock.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>
#include <set>

#include "backoffice/screens/uVisoresVenta.h"
#include "backoffice/uAnularVenta.h"
#include "backoffice/uCorreoVenta.h"
#include "backoffice/uCierreCaja.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "backoffice/uOficinaGrillas.h"
#include "backoffice/uPagoVentaCredito.h"
#include "checkout/screens/uFormPagar.h"
#include "checkout/uCobro.h"
#include "einvoice/uConvertirPSPaFV.h"
#include "einvoice/uEnlacesEinvoice.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uOperadores.h"
#include "entities/company/uPermisos.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "printing/uRecibos.h"
#include "ui/uDynForm2.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uEsquemaColores.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uinputquery.h"

namespace oficina {

// The length is passed on, so text holding a zero byte is not cut there.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }
// The low byte is red and the third one blue, the reverse of the usual RGB number: 0x0000FF gives
// QColor(255, 0, 0), pure red.
QColor ColorDe(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

// Only year, month and day go across; the date editors of the filters supply no time of day.
TDateTime FechaDe(const QDate& d) { return CodificarFechaHora(d.year(), d.month(), d.day()); }
// The way back from FechaDe, used to seed the date editors from Oficina's range; the time of day
// is dropped.
QDate QFecha(TDateTime t) {
  const PartesFecha p = DecodificarFechaHora(t);
  return QDate(p.anio, p.mes, p.dia);
}

// Returns the code of the pressed button. The confirmations in this file go on only with 6, the
// answer for mbYes, so a replacement function must return the same codes as MessageDlg.
int Mensajear(const TMensajeOficina& m, const std::string& c, const std::string& t, uint8_t tipo, uint8_t botones) {
  return m ? m(c, t, tipo, botones) : MessageDlg(c, t, tipo, botones);
}

// The filter panel's "more" button: 40 or 95 pixels high.
void AlternarAltura(QWidget* panel) {
  // Any height up to 40 counts as the collapsed state, so the next height is worked out from
  // exactly 40; a taller panel passes its real height.
  const int alto = AlturaFiltroSiguiente(panel->height() <= 40 ? 40 : panel->height());
  panel->setFixedHeight(alto);
  // Only direct children marked "segundaFila" by Fila are touched. A child without that property
  // reads as false and keeps its visibility. The second row shows at 95 pixels and hides at 40.
  for (QObject* o : panel->children())
    if (auto* w = qobject_cast<QWidget*>(o); w != nullptr && w->property("segundaFila").toBool())
      w->setVisible(alto > 40);
}

// Hands out the window's own action when there is one, so menus and buttons that share it follow
// the enabled state set by the tab. Otherwise it makes an action owned by `duenio`, which keeps
// A() from returning null when the tab stands without a main window.
QAction* AccionDe(const TContextoOficina& c, QWidget* duenio, const std::string& nombre) {
  QAction* a = c.Accion ? c.Accion(nombre) : nullptr;
  if (a == nullptr) {
    a = new QAction(Q(nombre), duenio);
    a->setObjectName(Q(nombre));
  }
  return a;
}

// True when no code is required or when the typed code is valid. Cancelling the prompt gives false
// with no message, while a wrong code gives false after an error message, so callers just return
// and say nothing more.
bool PedirSupervisor(const std::function<bool(const std::string&, std::string&)>& pedir, const TMensajeOficina& m,
                     const std::string& prompt) {
  // Starts as true so that an exception below leaves the code required.
  bool requerido = true;
  try {
    requerido = CalcularRequiereCodigoSupervisor();
  } catch (const std::exception& e) {
    // A failed check asks for the code.
    LogErrorRutina("CalcularRequiereCodigoSupervisor", e.what());
  }
  if (!requerido) return true;
  std::string codigo;
  const bool aceptado = pedir ? pedir(prompt, codigo) : PedirCodigo("Código de Supervisor", prompt, codigo, true);
  if (!aceptado) return false;
  // Stays false when the check throws: a failure is logged and then treated like a wrong code.
  bool valido = false;
  try {
    valido = EsCodigoSupervisor(codigo);
  } catch (const std::exception& e) {
    LogErrorRutina("EsCodigoSupervisor", e.what());
  }
  if (!valido) Mensajear(m, "Error", "El código de supervisor ingresado no es válido.", mtError, mbOK);
  return valido;
}

// The file an export writes to ("" cancelled). `desdeUSB`: the dialog
// starts in the first removable drive when one is connected.
std::string ArchivoExportar(const std::function<std::string(const std::string&)>& elegir, QWidget* duenio,
                            bool desdeUSB) {
  // The folder is worked out before choosing how to ask, so a replacement function receives the
  // same starting folder as the real dialog. It is empty when the removable drive is not wanted.
  const std::string carpeta = desdeUSB ? CarpetaInicialExportar() : std::string();
  if (elegir) return elegir(carpeta);
  QFileDialog d(duenio, "Exportar", Q(carpeta));
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setNameFilter(kFiltroExportar);
  d.setDefaultSuffix(QString(kExtensionExportar).mid(1));
  // An empty result means cancelled; the callers test for it and write nothing.
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
  return S(d.selectedFiles().front());
}

// Makes one row of a filter panel. The property is what AlternarAltura looks for, and a second row
// starts hidden to match the panel's initial 40 pixels. The layout must stay a QHBoxLayout,
// because the tabs static_cast it to add their widgets.
QWidget* Fila(QWidget* padre, bool segunda) {
  auto* w = new QWidget(padre);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  w->setProperty("segundaFila", segunda);
  w->setVisible(!segunda);
  return w;
}

// Reads the row by number and not through the data set's current record, so painting the grid does
// not move the selection. A missing column is treated like a null value.
TEstiloFila EstiloFilaComprobante(const TDataSet& d, int fila, bool seleccionada) {
  const auto valor = [&](const char* campo) {
    const int i = d.IndiceCampo(campo);
    return i < 0 ? TValor() : d.ValorEn(fila, i);
  };
  // Null becomes an empty string, so the style rules get plain text in either case.
  const auto texto = [&](const char* campo) {
    const TValor v = valor(campo);
    return v.EsNulo() ? std::string() : std::string(v.texto());
  };
  // Keeps null apart from zero. The balance is passed on as an optional, so a voucher without a
  // balance differs from one with balance 0, while a null gross total is replaced by zero.
  const auto dinero = [&](const char* campo) -> std::optional<Currency> {
    const TValor v = valor(campo);
    if (v.EsNulo()) return std::nullopt;
    // A value that is not Real is read as an integer, so the columns named here must be numeric:
    // an integer 150 becomes 150.00.
    return Currency::FromDouble(v.tipo() == TValor::Tipo::Real ? v.real() : static_cast<double>(v.entero()));
  };
  return EstiloFilaVenta(texto("idTipoDoc"), texto("sCondVenta"), dinero("rTotBruto").value_or(Currency()),
                         dinero("rTotSaldo"), texto("bAnulado"), seleccionada);
}

}  // namespace oficina

using namespace oficina;

// --- Sales tab ---------------------------------------------------------------------

TPestanaVentas::TPestanaVentas(TContextoOficina contexto, QWidget* parent) : QWidget(parent), Contexto(std::move(contexto)) {
  // The order matters: widgets and grids first, then the actions, then the signals, and last a
  // call to the data-change slot, which uses both detail grids and looks up the actions by name.
  setObjectName("tsPanelVentas");
  auto* capa = new QVBoxLayout(this);
  gbFiltroVentas = new QWidget(this);
  gbFiltroVentas->setObjectName("gbFiltroVentas");
  // The collapsed height AlternarAltura works with; the second row is hidden at this size.
  gbFiltroVentas->setFixedHeight(40);
  auto* filtro = new QVBoxLayout(gbFiltroVentas);
  filtro->setContentsMargins(4, 2, 4, 2);
  QWidget* fila1 = Fila(gbFiltroVentas, false);
  QWidget* fila2 = Fila(gbFiltroVentas, true);
  deVentasDesde = new QDateEdit(QFecha(Oficina.Desde), fila1);
  deVentasDesde->setObjectName("deVentasDesde");
  deVentasHasta = new QDateEdit(QFecha(Oficina.Hasta), fila1);
  deVentasHasta->setObjectName("deVentasHasta");
  for (QDateEdit* d : {deVentasDesde, deVentasHasta}) d->setCalendarPopup(true);
  btnMostrarVentas = new QPushButton("Mostrar", fila1);
  btnMostrarVentas->setObjectName("btnMostrarVentas");
  btnMostrarVentasMore = new QPushButton("...", fila1);
  btnMostrarVentasMore->setObjectName("btnMostrarVentasMore");
  auto* f1 = static_cast<QHBoxLayout*>(fila1->layout());
  f1->addWidget(new QLabel("Desde", fila1));
  f1->addWidget(deVentasDesde);
  f1->addWidget(new QLabel("Hasta", fila1));
  f1->addWidget(deVentasHasta);
  f1->addWidget(btnMostrarVentas);
  f1->addWidget(btnMostrarVentasMore);
  f1->addStretch(1);
  chkVentasEstado = new QCheckBox(fila2);
  chkVentasEstado->setObjectName("chkVentasEstado");
  chkVentasEstado->setToolTip("Estado");
  cbVentasEstado = new QComboBox(fila2);
  cbVentasEstado->setObjectName("cbVentasEstado");
  // The order is read by position: btnMostrarVentasClick takes index 0 as "only annulled". Putting
  // the entries the other way round would invert the filter.
  cbVentasEstado->addItems({"Anuladas", "No Anuladas"});
  chkVentasCondicion = new QCheckBox(fila2);
  chkVentasCondicion->setObjectName("chkVentasCondicion");
  chkVentasCondicion->setToolTip("Condicion de Venta");
  cbVentasCondicion = new QComboBox(fila2);
  cbVentasCondicion->setObjectName("cbVentasCondicion");
  // Index 0 must stay "Contado", since SoloContado is set from the position and not from the text.
  cbVentasCondicion->addItems({"Contado", "Credito"});
  chkSoloEstePV = new QCheckBox("Solo este PV", fila2);
  chkSoloEstePV->setObjectName("chkSoloEstePV");
  // Checked from the start and read on each load even while the second row is hidden, so the first
  // list is already asked for with SoloEstePV set.
  chkSoloEstePV->setChecked(true);
  lblBuscarVenta = new QLabel("Cliente", fila2);
  lblBuscarVenta->setObjectName("lblBuscarVenta");
  edtBuscarVenta = new QLineEdit(fila2);
  edtBuscarVenta->setObjectName("edtBuscarVenta");
  auto* f2 = static_cast<QHBoxLayout*>(fila2->layout());
  for (QWidget* w : std::initializer_list<QWidget*>{chkVentasEstado, cbVentasEstado, chkVentasCondicion,
                                                    cbVentasCondicion, chkSoloEstePV, lblBuscarVenta, edtBuscarVenta})
    f2->addWidget(w);
  filtro->addWidget(fila1);
  filtro->addWidget(fila2);
  capa->addWidget(gbFiltroVentas);

  dbgVentas = new TGrillaOficina(Oficina.sqlqyVentas,
                                 {{"fCarga", "Fecha"}, {"idTipoDoc", "Tipo"}, {"idPV", "PV"}, {"idNumDoc", "Numero"},
                                  {"rTotBruto", "Total", true}, {"rTotSaldo", "Saldo", true},
                                  {"rTotNeto", "Neto", true}, {"rTotPromDesc", "Prom./Desc.", true},
                                  {"rTotImpuestos", "Impuestos", true}, {"sRazonSocial", "Cliente"},
                                  {"sCondicionIVA", "Condición IVA"}, {"sNotaDeCredito", "Venta Asociada"},
                                  {"sConcepto", "Mesa"}},
                                 "dbgVentas", this);
  // The marker takes column 0, the one PrepararCanvas below treats apart.
  dbgVentas->AgregarMarcador();
  capa->addWidget(dbgVentas, 3);
  pcDetalle = new QTabWidget(this);
  dbgVentasItems = new TGrillaOficina(Oficina.sqlqyVentasItems,
                                      {{"sCodProducto", "Codigo"}, {"sProducto", "Producto"},
                                       {"rCantidad", "Cantidad", true}, {"rPrecioU", "Precio"},
                                       {"rTotal", "Total", true}},
                                      "dbgVentasItems", pcDetalle);
  dbgDetallePagos = new TGrillaOficina(Oficina.sqlqyDetallePagos,
                                       {{"fMovimiento", "Fecha"}, {"sCondPago", "Condicion"},
                                        {"rImporte", "Importe", true}, {"sOperadorCreacion", "Operador"},
                                        {"sRefPago", "Referencia"}},
                                       "dbgDetallePagos", pcDetalle);
  pcDetalle->addTab(dbgVentasItems, "Detalle");
  pcDetalle->addTab(dbgDetallePagos, "Pagos");
  capa->addWidget(pcDetalle, 2);

  // The marker and credit colours of the master grid.
  dbgVentas->PrepararCanvas = [this](int fila, bool seleccionada, QStyleOptionViewItem& o) {
    // Worked out for each cell from its own row, so a reload needs no colour cache to be cleared.
    const TEstiloFila e = EstiloFilaComprobante(Oficina.sqlqyVentas, fila, seleccionada);
    // The marker keeps its colour on the selected row too.
    if (o.index.column() == 0) {
      // The brush alone would be covered by the selection colour; clearing State_Selected in the
      // next line lets it show on the selected row.
      o.backgroundBrush = ColorDe(e.ColorMarcador);
      o.state &= ~QStyle::State_Selected;
    }
    // Without a value the palette is left alone and the text keeps the grid's normal colour.
    if (e.ColorTexto) o.palette.setColor(QPalette::Text, ColorDe(*e.ColorTexto));
    o.font.setBold(e.Negrita);
    o.font.setStrikeOut(e.Tachado);
  };

  for (const char* nombre :
       {"actAnularVenta", "actPagarVentaACredito", "actGenerarNC", "actGenerarNCVenta", "actConvertirPSPaFV",
        "actInformarCAEA", "actVentasReImprimirEnLaComandera", "actVentasReimprimirTicket", "actMainImprimirVenta",
        "actVentasEnviarPorCorreo", "actExportarVentas", "actExportarVentasItems"})
    Acciones[nombre] = AccionDe(Contexto, this, nombre);
  // The window keeps these hidden until the tab that applies them exists
  // (the role's permissions may hide them again at login).
  for (const auto& [nombre, accion] : Acciones)
    if (nombre != "actVentasReImprimirEnLaComandera") accion->setVisible(true);
  // Ties an action to a method and runs it through EjecutarAccion under the action's name plus
  // "Execute", such as "actGenerarNCExecute". With `this` as the context object, the connection
  // ends when the tab dies, although an action borrowed from the window lives on.
  const auto conectar = [this](const char* nombre, void (TPestanaVentas::*m)()) {
    connect(A(nombre), &QAction::triggered, this, [this, m, n = std::string(nombre)] {
      EjecutarAccion(n + "Execute", [&] { (this->*m)(); });
    });
  };
  // The two reprints and actMainImprimirVenta are not connected here. The window's handlers serve
  // them, using the sale id that dssqlqyVentasDataChange stores in the action's data.
  conectar("actAnularVenta", &TPestanaVentas::actAnularVentaExecute);
  conectar("actPagarVentaACredito", &TPestanaVentas::actPagarVentaACreditoExecute);
  conectar("actGenerarNC", &TPestanaVentas::actGenerarNCExecute);
  conectar("actGenerarNCVenta", &TPestanaVentas::actGenerarNCVentaExecute);
  conectar("actExportarVentas", &TPestanaVentas::actExportarVentasExecute);
  conectar("actConvertirPSPaFV", &TPestanaVentas::actConvertirPSPaFVExecute);
  conectar("actInformarCAEA", &TPestanaVentas::actInformarCAEAExecute);
  conectar("actExportarVentasItems", &TPestanaVentas::actExportarVentasItemsExecute);
  conectar("actVentasEnviarPorCorreo", &TPestanaVentas::actVentasEnviarPorCorreoExecute);
  connect(dbgVentas->Vista, &QTableView::doubleClicked, this,
          [this] { EjecutarAccion("dbgVentasDblClick", [this] { dbgVentasDblClick(); }); });
  // Added after the loop that makes the actions visible, so this one keeps the visibility the
  // window gave it.
  Acciones["actBuscarVentaEnLinea"] = AccionDe(Contexto, this, "actBuscarVentaEnLinea");
  connect(A("actBuscarVentaEnLinea"), &QAction::triggered, this,
          [this] { EjecutarAccion("miBuscarVentaEnLineaClick", [this] { miBuscarVentaEnLineaClick(); }); });
  connect(btnMostrarVentas, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnMostrarVentasClick", [this] { btnMostrarVentasClick(); }); });
  connect(btnMostrarVentasMore, &QPushButton::clicked, this, [this] { btnMostrarVentasMoreClick(); });
  // Each keystroke loads the list again with all the current filters, not only the search text.
  connect(edtBuscarVenta, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("edtBuscarVentaChange", [this] { btnMostrarVentasClick(); }); });
  // Clicking a column title makes that column the search field. CampoBusqueda is set before
  // clear(), because clearing a box with text emits textChanged and that load must already use the
  // new field. The explicit load at the end covers a box that was already empty, where clear()
  // emits nothing.
  connect(dbgVentas, &TGrillaOficina::tituloPulsado, this, [this](int c) {
    const std::string campo = dbgVentas->CampoDeColumna(c);
    if (campo.empty()) return;
    lblBuscarVenta->setText(dbgVentas->TituloDeColumna(c));
    Oficina.CampoBusqueda = campo;
    edtBuscarVenta->clear();
    EjecutarAccion("dbgVentasTitleClick", [this] { btnMostrarVentasClick(); });
  });
  connect(dbgVentas, &TGrillaOficina::filaCambiada, this,
          [this] { EjecutarAccion("dssqlqyVentasDataChange", [this] { dssqlqyVentasDataChange(); }); });
  // The menu belongs to the window and is found by its object name; without a window or such a
  // menu the grid keeps its default policy. A scroll area reports the position in viewport
  // coordinates, hence the mapping through viewport().
  if (QMenu* menu = Contexto.Ventana ? Contexto.Ventana->findChild<QMenu*>("PopupMenuVentas") : nullptr) {
    dbgVentas->Vista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgVentas->Vista, &QWidget::customContextMenuRequested, menu,
            [menu, this](const QPoint& p) { menu->popup(dbgVentas->Vista->viewport()->mapToGlobal(p)); });
  }
  // The payments grid offers "Cargar un Pago" too.
  dbgDetallePagos->Vista->setContextMenuPolicy(Qt::ActionsContextMenu);
  // It is the same QAction as in the sales menu, so its enabled state follows the selected sale
  // here too.
  dbgDetallePagos->Vista->addAction(A("actPagarVentaACredito"));
  // Brings detail, totals and actions into line with the still unloaded list, so commands that
  // need a sale do not start out enabled by chance.
  dssqlqyVentasDataChange();
}

// The grids were built on Oficina's data sets. Members die before QWidget's destructor deletes the
// children, so leaving the grids to it would have them outlive the sets they show. No grid may be
// the child of another, or it would be deleted twice.
TPestanaVentas::~TPestanaVentas() { qDeleteAll(findChildren<TGrillaOficina*>()); }

// Copies the whole filter into Oficina on each call, so other methods can call it simply to reload
// with what the panel shows. It may throw; the button and the search box call it through
// EjecutarAccion.
void TPestanaVentas::btnMostrarVentasClick() {
  Oficina.Desde = FechaDe(deVentasDesde->date());
  Oficina.Hasta = FechaDe(deVentasHasta->date());
  // The check box and the choice travel as separate flags, and the choice is copied even when the
  // box is off. With "No Anuladas" (index 1) SoloAnuladas is false.
  Oficina.FiltrarEstado = chkVentasEstado->isChecked();
  Oficina.SoloAnuladas = cbVentasEstado->currentIndex() == 0;
  Oficina.FiltrarCondicion = chkVentasCondicion->isChecked();
  Oficina.SoloContado = cbVentasCondicion->currentIndex() == 0;
  Oficina.SoloEstePV = chkSoloEstePV->isChecked();
  Oficina.Busqueda = S(edtBuscarVenta->text());
  // Must be paired with EnableControls on both ways out; the catch block restores it before
  // passing the error on, or the controls tied to the set would stay frozen.
  Oficina.sqlqyVentas.DisableControls();
  try {
    Oficina.CargarVentas();
  } catch (...) {
    Oficina.sqlqyVentas.EnableControls();
    throw;
  }
  Oficina.sqlqyVentas.EnableControls();
  dbgVentas->Refrescar();
  // Called directly so that detail and actions match the new list without depending on the grid to
  // report a row change.
  dssqlqyVentasDataChange();
}

void TPestanaVentas::btnMostrarVentasMoreClick() { AlternarAltura(gbFiltroVentas); }

void TPestanaVentas::dssqlqyVentasDataChange() {
  // Comes first: the detail grids below refresh from the sets it fills, and the state of the
  // actions is asked for after it.
  Oficina.CargarDetalle();
  dbgVentasItems->Refrescar();
  dbgDetallePagos->Refrescar();
  // A copy to be narrowed down: the permission below can only take rights away from what the
  // voucher itself allows.
  TAccionesVenta a = Oficina.Acciones();
  // The reprints also need the operator's right (the window withdrew them at
  // login for an operator without it); a failed check grants nothing.
  bool reimprimir = false;
  try {
    std::string error;
    reimprimir = VerificarPermiso("", "", "actReimprimirTicket", error);
  } catch (...) {
    LogExcepcion("TPestanaVentas.dssqlqyVentasDataChange/actReimprimirTicket");
  }
  // Both conditions are needed. An operator with the right still cannot reprint a voucher whose
  // own state rules it out.
  a.ReimprimirTicket = a.ReimprimirTicket && reimprimir;
  a.ImprimirVenta = a.ImprimirVenta && reimprimir;
  a.ReImprimirEnLaComandera = a.ReImprimirEnLaComandera && reimprimir;
  const std::pair<const char*, bool> estados[] = {
      {"actAnularVenta", a.AnularVenta},         {"actPagarVentaACredito", a.PagarVentaACredito},
      {"actGenerarNC", a.GenerarNC},             {"actGenerarNCVenta", a.GenerarNCVenta},
      {"actConvertirPSPaFV", a.ConvertirPSPaFV}, {"actInformarCAEA", a.InformarCAEA},
      {"actVentasReImprimirEnLaComandera", a.ReImprimirEnLaComandera},
      {"actVentasReimprimirTicket", a.ReimprimirTicket}, {"actMainImprimirVenta", a.ImprimirVenta},
      {"actVentasEnviarPorCorreo", a.EnviarPorCorreo},   {"actExportarVentas", a.ExportarVentas},
      {"actExportarVentasItems", a.ExportarVentasItems}};
  // A() uses at(), which throws for an unknown name, so each name in this table must have been put
  // into Acciones by the constructor.
  for (const auto& [nombre, activa] : estados) A(nombre)->setEnabled(activa);
  // The window's reprint and A4 handlers print the sale the action carries.
  const QString id = Oficina.sqlqyVentas.Active() && !Oficina.sqlqyVentas.IsEmpty()
                         ? Q(TextoCampo(Oficina.sqlqyVentas, "id"))
                         : QString();
  // With no sale selected the id is empty, which also wipes the id of the sale selected before, so
  // a handler cannot print a stale one.
  for (const char* nombre : {"actVentasReimprimirTicket", "actMainImprimirVenta", "actVentasReImprimirEnLaComandera"})
    A(nombre)->setData(id);
}

bool TPestanaVentas::Supervisor(const std::string& prompt) { return PedirSupervisor(PedirCodigoSupervisor, Mensaje, prompt); }

// Runs from the cheapest refusal to the costliest step: no row, no confirmation, a rule against
// it, no supervisor code, and only then the annulment.
void TPestanaVentas::actAnularVentaExecute() {
  if (!Oficina.sqlqyVentas.Active() || Oficina.sqlqyVentas.IsEmpty()) return;
  if (Mensajear(Mensaje, "Confirmación", "¿Confirma Anular el comprobante?", mtConfirmation, mbYes | mbNo) != 6) return;
  // The row is read once into a copy; the rule check and the annulment both use it, so they speak
  // of the same voucher.
  const TFilaVenta f = LeerFilaVenta(Oficina.sqlqyVentas);
  // Asked before the supervisor code, so nobody types a code for a voucher that cannot be annulled
  // anyway. Empty text means there is no objection.
  const std::string rechazo = RechazoAnulacion(f.idTipoDoc, LocalPOS.iTipoPV);
  if (!rechazo.empty()) {
    Mensajear(Mensaje, "Error", rechazo, mtError, mbOK);
    return;
  }
  if (!Supervisor("Para poder anular la venta, ingrese el código de Supervisor:")) return;
  // Qt stacks override cursors, so this needs exactly one restore on each way out. In the catch
  // block the restore comes before the message, so the dialog does not open under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    AnularVenta(f.id, Contexto.Productos);
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    Mensajear(Mensaje, "Error", std::string("Error Anulando el comprobante: \n") + e.what(), mtError, mbOK);
    return;
  }
  QApplication::restoreOverrideCursor();
  btnMostrarVentasClick();
}

// Collects a payment for the open balance of a credit sale with the checkout dialog, then lets
// TPagoVentaCredito judge and record it. The list is loaded again only after the payment has been
// recorded.
void TPestanaVentas::actPagarVentaACreditoExecute() {
  if (!Oficina.sqlqyVentas.Active() || Oficina.sqlqyVentas.IsEmpty()) return;
  const TFilaVenta f = LeerFilaVenta(Oficina.sqlqyVentas);
  TPagoVentaCredito pago;
  pago.idVenta = f.id;
  pago.sRazonSocial = f.sRazonSocial;
  // Set before the dialog is built, because the balance is both its total and the test for having
  // anything to pay.
  pago.Saldo = SaldoAbierto(f.sCondVenta, f.rTotBruto, f.rTotSaldo);
  // A sale with nothing left to pay ends here without a message.
  if (pago.Saldo <= Currency()) return;
  // The dialog offers only the media the payment records: cash, card and
  // Mercado Pago (no Clover).
  TConfigPagar config;
  config.MercadoPagoQR =
      !LeerDatoPOS(&TrecPOS::mpClient_id).empty() && !LeerDatoPOS(&TrecPOS::mpClient_secret).empty();
  // Point needs the two Mercado Pago credentials tested above and also a device name; with
  // credentials alone only the QR is offered.
  config.MercadoPagoPoint = config.MercadoPagoQR && !LocalPOS.mpDevice_Name.empty();
  config.Clover = false;
  TfrmPagar dialogo(config, LeerTiposCondPagoCobro(), {}, Contexto.Ventana != nullptr ? Contexto.Ventana : this);
  dialogo.CaptionTitulo->SetCaption(pago.Titulo());
  dialogo.lblTituloVuelto->setText("Saldo");
  dialogo.Pagar.ImporteTotal = pago.Saldo;
  // The parts start at zero while ImporteTotal holds the full balance, so nothing counts as paid
  // until the operator enters it.
  dialogo.Pagar.ImporteEfectivo = dialogo.Pagar.ImporteTarjeta = dialogo.Pagar.ImporteMPQR =
      dialogo.Pagar.ImporteMPPoint = dialogo.Pagar.ImporteClover = Currency();
  const int r = MostrarPago ? MostrarPago(dialogo) : dialogo.exec();
  // 1 is the accepted result, for the real dialog and for MostrarPago alike; any other value drops
  // the payment.
  if (r != 1) return;
  const TPagar& p = dialogo.Pagar;
  pago.Efectivo = p.ImporteEfectivo;
  pago.Tarjeta = p.ImporteTarjeta;
  // QR and Point are recorded as one medium: 300 by QR and 200 by Point give 500 of Mercado Pago.
  pago.MercadoPago = p.ImporteMPQR + p.ImporteMPPoint;
  // A negative index means no card was chosen, and one past the end is refused as well; in both
  // cases the card description is left untouched.
  if (p.TarjetaSeleccionada >= 0 && p.TarjetaSeleccionada < static_cast<int>(p.Tarjetas.size()))
    pago.Tarjeta_sCondPago = p.Tarjetas[static_cast<size_t>(p.TarjetaSeleccionada)].sDescripcion;
  pago.sRefPago = p.ReferenciaPago;
  // Judged after all the amounts and the reference are copied, since it looks at the payment as a
  // whole.
  const std::string rechazo = pago.Rechazo();
  if (!rechazo.empty()) {
    Mensajear(Mensaje, "Error", rechazo, mtError, mbOK);
    return;
  }
  std::vector<std::string> movimientos;
  try {
    movimientos = pago.Aplicar();
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
    return;
  }
  if (pago.Informar()) Mensajear(Mensaje, "Información", "El pago se aplico correctamente.", mtInformation, mbOK);
  btnMostrarVentasClick();
  // Prints after the reload, so the list already shows the payment if printing fails. Of the
  // movements created, only the last gets a receipt.
  if (!movimientos.empty()) ImprimirReciboPago(movimientos.back());
}

void TPestanaVentas::GenerarNotaCredito(bool conVenta) {
  GenerarNotaCredito(Oficina.sqlqyVentas, Oficina.sqlqyVentasItems, conVenta);
}

// Takes the data sets as arguments because CargarVentaDeCambio may work on a sale that is not in
// the visible list. The supervisor is asked first, and the voucher's data is read only afterwards.
// Without the PrepararNotaCredito link nothing happens.
void TPestanaVentas::GenerarNotaCredito(TDataSet& venta, TDataSet& items, bool conVenta) {
  if (!Supervisor("Para poder generar un devolucion de venta, ingrese el código de Supervisor:")) return;
  if (!venta.Active() || venta.IsEmpty()) return;
  const TFilaVenta f = LeerFilaVenta(venta);
  if (EnlacesBackoffice.PrepararNotaCredito)
    EnlacesBackoffice.PrepararNotaCredito(f.id, f.idTipoDoc, f.idPV, f.idNumDoc, f.idCliente,
                                          TextoNotaCredito(f.idTipoDoc, f.idPV, f.idNumDoc), items, conVenta);
}

// Both commands share one path and differ only in the flag, which goes unchanged to
// PrepararNotaCredito.
void TPestanaVentas::actGenerarNCExecute() { GenerarNotaCredito(false); }
void TPestanaVentas::actGenerarNCVentaExecute() { GenerarNotaCredito(true); }

// Returns the id of the selected sale, or an empty string when there is none or it is annulled. It
// has a side effect: before returning an id it calls the LimpiarVenta link, so call it only when
// about to act on the sale.
std::string TPestanaVentas::VentaPendienteSeleccionada() {
  if (!Oficina.sqlqyVentas.Active() || Oficina.sqlqyVentas.IsEmpty()) return {};
  if (TextoCampo(Oficina.sqlqyVentas, "bAnulado") == "T") {
    Mensajear(Mensaje, "Información", "No se pueden convertir las ventas anuladas.", mtInformation, mbOK);
    return {};
  }
  // A failure here is logged and does not stop the command; the id is still returned.
  try {
    if (EnlacesEinvoice.LimpiarVenta) EnlacesEinvoice.LimpiarVenta();
  } catch (const std::exception& e) {
    LogErrorRutina("LimpiarVenta", e.what());
  }
  return TextoCampo(Oficina.sqlqyVentas, "id");
}

void TPestanaVentas::actConvertirPSPaFVExecute() {
  const std::string id = VentaPendienteSeleccionada();
  if (id.empty()) return;
  // The conversion asks for the invoice's customer; the setting goes back
  // to what it was, also on error.
  const bool previo = PreguntarCliente.exchange(true);
  // On an error the setting goes back first, then the list is reloaded, and the exception goes on
  // to whoever ran the command. The reload comes in this path too, so the list shows whatever
  // state the sale was left in.
  try {
    ConvertirVentaPSPaFV(id);
  } catch (...) {
    PreguntarCliente = previo;
    btnMostrarVentasClick();
    throw;
  }
  PreguntarCliente = previo;
  // By now the conversion is done, so a failed reload is only logged and is not reported as a
  // failed conversion.
  try {
    btnMostrarVentasClick();
  } catch (const std::exception& e) {
    LogErrorRutina("actConvertirPSPaFVExecute", e.what());
  }
}

void TPestanaVentas::actInformarCAEAExecute() {
  const std::string id = VentaPendienteSeleccionada();
  if (id.empty()) return;
  std::string error;
  try {
    InformarVentaCAEA(id, error);
  } catch (const std::exception& e) {
    LogErrorRutina("actInformarCAEAExecute", e.what());
  }
  // Runs after a failure as well, because an exception above is caught and logged.
  btnMostrarVentasClick();
}

// Starts a credit note for a given sale, whether or not the list can show it. With the sale in the
// list, the list's own sets are used; otherwise a second pair is filled.
void TPestanaVentas::CargarVentaDeCambio(const std::string& idVenta, bool conVenta) {
  Oficina.CargarVentas(idVenta);
  // Without "actVerVentas" the list is the newest vouchers whatever the id
  // asked for: the ticket's sale is selected when it is among them, and the
  // credit note is always of that sale, read on its own when it is not.
  const bool enLaLista = Oficina.sqlqyVentas.Active() && Oficina.sqlqyVentas.Locate("id", {TValor::Texto(idVenta)});
  // Locate has moved the current record to the sale, so the lines loaded here are the ones the
  // credit note will take.
  if (enLaLista) Oficina.CargarDetalle();
  dbgVentas->Refrescar();
  dssqlqyVentasDataChange();
  if (enLaLista) {
    GenerarNotaCredito(conVenta);
    return;
  }
  // Fills sqlqyVentas1 and sqlqyVentasItems1, which leaves the visible list and its selection as
  // they are.
  Oficina.CargarVentaImpresion(idVenta);
  GenerarNotaCredito(Oficina.sqlqyVentas1, Oficina.sqlqyVentasItems1, conVenta);
}

void TPestanaVentas::actVentasEnviarPorCorreoExecute() {
  if (!Oficina.sqlqyVentas.Active() || Oficina.sqlqyVentas.IsEmpty()) return;
  // The address stored with the sale is only the starting text; the operator may change it, and
  // cancelling sends nothing.
  std::string correo = TextoCampo(Oficina.sqlqyVentas, "sEmail");
  const std::string prompt = "Ingresa el Correo Electronico";
  if (!(PedirTexto ? PedirTexto(prompt, correo) : InputQuery("Correo Electronico", prompt, correo))) return;
  // The result is an error text, and empty means there is nothing to report.
  const std::string error = EnviarComprobantePorCorreo(TextoCampo(Oficina.sqlqyVentas, "id"), correo);
  if (!error.empty()) Mensajear(Mensaje, "Error", error, mtError, mbOK);
}

void TPestanaVentas::dbgVentasDblClick() {
  if (!Oficina.sqlqyVentas.Active() || Oficina.sqlqyVentas.IsEmpty()) return;
  // The viewer gets a pointer to this tab's Oficina, not a copy, so both work on the same data
  // sets. The dialog is modal and local, so the pointer cannot outlive the tab's object.
  TfrmVerVentas visor(&Oficina, Contexto.Ventana != nullptr ? Contexto.Ventana : this);
  visor.IdVenta = TextoCampo(Oficina.sqlqyVentas, "id");
  visor.exec();
}

void TPestanaVentas::miBuscarVentaEnLineaClick() {
  TfrmVerVentas visor(&Oficina, Contexto.Ventana != nullptr ? Contexto.Ventana : this);
  // Opened without an IdVenta, unlike the double click, so no sale is preset. The viewer shares
  // Oficina, hence the refresh of the grid once it closes.
  visor.exec();
  dbgVentas->Refrescar();
}

// Shared by both sales exports. An inactive or empty set returns before any file is asked for, so
// no empty file is made.
void TPestanaVentas::Exportar(TDataSet& tabla, const std::vector<std::string>& columnas, bool desdeUSB) {
  if (!tabla.Active() || tabla.IsEmpty()) return;
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, desdeUSB);
  if (!archivo.empty()) ExportarTablaOficina(tabla, archivo, columnas);
}

void TPestanaVentas::actExportarVentasExecute() {
  // The columns are listed apart from those of the grid, so a column added to dbgVentas appears in
  // the file only when it is added here as well. "sConcepto", for one, is shown in the grid but
  // not exported.
  Exportar(Oficina.sqlqyVentas, {"fCarga", "idTipoDoc", "idPV", "idNumDoc", "rTotBruto", "rTotSaldo", "rTotNeto",
                                 "rTotPromDesc", "rTotImpuestos", "sRazonSocial", "sCondicionIVA", "sNotaDeCredito"},
           true);
}
void TPestanaVentas::actExportarVentasItemsExecute() {
  Exportar(Oficina.sqlqyVentasItems, {"sCodProducto", "sProducto", "rCantidad", "rPrecioU", "rTotal"}, false);
}

// --- Cash tab ----------------------------------------------------------------------

TPestanaCaja::TPestanaCaja(TContextoOficina contexto, QWidget* parent) : QWidget(parent), Contexto(std::move(contexto)) {
  // Same order as in the sales tab: widgets and grids, then actions, then signals, then the
  // operator combos and a first run of the data-change slot.
  setObjectName("tsPanelCaja");
  auto* capa = new QVBoxLayout(this);
  gbFiltroCajas = new QWidget(this);
  gbFiltroCajas->setObjectName("gbFiltroCajas");
  gbFiltroCajas->setFixedHeight(40);
  auto* filtro = new QVBoxLayout(gbFiltroCajas);
  filtro->setContentsMargins(4, 2, 4, 2);
  QWidget* fila1 = Fila(gbFiltroCajas, false);
  QWidget* fila2 = Fila(gbFiltroCajas, true);
  deCajasDesde = new QDateEdit(QFecha(Oficina.Desde), fila1);
  deCajasDesde->setObjectName("deCajasDesde");
  deCajasHasta = new QDateEdit(QFecha(Oficina.Hasta), fila1);
  deCajasHasta->setObjectName("deCajasHasta");
  for (QDateEdit* d : {deCajasDesde, deCajasHasta}) d->setCalendarPopup(true);
  btnMostrarCajas = new QPushButton("Mostrar", fila1);
  btnMostrarCajas->setObjectName("btnMostrarCajas");
  btnMostrarVentasMore2 = new QPushButton("...", fila1);
  btnMostrarVentasMore2->setObjectName("btnMostrarVentasMore2");
  lblSaldoCaja = new QLabel("Saldo de Caja:", fila1);
  lblSaldoCaja->setObjectName("lblSaldoCaja");
  auto* f1 = static_cast<QHBoxLayout*>(fila1->layout());
  f1->addWidget(new QLabel("Desde", fila1));
  f1->addWidget(deCajasDesde);
  f1->addWidget(new QLabel("Hasta", fila1));
  f1->addWidget(deCajasHasta);
  f1->addWidget(btnMostrarCajas);
  f1->addWidget(btnMostrarVentasMore2);
  f1->addStretch(1);
  f1->addWidget(lblSaldoCaja);
  chkCajasOperadorApertura = new QCheckBox(fila2);
  chkCajasOperadorApertura->setObjectName("chkCajasOperadorApertura");
  chkCajasOperadorApertura->setToolTip("Operador Apertura");
  cbCajasOperadorApertura = new QComboBox(fila2);
  cbCajasOperadorApertura->setObjectName("cbCajasOperadorApertura");
  chkCajasOperadorCierre = new QCheckBox(fila2);
  chkCajasOperadorCierre->setObjectName("chkCajasOperadorCierre");
  chkCajasOperadorCierre->setToolTip("Operador Cierre");
  cbCajasOperadorCierre = new QComboBox(fila2);
  cbCajasOperadorCierre->setObjectName("cbCajasOperadorCierre");
  lblBuscarCaja = new QLabel("Apertura", fila2);
  lblBuscarCaja->setObjectName("lblBuscarCaja");
  edtBuscarCaja = new QLineEdit(fila2);
  edtBuscarCaja->setObjectName("edtBuscarCaja");
  auto* f2 = static_cast<QHBoxLayout*>(fila2->layout());
  for (QWidget* w : std::initializer_list<QWidget*>{chkCajasOperadorApertura, cbCajasOperadorApertura,
                                                    chkCajasOperadorCierre, cbCajasOperadorCierre, lblBuscarCaja,
                                                    edtBuscarCaja})
    f2->addWidget(w);
  filtro->addWidget(fila1);
  filtro->addWidget(fila2);
  capa->addWidget(gbFiltroCajas);

  dbgCajas = new TGrillaOficina(Oficina.sqlqyCajas,
                                {{"fInicio", "F.Inicio"}, {"fCierre", "F.Cierre"}, {"rSaldoInicial", "Saldo Inicial"},
                                 {"rSaldoFinal", "Saldo Final"}, {"sOperadorApertura", "Apertura"},
                                 {"sOperadorCierre", "Cierre"}},
                                "dbgCajas", this);
  capa->addWidget(dbgCajas, 2);
  auto* abajo = new QWidget(this);
  auto* capaAbajo = new QHBoxLayout(abajo);
  capaAbajo->setContentsMargins(0, 0, 0, 0);
  dbgMovCaja = new TGrillaOficina(Oficina.sqlqyMovCaja,
                                  {{"fMovimiento", "Fecha"}, {"rImporte", "Importe", true}, {"sCondPago", "Cond.Pago"},
                                   {"sTipoMovCaja", "Tipo"}, {"sObservacion", "Observacion"}, {"sRefPago", "Referencia"}},
                                  "dbgMovCaja", abajo);
  capaAbajo->addWidget(dbgMovCaja, 3);
  pnlBilletesXMovimiento = new QWidget(abajo);
  pnlBilletesXMovimiento->setObjectName("pnlBilletesXMovimiento");
  auto* capaBilletes = new QVBoxLayout(pnlBilletesXMovimiento);
  auto* titulo = new QHBoxLayout();
  titulo->addWidget(new QLabel("Billetes", pnlBilletesXMovimiento), 1);
  auto* cerrar = new QPushButton("X", pnlBilletesXMovimiento);
  cerrar->setObjectName("bBtnCerrarBilletes");
  titulo->addWidget(cerrar);
  capaBilletes->addLayout(titulo);
  dbgBilletesXMovCaja = new TGrillaOficina(Oficina.sqlqyBilletesXMovCaja,
                                           {{"rValor", "Valor"}, {"iCantidad", "Cantidad"}}, "dbgBilletesXMovCaja",
                                           pnlBilletesXMovimiento);
  // The counted quantities can be typed; nothing reaches BilletesXMovCaja.
  dbgBilletesXMovCaja->PermitirEdicion({"iCantidad"});
  capaBilletes->addWidget(dbgBilletesXMovCaja, 1);
  lblTotalBilletes = new QLabel("Total: $0.00", pnlBilletesXMovimiento);
  lblTotalBilletes->setObjectName("lblTotalBilletes");
  capaBilletes->addWidget(lblTotalBilletes);
  // Hidden until a movement with a bill count is selected; dssqlqyMovCajaDataChange decides on
  // each change of row.
  pnlBilletesXMovimiento->setVisible(false);
  capaAbajo->addWidget(pnlBilletesXMovimiento, 1);
  capa->addWidget(abajo, 2);
  // Closing only hides the panel. The next movement that has a bill count shows it again.
  connect(cerrar, &QPushButton::clicked, pnlBilletesXMovimiento, &QWidget::hide);

  for (const char* nombre : {"actNuevoMovCaja", "actAnularMovCaja", "actExportarCajas", "actExportarMovCaja",
                             "actReimprimirMovCaja"})
    Acciones[nombre] = AccionDe(Contexto, this, nombre);
  const auto conectar = [this](const char* nombre, void (TPestanaCaja::*m)()) {
    connect(A(nombre), &QAction::triggered, this,
            [this, m, n = std::string(nombre)] { EjecutarAccion(n + "Execute", [&] { (this->*m)(); }); });
  };
  conectar("actNuevoMovCaja", &TPestanaCaja::actNuevoMovCajaExecute);
  conectar("actAnularMovCaja", &TPestanaCaja::actAnularMovCajaExecute);
  conectar("actExportarCajas", &TPestanaCaja::actExportarCajasExecute);
  conectar("actExportarMovCaja", &TPestanaCaja::actExportarMovCajaExecute);
  // Connected by hand because it calls a free function with the id of the selected movement
  // instead of a method of the tab.
  connect(A("actReimprimirMovCaja"), &QAction::triggered, this, [this] {
    EjecutarAccion("actReimprimirMovCaja", [this] { ReimprimirMovCaja(TextoCampo(Oficina.sqlqyMovCaja, "id")); });
  });
  // Enabled from the start since a new movement needs no selected row. The permission is checked
  // when the command runs, in PermisoMovimiento.
  A("actNuevoMovCaja")->setEnabled(true);
  connect(btnMostrarCajas, &QPushButton::clicked, this,
          [this] { EjecutarAccion("btnMostrarCajasClick", [this] { btnMostrarCajasClick(); }); });
  connect(btnMostrarVentasMore2, &QPushButton::clicked, this, [this] { AlternarAltura(gbFiltroCajas); });
  connect(edtBuscarCaja, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("edtBuscarCajaChange", [this] { btnMostrarCajasClick(); }); });
  // Sets the search field before clearing the box, as in the sales tab, but asks for no load of
  // its own: the list is read again only when clear() removes some text and so emits textChanged.
  // With an empty box the new field applies from the next search.
  connect(dbgCajas, &TGrillaOficina::tituloPulsado, this, [this](int c) {
    const std::string campo = dbgCajas->CampoDeColumna(c);
    if (campo.empty()) return;
    lblBuscarCaja->setText(dbgCajas->TituloDeColumna(c));
    Oficina.CampoBusqueda = campo;
    edtBuscarCaja->clear();
  });
  connect(dbgCajas, &TGrillaOficina::filaCambiada, this,
          [this] { EjecutarAccion("dsCajasDataChange", [this] { dsCajasDataChange(); }); });
  connect(dbgMovCaja, &TGrillaOficina::filaCambiada, this,
          [this] { EjecutarAccion("dssqlqyMovCajaDataChange", [this] { dssqlqyMovCajaDataChange(); }); });
  // Typing a quantity changes the grid's model, and this recalculates the total and its colour at
  // once.
  connect(dbgBilletesXMovCaja->Modelo, &QAbstractItemModel::dataChanged, this, [this] { MostrarTotalBilletes(); });
  // The context menu of both grids: the bill count entry (never enabled),
  // the annulment and the reprint of the selected movement.
  if (A("actReimprimirMovCaja")->text() == "actReimprimirMovCaja") A("actReimprimirMovCaja")->setText("Reimprimir Mov. Caja");
  auto* popup = new QMenu(this);
  popup->setObjectName("PopupMenuMovCaja");
  popup->addAction("&Arqueo de billetes")->setEnabled(false);
  popup->addAction(A("actAnularMovCaja"));
  popup->addAction(A("actReimprimirMovCaja"));
  // One menu serves both grids. `g` is captured by value, so each connection maps the position
  // through its own view.
  for (TGrillaOficina* g : {dbgCajas, dbgMovCaja}) {
    g->Vista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(g->Vista, &QWidget::customContextMenuRequested, popup,
            [popup, g](const QPoint& p) { popup->popup(g->Vista->viewport()->mapToGlobal(p)); });
  }
  // Run through EjecutarAccion, apart from the rest of the constructor, because it gets its
  // operators from outside the tab.
  EjecutarAccion("CargoComboTipos", [this] { CargoComboTipos(); });
  dsCajasDataChange();
}

// The grids must go before Oficina does, for the same reason as in the sales tab.
TPestanaCaja::~TPestanaCaja() { qDeleteAll(findChildren<TGrillaOficina*>()); }

void TPestanaCaja::CargoComboTipos() {
  for (QComboBox* c : {cbCajasOperadorApertura, cbCajasOperadorCierre}) {
    c->clear();
    // The leading :: picks the free function that returns the operators; the plain name would mean
    // this method.
    for (const std::string& o : ::CargoComboTipos()) c->addItem(Q(o));
    if (c->count() > 0) c->setCurrentIndex(0);
  }
}

void TPestanaCaja::btnMostrarCajasClick() {
  Oficina.Desde = FechaDe(deCajasDesde->date());
  Oficina.Hasta = FechaDe(deCajasHasta->date());
  Oficina.FiltrarApertura = chkCajasOperadorApertura->isChecked();
  Oficina.OperadorApertura = S(cbCajasOperadorApertura->currentText());
  Oficina.FiltrarCierre = chkCajasOperadorCierre->isChecked();
  Oficina.OperadorCierre = S(cbCajasOperadorCierre->currentText());
  Oficina.Busqueda = S(edtBuscarCaja->text());
  // False means the operator may not see the boxes. The return leaves the grids with what they
  // already showed, though the filter has been copied.
  if (!Oficina.CargarCajas()) {
    Mensajear(Mensaje, "Permisos", kSinPermisoCajas, mtError, mbOK);
    return;
  }
  dbgCajas->Refrescar();
  dsCajasDataChange();
}

// Three levels hang together here: box, movements, bills. It loads the movements of the selected
// box and ends by running the movement slot, so a change of box also renews the bill panel.
void TPestanaCaja::dsCajasDataChange() {
  Oficina.CargarMovimientos();
  dbgMovCaja->Refrescar();
  const bool cajas = Oficina.sqlqyCajas.Active() && !Oficina.sqlqyCajas.IsEmpty();
  const bool movimientos = Oficina.sqlqyMovCaja.Active() && !Oficina.sqlqyMovCaja.IsEmpty();
  A("actExportarCajas")->setEnabled(cajas);
  A("actExportarMovCaja")->setEnabled(movimientos);
  A("actReimprimirMovCaja")->setEnabled(movimientos);
  const std::string saldo = Oficina.TextoSaldo();
  // An empty text leaves the last balance on the label instead of blanking it.
  if (!saldo.empty()) lblSaldoCaja->setText(Q(saldo));
  dssqlqyMovCajaDataChange();
}

void TPestanaCaja::dssqlqyMovCajaDataChange() {
  Oficina.CargarBilletes();
  dbgBilletesXMovCaja->Refrescar();
  const bool movimiento = Oficina.sqlqyMovCaja.Active() && !Oficina.sqlqyMovCaja.IsEmpty();
  // The test on the left comes first so that the id is read only when there is a movement. Being
  // selected is not enough: PuedeAnularMovCaja decides for that particular one.
  A("actAnularMovCaja")->setEnabled(movimiento && PuedeAnularMovCaja(TextoCampo(Oficina.sqlqyMovCaja, "id")));
  // Shown only for a movement that has bills; this also reopens a panel the operator had closed.
  pnlBilletesXMovimiento->setVisible(Oficina.sqlqyBilletesXMovCaja.Active() &&
                                     !Oficina.sqlqyBilletesXMovCaja.IsEmpty());
  MostrarTotalBilletes();
}

void TPestanaCaja::MostrarTotalBilletes() {
  lblTotalBilletes->setText(Q(Oficina.TextoTotalBilletes()));
  // Green when the counted bills match, pale yellow while they do not.
  lblTotalBilletes->setStyleSheet(Oficina.BilletesIgualados() ? "QLabel { color: rgb(128, 255, 0); }"
                                                              : "QLabel { color: rgb(250, 252, 160); }");
}

// Tries the operator's own right first and then lets another account vouch for this one movement
// through LoginPermisos. Without that function, or when the login is cancelled with an empty name,
// the answer is false and no message appears.
bool TPestanaCaja::PermisoMovimiento(const std::string& titulo) {
  if (PermisoCierre("actMovManualCaja")) return true;
  const std::string usuario = LoginPermisos ? LoginPermisos() : std::string();
  if (usuario.empty()) return false;
  bool permitido = false;
  try {
    std::string error;
    // Needs both a positive answer and an empty error text; an exception leaves the answer at
    // false.
    permitido = VerificarPermiso("", "", "actMovManualCaja", ExtraerUsuario(usuario), error) && error.empty();
  } catch (const std::exception& e) {
    LogErrorRutina("actNuevoMovCaja.VerificarPermiso", e.what());
  }
  if (!permitido) {
    char texto[512];
    // snprintf stops at the size of the buffer, so a very long account name shortens the message
    // instead of overrunning it.
    std::snprintf(texto, sizeof texto, "La cuenta %s no tiene permisos para hacer movimiento manual de caja.",
                  usuario.c_str());
    Mensajear(Mensaje, titulo, texto, mtError, mbOK);
  }
  return permitido;
}

void TPestanaCaja::AvisoSinVerCajas(const std::string& titulo) {
  // Only an account that cannot see the boxes needs the notice. Callers use it after the save,
  // because the text says the movement has been stored.
  if (PermisoCierre("actVerCajas")) return;
  Mensajear(Mensaje, titulo,
            "El movimiento de caja ha sido guardado, tenga en cuenta que su cuenta " + LocalPOS.lastuser +
                " no tiene permisos para visualizarlo. Deberá ingresar con otra cuenta para poder verlo en la "
                "pestaña de Caja.",
            mtInformation, mbOK);
}

void TPestanaCaja::actNuevoMovCajaExecute() {
  if (!PermisoMovimiento("Error")) return;
  // Stands in when the context brings no table, so the save below has a MovCaja table to work with
  // in either case.
  TkbmMemTable propia;
  TkbmMemTable& tabla = Contexto.MovCaja != nullptr ? *Contexto.MovCaja : propia;
  // The condition matches no row: the query serves only to give the table its columns. A table
  // that is open and already has "id" is used as it is.
  if (!tabla.Active() || tabla.FindField("id") == nullptr) CargarQueryDesdeFS("SELECT * FROM MovCaja WHERE 0", tabla);
  TfrmDynForm2 dialogo(Contexto.Ventana != nullptr ? Contexto.Ventana : this);
  // The dialog edits a scratch row; the movement is written by the headless
  // save below.
  TkbmMemTable fila;
  // Copies the column definitions, not the data, so the real table gets nothing from the dialog
  // until GuardarMovimientoManual, and cancelling leaves no half-written row in it.
  fila.FieldDefs() = tabla.FieldDefs();
  // The columns the save fills (id, box, point of sale, dates) are not the
  // dialog's to ask for.
  for (TFieldDef& d : fila.FieldDefs()) d.Required = false;
  fila.CreateTable();
  fila.Open();
  fila.Append();
  dialogo.AgregarItem(new TDynFormItem("Tipo de Movimiento", "idTipoMovCajaTitle", 1, false, true, 1));
  dialogo.AgregarItem(new TDynFormItem("", "idTipoMovCaja", 5, true, true, 2));
  dialogo.AgregarItem(new TDynFormItem("Importe", "rImporte", 4, true, true, 1));
  dialogo.AgregarItem(new TDynFormItem("Observacion", "sObservacion", 2, false, true, 1));
  dialogo.AgregarItem(new TDynFormItem("Imprimir Comprobante", "bAnulado", 6, false, true, 1));
  // The scratch row lends its bAnulado column to the "Imprimir Comprobante" box, so "T" here means
  // print and not annulled. The value is read back into `imprimir` and is not copied into the
  // movement that is saved.
  fila.FieldByName("bAnulado").SetAsString(LocalPOS.NuevoMovCajaImprimir ? "T" : "F");
  dialogo.Construir("Movimiento de Caja", &fila, 0);
  // Filled after Construir, because the combo is found among the controls that call creates. If it
  // is not there, the dialog opens without choices.
  const auto tipos = TiposMovCajaManual();
  if (auto* combo = qobject_cast<TKestrovaLiteComboBox*>(dialogo.BuscarControl("idTipoMovCaja")))
    for (const auto& [id, nombre] : tipos) combo->AddItem(id, nombre);
  const int r = MostrarDynForm ? MostrarDynForm(dialogo) : dialogo.exec();
  if (r != 1) return;
  TMovimientoManual m;
  m.idTipoMovCaja = TextoCampo(fila, "idTipoMovCaja");
  // The sign comes from the type of movement and not from the typed amount.
  m.Signo = SignoTipoMovCaja(m.idTipoMovCaja);
  m.Importe = ImporteCampo(fila, "rImporte");
  m.sObservacion = TextoCampo(fila, "sObservacion");
  const bool imprimir = TextoCampo(fila, "bAnulado") == "T";
  // A zero amount is refused before anything is stored or printed.
  if (m.ImporteFirmado() == Currency()) {
    Mensajear(Mensaje, "Movimiento de caja", kMovimientoCero, mtError, mbOK);
    return;
  }
  std::string id;
  // On failure the error is shown and the method ends, so no receipt is printed and no saved
  // notice appears for a movement that was not stored.
  try {
    id = GuardarMovimientoManual(m, tabla);
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
    return;
  }
  if (imprimir && PuedeImprimirMovimiento(true)) ImprimirMovimientoCaja(id, true);
  AvisoSinVerCajas("Información");
  btnMostrarCajasClick();
}

// The short way to a movement: the panel button already fixes the type and the sign, so the dialog
// asks only for the amount, the remark and whether to print.
void TPestanaCaja::actNuevoMovCajaPanelExecute(const std::string& idTipo, const std::string& caption, int tipoBoton) {
  if (!PermisoMovimiento("")) return;
  // The print option is offered only with the POS printer in use and one of these two protocols;
  // any other protocol hides it.
  const bool mostrarImprimir = LocalPOS.UsarImpresoraPOS && (LocalPOS.ProtocoloImpresoraPOS == "ESC/POS" ||
                                                              LocalPOS.ProtocoloImpresoraPOS == "RASTER");
  // Stays empty when the link is not set or gives no answer, and the method then ends quietly.
  std::optional<TRespuestaNuevoMovCaja> r;
  if (EnlacesBackoffice.NuevoMovCaja)
    r = EnlacesBackoffice.NuevoMovCaja(Contexto.Ventana != nullptr ? Contexto.Ventana : this,
                                       "Movimiento de Caja: " + caption, mostrarImprimir);
  if (!r) return;
  TMovimientoManual m;
  m.idTipoMovCaja = idTipo;
  m.sTipoMovCaja = caption;
  // Here the sign comes from the kind of button, whereas the dialog of actNuevoMovCajaExecute
  // takes it from the type of movement.
  m.Signo = SignoBotonPanel(tipoBoton);
  m.Importe = TextoAMoneda(r->Importe, Currency());
  m.sObservacion = r->Observacion;
  if (m.ImporteFirmado() == Currency()) {
    Mensajear(Mensaje, "Movimiento de caja", kMovimientoCero, mtError, mbOK);
    return;
  }
  TkbmMemTable propia;
  // An exception is not caught here, so it reaches the caller and skips both the printing and the
  // saved notice.
  const std::string id = GuardarMovimientoManual(m, Contexto.MovCaja != nullptr ? *Contexto.MovCaja : propia);
  if (r->Imprimir && PuedeImprimirMovimiento(false)) ImprimirMovimientoCaja(id, false);
  AvisoSinVerCajas("");
}

// Confirmation comes first, then the check for a row, then the supervisor code. The boxes are
// loaded again only after the annulment went through.
void TPestanaCaja::actAnularMovCajaExecute() {
  if (Mensajear(Mensaje, "Confirmación", "¿Confirma Anular el movimiento de caja?", mtConfirmation, mbYes | mbNo) != 6)
    return;
  if (!Oficina.sqlqyMovCaja.Active() || Oficina.sqlqyMovCaja.IsEmpty()) return;
  if (!PedirSupervisor(PedirCodigoSupervisor, Mensaje,
                       "Para poder anular el movimiento de caja, ingrese el código de Supervisor:"))
    return;
  try {
    AnularMovCaja(TextoCampo(Oficina.sqlqyMovCaja, "id"));
  } catch (const std::exception& e) {
    Mensajear(Mensaje, "Error", e.what(), mtError, mbOK);
    return;
  }
  btnMostrarCajasClick();
}

void TPestanaCaja::actExportarCajasExecute() {
  if (!Oficina.sqlqyCajas.Active() || Oficina.sqlqyCajas.IsEmpty()) return;
  // Both cash exports start in the removable drive when there is one, and an empty name means
  // cancelled.
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, true);
  if (!archivo.empty())
    ExportarTablaOficina(Oficina.sqlqyCajas, archivo,
                         {"fInicio", "fCierre", "rSaldoInicial", "rSaldoFinal", "sOperadorApertura", "sOperadorCierre"});
}

void TPestanaCaja::actExportarMovCajaExecute() {
  if (!Oficina.sqlqyMovCaja.Active() || Oficina.sqlqyMovCaja.IsEmpty()) return;
  const std::string archivo = ArchivoExportar(ElegirArchivo, this, true);
  if (!archivo.empty())
    ExportarTablaOficina(Oficina.sqlqyMovCaja, archivo,
                         {"fMovimiento", "rImporte", "sCondPago", "sTipoMovCaja", "sObservacion", "sRefPago"});
}

// --- Page control --------------------------------------------------------------------

QStackedWidget* CrearPestanasOficina(QWidget* area, TContextoOficina contexto) {
  // The area must already have a parent, since the page control takes its place there. Otherwise
  // nothing is built and the caller gets null.
  if (area == nullptr || area->parentWidget() == nullptr) return nullptr;
  QWidget* padre = area->parentWidget();
  QLayout* capa = padre->layout();
  auto* paginas = new QStackedWidget(padre);
  paginas->setObjectName("pcPrincipal");
  if (capa != nullptr) {
    // replaceWidget hands back the layout item that held the area, and the caller owns it.
    // Deleting the item does not delete the widget, which is put into the stack below; deleting
    // null, when the area was not in the layout, does nothing.
    QLayoutItem* anterior = capa->replaceWidget(area, paginas);
    delete anterior;
  }
  // The page names stand in the window's top bar (or above the pages when
  // there is none), so the sale area keeps its size: the window fits a
  // 1366x768 screen. The back-office pages scroll rather than ask the
  // window for more room.
  QWidget* empresa = contexto.Ventana != nullptr ? contexto.Ventana->findChild<QWidget*>("lblEmpresa") : nullptr;
  // The bar is found through the company label it holds. If the label is missing or its parent has
  // no box layout, the tab bar is made a child of the pages' parent instead.
  QWidget* barra = empresa != nullptr ? empresa->parentWidget() : nullptr;
  auto* capaBarra = barra != nullptr ? qobject_cast<QBoxLayout*>(barra->layout()) : nullptr;
  auto* nombres = new QTabBar(capaBarra != nullptr ? barra : padre);
  nombres->setObjectName("tbPaginasPrincipal");
  if (capaBarra != nullptr) capaBarra->insertWidget(1, nombres, 0, Qt::AlignBottom);
  // Adds a page and its tab together, so both get the same index; the connection below relies on
  // that. A page added to only one of the two would shift all the later ones.
  const auto pagina = [paginas, nombres](QWidget* w, const char* titulo) {
    QWidget* p = w;
    if (w->objectName() != "pnlVenta") {
      auto* desplazable = new QScrollArea(paginas);
      desplazable->setObjectName(w->objectName() + "Pagina");
      desplazable->setWidgetResizable(true);
      desplazable->setFrameShape(QFrame::NoFrame);
      // The scroll area takes ownership of the tab and, being resizable, stretches it to fill the
      // page when there is room.
      desplazable->setWidget(w);
      p = desplazable;
    }
    paginas->addWidget(p);
    nombres->addTab(titulo);
  };
  // The area keeps its object name "pnlVenta" to be added without a scroll area. Being first, it
  // is the page shown at the start.
  pagina(area, "Venta");
  pagina(new TPestanaVentas(contexto), "Ventas");
  pagina(new TPestanaStock(contexto), "Stock");
  pagina(new TPestanaCaja(contexto), "Caja");
  pagina(new TPestanaCompras(contexto), "Compras");
  // Connected once the tabs are in place. Both sides already stand at index 0, so the signal
  // missed while adding the first tab makes no difference.
  QObject::connect(nombres, &QTabBar::currentChanged, paginas, &QStackedWidget::setCurrentIndex);
  return paginas;
}
