/*
 * Shows the pending orders in one grid and the lines of the selected order in another, and runs
 * the order actions on the selected row. RefrescarPedidos reloads sqlqyPedidos from the filters
 * and puts the selection back; the grid's row change then reloads the lines and the button states.
 * The filters, the timer and finished actions all lead back to that reload. Handlers go through
 * Ejecutar, which names the routine for EjecutarEnLista. The dialog ends with 1 once an order is
 * handed over for invoicing and with 2 from the footer button.
 */
#include "orders/screens/uPedidos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "checkout/uComprobanteLocal.h"
#include "core/globales.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uEjecutarQuery.h"
#include "orders/screens/uDelivery.h"
#include "orders/screens/uEncabezadoListas.h"
#include "orders/uFilasPedido.h"
#include "orders/uTicketsPedido.h"
#include "platform/TModeloTabla.h"
#include "ui/uGrillaFilas.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

namespace {

// A list grid over its table.
QTableView* Grilla(QWidget* padre, const char* nombre, TkbmMemTable& tabla) {
  // The model is a child of the grid, so deleting the grid deletes its model too; the destructor
  // counts on this. The table is only referenced and must outlive both.
  QTableView* g = CrearGrillaFilas(padre, nombre);
  g->setModel(new TModeloTabla(tabla, g));
  return g;
}

}  // namespace

