/*
 * Builds and runs the screen that closes a cash session: the note count and totals, a stock list,
 * reports and deliveries, each on its own page. The Cierre member holds the figures and does the
 * commit, while the widgets only display it and feed counts and typed amounts back to it. Opening
 * builds the widgets with saving disabled, then a queued AfterShow computes the totals and enables
 * it. Saving checks the typed amount, asks for confirmation, commits, prints and only then ends
 * the dialog. The lists shown on the other pages are kept in members, so that printing uses the
 * rows last loaded.
 */
#include "backoffice/screens/uCerrarCaja.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/screens/uReporteCierreCaja.h"
#include "backoffice/screens/utotaltarjetas.h"
#include "backoffice/uEnlacesBackoffice.h"
#include "backoffice/uTicketsCierre.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConsultas.h"
#include "data/uDatosVenta.h"
#include "data/uRegistrosLocales.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "printing/uEnlacesImpresion.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoNumerico.h"

namespace {

// The length is passed along, so the text is not cut at an embedded zero byte.
QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
QString Dinero(Currency c) { return Q(DineroCierre(c)); }

QPushButton* Boton(QWidget* padre, const char* nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  return b;
}

// A puntos of 0 keeps the inherited font size. When either font argument is given the bold flag is
// written too, so a size without negrita yields a label that is not bold.
QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, int puntos = 0, bool negrita = false) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(nombre);
  if (puntos || negrita) {
    QFont f = l->font();
    if (puntos) f.setPointSize(puntos);
    f.setBold(negrita);
    l->setFont(f);
  }
  return l;
}

// Starts with no rows, read-only and selected by whole rows. The note grid is the one that
// reverses both settings after creation, because its counts are typed in place.
QTableWidget* Grilla(QWidget* padre, const char* nombre, const QStringList& titulos) {
  auto* g = new QTableWidget(0, static_cast<int>(titulos.size()), padre);
  g->setObjectName(nombre);
  g->setHorizontalHeaderLabels(titulos);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(32);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->horizontalHeader()->setStretchLastSection(true);
  return g;
}

QTableWidgetItem* Celda(const QString& texto, bool derecha = false) {
  auto* c = new QTableWidgetItem(texto);
  if (derecha) c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return c;
}

// The number is first written with a dot, which is then exchanged for the separator in use: with a
// comma as separator, 12.50 is shown as 12,50.
QString Numero(double v) {
  std::string t = RealATextoPunto(v, 2);
  for (char& c : t)
    if (c == '.') c = SeparadorDecimal();
  return Q(t);
}

// Serves both grid shapes used here. With three columns a row becomes name, quantity and total;
// otherwise the quantity is left out and the total goes into column 1, as in the per-client
// delivery grid. Setting the row count first drops surplus rows of an earlier, longer list.
void LlenarFilas(QTableWidget* g, const std::vector<TFilaInforme>& filas) {
  g->setRowCount(static_cast<int>(filas.size()));
  for (int i = 0; i < static_cast<int>(filas.size()); ++i) {
    g->setItem(i, 0, Celda(Q(filas[i].Nombre)));
    if (g->columnCount() == 3) {
      g->setItem(i, 1, Celda(Numero(filas[i].Cantidad), true));
      g->setItem(i, 2, Celda(Q(FormatearMoneda(filas[i].Total)), true));
    } else {
      g->setItem(i, 1, Celda(Q(FormatearMoneda(filas[i].Total)), true));
    }
  }
}

// False for an empty name, for kSinImpresora, when no printer list is linked and when the link
// returns a null list. The A4 report paths for reports ask this first, so they do nothing when the
// printer is not among the system's.
bool HayImpresoraSistema(const std::string& nombre) {
  if (nombre.empty() || nombre == kSinImpresora || !EnlacesImpresion.ImpresorasSistema) return false;
  const auto impresoras = EnlacesImpresion.ImpresorasSistema();
  return impresoras && impresoras->ExisteImpresora(nombre);
}

// The cash machine's level reading, on its worker; the reply is applied on
// the main thread while the screen still exists.
class TLecturaCashlogy : public TThread {
 public:
  // Created suspended, so that AfterShow can attach the termination handler and set
  // FreeOnTerminate before Start lets it run.
  TLecturaCashlogy() : TThread(true) {}
  std::string Respuesta;

 protected:
  // With no link set, Respuesta stays empty and is still handed to the closing by the termination
  // handler.
  void Execute() override {
    if (EnlacesBackoffice.LeerNivelesCashlogy) Respuesta = EnlacesBackoffice.LeerNivelesCashlogy();
  }
};

}  // namespace

