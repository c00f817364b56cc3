/*
 * Builds and runs four dialogs around a customer's current account: a list of customer balances,
 * the statement of one customer, the entry of a collection and the assignment of a credit to
 * pending sales. The balance list positions the shared customer table on the chosen row and opens
 * the statement, which takes its customer from that table's current record. The statement starts
 * the other two dialogs, the payment screen and the annulment, and reloads itself once a change
 * has been made. The dialogs hold the widgets and the order of steps, while the loading, checking
 * and storing is done by functions and objects called from here. Callbacks such as Mensaje and
 * MostrarReporte, when set, take the place of message boxes, modal runs and previews.
 */
#include "backoffice/screens/uFormCuentaCorriente.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "backoffice/screens/uVisoresVenta.h"
#include "backoffice/uExtractoDeCuenta.h"
#include "backoffice/uestadodecuenta.h"
#include "backoffice/upagocuentacorriente.h"
#include "checkout/screens/uFormCobrar.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "data/uExportar.h"
#include "printing/uEnlacesImpresion.h"
#include "printing/uImpresion.h"
#include "printing/uReporte.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uMessageDlg.h"

namespace {

// Q and S are the only bridge between the UTF-8 std::string of the data side and Qt's QString, so
// accented captions survive the round trip.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// "dd/mm/yyyy hh:mm:ss" of a local date-time, the print stamp of the reports.
std::string TextoFechaHora(TDateTime t) {
  // Every part is zero-padded to a fixed width: hour 9, minute 7, second 3 gives "09:07:03". The
  // whole stamp takes 19 characters plus the terminator, well inside the buffer.
  const PartesFecha p = DecodificarFechaHora(t);
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", p.dia, p.mes, p.anio, p.hora, p.minuto, p.segundo);
  return b;
}
std::string S(const QString& s) { return s.toStdString(); }

// Qt splits the filters at ";;" and offers the first one by default.
constexpr const char* kFiltroPlanillas = "Excel 2010-2013 (*.xlsx);;Archivo ODS (*.ods)";

// The parent widget owns the button, so the returned pointer must not be deleted by the caller.
// The object name is what lets a button be found by name with findChild.
QPushButton* Boton(const char* nombre, const char* texto, QWidget* padre, QBoxLayout* capa) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  capa->addWidget(b);
  return b;
}

// Runs the handler inside the one action wrapper of the program.
template <class F>
void Conectar(QPushButton* b, QObject* ctx, const char* nombre, F f) {
  // ctx is the connection's context: once it is destroyed the handler no longer runs, so f may
  // capture it. nombre is captured as a bare pointer and must outlive the button; the callers pass
  // string literals.
  QObject::connect(b, &QPushButton::clicked, ctx, [nombre, f] { EjecutarAccion(nombre, f); });
}

// An empty result means that no file was chosen, which is also what the Qt dialog gives on cancel.
// Callers must stop on it before exporting.
std::string ArchivoPlanilla(const std::function<std::string(const std::string&)>& elegir, QWidget* duenio,
                            const std::string& carpeta) {
  if (elegir) return elegir(carpeta);
  return S(QFileDialog::getSaveFileName(duenio, "Guardar", Q(carpeta), kFiltroPlanillas));
}

// The cell colours of a balance: red below 0, green otherwise.
void ColorSaldo(QStyleOptionViewItem& o, double saldo) {
  // Zero counts as not owing: -0.01 is painted red, 0 and 150 green.
  const bool debe = saldo < 0;
  o.backgroundBrush = QBrush(debe ? QColor(253, 217, 215) : QColor(219, 239, 220));
  o.palette.setColor(QPalette::Text, debe ? QColor(127, 35, 52) : QColor(40, 91, 53));
}

