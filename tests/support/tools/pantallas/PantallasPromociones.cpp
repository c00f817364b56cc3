// The promotions panel of the sale screen: with two promotions applied, and
// empty. The promotion editor: each kind page filled, with its summary.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>

#include "core/uContextoPOS.h"
#include "promotions/screens/uNuevaPromocion.h"
#include "promotions/screens/uPanelPromociones.h"
#include "support/tools/pantallas/Pantallas.h"
#include "ui/uKestrovaLiteComboBox.h"
#include "ui/uKestrovaLiteEdits.h"

namespace {

// Draws the promotions panel from an array of sums, and the promotion editor once per kind, from 0
// to 9. Editor does the common work: it fills the look-up tables in memory, sets the shared
// fields, themes and shows the form, and then calls a function that fills what is particular to
// the kind. That order matters, because the selectors have no entries to choose from until the
// form has been shown. Both builders write to the shared LocalPOS.
Currency Importe(int64_t centavos) { return Currency::FromRaw(centavos * 100); }

std::unique_ptr<QWidget> Panel(const PromocionesArray& sumas) {
  // Money with two decimals, as the company's default.
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  auto w = std::make_unique<TPanelPromociones>();
  w->setFixedSize(300, 320);
  CargarTema(w.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(w.get());
  // The sums go in after the theme. An empty array is accepted too, and is how the empty panel is
  // drawn.
  w->MostrarPanelPromocion(sumas);
  return w;
}

// A look-up list built in memory: the text columns named, one row per entry.
void Lista(TkbmMemTable& t, const std::vector<std::string>& columnas, const std::vector<std::vector<std::string>>& filas) {
  // Every column is text, so codes such as "1001" are stored as strings; values match columns by
  // position.
  for (const auto& c : columnas) t.AddFieldDef(c, TFieldType::ftString, 100);
  t.CreateTable();
  for (const auto& f : filas) {
    std::vector<TValor> v;
    for (const auto& x : f) v.push_back(TValor::Texto(x));
    t.AppendRecord(v);
  }
  t.First();
}

// The editor of a new promotion of the kind, with the lists of a small shop
// and the fields `llenar` fills; the lists are not read from a database.
std::unique_ptr<QWidget> Editor(int tipo, const std::function<void(TfrmNuevaPromocion&)>& llenar) {
  if (LocalPOS.iCantidadDecimales == 0) LocalPOS.iCantidadDecimales = 2;
  LocalPOS.iCantidadListasDePrecios = 3;
  auto f = std::make_unique<TfrmNuevaPromocion>();
  // Has to be off before the show below, which is when the lists are loaded.
  f->bCargarListasDesdeBase = false;
  // Gives the promotions table its columns but no row, as the promotion is a new one.
  for (const char* c : {"id", "iListaDePrecios", "bAplicaSobreElPrecio", "idSucursal", "sMediosPago"})
    f->Promociones.AddFieldDef(c, TFieldType::ftString, 36);
  f->Promociones.CreateTable();
  Lista(f->Clientes, {"id", "sCodCliente", "sRazonSocial", "sDomicilio"},
        {{"c1", "1", "Almacén Norte", "Mitre 12"}, {"c2", "2", "Bar Sur", "Belgrano 9"}});
  Lista(f->Productos, {"id", "sCodProducto", "sNombre"},
        {{"p1", "1001", "Gaseosa cola 1,5 l"}, {"p2", "1002", "Papas fritas 150 g"}});
  Lista(f->Familias, {"id", "sFamilia"}, {{"f1", "Bebidas"}, {"f2", "Snacks"}});
  Lista(f->TiposCliente, {"id", "sTipoCliente"}, {{"t1", "Mayorista"}, {"t2", "Minorista"}});
  Lista(f->TiposCondPago, {"id", "sDescripcion"}, {{"v1", "Contado"}});
  // The kind is chosen before the form is shown, since showing lays out the page for it.
  f->cbTipo->setCurrentIndex(tipo);
  f->edtDescripcion->setText("Promoción de verano");
  f->edtLeyendaTicket->setText("PROMO VERANO");
  f->dtpPromocionDesde->setDate(QDate(2026, 12, 1));
  f->dtpPromocionHasta->setDate(QDate(2027, 2, 28));
  f->edtHoraDesde->SetValue(9);
  // With the minutes below, the promotion ends at 21:30; it starts at 9.
  f->edtHoraHasta->SetValue(21);
  f->edtMinutosHasta->SetValue(30);
  f->chkDomingo->setChecked(false);
  // Entries 0 and 3 are dereferenced directly, so the list must already hold at least four when
  // the form has been constructed.
  f->ccbMediosPago->item(0)->setCheckState(Qt::Checked);
  f->ccbMediosPago->item(3)->setCheckState(Qt::Checked);
  CargarTema(f.get(), "Kestrova", TemaOscuro ? "Oscuro" : "Claro", 100);
  AplicarTema(f.get());
  // What the operator fills goes in once the form is up: showing it loads
  // the lists into the selectors and lays out the kind's page.
  f->show();
  // Kinds 3 to 9 tick this box; 0, 1 and 2 leave it as the form has it.
  if (tipo > 2) f->chkMediosPagoActivo->setChecked(true);
  // Runs while the form is visible and its selectors are loaded. An index set before the show
  // would find an empty selector.
  llenar(*f);
  f->hide();
  return f;
}

void AgregarPantallasPromociones(std::vector<TPantalla>& p) {
  p.push_back({"TPanelPromociones", [] {
                 PromocionesArray a;
                 // Importe takes cents and Currency keeps four decimals: 2500 becomes the raw
                 // value 250000, which is 25.00, and 45075 becomes 450.75.
                 SumarPromocionPanel(a, "6f1c-22", "2x1 en gaseosas", Importe(2500));
                 SumarPromocionPanel(a, "9a0b-11", "Martes 15 % en quesos", Importe(12100));
                 SumarPromocionPanel(a, "c4d2-33", "Segunda unidad al 50 % en panificados", Importe(45075));
                 return Panel(a);
               }});
  p.push_back({"TPanelPromociones_vacio", [] { return Panel({}); }});

  // The builders run after this function has returned, so they capture this helper by copy; a
  // reference to it would dangle.
  auto porcentaje = [](TfrmNuevaPromocion& f, double v) { f.edtPorcentaje->SetValue(v); };
  p.push_back({"TfrmNuevaPromocion_tipo0", [=] {
                 return Editor(0, [=](TfrmNuevaPromocion& f) {
                   f.cbCliente->setCurrentIndex(1);
                   porcentaje(f, 5);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo1", [=] {
                 return Editor(1, [=](TfrmNuevaPromocion& f) {
                   f.cbTipoMedioDePago->setCurrentIndex(1);
                   porcentaje(f, 10);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo2", [=] {
                 return Editor(2, [=](TfrmNuevaPromocion& f) {
                   f.edtMayorOIgual->SetValue(25000);
                   porcentaje(f, 8);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo3", [=] {
                 return Editor(3, [=](TfrmNuevaPromocion& f) {
                   f.edtProducto->setText("1001");
                   // The change handler is called directly with the edit it concerns, once the
                   // text is in. "1001" is the code of the "Gaseosa cola 1,5 l" row filled by
                   // Editor.
                   f.edtProductoChange(f.edtProducto);
                   // The second entry is selected before the value, and the 150 goes into the same
                   // edit that the other kinds use for their percentage.
                   f.cbPorcentajeOMonto->setCurrentIndex(1);
                   porcentaje(f, 150);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo4", [=] {
                 return Editor(4, [=](TfrmNuevaPromocion& f) {
                   // Three units of product "1002" with one as bonus; this kind sets no
                   // percentage.
                   f.edtCantidad->SetValue(3);
                   f.edtProducto->setText("1002");
                   f.edtProductoChange(f.edtProducto);
                   f.edtCantidadBonif->SetValue(1);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo5", [=] {
                 return Editor(5, [=](TfrmNuevaPromocion& f) {
                   f.edtCantidad->SetValue(1);
                   f.edtProducto->setText("1001");
                   f.edtProductoChange(f.edtProducto);
                   f.edtCantidad2->SetValue(1);
                   f.edtProducto2->setText("1002");
                   // One handler serves both product edits and is told by its argument which of
                   // them changed, so it is called once for each.
                   f.edtProductoChange(f.edtProducto2);
                   porcentaje(f, 20);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo6", [=] {
                 return Editor(6, [=](TfrmNuevaPromocion& f) {
                   f.edtCantidad->SetValue(6);
                   // The selector between product and family is set first, and the family is
                   // picked after it.
                   f.cbProductoFamilia->setCurrentIndex(1);
                   f.cbFamilias->setCurrentIndex(1);
                   porcentaje(f, 12);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo7", [=] {
                 return Editor(7, [=](TfrmNuevaPromocion& f) {
                   f.cbProductoFamilia->setCurrentIndex(3);
                   f.edtTextoPromocion->setText("VERANO");
                   porcentaje(f, 15);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo8", [=] {
                 return Editor(8, [=](TfrmNuevaPromocion& f) {
                   // The same three and one as kind 4, but with no product chosen.
                   f.edtCantidad->SetValue(3);
                   f.edtCantidadBonif->SetValue(1);
                 });
               }});
  p.push_back({"TfrmNuevaPromocion_tipo9", [=] {
                 return Editor(9, [=](TfrmNuevaPromocion& f) {
                   f.edtCantidad->SetValue(2);
                   f.cbUnidadesBultos->setCurrentIndex(1);
                   porcentaje(f, 4);
                 });
               }});
}

// Registers the builders at program start, one entry per kind plus the two panels.
const TRegistroPantallas registro(AgregarPantallasPromociones);

}  // namespace
