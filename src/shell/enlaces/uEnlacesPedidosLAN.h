#pragma once
// The hooks of LAN ordering, answered by the main window's LAN unit
// (shell/ventana/uMainPedidosLAN.h):
//   EnlacesVentanaPrincipal.IniciarConectorPedidosLAN, DetenerConectorPedidosLAN,
//   ConectorPedidosLANCaido: the LAN order connector.
//   EnlacesVenta.GuardarPedidoEnLAN: a LAN order client charging no sales
//   ("/HacerPedidosEnLANSoloMesas" off) sends the sale instead, once the
//   operator confirms "¿Confirma enviar el pedido en LAN?".
//   "TfrmEmparejarAppMeseros" in the form map (AgregarFormulario): the
//   pairing dialog on the window's sellers.
// Installed by InstalarEnlaces.
void InstalarEnlacesPedidosLAN();

// The parts LAN ordering adds to hooks other units set (each hook is set in
// one place, which calls these):
class QWidget;
class TCobrarVenta;
// CrearServiciosVentana: the table unit's EnviarPedidoLAN is the LAN unit's.
void ConectarEnvioPedidosLAN(QWidget* ventana);
// DetenerConectores: the LAN order connector and the presence broadcast
// stopped.
void DetenerPedidosLAN();
// IniciarServiciosVentana: the discovery responder (a station keeping its
// own orders) or the presence broadcast and the connector (a LAN order
// client) started.
void IniciarServiciosPedidosLAN();
// GuardarRenglonEnPedido, RenglonEliminadoDePedido: on a LAN order client a
// changed line of the open table marks the table's changes unsent
// (TMainMesas::CambiosMesaSinEnviar).
void MarcarCambiosMesaLAN();
// CerrarPedidoYComanda: after a sale charged on a client with
// "/HacerPedidosEnLANSoloMesas" on, the sale's table is released on the
// server (0 for a counter sale, which releases nothing there).
void LiberarMesaLANDeCobro(const TCobrarVenta& cobro);