// Installs the painter of one balance column. The lambda keeps a reference to the table and the
// bare pointer campo, so the table must outlive the grid and campo must be a literal; the
// destructors below delete the grids first for this reason.
void PintarSaldos(TGrillaOficina* g, TDataSet& t, const char* campo) {
  g->PrepararCanvas = [g, &t, campo](int fila, bool seleccionada, QStyleOptionViewItem& o) {
    // Selected rows and the other columns keep their usual colours.
    if (seleccionada || g->CampoDeColumna(o.index.column()) != campo) return;
    // The row number comes from the view and may not match the table while it is being reloaded,
    // so it is checked before the value is read.
    if (fila < 0 || fila >= t.RecordCount()) return;
    const TField* f = t.FindField(campo);
    if (f == nullptr) return;
    const TValor& v = t.ValorEn(fila, f->Index());
    // A null balance is coloured as 0, that is green. The value is read by its stored type because
    // a balance may come as an integer as well as a real.
    ColorSaldo(o, v.EsNulo() ? 0.0 : (v.tipo() == TValor::Tipo::Real ? v.real() : static_cast<double>(v.entero())));
  };
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared report helpers

void LlenarReporteSaldos(TReporte& reporte, TDataSet& tabla, const std::vector<std::string>& campos,
                         const std::string& campoSuma) {
  // Rebuilds the detail from scratch, so the same report can be filled twice without doubled rows.
  // The walk uses the table's own cursor and leaves it at the end; code that needs the current row
  // afterwards must position it again.
  reporte.Detalle.clear();
  reporte.Maestro["impreso"] = TextoFechaHora(Now());
  // The total is the sum of the amounts as the rows print them (each
  // rounded to cents), so the printed column adds up to it.
  Currency total;
  // A table that isn't open gives a report with the print stamp but no rows, and "total" is not
  // written.
  if (!tabla.Active()) return;
  for (tabla.First(); !tabla.Eof(); tabla.Next()) {
    // Two rows of 10.004 print as 10.00 each and add up to 20.00 here, while the raw sum 20.008
    // would print as 20.01. Null amounts add nothing.
    if (const TField* s = tabla.FindField(campoSuma); s != nullptr && !s->IsNull())
      total += RedondearMoneda(Currency::FromDouble(s->AsFloat()), 2);
    TFilaReporte fila;
    // Names that the table lacks are skipped, so one list can serve tables whose field names
    // differ.
    for (const std::string& c : campos)
      if (const TField* f = tabla.FindField(c)) {
        std::string n = c;
        // Detail keys are stored in lower case, so "Comprobante" and "comprobante" fill the same
        // template field. The cast to unsigned char is needed because tolower is undefined for the
        // negative values a plain char can hold.
        for (char& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        fila[n] = f->IsNull() ? std::string() : f->AsString();
      }
    reporte.Detalle.push_back(std::move(fila));
  }
  reporte.Maestro["total"] = MonedaATextoPunto(total, 2);
}

// The screen's own callback wins over the program-wide preview link; with neither set, nothing is
// shown and no error is raised.
void PrevisualizarReporte(TReporte& reporte, const std::function<void(TReporte&)>& prueba) {
  if (prueba)
    prueba(reporte);
  else if (EnlacesImpresion.VistaPreviaReporte)
    EnlacesImpresion.VistaPreviaReporte(reporte);
}

// ---------------------------------------------------------------------------
// TfrmPagoCuentaCorriente

TfrmPagoCuentaCorriente::TfrmPagoCuentaCorriente(QWidget* owner) : TfrmBase(owner) {
  // Only collects the data of a collection. The caller sets the title, runs the dialog and, on
  // result 1, reads the medium, amount and reference straight from the widgets.
  setObjectName("frmPagoCuentaCorriente");
  setWindowTitle("Cobranza de Cuenta Corriente");
  auto* capa = new QVBoxLayout(this);
  CaptionTitulo = new TKestrovaLiteFormHeader(this);
  CaptionTitulo->setObjectName("CaptionTitulo");
  capa->addWidget(CaptionTitulo);
  capa->addWidget(new QLabel("Medio de Pago:", this));
  cbMedioDePago = new QComboBox(this);
  cbMedioDePago->setObjectName("cbMedioDePago");
  // The text of the chosen item is later used as the medium itself, so these captions are data and
  // not just labels.
  for (const std::string& m : MediosCobranzaCuentaCorriente()) cbMedioDePago->addItem(Q(m));
  cbMedioDePago->setCurrentIndex(0);
  capa->addWidget(cbMedioDePago);
  capa->addWidget(new QLabel("Monto", this));
  edtMonto = new QLineEdit(this);
  edtMonto->setObjectName("edtMonto");
  // Sends the keys of the amount box through eventFilter before the box sees them.
  edtMonto->installEventFilter(this);
  capa->addWidget(edtMonto);
  capa->addWidget(new QLabel("Referencia", this));
  edtReferencia = new QLineEdit(this);
  edtReferencia->setObjectName("edtReferencia");
  capa->addWidget(edtReferencia);
  auto* pie = new TKestrovaLiteFormFooter(this);
  pie->setObjectName("Footer");
  pie->Eliminar->setVisible(false);
  capa->addWidget(pie);
  connect(pie->Guardar, &QAbstractButton::clicked, this,
          [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); });
  connect(pie->Cancelar, &QAbstractButton::clicked, this, [this] { actCancelarExecute(); });
  // F10 takes the same path as the footer's save button, so both go through the amount check.
  auto* grabar = new QAction(this);
  grabar->setShortcut(Qt::Key_F10);
  addAction(grabar);
  connect(grabar, &QAction::triggered, this, [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); });
  resize(420, 320);
}

void TfrmPagoCuentaCorriente::FormShow() {
  // Focus is moved only when the box can take input, as a caller may have disabled it.
  if (edtMonto->isEnabled()) edtMonto->setFocus();
}

// Filters typing in the amount box. Returning true keeps a printable key from the line edit, so
// only what FiltrarTecla answers is inserted; an empty answer drops the key. Backspace, arrows and
// shortcuts carry no printable text and go on to the base class.
bool TfrmPagoCuentaCorriente::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtMonto && evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    const QString t = k->text();
    if (t.size() == 1 && t[0].isPrint()) {
      // A character outside Latin-1 reaches the filter as 0, since toLatin1 has no equivalent for
      // it.
      const std::string insertar = TCobro::FiltrarTecla(S(edtMonto->text()), static_cast<char>(t[0].toLatin1()));
      if (!insertar.empty()) edtMonto->insert(Q(insertar));
      return true;
    }
  }
  return TfrmBase::eventFilter(objeto, evento);
}

// Stores nothing: an empty rejection closes with 1 and the caller applies the collection.
// Otherwise the reason is shown and the dialog stays open with what was typed. Pasted text doesn't
// pass through the key filter, so this check is the one that covers the whole amount.
void TfrmPagoCuentaCorriente::actGrabarExecute() {
  const std::string rechazo = RechazoMontoCobranza(S(edtMonto->text()));
  if (rechazo.empty()) {
    done(1);
    return;
  }
  if (Mensaje)
    Mensaje("Información", rechazo, mtInformation, mbOK);
  else
    MessageDlg("Información", rechazo, mtInformation, mbOK);
}

// ---------------------------------------------------------------------------
// TfrmAsignarSaldo

TfrmAsignarSaldo::TfrmAsignarSaldo(QWidget* owner) : TfrmBase(owner) {
  // Shows Asignacion as a checkable list. The caller must set its origin id, available balance,
  // type and the sqlqyVentas pointer before running the dialog.
  setObjectName("frmAsignarSaldo");
  setWindowTitle("Asignar Saldo");
  auto* capa = new QVBoxLayout(this);
  Encabezado = new TKestrovaLiteFormHeader(this);
  Encabezado->setObjectName("CaptionTitulo");
  Encabezado->SetCaption("Asignar Saldo");
  capa->addWidget(Encabezado);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setObjectName("CheckListBox1");
  capa->addWidget(CheckListBox1, 1);
  auto* pie = new TKestrovaLiteFormFooter(this);
  pie->setObjectName("Footer");
  pie->Eliminar->setVisible(false);
  capa->addWidget(pie);
  connect(pie->Guardar, &QAbstractButton::clicked, this,
          [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); });
  connect(pie->Cancelar, &QAbstractButton::clicked, this, [this] { actCancelarExecute(); });
  // itemChanged also fires when Mostrar sets a check or a text. Without the mostrando_ test each
  // redraw would start another recalculation and redraw, in an endless chain.
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!mostrando_) EjecutarAccion("CheckListBox1ClickCheck", [this] { CheckListBox1ClickCheck(); });
  });
  resize(520, 420);
}

