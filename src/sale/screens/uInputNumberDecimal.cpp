#include "sale/screens/uInputNumberDecimal.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "platform/Currency.h"
#include "platform/Json.h"
#include "sale/uEntradaDescuento.h"
#include "ui/uControlesSVG.h"
#include "ui/uDialogosUI.h"
#include "ui/uEscritorio.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uTecladoNumerico.h"
#include "ui/uTema.h"

TfrmInputNumberDecimal::TfrmInputNumberDecimal(QWidget* owner) : TfrmTeclado(owner, true) {
  QVBoxLayout* capas = CrearMarco("frmInputNumberDecimal", 330, 520, 16);

  lblPrompt = new QLabel(this);
  lblPrompt->setObjectName("lblPrompt");
  lblPrompt->setFixedHeight(40);
  lblPrompt->setAlignment(Qt::AlignCenter);
  lblPrompt->setWordWrap(true);
  capas->addWidget(lblPrompt);

  pnlNumeros = new QWidget(this);
  pnlNumeros->setObjectName("pnlNumeros");
  const TTeclasNumericas teclas = CrearTeclasNumericas(pnlNumeros, {.Ancho = 60});
  for (TBotonBC* b : teclas.Digitos)
    connect(b, &QAbstractButton::clicked, this, &TfrmInputNumberDecimal::SpeedButton1Click);
  connect(teclas.Punto, &QAbstractButton::clicked, this, &TfrmInputNumberDecimal::SpeedButton1Click);
  connect(teclas.Borrar, &QAbstractButton::clicked, this, &TfrmInputNumberDecimal::SpeedButton12Click);
  // The quick amounts, in a column beside the digits.
  const char* billetes[] = {"100", "200", "500", "1000"};
  for (int i = 0; i < 4; ++i) {
    auto* b = new TBotonBC(pnlNumeros);
    b->setObjectName("btnBillete" + QString::number(i + 1));
    b->setText(billetes[i]);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(80, 55);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QAbstractButton::clicked, this, &TfrmInputNumberDecimal::BilleteClick);
    teclas.Rejilla->addWidget(b, i, 3);
    BotonesBillete.push_back(b);
  }
  capas->addLayout(CentrarPanel(pnlNumeros));
  capas->addStretch(1);

  CrearPie(
      capas, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); });
  BGRASVGTheme1->SetImagenBoton(TKestrovaTheme::Instancia().SVGFondoBoton());
  LeerBilletes();
}

void TfrmInputNumberDecimal::LeerBilletes() {
  if (LocalPOS.Billetes.empty()) return;
  const ordered_json j = IntentarTextoAJson(LocalPOS.Billetes).value_or(ordered_json());
  // Anything but an array of at least four numbers keeps the design captions.
  if (!j.is_array() || j.size() < 4) return;
  for (size_t i = 0; i < 4; ++i)
    if (!j[i].is_number() || !(std::fabs(j[i].get<double>()) < 1e15)) return;
  for (size_t i = 0; i < 4; ++i)
    BotonesBillete[i]->setText(QString::number(static_cast<long long>(std::trunc(j[i].get<double>()))));
}

void TfrmInputNumberDecimal::Teclear(int tecla, const QString& texto) {
  TeclearEnEntrada(edtNumber, tecla, texto, true);
}

void TfrmInputNumberDecimal::SpeedButton1Click() {
  auto* b = qobject_cast<QAbstractButton*>(sender());
  if (b == nullptr || b->text().isEmpty()) return;
  const QChar c = b->text()[0];
  // The "." key is the decimal mark's: typed twice it regroups the
  // thousands as that key typed on the keyboard does ("1.234,56").
  if (c == '.')
    Teclear(SeparadorDecimal() == ',' ? Qt::Key_Comma : Qt::Key_Period, QString(QChar(SeparadorDecimal())));
  else
    Teclear(Qt::Key_0 + c.digitValue(), QString(c));
}

void TfrmInputNumberDecimal::SpeedButton12Click() { Teclear(Qt::Key_Backspace, QString(QChar('\b'))); }

bool TfrmInputNumberDecimal::Valor(double& v) const {
  Currency c;
  if (!LeerNumero(edtNumber->text().toStdString(), c)) return false;
  v = c.ToDouble();
  return true;
}

void TfrmInputNumberDecimal::BilleteClick() {
  auto* b = qobject_cast<QAbstractButton*>(sender());
  if (b == nullptr) return;
  Currency actual, billete;
  if (!LeerNumero(edtNumber->text().toStdString(), actual)) actual = Currency();
  if (!LeerNumero(b->text().toStdString(), billete)) billete = Currency();
  edtNumber->setText(QString::fromStdString(FormatoDosDecimales(actual + billete)));
  edtNumber->selectAll();
}

void TfrmInputNumberDecimal::actGrabarExecute() {
  double v = 0;
  const auto avisar = [this](const char* texto) {
    if (Aviso)
      Aviso(texto);
    else
      AvisoSimpleUI(texto);
  };
  if (!Valor(v)) return avisar(kMensajeNoValido);
  if (v == 0) return avisar(kMensajeCero);
  done(mrOk);
}

void TfrmInputNumberDecimal::actCancelarExecute() { done(mrCancel); }

bool TfrmInputNumberDecimal::PedirNumero(const std::string& caption, const std::string& prompt, double& numero) {
  TfrmInputNumberDecimal f;
  f.setWindowTitle(QString::fromStdString(caption));
  f.lblPrompt->setText(QString::fromStdString(prompt));
  AplicarTemaFormulario(&f);
  numero = 0;
  f.edtNumber->clear();
  if (f.exec() != mrOk) return false;
  double v = 0;
  if (!f.Valor(v)) {
    AvisoSimpleUI(kMensajeNoValido);
    return false;
  }
  numero = v;
  return true;
}
