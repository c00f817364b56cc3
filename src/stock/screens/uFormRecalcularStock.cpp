/*
 * Builds the recalculation dialog and runs the chosen option synchronously from its button
 * handler. FormShow loads the families into the combo; actGrabarExecute turns the radio buttons
 * into a TOpcionRecalculo and gives EjecutarRecalculo three callbacks that drive the progress bar.
 * The callbacks that advance the bar or switch its busy style pump events themselves, since the
 * run holds up the normal event loop, and a local guard object restores the controls when the
 * handler ends.
 */
#include "stock/screens/uFormRecalcularStock.h"

#include <QAction>
#include <QApplication>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "catalogue/screens/uFormListaBase.h"
#include "data/uEjecutarQuery.h"
#include "platform/FechaHora.h"
#include "stock/uRecalcularStock.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmRecalcularStock::TfrmRecalcularStock(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmRecalcularStock");
  setWindowTitle("Recalcular Stock");
  auto* capas = new QVBoxLayout(this);
  auto* header = new TKestrovaLiteFormHeader(this);
  header->setObjectName("Header");
  header->SetCaption("RECALCULAR STOCK");
  capas->addWidget(header);
  auto radio = [&](const char* nombre, const QString& texto) {
    auto* r = new QRadioButton(texto, this);
    r->setObjectName(nombre);
    capas->addWidget(r);
    return r;
  };
  rbCompleto = radio("rbCompleto", "Completo");
  rbCompletoRapido = radio("rbCompletoRapido", QString::fromUtf8("Completo (Rápido)"));
  rbModificadosEn24hs = radio("rbModificadosEn24hs", QString::fromUtf8("Con movimiento en las últimas 24hs"));
  rbFavoritas = radio("rbFavoritas", "Familia Favoritas");
  rbFamilias = radio("rbFamilias", "De la familia:");
  cbFamilias = new TKestrovaLiteComboBox(this);
  cbFamilias->setObjectName("cbFamilias");
  capas->addWidget(cbFamilias);
  // The same option actGrabarExecute starts from, so the screen and the fallback agree.
  rbCompletoRapido->setChecked(true);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setMinimum(0);
  capas->addWidget(ProgressBar1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->setVisible(false);
  Footer->Guardar->setText("Recalcular");
  capas->addWidget(Footer);
  actGrabar = new QAction("Recalcular", this);
  actGrabar->setObjectName("actGrabar");
  actGrabar->setShortcut(Qt::Key_F10);
  addAction(actGrabar);
  actCancelar = new QAction("Cancelar", this);
  actCancelar->setObjectName("actCancelar");
  actCancelar->setShortcut(Qt::Key_Escape);
  addAction(actCancelar);
  connect(actGrabar, &QAction::triggered, this, [this] { EjecutarAccion("actGrabarExecute", [this] { actGrabarExecute(); }); });
  connect(actCancelar, &QAction::triggered, this, [this] { actCancelarExecute(); });
  // The footer buttons trigger the actions, so a click and its shortcut (F10 or Escape) take one
  // path.
  connect(Footer->Guardar, &QAbstractButton::clicked, actGrabar, &QAction::trigger);
  connect(Footer->Cancelar, &QAbstractButton::clicked, actCancelar, &QAction::trigger);
  AplicarTemaFormulario(this);
}

void TfrmRecalcularStock::FormShow() {
  // Inactive and deleted families are left out, so they cannot be picked for a recalculation.
  CargarQueryDesdeFS("SELECT * FROM FAMILIAS where bActivo='T' AND DeletedOn is null ORDER BY sFamilia", Familias);
  LlenarComboLista(cbFamilias, Familias, "sFamilia");
}

void TfrmRecalcularStock::actGrabarExecute() {
  // Radio buttons under one parent exclude each other, so at most one of the tests below replaces
  // this value.
  TOpcionRecalculo o = TOpcionRecalculo::CompletoRapido;
  if (rbCompleto->isChecked()) o = TOpcionRecalculo::Completo;
  if (rbModificadosEn24hs->isChecked()) o = TOpcionRecalculo::ModificadosEn24hs;
  if (rbFavoritas->isChecked()) o = TOpcionRecalculo::Favoritas;
  if (rbFamilias->isChecked()) o = TOpcionRecalculo::Familias;
  // Read and passed on for every option, even when the choice is not by family.
  const std::string idFamilia =
      cbFamilias->GetSelectedID();
  // Step 5 in every case: the button back, the cursor back, a full bar.
  struct Restaurar {
    TfrmRecalcularStock& f;
    // Being a destructor, it runs on a normal return and on an exception alike. A range of 0 to 0
    // is Qt's busy style, so the maximum is raised to at least 1: after a busy phase the bar ends
    // at 1 of 1, after 250 steps at 250 of 250.
    ~Restaurar() {
      f.Footer->Guardar->setEnabled(true);
      QApplication::restoreOverrideCursor();
      f.ProgressBar1->setRange(0, std::max(1, f.ProgressBar1->maximum()));
      f.ProgressBar1->setValue(f.ProgressBar1->maximum());
    }
  } restaurar{*this};
  Footer->Guardar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TProgresoRecalculo p;
  p.Comenzar = [this](int maximo) {
    ProgressBar1->setRange(0, maximo);
    ProgressBar1->setValue(0);
  };
  p.Paso = [this] {
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    // Lets the bar repaint between steps while the run is still going.
    QCoreApplication::processEvents();
  };
  p.Indeterminado = [this](bool si) {
    if (si) ProgressBar1->setRange(0, 0);  // marquee
    else ProgressBar1->setRange(0, 1);
    QCoreApplication::processEvents();
  };
  const TResultadoRecalculo r = EjecutarRecalculo(o, idFamilia, p, Now());
  if (!r.Correcto) MessageDlg(r.Titulo, r.Mensaje, mtError, mbOK);
}

int AbrirRecalcularStock(QWidget* owner) {
  TfrmRecalcularStock f(owner);
  return f.exec();
}
