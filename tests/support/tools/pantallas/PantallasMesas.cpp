// The table dialogs: the bill split of a table of four sub-accounts with
// some units moved, the sub-account chooser, the table change dialog, the
// table QR code of table 7 and the table assignment of two waiters.
#include "core/uContextoPOS.h"
#include "orders/screens/uasignarmesas.h"
#include "orders/screens/ucambiodemesa.h"
#include "orders/screens/uimprimirqrmesas.h"
#include "orders/screens/useleccionacuenta.h"
#include "orders/screens/usepararcuenta.h"
#include "platform/TkbmMemTable.h"
#include "support/tools/pantallas/Pantallas.h"

#include <QComboBox>
#include <QSpinBox>

#include <tuple>

namespace {

// Registers five table dialogs, each built by its own lambda: make the form, put its sample state
// in by hand, apply the theme, return it. The QR and assignment dialogs also depend on the global
// LocalPOS, which their lambdas write before constructing the form. Both write iCantidadDeMesas,
// with 20 and 8, so each sets its own value and the order in which they are built does not matter.
void AgregarPantallasMesas(std::vector<TPantalla>& p) {
  p.push_back({"TfrmSepararCuenta", [] {
                 auto f = std::make_unique<TfrmSepararCuenta>();
                 // Goes before the entries are assigned, so that showing the form is not meant to
                 // load over them.
                 f->CargarAlMostrar = false;
                 f->CantidadCuentas = 3;
                 // The text repeats the quantity held in the fourth value, as in "1.50 X" and 1.5;
                 // nothing here keeps the two in step.
                 const TProducto mila{"1 X Milanesa napolitana", "m", 9500, 1, "i1"};
                 const TProducto papas{"1.50 X Papas fritas", "p", 3000, 1.5, "i2"};
                 // A unit is an entry of its own: mila is twice in the first list and once in the
                 // second, all with id "i1". The fraction of papas stays one entry, and the third
                 // list is empty.
                 f->Entradas = {{mila, mila, papas}, {mila}, {}};
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmSeleccionaCuenta", [] {
                 auto f = std::make_unique<TfrmSeleccionaCuenta>();
                 f->CargarAlMostrar = false;
                 for (int c : {0, 1, 2}) f->AgregarBoton(c);
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmCambioDeMesa", [] {
                 auto f = std::make_unique<TfrmCambioDeMesa>();
                 f->CargarAlMostrar = false;
                 for (const char* m : {"1", "3", "4", "6"}) f->cbMesaDestino->addItem(m);
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmQRMesas", [] {
                 LocalPOS.iCantidadDeMesas = 20;
                 LocalPOS.sDominio = "demo";
                 LocalPOS.idDeposito = "1";
                 auto f = std::make_unique<TfrmQRMesas>();
                 f->IPLocal = "192.168.0.10";
                 // Comes after IPLocal because a spin box signals a new value at once, and
                 // whatever listens would find the address already set.
                 f->seMesa->setValue(7);
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmAsignarMesas", [] {
                 static TkbmMemTable vendedores;
                 // Keeps the static table from being defined and filled again when the dialog is
                 // built a second time.
                 if (!vendedores.Active()) {
                   for (const char* c : {"id", "sApellido", "sNombre", "bActivo"})
                     vendedores.AddFieldDef(c, TFieldType::ftString, 60);
                   vendedores.CreateTable();
                   vendedores.Open();
                   for (const auto& [id, ap, no] : {std::tuple{"v1", "Paz", "Ana"}, {"v2", "Ruiz", "Luis"}}) {
                     vendedores.Append();
                     vendedores.FieldByName("id").SetAsString(id);
                     vendedores.FieldByName("sApellido").SetAsString(ap);
                     vendedores.FieldByName("sNombre").SetAsString(no);
                     vendedores.FieldByName("bActivo").SetAsString("T");
                     vendedores.Post();
                   }
                 }
                 LocalPOS.iCantidadDeMesas = 8;
                 // The path names a folder that is not expected to exist, so the assignments drawn
                 // are those made in the next line and not saved ones.
                 auto f = std::make_unique<TfrmAsignarMesas>(vendedores, "/nonexistent/_asignarmesas.json");
                 // Tables 3 and 5 lie within the 8 set above. Waiter "v2" gets none, so the dialog
                 // shows a waiter with tables and one without.
                 f->AsignacionMesas.Asignar("v1", {3, 5});
                 // The assignment was made on the data behind the form, so the lists are refreshed
                 // after it.
                 f->RefrescarListas();
                 AplicarTema(f.get());
                 return f;
               }});
}

const TRegistroPantallas registro(AgregarPantallasMesas);

}  // namespace