// With no table set, the list is simply drawn from what Asignacion already holds.
void TfrmAsignarSaldo::CargarSaldosPendientes() {
  if (sqlqyVentas != nullptr) Asignacion.CargarSaldosPendientes(*sqlqyVentas);
  Mostrar();
}

// Copies every check into Asignacion, recalculates and redraws, because one check can change the
// texts of other rows and the header. Row i of the list must correspond to Saldos[i]; the double
// bound covers a list not yet rebuilt.
void TfrmAsignarSaldo::CheckListBox1ClickCheck() {
  for (int i = 0; i < CheckListBox1->count() && i < static_cast<int>(Asignacion.Saldos.size()); ++i)
    Asignacion.Saldos[static_cast<size_t>(i)].Seleccionado = CheckListBox1->item(i)->checkState() == Qt::Checked;
  Asignacion.Recalcular();
  Mostrar();
}

void TfrmAsignarSaldo::Mostrar() {
  mostrando_ = true;
  // Items are rebuilt only when the count differs. Clearing the list on each redraw would delete
  // the very item whose itemChanged signal is still being handled, and would lose the scroll
  // position.
  if (CheckListBox1->count() != static_cast<int>(Asignacion.Saldos.size())) {
    CheckListBox1->clear();
    for (size_t i = 0; i < Asignacion.Saldos.size(); ++i) {
      auto* item = new QListWidgetItem(CheckListBox1);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
  }
  for (size_t i = 0; i < Asignacion.Saldos.size(); ++i) {
    QListWidgetItem* item = CheckListBox1->item(static_cast<int>(i));
    item->setCheckState(Asignacion.Saldos[i].Seleccionado ? Qt::Checked : Qt::Unchecked);
    item->setText(Q(Asignacion.Texto(i)));
  }
  // With no pending balances and nothing assigned, the header keeps the plain title given in the
  // constructor.
  if (Asignacion.SaldoRestante != Asignacion.SaldoDisponible || !Asignacion.Saldos.empty())
    Encabezado->SetCaption(Asignacion.Encabezado());
  // Must come after the last setCheckState and setText, or those calls would be taken for clicks
  // of the user.
  mostrando_ = false;
}

// Reads the checks once more so that what is stored matches what is on screen. If Grabar throws,
// the message is shown and the dialog stays open; 1 is returned only after it has finished.
void TfrmAsignarSaldo::actGrabarExecute() {
  CheckListBox1ClickCheck();
  try {
    Asignacion.Grabar();
  } catch (const std::exception& e) {
    if (Mensaje)
      Mensaje("Error", e.what(), mtError, mbOK);
    else
      MessageDlg("Error", e.what(), mtError, mbOK);
    return;
  }
  done(1);
}

// ---------------------------------------------------------------------------
// TfrmExtractoCuenta

TfrmExtractoCuenta::TfrmExtractoCuenta(TDataSet& clientes, QWidget* owner) : TfrmBase(owner), Clientes(clientes) {
  // Holds two grids in the same place, one over the local statement and one over the online one,
  // and shows one at a time according to cbMostrar.
  setObjectName("frmExtractoCuenta");
  setWindowTitle("Extracto de Cuenta");
  auto* capa = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout();
  auto* titulo = new QLabel("EXTRACTO DE CUENTA", this);
  titulo->setStyleSheet("font-weight: bold; font-size: 16pt;");
  cabecera->addWidget(titulo, 1);
  btnImprimir = Boton("btnImprimir", "Imprimir", this, cabecera);
  capa->addLayout(cabecera);

  auto* cliente = new QHBoxLayout();
  lblClienteRazonSocial = new QLabel(this);
  lblClienteRazonSocial->setObjectName("lblClienteRazonSocial");
  lblClienteRazonSocial->setStyleSheet("font-weight: bold;");
  cliente->addWidget(lblClienteRazonSocial, 1);
  lblSaldo = new QLabel(this);
  lblSaldo->setObjectName("lblSaldo");
  cliente->addWidget(lblSaldo);
  lblLimite = new QLabel(this);
  lblLimite->setObjectName("lblLimite");
  lblLimite->setAutoFillBackground(true);
  lblLimite->setMargin(4);
  cliente->addWidget(lblLimite);
  capa->addLayout(cliente);

  auto* filtros = new QHBoxLayout();
  cbMostrar = new QComboBox(this);
  cbMostrar->setObjectName("cbMostrar");
  cbMostrar->addItems({"Local", "Online"});
  filtros->addWidget(cbMostrar);
  chkMostrarVentasContado = new QCheckBox("Mostrar ventas a contado", this);
  chkMostrarVentasContado->setObjectName("chkMostrarVentasContado");
  filtros->addWidget(chkMostrarVentasContado);
  chkMostrarMovimientosSaldoCero = new QCheckBox("Mostrar movimientos con saldo cero", this);
  chkMostrarMovimientosSaldoCero->setObjectName("chkMostrarMovimientosSaldoCero");
  filtros->addWidget(chkMostrarMovimientosSaldoCero);
  filtros->addStretch(1);
  capa->addLayout(filtros);

  const std::vector<TGrillaOficina::Columna> columnas = {
      {"fecha", "Fecha"}, {"Comprobante", "Comprobante"}, {"tipo", "Tipo"}, {"saldo", "Saldo", true}};
  // The voucher field is spelt differently in the two tables, hence a second column list.
  const std::vector<TGrillaOficina::Columna> columnasOnline = {
      {"fecha", "Fecha"}, {"comprobante", "Comprobante"}, {"tipo", "Tipo"}, {"saldo", "Saldo", true}};
  // The online table gets its fields before a grid is put over it.
  CrearTablaExtractoOnline(sqlqyVentas1);
  dbgVentas = new TGrillaOficina(sqlqyVentas, columnas, "dbgVentas", this);
  dbgVentas1 = new TGrillaOficina(sqlqyVentas1, columnasOnline, "dbgVentas1", this);
  dbgVentas1->setVisible(false);
  PintarSaldos(dbgVentas, sqlqyVentas, "saldo");
  PintarSaldos(dbgVentas1, sqlqyVentas1, "saldo");
  capa->addWidget(dbgVentas, 1);
  capa->addWidget(dbgVentas1, 1);

  lblAviso = new QLabel("Nota: El saldo que se muestra al final de la tabla es con las ventas locales del punto de "
                        "venta local",
                        this);
  lblAviso->setObjectName("lblAviso");
  lblAviso->setStyleSheet("background-color: #d9edf7; color: black; padding: 4px;");
  capa->addWidget(lblAviso);

  auto* botones = new QHBoxLayout();
  btbtnCargarSaldo = Boton("btbtnCargarSaldo", "Cargar Saldo", this, botones);
  btbtnPagar = Boton("btbtnPagar", "Pagar", this, botones);
  btbtnVerDetalle = Boton("btbtnVerDetalle", "Ver Detalle", this, botones);
  bbtnExportar = Boton("bbtnExportar", "Guardar", this, botones);
  btbtnAnularPago = Boton("btbtnAnularPago", "Anular Pago", this, botones);
  btbtnAsignarSaldo = Boton("btbtnAsignarSaldo", "Asignar Saldo", this, botones);
  botones->addStretch(1);
  auto* ok = Boton("btnOK", "OK", this, botones);
  capa->addLayout(botones);
  // These four act on the current row, so they stay off until ActualizarBotones has looked at one.
  for (QPushButton* b : {btbtnPagar, btbtnVerDetalle, btbtnAnularPago, btbtnAsignarSaldo}) b->setEnabled(false);

  Conectar(btbtnCargarSaldo, this, "btbtnCargarSaldoClick", [this] { btbtnCargarSaldoClick(); });
  Conectar(btbtnPagar, this, "btbtnPagarClick", [this] { btbtnPagarClick(); });
  Conectar(btbtnVerDetalle, this, "btbtnVerDetalleClick", [this] { btbtnVerDetalleClick(); });
  Conectar(bbtnExportar, this, "bbtnExportarClick", [this] { bbtnExportarClick(); });
  Conectar(btbtnAnularPago, this, "btbtnAnularPagoClick", [this] { btbtnAnularPagoClick(); });
  Conectar(btbtnAsignarSaldo, this, "btbtnAsignarSaldoClick", [this] { btbtnAsignarSaldoClick(); });
  Conectar(btnImprimir, this, "btnImprimirClick", [this] { btnImprimirClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { actGrabarExecute(); });
  auto* grabar = new QAction(this);
  grabar->setShortcut(Qt::Key_F10);
  addAction(grabar);
  connect(grabar, &QAction::triggered, this, [this] { actGrabarExecute(); });
  connect(cbMostrar, &QComboBox::currentIndexChanged, this,
          [this] { EjecutarAccion("cbMostrarChange", [this] { cbMostrarChange(); }); });
  // Both filters share one handler, since MostrarExtracto reads the two boxes itself.
  for (QCheckBox* c : {chkMostrarVentasContado, chkMostrarMovimientosSaldoCero})
    connect(c, &QCheckBox::toggled, this,
            [this] { EjecutarAccion("chkMostrarVentasContadoChange", [this] { MostrarExtracto(); }); });
  connect(dbgVentas, &TGrillaOficina::filaCambiada, this, [this] { ActualizarBotones(); });
  resize(900, 600);
}

TfrmExtractoCuenta::~TfrmExtractoCuenta() {
  // The grids refer to the tables, which are members. Members die before the base class deletes
  // its child widgets, so without these deletes the grids would outlive their data.
  delete dbgVentas;
  delete dbgVentas1;
}

// Empty when the customer table is closed or has no rows; MostrarExtracto takes that as nothing to
// load.
std::string TfrmExtractoCuenta::idCliente() const {
  return Clientes.Active() && !Clientes.IsEmpty() ? Clientes.FieldByName("id").AsString() : std::string();
}

std::string TfrmExtractoCuenta::TextoCliente() const {
  if (!Clientes.Active() || Clientes.IsEmpty()) return {};
  return Clientes.FieldByName("sCodCliente").AsString() + " / " + Clientes.FieldByName("sRazonSocial").AsString();
}

// The single exit for messages and questions; it returns the code of the button, which the
// annulment compares.
int TfrmExtractoCuenta::Avisar(const std::string& caption, const std::string& texto, uint8_t tipo, uint8_t botones) {
  return Mensaje ? Mensaje(caption, texto, tipo, botones) : MessageDlg(caption, texto, tipo, botones);
}

void TfrmExtractoCuenta::FormShow() {
  if (Clientes.Active() && !Clientes.IsEmpty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including an exception; otherwise the wait cursor
    // would remain over the whole application.
    struct Restaurar {
      ~Restaurar() { QApplication::restoreOverrideCursor(); }
    } restaurar;
    lblClienteRazonSocial->setText(Q(TextoCliente()));
    EjecutarAccion("MostrarExtracto", [this] { MostrarExtracto(); });
  }
}

// Reloads what the current mode shows, then the balance and limit labels, then the buttons. It is
// the common last step of the operations that change the account, so they need no refresh code of
// their own.
void TfrmExtractoCuenta::MostrarExtracto() {
  const std::string id = idCliente();
  if (id.empty()) return;
  if (cbMostrar->currentIndex() == 0) {
    // The local statement is read again each time, so a new collection or a changed filter shows
    // at once.
    CargarExtractoLocal(id, chkMostrarVentasContado->isChecked(), chkMostrarMovimientosSaldoCero->isChecked(),
                        sqlqyVentas);
    dbgVentas->Refrescar();
    dbgVentas->setVisible(true);
    dbgVentas1->setVisible(false);
    lblAviso->setVisible(true);
  } else {
    dbgVentas->setVisible(false);
    dbgVentas1->setVisible(true);
    // The online statement is loaded once and kept. The flag is set only from a call that
    // returned, so after an error the next switch to Online starts with a fresh table and tries
    // again.
    if (!ExtractoOnlineCargado) {
      CrearTablaExtractoOnline(sqlqyVentas1);
      try {
        ExtractoOnlineCargado = CargarExtractoOnline(id, sqlqyVentas1);
      } catch (const std::exception& e) {
        Avisar("Error", e.what(), mtError, mbOK);
      }
    }
    dbgVentas1->Refrescar();
    lblAviso->setVisible(false);
  }
  // Computed in both modes, apart from the rows in the grid.
  const TSaldosExtracto s = CalcularSaldosExtracto(id, Clientes.FieldByName("bCredito").AsString());
  lblLimite->setText(Q(s.Disponible));
  lblSaldo->setText(Q(s.Saldo));
  lblLimite->setToolTip(Q(s.Hint));
  if (s.Colorear) {
    QPalette p = lblLimite->palette();
    p.setColor(QPalette::Window, s.Verde ? QColor(219, 239, 220) : QColor(253, 217, 215));
    p.setColor(QPalette::WindowText, s.Verde ? QColor(40, 91, 53) : QColor(127, 35, 52));
    lblLimite->setPalette(p);
  }
  ActualizarBotones();
}

// The filters and the operations belong to the local statement, so they are hidden in online mode;
// save, print and OK stay. The widgets are switched before the load so they already match the mode
// if it takes long.
void TfrmExtractoCuenta::cbMostrarChange() {
  const bool local = cbMostrar->currentIndex() == 0;
  for (QWidget* w : std::initializer_list<QWidget*>{chkMostrarVentasContado, chkMostrarMovimientosSaldoCero,
                                                    btbtnAnularPago, btbtnVerDetalle, btbtnPagar, btbtnAsignarSaldo,
                                                    btbtnCargarSaldo})
    w->setVisible(local);
  MostrarExtracto();
}

// The state depends on the type and pending balance of the current row, so it has to run after
// each reload and each row change. With no row the defaults of TBotonesExtracto apply, and the
// detail button also requires a row.
void TfrmExtractoCuenta::ActualizarBotones() {
  TBotonesExtracto b;
  if (sqlqyVentas.Active() && !sqlqyVentas.IsEmpty())
    b = BotonesExtracto(sqlqyVentas.FieldByName("tipo").AsString(),
                        Currency::FromDouble(sqlqyVentas.FieldByName("rTotSaldo").AsFloat()));
  btbtnPagar->setEnabled(b.Pagar);
  btbtnAnularPago->setEnabled(b.AnularPago);
  btbtnAsignarSaldo->setEnabled(b.AsignarSaldo);
  btbtnVerDetalle->setEnabled(b.VerDetalle && sqlqyVentas.Active() && !sqlqyVentas.IsEmpty());
}

// Tries the receipt printer path first and stops if it reports success. The A4 report is the
// fallback, and only when the configured printer exists in the system.
void TfrmExtractoCuenta::Recibo(const std::string& idMovCaja, bool carga) {
  if (ImprimirReciboCuentaCorriente(idMovCaja)) return;
  if (!ExisteImpresoraSistema(LocalPOS.Impresora)) return;
  // The A4 receipt; its errors are not the collection's.
  try {
    TReporte r;
    r.CargarPlantilla("recibo");
    r.Maestro["impreso"] = TextoFechaHora(Now());
    std::string medio;
    Currency importe;
    // Without the movement's medium and amount there is nothing to print, so the receipt is
    // dropped.
    if (!LeerMedioEImporte(idMovCaja, medio, importe)) return;
    r.AsignarTexto("memoIDPV", std::to_string(LocalPOS.IdPVActual));
    r.AsignarTexto("memoID", idMovCaja);
    r.AsignarTexto("memoCliente", TextoCliente());
    r.AsignarTexto("memoMedioDePago", medio);
    r.AsignarTexto("memoTotal", FormatearMoneda(importe));
    std::string leyenda;
    // Empty footer texts are skipped, so two filled ones out of four give two lines with no gap
    // between them.
    for (const std::string& l : {LocalPOS.sPie, LocalPOS.sPie2, LocalPOS.sPie3, LocalPOS.Pie})
      if (!l.empty()) leyenda += l + "\n";
    r.AsignarTexto("memoLeyenda", leyenda);
    // Only a balance load replaces this text; for the payment of a sale the template's own stays.
    if (carga) r.AsignarTexto("memoRecibo", "Carga de Saldo en Cuenta Corriente");
    PrevisualizarReporte(r, MostrarReporte);
  } catch (const std::exception& e) {
    // By now the collection is stored, so a printing failure is logged and doesn't stop the caller
    // from refreshing the statement.
    LogTiempo(std::string("Recibo A4 no impreso: ") + e.what());
  }
}

// Loads credit into the account without tying it to a sale. The fields are read after the modal
// run, while the dialog object is still alive.
void TfrmExtractoCuenta::btbtnCargarSaldoClick() {
  if (!Clientes.Active() || Clientes.IsEmpty()) return;
  TfrmPagoCuentaCorriente d(this);
  d.Mensaje = Mensaje;
  TCobranzaCuentaCorriente c;
  c.idCliente = idCliente();
  c.sRazonSocial = Clientes.FieldByName("sRazonSocial").AsString();
  d.CaptionTitulo->SetCaption(c.Titulo());
  // Any result except 1 leaves the account untouched.
  if ((MostrarCobranza ? MostrarCobranza(d) : d.exec()) != 1) return;
  c.Medio = S(d.cbMedioDePago->currentText());
  c.Referencia = S(d.edtReferencia->text());
  c.Monto = MontoCobranza(S(d.edtMonto->text()));
  // Stores the collection and gives the movement id that the receipt needs. An exception here
  // leaves the method at once, so neither the success message nor the receipt can appear for a
  // collection that failed.
  const std::string id = c.Aplicar();
  Avisar("Información", "Cobranza de Cuenta Corriente se aplico correctamente.", mtInformation, mbOK);
  if (RefrescarVentas) RefrescarVentas();
  Recibo(id, true);
  MostrarExtracto();
}

// Pays one credit sale through the general payment screen. Type and balance are checked here
// again, independently of the button's state, before any payment is asked for.
void TfrmExtractoCuenta::btbtnPagarClick() {
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return;
  if (sqlqyVentas.FieldByName("tipo").AsString() != kTipoVentaCuentaCorriente) {
    Avisar("Error",
           "Por favor, seleccione una \"Venta en Cuenta Corriente\" del listado y vuelva a intentarlo.", mtError,
           mbOK);
    return;
  }
  TPagoCuentaCorriente p;
  p.idVenta = sqlqyVentas.FieldByName("id").AsString();
  p.idCliente = idCliente();
  p.sRazonSocial = sqlqyVentas.FieldByName("sRazonSocial").AsString();
  const TField& saldo = sqlqyVentas.FieldByName("rTotSaldo");
  // A null pending balance means the gross total is owed: null with a gross of 1500 asks for 1500,
  // while a balance of 300 asks for 300.
  p.Adeudado = Currency::FromDouble(saldo.IsNull() ? sqlqyVentas.FieldByName("rTotBruto").AsFloat() : saldo.AsFloat());
  if (p.Adeudado <= Currency()) {
    Avisar("Error", "Elija una venta con saldo mayor a cero.", mtError, mbOK);
    return;
  }
  // The screen offers only the media this payment records: cash, card,
  // cheque, transfer and Mercado Pago.
  TProveedoresPago* proveedores = EnlacesCobro.ProveedoresPago ? EnlacesCobro.ProveedoresPago() : nullptr;
  TConfigCobro config = ConfigCobroDesdeLocalPOS(proveedores);
  // The two Mercado Pago switches are saved, the configuration is reset to its defaults and just
  // those two are put back, which drops every other option read from the point of sale.
  const bool qr = config.MercadoPagoQR, point = config.MercadoPagoPoint;
  config = TConfigCobro{};
  config.MercadoPagoQR = qr;
  config.MercadoPagoPoint = point;
  std::vector<TTipoCondPagoCobro> tarjetas;
  // Only payment conditions of type 1 and 2 are handed to the screen.
  for (TTipoCondPagoCobro& t : LeerTiposCondPagoCobro())
    if (t.iTipo == 1 || t.iTipo == 2) tarjetas.push_back(std::move(t));
  TfrmCobrar cobrar(config, std::move(tarjetas), LeerCuotasCobro(), this);
  cobrar.Cobro.Proveedores = proveedores;
  cobrar.CaptionTitulo->SetCaption(p.Titulo());
  // Both totals start at the debt and both discount percentages at zero, so choosing cash or debit
  // doesn't change the amount to pay.
  cobrar.Cobro.TotalACobrar = cobrar.Cobro.TotalSinDescuento = p.Adeudado;
  cobrar.Cobro.PorcDescuentoEfectivo = cobrar.Cobro.PorcDescuentoDebito = Currency();
  const int r = MostrarCobro ? MostrarCobro(cobrar) : cobrar.exec();
  if (r != 1) return;
  p.ReferenciaMercadoPago = cobrar.Cobro.ReferenciaPago;
  // Checked before anything is stored; a rejection ends the operation with the debt as it was.
  // Aplicar then works on the same ListaTarjetas.
  const std::string rechazo = p.Rechazo(ListaTarjetas);
  if (!rechazo.empty()) {
    Avisar("Error", rechazo, mtError, mbOK);
    return;
  }
  std::vector<std::string> ids;
  try {
    ids = p.Aplicar(ListaTarjetas);
  } catch (const std::exception& e) {
    Avisar("Error", e.what(), mtError, mbOK);
    // The statement is reloaded after a failure too, so the grid shows what the database really
    // holds.
    MostrarExtracto();
    return;
  }
  // No ids means no movement was recorded: no success message and no receipts.
  if (!ids.empty()) {
    Avisar("Información", "El pago se aplico correctamente.", mtInformation, mbOK);
    if (RefrescarVentas) RefrescarVentas();
  }
  // One receipt for each recorded movement, so a payment split over two media that gives two ids
  // prints two.
  for (const std::string& id : ids) Recibo(id, false);
  MostrarExtracto();
}

// Annuls the movement of the current row. Only the answer 6 goes on; after an error the method
// ends without the success message or the reload.
void TfrmExtractoCuenta::btbtnAnularPagoClick() {
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return;
  if (Avisar(kNombreAplicacion, "¿Desea anular el movimiento seleccionado?", mtConfirmation, mbYes | mbNo) != 6)
    return;
  try {
    AnularPagoCuentaCorriente(sqlqyVentas.FieldByName("id").AsString());
  } catch (const std::exception& e) {
    Avisar("Error", e.what(), mtError, mbOK);
    return;
  }
  Avisar("Información", "Cobranza de Cuenta Corriente se anulo correctamente.", mtInformation, mbOK);
  if (RefrescarVentas) RefrescarVentas();
  MostrarExtracto();
}

// Rows that aren't sales have no detail to show and are ignored, since the id is passed on as a
// sale id.
void TfrmExtractoCuenta::btbtnVerDetalleClick() {
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return;
  if (!EsVentaDelExtracto(sqlqyVentas.FieldByName("tipo").AsString())) return;
  const std::string id = sqlqyVentas.FieldByName("id").AsString();
  if (MostrarVenta) {
    MostrarVenta(id);
    return;
  }
  TfrmVerVenta v(this);
  v.IdVenta = id;
  v.exec();
}

// Copies the origin's id, balance and type from the current row before the dialog runs, because
// the dialog gets the same table to look for pending sales and may move its cursor.
void TfrmExtractoCuenta::btbtnAsignarSaldoClick() {
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return;
  TfrmAsignarSaldo d(this);
  d.Mensaje = Mensaje;
  d.sqlqyVentas = &sqlqyVentas;
  d.Asignacion.IdOrigen = sqlqyVentas.FieldByName("id").AsString();
  d.Asignacion.SaldoDisponible = Currency::FromDouble(sqlqyVentas.FieldByName("saldo").AsFloat());
  d.Asignacion.TipoOrigen = sqlqyVentas.FieldByName("tipo").AsString();
  if (MostrarAsignacion)
    MostrarAsignacion(d);
  else
    d.exec();
  // Done whatever the dialog's result, which also brings back a current row after the dialog has
  // used the table.
  MostrarExtracto();
}

void TfrmExtractoCuenta::bbtnExportarClick() {
  if (!sqlqyVentas.Active() || sqlqyVentas.IsEmpty()) return;
  const std::string archivo = ArchivoPlanilla(ElegirArchivo, this, CarpetaInicialExportar());
  if (archivo.empty()) return;
  ExportarDatasetAPlanilla(sqlqyVentas, archivo, {"fecha", "tipo", "saldo"});
}

// Fills the statement report from the table of the current mode. False means the failure has been
// logged and there is nothing to preview.
bool TfrmExtractoCuenta::PrepararReporteExtracto(TReporte& r) {
  try {
    r.CargarPlantilla("extractodecuenta");
    // A template may lack these two fields, so each is looked up before it is written. The note is
    // printed only while it is visible on screen, that is with the local statement.
    if (r.Objeto("memoCliente") != nullptr) r.AsignarTexto("memoCliente", S(lblClienteRazonSocial->text()));
    if (r.Objeto("memoObs") != nullptr && lblAviso->isVisible()) r.AsignarTexto("memoObs", S(lblAviso->text()));
    // The two tables differ in type; the cast gives both branches the common TDataSet&, so no copy
    // is made.
    TDataSet& filas = cbMostrar->currentIndex() == 0 ? static_cast<TDataSet&>(sqlqyVentas) : sqlqyVentas1;
    // Both spellings of the voucher field are listed because each table has its own; they end
    // under the same lower-case key.
    LlenarReporteSaldos(r, filas, {"fecha", "Comprobante", "comprobante", "tipo", "saldo"}, "saldo");
    return true;
  } catch (const std::exception& e) {
    LogTiempo(std::string("PrepararReporteExtracto: ") + e.what());
    return false;
  }
}

void TfrmExtractoCuenta::btnImprimirClick() {
  TReporte r;
  try {
    if (PrepararReporteExtracto(r)) PrevisualizarReporte(r, MostrarReporte);
  } catch (const std::exception& e) {
    Avisar("Error", e.what(), mtError, mbOK);
  }
}

// ---------------------------------------------------------------------------
// TfrmEstadoDeCuenta

TfrmEstadoDeCuenta::TfrmEstadoDeCuenta(TkbmMemTable* clientes, QWidget* owner)
    : TfrmBase(owner), ClientesVentana(clientes) {
  // Lists all balances in sqlqySaldos. ClientesVentana is the customer table of the main window,
  // used only to open a statement, and may be null.
  setObjectName("frmEstadoDeCuenta");
  setWindowTitle("Estado de Cuenta");
  auto* capa = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout();
  auto* titulo = new QLabel("ESTADO DE CUENTA", this);
  titulo->setStyleSheet("font-weight: bold; font-size: 16pt;");
  cabecera->addWidget(titulo, 1);
  btnExtractoDeCuenta = Boton("btnExtractoDeCuenta", "Extracto", this, cabecera);
  btnImprimir = Boton("btnImprimir", "Imprimir", this, cabecera);
  bbtnExportar1 = Boton("bbtnExportar1", "Exportar", this, cabecera);
  bbtnExportar1->setToolTip("Exportar a Excel");
  capa->addLayout(cabecera);
  edtBuscar = new QLineEdit(this);
  edtBuscar->setObjectName("edtBuscar");
  edtBuscar->setPlaceholderText("Buscar");
  capa->addWidget(edtBuscar);
  // The fields must exist before the grid is built over them.
  CrearTablaEstadoDeCuenta(sqlqySaldos);
  dbgVentas = new TGrillaOficina(sqlqySaldos,
                                 {{"sCodCliente", "Cod. Cliente"},
                                  {"sRazonSocial", "Razón Social"},
                                  {"sNombreFantasia", "Nombre Fantasía"},
                                  {"sCUIT", "CUIT"},
                                  {"sDomicilio", "Domicilio"},
                                  {"bActivo", "Activo"},
                                  {"rSaldo", "Saldo", true}},
                                 "dbgVentas", this);
  PintarSaldos(dbgVentas, sqlqySaldos, "rSaldo");
  // Lets Enter on the grid open the statement, as a double click does.
  dbgVentas->Vista->installEventFilter(this);
  capa->addWidget(dbgVentas, 1);
  lblAviso = new QLabel(kAvisoSaldosIncompletos, this);
  lblAviso->setObjectName("lblAviso");
  lblAviso->setStyleSheet("background-color: #d9edf7; color: black; padding: 4px;");
  lblAviso->setVisible(false);
  capa->addWidget(lblAviso);
  auto* pie = new QHBoxLayout();
  pie->addStretch(1);
  auto* ok = Boton("btnOK", "OK", this, pie);
  capa->addLayout(pie);
  connect(ok, &QPushButton::clicked, this, [this] { actGrabarExecute(); });
  auto* grabar = new QAction(this);
  // F10 and Esc run the same action as OK, so this screen has no separate cancel path.
  grabar->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Escape)});
  addAction(grabar);
  connect(grabar, &QAction::triggered, this, [this] { actGrabarExecute(); });
  connect(edtBuscar, &QLineEdit::textChanged, this,
          [this] { EjecutarAccion("FiltrarEstadoDeCuenta", [this] { FiltrarEstadoDeCuenta(); }); });
  Conectar(btnExtractoDeCuenta, this, "btnExtractoDeCuentaClick", [this] { btnExtractoDeCuentaClick(); });
  Conectar(btnImprimir, this, "btnImprimirClick", [this] { btnImprimirClick(); });
  Conectar(bbtnExportar1, this, "bbtnExportar1Click", [this] { bbtnExportar1Click(); });
  connect(dbgVentas->Vista, &QAbstractItemView::doubleClicked, this,
          [this] { EjecutarAccion("dbgVentasDblClick", [this] { btnExtractoDeCuentaClick(); }); });
  resize(1000, 600);
}