TfrmCerrarCaja::TfrmCerrarCaja(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmCerrarCaja");
  setWindowTitle("Cerrar Caja");
  resize(875, 600);
  // Messages and report previews go through replaceable functions. The other methods call Mensaje
  // and MostrarReporte rather than the dialogs directly, so a caller can answer them without a
  // window.
  Mensaje = [](const std::string& c, const std::string& t, uint8_t tipo, uint8_t botones) {
    return MessageDlg(c, t, tipo, botones);
  };
  MostrarReporte = [this](const TEncabezadoCierre& e, const std::vector<TFilaInforme>& f) {
    PrevisualizarReporteCierre(this, LocalPOS.Impresora, e, f);
  };

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(8, 8, 8, 8);
  // Title panel.
  auto* titulo = new QHBoxLayout();
  titulo->addWidget(Etiqueta(this, "lblTitulo", "CERRAR CAJA", 16, true));
  auto* datos = new QGridLayout();
  datos->addWidget(Etiqueta(this, "lblOperadorCaption", "Operador"), 0, 0);
  datos->addWidget(lblOperador = Etiqueta(this, "lblOperador", "", 0, true), 1, 0);
  datos->addWidget(Etiqueta(this, "lblPuntoDeVentaCaption", "Punto de Venta"), 0, 1);
  datos->addWidget(lblPuntoDeVenta = Etiqueta(this, "lblPuntoDeVenta", "", 0, true), 1, 1);
  datos->addWidget(Etiqueta(this, "lblFechaAperturaCaption", "Fecha de Inicio"), 0, 2);
  datos->addWidget(lblFechaApertura = Etiqueta(this, "lblFechaApertura", "", 0, true), 1, 2);
  titulo->addLayout(datos, 1);
  lblAvisoCAEA = Etiqueta(this, "lblAvisoCAEA", "Hay CAEA pendientes", 0, true);
  lblAvisoCAEA->setToolTip("AVISO: Hay CAEA pendientes de informar");
  lblAvisoCAEA->setVisible(false);
  titulo->addWidget(lblAvisoCAEA);
  auto* checks = new QVBoxLayout();
  checks->addWidget(chkCierreZ = new QCheckBox("Realizar Cierre Fiscal Z", this));
  chkCierreZ->setObjectName("chkCierreZ");
  checks->addWidget(chkImprimirInformeFinancieroPorFamilias =
                        new QCheckBox("Imprimir Informe Financiero Por Familias", this));
  chkImprimirInformeFinancieroPorFamilias->setObjectName("chkImprimirInformeFinancieroPorFamilias");
  titulo->addLayout(checks);
  sbAgregarFamilia = Boton(this, "sbAgregarFamilia", "+");
  sbAgregarFamilia->setToolTip("Nuevo Movimiento de Caja");
  titulo->addWidget(sbAgregarFamilia);
  btnHelp = Boton(this, "btnHelp", "?");
  titulo->addWidget(btnHelp);
  raiz->addLayout(titulo);

  auto* cuerpo = new QHBoxLayout();
  auto* tabs = new QVBoxLayout();
  tabs->addWidget(btnCaja = Boton(this, "btnCaja", "Caja"));
  tabs->addWidget(btnStock = Boton(this, "btnStock", "Stock"));
  tabs->addWidget(btnInformes = Boton(this, "btnInformes", "Informes"));
  tabs->addWidget(btnDelivery = Boton(this, "btnDelivery", "Delivery"));
  // A checkable button toggles itself when clicked, so clicking the current tab would uncheck it.
  // MostrarTab sets all four states again after each click to keep exactly one checked.
  for (QPushButton* b : {btnCaja, btnStock, btnInformes, btnDelivery}) {
    b->setCheckable(true);
    b->setMinimumHeight(48);
  }
  // Hidden until MostrarTotales knows whether this user may see the sales figures (VerVentas).
  btnInformes->setVisible(false);
  tabs->addStretch();
  cuerpo->addLayout(tabs);
  paginas = new QStackedWidget(this);
  cuerpo->addWidget(paginas, 1);
  raiz->addLayout(cuerpo, 1);

  // --- Caja ---
  pnlCaja = new QWidget(this);
  pnlCaja->setObjectName("pnlCaja");
  auto* caja = new QHBoxLayout(pnlCaja);
  auto* arqueo = new QVBoxLayout();
  auto* pnlBilletes = new QWidget(pnlCaja);
  pnlBilletes->setObjectName("pnlBilletesXMovimiento");
  auto* billetes = new QVBoxLayout(pnlBilletes);
  billetes->setContentsMargins(0, 0, 0, 0);
  billetes->addWidget(Etiqueta(pnlBilletes, "lblArqueo", "Arqueo de Billetes", 0, true));
  dbgBilletesXMovCaja = Grilla(pnlBilletes, "dbgBilletesXMovCaja", {"Valor", "Cantidad"});
  dbgBilletesXMovCaja->setColumnWidth(0, 80);
  // Both columns become editable here. LlenarBilletes takes the editable flag away from the value
  // cells, which leaves only the count column open to typing.
  dbgBilletesXMovCaja->setEditTriggers(QAbstractItemView::AllEditTriggers);
  dbgBilletesXMovCaja->setSelectionBehavior(QAbstractItemView::SelectItems);
  billetes->addWidget(dbgBilletesXMovCaja, 1);
  billetes->addWidget(Etiqueta(pnlBilletes, "lblSiguiente", "Saldo Inicial de la siguiente Caja ▼"));
  edtTotalBilletes = new QLineEdit(Q(FormatearMoneda(Currency())), pnlBilletes);
  edtTotalBilletes->setObjectName("edtTotalBilletes");
  // The filter sees the keys before the edit does. It turns Enter into saving, refuses characters
  // that are not digits and handles the decimal mark itself.
  edtTotalBilletes->installEventFilter(this);
  billetes->addWidget(edtTotalBilletes);
  lblFaltante = Etiqueta(pnlBilletes, "lblFaltante", "Faltante: $0,00", 0, true);
  billetes->addWidget(lblFaltante);
  auto* teclado = new QGridLayout();
  // The labels come from (i + 1) % 10: i = 0 to 8 gives 1 to 9, i = 9 gives 0, and i = 10 is the
  // backspace. With three columns the 0 lands at row 3, column 0, and the backspace beside it.
  for (int i = 0; i < 11; ++i) {
    const bool borrar = i == 10;
    const QString texto = borrar ? QStringLiteral("⌫") : QString::number((i + 1) % 10);
    auto* b = Boton(pnlBilletes, borrar ? "SpeedButton12" : "SpeedButton1", texto);
    // Without this a click would move the focus to the button, and the key sent below would reach
    // the button instead of the field or cell being filled.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(36);
    connect(b, &QPushButton::clicked, this, [borrar, texto] {
      QWidget* foco = QApplication::focusWidget();
      if (!foco) return;
      QCoreApplication::processEvents();
      // Builds the key press a keyboard would produce, for example Qt::Key_0 + 7 with the text
      // "7". It passes through the same event filter and cell editor as a real key, so the input
      // rules are not repeated here.
      QKeyEvent pulsar(QEvent::KeyPress, borrar ? Qt::Key_Backspace : Qt::Key_0 + texto.toInt(), Qt::NoModifier,
                       borrar ? QString("\b") : texto);
      QCoreApplication::sendEvent(foco, &pulsar);
      QCoreApplication::processEvents();
    });
    teclado->addWidget(b, i / 3, i % 3);
  }
  billetes->addLayout(teclado);
  arqueo->addWidget(pnlBilletes);
  caja->addLayout(arqueo, 2);

  auto* totales = new QWidget(pnlCaja);
  auto* lista = new QVBoxLayout(totales);
  lista->setContentsMargins(0, 0, 0, 0);
  lista->setSpacing(2);
  // The last argument is the kind of total that a click on the row opens in AbrirTotalTarjetas; -1
  // makes a row that does not react to clicks. The amount name is the key under which
  // MostrarTotales later finds the label.
  const auto agregar = [&](const std::string& panel, const std::string& caption, const std::string& monto, int tipo) {
    lista->addWidget(PanelPago(panel, caption, monto, tipo));
  };
  agregar("pnlSaldoInicial", "Saldo Inicial:", "lblSaldoInicial", -1);
  agregar("pnlTotal", "Ventas:", "lblVentas", -1);
  agregar("pnlEfectivo", "Efectivo", "lblEfectivo", -1);
  agregar("pnlCobranza", "Cobranzas de Cta. Cte. Efectivo", "lblCobranzas", -1);
  agregar("pnlCobranza1", "Cobranzas de Cta. Cte. Otras", "lblCobranzas1", -1);
  agregar("pnlTarjetas", "Tarjetas", "lblTarjeta", 0);
  agregar("pnlMercadoPago", "Mercado Pago", "lblMercadoPago", 1);
  agregar("pnlACredito", "A Cuenta Corriente", "lblCredito", 2);
  agregar("pnlGiftCards", "GiftCards", "lblGiftCards", 3);
  agregar("pnlCheques", "Cheques", "lblCheque", 4);
  agregar("pnlTransferencias", "Transferencias", "lblTransferencia", 5);
  agregar("pnlPosnet", "Posnet", "lblPosnet", 6);
  agregar("pnlClover", "Clover", "lblClover", 7);
  agregar("pnlQRBind", "QR Bind", "lblQRBind", 8);
  agregar("pnlSuperPos", "Super Pos PVS", "lblSuperPos", 9);
  agregar("pnlCashOutMP", "Cash Out MP", "lblTotalCashOutMP", 10);
  agregar("pnlUnicobros", "Unicobros", "lblUnicobros", 11);
  agregar("pnlPayway", "Payway", "lblPayway", 12);
  // Five configurable payment rows, pnlPagar20 to pnlPagar24, with kinds 13 to 17. Their caption
  // labels are kept because the captions come from the closing and are set in ActualizarTotales;
  // PanelPago names the first of them lblTotalPagar20.
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(20 + i);
    agregar("pnlPagar" + n, "Pagar " + n, "lblPagar" + n, 13 + i);
    lblTotalPagar[i] = Paneles["pnlPagar" + n]->findChild<QLabel*>("lblTotalPagar" + Q(n));
  }
  agregar("pnlMovCajaTitulo", "Movimientos de Caja:", "lblMovCaja", -1);
  pnlMovCaja = new QWidget(totales);
  pnlMovCaja->setObjectName("pnlMovCaja");
  // The layout installs itself on the widget and belongs to it. It stays empty until
  // MostrarMovimientos adds a row for each movement.
  new QVBoxLayout(pnlMovCaja);
  pnlMovCaja->layout()->setContentsMargins(10, 0, 15, 0);
  pnlMovCaja->installEventFilter(this);
  lista->addWidget(pnlMovCaja);
  agregar("PnlTotales", "Saldo de Caja:", "lblSaldoCaja", -1);
  lista->addStretch();
  auto* desplazable = new QScrollArea(pnlCaja);
  desplazable->setWidgetResizable(true);
  desplazable->setWidget(totales);
  caja->addWidget(desplazable, 3);
  paginas->addWidget(pnlCaja);

  // --- Stock ---
  pnlStock = new QWidget(this);
  pnlStock->setObjectName("pnlStock");
  auto* stock = new QVBoxLayout(pnlStock);
  auto* cabStock = new QHBoxLayout();
  cabStock->addWidget(Etiqueta(pnlStock, "lblControlStock", "Control de Stock", 12, true), 1);
  cabStock->addWidget(btnImprimir = Boton(pnlStock, "btnImprimir", "Imprimir"));
  stock->addLayout(cabStock);
  auto* filtros = new QHBoxLayout();
  edtBuscar = new QLineEdit(pnlStock);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->setPlaceholderText("Filtrar por Nombre");
  filtros->addWidget(edtBuscar, 1);
  filtros->addWidget(rbProductosFavoritos = new QRadioButton("Productos Favoritos", pnlStock));
  filtros->addWidget(rbFavoritas = new QRadioButton("Familias Favoritas", pnlStock));
  filtros->addWidget(rbFamilas = new QRadioButton("Familia", pnlStock));
  rbProductosFavoritos->setChecked(true);
  cbFamilias = new QComboBox(pnlStock);
  cbFamilias->setObjectName("cbFamilias");
  filtros->addWidget(cbFamilias);
  filtros->addWidget(bbtnActualizar = Boton(pnlStock, "bbtnActualizar", "Mostrar"));
  stock->addLayout(filtros);
  dbgProductos = Grilla(pnlStock, "dbgProductos", {"Codigo", "Cod. Barra", "Familia", "Nombre", "Stock"});
  for (int i = 0; i < 4; ++i) dbgProductos->setColumnWidth(i, std::array{70, 90, 120, 330}[i]);
  stock->addWidget(dbgProductos, 1);
  paginas->addWidget(pnlStock);

  // --- Informes ---
  pnlInformes = new QWidget(this);
  pnlInformes->setObjectName("pnlInformes");
  auto* informes = new QVBoxLayout(pnlInformes);
  auto* cabInf = new QHBoxLayout();
  cabInf->addWidget(Etiqueta(pnlInformes, "lblInformes", "Informes del Cierre", 12, true), 1);
  cbInforme = new QComboBox(pnlInformes);
  cbInforme->setObjectName("cbInforme");
  // The position in this list is what CargarInforme receives, so the order of kNombresInformes
  // must agree with it. ImprimirCierre relies on position 1 for the report by families.
  for (const char* n : kNombresInformes) cbInforme->addItem(QString::fromUtf8(n));
  cbInforme->setCurrentIndex(0);
  cabInf->addWidget(cbInforme);
  cabInf->addWidget(bbtnMostrarInforme = Boton(pnlInformes, "bbtnMostrarInforme", "Mostrar"));
  cabInf->addWidget(btnImprimirInforme = Boton(pnlInformes, "btnImprimirInforme", "Imprimir"));
  informes->addLayout(cabInf);
  dbgProductos1 = Grilla(pnlInformes, "dbgProductos1", {"Nombre", "Cantidad", "Total"});
  dbgProductos1->setColumnWidth(0, 450);
  dbgProductos1->setColumnWidth(1, 120);
  informes->addWidget(dbgProductos1, 1);
  paginas->addWidget(pnlInformes);

  // --- Delivery ---
  pnlDelivery = new QWidget(this);
  pnlDelivery->setObjectName("pnlDelivery");
  auto* delivery = new QVBoxLayout(pnlDelivery);
  auto* cabDel = new QHBoxLayout();
  cabDel->addWidget(Etiqueta(pnlDelivery, "lblDelivery", "Delivery", 12, true), 1);
  cabDel->addWidget(btnImprimirDelivery = Boton(pnlDelivery, "btnImprimirDelivery", "Imprimir"));
  cabDel->addWidget(bbtnMostrarDelivery = Boton(pnlDelivery, "bbtnMostrarDelivery", "Mostrar"));
  delivery->addLayout(cabDel);
  dbgDelivery = Grilla(pnlDelivery, "dbgDelivery", {"Nombre", "Cantidad", "Total"});
  dbgDelivery->setColumnWidth(0, 450);
  delivery->addWidget(dbgDelivery, 1);
  dbgDelivery1 = Grilla(pnlDelivery, "dbgDelivery1", {"Cliente", "Total"});
  dbgDelivery1->setColumnWidth(0, 450);
  delivery->addWidget(dbgDelivery1, 1);
  paginas->addWidget(pnlDelivery);

  // Footer.
  auto* pie = new QHBoxLayout();
  pie->addStretch();
  pie->addWidget(btnCancelar = Boton(this, "btnCancelar", "CANCELAR"));
  pie->addWidget(btnGuardar = Boton(this, "btnGuardar", "GUARDAR"));
  // Stays disabled until AfterShow has computed the totals. actGrabarExecute tests this button as
  // well, so F10 and Enter cannot save earlier even though their action is enabled.
  btnGuardar->setEnabled(false);
  raiz->addLayout(pie);

  actGrabar = new QAction("OK", this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(Qt::Key_F10);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  actNuevoMovCaja = new QAction("Nuevo Movimiento de Caja", this);
  actNuevoMovCaja->setObjectName("actNuevoMovCaja");
  actNuevoMovCaja->setEnabled(false);
  addActions({actGrabar, actCancelar, actNuevoMovCaja});
  // Wraps a slot so that it runs through EjecutarAccion under its full name, such as
  // "TfrmCerrarCaja.btnHelpClick". The lambda keeps only the pointer to rutina, so the name must
  // be a literal or something else that outlives the connection.
  const auto accion = [this](const char* rutina, void (TfrmCerrarCaja::*slot)()) {
    return [this, rutina, slot] { EjecutarAccion(std::string("TfrmCerrarCaja.") + rutina, [this, slot] { (this->*slot)(); }); };
  };
  connect(actGrabar, &QAction::triggered, this, accion("actGrabarExecute", &TfrmCerrarCaja::actGrabarExecute));
  connect(actCancelar, &QAction::triggered, this, &TfrmCerrarCaja::actCancelarExecute);
  connect(actNuevoMovCaja, &QAction::triggered, this,
          accion("actNuevoMovCajaExecute", &TfrmCerrarCaja::actNuevoMovCajaExecute));
  // The buttons trigger the actions instead of calling the slots. A disabled action ignores
  // trigger, so the enabled state set by MostrarTab governs the shortcut, the Enter key and the
  // button alike.
  connect(btnGuardar, &QPushButton::clicked, actGrabar, &QAction::trigger);
  connect(btnCancelar, &QPushButton::clicked, actCancelar, &QAction::trigger);
  connect(sbAgregarFamilia, &QPushButton::clicked, actNuevoMovCaja, &QAction::trigger);
  connect(btnHelp, &QPushButton::clicked, this, accion("btnHelpClick", &TfrmCerrarCaja::btnHelpClick));
  connect(btnCaja, &QPushButton::clicked, this, &TfrmCerrarCaja::actMostrarCajaExecute);
  connect(btnStock, &QPushButton::clicked, this, &TfrmCerrarCaja::actMostrarStockExecute);
  connect(btnInformes, &QPushButton::clicked, this, &TfrmCerrarCaja::actMostrarInformeExecute);
  connect(btnDelivery, &QPushButton::clicked, this, &TfrmCerrarCaja::actMostrarDeliveryExecute);
  connect(bbtnActualizar, &QPushButton::clicked, this, accion("bbtnActualizarClick", &TfrmCerrarCaja::bbtnActualizarClick));
  connect(bbtnMostrarInforme, &QPushButton::clicked, this,
          accion("bbtnMostrarInformeClick", &TfrmCerrarCaja::bbtnMostrarInformeClick));
  connect(bbtnMostrarDelivery, &QPushButton::clicked, this,
          accion("bbtnMostrarDeliveryClick", &TfrmCerrarCaja::bbtnMostrarDeliveryClick));
  connect(btnImprimirInforme, &QPushButton::clicked, this,
          accion("btnImprimirInformeClick", &TfrmCerrarCaja::btnImprimirInformeClick));
  connect(btnImprimirDelivery, &QPushButton::clicked, this,
          accion("btnImprimirDeliveryClick", &TfrmCerrarCaja::btnImprimirDeliveryClick));
  connect(btnImprimir, &QPushButton::clicked, this, accion("actImprimirExecute", &TfrmCerrarCaja::actImprimirExecute));
  connect(edtBuscar, &QLineEdit::textChanged, this, &TfrmCerrarCaja::edtBuscarChange);
  // The grid row is the index into Couriers, so both must be filled from the same list in the same
  // order. The row is -1 when no cell is current, and the range check also covers signals sent
  // while the grid is being refilled.
  connect(dbgDelivery, &QTableWidget::currentCellChanged, this, [this](int fila) {
    EjecutarAccion("TfrmCerrarCaja.sqlqyDeliveryAfterScroll", [this, fila] {
      if (fila < 0 || fila >= static_cast<int>(Couriers.size())) return;
      LlenarFilas(dbgDelivery1, CargarDetalleDelivery(Cierre, Couriers[static_cast<size_t>(fila)].idDelivery));
    });
  });
  connect(dbgBilletesXMovCaja, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Writing a cell from code raises itemChanged as well. llenando_ marks those writes, so that
    // filling the grid is not taken for user input and the correction further down does not call
    // this handler again.
    if (llenando_ || item->column() != 1) return;
    const QString t = item->text().trimmed();
    bool ok = false;
    // toInt also fails on a number too large for an int, so such a count is refused like "2.5" or
    // "-3", while "12" is stored as 12.
    const int n = t.toInt(&ok);
    const size_t fila = static_cast<size_t>(item->row());
    // A cleared cell counts 0; anything but a whole number of pieces is
    // refused: the row keeps its count and the cell shows it again, so the
    // grid never shows a count the closing does not hold.
    if (!t.isEmpty() && (!ok || n < 0)) {
      const std::optional<int32_t> previa =
          fila < Cierre.Billetes.size() ? Cierre.Billetes[fila].iCantidad : std::optional<int32_t>();
      llenando_ = true;
      item->setText(previa ? QString::number(*previa) : QString());
      llenando_ = false;
      Mensaje("Error", "La cantidad debe ser un número entero de piezas: " + t.toStdString(), mtError, mbOK);
      return;
    }
    // A cleared cell is passed as no value rather than as 0, so the closing can tell an uncounted
    // note from one counted as zero, and LlenarBilletes shows it blank again.
    Cierre.FijarCantidad(fila, t.isEmpty() ? std::optional<int32_t>() : std::optional<int32_t>(n));
    RefrescarDiferencia();
  });
  // textEdited is not emitted by setText, so the amounts that RefrescarDiferencia writes into the
  // field do not come back here as typed totals.
  connect(edtTotalBilletes, &QLineEdit::textEdited, this, [this](const QString& t) {
    Cierre.FijarTotalTipeado(t.toStdString());
    RefrescarDiferencia(true);
  });
  btnImprimir->setEnabled(UsaTicketsDeCierre());
  // Comes last because it needs the four buttons, the filled page stack and actGrabar to exist.
  MostrarTab(0);
}

