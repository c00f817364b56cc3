/*
 * Shows the state of a TPagar object as a payment dialog and feeds the cashier's keys, clicks and
 * choices back into it. Input changes Pagar first, and then the form's Mostrar copies amounts, row
 * visibility, combos and totals to the widgets and closes the dialog once ModalResult is set.
 * Keypad buttons send key events to the focused field, so they go through the same eventFilter as
 * a physical keyboard. Preparar fills the card list and makes the first display; showEvent runs it
 * when PrepararAlMostrar is set.
 */
#include "checkout/screens/uFormPagar.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/uFormatosMoneda.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uControlesSVG.h"
#include "ui/uEscritorio.h"
#include "ui/uMessageDlg.h"
#include "ui/uTecladoNumerico.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// Builds widgets and connections only. The card list and the amounts stay unfilled until Preparar
// runs, so the order of creation here matters just for the layout and for pointers used by later
// rows.
TfrmPagar::TfrmPagar(TConfigPagar config, std::vector<TTipoCondPagoCobro> tipos, std::vector<TCuotaCobro> cuotas,
                     QWidget* owner)
    : QDialog(owner), Pagar(config, std::move(tipos), std::move(cuotas)) {
  setObjectName("frmPagar");
  setWindowTitle("Medios de pago");
  resize(720, 520);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  CaptionTitulo = new TKestrovaLiteFormHeader(this);
  CaptionTitulo->setObjectName("CaptionTitulo");
  capas->addWidget(CaptionTitulo);
  auto* cuerpo = new QHBoxLayout;
  cuerpo->setContentsMargins(10, 10, 10, 10);
  cuerpo->setSpacing(12);
  capas->addLayout(cuerpo, 1);

  auto* teclado = new QWidget(this);
  teclado->setObjectName("pnlNumerico");
  teclado->setFixedWidth(260);
  auto* rejilla = new QGridLayout(teclado);
  rejilla->setContentsMargins(0, 0, 0, 0);
  rejilla->setSpacing(6);
  auto tecla = [teclado](const QString& texto) {
    auto* b = new TBotonBC(teclado);
    b->setText(texto);
    b->setFixedHeight(54);
    // A key that took the focus on a click would become the target of its own key event; without
    // focus, the amount field keeps it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
  };
  // Each key is typed into the focused amount.
  auto enviar = [](int codigo, const QString& texto) {
    // Pending events are handled first so that a queued focus change counts before the target is
    // looked up. With no focused widget the key is dropped.
    QApplication::processEvents();
    if (QWidget* w = QApplication::focusWidget()) {
      QKeyEvent abajo(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
      QKeyEvent arriba(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
      QApplication::sendEvent(w, &abajo);
      QApplication::sendEvent(w, &arriba);
    }
    QApplication::processEvents();
  };
  const QString teclas[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "0", "<-"};
  for (int i = 0; i < 12; ++i) {
    TBotonBC* b = tecla(teclas[i]);
    const QString t = teclas[i];
    // Qt's digit key codes are consecutive, so "7" gives Key_0 + 7 = Key_7. Backspace is sent with
    // empty text, which lets it pass the character filter and reach the field as an editing key.
    const int codigo = t == "." ? Qt::Key_Period : t == "<-" ? Qt::Key_Backspace : Qt::Key_0 + t.toInt();
    connect(b, &QAbstractButton::clicked, this, [enviar, codigo, t] { enviar(codigo, t == "<-" ? "" : t); });
    // Three keys per row: "0" has index 10 and lands in row 3, column 1. Column 3 is left for the
    // quick amounts.
    rejilla->addWidget(b, i / 3, i % 3);
  }
  for (int i = 0; i < 4; ++i) {
    btnMonto[i] = tecla("");
    connect(btnMonto[i], &QAbstractButton::clicked, this, [this, i] {
      Pagar.btnMontoClick(i);
      Mostrar();
      // Focus returns to the cash field with its text selected, so the next digit starts a new
      // amount instead of extending the one just set.
      edtEfectivo->setFocus();
      edtEfectivo->selectAll();
    });
    rejilla->addWidget(btnMonto[i], i, 3);
  }
  rejilla->setRowStretch(4, 1);
  cuerpo->addWidget(teclado);

  auto* medios = new QGridLayout;
  medios->setVerticalSpacing(8);
  cuerpo->addLayout(medios, 1);
  auto monto = [this](const char* nombre) {
    auto* e = new QLineEdit(this);
    e->setObjectName(nombre);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumHeight(34);
    e->installEventFilter(this);
    // textEdited is not emitted by setText, so the refresh done in Mostrar does not come back here
    // as if the cashier had typed it.
    connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
      Pagar.CambiarTexto(Campo(e), t.toStdString());
      Mostrar();
    });
    return e;
  };
  // Puts a caption button and its value widget in one row and returns the row, so that Mostrar can
  // hide a whole medium at once. A null accion gives a caption that does nothing, as in the total
  // row.
  auto fila = [&](int r, const char* titulo, QWidget* valor, void (TPagar::*accion)()) {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto* b = new QPushButton(Q(titulo), w);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(200);
    b->setStyleSheet("text-align: left;");
    if (accion)
      connect(b, &QPushButton::clicked, this, [this, accion] {
        (Pagar.*accion)();
        Mostrar();
      });
    l->addWidget(b);
    l->addWidget(valor, 1);
    medios->addWidget(w, r, 0);
    return w;
  };
  lblTotal = new QLabel(this);
  lblTotal->setObjectName("lblTotal");
  lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont fg = lblTotal->font();
  fg.setPixelSize(24);
  fg.setBold(true);
  lblTotal->setFont(fg);
  SetTag(lblTotal, -1);
  fila(0, "Total", lblTotal, nullptr);
  edtEfectivo = monto("edtEfectivo");
  fila(1, "Efectivo", edtEfectivo, &TPagar::actEfectivoExecute);
  edtClover = monto("edtClover");
  filaClover = fila(2, "Clover - First Data", edtClover, &TPagar::actCloverExecute);
  edtMPPoint = monto("edtMPPoint");
  filaMPPoint = fila(3, "Mercado Pago (Point)", edtMPPoint, &TPagar::actMPPointExecute);
  edtMPQR = monto("edtMPQR");
  filaMPQR = fila(4, "Mercado Pago (QR)", edtMPQR, &TPagar::actMPQRExecute);
  // The card row has combos in place of a caption button, so its action is reached through F6
  // below.
  filaTarjeta = new QWidget(this);
  auto* ft = new QHBoxLayout(filaTarjeta);
  ft->setContentsMargins(0, 0, 0, 0);
  cbTarjetas = new QComboBox(filaTarjeta);
  cbTarjetas->setObjectName("cbTarjetas");
  cbCuotas = new QComboBox(filaTarjeta);
  cbCuotas->setObjectName("cbCuotas");
  cbCuotas->setMinimumWidth(120);
  edtTarjeta = monto("edtTarjeta");
  ft->addWidget(cbTarjetas, 2);
  ft->addWidget(cbCuotas, 1);
  ft->addWidget(edtTarjeta, 2);
  medios->addWidget(filaTarjeta, 5, 0);
  lblVuelto = new QLabel(this);
  lblVuelto->setObjectName("lblVuelto");
  lblVuelto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblVuelto->setFont(fg);
  SetTag(lblVuelto, -1);
  lblTituloVuelto = new QLabel("Vuelto", this);
  {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    lblTituloVuelto->setMinimumWidth(200);
    l->addWidget(lblTituloVuelto);
    l->addWidget(lblVuelto, 1);
    medios->addWidget(w, 6, 0);
  }
  lblDescripcion = new QLabel(this);
  lblDescripcion->setObjectName("lblDescripcion");
  lblDescripcion->setAlignment(Qt::AlignRight);
  lblDescripcion->setWordWrap(true);
  medios->addWidget(lblDescripcion, 7, 0);
  medios->setRowStretch(8, 1);

  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setContentsMargins(10, 0, 10, 4);
  capas->addWidget(lblInfo);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  TOpcionesAccionesDialogo opciones;
  opciones.CaptionAceptar = "OK";
  opciones.CaptionCancelar = "Cancelar";
  opciones.Footer = Footer;
  CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, opciones);
  const std::pair<int, std::function<void()>> atajos[] = {
      {Qt::Key_F5, [this] { Pagar.actEfectivoExecute(); }}, {Qt::Key_F6, [this] { Pagar.actTarjetaExecute(); }},
      {Qt::Key_F7, [this] { Pagar.actMPQRExecute(); }},     {Qt::Key_F8, [this] { Pagar.actMPPointExecute(); }},
      {Qt::Key_F9, [this] { Pagar.actCloverExecute(); }},
  };
  for (const auto& atajo : atajos) {
    // The lambda below captures a copy of this function, so the shortcut keeps working after the
    // local table is gone.
    const auto& f = atajo.second;
    auto* a = new QAction(this);
    a->setShortcut(QKeySequence(atajo.first));
    connect(a, &QAction::triggered, this, [this, f] {
      f();
      Mostrar();
    });
    addAction(a);
  }
  // activated reports a choice by the user, not setCurrentIndex or clear, so refilling the combos
  // does not select anything in Pagar. The index passed on is the position in Pagar's own list, so
  // both combos must keep that order.
  connect(cbTarjetas, &QComboBox::activated, this, [this](int i) {
    Pagar.SeleccionarTarjeta(i);
    Mostrar();
  });
  connect(cbCuotas, &QComboBox::activated, this, [this](int i) {
    Pagar.SeleccionarCuota(i);
    Mostrar();
  });
  Pagar.Dialogos.Error = [](const std::string& titulo, const std::string& t) { MessageDlg(titulo, t, mtError, mbOK); };
  // Any result other than mrYes counts as a no.
  Pagar.Dialogos.Preguntar = [](const std::string& titulo, const std::string& t) {
    return MessageDlg(titulo, t, mtConfirmation, mbYes | mbNo) == mrYes;
  };
}