TfrmPedidos::TfrmPedidos(TInterfazTablero interfaz, std::function<void(const std::string&)> verDetalle, QWidget* owner)
    : QDialog(owner), Timer1(new QTimer(this)), lista_([this, i = InterfazConDialogos(std::move(interfaz))]() mutable {
        // Invoicing loads the order into the sale lines and closes the list.
        i.Facturar = [this, cargar = i.Facturar](const std::string& id) {
          // The window's own step runs first: if it throws, done is not reached and the list stays
          // open.
          if (cargar) cargar(id);
          done(1);
        };
        return i;
      }()),
      verDetalle_(std::move(verDetalle)) {
  setObjectName("frmPedidos");
  setWindowTitle("Listado de Pedidos");
  resize(1100, 700);
  QVBoxLayout* capas = CrearCapasConEncabezado(this, "PEDIDOS");
  const TFiltroPedidos filtro = CrearFiltroPedidos(this, "Pedidos de las ultimas", kVentanasPedidos);
  QHBoxLayout* filtros = filtro.Fila;
  edtBuscar = filtro.edtBuscar;
  cbPedidoDesde = filtro.cbPedidoDesde;
  chkVendedor = new QCheckBox("Vendedor", this);
  chkVendedor->setObjectName("chkVendedor");
  cbVendedores = new QComboBox(this);
  cbVendedores->setObjectName("cbVendedores");
  chkArbol = new QCheckBox("Arbol", this);
  chkArbol->setObjectName("chkArbol");
  filtros->addWidget(chkVendedor);
  filtros->addWidget(cbVendedores);
  filtros->addWidget(chkArbol);
  capas->addLayout(filtros);
  auto* botones = new QHBoxLayout();
  btnAceptar = BotonLista(this, botones, "btnAceptarPedido", "Aceptar Pedido");
  btnRechazar = BotonLista(this, botones, "btnRechazarPedido", "Rechazar Pedido");
  btnRetirar = BotonLista(this, botones, "btnRetirarPedido", "Aviso de Retiro");
  btnFacturar = BotonLista(this, botones, "btnFacturar", "Facturar (F10)");
  btnBorrar = BotonLista(this, botones, "btnBorrar", "Borrar (F4)");
  btnImprimir = BotonLista(this, botones, "ToolButton4", "Imprimir");
  btnVerDetalles = BotonLista(this, botones, "ToolButton2", "Ver Detalles");
  botones->addStretch();
  capas->addLayout(botones);
  auto* cuerpo = new QHBoxLayout();
  auto* listas = new QVBoxLayout();
  dbgPedidos = Grilla(this, "dbgPedidos", sqlqyPedidos);
  dbgPedidosItems = Grilla(this, "dbgPedidosItems", sqlqyPedidosItems);
  listas->addWidget(dbgPedidos, 2);
  listas->addWidget(dbgPedidosItems, 1);
  cuerpo->addLayout(listas, 3);
  tvProductos = new QTreeWidget(this);
  tvProductos->setObjectName("tvProductos");
  tvProductos->setHeaderHidden(true);
  // The tree's visibility doubles as its on/off state: the refreshes test it and skip the summary
  // while it is hidden.
  tvProductos->hide();
  cuerpo->addWidget(tvProductos, 1);
  capas->addLayout(cuerpo, 1);
  TKestrovaLiteFormFooter* footer = CrearPieSoloOK(this, capas);

  // The name is captured as a bare pointer and used long after the constructor ends, so only
  // string literals may be passed.
  const auto con = [this](QToolButton* b, void (TfrmPedidos::*h)(), const char* rutina) {
    connect(b, &QToolButton::clicked, this, [this, h, rutina] { Ejecutar(rutina, [this, h] { (this->*h)(); }); });
  };
  con(btnAceptar, &TfrmPedidos::actAceptarPedidoExecute, "actAceptarPedidoExecute");
  con(btnRechazar, &TfrmPedidos::actRechazarPedidoExecute, "actRechazarPedidoExecute");
  con(btnRetirar, &TfrmPedidos::actRetirarPedidoExecute, "actRetirarPedidoExecute");
  con(btnFacturar, &TfrmPedidos::actFacturarExecute, "actFacturarExecute");
  con(btnBorrar, &TfrmPedidos::actBorrarExecute, "actBorrarExecute");
  con(btnImprimir, &TfrmPedidos::ToolButton4Click, "ToolButton4Click");
  con(btnVerDetalles, &TfrmPedidos::ToolButton2Click, "ToolButton2Click");
  connect(footer->Guardar, &QAbstractButton::clicked, this, [this] { done(2); });
  const auto refrescar = [this] { Ejecutar("RefrescarPedidos", [this] { RefrescarPedidos(); }); };
  connect(edtBuscar, &QLineEdit::textChanged, this, refrescar);
  connect(cbPedidoDesde, &QComboBox::currentIndexChanged, this, refrescar);
  connect(chkVendedor, &QCheckBox::toggled, this, refrescar);
  // The chosen seller filters only while the box is ticked, so changing it otherwise runs no
  // query.
  connect(cbVendedores, &QComboBox::currentIndexChanged, this, [this, refrescar] {
    if (chkVendedor->isChecked()) refrescar();
  });
  // Nothing updates the tree while it is hidden, so it is rebuilt as soon as it is shown.
  connect(chkArbol, &QCheckBox::toggled, this, [this](bool on) {
    tvProductos->setVisible(on);
    if (on) Ejecutar("RefrescarArbol", [this] { RefrescarArbol(); });
  });
  // The selection model belongs to the model that Grilla set. Giving the grid another model later
  // would create a new selection model and lose this connection.
  connect(dbgPedidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { Ejecutar("dsPedidosDataChange", [this] { RefrescarItems(); Habilitar(); }); });
  Timer1->setInterval(5000);
  connect(Timer1, &QTimer::timeout, this, [this] {
    Ejecutar("Timer1Timer", [this] {
      RefrescarPedidos();
      if (tvProductos->isVisible()) RefrescarArbol();
    });
  });
  // The timer runs from construction on; showEvent stops it for a caller that fills the tables
  // itself, or a tick would overwrite those rows.
  Timer1->start();
  AplicarTema(this);
}

void TfrmPedidos::Ejecutar(const char* rutina, const std::function<void()>& f) {
  EjecutarEnLista(std::string("TfrmPedidos.") + rutina, f);
}

