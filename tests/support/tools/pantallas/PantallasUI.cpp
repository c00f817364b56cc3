// The forms and controls of the ui library: message box, base form, input
// dialogs, keyboard and the compact control kit.
#include "support/tools/pantallas/Pantallas.h"

#include "ui/uInputnumbercode.h"
#include "ui/uKestrovaHeader.h"
#include "ui/uKestrovaLiteBarras.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"
#include "ui/uKestrovaLiteListBox.h"
#include "ui/uKestrovaLiteSearchBox.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uMessageDlg.h"
#include "ui/uPrepararFormulario.h"
#include "ui/uSeleccionarOpcion.h"
#include "ui/uformbase.h"
#include "ui/uinputquery.h"
#include "ui/ukeyboard.h"

namespace {

// Every entry pairs a drawing name with a lambda that builds and fills one form or control when it
// is called; nothing is created while the list is being filled. Whole forms are mostly made
// directly with make_unique and returned as their own type, message boxes come from
// PrepararMessageDlg, and most single controls go through Muestra, which takes a callback that
// fills the control by reference. The sample texts are fixed, so the content set here is the same
// on each run.
void AgregarPantallasUI(std::vector<TPantalla>& p) {
  p.push_back({"Tfrmmessagedlg", [] {
                 return PrepararMessageDlg("Confirmar", "¿Desea cerrar la caja del turno actual?", mtConfirmation,
                                           mbYes | mbNo, true);
               }});
  p.push_back({"Tfrmmessagedlg_aviso", [] {
                 return PrepararMessageDlg("Atención", "El precio del producto es cero.", mtWarning, mbOK, true);
               }});
  p.push_back({"Tfrmmessagedlg_error", [] {
                 // The adjacent literals join into a single string, so each piece but the last
                 // needs its trailing space to keep the words apart.
                 return PrepararMessageDlg(
                     "Error",
                     "No se pudo conectar con el servidor. Verifique la conexión a internet y vuelva a intentarlo; "
                     "las ventas se guardan en este equipo y se enviarán cuando vuelva la conexión. Si el problema "
                     "continúa, comuníquese con soporte técnico indicando el código de error que figura en el "
                     "registro.",
                     mtError, mbOK, true);
               }});
  p.push_back({"TfrmBase", [] {
                 auto f = std::make_unique<TfrmBase>();
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmInputNumberCode", [] {
                 auto f = std::make_unique<TfrmInputNumberCode>();
                 f->setWindowTitle("Supervisor");
                 f->Label1->setText("Ingrese el código de supervisor");
                 AplicarTemaFormulario(f.get());
                 f->edtNumber->setText("1234");
                 return f;
               }});
  p.push_back({"TfrmInputQuery", [] {
                 auto f = std::make_unique<TfrmInputQuery>();
                 f->setWindowTitle("Mesa");
                 // SetTexto gives the field its caption, while the value goes into the inner Edit:
                 // here "Nombre de la mesa" and "Terraza 4". The material edits below are filled
                 // the same way.
                 f->Edit->SetTexto("Nombre de la mesa");
                 f->Edit->Edit->setText("Terraza 4");
                 return f;
               }});
  p.push_back({"TfrmSeleccionarOpcion", [] {
                 auto f = std::make_unique<TfrmSeleccionarOpcion>();
                 f->setWindowTitle("Seleccione una Opción");
                 // The title is set twice because the window title belongs to the window frame,
                 // while Titulo is a control inside the form.
                 f->Titulo->SetCaption("Seleccione una Opción");
                 for (const char* o : {"1:Efectivo", "2:Tarjeta de débito", "3:Tarjeta de crédito", "4:QR"})
                   f->Lista->AddItem(o, o);
                 // Rows count from zero, so 1 selects "2:Tarjeta de débito". The items have to be
                 // in the list before this call.
                 f->Lista->Items->setCurrentRow(1);
                 return f;
               }});
  p.push_back({"TfrmKeyboard", [] {
                 auto f = std::make_unique<TfrmKeyboard>();
                 f->resize(650, 250);
                 return f;
               }});
  p.push_back({"TKestrovaLiteMaterialEdit", [] {
                 return Muestra<TKestrovaLiteMaterialEdit>(360, [](TKestrovaLiteMaterialEdit& e) {
                   e.SetTexto("Razón social");
                   e.Edit->setText("Almacén Don José");
                 });
               }});
  p.push_back({"TKestrovaLiteMaterialFloatSpinEdit", [] {
                 return Muestra<TKestrovaLiteMaterialFloatSpinEdit>(360, [](TKestrovaLiteMaterialFloatSpinEdit& e) {
                   e.SetTexto("Precio");
                   // The value is passed as a number, not as text, so its written form is left to
                   // the control.
                   e.EditNumero()->SetValue(1234.5);
                 });
               }});
  p.push_back({"TKestrovaLiteMaterialSpinEdit", [] {
                 return Muestra<TKestrovaLiteMaterialSpinEdit>(360, [](TKestrovaLiteMaterialSpinEdit& e) {
                   e.SetTexto("Cantidad");
                   e.EditNumero()->SetValue(3);
                 });
               }});
  p.push_back({"TKestrovaLiteComboBox", [] {
                 return Muestra<TKestrovaLiteComboBox>(360, [](TKestrovaLiteComboBox& c) {
                   // The two arguments differ here, a key and the text to read; the option and
                   // payment lists pass the same string for both.
                   c.AddItem("1", "Consumidor final");
                   c.AddItem("2", "Responsable inscripto");
                   c.setCurrentIndex(0);
                 });
               }});
  p.push_back({"TKestrovaLiteListBox", [] {
                 return Muestra<TKestrovaLiteListBox>(360, [](TKestrovaLiteListBox& l) {
                   for (const char* n : {"Efectivo", "Tarjeta de débito", "Tarjeta de crédito", "Mercado Pago", "QR"})
                     l.AddItem(n, n);
                   l.Items->setCurrentRow(2);
                   // Makes the list tall enough for its five rows plus 2 pixels: a row hint of 30
                   // gives 152. The 5 must match the number of names in the loop above, and the
                   // loop must run first, because Qt answers -1 for a row that does not exist. Row
                   // 0 stands for all the rows, so they are taken to be equally high.
                   l.setFixedHeight(5 * l.Items->sizeHintForRow(0) + 2);
                 });
               }});
  p.push_back({"TKestrovaLiteSearchBox", [] {
                 // The text is left empty on purpose of the drawing: Qt paints a placeholder only
                 // while the line has no text.
                 return Muestra<TKestrovaLiteSearchBox>(
                     420, [](TKestrovaLiteSearchBox& b) { b.Edit->setPlaceholderText("Buscar producto o código"); });
               }});
  p.push_back({"TKestrovaGroupBox", [] {
                 return Muestra<TKestrovaGroupBox>(420, [](TKestrovaGroupBox& g) {
                   g.SetCaption("Datos del cliente");
                   auto* capas = new QVBoxLayout(&g);
                   // The layout uses the group's own margins in place of the style's default ones.
                   capas->setContentsMargins(g.contentsMargins());
                   // The group is the parent and owns the edit, so nothing here has to delete it.
                   auto* e = new TKestrovaLiteMaterialEdit(&g);
                   e->SetTexto("C.U.I.T.");
                   e->Edit->setText("20-12345678-9");
                   capas->addWidget(e);
                 });
               }});
  p.push_back({"TKestrovaLiteFormHeader", [] {
                 return Muestra<TKestrovaLiteFormHeader>(420,
                                                         [](TKestrovaLiteFormHeader& h) { h.SetCaption("Clientes"); });
               }});
  // The callback is empty but still has to be passed; the footer gets no content from this entry.
  p.push_back({"TKestrovaLiteFormFooter",
               [] { return Muestra<TKestrovaLiteFormFooter>(520, [](TKestrovaLiteFormFooter&) {}); }});
  p.push_back({"TKestrovaHeader", [] {
                 // The header is made without Muestra, so its size is set here.
                 auto w = std::make_unique<TKestrovaHeader>();
                 w->resize(1180, 70);
                 w->btnPagar->show();
                 for (auto* b : {w->btnWebApps1, w->btnWebApps2, w->btnWebApps3}) b->setText("W");
                 // The explicit QWidget pointer fixes the lambda's return type, and the move is
                 // needed because a unique_ptr cannot be copied.
                 return std::unique_ptr<QWidget>(std::move(w));
               }});
}

// Built during static initialization, whose order between source files is not fixed, so the
// function passed here must not rely on another file's list. The unnamed namespace lets other
// files use the same name.
const TRegistroPantallas registro(AgregarPantallasUI);

}  // namespace