// Maps an amount field to the Pagar text behind it, by reference. An unknown field falls through
// to the cash text, so a new amount field needs a branch here as well as an entry in Mostrar's
// table.
std::string& TfrmPagar::Campo(QLineEdit* e) {
  if (e == edtTarjeta) return Pagar.TextoTarjeta;
  if (e == edtMPQR) return Pagar.TextoMPQR;
  if (e == edtMPPoint) return Pagar.TextoMPPoint;
  if (e == edtClover) return Pagar.TextoClover;
  return Pagar.TextoEfectivo;
}

// Pagar is brought up to date before its cards are read, and the combo is filled before Mostrar
// sets its current index. Clearing first avoids duplicate cards when this runs again.
void TfrmPagar::Preparar() {
  Pagar.Mostrar();
  cbTarjetas->clear();
  for (const auto& t : Pagar.Tarjetas) cbTarjetas->addItem(Q(t.sDescripcion));
  Mostrar();
}

void TfrmPagar::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Accept stands right of cancel, as in the program's other dialogs, also
  // where the footer's layout would put it on the left.
  IntercambiarPosicionBotones(Footer->Guardar, Footer->Cancelar);
  // With the flag off, showing the form leaves Pagar as it is and just moves the focus.
  if (PrepararAlMostrar) Preparar();
  edtEfectivo->setFocus();
  edtEfectivo->selectAll();
}