TfrmCerrarCaja::~TfrmCerrarCaja() = default;

// Creates one row of the totals list and registers it in Paneles and Montos, through which the
// rest of the screen reaches it. The names must therefore be unique within each map.
QWidget* TfrmCerrarCaja::PanelPago(const std::string& panel, const std::string& caption, const std::string& monto,
                                   int tipo) {
  auto* p = new QWidget(this);
  p->setObjectName(Q(panel));
  auto* capa = new QHBoxLayout(p);
  capa->setContentsMargins(10, 0, 15, 0);
  // Drops the three-letter prefix to name the caption: "pnlTarjetas" gives "lblTotalTarjetas". A
  // panel name shorter than three characters would make substr throw.
  const std::string sufijo = panel.substr(3);
  auto* c = Etiqueta(p, ("lblTotal" + sufijo).c_str(), Q(caption), 14);
  auto* m = Etiqueta(p, monto.c_str(), Dinero(Currency()), 14, true);
  m->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  capa->addWidget(c, 1);
  capa->addWidget(m);
  Paneles[panel] = p;
  Montos[monto] = m;
  if (tipo >= 0) {
    p->setCursor(Qt::PointingHandCursor);
    // The kind is stored once, on the panel, and the filter goes on the panel and both labels. A
    // click can land on any of the three, and eventFilter climbs the parents until it finds the
    // property.
    p->setProperty("tipoTotal", tipo);
    for (QWidget* w : {static_cast<QWidget*>(p), static_cast<QWidget*>(c), static_cast<QWidget*>(m)})
      w->installEventFilter(this);
  }
  return p;
}

