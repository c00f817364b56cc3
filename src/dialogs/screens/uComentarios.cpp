#include "dialogs/screens/uComentarios.h"

#include <QVBoxLayout>

#include <exception>
#include <memory>

#include "core/globales.h"
#include "data/uRegistrosLocales.h"
#include "data/uTablasMemoria.h"
#include "dialogs/uConsultaEliminados.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uDynForm2.h"
#include "ui/uEjecutarAccion.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmComentarios::TfrmComentarios(QWidget* owner) : TfrmBase(owner) {
  QVBoxLayout* capas = PrepararDialogoLista(*this, "frmComentarios", "Comentarios");
  KestrovaLiteFormHeader1 = new TKestrovaLiteFormHeader(this);
  KestrovaLiteFormHeader1->setObjectName("KestrovaLiteFormHeader1");
  KestrovaLiteFormHeader1->SetCaption("COMENTARIOS");
  sbAgregarPromocion = new QToolButton(KestrovaLiteFormHeader1);
  sbAgregarPromocion->setObjectName("sbAgregarPromocion");
  sbAgregarPromocion->setText("+");
  sbAgregarPromocion->setToolTip("Nuevo Comentario");
  sbEditarPromocion = new QToolButton(KestrovaLiteFormHeader1);
  sbEditarPromocion->setObjectName("sbEditarPromocion");
  sbEditarPromocion->setText("✎");
  sbEditarPromocion->setToolTip("Editar Comentario");
  if (auto* fila = qobject_cast<QBoxLayout*>(KestrovaLiteFormHeader1->layout())) {
    fila->addWidget(sbAgregarPromocion);
    fila->addWidget(sbEditarPromocion);
  }
  capas->addWidget(KestrovaLiteFormHeader1);
  // The column layout of the local table, before the first load.
  CreaEstructura("Comentarios", Comentarios, TFaltaDeModelo::LaCubreQuienLlama);
  ProductosGrid = GrillaDeUnaColumna(Comentarios, "sComentario", "COMENTARIO", this);
  capas->addWidget(ProductosGrid, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  const auto accion = [this](void (TfrmComentarios::*f)()) {
    return [this, f] { EjecutarAccion("TfrmComentarios", [this, f] { (this->*f)(); }); };
  };
  const TAccionesDialogo acciones =
      CrearAccionesDialogo(this, accion(&TfrmComentarios::actGrabarExecute),
                           accion(&TfrmComentarios::actCancelarExecute),
                           {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  ProductosGrid->AlPulsarEnter(actGrabar);
  connect(sbAgregarPromocion, &QToolButton::clicked, this, accion(&TfrmComentarios::sbAgregarPromocionClick));
  connect(sbEditarPromocion, &QToolButton::clicked, this, accion(&TfrmComentarios::sbEditarPromocionClick));
}

void TfrmComentarios::FormShow() {
  Cargar();
  ProductosGrid->setFocus();
}

void TfrmComentarios::Cargar() {
  CargarComentarios(Comentarios);
  ProductosGrid->Recargar();
}

void TfrmComentarios::actGrabarExecute() { done(mrOk); }
void TfrmComentarios::actCancelarExecute() { done(mrCancel); }

void TfrmComentarios::sbAgregarPromocionClick() { Editar(true); }

void TfrmComentarios::sbEditarPromocionClick() {
  if (!Comentarios.Active() || Comentarios.IsEmpty()) return;
  Editar(false);
}

void TfrmComentarios::Editar(bool nuevo) {
  Comentarios.DisableControls();
  try {
    TfrmDynForm2 f(this);
    if (nuevo) f.AgregarItem(std::make_unique<TDynFormItem>(NuevoGUID(), "id", 0, false, true, 1));
    f.AgregarItem(std::make_unique<TDynFormItem>("Comentario", "sComentario", 2, true, true, 1));
    f.Construir(nuevo ? "Nuevo Comentario" : "Editar Comentario", &Comentarios, nuevo ? 1 : 0);
    Comentarios.EnableControls();
    if (f.exec() == mrOk) {
      std::string error;
      const bool guardado = nuevo ? AgregarRegistro("Comentarios", "id", Comentarios, error)
                                  : ActualizarRegistro("Comentarios", "id", Comentarios, error);
      if (!guardado) MessageDlg("Error", "Error guardando el Comentario: \n" + error, mtError, mbOK);
    }
  } catch (const std::exception& e) {
    if (Comentarios.ControlsDisabled()) Comentarios.EnableControls();
    MessageDlg("Error", std::string("Error guardando el Comentario: \n") + e.what(), mtError, mbOK);
  }
  Cargar();
}

bool ElegirComentario(std::string& comentario, QWidget* owner) {
  TfrmComentarios f(owner);
  AplicarTemaFormulario(&f);
  if (f.exec() != mrOk || !f.Comentarios.Active() || f.Comentarios.IsEmpty()) return false;
  comentario = f.Comentarios.FieldByName("sComentario").AsString();
  return true;
}
