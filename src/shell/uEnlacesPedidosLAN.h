#pragma once
// The hooks of LAN ordering, answered by the main window's LAN unit
// (shell/uMainPedidosLAN.h):
//   EnlacesVentanaPrincipal.IniciarConectorPedidosLAN, DetenerConectorPedidosLAN,
//   ConectorPedidosLANCaido: the LAN order connector; CrearServiciosVentana
//   points the table unit's EnviarPedidoLAN at the LAN unit's; DetenerConectores stops
//   it and the presence broadcast too; IniciarServiciosVentana also starts
//   the discovery responder (a station keeping its own orders) or the
//   presence broadcast and the connector (a LAN order client).
//   EnlacesVenta.GuardarRenglonEnPedido, RenglonEliminadoDePedido: on a LAN
//   order client a changed line of the open table marks the table's changes
//   unsent (TMainMesas::CambiosMesaSinEnviar).
//   EnlacesVenta.GuardarPedidoEnLAN: a LAN order client charging no sales
//   ("/HacerPedidosEnLANSoloMesas" off) sends the sale instead, once the
//   operator confirms "¿Confirma enviar el pedido en LAN?".
//   EnlacesCobro.CerrarPedidoYComanda: after a sale charged on a client with
//   "/HacerPedidosEnLANSoloMesas" on, the sale's table is released on the
//   server (0 for a counter sale, which releases nothing there).
//   "TfrmEmparejarAppMeseros" in the form map (AgregarFormulario): the
//   pairing dialog on the window's sellers.
// Installed by InstalarEnlaces after the window's own hooks, wrapping them.
void InstalarEnlacesPedidosLAN();
