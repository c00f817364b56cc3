#pragma once
// The LAN order client: a station with "/HacerPedidosEnLAN" on keeps no
// table orders of its own; it sends the sale in progress, as a station order
// (orders/uPedidoJSON.h), to the route "pedidosmesas" of the LAN order server
// ("/IPKestrova", on the stations' local HTTP port PuertoServidorHTTP,
// 8000), and asks the server to
// release a table after charging it ("limpiarmesa").
//
// Every call is one POST of the raw JSON text with a fresh client, a 5 s
// connect and a 30 s whole-call time-out, labelled as JSON (the server
// refuses a body of any other type). The pairing pair sent is the settings'
// CodigoEmparejamientoLAN and VendedorEmparejamientoLAN (empty texts when
// unset). Nothing is logged of a body.
#include <cstdint>
#include <string>

#include "orders/uPedidoJSON.h"

struct TVentaPedido;

inline constexpr int32_t kTiempoConexionPedidosLAN = 5000;
inline constexpr int32_t kTiempoTotalPedidosLAN = 30000;

// "http://" + IPKestrova + ":" + PuertoServidorHTTP + "/" + ruta.
std::string DireccionServidorPedidosLAN(const std::string& ruta);

// The station order of the sale on `v`: table `mesa` (0: a counter order,
// every line with a new id; a table's lines keep their stored order-line
// id, __idObject, when they have one) in state `estado`. The customer and
// seller are the current rows of their lists (left out when a list is
// empty or missing); the totals are computed from the lines; the print
// legend goes along when its text is set, an empty quantity becoming "1"
// (on the sale too).
TPedidoEstacion PedidoEstacionDeVenta(TVentaPedido& v, int mesa, int estado);

// Posts the station order to "pedidosmesas". Success is status 200 with a
// reply that is not empty and carries no "error" member. Any failure raises
// Exception("Error al enviar el Pedido: " + text), text being: the transport
// error; the server's three known refusals with their hints ("No se puede
// actualizar el registro local.", "Cantidad menor de un producto que en el
// pedido original. Cambie al mostrador y vuelva a cargar la mesa.",
// "Faltante de items del pedido original. Cambie al mostrador y vuelva a
// cargar la mesa."), found anywhere in the reply; for status 401 "El
// servidor no aceptó el emparejamiento de esta estación."; any other "error"
// member's text (its "message" when it has one); "El servidor respondió
// <status>." or "El servidor no respondió.".
void EnviarPedidoEstacion(const TPedidoEstacion& pedido);

// Posts the table release of `mesa` to "limpiarmesa" and ignores the reply.
// "" when the call went through, else the error text (never raises).
std::string LiberarMesaEnServidorLAN(int mesa);
