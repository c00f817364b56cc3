#include "ui/uinputquery.h"

#include <QVBoxLayout>

#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmInputQuery::TfrmInputQuery(QWidget* owner) : QDialog(owner) {
  setObjectName("frmInputQuery");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(413, 111);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Edit = new TKestrovaLiteMaterialEdit(this);
  Edit->setObjectName("Edit");
  capas->addWidget(Edit, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  capas->addWidget(Footer);

  actGuardar = new QAction(this);
  actGuardar->setObjectName("actGuardar");
  actGuardar->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  connect(actGuardar, &QAction::triggered, this, &TfrmInputQuery::actGuardarExecute);
  addAction(actGuardar);
  actCancelar = new QAction(this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(actCancelar, &QAction::triggered, this, &TfrmInputQuery::actCancelarExecute);
  addAction(actCancelar);
  FormCreate();
}

void TfrmInputQuery::FormCreate() {
  Footer->Eliminar->hide();
  connect(Footer->Guardar, &QAbstractButton::clicked, this, &TfrmInputQuery::actGuardarExecute);
  connect(Footer->Cancelar, &QAbstractButton::clicked, this, &TfrmInputQuery::actCancelarExecute);
  AplicarTema(this);
}

void TfrmInputQuery::actGuardarExecute() { done(mrOk); }
void TfrmInputQuery::actCancelarExecute() { done(mrCancel); }
void TfrmInputQuery::reject() { done(mrCancel); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& valor) {
  TfrmInputQuery f;
  f.setWindowTitle(QString::fromStdString(caption));
  f.Edit->SetTexto(prompt);
  f.Edit->Edit->setText(QString::fromStdString(valor));
  if (f.exec() != mrOk) return false;
  valor = f.Edit->Edit->text().toStdString();
  return true;
}