// Returning true consumes the event, and returning false lets the widget handle it normally. Mouse
// releases serve the rows that open something; key presses are filtered for the total field alone.
bool TfrmCerrarCaja::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease) {
    if (objeto == pnlMovCaja) {
      actNuevoMovCaja->trigger();
      return true;
    }
    // Starts at the clicked object and goes up. A click on an amount label has no kind itself, but
    // its parent panel does. The climb ends at this window, so properties of outer windows are not
    // considered.
    for (QObject* o = objeto; o; o = o->parent()) {
      const QVariant tipo = o->property("tipoTotal");
      if (tipo.isValid()) {
        const int t = tipo.toInt();
        EjecutarAccion("TfrmCerrarCaja.AbrirTotalTarjetas", [this, t] { AbrirTotalTarjetas(t); });
        return true;
      }
      if (o == this) break;
    }
  }
  if (objeto == edtTotalBilletes && evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    const QString texto = k->text();
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      actGrabar->trigger();
      return true;
    }
    // Backspace and keys without text, such as the arrows, are left to the edit, so the field can
    // still be moved through and corrected.
    if (k->key() == Qt::Key_Backspace || texto.isEmpty()) return false;
    // The grid's count shows here read-only, grouped: a key changes nothing.
    if (edtTotalBilletes->isReadOnly()) return true;
    if (texto == "." || texto == ",") {
      // Into a typed amount the mark goes in as the keypads type it: the
      // decimal mark once, the thousands regrouped ("1.234,56").
      if (edtTotalBilletes->text().isEmpty())
        edtTotalBilletes->insert("0");
      else
        TeclearMarca(edtTotalBilletes, texto[0].toLatin1());
      // The key is consumed, so the changed text is handed to the closing here and the difference
      // is refreshed from it.
      Cierre.FijarTotalTipeado(edtTotalBilletes->text().toStdString());
      RefrescarDiferencia(true);
      return true;
    }
    if (!texto.at(0).isDigit()) return true;
    return false;
  }
  return TfrmBase::eventFilter(objeto, evento);
}

