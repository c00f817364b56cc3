/*
 * Shows the payment dialog of a sale, where the cashier builds up the payment lines. Clicks,
 * choices and typed text go to the shared object Cobro, which answers through callbacks; Mostrar
 * then copies its state back into the widgets. Cobro also asks its questions through functions
 * installed by the constructor, and signals the end through ModalResult, which Mostrar turns into
 * done. MostrarFormCobrarUI wraps this for the checkout: it loads the lists, fills Cobro before
 * exec and copies the results back when the dialog ends with 1.
 */
#include "checkout/screens/uFormCobrar.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "checkout/uCobrarVenta.h"
#include "core/globales.h"
#include "core/uFormatosMoneda.h"
#include "core/uFormatosNumeros.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoNumerico.h"
#include "ui/uinputquery.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Rebuilds the list on each refresh. The screen listens to activated, which Qt emits for user
// choices only, so clearing and reselecting here does not come back to Cobro as a choice.
void LlenarCuotas(QComboBox* cb, const TComboCuotas& c) {
  cb->clear();
  for (const auto& p : c.Planes) cb->addItem(Q(p.Caption()));
  cb->setCurrentIndex(c.Seleccion);
  cb->setVisible(c.Visible);
}

}  // namespace

// ---------------------------------------------------------------------------
// Row of a payment line.

TRenglonTarjetas::TRenglonTarjetas(QWidget* owner, TTarjetas& linea, bool conBoton) : QFrame(owner), Tarjeta(&linea) {
  setObjectName("RenglonTarjetas");
  setProperty("tag", linea.Tipo == "efectivo" ? 1 : 0);
  auto* capas = new QHBoxLayout(this);
  capas->setContentsMargins(4, 4, 5, 4);
  Etiqueta = new QLabel(this);
  Etiqueta->setProperty("tag", 2);
  QFont f = Etiqueta->font();
  // pixelSize() is -1 for a font sized in points, hence the fixed 16. Otherwise the size grows by
  // a fifth, truncated, with 12 as the floor: 13 gives 15.6, so 15.
  f.setPixelSize(std::max(12, static_cast<int>(f.pixelSize() > 0 ? f.pixelSize() * 1.2 : 16)));
  Etiqueta->setFont(f);
  Etiqueta->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  capas->addWidget(Etiqueta, 1);
  if (conBoton) {
    btnEliminar = new QPushButton("✕", this);
    btnEliminar->setObjectName("btnEliminar");
    btnEliminar->setFlat(true);
    btnEliminar->setCursor(Qt::PointingHandCursor);
    btnEliminar->setFixedWidth(32);
    // The row only announces the click. It stays on screen until Cobro removes the line and calls
    // AlQuitarLinea.
    connect(btnEliminar, &QPushButton::clicked, this, [this] { emit Eliminar(this); });
    capas->addWidget(btnEliminar);
  }
  ActualizarTexto();
}

// Needs a non-null Tarjeta. AlQuitarLinea clears the pointer but also takes the row out of
// renglones_, so AlCambiarLinea no longer finds it.
void TRenglonTarjetas::ActualizarTexto() { Etiqueta->setText(Q(TextoRenglonTarjeta(*Tarjeta))); }

// ---------------------------------------------------------------------------
// The screen.

