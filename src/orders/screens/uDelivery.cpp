#include "orders/screens/uDelivery.h"

#include <QComboBox>

#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/globales.h"
#include "data/uEjecutarQuery.h"
#include "entities/company/uOperadores.h"
#include "orders/screens/uEncabezadoListas.h"
#include "orders/uFilasPedido.h"
#include "orders/uTicketsPedido.h"
#include "platform/TModeloTabla.h"
#include "ui/uGrillaFilas.h"
#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TInterfazTablero InterfazConDialogos(TInterfazTablero b) {
  b.Informar = [](const std::string& t, const std::string& x) { MessageDlg(t, x, mtInformation, mbOK); };
  b.Error = [](const std::string& x) { MessageDlg("Error", x, mtError, mbOK); };
  b.Confirmar = [](const std::string& t, const std::string& x) {
    const int r = MessageDlg(t, x, mtConfirmation, mbYes | mbNo);
    return r == mrYes || r == mrOk;
  };
  b.PedirCodigo = [](const std::string& c, const std::string& p, std::string& codigo) {
    return PedirCodigo(c, p, codigo, true);
  };
  b.RequiereSupervisor = [] { return CalcularRequiereCodigoSupervisor(); };
  b.EsCodigoSupervisor = [](const std::string& c) { return EsCodigoSupervisor(c); };
  return b;
}

void MostrarSoloColumnas(QTableView* grilla, TDataSet& tabla, const std::vector<std::string>& visibles) {
  for (int c = 0; c < tabla.FieldCount(); ++c)
    grilla->setColumnHidden(c, std::find(visibles.begin(), visibles.end(), tabla.Fields(c).FieldName()) == visibles.end());
}

