#pragma once
// The kitchen routes of the local server.
//
// POST "recibir-comanda": a complete order sent by a kitchen display device
// ({"pedido", "items" with their "opcionales", "nombre_origen",
// "referencia"}). A known order id changes nothing ({"status":"ok","message":
// "Comanda ya existe","id":...}). Otherwise the order (origin 99, its note
// tagged " [KVS:<device>]", the station's company), its lines and add-ons (an
// add-on without "rcantidad" counts 1) are committed together under
// BloqueoPedidos: a line or add-on that cannot be stored fails the whole
// request with {"status":"error","message":"Error guardando pedido: ..."}
// and nothing is stored. On success the main window is told and the reply is
// {"status":"ok","id":...}.
//
// POST "pedidoskds" / "itemskds" / "itemskvs" {"id", "iestado"}: the state of
// an order or of one line, stored as sent (values bound); the request body is
// the reply, or {"error": "no se puede actualizar el registro local"} when
// the update failed. A body without "id" is an error that ends the
// connection.
#include <string>

class TTCPHttpThrd;

std::string EndpointRecibirComanda(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointPedidosKDS(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointItemsKDS(TTCPHttpThrd& hilo, const std::string& cuerpo);