TfrmCobrar::TfrmCobrar(TConfigCobro config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas,
                       QWidget* owner)
    : QDialog(owner), Cobro(std::move(config), std::move(tipos), std::move(cuotas)) {
  // The order matters: widgets first, then their connections, then Cobro's callbacks, because
  // Mostrar touches nearly every widget. The collection itself does not start here but in
  // IniciarCobro, which leaves the caller time to fill Cobro.
  setObjectName("frmCobrar");
  setWindowTitle("Pagar");
  resize(780, 600);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  CaptionTitulo = new TKestrovaLiteFormHeader(this);
  CaptionTitulo->setObjectName("CaptionTitulo");
  capas->addWidget(CaptionTitulo);

  auto* cuerpo = new QHBoxLayout;
  cuerpo->setContentsMargins(10, 10, 10, 10);
  cuerpo->setSpacing(10);
  capas->addLayout(cuerpo, 1);

  // Keypad: three digit columns and the quick amounts.
  pnlNumerico = new QWidget(this);
  pnlNumerico->setObjectName("pnlNumerico");
  pnlNumerico->setFixedWidth(272);
  auto* rejilla = new QGridLayout(pnlNumerico);
  rejilla->setContentsMargins(0, 0, 0, 0);
  rejilla->setSpacing(6);
  auto tecla = [this](const QString& texto, const QString& nombre) {
    auto* b = new TBotonBC(pnlNumerico);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(58);
    // The keys take no focus, so a click leaves the amount box its focus and its selection, and
    // the next digit can replace the selected amount.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  const char* digitos[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  for (int i = 0; i < 9; ++i) {
    TBotonBC* b = tecla(digitos[i], QString("SpeedButton%1").arg(i + 1));
    // Qt's digit key codes are consecutive, so i = 4 sends Key_5 with the text "5".
    connect(b, &QAbstractButton::clicked, this, [this, i] { Teclear(Qt::Key_1 + i, QString::number(i + 1)); });
    rejilla->addWidget(b, i / 3, i % 3);
  }
  TBotonBC* punto = tecla(".", "SpeedButton10");
  // The decimal mark's key: pressed again after three digits it regroups the
  // thousands as the keyboard's does ("1.234,56").
  connect(punto, &QAbstractButton::clicked, this, [this] {
    // Read at each press: the key is labelled "." but types "," where that is the decimal mark.
    const char d = SeparadorDecimal();
    Teclear(d == ',' ? Qt::Key_Comma : Qt::Key_Period, QString(QChar(d)));
  });
  rejilla->addWidget(punto, 3, 0);
  TBotonBC* cero = tecla("0", "SpeedButton11");
  connect(cero, &QAbstractButton::clicked, this, [this] { Teclear(Qt::Key_0, "0"); });
  rejilla->addWidget(cero, 3, 1);
  TBotonBC* borrar = tecla("<-", "SpeedButton12");
  // Backspace carries no text, so eventFilter lets it through and the line edit does the deleting.
  connect(borrar, &QAbstractButton::clicked, this, [this] { Teclear(Qt::Key_Backspace, ""); });
  rejilla->addWidget(borrar, 3, 2);
  for (int i = 0; i < 4; ++i) {
    btnMonto[i] = tecla(Q(Cobro.BotonesMonto[i]), QString("btnMonto%1").arg(i + 1));
    connect(btnMonto[i], &QAbstractButton::clicked, this, [this, i] {
      Cobro.btnMontoClick(i);
      // Leaves the new amount selected, so that a digit typed next starts a fresh amount instead
      // of being appended.
      edtTotal->selectAll();
    });
    rejilla->addWidget(btnMonto[i], i, 3);
  }
  rejilla->setRowStretch(4, 1);
  cuerpo->addWidget(pnlNumerico);

  auto* derecha = new QVBoxLayout;
  derecha->setSpacing(6);
  cuerpo->addLayout(derecha, 1);

  auto* pnlMediosDePago = new QWidget(this);
  pnlMediosDePago->setObjectName("pnlMediosDePago");
  auto* medios = new QHBoxLayout(pnlMediosDePago);
  medios->setContentsMargins(0, 0, 0, 0);
  cbMediosDePago = new QComboBox(pnlMediosDePago);
  cbMediosDePago->setObjectName("cbMediosDePago");
  cbMediosDePago->setMinimumHeight(40);
  medios->addWidget(cbMediosDePago, 3);
  edtTotal = new QLineEdit(pnlMediosDePago);
  edtTotal->setObjectName("edtTotal");
  edtTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtTotal->setMinimumHeight(40);
  QFont ft = edtTotal->font();
  ft.setPixelSize(22);
  edtTotal->setFont(ft);
  // The filter sees keys before the line edit does. Keyboard and on-screen keypad both pass
  // through it, since Teclear sends real key events.
  edtTotal->installEventFilter(this);
  medios->addWidget(edtTotal, 2);
  btnAgregar = new QPushButton("+", pnlMediosDePago);
  btnAgregar->setObjectName("btnAgregar");
  btnAgregar->setFixedSize(48, 40);
  // Disabled until Mostrar copies AgregarHabilitado from Cobro.
  btnAgregar->setEnabled(false);
  medios->addWidget(btnAgregar);
  derecha->addWidget(pnlMediosDePago);

  auto fila = [this](const char* nombre) {
    auto* w = new QWidget(this);
    w->setObjectName(nombre);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
  };
  pnlTarjetas = fila("pnlTarjetas");
  cbTarjetas = new QComboBox(pnlTarjetas);
  cbTarjetas->setObjectName("cbTarjetas");
  cbCuotas = new QComboBox(pnlTarjetas);
  cbCuotas->setObjectName("cbCuotas");
  pnlTarjetas->layout()->addWidget(cbTarjetas);
  pnlTarjetas->layout()->addWidget(cbCuotas);
  derecha->addWidget(pnlTarjetas);

  pnlCliSiTef = fila("pnlCliSiTef");
  cbMediosCliSiTef = new QComboBox(pnlCliSiTef);
  cbMediosCliSiTef->setObjectName("cbMediosCliSiTef");
  cbMediosCliSiTef->addItems({"Debito", "Credito", "Billetera QR"});
  cbOpcionesCliSiTef = new QComboBox(pnlCliSiTef);
  cbOpcionesCliSiTef->setObjectName("cbOpcionesCliSiTef");
  pnlCliSiTef->layout()->addWidget(cbMediosCliSiTef);
  pnlCliSiTef->layout()->addWidget(cbOpcionesCliSiTef);
  derecha->addWidget(pnlCliSiTef);

  // The helper returns the panel and sets the two members passed by reference, so these calls must
  // come before anything uses the combo boxes or total labels.
  pnlTarjetasMercadoPago = PanelProcesador(cbCuotasMercadoPago, lblTotalMercadoPago);
  pnlTarjetasMercadoPago->setObjectName("pnlTarjetasMercadoPago");
  pnlTarjetasClover = PanelProcesador(cbCuotasClover, lblTotalClover);
  pnlTarjetasClover->setObjectName("pnlTarjetasClover");
  pnlTarjetasPayway = PanelProcesador(cbCuotasPayway, lblTotalPayway);
  pnlTarjetasPayway->setObjectName("pnlTarjetasPayway");
  for (QWidget* p : {pnlTarjetasMercadoPago, pnlTarjetasClover, pnlTarjetasPayway}) derecha->addWidget(p);

  pnlPagos = new QScrollArea(this);
  pnlPagos->setObjectName("pnlPagos");
  pnlPagos->setWidgetResizable(true);
  contenidoPagos_ = new QWidget;
  contenidoPagos_->setObjectName("pnlPagosContenido");
  auto* lineas = new QVBoxLayout(contenidoPagos_);
  lineas->setContentsMargins(0, 0, 0, 0);
  lineas->setSpacing(2);
  // The stretch stays the last item and pushes the rows to the top; AlAgregarLinea relies on it
  // when it inserts at count() - 1.
  lineas->addStretch(1);
  pnlPagos->setWidget(contenidoPagos_);
  derecha->addWidget(pnlPagos, 1);

  lblDescripcionPago = new QLabel(this);
  lblDescripcionPago->setObjectName("lblDescripcionPago");
  lblDescripcionPago->setVisible(false);
  derecha->addWidget(lblDescripcionPago);
  auto* pie = new QHBoxLayout;
  lblAhorro = new QLabel(this);
  lblAhorro->setObjectName("lblAhorro");
  lblVuelto = new QLabel(this);
  lblVuelto->setObjectName("lblVuelto");
  lblVuelto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont fv = lblVuelto->font();
  fv.setPixelSize(24);
  fv.setBold(true);
  lblVuelto->setFont(fv);
  SetTag(lblVuelto, -1);
  pie->addWidget(lblAhorro, 1);
  pie->addWidget(lblVuelto, 1);
  derecha->addLayout(pie);

  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setContentsMargins(10, 0, 10, 4);
  capas->addWidget(lblInfo);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);

  // Actions and shortcuts.
  auto accion = [this](const char* nombre, QKeySequence tecla, auto slot) {
    auto* a = new QAction(this);
    a->setObjectName(nombre);
    a->setShortcut(tecla);
    connect(a, &QAction::triggered, this, slot);
    // Being a child of the dialog is not enough: a shortcut fires only once its action has been
    // added to a widget.
    addAction(a);
    return a;
  };
  accion("actEfectivo", QKeySequence(Qt::Key_F5), [this] { Cobro.actEfectivoExecute(); });
  accion("actTarjeta", QKeySequence(Qt::Key_F6), [this] { Cobro.actTarjetaExecute(); });
  accion("actMPQR", QKeySequence(Qt::Key_F7), [this] { Cobro.actMPQRExecute(); });
  accion("mpPointPlus", QKeySequence(Qt::Key_F8), [this] { Cobro.mpPointPlusExecute(); });
  accion("actClover", QKeySequence(Qt::Key_F9), [this] { Cobro.actCloverExecute(); });
  TOpcionesAccionesDialogo opciones;
  opciones.CaptionAceptar = "OK";
  opciones.CaptionCancelar = "Cancelar";
  opciones.Footer = Footer;
  // OK and Cancel go to Cobro instead of closing the dialog directly, so it can refuse or ask
  // first; the dialog closes once ModalResult is set.
  CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, opciones);
  connect(btnAgregar, &QPushButton::clicked, this, &TfrmCobrar::btnAgregarClick);

  // Choices go to the collection; it answers through AlCambiar.
  connect(cbMediosDePago, &QComboBox::activated, this,
          [this](int i) { Cobro.SeleccionarMedio(cbMediosDePago->itemText(i).toStdString()); });
  connect(cbTarjetas, &QComboBox::activated, this, [this](int i) { Cobro.SeleccionarTarjeta(i); });
  connect(cbCuotas, &QComboBox::activated, this, [this](int i) { Cobro.SeleccionarCuota(Cobro.Cuotas, i); });
  connect(cbMediosCliSiTef, &QComboBox::activated, this, [this](int i) { Cobro.SeleccionarMedioCliSiTef(i); });
  connect(cbOpcionesCliSiTef, &QComboBox::activated, this,
          [this](int i) { Cobro.SeleccionarCuota(Cobro.OpcionesCliSiTef, i); });
  connect(cbCuotasMercadoPago, &QComboBox::activated, this,
          [this](int i) { Cobro.SeleccionarCuota(Cobro.CuotasMercadoPago, i); });
  connect(cbCuotasClover, &QComboBox::activated, this,
          [this](int i) { Cobro.SeleccionarCuota(Cobro.CuotasClover, i); });
  connect(cbCuotasPayway, &QComboBox::activated, this,
          [this](int i) { Cobro.SeleccionarCuota(Cobro.CuotasPayway, i); });
  // textEdited is not raised by setText, so the text Mostrar writes into the box is not sent back
  // to Cobro as if the cashier had typed it.
  connect(edtTotal, &QLineEdit::textEdited, this, [this](const QString& t) { Cobro.SetTextoTotal(t.toStdString()); });

  // The cashier's boxes.
  TDialogosCobro& d = Cobro.Dialogos;
  d.Informar = [](const std::string& t) { MessageDlg(kNombreAplicacion, t, mtInformation, mbOK); };
  d.InformarSimple = [this](const std::string& t) { QMessageBox::information(this, "Información", Q(t)); };
  d.Error = [](const std::string& titulo, const std::string& t) { MessageDlg(titulo, t, mtError, mbOK); };
  d.Preguntar = [](const std::string& titulo, const std::string& t) {
    return MessageDlg(titulo, t, mtConfirmation, mbYes | mbNo) == mrYes;
  };
  d.PedirTexto = [](const std::string& c, const std::string& p, std::string& v) { return InputQuery(c, p, v); };
  d.PedirImporte = [](const std::string& c, const std::string& p, Currency& v) {
    std::string t;
    // The answer is read into a separate text, so a cancelled box returns false and leaves the
    // caller's amount as it was.
    if (!InputQuery(c, p, t)) return false;
    v = LeerMonedaConMiles(t, Currency());
    return true;
  };
  // Waits in a nested event loop, so the screen keeps painting and responding. Clicks, shortcuts
  // and timers can therefore run before this returns, and callers must expect Cobro's state to
  // have changed meanwhile.
  d.Esperar = [](std::chrono::milliseconds ms) {
    QEventLoop bucle;
    QTimer::singleShot(static_cast<int>(ms.count()), &bucle, &QEventLoop::quit);
    bucle.exec();
  };
  // Runs the function on a later turn of the event loop, after the current handler has returned.
  // With the dialog as context, Qt drops the call if the dialog is destroyed first.
  d.Encolar = [this](std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); };

  // Rows follow the lines.
  Cobro.AlAgregarLinea = [this](TTarjetas& t, bool conBoton) {
    auto* r = new TRenglonTarjetas(contenidoPagos_, t, conBoton);
    connect(r, &TRenglonTarjetas::Eliminar, this, [this](TRenglonTarjetas* fila) {
      // Tarjeta is null once the line has been removed, so a further click on a row waiting to be
      // freed does nothing.
      if (fila->Tarjeta) Cobro.EliminarLinea(fila->Tarjeta);
    });
    auto* l = static_cast<QVBoxLayout*>(contenidoPagos_->layout());
    // Inserts before the closing stretch, which keeps the rows in order of arrival: with two rows
    // the layout counts 3 items and the new row goes in at 2.
    l->insertWidget(l->count() - 1, r);
    // Rows are found by the address of their line, and each row holds that pointer too, so a line
    // must stay at the same address from AlAgregarLinea until AlQuitarLinea.
    renglones_[&t] = r;
  };
  Cobro.AlQuitarLinea = [this](const TTarjetas* t) {
    auto it = renglones_.find(t);
    // A line without a row is ignored, which also makes a repeated removal harmless.
    if (it == renglones_.end()) return;
    // Taken off the list now; freed once its own click has returned.
    it->second->Tarjeta = nullptr;
    it->second->hide();
    // Deleting the row at once would destroy the button whose clicked signal may still be running;
    // deleteLater waits for the event loop.
    it->second->deleteLater();
    renglones_.erase(it);
  };
  Cobro.AlCambiarLinea = [this](const TTarjetas& t) {
    auto it = renglones_.find(&t);
    if (it != renglones_.end()) it->second->ActualizarTexto();
  };
  Cobro.AlCambiar = [this] { Mostrar(); };

  // A screen narrower than the form loses the keypad.
  if (QScreen* s = QGuiApplication::primaryScreen(); s && s->availableGeometry().width() < width()) {
    pnlNumerico->hide();
    // 272 is the fixed width of the keypad, so the form goes from 780 to 508 and the right-hand
    // side keeps about its size.
    resize(width() - 272, height());
  }
}