void TfrmCerrarCaja::MostrarTab(int indice) {
  // The order must match the order in which the pages were added to paginas, since one index
  // selects both the button and the page.
  const std::array<QPushButton*, 4> botones = {btnCaja, btnStock, btnInformes, btnDelivery};
  for (int i = 0; i < 4; ++i) botones[static_cast<size_t>(i)]->setChecked(i == indice);
  paginas->setCurrentIndex(indice);
  // Saving is possible from the cash page only; on the other pages F10 and the save button do
  // nothing.
  actGrabar->setEnabled(indice == 0);
}

void TfrmCerrarCaja::FormShow() {
  chkCierreZ->setChecked(false);
  // Shown only for a point of sale of type 2 whose linked check exists and answers yes.
  // ImprimirCierre looks at the visibility again, so a hidden box never starts a fiscal closing.
  chkCierreZ->setVisible(LocalPOS.iTipoPV == 2 && EnlacesBackoffice.CierreZDisponible &&
                         EnlacesBackoffice.CierreZDisponible());
  chkImprimirInformeFinancieroPorFamilias->setVisible(false);
  LogTiempo("Cerrar Caja - Show");
  // With CalcularAlMostrar off, neither the pending-voucher query nor AfterShow runs from here,
  // and saving stays disabled until AfterShow or ActualizarTotales is called.
  if (!CalcularAlMostrar) return;
  EjecutarAccion("TfrmCerrarCaja.FormShow", [this] {
    const TParametrosSQL pv = {TParametroSQL("idPV", TValor::Entero(LocalPOS.IdPVActual))};
    // The country is compared trimmed and in lower case, so " Panama " matches. There the notice
    // counts PSP vouchers; elsewhere it counts sales with a CAEA point of sale, a gross total
    // above 0.03 and no informed date. Both leave out voided and deleted rows, and one match is
    // enough to show it.
    if (AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "panama") {
      lblAvisoCAEA->setText("Hay PSP pendientes");
      lblAvisoCAEA->setVisible(ObtenerValorTablaInt("Count(*)", "Ventas",
                                                    "(bAnulado <> 'T') AND (idPV=:idPV) AND idTipoDoc='PSP' AND "
                                                    "(DeletedOn IS NULL)",
                                                    pv) > 0);
    } else {
      lblAvisoCAEA->setVisible(
          ObtenerValorTablaInt("Count(*)", "Ventas",
                               "(bAnulado <> 'T') AND (idPV=:idPV) AND (idPVCAEA <> 0) AND (rTotBruto>0.03) AND "
                               "(fCAEAInformado IS NULL OR fCAEAInformado = '') AND (DeletedOn IS NULL) AND "
                               "(idPVCAEA IS NOT NULL)",
                               pv) > 0);
    }
  });
  // Once the show has finished: a call queued on the main thread.
  QMetaObject::invokeMethod(
      this, [this] { EjecutarAccion("TfrmCerrarCaja.AfterShow", [this] { AfterShow(); }); }, Qt::QueuedConnection);
}

void TfrmCerrarCaja::AfterShow() {
  LogTiempo("Cerrar Caja - AfterShow");
  // Each table has its own try block, so a failure on MovCaja is logged and Ventas is still
  // handled. The indexes come before ActualizarTotales, and failing to create them does not keep
  // the screen from opening.
  for (const char* tabla : {"MovCaja", "Ventas"}) {
    try {
      CreaIndices(tabla);
    } catch (const std::exception& e) {
      LogErrorRutina(std::string("TfrmCerrarCaja.CreaIndices/") + tabla, e.what());
    }
    LogTiempo(std::string("Cerrar Caja - CreaIndices ") + tabla);
  }
  ActualizarTotales();
  btnGuardar->setEnabled(true);
  if (LocalPOS.Cashlogy) {
    auto* lectura = new TLecturaCashlogy();
    // The worker may finish after the dialog has closed. The QPointer turns null when the screen
    // is destroyed, and the handler then drops the reply instead of using a dead pointer.
    QPointer<TfrmCerrarCaja> pantalla(this);
    lectura->SetOnTerminate([pantalla](TThread* h) {
      auto* l = static_cast<TLecturaCashlogy*>(h);
      if (!pantalla) return;
      try {
        // The grid and the difference are redrawn only when the closing accepted the levels. The
        // grid comes from Cierre.Billetes and the difference from its total, so both follow the
        // same reading.
        if (pantalla->Cierre.AplicarNivelesCashlogy(l->Respuesta)) {
          pantalla->LlenarBilletes();
          pantalla->RefrescarDiferencia();
        }
      } catch (const std::exception& e) {
        pantalla->Mensaje("Error", e.what(), mtError, mbOK);
      }
    });
    // The thread deletes itself when it ends, so lectura must not be used after Start.
    lectura->FreeOnTerminate = true;
    lectura->Start();
  }
}

// Recomputes the closing and redraws all that depends on it. It runs after opening, after a new
// cash movement and when a commit finds that movements came in meanwhile. Saving is disabled on
// entry and enabled on the last line, so an exception from the calculation leaves it disabled.
void TfrmCerrarCaja::ActualizarTotales() {
  btnGuardar->setEnabled(false);
  MostrarTab(0);
  // A new movement is made by the main window's action, so this one is enabled only while that one
  // is given and enabled.
  actNuevoMovCaja->setEnabled(AccionNuevoMovCajaPrincipal != nullptr && AccionNuevoMovCajaPrincipal->isEnabled());
  lblOperador->setText(Q(LocalPOS.lastuser));
  lblPuntoDeVenta->setText("Punto de Venta " + QString::number(LocalPOS.IdPVActual));
  Cierre.ActualizarTotales();
  LlenarBilletes();
  for (int i = 0; i < 5; ++i) {
    if (Cierre.PagarActivo[static_cast<size_t>(i)] && lblTotalPagar[static_cast<size_t>(i)])
      lblTotalPagar[static_cast<size_t>(i)]->setText(Q(Cierre.CaptionPagar[static_cast<size_t>(i)]));
  }
  MostrarMovimientos();
  MostrarTotales();
  lblFechaApertura->setText(Q(FechaCierreATexto(Cierre.FechaInicioCaja, false)));
  if (dbgBilletesXMovCaja->rowCount() > 0) {
    dbgBilletesXMovCaja->setFocus();
    // Puts the cursor on the first count cell, so the counting can start from the keyboard or the
    // on-screen keypad.
    dbgBilletesXMovCaja->setCurrentCell(0, 1);
  }
  // The families of the stock tab.
  cbFamilias->clear();
  // The families serve only as a filter for the stock page. If they cannot be loaded the error is
  // logged and the cash closing goes on.
  try {
    const auto familias = CargarFamilias();
    for (const auto& [id, nombre] : familias) cbFamilias->addItem(Q(nombre), Q(id));
    if (!familias.empty()) cbFamilias->setCurrentIndex(0);
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmCerrarCaja.Familias", e.what());
  }
  LogTiempo("Cerrar Caja - Actualizar Totales 14");
  btnGuardar->setEnabled(true);
}

