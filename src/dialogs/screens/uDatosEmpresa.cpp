/*
 * Loads three company texts into a modal dialog and stores them again on request. FormShow fills
 * the edits from the local data; GuardarExecute sends back all three together, calls the interface
 * hook and closes with 1. Cancelling closes with 2 and writes nothing. Shortcuts and footer
 * buttons meet in the same two actions, so each command has a single path.
 */
#include "dialogs/screens/uDatosEmpresa.h"

#include <QVBoxLayout>

#include "dialogs/uEnlacesSistema.h"
#include "dialogs/uPanelSistema.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uPrepararFormulario.h"

TfrmDatosEmpresa::TfrmDatosEmpresa(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmDatosEmpresa");
  setWindowTitle("Datos Empresa");
  setFixedSize(448, 397);
  auto* capa = new QVBoxLayout(this);
  capa->setContentsMargins(0, 0, 0, 0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("Datos Empresa");
  capa->addWidget(Header);
  gbEmpresa = new TKestrovaGroupBox(this);
  gbEmpresa->setObjectName("gbEmpresa");
  gbEmpresa->SetCaption("Empresa");
  auto* grupo = new QVBoxLayout(gbEmpresa);
  grupo->setContentsMargins(12, 40, 12, 12);
  // Adds each edit below the previous one, so the order of the calls is the order on screen.
  const auto edit = [&](const char* nombre, const char* caption) {
    auto* e = new TKestrovaLiteMaterialEdit(gbEmpresa);
    e->setObjectName(nombre);
    e->SetTexto(caption);
    grupo->addWidget(e);
    return e;
  };
  edtRazonSocial = edit("edtRazonSocial", "Razón Social");
  edtNombreFantasia = edit("edtNombreFantasia", "Nombre Fantasía");
  edtCUIT = edit("edtCUIT", "CUIT");
  // The chain names the inner line edits, since those take the typing; each call links one pair.
  setTabOrder(edtRazonSocial->Edit, edtNombreFantasia->Edit);
  setTabOrder(edtNombreFantasia->Edit, edtCUIT->Edit);
  capa->addWidget(gbEmpresa, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capa->addWidget(Footer);
  Guardar = new QAction("GUARDAR", this);
  Guardar->setObjectName("Guardar");
  Guardar->setShortcut(Qt::Key_F10);
  Cancelar = new QAction("CANCELAR", this);
  Cancelar->setObjectName("Cancelar");
  Cancelar->setShortcut(Qt::Key_Escape);
  addAction(Guardar);
  addAction(Cancelar);
  connect(Guardar, &QAction::triggered, this, [this] { EjecutarAccion("GuardarExecute", [this] { GuardarExecute(); }); });
  connect(Cancelar, &QAction::triggered, this, [this] { CancelarExecute(); });
  // The buttons trigger the actions instead of calling the methods, so disabling an action would
  // silence its button as well.
  connect(Footer->Guardar, &QAbstractButton::clicked, Guardar, &QAction::trigger);
  connect(Footer->Cancelar, &QAbstractButton::clicked, Cancelar, &QAction::trigger);
}

void TfrmDatosEmpresa::FormShow() {
  const TDatosEmpresaLocales d = LeerDatosEmpresaLocales();
  edtRazonSocial->Edit->setText(QString::fromStdString(d.RazonSocial));
  edtNombreFantasia->Edit->setText(QString::fromStdString(d.NombreFantasia));
  edtCUIT->Edit->setText(QString::fromStdString(d.CUIT));
}

void TfrmDatosEmpresa::GuardarExecute() {
  // The braces fill the argument by position. All three values are strings, so a swapped pair
  // would still compile.
  GuardarDatosEmpresaLocales({edtRazonSocial->Edit->text().toStdString(), edtNombreFantasia->Edit->text().toStdString(),
                              edtCUIT->Edit->text().toStdString()});
  // Runs after the store, so that the interface can pick up the new values; the hook may be unset.
  // Closing comes last: if either call throws, done is not reached and the dialog stays open with
  // the typed texts.
  if (EnlacesSistema.AcomodarInterfaz) EnlacesSistema.AcomodarInterfaz();
  done(1);
}

void TfrmDatosEmpresa::CancelarExecute() { done(2); }

int AbrirDatosEmpresa(QWidget* owner) {
  TfrmDatosEmpresa f(owner);
  AplicarTemaFormulario(&f);
  return f.exec();
}