TfrmCobrar::~TfrmCobrar() {
  // Cobro is a member and is destroyed only after this body. With its callbacks cleared, nothing
  // it does from here on can reach rows or widgets of a dialog being torn down.
  Cobro.AlAgregarLinea = nullptr;
  Cobro.AlQuitarLinea = nullptr;
  Cobro.AlCambiarLinea = nullptr;
  Cobro.AlCambiar = nullptr;
}

QWidget* TfrmCobrar::PanelProcesador(QComboBox*& cuotas, QLabel*& total) {
  auto* w = new QWidget(this);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  auto* tarjeta = new QComboBox(w);
  // A fixed single entry with no connection: in these panels the cashier chooses only the
  // instalments.
  tarjeta->addItem("Tarjeta");
  cuotas = new QComboBox(w);
  total = new QLabel(w);
  l->addWidget(tarjeta);
  l->addWidget(cuotas);
  l->addWidget(total, 1);
  return w;
}

void TfrmCobrar::IniciarCobro() {
  // A dialog can receive several show events, for example when hidden and shown again; the
  // collection must start only once. The flag is set before Cobro runs, so a nested call returns
  // here as well.
  if (iniciado_) return;
  iniciado_ = true;
  // The captions were first taken at construction; they are read again because the caller may have
  // changed Cobro since then.
  for (int i = 0; i < 4; ++i) btnMonto[i]->setText(Q(Cobro.BotonesMonto[i]));
  Cobro.IniciarCobro();
  Mostrar();
}