void TfrmCerrarCaja::MostrarMovimientos() {
  QLayoutItem* item;
  // takeAt hands over the layout item but does not delete its widget. Both are deleted here,
  // otherwise the old rows would stay on the panel under the new ones.
  while ((item = pnlMovCaja->layout()->takeAt(0)) != nullptr) {
    delete item->widget();
    delete item;
  }
  for (const TMovimientoCierre& m : Cierre.Movimientos) {
    auto* fila = new QWidget(pnlMovCaja);
    auto* capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* c = Etiqueta(fila, "lblMovimiento", Q(m.sTipoMovCaja), 14);
    auto* v = Etiqueta(fila, "lblMovimientoMonto", Dinero(m.Saldo), 14);
    v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    capa->addWidget(c, 1);
    capa->addWidget(v);
    fila->setFixedHeight(32);
    pnlMovCaja->layout()->addWidget(fila);
  }
}

void TfrmCerrarCaja::MostrarTotales() {
  const TCierreCaja& c = Cierre;
  // A user who may not see the sales loses the rows for balance, sales and the main payment kinds,
  // as well as the reports tab and the difference label. The checkbox for the report by families
  // is offered in their place.
  const bool v = c.VerVentas;
  for (const char* p : {"PnlTotales", "pnlTotal", "pnlEfectivo", "pnlACredito", "pnlCobranza", "pnlCobranza1",
                        "pnlTarjetas", "pnlTransferencias", "pnlCheques"})
    Paneles[p]->setVisible(v);
  Paneles["pnlGiftCards"]->setVisible(c.MostrarGiftCards());
  Paneles["pnlMercadoPago"]->setVisible(c.MostrarMercadoPago());
  Paneles["pnlCashOutMP"]->setVisible(c.MostrarCashOutMP());
  Paneles["pnlSuperPos"]->setVisible(c.MostrarSuperPos());
  Paneles["pnlPayway"]->setVisible(c.MostrarPayway());
  Paneles["pnlUnicobros"]->setVisible(c.MostrarUnicobros());
  Paneles["pnlQRBind"]->setVisible(c.MostrarQRBind());
  Paneles["pnlClover"]->setVisible(c.MostrarClover());
  Paneles["pnlPosnet"]->setVisible(c.MostrarPosnet());
  for (int i = 0; i < 5; ++i)
    Paneles["pnlPagar" + std::to_string(20 + i)]->setVisible(c.PagarActivo[static_cast<size_t>(i)]);
  Paneles["pnlMovCajaTitulo"]->setVisible(true);
  pnlMovCaja->setVisible(true);
  Paneles["pnlSaldoInicial"]->setVisible(true);
  btnInformes->setVisible(v);
  lblFaltante->setVisible(v);
  chkImprimirInformeFinancieroPorFamilias->setVisible(!v);
  // Cleared at each refresh, so a tick set before a recalculation has to be set again.
  chkImprimirInformeFinancieroPorFamilias->setChecked(false);
  const std::pair<const char*, Currency> montos[] = {
      {"lblSaldoInicial", c.SaldoInicial},   {"lblVentas", c.TotalVentas()},
      {"lblEfectivo", c.VentasEfectivo},     {"lblTotalCashOutMP", c.TotalCashOutMP},
      {"lblCobranzas", c.CobranzasEfectivo}, {"lblCobranzas1", c.CobranzasOtras},
      {"lblTarjeta", c.TotalTarjetas},       {"lblPosnet", c.TotalPosnet},
      {"lblClover", c.TotalClover},          {"lblMercadoPago", c.TotalMercadoPago},
      {"lblQRBind", c.TotalQRBind},          {"lblSuperPos", c.TotalSuperPos},
      {"lblCredito", c.TotalACredito},       {"lblSaldoCaja", c.SaldoCaja},
      {"lblMovCaja", c.TotalMovCaja},        {"lblGiftCards", c.TotalGiftCards},
      {"lblTransferencia", c.TotalTransferencias}, {"lblCheque", c.TotalCheques},
      {"lblUnicobros", c.TotalUnicobros},    {"lblPayway", c.TotalPayway}};
  // The names must be those given to PanelPago in the constructor; any other name has no label
  // behind it in Montos.
  for (const auto& [nombre, monto] : montos) Montos[nombre]->setText(Dinero(monto));
  for (int i = 0; i < 5; ++i)
    Montos["lblPagar" + std::to_string(20 + i)]->setText(Dinero(c.TotalPagar[static_cast<size_t>(i)]));
  if (!c.Billetes.empty()) RefrescarDiferencia();
}

void TfrmCerrarCaja::LlenarBilletes() {
  // Setting items and texts raises itemChanged, which would otherwise send each count back to the
  // closing and refresh the difference once per cell.
  llenando_ = true;
  dbgBilletesXMovCaja->setRowCount(static_cast<int>(Cierre.Billetes.size()));
  for (int i = 0; i < static_cast<int>(Cierre.Billetes.size()); ++i) {
    const TBilleteCierre& b = Cierre.Billetes[static_cast<size_t>(i)];
    auto* valor = Celda(Q(FormatearMoneda(b.rValor)), true);
    valor->setFlags(valor->flags() & ~Qt::ItemIsEditable);
    dbgBilletesXMovCaja->setItem(i, 0, valor);
    dbgBilletesXMovCaja->setItem(i, 1, Celda(b.iCantidad ? QString::number(*b.iCantidad) : QString(), true));
  }
  llenando_ = false;
}

// Shows the difference between the count and the expected cash. With desdeElTotal the user is
// typing in the total field, so its text and read-only state are left alone; rewriting it would
// reformat a half-typed amount under the cursor.
void TfrmCerrarCaja::RefrescarDiferencia(bool desdeElTotal) {
  if (!desdeElTotal) {
    // A counted total above zero locks the field, since the amount then comes from the grid. Once
    // the counts are back to zero the field opens again for a typed total.
    edtTotalBilletes->setReadOnly(Cierre.TotalBilletes > Currency());
    edtTotalBilletes->setText(Q(FormatearMoneda(Cierre.TotalBilletes)));
  }
  const TTextoDiferencia d = Cierre.TextoDiferencia();
  lblFaltante->setText(Cierre.TotalTipeadoValido ? Q(d.Texto) : QString("Total contado inválido"));
  // TColor $00A0FCFA is BGR: pale yellow; $0000FF80 green.
  lblFaltante->setStyleSheet(d.Igualada ? "background: #80ff00; color: black;" : "background: #fafca0; color: black;");
  lblFaltante->setProperty("igualada", d.Igualada);
}

// Ends the dialog with 2, while a committed closing ends it with 1. AbrirCerrarCaja returns this
// value to its caller.
void TfrmCerrarCaja::actCancelarExecute() { done(2); }

