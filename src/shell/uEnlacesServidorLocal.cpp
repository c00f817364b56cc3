/*
 * Fills the global EnlacesServidor so the local HTTP server's requests reach the window's table
 * unit, the sale hooks, the order functions and the in-memory product table. Hooks that need the
 * table unit pass through EnMesas, which finds the unit at the moment of the call and logs its
 * errors. The others call free functions or another hook directly. The order routes are registered
 * once the hooks are in place.
 */
#include "shell/uEnlacesServidorLocal.h"

#include <exception>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "orders/uPedidosVenta.h"
#include "printing/uComandaPedido.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uRutasPedidosHTTP.h"
#include "sale/uEnlacesVenta.h"
#include "shell/uMain.h"
#include "shell/uMainMesas.h"
#include "ui/uMessageDlg.h"

namespace {

// Runs `f` on the window's table unit; its error is logged.
template <typename F>
void EnMesas(const char* rutina, F&& f) {
  // Looked up on each call instead of captured, so the hooks can be installed before a window
  // exists; until then a request does nothing.
  TMainMesas* m = MesasVentana();
  if (m == nullptr) return;
  try {
    f(*m);
  } catch (const std::exception& e) {
    LogErrorRutina(rutina, e.what());
  }
}

}  // namespace

void InstalarEnlacesServidor() {
  TEnlacesServidor& e = EnlacesServidor;
  e.RefrescarMesas = [] { EnMesas("RefrescarMesas", [](TMainMesas& m) { m.RefrescarMesas(); }); };
  e.RefrescarMesasConPedidos = [] {
    EnMesas("RefrescarMesasConPedidos", [](TMainMesas& m) { m.RefrescarMesasConPedidos(); });
  };
  e.NotificarCambioPedidos = [] {
    EnMesas("NotificarCambioPedidos", [](TMainMesas& m) { m.NotificarCambioPedidos(); });
  };
  e.BroadcastCustomerDisplay = [](const std::string& motivo) {
    // EnlacesVenta is read when the call comes, so a hook installed or replaced there later is the
    // one used, and an empty one is skipped.
    if (EnlacesVenta.BroadcastCustomerDisplay) EnlacesVenta.BroadcastCustomerDisplay(motivo);
  };
  // The delivery board is not built yet: nothing to refresh.
  e.RefrescarDelivery = [] { LogDebug("RefrescarDeliveryEnMain: sin tablero de delivery"); };
  e.RecargarMesa = [](int mesa) { EnMesas("RecargarMesa", [mesa](TMainMesas& m) { m.RecargarMesa(mesa); }); };
  e.ImprimirLineaPorPOSComanda = [](int mesa) {
    EnMesas("ImprimirLineaPorPOSComanda", [mesa](TMainMesas& m) {
      TCatalogoComanda catalogo;
      catalogo.Productos = m.Ventana.TablaEnMemoria("Productos");
      catalogo.ProductosExtendido = m.Ventana.TablaEnMemoria("ProductosExtendido");
      catalogo.Vendedores = m.Ventana.TablaEnMemoria("Vendedores");
      ImprimirLineaPorPOSComanda(mesa, "", false, catalogo, m.ComprobanteComanda);
    });
  };
  e.CerrarMesaPrecuenta = [](int mesa) {
    EnMesas("CerrarMesaPrecuenta", [mesa](TMainMesas& m) { m.CerrarMesaPrecuenta(mesa); });
  };
  e.CierreDeMesa = [](int mesa) { EnMesas("CierreDeMesa", [mesa](TMainMesas& m) { m.CierreDeMesaEnMain(mesa); }); };
  // This hook and BorrarPedido need no table unit, so they work without a window; an exception
  // they throw is not caught here and reaches the caller.
  e.BorrarPedidoDeMesa = [](int mesa, int cuenta) { BorrarPedidoDeMesa(mesa, cuenta); };
  e.ActualizarMesaSeleccion = [](int mesa) {
    EnMesas("ActualizarMesa", [mesa](TMainMesas& m) { m.SeleccionaMesa().ActualizarMesa(mesa); });
  };
  e.BorrarPedido = [](const std::string& id) { BorrarPedido(id); };
  e.AvisoCampanaMesa = [](int mesa) {
    EnMesas("AvisoCampanaMesa", [mesa](TMainMesas& m) { m.AvisoCampanaMesa(mesa); });
  };
  e.AvisoNuevoPedido = [] { EnMesas("AvisoNuevoPedido", [](TMainMesas& m) { m.AvisoNuevoPedido(); }); };
  e.AvisoNuevoPedidoPOS = [] { EnMesas("AvisoNuevoPedidoPOS", [](TMainMesas& m) { m.AvisoNuevoPedidoPOS(); }); };
  // The main window's product table: only the changed products when it has
  // the attached copy, else all of it; the current row kept. Errors are
  // swallowed (logged).
  e.AsignarTablaEnMemoria = [](const std::string& lista) {
    TfrmMain* v = VentanaPrincipal();
    if (v == nullptr) return;
    try {
      TkbmMemTable* productos = v->TablaEnMemoria("Productos");
      if (productos == nullptr) return;
      LogDebug("AsignarTablaEnMemoria: Productos");
      // The id is noted before the reload, which can move the current row. It stays empty when the
      // table is closed, has no rows or has no id column, and then no row is looked for
      // afterwards.
      const std::string actual =
          productos->Active() && !productos->IsEmpty() && productos->FindField("id") != nullptr
              ? productos->FieldByName("id").AsString()
              : std::string();
      if (v->TablaEnMemoria("ProductosAtach") != nullptr)
        ActualizarTablaEnMemoria("Productos", lista, productos);
      else
        RecargarTablaEnMemoria("Productos", productos);
      // The column is checked again because the reload may have changed the table. If the product
      // is gone, Locate finds nothing and the row is not restored.
      if (!actual.empty() && productos->FindField("id") != nullptr) productos->Locate("id", {TValor::Texto(actual)});
    } catch (const std::exception& ex) {
      LogErrorRutina("AsignarTablaEnMemoria", ex.what());
    }
  };
  e.MostrarError = [](const std::string& titulo, const std::string& texto) { MessageDlg(titulo, texto, mtError, mbOK); };
  RegistrarRutasPedidos();
}