void TfrmCobrar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Marks the stretch in which Cobro may already accept, so that Mostrar postpones the closing
  // instead of calling done inside the show event.
  abriendo_ = true;
  IniciarCobro();
  abriendo_ = false;
  edtTotal->setFocus();
  // The proposed amount starts selected, so the first digit typed replaces it.
  edtTotal->selectAll();
}

void TfrmCobrar::Mostrar() {
  // Drops a refresh raised from within this one. The outer call goes on reading Cobro's current
  // fields.
  if (mostrando_) return;
  mostrando_ = true;
  const TCobro& c = Cobro;
  if (cbMediosDePago->count() != static_cast<int>(c.Medios.size())) {
    cbMediosDePago->clear();
    for (const auto& m : c.Medios) cbMediosDePago->addItem(Q(m));
  }
  cbMediosDePago->setCurrentText(Q(c.MedioSeleccionado));
  // Written only when different, because setText moves the cursor to the end and drops the
  // selection, which would disturb the cashier typing in the middle of the amount.
  if (edtTotal->text() != Q(c.TextoTotal)) edtTotal->setText(Q(c.TextoTotal));
  btnAgregar->setEnabled(c.AgregarHabilitado);
  const TPanelCobro panel = c.Panel();
  // All five panels are compared with the same value, so at most one of them is visible.
  pnlTarjetas->setVisible(panel == TPanelCobro::Tarjetas);
  pnlCliSiTef->setVisible(panel == TPanelCobro::CliSiTef);
  pnlTarjetasMercadoPago->setVisible(panel == TPanelCobro::MercadoPago);
  pnlTarjetasClover->setVisible(panel == TPanelCobro::Clover);
  pnlTarjetasPayway->setVisible(panel == TPanelCobro::Payway);
  if (cbTarjetas->count() != static_cast<int>(c.Tarjetas.size())) {
    cbTarjetas->clear();
    for (const auto& t : c.Tarjetas) cbTarjetas->addItem(Q(t.sDescripcion));
  }
  cbTarjetas->setCurrentIndex(c.TarjetaSeleccionada);
  LlenarCuotas(cbCuotas, c.Cuotas);
  cbMediosCliSiTef->setCurrentIndex(c.MedioCliSiTef);
  LlenarCuotas(cbOpcionesCliSiTef, c.OpcionesCliSiTef);
  LlenarCuotas(cbCuotasMercadoPago, c.CuotasMercadoPago);
  LlenarCuotas(cbCuotasClover, c.CuotasClover);
  LlenarCuotas(cbCuotasPayway, c.CuotasPayway);
  lblTotalMercadoPago->setText(Q(c.TotalMercadoPagoTexto));
  lblTotalClover->setText(Q(c.TotalCloverTexto));
  lblTotalPayway->setText(Q(c.TotalPaywayTexto));
  lblVuelto->setText(Q(c.TextoVuelto));
  lblAhorro->setText(Q(c.TextoAhorro));
  lblDescripcionPago->setText(Q(c.TextoDescripcionPago));
  lblDescripcionPago->setVisible(c.DescripcionPagoVisible);
  lblInfo->setText(Q(c.TextoInfo));
  // Cleared before the returns below; left set, it would block later refreshes.
  mostrando_ = false;
  // 0 means the collection is still open. A result set while the dialog is hidden does not close
  // it here.
  if (c.ModalResult == 0 || !isVisible()) return;
  // Accepted while the screen is being shown (the preset medium): the modal
  // loop has not started yet, and closing now would leave it running with
  // the screen hidden. Close once the loop runs.
  if (abriendo_) {
    QTimer::singleShot(0, this, [this] {
      // Both conditions are tested again because the dialog may have closed, or the result been
      // withdrawn, before the timer fires.
      if (isVisible() && Cobro.ModalResult != 0) done(Cobro.ModalResult);
    });
    return;
  }
  done(c.ModalResult);
}

