// The sale-side dialogs of subsystem 21 (department item, price check,
// product lists, cash movement, table button editor) and the quick-access
// tile in its kinds.
#include <QDir>
#include <QGridLayout>
#include <filesystem>

#include "dialogs/screens/uConsultaDePrecios.h"
#include "dialogs/screens/uEditarBotonDeMesa.h"
#include "dialogs/screens/uListas.h"
#include "dialogs/screens/uNuevoMovCaja.h"
#include "dialogs/screens/uNuevoRubro.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uAccesosRapidosButton.h"
#include "ui/uControlesRegistrados.h"
#include "ui/uMesaButton.h"
#include "ui/uPrepararFormulario.h"

namespace {

// Builds the sale-side dialogs and a grid of quick-access tiles. Two dialogs take their products
// from one static table, which is created on first use, rewound on every call and still alive
// after the builders return. The product lists dialog also works on a file and is driven through
// its own handlers instead of being filled from outside. The dialogs are themed one by one, while
// the tiles sit on a bare widget that is themed once they are all in place.
TkbmMemTable& ProductosMuestra() {
  static TkbmMemTable t;
  if (!t.Active()) {
    for (const char* c : {"id", "sCodProducto", "sNombre"}) t.AddFieldDef(c, TFieldType::ftString, 100);
    for (const char* c : {"rPrecioU", "rStock"}) t.AddFieldDef(c, TFieldType::ftFloat);
    t.CreateTable();
    t.AppendRecord({TValor::Texto("p1"), TValor::Texto("100"), TValor::Texto("Agua mineral 500 ml"), TValor::Real(850),
                    TValor::Real(24)});
    t.AppendRecord({TValor::Texto("p2"), TValor::Texto("200"), TValor::Texto("Azucar 1 kg"), TValor::Real(1200),
                    TValor::Real(10)});
  }
  t.First();
  return t;
}

void AgregarDialogosVenta(std::vector<TPantalla>& p) {
  p.push_back({"TfrmNuevoRubro", [] {
                 auto f = std::make_unique<TfrmNuevoRubro>();
                 AplicarTemaFormulario(f.get());
                 // Loads the sample rows into the dialog's own table, so that moving through them
                 // there does not move the shared cursor. First then puts the dialog on the first
                 // product.
                 f->Productos.LoadFromDataSet(ProductosMuestra(), true);
                 f->Productos.First();
                 return f;
               }});
  p.push_back({"TfrmConsultaDePrecios", [] {
                 auto f = std::make_unique<TfrmConsultaDePrecios>();
                 AplicarTemaFormulario(f.get());
                 f->edtProducto->Edit->setText("agua");
                 // The answer is typed in and not looked up, so the first price has to agree by
                 // hand with the 850 of the sample row.
                 f->lblPrecio->setText("Agua mineral 500 ml $850,00\nLista 1 $850,00\nLista 2 $900,00");
                 return f;
               }});
  p.push_back({"TfrmListas", [] {
                 const std::string archivo = (QDir::tempPath() + "/pantallas_listas.json").toStdString();
                 // A file left by an interrupted run would bring its lists into the dialog, so it
                 // goes before the form receives the path. A missing file is no error for remove,
                 // but one that cannot be deleted makes it throw.
                 std::filesystem::remove(archivo);
                 auto f = std::make_unique<TfrmListas>(ProductosMuestra(), nullptr, archivo);
                 for (const char* n : {"Bebidas", "Almacén"}) {
                   // The handler on the next line takes the name from this box, so the text has to
                   // be set before each call.
                   f->edtListas->Edit->setText(n);
                   f->btnAddListaClick();
                 }
                 // Index 0 is taken without a check, which holds only because the loop above has
                 // already added lists.
                 f->BotonesListas()[0]->Accion->trigger();
                 // The list is selected before the simulated double click, so that the current
                 // product goes into Bebidas.
                 f->SeleccionarLista("Bebidas");
                 f->ProductosGridDblClick();
                 AplicarTemaFormulario(f.get());
                 // Removed again once the last list action is done, so that the next drawing
                 // starts without lists.
                 std::filesystem::remove(archivo);
                 return f;
               }});
  p.push_back({"TfrmNuevoMovCaja", [] {
                 auto f = std::make_unique<TfrmNuevoMovCaja>();
                 f->setWindowTitle("Movimiento de Caja: Egresos");
                 AplicarTemaFormulario(f.get());
                 return f;
               }});
  p.push_back({"TfrmEditarBotonDeMesa", [] {
                 auto f = std::make_unique<TfrmEditarBotonDeMesa>();
                 AplicarTemaFormulario(f.get());
                 return f;
               }});
  p.push_back({"TAccesosRapidosButton", [] {
                 auto w = std::make_unique<QWidget>();
                 // Giving the layout its widget makes w the owner of the layout as well as of the
                 // tiles, so returning w hands over everything.
                 auto* rejilla = new QGridLayout(w.get());
                 const std::pair<int, const char*> tiles[] = {
                     {TPanelItem::tpProducto, "Coca Cola 500 ml"}, {TPanelItem::tpCliente, "Consumidor Final"},
                     {TPanelItem::tpFamilia, "Bebidas"},          {TPanelItem::tpEgreso, "Egresos"},
                     {TPanelItem::tpIngreso, "Ingresos"},         {TPanelItem::tpRubro, "Almacén"},
                 };
                 int i = 0;
                 for (const auto& [tipo, caption] : tiles) {
                   auto* t = new TAccesosRapidosButton(w.get());
                   t->setFixedSize(92, 92);
                   t->setText(caption);
                   // The test on i is true for the first tile only, so that one alone is drawn
                   // with the flag set.
                   const TPanelItem item(caption, "x", "", caption, 0, i == 0, tipo, "");
                   t->SetPanelItem(&item);
                   // Fills the grid three to a row: the fifth tile has i = 4 and lands in row 1,
                   // column 1.
                   rejilla->addWidget(t, i / 3, i % 3);
                   ++i;
                 }
                 CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
                 return w;
               }});
}

const TRegistroPantallas registro(AgregarDialogosVenta);

}  // namespace
