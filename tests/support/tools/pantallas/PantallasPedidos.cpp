// The order forms: the line comment dialog with a typed comment, as the
// sale screen opens it for a line; the table-selection screen of twelve
// tables painted from a LAN table state (free, occupied, bill requested),
// and the table bar alone.
#include "core/uContextoPOS.h"
#include "orders/screens/uBarraMesas.h"
#include "orders/screens/uSeleccionaMesa.h"
#include "orders/screens/urengcomentarios.h"
#include "support/tools/pantallas/Pantallas.h"

namespace {

// Registers one builder per order screen; a widget is made when its builder is called. The
// builders set the shared LocalPOS first and then create the form, so values written by one
// drawing stay there for the next unless it puts them back. The table states are supplied by
// callbacks and a fixed JSON text in place of a real LAN.
void AgregarPantallasPedidos(std::vector<TPantalla>& p) {
  p.push_back({"TfrmRengComentarios", [] {
                 auto f = std::make_unique<TfrmRengComentarios>();
                 f->setWindowTitle("Comentario de Item");
                 f->Header->SetCaption("Ingrese un comentario para el Item:");
                 f->edtComentario->Edit->setText("sin sal, bien cocido");
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TfrmSeleccionaMesa", [] {
                 // Static because the returned form is built on this object and outlives the
                 // lambda.
                 static TPrincipalMesas principal;
                 principal.JsonMesasLAN =
                     R"({"pedidos":[{"imesa":2,"iestado":4,"rtotbruto":12500,"fecha":"2026-05-01T13:00:00.000Z"},)"
                     R"({"imesa":5,"iestado":7,"rtotbruto":8400,"fecha":"2026-05-01T12:30:00.000Z"}]})";
                 // Reports the same two tables, 2 and 5, as the JSON above, so both sources agree.
                 principal.EstadosBarra = [] {
                   return std::map<int, TEstadoMesa>{{2, TEstadoMesa::Ocupada}, {5, TEstadoMesa::CuentaPedida}};
                 };
                 LocalPOS.iCantidadDeMesas = 12;
                 LocalPOS.MostrarBarraDeMesas = true;
                 LocalPOS.HacerPedidosEnLAN = true;
                 auto f = std::make_unique<TfrmSeleccionaMesa>(principal);
                 f->ActualizarMesas();
                 // The LAN flag is needed for the update just made and is switched off again,
                 // because LocalPOS is shared with the drawings that follow.
                 LocalPOS.HacerPedidosEnLAN = false;
                 f->resize(760, 560);
                 AplicarTema(f.get());
                 return f;
               }});
  p.push_back({"TBarraMesas", [] {
                 // Sets its own count, since the twelve of the selection screen may still be in
                 // LocalPOS.
                 LocalPOS.iCantidadDeMesas = 20;
                 return Muestra<TBarraMesas>(600, [](TBarraMesas& b) {
                   b.Estados = [] {
                     return std::map<int, TEstadoMesa>{{3, TEstadoMesa::Ocupada},
                                                       {4, TEstadoMesa::CuentaPedida},
                                                       {7, TEstadoMesa::TotalCero}};
                   };
                 });
               }});
}

// Registers the builders while the program starts, before main runs.
const TRegistroPantallas registro(AgregarPantallasPedidos);

}  // namespace
