#include "dialogs/screens/uMotivoEliminacion.h"

#include <QVBoxLayout>

#include "dialogs/uConsultaEliminados.h"
#include "ui/uAccionesDialogo.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"

TfrmMotivoEliminacion::TfrmMotivoEliminacion(QWidget* owner) : TfrmBase(owner) {
  setObjectName("frmMotivoEliminacion");
  setWindowTitle("Motivo de Eliminación");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(679, 328);
  auto* capas = new QVBoxLayout(this);
  capas->setContentsMargins(0, 0, 0, 0);
  capas->setSpacing(0);
  Header = new TKestrovaLiteFormHeader(this);
  Header->setObjectName("Header");
  Header->SetCaption("MOTIVO DE ELIMINACIÓN");
  capas->addWidget(Header);
  ProductosGrid = new TGrillaLista("ProductosGrid", Motivos, {{"sMotivo", "MOTIVO"}}, this);
  QFont letra = ProductosGrid->font();
  letra.setPixelSize(16);
  ProductosGrid->setFont(letra);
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
  ProductosGrid->Recargar();
  ProductosGrid->setFocus();
}

void TfrmMotivoEliminacion::actGrabarExecute() { done(mrOk); }
void TfrmMotivoEliminacion::actCancelarExecute() { done(mrCancel); }

int ElegirMotivoEliminacion(std::string& idMotivo, QWidget* owner) {
  TfrmMotivoEliminacion f(owner);
  AplicarTemaFormulario(&f);
  if (f.exec() != mrOk || !f.Motivos.Active() || f.Motivos.IsEmpty()) return mrCancel;
  idMotivo = f.Motivos.FieldByName("id").AsString();
  return mrOk;
}
