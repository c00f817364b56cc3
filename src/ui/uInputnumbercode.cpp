#include "ui/uInputnumbercode.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "ui/uEscritorio.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoMontos.h"
#include "ui/uTecladoNumerico.h"
#include "ui/uTema.h"

TfrmInputNumberCode* frmInputNumberCode = nullptr;

// A code has no decimals: its entry takes digits and one "-".
TfrmInputNumberCode::TfrmInputNumberCode(QWidget* owner) : TfrmTeclado(owner, false) {
  QVBoxLayout* capas = CrearMarco("frmInputNumberCode", 282, 431, 16);
  // A masked entry shows "*" for every character.
  MostrarAsteriscos(edtNumber, false);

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

  CrearPie(
      capas, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); });
  FormCreate();
}

void TfrmInputNumberCode::FormCreate() { BGRASVGTheme1->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton()); }

void TfrmInputNumberCode::Teclear(int tecla, const QString& texto) { TeclearEnEntrada(edtNumber, tecla, texto, false); }

void TfrmInputNumberCode::SpeedButton1Click() {
  auto* b = qobject_cast<QAbstractButton*>(sender());
  if (!b || b->text().isEmpty()) return;
  const QChar c = b->text()[0];
  Teclear(Qt::Key_0 + c.digitValue(), QString(c));
}

void TfrmInputNumberCode::SpeedButton12Click() { Teclear(Qt::Key_Backspace, QString(QChar('\b'))); }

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