void TfrmPedidos::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!CargarAlMostrar) {
    Timer1->stop();
    return;
  }
  Ejecutar("FormShow", [this] {
    // Clearing and filling the combo and unticking the box would each start a refresh; the signals
    // are held back so that the list is read once, below.
    const QSignalBlocker s1(cbVendedores), s2(chkVendedor);
    cbVendedores->clear();
    // The combo shows surname and name and keeps the seller's code as item data, which
    // RefrescarPedidos reads. A code that is not text is kept as an empty string.
    for (const auto& f : LeerFilasComprobante(
             "Vendedores",
             "SELECT sCodVendedor, ifnull(sApellido, '') || ', ' || ifnull(sNombre, '') FROM Vendedores WHERE "
             "DeletedOn IS NULL ORDER BY sApellido",
             {}))
      cbVendedores->addItem(QString::fromStdString(std::string(f[1].texto())),
                            QString::fromStdString(f[0].tipo() == TValor::Tipo::Texto ? std::string(f[0].texto())
                                                                                        : std::string()));
    cbVendedores->setCurrentIndex(cbVendedores->count() > 0 ? 0 : -1);
    chkVendedor->setChecked(false);
  });
  Ejecutar("RefrescarPedidos", [this] {
    // The lines are read explicitly as well, because a list that comes back empty or with the same
    // current row may give no row change signal.
    RefrescarPedidos();
    RefrescarItems();
  });
  edtBuscar->setFocus();
}

// Reads a field of the grid's current order, or of the first one when no row is current. It moves
// the table's record pointer. An empty list, an unknown field and a null all give an empty string,
// so callers can test for that alone.
std::string TfrmPedidos::Seleccionado(const char* campo) {
  if (sqlqyPedidos.IsEmpty()) return {};
  const QModelIndex i = dbgPedidos->currentIndex();
  // Grid rows count from 0 and records from 1: row 4 is record 5.
  sqlqyPedidos.SetRecNo(i.isValid() ? i.row() + 1 : 1);
  const TField* f = sqlqyPedidos.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

void TfrmPedidos::RefrescarPedidos() {
  // The id must be taken before the query replaces the rows; a row number could point to another
  // order afterwards.
  const std::string antes = Seleccionado();
  std::string desdeCaja;
  // The first choice, or none, needs the start of the open cash session, read from Cajas; for the
  // other choices desdeCaja stays empty.
  if (cbPedidoDesde->currentIndex() <= 0) {
    std::string caja;
    ObtenerIdCajaAbierta(caja);
    desdeCaja = ObtenerValorTabla("fInicio", "Cajas", "id = ?", {TParametroSQL(1, TValor::Texto(caja))});
  }
  const std::string vendedor =
      chkVendedor->isChecked() && cbVendedores->count() > 0 ? cbVendedores->currentData().toString().toStdString() : "";
  TParametrosSQL p;
  CargarQueryDesdeFS(SentenciaListaPedidos(cbPedidoDesde->currentIndex(), edtBuscar->text().toStdString(), vendedor,
                                           desdeCaja, Now(), p),
                     p, sqlqyPedidos);
  int fila = 0;
  // An order found again as record 3 goes back to row 2; one that has left the list gives way to
  // the first row.
  if (!antes.empty() && sqlqyPedidos.Locate("id", {TValor::Texto(antes)})) fila = sqlqyPedidos.RecNo() - 1;
  MostrarSoloColumnas(dbgPedidos, sqlqyPedidos,
                      {"Origen", "Fecha", "sObservacion", "Vendedor", "Cliente", "Cond. Pago", "Cond. Venta", "Total",
                       "Tipo Pago", "Monto Pago"});
  // Column 0 holds the id, as RefrescarArbol reads it, and is not among the columns shown, so the
  // current cell goes to column 1.
  if (!sqlqyPedidos.IsEmpty()) dbgPedidos->setCurrentIndex(dbgPedidos->model()->index(fila, 1));
  if (tvProductos->isVisible()) RefrescarArbol();
  // Called directly too, since an order can change state while its row stays current, and then no
  // signal comes.
  Habilitar();
}

void TfrmPedidos::RefrescarItems() {
  TParametrosSQL p;
  CargarQueryDesdeFS(SentenciaItemsPedido(p, Seleccionado()), p, sqlqyPedidosItems);
  MostrarSoloColumnas(dbgPedidosItems, sqlqyPedidosItems, {"Codigo", "Nombre", "Cantidad", "Precio U.", "Total"});
}

// Sums up the quantities of all the orders listed, not just the selected one, so the tree follows
// the filters.
void TfrmPedidos::RefrescarArbol() {
  std::vector<std::string> ids;
  for (int i = 0; i < sqlqyPedidos.RecordCount(); ++i) {
    const TValor& v = sqlqyPedidos.ValorEn(i, 0);
    if (v.tipo() == TValor::Tipo::Texto) ids.emplace_back(v.texto());
  }
  tvProductos->clear();
  for (const auto& [nombre, cantidad] : ResumenCantidades(ids))
    tvProductos->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(TextoNodoResumen(nombre, cantidad))}));
}