TfrmEstadoDeCuenta::~TfrmEstadoDeCuenta() {
  // Deleting the view can still send it events, and eventFilter reads dbgVentas; the filter is
  // removed first so it isn't entered with a half-destroyed grid. The grid then goes before the
  // table it refers to.
  dbgVentas->Vista->removeEventFilter(this);
  delete dbgVentas;
}

// The load waits for the event loop, so the window can appear before a slow read starts. With this
// as the timer's context, nothing runs if the form is destroyed first.
void TfrmEstadoDeCuenta::FormShow() {
  if (CargarAlMostrar)
    QTimer::singleShot(0, this, [this] { EjecutarAccion("CargarEstadoDeCuenta", [this] { CargarEstadoDeCuenta(); }); });
}

bool TfrmEstadoDeCuenta::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == dbgVentas->Vista && evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      EjecutarAccion("dbgVentasKeyDown", [this] { btnExtractoDeCuentaClick(); });
      // Marks the key as handled so the view doesn't act on it as well; Key_Enter is the one on
      // the numeric keypad.
      return true;
    }
  }
  return TfrmBase::eventFilter(objeto, evento);
}

void TfrmEstadoDeCuenta::CargarEstadoDeCuenta() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restaurar {
    ~Restaurar() { QApplication::restoreOverrideCursor(); }
  } restaurar;
  try {
    // The leading :: picks the free function; the method of the same name would hide it. Its
    // result tells whether the balances came from the online source, and the notice about
    // incomplete balances is shown when they didn't.
    const bool online = ::CargarEstadoDeCuenta(sqlqySaldos);
    lblAviso->setVisible(!online);
  } catch (const std::exception& e) {
    if (Mensaje)
      Mensaje("Información", e.what(), mtInformation, mbOK);
    else
      MessageDlg("Información", e.what(), mtInformation, mbOK);
  }
  // Runs after an error as well, so the grid matches whatever the table holds by then.
  dbgVentas->Refrescar();
}