void TfrmPagar::Mostrar() {
  // Stops a nested call, should updating a widget lead back here while the copy is under way.
  if (mostrando_) return;
  mostrando_ = true;
  const TPagar& p = Pagar;
  for (int i = 0; i < 4; ++i) btnMonto[i]->setText(Q(p.BotonesMonto[i]));
  const std::pair<QLineEdit*, const std::string*> montos[] = {{edtEfectivo, &p.TextoEfectivo},
                                                              {edtTarjeta, &p.TextoTarjeta},
                                                              {edtMPQR, &p.TextoMPQR},
                                                              {edtMPPoint, &p.TextoMPPoint},
                                                              {edtClover, &p.TextoClover}};
  for (const auto& [e, t] : montos) {
    // Rewriting equal text would still move the cursor to the end and drop the selection, which
    // would disturb someone editing in the middle of an amount.
    if (e->text() != Q(*t)) e->setText(Q(*t));
    // A medium that carries an amount shows it in red.
    const bool usado = LeerMonedaConMiles(*t, Currency()) != Currency();
    e->setStyleSheet(usado ? "color: #d32f2f;" : "");
  }
  filaMPQR->setVisible(p.MPQRVisible);
  filaMPPoint->setVisible(p.MPPointVisible);
  filaClover->setVisible(p.CloverVisible);
  filaTarjeta->setVisible(p.TarjetaVisible);
  cbTarjetas->setCurrentIndex(p.TarjetaSeleccionada);
  // The plans are rebuilt on each refresh because they can differ from the last display. Clearing
  // loses the combo's index, so the selection is restored from Pagar afterwards.
  cbCuotas->clear();
  for (const auto& c : p.Cuotas.Planes) cbCuotas->addItem(Q(c.Caption()));
  cbCuotas->setCurrentIndex(p.Cuotas.Seleccion);
  cbCuotas->setVisible(p.Cuotas.Visible);
  lblTotal->setText(Q(p.TextoTotal));
  lblVuelto->setText(Q(p.TextoVuelto));
  lblDescripcion->setText(Q(p.DescripcionPago));
  lblInfo->setText(Q(p.TextoInfo));
  mostrando_ = false;
  // Closing comes last, after the guard is released. The visibility test keeps a result set before
  // the form is shown from calling done, and keeps a later refresh from closing it twice.
  if (p.ModalResult != 0 && isVisible()) done(p.ModalResult);
}

