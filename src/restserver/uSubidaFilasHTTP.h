#pragma once
// The row uploads of the local server: a paired client ("param_idvendedor",
// "param_codigo") hands over one row of a local table as a flat object of
// column members, upserted by its id.
//
// | route         | table        | orders lock | before the upsert                                 |
// | "pedidos"     | Pedidos      | held        | the table's stored orders (for "imesa" 0: the    |
// |               |              |             | order of the same id) deleted with their lines   |
// |               |              |             | and add-ons, in the same transaction; origin 1   |
// | "pedidositems"| PedidosItems | held        |                                                   |
// | "pedidosweb"  | Pedidos      | held        | origin 1                                          |
// | "ventasitems" | VentasItems  |             | idPV this station's, idNumDoc of the stored sale  |
// | "movstock"    | MovStock     |             |                                                   |
// | "movcaja"     | MovCaja      |             |                                                   |
//
// An order row never takes its upload stamps, origin or company from the
// body. The reply is the body as received; {"error": "no se puede actualizar
// el registro local"} when the write failed; empty for a wrong pair. A member
// that names no column (or, outside the order rows, a number that is not
// one) is an error: for "ventasitems" {"error": ..., "exception": <message>,
// "field" : <member>}; for the order routes an empty reply (logged); for
// "movstock" and "movcaja" it ends the connection.
#include <string>
#include <vector>

class TTCPHttpThrd;

struct TRutaSubida {
  const char* Clave;
  const char* Tabla;
  bool Pedido;  // an order route: the orders lock, logged errors
};
const std::vector<TRutaSubida>& RutasSubida();

std::string SubirFila(TTCPHttpThrd& hilo, const TRutaSubida& ruta, const std::string& cuerpo);
