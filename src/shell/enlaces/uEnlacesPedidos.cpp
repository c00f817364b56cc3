#include "shell/enlaces/uEnlacesPedidos.h"

#include <algorithm>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "orders/screens/urengcomentarios.h"
#include "orders/uAdicionalesAnidados.h"
#include "orders/uCargarPedido.h"
#include "orders/uPedidosVenta.h"
#include "platform/TkbmMemTable.h"
#include "payments/uCliSiTefConnector.h"
#include "printing/uComandaCocina.h"
#include "sale/screens/uPanelClienteVenta.h"
#include "sale/screens/uPantallaVenta.h"
#include "sale/screens/uRengVentasPanel.h"
#include "sale/uClienteVenta.h"
#include "sale/uEnlacesVenta.h"
#include "shell/ventana/uMain.h"
#include "core/uContextoPOS.h"
#include "sale/screens/uRefrescoMesas.h"

TVentaPedido VentaPedidoDePantalla(TPantallaVenta& p) {
  TVentaPedido v(p.Venta());
  v.Clientes = p.Clientes;
  v.Vendedores = p.Vendedores;
  v.VentaACredito = p.VentaACredito;
  if (TClienteVenta* c = p.ClienteVenta()) {
    v.NombreDelivery = c->NombreCliente;
    v.DomicilioDelivery = c->DomicilioCliente;
    v.TelefonoDelivery = c->TelefonoCliente;
    v.CondicionIVACliente = c->CondicionIVA();
  }
  return v;
}

TCargaPedido CargaPedidoDePantalla(TPantallaVenta& p) {
  TCargaPedido c;
  if (TfrmMain* w = VentanaPrincipal()) c.ProductosExtendido = w->TablaEnMemoria("ProductosExtendido");
  c.CargarCliente = [&p](const std::string& nombre) {
    if (TClienteVenta* cliente = p.ClienteVenta()) {
      cliente->idClienteVenta = p.Clientes != nullptr ? p.Clientes->FieldByName("id").AsString() : std::string();
      cliente->CargarCliente(nombre);
    }
  };
  c.MostrarVendedor = [&p] {
    if (p.PanelCliente != nullptr) p.PanelCliente->MostrarVendedor();
  };
  c.LimpiarVenta = [&p] { p.LimpiarVenta(false); };
  return c;
}

std::string ReferenciaComanda(const TCobrarVenta& cobro) {
  const std::string letra = cobro.TipoComprobante.empty() ? "X" : cobro.TipoComprobante.substr(cobro.TipoComprobante.size() - 1);
  return letra + cobro.PuntoVenta + "-" + std::to_string(cobro.NumeroComprobante % 1000);
}

bool AbrirMesaEnPantalla(int mesa, int cuenta, TCargaPedido* carga) {
  TPantallaVenta* p = PantallaVentaActual();
  if (p == nullptr) return false;
  TVentaPedido v = VentaPedidoDePantalla(*p);
  TCargaPedido c = CargaPedidoDePantalla(*p);
  p->Venta().MesaActual = 0;
  p->Venta().CuentaActual = cuenta;
  CargarRenglonesDesdePedidos(v, c, mesa, cuenta);
  // Lines added after the load number on from the order's last line: a new
  // line must never take a loaded line's number (its item would overwrite
  // that line's row in the order).
  p->Venta().ContadorRenglones = std::max(p->Venta().ContadorRenglones, c.UltimoRenglon);
  p->Venta().MesaActual = mesa;
  p->Venta().MesaElegida = true;
  if (carga != nullptr) *carga = std::move(c);
  return true;
}

namespace {

// Runs `f` with the screen's order context; nothing without a sale screen.
template <typename F>
void EnPantalla(F&& f) {
  if (TPantallaVenta* p = PantallaVentaActual()) {
    TVentaPedido v = VentaPedidoDePantalla(*p);
    f(v);
  }
}

}  // namespace

