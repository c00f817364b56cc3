// The shared dialogs of the ui library: notice box, dynamic form, quantity
// and legend prompt, colour picker, record information and the guided tour.
#include "support/tools/pantallas/Pantallas.h"

#include "platform/TkbmMemTable.h"
#include "ui/uAviso.h"
#include "ui/uColorPicker.h"
#include "ui/uDynForm2.h"
#include "ui/uInfoUsuarios.h"
#include "ui/uInputNumberCode2.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uOnboarding.h"
#include "ui/uPrepararFormulario.h"

namespace {

// The dynamic form's record: one comment row of the catalogue.
TkbmMemTable& Comentarios() {
  // Static because the dynamic form is given its address and is still in use after the builder
  // returns. The columns and the row are created on the first call only.
  static TkbmMemTable t;
  if (!t.Active()) {
    t.AddFieldDef("id", TFieldType::ftString, 36);
    t.AddFieldDef("sComentario", TFieldType::ftString, 100);
    t.AddFieldDef("iOrden", TFieldType::ftInteger);
    t.AddFieldDef("rRecargo", TFieldType::ftFloat);
    t.AddFieldDef("idTipo", TFieldType::ftString, 36);
    t.AddFieldDef("bActivo", TFieldType::ftString, 1);
    t.AddFieldDef("bFavorito", TFieldType::ftString, 1);
    t.CreateTable();
    // The values follow the order of the definitions above: 3 goes to iOrden, 12.5 to rRecargo and
    // t1 to idTipo.
    t.AppendRecord({TValor::Texto("c1"), TValor::Texto("Sin sal"), TValor::Entero(3), TValor::Real(12.5),
                    TValor::Texto("t1"), TValor::Texto("T"), TValor::Texto("T")});
  }
  // Runs on every call, since the table is shared by all drawings and the cursor may have been
  // moved by an earlier form.
  t.First();
  return t;
}

void AgregarDialogosCompartidos(std::vector<TPantalla>& p) {
  p.push_back({"TfrmAviso", [] {
                 auto f = std::make_unique<TfrmAviso>();
                 AplicarTemaFormulario(f.get());
                 // The form's own theming comes after the general one, so that its settings are
                 // the ones that remain.
                 f->AplicarTema();
                 f->lblInfo->setText("Recalculando stock...");
                 // The handler is called directly, so no time has to pass and no event loop has to
                 // run.
                 f->tmrWaitTimer();  // the OK button offered after the wait
                 return f;
               }});
  p.push_back({"TfrmDynForm2", [] {
                 auto f = std::make_unique<TfrmDynForm2>();
                 // The second argument names a column of Comentarios(), except for lblTipo, which
                 // has none there. The numbers 0 to 7 are each used once but not in the order of
                 // the calls: lblTipo is added fifth and carries 1, ahead of the 2 of sComentario.
                 f->AgregarItem(new TDynFormItem("c1", "id", 0, false, true));
                 f->AgregarItem(new TDynFormItem("Comentario", "sComentario", 2, true, true));
                 f->AgregarItem(new TDynFormItem("Orden", "iOrden", 3, false, true));
                 f->AgregarItem(new TDynFormItem("Recargo", "rRecargo", 4, false, true));
                 f->AgregarItem(new TDynFormItem("Tipo de comentario", "lblTipo", 1, false, true));
                 f->AgregarItem(new TDynFormItem("Tipo", "idTipo", 5, false, true, 2));
                 f->AgregarItem(new TDynFormItem("Activo", "bActivo", 6, false, true));
                 f->AgregarItem(new TDynFormItem("T", "bFavorito", 7, false, true));
                 // Has to follow the last AgregarItem and come before BuscarControl, which can
                 // find a control only once it has been built.
                 f->Construir("Comentario", &Comentarios(), 0);
                 // The cast gives null when the control is missing or of another class, and the
                 // combo is then left alone. Index 0 is t1, the same value the sample record holds
                 // in idTipo.
                 if (auto* c = qobject_cast<TKestrovaLiteComboBox*>(f->BuscarControl("idTipo"))) {
                   c->AddItem("t1", "Cocina");
                   c->AddItem("t2", "Barra");
                   c->setCurrentIndex(0);
                 }
                 return f;
               }});
  p.push_back({"TfrmInputNumberCode2", [] {
                 auto f = std::make_unique<TfrmInputNumberCode2>();
                 f->setWindowTitle("Leyenda Impresión");
                 f->Label1->setText("Ingrese la cantidad y la leyenda para la impresión:");
                 AplicarTemaFormulario(f.get());
                 f->edtNumber->Edit->setText("2");
                 f->edtText->Edit->setText("SIN SAL");
                 return f;
               }});
  p.push_back({"TfrmColorPicker", [] {
                 auto f = std::make_unique<TfrmColorPicker>();
                 AplicarTemaFormulario(f.get());
                 // Takes the fourth swatch without a bounds check, so the constructor must have
                 // made at least four.
                 f->ElegirColor(f->Swatches[3]);
                 return f;
               }});
  p.push_back({"TfrmInfoUsuarios", [] {
                 auto f = std::make_unique<TfrmInfoUsuarios>();
                 AplicarTema(f.get());
                 // The Z marks UTC, and the hour is chosen close to midnight: in a zone three
                 // hours behind, 02:30 on 2 January is 23:30 on 1 January, so a conversion to
                 // local time changes the date too.
                 f->Label1->setText(QString::fromStdString(TextoCreacionRegistro("admin", "2024-01-02T02:30:00.000Z")));
                 f->Label2->setText(QString::fromStdString(TextoModificacionRegistro("", "")));
                 return f;
               }});
  p.push_back({"TfrmOnboarding", [] {
                 auto f = std::make_unique<TfrmOnboarding>();
                 // Leaves the freeing of the list created below to the form, as nothing here
                 // deletes it.
                 f->LiberarPasos = true;
                 f->Pasos = new TOnboardingList();
                 // The five steps are blank and serve only for the count. PasoActual starts from
                 // zero, so 1 is the second step and agrees with the "2 de 5" typed below.
                 // ActualizarBotones comes last because it needs both the list and the position.
                 for (int i = 0; i < 5; ++i)
                   f->Pasos->Agregar(std::make_unique<TOnboardingStep>("", nullptr, false, false, nullptr, ""));
                 f->PasoActual = 1;
                 f->lblTexto->setText("Para agregar un producto haga clic en el botón Agregar Producto.\n2 de 5");
                 f->lblBottom->hide();
                 f->ActualizarBotones();
                 return f;
               }});
}

const TRegistroPantallas registro(AgregarDialogosCompartidos);

}  // namespace
