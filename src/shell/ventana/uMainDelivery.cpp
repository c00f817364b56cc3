/*
 * Puts three order screens in the form map and gives them their way back into the window: the
 * callbacks of PasosVentana load an order into the sale, print its kitchen ticket and refresh the
 * customer display. The delivery board is kept in gTablero between openings, while the order list
 * is built anew for each one. InstalarPantallasDelivery has to run before a screen is opened by
 * name.
 */
#include "shell/ventana/uMainDelivery.h"

#include <QPointer>

#include "core/globales.h"
#include "orders/screens/uDelivery.h"
#include "orders/screens/uListDelivery.h"
#include "orders/screens/uPedidos.h"
#include "orders/screens/uVerDelivery.h"
#include "orders/screens/uSeleccionarDelivery.h"
#include "orders/uCargarPedido.h"
#include "printing/uComandaPedido.h"
#include "promotions/uEnlacesPromociones.h"
#include "restserver/uEnlacesServidor.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/enlaces/uEnlacesMenu.h"
#include "shell/enlaces/uEnlacesMesas.h"
#include "shell/enlaces/uEnlacesPedidos.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"

namespace {

// Becomes null by itself when the board is destroyed, so the next opening builds a new one and the
// server's refresh finds nothing to touch.
QPointer<TfrmDelivery> gTablero;

TkbmMemTable* Repartidores() {
  TfrmMain* v = VentanaPrincipal();
  return v == nullptr ? nullptr : v->TablaEnMemoria("Delivery");
}

// The window's steps the order screens take.
TInterfazTablero PasosVentana(bool delivery) {
  TInterfazTablero i;
  i.Facturar = [delivery](const std::string& id) {
    // Looked up when the order is invoiced, not when the screen is built; without a sale screen
    // nothing is loaded.
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) return;
    TVentaPedido v = VentaPedidoDePantalla(*p);
    TCargaPedido c = CargaPedidoDePantalla(*p);
    if (delivery)
      CargarRenglonesDesdeDelivery(v, c, id);
    else
      CargarRenglonesDesdePedido(v, c, id);
    // Comes after the rows are loaded, so that the promotions are worked out on the order's lines.
    if (EnlacesVenta.AplicarPromociones) EnlacesVenta.AplicarPromociones();
  };
  i.ImprimirComanda = [](const std::string& id) {
    EnMesasVentana("ImprimirLineaPorPOSComanda", [id](TMainMesas& m) {
      TCatalogoComanda catalogo;
      catalogo.Productos = m.Ventana.TablaEnMemoria("Productos");
      catalogo.ProductosExtendido = m.Ventana.TablaEnMemoria("ProductosExtendido");
      catalogo.Vendedores = m.Ventana.TablaEnMemoria("Vendedores");
      ImprimirLineaPorPOSComanda(0, id, false, catalogo, m.ComprobanteComanda);
    });
  };
  i.Broadcast = [](const std::string& motivo) {
    if (EnlacesPromociones.BroadcastCustomerDisplay) EnlacesPromociones.BroadcastCustomerDisplay(motivo);
  };
  return i;
}

int AbrirTablero(QWidget* ventana) {
  if (!gTablero)
    gTablero = new TfrmDelivery(
        PasosVentana(true),
        [ventana](std::string& moto, std::string& obs) { return SeleccionarDelivery(Repartidores(), moto, obs, ventana); },
        ventana);
  // Set at each opening, also on a board that already exists, so the detail opens over the widget
  // given this time.
  gTablero->VerDetalle = [ventana](const std::string& id) { VerDetallePedido(id, ventana); };
  return gTablero->exec();
}

}  // namespace

TfrmDelivery* TableroDelivery() { return gTablero.data(); }

void InstalarPantallasDelivery() {
  AgregarFormulario("TfrmDelivery", [](QWidget* ventana, const std::string&) { return AbrirTablero(ventana); });
  AgregarFormulario("TfrmPedidos", [](QWidget* ventana, const std::string&) {
    TfrmPedidos f(PasosVentana(false), [ventana](const std::string& id) { VerDetallePedido(id, ventana); }, ventana);
    return f.exec();
  });
  AgregarFormulario("TfrmListDelivery",
                    [](QWidget* ventana, const std::string&) { return AbrirListDelivery(ventana, Repartidores()); });
  EnlacesServidor.RefrescarDelivery = [] {
    if (gTablero && gTablero->isVisible()) gTablero->RefrescarListas();
  };
}
