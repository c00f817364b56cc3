/*
 * Holds the worker threads of the outside order feeds and connects them to the window through hook
 * structs. InstalarEnlacesFeedsPedidos only stores functions, so it can run before there is a
 * thread; IniciarFeedsPedidos creates and starts the threads, and DetenerFeedsPedidos ends them.
 * The three global pointers are the shared state, tested for null by the start, the stop and the
 * sync request alike.
 */
#include "shell/enlaces/uEnlacesFeedsPedidos.h"

#include <initializer_list>
#include <memory>

#include "orders/uEnlacesPlataformaDelivery.h"
#include "orders/uPedidosYa.h"
#include "orders/uProductosTiendaNube.h"
#include "orders/uTiendaNube.h"
#include "platform/TkbmMemTable.h"
#include "restserver/uEnlacesServidor.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"

namespace {

std::unique_ptr<TPedidosYaThread> gPedidosYa;
std::unique_ptr<TTiendaNube> gOrdenesTienda;
std::unique_ptr<TProductosTiendaNube> gProductosTienda;

// The id of the current row of the window's sellers table; "" when it has
// none.
std::string VendedorDeVentana() {
  TfrmMain* v = VentanaPrincipal();
  TkbmMemTable* t = v ? v->TablaEnMemoria("Vendedores") : nullptr;
  if (t == nullptr || !t->Active() || t->IsEmpty() || t->FindField("id") == nullptr) return "";
  return t->FieldByName("id").AsString();
}

void Iniciar() {
  if (!gPedidosYa) {
    gPedidosYa = std::make_unique<TPedidosYaThread>();
    // The callbacks are set before Start, so the thread cannot run without them.
    gPedidosYa->VendedorActual = VendedorDeVentana;
    // The server hook is looked up at each notice, so one installed after the start is still used
    // and an empty one is skipped.
    gPedidosYa->Aviso = [] {
      if (EnlacesServidor.AvisoNuevoPedidoPOS) EnlacesServidor.AvisoNuevoPedidoPOS();
    };
    gPedidosYa->Start();
  }
  if (!gOrdenesTienda) {
    gOrdenesTienda = std::make_unique<TTiendaNube>();
    gOrdenesTienda->Aviso = [] {
      if (EnlacesServidor.AvisoNuevoPedidoPOS) EnlacesServidor.AvisoNuevoPedidoPOS();
    };
    gOrdenesTienda->Start();
  }
  if (!gProductosTienda) {
    gProductosTienda = std::make_unique<TProductosTiendaNube>();
    gProductosTienda->AsignarTablaEnMemoria = [](const std::string& ids) {
      if (EnlacesServidor.AsignarTablaEnMemoria) EnlacesServidor.AsignarTablaEnMemoria(ids);
    };
    gProductosTienda->Start();
  }
}

// Joined at close, so no feed thread outlives the window's tables. All are
// told to stop first, so their last calls under way end together.
void Detener() {
  for (TThread* h : std::initializer_list<TThread*>{gPedidosYa.get(), gOrdenesTienda.get(), gProductosTienda.get()})
    if (h != nullptr) h->Terminate();
  // Each reset destroys the thread object and leaves the pointer null, so a later Iniciar builds a
  // new one; on a null pointer it does nothing.
  gPedidosYa.reset();
  gOrdenesTienda.reset();
  gProductosTienda.reset();
}

// Sets flags on existing threads only; a request made while the feeds are stopped is not kept for
// the next start.
void SincronizarTienda() {
  if (gOrdenesTienda) gOrdenesTienda->Sincronizar = true;
  if (gProductosTienda) gProductosTienda->Sincronizar = true;
}

}  // namespace

void InstalarEnlacesFeedsPedidos() {
  EnlacesVentanaPrincipal.ConsultarTiendaNube = SincronizarTienda;
  EnlacesConfiguracionPagos.SincronizarTiendaNube = SincronizarTienda;
  EnlacesPlataformaDelivery.ConfirmarOrden = ConfirmarOrdenPedidosYa;
  EnlacesPlataformaDelivery.RechazarOrden = RechazarOrdenPedidosYa;
}

void IniciarFeedsPedidos() { Iniciar(); }
void DetenerFeedsPedidos() { Detener(); }

// Ownership stays here and Detener destroys the object, so callers must not keep the pointer.
TPedidosYaThread* HiloPedidosYa() { return gPedidosYa.get(); }
TTiendaNube* HiloOrdenesTiendaNube() { return gOrdenesTienda.get(); }
TProductosTiendaNube* HiloProductosTiendaNube() { return gProductosTienda.get(); }