void TfrmCerrarCaja::actNuevoMovCajaExecute() {
  if (!AccionNuevoMovCajaPrincipal || !AccionNuevoMovCajaPrincipal->isEnabled()) return;
  // trigger returns after the directly connected slots have run, so the recalculation that follows
  // already includes a movement entered there.
  AccionNuevoMovCajaPrincipal->trigger();
  ActualizarTotales();
}

// Checks, confirms, commits and prints, in that order. Each return before Confirmar leaves the
// dialog open with nothing committed, so the user can correct the count and try again.
void TfrmCerrarCaja::actGrabarExecute() {
  if (!btnGuardar->isEnabled() || !Cierre.TotalesCalculados) return;
  if (!Cierre.TotalTipeadoValido) {
    Mensaje("Error", "El total contado no es un importe válido: " + edtTotalBilletes->text().toStdString(), mtError,
            mbOK);
    return;
  }
  // Fixed before the questions, because the warning about the missing note count reads Diferencia.
  Cierre.FijarDiferencia();
  // Asked only when the closing date is before the opening date. Any answer other than yes,
  // including closing the box, stops the saving.
  if (Cierre.CierreAntesDeApertura() &&
      Mensaje("Confirmación", "La fecha de cierre es menor a la fecha de apertura.", mtError, mbYes | mbNo) != mrYes)
    return;
  // This warning does not stop anything. It appears when the counted total is zero although the
  // difference is not, and the final confirmation follows it.
  if (Cierre.TotalBilletes == Currency() && Cierre.Diferencia != Currency())
    Mensaje("Aviso", "No se cargaron billetes en el arqueo.", mtWarning, mbOK);
  if (Mensaje("Confirmación", Cierre.TextoConfirmacion(), mtConfirmation, mbYes | mbNo) != mrYes) return;
  // OK stays disabled while the commit runs; the box stays open on failure.
  btnGuardar->setEnabled(false);
  actGrabar->setEnabled(false);
  try {
    Cierre.Confirmar();
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmCerrarCaja.CerrarCaja", e.what());
    Mensaje("Error", std::string("No se pudo cerrar la caja: ") + e.what(), mtError, mbOK);
    // The box got sales or movements meanwhile: the screen shows its totals
    // now, to be counted against.
    if (std::string(e.what()) == kMovimientosDuranteElCierre) ActualizarTotales();
    btnGuardar->setEnabled(true);
    actGrabar->setEnabled(true);
    return;
  }
  // The window's working copy of the movements gets the difference row.
  if (TablaMovCaja && !Cierre.IdMovimientoDiferencia.empty() && TablaMovCaja->Active()) {
    // The closing is already committed at this point, so a failure to add the row to the working
    // copy is only logged and the printing still takes place.
    try {
      AgregarMovimientoATabla(Cierre.IdMovimientoDiferencia, *TablaMovCaja);
    } catch (const std::exception& e) {
      LogErrorRutina("TfrmCerrarCaja.TablaMovCaja", e.what());
    }
  }
  // Printing has to come before done: it tests isVisible on the two checkboxes, and that is false
  // for each of them once the dialog is hidden.
  ImprimirCierre();
  done(1);
}

void TfrmCerrarCaja::ImprimirCierre() {
  const bool conImpresora = !LocalPOS.Impresora.empty() && LocalPOS.Impresora != kSinImpresora;
  if (chkImprimirInformeFinancieroPorFamilias->isVisible() && chkImprimirInformeFinancieroPorFamilias->isChecked()) {
    EjecutarAccion("TfrmCerrarCaja.InformePorFamilias", [&] {
      // Selects the report by families and loads it the way the reports page does, which fills
      // Informe. The receipt printer is preferred when it is in use and named; otherwise the A4
      // report is shown if the system knows the printer.
      cbInforme->setCurrentIndex(1);
      bbtnMostrarInformeClick();
      if (LocalPOS.UsarImpresoraPOS && conImpresora)
        ::ImprimirInforme(Cierre, LocalPOS.Impresora, kNombresInformes[1], Informe);
      else if (HayImpresoraSistema(LocalPOS.Impresora))
        MostrarReporte(EncabezadoCierreA4(Cierre, AMayusculas(kNombresInformes[1]), true), Informe);
    });
  }
  // The closing cannot be undone by a printing failure, so an error here is logged and shown but
  // not passed on, and the fiscal closing below still gets its turn.
  try {
    switch (SalidaDelCierre()) {
      case TSalidaCierre::Ticket: ImprimirCajaPorPOS(Cierre, LocalPOS.Impresora); break;
      case TSalidaCierre::PaginaA4: {
        LogTiempo("Imprimiendo caja id: " + Cierre.IdCaja);
        const auto filas = FilasCierreA4(Cierre);
        // An empty list is only noted in the log. The report is shown regardless, with its heading
        // and no rows.
        if (filas.empty()) LogTiempo("La caja esta vacia (sqlqyCierreA4)");
        MostrarReporte(EncabezadoCierreA4(Cierre, "CIERRE DE CAJA", false), filas);
        break;
      }
      case TSalidaCierre::Ninguna: break;
    }
  } catch (const std::exception& e) {
    LogErrorRutina("TfrmCerrarCaja.ImprimirCierre", e.what());
    Mensaje("Error", std::string("No se puede imprimir el cierre de caja. Error: ") + e.what(), mtError, mbOK);
  }
  if (chkCierreZ->isVisible() && chkCierreZ->isChecked() && EnlacesBackoffice.CierreFiscalZ)
    EjecutarAccion("TfrmCerrarCaja.CierreZ", [] { EnlacesBackoffice.CierreFiscalZ(); });
}

// The detail dialog is modal. It gets the same clock as the closing before SetTipo is called, so
// that both work from one notion of the current time.
void TfrmCerrarCaja::AbrirTotalTarjetas(int tipo) {
  TfrmTotalTarjetas dialogo(this);
  AplicarTemaFormulario(&dialogo);
  dialogo.Reloj = Cierre.Reloj;
  dialogo.SetTipo(tipo);
  dialogo.exec();
}

void TfrmCerrarCaja::bbtnActualizarClick() {
  bbtnActualizar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor and the button when the function is left, also by an exception. Override
  // cursors are stacked in Qt, so each one set needs exactly one restore.
  struct TRestaurar {
    QPushButton* b;
    ~TRestaurar() {
      QApplication::restoreOverrideCursor();
      b->setEnabled(true);
    }
  } restaurar{bbtnActualizar};
  const TFiltroStock filtro = rbFamilas->isChecked()    ? TFiltroStock::Familia
                              : rbFavoritas->isChecked() ? TFiltroStock::FamiliasFavoritas
                                                         : TFiltroStock::ProductosFavoritos;
  try {
    Productos = MostrarProductos(filtro, cbFamilias->currentData().toString().toStdString(),
                                 cbFamilias->currentText().toStdString());
  } catch (const std::exception& e) {
    // Clearing the list empties the grid as well, so that rows of an earlier query are neither
    // shown nor printed as the result of the failed one.
    Productos.clear();
    Mensaje("Error", e.what(), mtError, mbOK);
  }
  dbgProductos->setRowCount(static_cast<int>(Productos.size()));
  for (int i = 0; i < static_cast<int>(Productos.size()); ++i) {
    const TFilaStock& f = Productos[static_cast<size_t>(i)];
    dbgProductos->setItem(i, 0, Celda(Q(f.sCodProducto)));
    dbgProductos->setItem(i, 1, Celda(Q(f.sEAN)));
    dbgProductos->setItem(i, 2, Celda(Q(f.Familia)));
    dbgProductos->setItem(i, 3, Celda(Q(f.sNombre)));
    dbgProductos->setItem(i, 4, Celda(Numero(f.Stock), true));
  }
  // The fresh rows have not been matched against the search text, so the filter is applied again.
  edtBuscarChange();
}

