#include "ui/uInputnumbercode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/uFormatosNumeros.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoMontos.h"
#include "ui/uTecladoNumerico.h"
#include "ui/uTema.h"

TfrmInputNumberCode* frmInputNumberCode = nullptr;

TfrmInputNumberCode::TfrmInputNumberCode(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmInputNumberCode");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(282, 431);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);

  TituloPanel = new QWidget(this);
  TituloPanel->setObjectName("TituloPanel");
  edtNumber = CrearEntradaTeclado(TituloPanel, this, 16);
  // A masked entry shows "*" for every character.
  MostrarAsteriscos(edtNumber, false);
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
  const TTeclasNumericas teclas = CrearTeclasNumericas(pnlNumeros, {.ConPunto = false, .SinFoco = false});
  for (TBotonBC* b : teclas.Digitos)
    connect(b, &QAbstractButton::clicked, this, &TfrmInputNumberCode::SpeedButton1Click);
  connect(teclas.Borrar, &QAbstractButton::clicked, this, &TfrmInputNumberCode::SpeedButton12Click);
  numerico->addLayout(CentrarPanel(pnlNumeros));
  numerico->addStretch(1);
  capas->addWidget(pnlNumerico, 1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;

  BGRASVGTheme1 = new TTemaBotonSVG(this);
  BGRASVGTheme1->setObjectName("BGRASVGTheme1");
  FormCreate();
}

void TfrmInputNumberCode::FormCreate() {
  BGRASVGTheme1->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  Footer->Eliminar->hide();
}

void TfrmInputNumberCode::FormShow() {
  edtNumber->setFocus();
  edtNumber->selectAll();
}

void TfrmInputNumberCode::Teclear(int tecla, const QString& texto) { TeclearEnEntrada(edtNumber, tecla, texto, false); }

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
    MostrarAsteriscos(f.edtNumber, true);
  } else if (codigo == "1") {
    f.edtNumber->setText("1");
  }
  // 4.
  if (f.exec() != mrOk) return false;
  codigo = f.edtNumber->text().toStdString();
  return true;
}
