// The waiter-app pairing dialog: one waiter paired, two waiting, listening.
#include <QLabel>

#include <tuple>

#include "orders/screens/uEmparejarAppMeseros.h"
#include "platform/TkbmMemTable.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Builds the pairing dialog on demand over a small waiter table kept in memory, and hands the
// builder to the screen registry. The table is static, so it outlives the form that is returned,
// and its rows are written on the first run alone.
void AgregarPantallasEmparejamiento(std::vector<TPantalla>& p) {
  p.push_back(
      {"TfrmEmparejarAppMeseros", [] {
         static TkbmMemTable vendedores;
         // Active() turns true with the Open() below; without this test a second run would add the
         // same fields and waiters again.
         if (!vendedores.Active()) {
           for (const char* c : {"id", "sCodVendedor", "sApellido", "sNombre", "sCodigoEmparejamiento"})
             vendedores.AddFieldDef(c, TFieldType::ftString, 60);
           vendedores.CreateTable();
           vendedores.Open();
           for (const auto& [id, ap, no, codigo] :
                {std::tuple{"v1", "Paz", "Ana", "4821"}, {"v2", "Ruiz", "Luis", ""}, {"v3", "Sosa", "Marta", ""}}) {
             vendedores.Append();
             vendedores.FieldByName("id").SetAsString(id);
             vendedores.FieldByName("sCodVendedor").SetAsString(id);
             vendedores.FieldByName("sApellido").SetAsString(ap);
             vendedores.FieldByName("sNombre").SetAsString(no);
             vendedores.FieldByName("sCodigoEmparejamiento").SetAsString(codigo);
             vendedores.Post();
           }
         }
         auto f = std::make_unique<TfrmEmparejarAppMeseros>(vendedores);
         // Turned off before the form is handed back, hence before any show; the light and the
         // status text are then set by hand.
         f->EscucharAlMostrar = false;
         f->ShapeEstado->setStyleSheet("background:#00C000; border-radius:9px;");
         f->lblEstadoServer->setText("Esperando dispositivos...");
         AplicarTema(f.get());
         return f;
       }});
}

// The constructor runs during static initialisation. No other file can refer to this object, so a
// linker taking files from a static library could drop it.
const TRegistroPantallas registro(AgregarPantallasEmparejamiento);

}  // namespace