void TfrmPedidos::Habilitar() {
  const bool filas = !sqlqyPedidos.IsEmpty();
  btnFacturar->setEnabled(filas);
  btnBorrar->setEnabled(filas);
  // Without an origin column there is nothing more to judge by: invoicing and deleting then depend
  // on having rows alone.
  if (!filas || sqlqyPedidos.FindField("iOrigen") == nullptr) return;
  // Web shops and the sync store orders too: an origin or state no int holds
  // (or no number) is none, and enables no button.
  const std::optional<int> o = EnteroDePedido(Seleccionado("iOrigen")), e = EnteroDePedido(Seleccionado("iEstado"));
  // An empty optional also counts as different from 2, so the tests with "o != 2" below need both
  // values checked first.
  const bool valido = o && e;
  btnAceptar->setEnabled(o == 2 && e == 0);
  btnRechazar->setEnabled(o == 2 && e == 0);
  // With origin 2, state 0 allows only accepting and rejecting, state 1 allows the pickup notice,
  // invoicing and deleting, and state 5 allows none of these. With another origin, such as 1,
  // invoicing and deleting are allowed in any valid state.
  btnBorrar->setEnabled(valido && (o != 2 || (e > 0 && e != 5)));
  btnFacturar->setEnabled(valido && (o != 2 || (e > 0 && e != 5)));
  btnRetirar->setEnabled(o == 2 && e == 1);
}

void TfrmPedidos::actAceptarPedidoExecute() {
  // The list is read again only when the action reports true; the other steps that return a result
  // work alike.
  if (lista_.Aceptar(Seleccionado())) RefrescarPedidos();
}
void TfrmPedidos::actRechazarPedidoExecute() {
  if (lista_.Rechazar(Seleccionado())) RefrescarPedidos();
}
void TfrmPedidos::actRetirarPedidoExecute() { lista_.AvisoDeRetiro(Seleccionado(), Seleccionado("Cliente")); }
void TfrmPedidos::actFacturarExecute() { lista_.Facturar(Seleccionado(), Seleccionado("Cliente")); }
void TfrmPedidos::actBorrarExecute() {
  if (lista_.Borrar(Seleccionado(), Seleccionado("Cliente"))) RefrescarPedidos();
}
void TfrmPedidos::ToolButton4Click() {
  const std::string id = Seleccionado();
  if (!id.empty()) ImprimirPedido(id);
}
void TfrmPedidos::ToolButton2Click() {
  const std::string id = Seleccionado();
  // The detail callback is optional; without one the button does nothing.
  if (!id.empty() && verDetalle_) verDetalle_(id);
}

TfrmPedidos::~TfrmPedidos() {
  // Members are destroyed before QDialog deletes its child widgets, so without these deletes the
  // models would still refer to tables already gone.
  delete dbgPedidos;
  delete dbgPedidosItems;
}
