#include "ui/uInputnumbercode.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QVBoxLayout>

#include "core/uFormatosNumeros.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTema.h"

TfrmInputNumberCode* frmInputNumberCode = nullptr;

namespace {

// The style of the entry: the toolkit's own, with "*" as the character of
// masked text.
class TEstiloAsterisco : public QProxyStyle {
 public:
  explicit TEstiloAsterisco(QObject* owner) : QProxyStyle() { setParent(owner); }
  int styleHint(StyleHint hint, const QStyleOption* opcion, const QWidget* w, QStyleHintReturn* r) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, opcion, w, r);
  }
};

}  // namespace

TfrmInputNumberCode::TfrmInputNumberCode(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmInputNumberCode");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(282, 431);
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
  edtNumber->setMaxLength(16);
  QFont fn = edtNumber->font();
  fn.setPixelSize(40);
  edtNumber->setFont(fn);
  // A masked entry shows "*" for every character.
  edtNumber->setStyle(new TEstiloAsterisco(this));
  // The entry keeps its large font through the form preparation.
  SetTag(edtNumber, -1);
  edtNumber->installEventFilter(this);
  titulo->addWidget(edtNumber);
  capas->addWidget(TituloPanel);

  pnlNumerico = new QWidget(this);
  pnlNumerico->setObjectName("pnlNumerico");
  auto* numerico = new QVBoxLayout(pnlNumerico);
  numerico->setContentsMargins(0, 0, 0, 0);
  numerico->setSpacing(0);
  Label1 = new QLabel(pnlNumerico);
  Label1->setObjectName("Label1");
  Label1->setFixedHeight(40);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  numerico->addWidget(Label1);

  pnlNumeros = new QWidget(pnlNumerico);
  pnlNumeros->setObjectName("pnlNumeros");
  auto* rejilla = new QGridLayout(pnlNumeros);
  rejilla->setSpacing(8);  // columns 63 apart: 55 wide and 8 between
  rejilla->setContentsMargins(0, 0, 0, 0);
  auto tecla = [this](const QString& texto) {
    auto* b = new TBotonBC(pnlNumeros);
    b->setObjectName("SpeedButton" + texto);
    b->setText(texto);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedHeight(55);
    b->setMinimumWidth(55);
    return b;
  };
  for (int i = 0; i < 9; ++i) {
    TBotonBC* b = tecla(QString::number(i + 1));
    b->setFixedWidth(55);
    connect(b, &QAbstractButton::clicked, this, &TfrmInputNumberCode::SpeedButton1Click);
    rejilla->addWidget(b, i / 3, i % 3);
  }
  TBotonBC* cero = tecla("0");
  cero->setFixedWidth(118);
  connect(cero, &QAbstractButton::clicked, this, &TfrmInputNumberCode::SpeedButton1Click);
  rejilla->addWidget(cero, 3, 0, 1, 2);
  TBotonBC* borrar = tecla("<-");
  borrar->setObjectName("SpeedButton12");
  borrar->setFixedWidth(55);
  connect(borrar, &QAbstractButton::clicked, this, &TfrmInputNumberCode::SpeedButton12Click);
  rejilla->addWidget(borrar, 3, 2);
  auto* centrado = new QHBoxLayout;
  centrado->addStretch(1);
  centrado->addWidget(pnlNumeros);
  centrado->addStretch(1);
  numerico->addLayout(centrado);
  numerico->addStretch(1);
  capas->addWidget(pnlNumerico, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  actGrabar = new QAction(this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(QKeySequence(Qt::Key_F10));
  connect(actGrabar, &QAction::triggered, this, &TfrmInputNumberCode::actGrabarExecute);
  addAction(actGrabar);
  actCancelar = new QAction(this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(actCancelar, &QAction::triggered, this, &TfrmInputNumberCode::actCancelarExecute);
  addAction(actCancelar);

  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  FormCreate();
}

void TfrmInputNumberCode::FormCreate() {
  BGRASVGTheme1->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  Footer->Eliminar->hide();
  connect(Footer->Guardar, &QAbstractButton::clicked, this, &TfrmInputNumberCode::actGrabarExecute);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmInputNumberCode::actCancelarExecute);
}

void TfrmInputNumberCode::FormShow() {
  edtNumber->setFocus();
  edtNumber->selectAll();
}

void TfrmInputNumberCode::Teclear(int tecla, const QString& texto) {
  EnfocarEdit(edtNumber);
  QApplication::processEvents();
  // Through the event queue, so the key meets the same filter as a key
  // typed on the keyboard.
  QApplication::postEvent(edtNumber, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, texto));
  QApplication::postEvent(edtNumber, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, texto));
  QApplication::processEvents();
}

void TfrmInputNumberCode::SpeedButton1Click() {
  auto* b = qobject_cast<QAbstractButton*>(sender());
  if (!b || b->text().isEmpty()) return;
  const QChar c = b->text()[0];
  Teclear(Qt::Key_0 + c.digitValue(), QString(c));
}

void TfrmInputNumberCode::SpeedButton12Click() { Teclear(Qt::Key_Backspace, QString(QChar('\b'))); }

bool TfrmInputNumberCode::edtNumberKeyPress(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    actGrabar->trigger();
    return true;
  }
  const QString s = e->text();
  if (s.size() != 1 || !s[0].isPrint()) return false;  // Backspace, arrows
  const QChar c = s[0];
  if ((c == '.' || c == ',') && edtNumber->text().isEmpty()) {
    edtNumber->insert("0");
    return true;
  }
  if (c == '.' || c == ',') return true;
  if (c == '-' && edtNumber->text().contains('-')) return true;
  if (!(c.isDigit() || c == '-' || c == QChar(SeparadorDecimal()))) return true;
  return false;
}

bool TfrmInputNumberCode::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edtNumber && evento->type() == QEvent::KeyPress && edtNumberKeyPress(static_cast<QKeyEvent*>(evento)))
    return true;
  return TfrmBase::eventFilter(objeto, evento);
}

void TfrmInputNumberCode::actGrabarExecute() { done(mrOk); }
void TfrmInputNumberCode::actCancelarExecute() { done(mrCancel); }

bool PedirCodigo(const std::string& caption, const std::string& prompt, std::string& codigo, bool enmascarado) {
  // 1.
  if (codigo != "1") codigo.clear();
  // 2.
  TfrmInputNumberCode f;
  frmInputNumberCode = &f;
  struct Olvidar {
    ~Olvidar() { frmInputNumberCode = nullptr; }
  } olvidar;
  f.setWindowTitle(QString::fromStdString(caption));
  f.Label1->setText(QString::fromStdString(prompt));
  AplicarTemaFormulario(&f);
  // 3.
  if (enmascarado) {
    codigo.clear();
    f.edtNumber->setEchoMode(QLineEdit::Password);
  } else if (codigo == "1") {
    f.edtNumber->setText("1");
  }
  // 4.
  if (f.exec() != mrOk) return false;
  codigo = f.edtNumber->text().toStdString();
  return true;
}
