/*
 * Shows the deletion reasons in a one-column grid and hands back the id of the row the user
 * accepts. The form owns the reasons table, which is loaded when the form shows, so the id has to
 * be read after exec returns and before the form goes out of scope.
 */
#include "dialogs/screens/uMotivoEliminacion.h"

#include <QVBoxLayout>

#include "dialogs/uConsultaEliminados.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmMotivoEliminacion::TfrmMotivoEliminacion(QWidget* owner) : TfrmBase(owner) {
  QVBoxLayout* capas = PrepararDialogoLista(*this, "frmMotivoEliminacion", "Motivo de Eliminación");
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("MOTIVO DE ELIMINACIÓN");
  capas->addWidget(Header);
  ProductosGrid = GrillaDeUnaColumna(Motivos, "sMotivo", "MOTIVO", this);
  capas->addWidget(ProductosGrid, 1);
  Footer = new TKestrovaLiteFormFooter(this);
  Footer->setObjectName("Footer");
  Footer->Eliminar->hide();
  capas->addWidget(Footer);
  const TAccionesDialogo acciones = CrearAccionesDialogo(
      this, [this] { actGrabarExecute(); }, [this] { actCancelarExecute(); },
      {.CaptionAceptar = "OK", .CaptionCancelar = "Cancelar", .Footer = Footer});
  actGrabar = acciones.Aceptar;
  actCancelar = acciones.Cancelar;
  ProductosGrid->AlPulsarEnter(actGrabar);
}

void TfrmMotivoEliminacion::FormShow() {
  CargarMotivosEliminacion(Motivos);
  // The constructor built the grid before the reasons were loaded, so it has to reload once the
  // rows are in.
  ProductosGrid->Recargar();
  ProductosGrid->setFocus();
}

void TfrmMotivoEliminacion::actGrabarExecute() { done(mrOk); }
void TfrmMotivoEliminacion::actCancelarExecute() { done(mrCancel); }

int ElegirMotivoEliminacion(std::string& idMotivo, QWidget* owner) {
  TfrmMotivoEliminacion f(owner);
  AplicarTemaFormulario(&f);
  // Accepting with a closed or empty table counts as a cancel, and idMotivo then keeps the
  // caller's value.
  if (f.exec() != mrOk || !f.Motivos.Active() || f.Motivos.IsEmpty()) return mrCancel;
  idMotivo = f.Motivos.FieldByName("id").AsString();
  return mrOk;
}