namespace {

// A button of the board: its text only.
QToolButton* Boton(QWidget* padre, QHBoxLayout* fila, const char* nombre, const char* texto) {
  QToolButton* b = BotonLista(padre, fila, nombre, texto);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

// A list of the board: its column titles do not sort.
QTableView* Grilla(QWidget* padre, const char* nombre) {
  QTableView* g = CrearGrillaFilas(padre, nombre);
  g->horizontalHeader()->setSectionsClickable(false);
  return g;
}

// The columns each grid shows, with their titles.
constexpr std::pair<const char*, const char*> kColumnas[] = {
    {"Origen", "Origen"},   {"Fecha", "Fecha Inicio"},       {"Direccion", "Direccion"}, {"Telefono", "Teléfono"},
    {"Cliente", "Cliente"}, {"Total", "Total"},              {"Estado", "Estado"},       {"sObservacion", "Observacion"},
    {"Distancia (KM)", "KM"}, {"Tipo Pago", "Medio P."}, {"Monto Pago", "Monto P."}};

// "Editar/Facturar" loads the order into the sale lines and closes the board;
// the voucher of a sent order is the board's own.
TInterfazTablero ConCierre(TInterfazTablero i, QDialog* board) {
  if (!i.ImprimirComprobante) i.ImprimirComprobante = [](const std::string& id) { ImprimirDetalleEnvio(id); };
  i.Facturar = [board, cargar = i.Facturar](const std::string& id) {
    if (cargar) cargar(id);
    board->done(1);
  };
  return i;
}

}  // namespace

TfrmDelivery::TfrmDelivery(TInterfazTablero interfaz, std::function<bool(std::string&, std::string&)> elegirMoto,
                           QWidget* owner)
    : QDialog(owner), Timer1(new QTimer(this)), tablero_(InterfazConDialogos(ConCierre(std::move(interfaz), this))),
      elegirMoto_(std::move(elegirMoto)) {
  setObjectName("frmDelivery");
  setWindowTitle("Delivery");
  resize(1100, 720);
  QVBoxLayout* capas = CrearCapasConEncabezado(this, "DELIVERY");
  const TFiltroPedidos filtro = CrearFiltroPedidos(this, "Pedidos de las últimas", kVentanasTablero);
  edtBuscar = filtro.edtBuscar;
  cbPedidoDesde = filtro.cbPedidoDesde;
  cbPedidoDesde->setCurrentIndex(4);
  capas->addLayout(filtro.Fila);

  const auto seccion = [&](const char* titulo, QTableView*& grilla, const char* nombre) {
    capas->addWidget(new QLabel(QString::fromUtf8(titulo), this));
    auto* fila = new QHBoxLayout();
    capas->addLayout(fila);
    grilla = Grilla(this, nombre);
    capas->addWidget(grilla, 1);
    return fila;
  };
  QHBoxLayout* f1 = seccion("EN PREPARACIÓN", dbgEnPreparacion, "dbgEnPreparacion");
  btnAceptarPedido = Boton(this, f1, "btnAceptarPedido", "Aceptar Pedido");
  btnRechazarPedido = Boton(this, f1, "btnRechazarPedido", "Rechazar Pedido");
  btnFacturar = Boton(this, f1, "btnFacturar", "Editar/Facturar (F10)");
  btnBorrar = Boton(this, f1, "btnBorrar", "Borrar Pedido (F4)");
  btnEnviarPedido = Boton(this, f1, "btnEnviarPedido", "Enviar");
  btnObservacion = Boton(this, f1, "btnObservacion", "Observación / Moto");
  QToolButton* imprimir1 = Boton(this, f1, "btnImprimirPreparacion", "Imprimir");
  QToolButton* detalle1 = Boton(this, f1, "btnVerDetallesPreparacion", "Ver Detalles");
  f1->addStretch();
  QHBoxLayout* f2 = seccion("ENVIADOS", dbgEnviados, "dbgEnviados");
  QToolButton* volver = Boton(this, f2, "ToolButton10", "Volver a Preparación");
  QToolButton* entregado = Boton(this, f2, "ToolButton12", "Entregado");
  QToolButton* imprimir2 = Boton(this, f2, "btnImprimirEnviados", "Imprimir");
  QToolButton* detalle2 = Boton(this, f2, "btnVerDetallesEnviados", "Ver Detalles");
  f2->addStretch();
  QHBoxLayout* f3 = seccion("ENTREGADOS", dbgEntregados, "dbgEntregados");
  QToolButton* aEnviado = Boton(this, f3, "ToolButton11", "Volver a Enviado");
  QToolButton* finalizar = Boton(this, f3, "ToolButton7", "Finalizar Pedido");
  QToolButton* imprimir3 = Boton(this, f3, "btnImprimirEntregados", "Imprimir");
  QToolButton* detalle3 = Boton(this, f3, "btnVerDetallesEntregados", "Ver Detalles");
  f3->addStretch();

  TKestrovaLiteFormFooter* footer = CrearPieSoloOK(this, capas);

  for (auto [grilla, tabla] : {std::pair{dbgEnPreparacion, &sqlqyPedidosPreparacion},
                               {dbgEnviados, &sqlqyPedidosEnviados}, {dbgEntregados, &sqlqyPedidosEntregados}}) {
    auto* modelo = new TModeloTabla(*tabla, grilla);
    for (const auto& [campo, titulo] : kColumnas) modelo->SetTitulo(campo, QString::fromUtf8(titulo));
    grilla->setModel(modelo);
  }
  const auto con = [this](QToolButton* b, void (TfrmDelivery::*h)(), const char* rutina) {
    connect(b, &QToolButton::clicked, this, [this, h, rutina] { Ejecutar(rutina, [this, h] { (this->*h)(); }); });
  };
  con(btnAceptarPedido, &TfrmDelivery::actAceptarPedidoExecute, "actAceptarPedidoExecute");
  con(btnRechazarPedido, &TfrmDelivery::actRechazarPedidoExecute, "actRechazarPedidoExecute");
  con(btnBorrar, &TfrmDelivery::actBorrarExecute, "actBorrarExecute");
  con(btnFacturar, &TfrmDelivery::actFacturarExecute, "actFacturarExecute");
  con(btnEnviarPedido, &TfrmDelivery::btnEnviarPedidoClick, "btnEnviarPedidoClick");
  con(btnObservacion, &TfrmDelivery::btnObservacionClick, "btnObservacionClick");
  con(volver, &TfrmDelivery::ToolButton10Click, "ToolButton10Click");
  con(entregado, &TfrmDelivery::ToolButton12Click, "ToolButton12Click");
  con(aEnviado, &TfrmDelivery::ToolButton11Click, "ToolButton11Click");
  con(finalizar, &TfrmDelivery::ToolButton7Click, "ToolButton7Click");
  for (auto [b, g] : {std::pair{imprimir1, dbgEnPreparacion}, {imprimir2, dbgEnviados}, {imprimir3, dbgEntregados}})
    connect(b, &QToolButton::clicked, this, [this, g = g] { Ejecutar("Imprimir", [this, g] { Imprimir(g); }); });
  for (auto [b, g] : {std::pair{detalle1, dbgEnPreparacion}, {detalle2, dbgEnviados}, {detalle3, dbgEntregados}}) {
    connect(b, &QToolButton::clicked, this, [this, g = g] { Ejecutar("VerDetalles", [this, g] { VerDetalles(g); }); });
    connect(g, &QTableView::doubleClicked, this, [this, g = g] {
      Ejecutar("dbgDblClick", [this, g] {
        if (!Seleccionado(g).empty()) VerDetalles(g);
      });
    });
  }
  connect(footer->Guardar, &QAbstractButton::clicked, this, [this] { done(2); });
  connect(edtBuscar, &QLineEdit::textChanged, this, [this] { Ejecutar("edtBuscarChange", [this] { RefrescarListas(); }); });
  connect(cbPedidoDesde, &QComboBox::currentIndexChanged, this,
          [this] { Ejecutar("cbPedidoDesdeChange", [this] { RefrescarListas(); }); });
  Timer1->setInterval(5000);
  connect(Timer1, &QTimer::timeout, this, [this] { Ejecutar("Timer1Timer", [this] { RefrescarEnPreparacion(); }); });
  AplicarTema(this);
}

void TfrmDelivery::Ejecutar(const char* rutina, const std::function<void()>& f) {
  EjecutarEnLista(std::string("TfrmDelivery.") + rutina, f);
}

void TfrmDelivery::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!CargarAlMostrar) return;
  RefrescarListas();
  edtBuscar->setFocus();
  Timer1->start();
}

