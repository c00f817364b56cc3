#include "ui/uInputNumberCode2.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmInputNumberCode2::TfrmInputNumberCode2(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmInputNumberCode2");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(425, 178);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(4);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  Label1->setContentsMargins(10, 8, 10, 0);
  capas->addWidget(Label1);

  auto* fila = new QHBoxLayout;
  fila->setContentsMargins(10, 0, 10, 0);
  edtNumber = new TKestrovaLiteMaterialEdit(this);
  edtNumber->setObjectName("edtNumber");
  edtNumber->SetTexto("Cantidad");
  edtNumber->setFixedWidth(79);
  edtNumber->Edit->setAlignment(Qt::AlignRight);
  edtNumber->BotonTeclado->hide();
  fila->addWidget(edtNumber);
  edtText = new TKestrovaLiteMaterialEdit(this);
  edtText->setObjectName("edtText");
  edtText->SetTexto("Leyenda");
  edtText->setFixedWidth(319);
  fila->addWidget(edtText);
  fila->addStretch(1);
  capas->addLayout(fila);
  capas->addStretch(1);

  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);
  // 4. The footer's delete button goes; save and cancel run the actions.
  Footer->Eliminar->hide();
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
                           {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .ConEnter = true, .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  Entrada = new TEntradaMonto(edtNumber->Edit, actGrabar, false, this);
}

void TfrmInputNumberCode2::FormShow() {
  edtNumber->Edit->setFocus();
  edtNumber->Edit->selectAll();
}

void TfrmInputNumberCode2::actGrabarExecute() { done(mrOk); }
void TfrmInputNumberCode2::actCancelarExecute() { done(mrCancel); }

bool PedirCodigoYTexto(const std::string& Caption, const std::string& Prompt, std::string& Numero, std::string& Texto,
                       bool Enmascarar) {
  // 1.
  Numero.clear();
  Texto.clear();
  // 2. No owner; freed on every path when it goes out of scope.
  TfrmInputNumberCode2 f;
  f.setWindowTitle(QString::fromStdString(Caption));
  f.Label1->setText(QString::fromStdString(Prompt));
  AplicarTemaFormulario(&f);
  // 3.
  MostrarAsteriscos(f.edtNumber->Edit, Enmascarar);
  // 5.
  if (f.exec() != mrOk) return false;
  Numero = f.edtNumber->Edit->text().toStdString();
  Texto = f.edtText->Edit->text().toStdString();
  return true;
}
