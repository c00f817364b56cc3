#include "ui/uSeleccionarOpcion.h"

#include <QAction>
#include <QVBoxLayout>

#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uTema.h"

TfrmSeleccionarOpcion::TfrmSeleccionarOpcion(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmSeleccionarOpcion");
  resize(400, 420);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Titulo = new TKestrovaLiteFormHeader(this);
  Lista = new TKestrovaLiteListBox(this);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->Eliminar->hide();
  capas->addWidget(Titulo);
  capas->addWidget(Lista, 1);
  capas->addWidget(Footer);

  CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); }, {.ConEnter = true, .Footer = Footer});
  connect(Lista->Items, &QListWidget::itemDoubleClicked, this, &TfrmSeleccionarOpcion::actGrabarExecute);
  AplicarTema(this);
}

void TfrmSeleccionarOpcion::FormShow() {
  if (Lista->Items->currentRow() < 0 && Lista->Items->count() > 0) Lista->Items->setCurrentRow(0);
}

void TfrmSeleccionarOpcion::actGrabarExecute() {
  // Nothing is chosen without an option selected.
  if (Lista->Items->currentRow() >= 0) done(mrOk);
}

void TfrmSeleccionarOpcion::actCancelarExecute() { done(mrCancel); }
