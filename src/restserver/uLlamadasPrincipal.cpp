// The connection thread's synchronised calls into the main window: each
// method runs one entry point of EnlacesServidor on the main thread with the
// values the handler left in the connection's fields, and waits for it.
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uEscrituraPedidosHTTP.h"
#include "restserver/uhttp.h"

// Hooks may be left unset: each is tested before it is called, so a method whose hook is missing
// simply does less.
TEnlacesServidor EnlacesServidor;

namespace {

// Runs the hook on the main thread when it is installed.
template <typename F, typename... A>
void EnPrincipal(const F& enlace, A&&... argumentos) {
  // Tested on the calling thread, so a missing hook costs no trip to the main thread.
  if (!enlace) return;
  // Capturing by reference holds because the caller waits here; if the call returned early,
  // arguments such as a temporary string would be gone before the hook ran.
  SincronizarEnPrincipal([&] { enlace(argumentos...); });
}

}  // namespace

void TTCPHttpThrd::RefrescarMesasEnMain() { EnPrincipal(EnlacesServidor.RefrescarMesas); }

void TTCPHttpThrd::RefrescarMesasConPedidosEnMain() {
  // Both hooks run in one trip, the tables before the customer display, and either may be missing
  // without stopping the other.
  SincronizarEnPrincipal([] {
    if (EnlacesServidor.RefrescarMesasConPedidos) EnlacesServidor.RefrescarMesasConPedidos();
    if (EnlacesServidor.BroadcastCustomerDisplay) EnlacesServidor.BroadcastCustomerDisplay("uhttp");
  });
}

void TTCPHttpThrd::NotificarCambioPedidosEnMain() { EnPrincipal(EnlacesServidor.NotificarCambioPedidos); }

void TTCPHttpThrd::AvisarPantallaClienteEnMain() {
  EnPrincipal(EnlacesServidor.BroadcastCustomerDisplay, std::string("uhttp"));
}

void TTCPHttpThrd::RefrescarDeliveryEnMain() { EnPrincipal(EnlacesServidor.RefrescarDelivery); }

void TTCPHttpThrd::ActualizarMesaEnMain() {
  // The closure carries its own copy of the table number and does not depend on the connection's
  // field.
  const int mesa = iMesa;
  SincronizarEnPrincipal([mesa] {
    LogMesa(mesa, "ActualizarMesaEnMain", "Endpoint");
    // The table is reloaded before its lines are printed; keep this order so that printing follows
    // the reload.
    if (EnlacesServidor.RecargarMesa) EnlacesServidor.RecargarMesa(mesa);
    if (LocalPOS.UsarImpresoraPOSComanda && EnlacesServidor.ImprimirLineaPorPOSComanda)
      EnlacesServidor.ImprimirLineaPorPOSComanda(mesa);
  });
}

void TTCPHttpThrd::CerrarMesaEnMain() {
  const int mesa = iMesa;
  SincronizarEnPrincipal([mesa] {
    LogMesa(mesa, "CerrarMesaEnMain", "Endpoint");
    if (EnlacesServidor.CerrarMesaPrecuenta) EnlacesServidor.CerrarMesaPrecuenta(mesa);
  });
}

void TTCPHttpThrd::CierreDeMesa() {
  const int mesa = iMesa;
  SincronizarEnPrincipal([mesa] {
    LogMesa(mesa, "CierreDeMesa", "Endpoint");
    if (EnlacesServidor.CierreDeMesa) EnlacesServidor.CierreDeMesa(mesa);
  });
}

void TTCPHttpThrd::BorrarPedidoDeMesa() {
  const int mesa = iMesa;
  SincronizarEnPrincipal([mesa] {
    LogMesa(mesa, "BorrarPedidoDeMesa", "Endpoint");
    // The deletion comes first, so the selection screen and the display are told about the table
    // after its order is gone.
    if (EnlacesServidor.BorrarPedidoDeMesa) EnlacesServidor.BorrarPedidoDeMesa(mesa, 0);
    if (EnlacesServidor.ActualizarMesaSeleccion) EnlacesServidor.ActualizarMesaSeleccion(mesa);
    if (EnlacesServidor.BroadcastCustomerDisplay) EnlacesServidor.BroadcastCustomerDisplay("http");
  });
}

// The handler must have set sIdPedido before this call, as there is no parameter for it.
void TTCPHttpThrd::BorrarPedidoEnMain() { EnPrincipal(EnlacesServidor.BorrarPedido, sIdPedido); }

void TTCPHttpThrd::AvisoCampanaMesaEnMain() { EnPrincipal(EnlacesServidor.AvisoCampanaMesa, iMesa); }

void TTCPHttpThrd::AvisoNuevoPedidoEnMain() { EnPrincipal(EnlacesServidor.AvisoNuevoPedido); }

void TTCPHttpThrd::AvisoNuevoPedidoPOSEnMain() { EnPrincipal(EnlacesServidor.AvisoNuevoPedidoPOS); }

void TTCPHttpThrd::AsignarTablaEnMemoria() {
  // The hook gets the connection's own field, not a copy made here, which holds while this thread
  // waits.
  EnPrincipal(EnlacesServidor.AsignarTablaEnMemoria, sProductosModificados);
}