void GuardarRenglonEnPedidoDePantalla() {
  EnPantalla([](TVentaPedido& v) {
    GuardarRenglonEnPedido(v);
    // Without a refresh period the open table's button follows its lines.
    if (LocalPOS.iCantidadDeMesas > 0 && v.Venta.MesaActual > 0 && LocalPOS.RefrescarMesas &&
        LocalPOS.RefrescarCada == 0)
      RefrescarMesaActualDiferido();
  });
}

void RenglonEliminadoDePedidoDePantalla(bool quedan) {
  EnPantalla([quedan](TVentaPedido& v) { RenglonEliminadoDePedido(v, quedan); });
}

// The loaded delivery order becomes invoiced with the sale's id; then the
// kitchen ticket (its error shown, the sale closes) and the CliSiTef sale
// report (its errors only logged).
void CerrarPedidoDeCobro(TCobrarVenta& cobro) {
  if (!cobro.IdPedidoDelivery.empty()) {
    LogDebug("ProcesarPedidoDeCierre");
    EnPantalla([&](TVentaPedido& v) {
      v.Venta.PedidoDeliveryActual = cobro.IdPedidoDelivery;
      CrearPedidoDelivery(v, "", "", true, cobro.IdVenta);
    });
  }
  try {
    ImprimirPorPOSComanda(cobro);
  } catch (const std::exception& e) {
    LogErrorRutina("ImprimirPorPOSComanda", e.what());
    if (EnlacesCobro.Mensaje) EnlacesCobro.Mensaje("Comanda", e.what(), kMsgError, kBtnOK, 1);
  }
  InformarVentaCliSiTef(cobro);
}

void InstalarEnlacesPedidos() {
  EnlacesVenta.QuitarRenglonDePedido = [](TkbmMemTable&) { EnPantalla([](TVentaPedido& v) { QuitarRenglonDePedido(v); }); };
  EnlacesVenta.CrearPedidoDeMesa = [](int mesa, int estado) {
    EnPantalla([=](TVentaPedido& v) { CrearPedidoDeMesa(v, mesa, estado); });
  };
  EnlacesVenta.CrearPedidoDelivery = [](const std::string& id) {
    EnPantalla([&](TVentaPedido& v) {
      if (v.Venta.PedidoDeliveryActual == id) CrearPedidoDelivery(v, "", "", false, "");
    });
  };
  EnlacesVenta.LimpiarMesa = [](int mesa, bool conservar) {
    if (TPantallaVenta* p = PantallaVentaActual()) LimpiarMesa(p->Venta(), mesa, conservar);
  };
  // The add-on lines hidden and drawn under their parents' rows.
  EnlacesVenta.VincularAdicionalesAnidados = [](TkbmMemTable&) {
    TPantallaVenta* p = PantallaVentaActual();
    if (p == nullptr) return;
    TVistaAdicionales vista;
    vista.Limpiar = [p](TRengVentas& l) {
      if (TRengVentasPanel* x = p->Panel(l)) x->LimpiarAdicionalesVisuales();
    };
    vista.Ocultar = [p](TRengVentas& l) {
      if (TRengVentasPanel* x = p->Panel(l)) x->OcultarRenglon();
    };
    vista.Agregar = [p](TRengVentas& l, const std::string& nombre, Currency cantidad, Currency importe) {
      if (TRengVentasPanel* x = p->Panel(l)) x->AgregarAdicionalVisual(nombre, cantidad, importe);
    };
    VincularAdicionalesAnidados(p->Venta().Renglones(), vista);
  };
  EnlacesVenta.EditarComentarioRenglon = EditarComentarioRenglon;

  // The checkout's kitchen order: the counter sale's lines as an order of
  // kind 5 named after the voucher, all or nothing.
  EnlacesCobro.CrearComanda = [](TCobrarVenta& cobro) {
    EnPantalla([&](TVentaPedido& v) {
      LogDebug("CrearPedidoItemGeneralDesdeRenglones");
      GuardarPedidoGeneral(v, 5, ReferenciaComanda(cobro));
    });
  };
}
