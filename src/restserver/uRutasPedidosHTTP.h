#pragma once
// Registers the order routes of the local server in the route table
// (restserver/uRutasHTTP.h): the table orders ("pedidosmesas",
// "grabar-pedido", "actualizar-pedido", "cerrar-mesa"), the kitchen
// ("recibir-comanda", "pedidoskds", "itemskds", "itemskvs"), the outside
// orders ("pospedidos", "enviarPedido"), the row uploads ("pedidos",
// "pedidositems", "pedidosweb", "ventasitems", "movstock", "movcaja") and the
// table state ("mesas-websocket", "mesa-websocket"). Called once at start-up,
// before the server starts.
void RegistrarRutasPedidos();