// Sees keys before the amount field does. Returning true consumes the key; anything not handled
// goes on to the field, whose textEdited connection then updates Pagar.
bool TfrmPagar::eventFilter(QObject* objeto, QEvent* evento) {
  auto* e = qobject_cast<QLineEdit*>(objeto);
  if (e && evento->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(evento);
    // Enter accepts from whichever amount has the focus, and consuming it keeps the dialog from
    // also acting on it through a default button.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      actGrabarExecute();
      return true;
    }
    const QString t = k->text();
    // Backspace, arrows and similar keys carry no printable character and skip the filter.
    if (t.size() == 1 && t[0].isPrint()) {
      const char c = t[0].unicode() < 128 ? static_cast<char>(t[0].unicode()) : '\0';
      // With everything selected, the key will replace the old amount, so it is judged as the
      // first character of an empty field.
      const std::string actual = e->hasSelectedText() ? std::string() : e->text().toStdString();
      // A mark typed into an empty or selected field does not enter here and is left to
      // FiltrarTecla.
      if ((c == '.' || c == ',') && !actual.empty()) {
        // Into a typed amount, as the keypads type it: shown as it reads.
        TeclearMarca(e, c);
        Pagar.CambiarTexto(Campo(e), e->text().toStdString());
        Mostrar();
        return true;
      }
      // Three outcomes: an empty result refuses the key, the same character lets the field type it
      // normally, and any other text is inserted in its place. For "5" returned as "5", the event
      // simply continues to the field.
      const std::string sale = TCobro::FiltrarTecla(actual, c);
      if (sale.empty()) return true;
      if (sale != std::string(1, c)) {
        e->insert(Q(sale));
        // The key was consumed, so the resulting text is handed to Pagar explicitly.
        Pagar.CambiarTexto(Campo(e), e->text().toStdString());
        Mostrar();
        return true;
      }
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// Whether the form closes is decided by Pagar: if Aceptar leaves ModalResult at 0, Mostrar just
// refreshes and the dialog stays open.
void TfrmPagar::actGrabarExecute() {
  Pagar.Aceptar();
  Mostrar();
}

// Cancelling takes the same route, so the dialog stays open if Cancelar leaves ModalResult at 0.
void TfrmPagar::actCancelarExecute() {
  Pagar.Cancelar();
  Mostrar();
}
