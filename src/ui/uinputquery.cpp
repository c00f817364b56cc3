#include "ui/uinputquery.h"

#include <QVBoxLayout>

#include "ui/uAccionesDialogo.h"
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

  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGuardarExecute(); }, [this] { actCancelarExecute(); },
      {.NombreAceptar = "actGuardar", .ConEnter = true, .Footer = Footer});
  actGuardar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  FormCreate();
}

void TfrmInputQuery::FormCreate() {
  Footer->Eliminar->hide();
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