void TfrmDelivery::hideEvent(QHideEvent* e) {
  Timer1->stop();
  QDialog::hideEvent(e);
}

std::string TfrmDelivery::Seleccionado(QTableView* grilla, const char* campo) const {
  auto* m = qobject_cast<TModeloTabla*>(grilla->model());
  if (m == nullptr || m->DataSet().IsEmpty()) return {};
  const QModelIndex i = grilla->currentIndex();
  TDataSet& ds = m->DataSet();
  ds.SetRecNo(i.isValid() ? i.row() + 1 : 1);
  const TField* f = ds.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

void TfrmDelivery::Cargar(TListaTablero lista, TkbmMemTable& tabla, QTableView* grilla) {
  // The first list keeps its selection across the reload.
  const std::string antes = lista == TListaTablero::EnPreparacion ? Seleccionado(grilla) : std::string();
  TParametrosSQL p;
  const std::string sql =
      SentenciaTablero(lista, cbPedidoDesde->currentIndex(), edtBuscar->text().toStdString(), Now(), p);
  CargarQueryDesdeFS(sql, p, tabla);
  std::vector<std::string> visibles;
  for (const auto& [campo, titulo] : kColumnas)
    if (lista == TListaTablero::EnPreparacion || std::string(campo) != "Estado") visibles.push_back(campo);
  MostrarSoloColumnas(grilla, tabla, visibles);
  int fila = 0;
  if (!antes.empty() && tabla.Locate("id", {TValor::Texto(antes)})) fila = tabla.RecNo() - 1;
  if (!tabla.IsEmpty()) grilla->setCurrentIndex(grilla->model()->index(fila, 0));
  // The first list's buttons follow its selected row.
  if (lista == TListaTablero::EnPreparacion && grilla->selectionModel() != nullptr)
    connect(grilla->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmDelivery::Habilitar,
            Qt::UniqueConnection);
}

void TfrmDelivery::RefrescarEnPreparacion() {
  Cargar(TListaTablero::EnPreparacion, sqlqyPedidosPreparacion, dbgEnPreparacion);
  Habilitar();
}
void TfrmDelivery::RefrescarEnviados() { Cargar(TListaTablero::Enviados, sqlqyPedidosEnviados, dbgEnviados); }
void TfrmDelivery::RefrescarEntregados() { Cargar(TListaTablero::Entregados, sqlqyPedidosEntregados, dbgEntregados); }

void TfrmDelivery::RefrescarListas() {
  RefrescarEnPreparacion();
  RefrescarEnviados();
  RefrescarEntregados();
}

void TfrmDelivery::Habilitar() {
  const bool filas = !sqlqyPedidosPreparacion.IsEmpty();
  btnFacturar->setEnabled(filas);
  btnBorrar->setEnabled(filas);
  if (!filas) return;
  const std::string origen = Seleccionado(dbgEnPreparacion, "iOrigen");
  const std::string estado = Seleccionado(dbgEnPreparacion, "iEstado");
  if (sqlqyPedidosPreparacion.FindField("iOrigen") == nullptr) return;
  // Web shops, platforms and the sync store orders too: an origin or state
  // no int holds is none, and enables none of the buttons that need one.
  const std::optional<int> o = EnteroDePedido(origen), e = EnteroDePedido(estado);
  btnAceptarPedido->setEnabled((o == 2 || o == 3) && e == 0);
  btnRechazarPedido->setEnabled((o == 2 || o == 3) && e == 0);
  btnBorrar->setEnabled(e > 0 && e != 5);
  btnFacturar->setEnabled(e > 0 && e != 5);
}

void TfrmDelivery::actAceptarPedidoExecute() {
  tablero_.Aceptar(Seleccionado(dbgEnPreparacion));
  RefrescarListas();
}
void TfrmDelivery::actRechazarPedidoExecute() {
  tablero_.Rechazar(Seleccionado(dbgEnPreparacion));
  RefrescarListas();
}
void TfrmDelivery::actBorrarExecute() {
  tablero_.Cancelar(Seleccionado(dbgEnPreparacion));
  RefrescarListas();
}
void TfrmDelivery::actFacturarExecute() { tablero_.EditarFacturar(Seleccionado(dbgEnPreparacion)); }
void TfrmDelivery::btnEnviarPedidoClick() {
  tablero_.Enviar(Seleccionado(dbgEnPreparacion));
  if (isVisible()) RefrescarListas();
}
void TfrmDelivery::ToolButton10Click() {
  tablero_.VolverAPreparacion(Seleccionado(dbgEnviados));
  RefrescarListas();
}
void TfrmDelivery::ToolButton12Click() {
  tablero_.Entregado(Seleccionado(dbgEnviados));
  RefrescarListas();
}
void TfrmDelivery::ToolButton11Click() {
  tablero_.VolverAEnviado(Seleccionado(dbgEntregados));
  RefrescarListas();
}
void TfrmDelivery::ToolButton7Click() {
  tablero_.Finalizar(Seleccionado(dbgEntregados), Seleccionado(dbgEntregados, "Cliente"));
  RefrescarListas();
}

void TfrmDelivery::btnObservacionClick() {
  const std::string id = Seleccionado(dbgEnPreparacion);
  if (id.empty()) {
    tablero_.CambiarObservacionYMoto("", "", "");
    return;
  }
  const auto f = LeerFilasPedido("Pedidos", "id = ?", {TParametroSQL(1, TValor::Texto(id))});
  if (f.empty()) return;
  std::string moto = f[0].Texto("idDelivery"), obs = f[0].Texto("sObservacion");
  if (!elegirMoto_ || !elegirMoto_(moto, obs)) return;
  tablero_.CambiarObservacionYMoto(id, moto, obs);
  RefrescarListas();
}

void TfrmDelivery::Imprimir(QTableView* grilla) {
  const std::string id = Seleccionado(grilla);
  if (!id.empty()) ImprimirDetalleEnvio(id);
}

void TfrmDelivery::VerDetalles(QTableView* grilla) {
  const std::string id = Seleccionado(grilla);
  if (id.empty()) {
    const char* lista = grilla == dbgEnPreparacion ? "En Preparación" : grilla == dbgEnviados ? "Enviado" : "Entregado";
    MessageDlg("Información",
               std::string("Haga clic en el pedido \"") + lista +
                   "\" que desea visualizar, luego haga clic en este botón nuevamente.",
               mtInformation, mbOK);
    return;
  }
  if (VerDetalle) VerDetalle(id);
}

TfrmDelivery::~TfrmDelivery() {
  delete dbgEnPreparacion;
  delete dbgEnviados;
  delete dbgEntregados;
}