// Runs on every change of the search text and filters the rows already loaded, without another
// load.
void TfrmEstadoDeCuenta::FiltrarEstadoDeCuenta() {
  ::FiltrarEstadoDeCuenta(sqlqySaldos, S(edtBuscar->text()));
  dbgVentas->Refrescar();
}

void TfrmEstadoDeCuenta::btnExtractoDeCuentaClick() {
  if (!sqlqySaldos.Active() || sqlqySaldos.IsEmpty()) return;
  // The id is read from the table's current record, which printing walks to the end, so the grid's
  // selection has to be followed first.
  dbgVentas->SeguirSeleccion();
  const std::string id = sqlqySaldos.FieldByName("id").AsString();
  // Locate does more than check that the customer exists: it moves the main window's table to it,
  // and the statement takes its customer from that position. Opening without it would show
  // whichever customer was current.
  if (ClientesVentana == nullptr || !ClientesVentana->Locate("id", {TValor::Texto(id)})) {
    if (Mensaje)
      Mensaje("Información", "No se encuentra el cliente en la base de datos", mtInformation, mbOK);
    else
      MessageDlg("Información", "No se encuentra el cliente en la base de datos", mtInformation, mbOK);
    return;
  }
  if (AbrirExtracto) {
    AbrirExtracto(*ClientesVentana);
    return;
  }
  TfrmExtractoCuenta e(*ClientesVentana, this);
  e.exec();
}

// No starting folder is suggested here. The list includes the id, which the grid doesn't show.
void TfrmEstadoDeCuenta::bbtnExportar1Click() {
  const std::string archivo = ArchivoPlanilla(ElegirArchivo, this, "");
  if (archivo.empty()) return;
  ExportarDatasetAPlanilla(sqlqySaldos, archivo,
                           {"id", "sCodCliente", "sRazonSocial", "sNombreFantasia", "sDomicilio", "sCUIT", "rSaldo",
                            "bActivo"});
}

// Loading the template and filling it share one error path that ends the method, so a half-filled
// report is never previewed.
void TfrmEstadoDeCuenta::btnImprimirClick() {
  TReporte r;
  try {
    r.CargarPlantilla("estadodecuenta");
    LlenarReporteSaldos(r, sqlqySaldos, {"sCodCliente", "sRazonSocial", "sDomicilio", "sCUIT", "rSaldo"}, "rSaldo");
  } catch (const std::exception& e) {
    if (Mensaje)
      Mensaje("Información", e.what(), mtInformation, mbOK);
    else
      MessageDlg("Información", e.what(), mtInformation, mbOK);
    return;
  }
  PrevisualizarReporte(r, MostrarReporte);
}
