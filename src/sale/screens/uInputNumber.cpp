#include "sale/screens/uInputNumber.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/uFormatosNumeros.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

bool FiltrarTeclaNumerica(QLineEdit* edit, QKeyEvent* e) {
  const QString s = e->text();
  if (s.size() != 1 || !s[0].isPrint()) return false;  // Backspace, arrows, Enter
  const QChar c = s[0];
  const QChar sep(SeparadorDecimal());
  if ((c == '.' || c == ',') && edit->text().isEmpty()) {
    edit->insert("0");
    return true;
  }
  if (c == '.' || c == ',') {
    if (!edit->text().contains(sep)) edit->insert(QString(sep));
    return true;
  }
  if (c == '-') return edit->text().contains('-');
  return !c.isDigit();
}

TfrmInputNumber::TfrmInputNumber(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmInputNumber");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(320, 500);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  TituloPanel->setFixedHeight(80);
  auto* titulo = new QVBoxLayout(TituloPanel);
  titulo->setContentsMargins(15, 10, 15, 10);
  edtNumber = new QLineEdit(TituloPanel);
  edtNumber->setObjectName("edtNumber");
  edtNumber->setAlignment(Qt::AlignCenter);
  edtNumber->setFrame(false);
  QFont fn = edtNumber->font();
  fn.setPixelSize(40);
  edtNumber->setFont(fn);
  SetTag(edtNumber, -1);  // keeps its large font through the form preparation
  edtNumber->installEventFilter(this);
  connect(edtNumber, &QLineEdit::textChanged, this, [this] { edtNumberChange(); });
  titulo->addWidget(edtNumber);
  capas->addWidget(TituloPanel);

  pnlModos = new QWidget(this);
  pnlModos->setObjectName("pnlModos");
  auto* modos = new QHBoxLayout(pnlModos);
  modos->setContentsMargins(15, 10, 15, 10);
  modos->setSpacing(8);
  const auto botonModo = [this](const char* nombre, TModoDescuento modo) {
    auto* b = new TBotonBC(pnlModos);
    b->setObjectName(nombre);
    b->setText(QString::fromStdString(TEntradaDescuento::NombreModo(modo)));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(45);
    b->setCheckable(true);
    connect(b, &QAbstractButton::clicked, this, [this, modo] { ElegirModo(modo); });
    return b;
  };
  btnDescuentoPorc = botonModo("btnDescuentoPorc", TModoDescuento::Porcentaje);
  btnDescuentoMonto = botonModo("btnDescuentoMonto", TModoDescuento::Monto);
  modos->addWidget(btnDescuentoPorc);
  modos->addWidget(btnDescuentoMonto);
  capas->addWidget(pnlModos);

  pnlNumeros = new QWidget(this);
  pnlNumeros->setObjectName("pnlNumeros");
  auto* rejilla = new QGridLayout(pnlNumeros);
  rejilla->setSpacing(8);
  rejilla->setContentsMargins(0, 0, 0, 0);
  const auto tecla = [this](const QString& texto, const QString& nombre) {
    auto* b = new TBotonBC(pnlNumeros);
    b->setObjectName(nombre);
    b->setText(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(70, 55);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  for (int i = 0; i < 9; ++i) {
    TBotonBC* b = tecla(QString::number(i + 1), "SpeedButton" + QString::number(i + 1));
    connect(b, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButton1Click);
    rejilla->addWidget(b, i / 3, i % 3);
  }
  TBotonBC* punto = tecla(".", "SpeedButtonPunto");
  connect(punto, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButtonPuntoClick);
  rejilla->addWidget(punto, 3, 0);
  TBotonBC* cero = tecla("0", "SpeedButton0");
  connect(cero, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButton1Click);
  rejilla->addWidget(cero, 3, 1);
  TBotonBC* borrar = tecla("<-", "SpeedButton12");
  connect(borrar, &QAbstractButton::clicked, this, &TfrmInputNumber::SpeedButton12Click);
  rejilla->addWidget(borrar, 3, 2);
  auto* centrado = new QHBoxLayout;
  centrado->addStretch(1);
  centrado->addWidget(pnlNumeros);
  centrado->addStretch(1);
  capas->addLayout(centrado);
  capas->addStretch(1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);

  actGrabar = new QAction(this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(QKeySequence(Qt::Key_F10));
  connect(actGrabar, &QAction::triggered, this, &TfrmInputNumber::actGrabarExecute);
  addAction(actGrabar);
  actCancelar = new QAction(this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(actCancelar, &QAction::triggered, this, &TfrmInputNumber::actCancelarExecute);
  addAction(actCancelar);
  connect(Footer->Guardar, &QAbstractButton::clicked, this, &TfrmInputNumber::actGrabarExecute);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmInputNumber::actCancelarExecute);

  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  BGRASVGTheme2 = new TTemaBotonSVG(this);
  BGRASVGTheme2->setObjectName("BGRASVGTheme2");
}

void TfrmInputNumber::FormShow() {
  BGRASVGTheme1->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  BGRASVGTheme2->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  ElegirModo(TModoDescuento::Porcentaje);
}

void TfrmInputNumber::ElegirModo(TModoDescuento modo) {
  const std::string texto = Datos.ElegirModo(modo);
  edtNumber->setEnabled(true);
  btnDescuentoPorc->setChecked(modo == TModoDescuento::Porcentaje);
  btnDescuentoPorc->setDown(modo == TModoDescuento::Porcentaje);
  btnDescuentoMonto->setChecked(modo == TModoDescuento::Monto);
  btnDescuentoMonto->setDown(modo == TModoDescuento::Monto);
  setWindowTitle(QString::fromStdString(TEntradaDescuento::NombreModo(modo)));
  // The shown value is the mode's own: not an entry yet.
  MostrarEntrada(texto);
  edtNumber->setFocus();
  edtNumber->selectAll();
}

void TfrmInputNumber::MostrarEntrada(const std::string& texto) {
  cambioDelTeclado_ = true;
  edtNumber->setText(QString::fromStdString(texto));
  cambioDelTeclado_ = false;
}

void TfrmInputNumber::edtNumberChange() {
  const std::string texto = edtNumber->text().toStdString();
  if (!cambioDelTeclado_) Datos.Escrito(texto);
  Datos.ActualizarValor(texto);
}

void TfrmInputNumber::SpeedButton1Click() {
  auto* b = qobject_cast<QAbstractButton*>(sender());
  if (b == nullptr || b->text().isEmpty()) return;
  MostrarEntrada(Datos.Digito(b->text()[0].toLatin1()));
}

void TfrmInputNumber::SpeedButtonPuntoClick() { MostrarEntrada(Datos.Punto()); }

void TfrmInputNumber::SpeedButton12Click() {
  // A fresh entry is emptied but the edit keeps the old value until the
  // next key.
  const bool iniciada = Datos.EntradaIniciada;
  const std::string texto = Datos.Borrar();
  if (iniciada) MostrarEntrada(texto);
}

bool TfrmInputNumber::edtNumberKeyPress(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    actGrabar->trigger();
    return true;
  }
  return FiltrarTeclaNumerica(edtNumber, e);
}

bool TfrmInputNumber::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtNumber && evento->type() == QEvent::KeyPress && edtNumberKeyPress(static_cast<QKeyEvent*>(evento)))
    return true;
  return TfrmBase::eventFilter(objeto, evento);
}

void TfrmInputNumber::actGrabarExecute() { done(mrOk); }
void TfrmInputNumber::actCancelarExecute() { done(mrCancel); }