// Types a key as the keyboard would, so the on-screen keypad obeys the same filtering in
// eventFilter and reaches Cobro by the same path.
void TfrmCobrar::Teclear(int tecla, const QString& texto) {
  edtTotal->setFocus();
  // Lets events already waiting be handled before this key goes in.
  QApplication::processEvents();
  // The events can live on the stack because sendEvent delivers them before returning and does not
  // take ownership; postEvent would need heap objects.
  QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(edtTotal, &abajo);
  QApplication::sendEvent(edtTotal, &arriba);
}

// Returning true consumes the key, so the line edit never sees it; what reaches the last line is
// handled by Qt as usual.
bool TfrmCobrar::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtTotal && evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // Enter is Cobro's to interpret. Consumed here, it does not travel on to the dialog, where
      // Qt would press the default button.
      Cobro.TeclaEnter();
      return true;
    }
    const QString t = k->text();
    // Only single printable characters are filtered. Arrows, Backspace and Ctrl combinations such
    // as copy and paste go straight to the line edit.
    if (t.size() == 1 && t[0].isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
      // Characters outside ASCII become '\0' instead of being narrowed: the dotless i, U+0131,
      // would otherwise turn into 0x31, the digit "1".
      const char c = t[0].unicode() < 128 ? static_cast<char>(t[0].unicode()) : '\0';
      std::string actual = edtTotal->text().toStdString();
      if (edtTotal->hasSelectedText()) actual.clear();  // the typed key replaces the selection
      // A mark typed into an empty or selected amount skips this branch and is left to
      // FiltrarTecla.
      if ((c == '.' || c == ',') && !actual.empty()) {
        // Into a typed amount, as the keypads type it: shown as it reads.
        TeclearMarca(edtTotal, c);
        // Cobro receives the whole text as it now reads, not just the key, since the mark may have
        // regrouped the amount.
        Cobro.SetTextoTotal(edtTotal->text().toStdString());
        return true;
      }
      // Three outcomes: an empty answer swallows the key, the same character falls through to
      // normal typing and reaches Cobro by textEdited, and a different text is inserted in its
      // place.
      const std::string sale = TCobro::FiltrarTecla(actual, c);
      if (sale.empty()) return true;
      if (sale != std::string(1, c)) {
        // insert puts the text at the cursor and replaces a selection, as the typed key would have
        // done.
        edtTotal->insert(Q(sale));
        Cobro.SetTextoTotal(edtTotal->text().toStdString());
        return true;
      }
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmCobrar::btnAgregarClick() {
  // Guards direct calls of the slot, which do not pass through the button's own disabled state.
  if (!btnAgregar->isEnabled()) return;
  try {
    Cobro.btnAgregarClick();
  } catch (const std::exception& e) {
    LogErrorRutina("btnAgregarClick", e.what());
    MessageDlg(kNombreAplicacion, e.what(), mtError, mbOK);
  }
  // Runs after a failure too, so the screen shows whatever state Cobro was left in.
  Mostrar();
}

void TfrmCobrar::actGrabarExecute() { Cobro.actGrabarExecute(); }
void TfrmCobrar::actCancelarExecute() { Cobro.actCancelarExecute(); }
// Qt sends Esc to reject; routed to Cobro, it follows the same cancelling path as the Cancel
// button instead of closing the dialog outright.
void TfrmCobrar::reject() { actCancelarExecute(); }
void TfrmCobrar::done(int resultado) {
  // Mostrar closes through here, whatever the result. FormClose runs before QDialog::done ends the
  // modal loop, so its effects are in place when MostrarFormCobrarUI reads Cobro after exec.
  Cobro.FormClose();
  QDialog::done(resultado);
}

// ---------------------------------------------------------------------------
// The checkout's hook.

bool MostrarFormCobrarUI(TCobrarVenta& cobro, TFormCobrar& form, TProveedoresPago* proveedores) {
  std::vector<TTipoCondPagoCobro> tipos;
  std::vector<TCuotaCobro> cuotas;
  try {
    tipos = LeerTiposCondPagoCobro();
    cuotas = LeerCuotasCobro();
  } catch (const std::exception& e) {
    // A failed read does not stop the payment: the dialog opens with what was loaded. If only the
    // second read fails, the payment types are kept and the instalments stay empty.
    LogErrorRutina("MostrarFormCobrar", e.what());
  }
  TfrmCobrar f(ConfigCobroDesdeLocalPOS(proveedores), std::move(tipos), std::move(cuotas));
  TCobro& c = f.Cobro;
  // Everything below must be set before exec, because the first show event starts the collection
  // with these values.
  c.Proveedores = proveedores;
  c.TotalACobrar = form.TotalACobrar;
  c.TotalSinDescuento = form.TotalSinDescuento;
  c.PorcDescuentoEfectivo = form.PorcDescuentoEfectivo;
  c.PorcDescuentoDebito = form.PorcDescuentoDebito;
  c.TextoDescuentoEfectivo = form.TextoDescuentoEfectivo;
  c.TextoDescuentoMedioPago = form.TextoDescuentoMedioPago;
  c.MontoGiftCard = form.MontoGiftCard;
  c.IdVenta = form.IdVenta;
  // Replaces the whole Venta, so the single fields taken from cobro have to be assigned after it
  // or they would be lost.
  if (cobro.Pantalla.Venta != nullptr) c.Venta = VentaCobroDeVenta(*cobro.Pantalla.Venta);
  c.Venta.TipoVentaActual = cobro.TipoVenta;
  c.Venta.CodigoAfiliadoVenta = cobro.CodigoAfiliado;
  c.Venta.IdVentaNotaCredito = cobro.NCIdVenta;
  c.Venta.MedioPreseleccionado = cobro.MedioPreseleccionado;
  c.Venta.TarjetaPreseleccionada = cobro.TarjetaPreseleccionada;
  c.Venta.CuotaPreseleccionada = cobro.CuotaPreseleccionada;
  f.CaptionTitulo->SetCaption(form.Titulo);
  AplicarTemaFormulario(&f);
  // Any other result leaves form untouched, so after a cancelled payment the caller still holds
  // the totals it passed in.
  if (f.exec() != 1) return false;
  // The totals and the gift card amount travel both ways: they were inputs above and return with
  // the values Cobro ended with.
  form.TotalACobrar = c.TotalACobrar;
  form.TotalSinDescuento = c.TotalSinDescuento;
  form.MontoGiftCard = c.MontoGiftCard;
  form.Vuelto = c.Vuelto;
  form.MontoCashOut = c.MontoCashOut;
  form.ReferenciaPago = c.ReferenciaPago;
  // Tarjeta() is null when no card is selected, and the description is then returned empty.
  form.TarjetaSeleccionada = c.Tarjeta() ? c.Tarjeta()->sDescripcion : std::string();
  form.DescuentoEfectivoAplicado = c.DescuentoEfectivoAplicado;
  form.DescuentoMedioPagoAplicado = c.DescuentoDebitoAplicado;
  form.DescripcionPago = c.TextoDescripcionPago;
  return true;
}
