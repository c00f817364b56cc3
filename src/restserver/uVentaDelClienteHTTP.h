#pragma once
// A sale a client composed as JSON ("venta", "ventaitems" with their
// "opcionales"), as the checkout's one sale writer takes it, for the routes
// that store such a sale ("impresionventas", the cash or paid-card hand-over
// of "cobrar-mesa", "crear-venta").
//
// The writer builds the rows by the counter's rules and then writes the
// columns the route gives the client over them (ColumnasVenta, and the
// columns of each line and option row in Lineas): those values are the
// client's. The cash rows are the route's own (Movimientos). What the writer
// adds: the stock of the products sold, of their recipes and of the options,
// moved by the sale's stock sign, and the loyalty points of a loyalty
// customer unless the client gives them; all in one transaction.
#include <map>
#include <string>
#include <vector>

#include "checkout/uCobrarVenta.h"
#include "orders/uFilasPedido.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"
#include "sale/uTarjetas.h"

struct TVentaDelCliente {
  TkbmMemTable Clientes, Vendedores, Renglones;
  std::map<int32_t, TCobrarVenta::TLineaDada> Lineas;
  std::vector<int32_t> LineaDeItem;  // the line number of each item, in order
  TCobrarVenta::TColumnasDadas ColumnasVenta;
  std::vector<TCobrarVenta::TMovimientoDado> Movimientos;  // none until given
  TListaTarjetas Pagos;
  TCobrarVenta Cobro;
};

// Fills `v` from the client's "venta" and "ventaitems": the customer
// `cliente` (null: a customer of the id "idcliente" with no other data), the
// seller `idVendedor` (not found or empty: no seller code), the table
// `mesa` and the diners `comensales` of a sale of no table, `tipo` the
// voucher type. A number that does not read raises «Valor inválido para
// <member>». The sale is then written by Cobro.EscribirVenta, numbered inside
// its transaction, with no fiscal controller.
void PrepararVentaDelCliente(TVentaDelCliente& v, const ordered_json& venta, const ordered_json& items,
                             const TFilaPedido* cliente, const std::string& idVendedor, const std::string& tipo,
                             int mesa, int comensales);

// The cash rows of a cash sale of `total`, each in cents: the card amount
// `credito` under `condicionTarjeta` (the sCondPago's description), Mercado
// Pago `mp`, and the remainder in cash when it is 0.05 or more.
void MovimientosDeLaVenta(TVentaDelCliente& v, Currency total, Currency credito, Currency mp,
                          const std::string& condicionTarjeta);

// The columns of `f` that hold a value, but those named in `fuera`.
TCobrarVenta::TColumnasDadas ColumnasDeFila(const TFilaPedido& f, const std::vector<std::string>& fuera);