// Hides the rows that do not match and leaves Productos untouched, so clearing the text brings
// them back without a query. It searches the code, barcode and name columns, ignoring case; the
// family and the stock are not searched.
void TfrmCerrarCaja::edtBuscarChange() {
  const QString texto = edtBuscar->text().trimmed();
  for (int i = 0; i < dbgProductos->rowCount(); ++i) {
    bool visible = texto.isEmpty();
    for (int c : {0, 1, 3})
      if (!visible && dbgProductos->item(i, c) && dbgProductos->item(i, c)->text().contains(texto, Qt::CaseInsensitive))
        visible = true;
    dbgProductos->setRowHidden(i, !visible);
  }
}

// Keeps the loaded rows in Informe, which is what the print button checks and prints.
void TfrmCerrarCaja::bbtnMostrarInformeClick() {
  Informe = CargarInforme(cbInforme->currentIndex(), Cierre);
  LlenarFilas(dbgProductos1, Informe);
  if (!Informe.empty()) dbgProductos1->setCurrentCell(0, 0);
}

void TfrmCerrarCaja::bbtnMostrarDeliveryClick() {
  // Replaced before the grid is filled, because a change of the current row looks up its courier
  // in this list.
  Couriers = CargarDelivery(Cierre);
  std::vector<TFilaInforme> filas;
  for (const TFilaDelivery& f : Couriers) filas.push_back({f.Nombre, f.Cantidad, f.Total});
  LlenarFilas(dbgDelivery, filas);
  // The detail belongs to the courier chosen before, so it is emptied before the first row is made
  // current.
  dbgDelivery1->setRowCount(0);
  if (!Couriers.empty()) dbgDelivery->setCurrentCell(0, 0);
}

void TfrmCerrarCaja::actImprimirExecute() {
  if (Productos.empty()) {
    Mensaje("Aviso", "No hay productos listados.", mtWarning, mbOK);
    return;
  }
  if (Mensaje("Confirmación", "¿Desea imprimir el listado de stock?", mtConfirmation, mbYes | mbNo) != mrYes) return;
  // Prints the whole loaded list, whatever the search text hides in the grid.
  ImprimirStockPorPOS(LocalPOS.Impresora, Productos);
}

void TfrmCerrarCaja::btnImprimirInformeClick() {
  if (Informe.empty()) {
    Mensaje("Aviso", "El informe esta vacio.", mtWarning, mbOK);
    return;
  }
  if (Mensaje("Confirmación", "¿Desea imprimir el informe?", mtConfirmation, mbYes | mbNo) != mrYes) return;
  const std::string nombre = cbInforme->currentText().toStdString();
  const bool conImpresora = !LocalPOS.Impresora.empty() && LocalPOS.Impresora != kSinImpresora;
  // Same choice of output as for the report printed with the closing. When neither condition holds
  // nothing is printed.
  if (LocalPOS.UsarImpresoraPOS && conImpresora)
    ::ImprimirInforme(Cierre, LocalPOS.Impresora, nombre, Informe);
  else if (HayImpresoraSistema(LocalPOS.Impresora))
    MostrarReporte(EncabezadoCierreA4(Cierre, AMayusculas(nombre), true), Informe);
}

void TfrmCerrarCaja::btnImprimirDeliveryClick() {
  if (Couriers.empty()) {
    Mensaje("Aviso", "El delivery esta vacio.", mtWarning, mbOK);
    return;
  }
  if (Mensaje("Confirmación", "¿Desea imprimir el delivery?", mtConfirmation, mbYes | mbNo) != mrYes) return;
  ImprimirDelivery(Cierre, LocalPOS.Impresora, Couriers);
}

// Returns pairs of control name and text for the guide, in the order in which it is walked
// through.
std::vector<std::pair<std::string, std::string>> TfrmCerrarCaja::PasosGuia() const {
  struct TPaso {
    const char* texto;
    const QWidget* control;
    // With siempre set, a step is kept even if its control is hidden; the other steps depend on
    // the control's own state.
    bool siempre;
  };
  const auto monto = [this](const char* n) -> const QWidget* { return Montos.at(n); };
  const TPaso pasos[] = {
      {"Aquí puede ver el operador que ha iniciado sesión y con el que se va a realizar el cierre de caja.",
       lblOperador, true},
      {"Aquí puede ver el punto de venta actual.", lblPuntoDeVenta, true},
      {"Aquí puede ver la fecha de inicio.", lblFechaApertura, true},
      {"Este es el saldo inicial.", monto("lblSaldoInicial"), true},
      {"Este es el total de las ventas.", monto("lblVentas"), true},
      {"Este es el total de las ventas en Efectivo.", monto("lblEfectivo"), false},
      {"Este es el total de las cobranzas de cuenta corriente en Efectivo.", monto("lblCobranzas"), false},
      {"Este es el total de las ventas con Tarjetas.", monto("lblTarjeta"), false},
      {"Este es el total de las ventas con Mercado Pago.", monto("lblMercadoPago"), false},
      {"Este es el total de las ventas a Crédito.", monto("lblCredito"), false},
      {"Aquí puede visualizar el total de los movimientos de caja.", monto("lblMovCaja"), true},
      {"Aquí puede visualizar el total del saldo de caja.", monto("lblSaldoCaja"), true},
      {"Aquí puede realizar el arqueo de billetes. Este Arqueo es el SALDO INICIAL del turno siguiente.",
       findChild<QWidget*>("pnlBilletesXMovimiento"), false},
      {"Aquí puede realizar el control de stock.", btnStock, false},
      {"Cuando haya terminado el arqueo y control de stock, pulse el boton \"OK\".", btnGuardar, false},
  };
  std::vector<std::pair<std::string, std::string>> r;
  // A step whose control is hidden by itself is left out; whether its
  // panel is shown does not count.
  for (const TPaso& p : pasos)
    if (p.control && (p.siempre || !p.control->isHidden()))
      r.emplace_back(p.control->objectName().toStdString(), p.texto);
  return r;
}

void TfrmCerrarCaja::btnHelpClick() {
  if (EnlacesBackoffice.MostrarGuia) EnlacesBackoffice.MostrarGuia(this, PasosGuia());
}

// Runs the closing screen as a modal dialog and returns its result. tblMovCaja and actNuevoMovCaja
// may be null: the difference row is then not copied, or new movements stay disabled. Both are
// kept as plain pointers and must outlive the call.
int AbrirCerrarCaja(QWidget* owner, TkbmMemTable* tblMovCaja, QAction* actNuevoMovCaja) {
  TfrmCerrarCaja pantalla(owner);
  // The id of the open cash session is stored before exec, because showing the dialog starts the
  // calculation of the totals.
  ObtenerIdCajaAbierta(pantalla.Cierre.IdCaja);
  pantalla.TablaMovCaja = tblMovCaja;
  pantalla.AccionNuevoMovCajaPrincipal = actNuevoMovCaja;
  AplicarTemaFormulario(&pantalla);
  return pantalla.exec();
}
