#pragma once
// A sale a client composed as JSON ("venta", "ventaitems" with their
// "opcionales"), as the checkout's one sale writer takes it, for the routes
// that store such a sale ("impresionventas", the cash or paid-card hand-over
// of "cobrar-mesa", "crear-venta").
//
// What stays the client's: the sale id, the voucher type, the stock sign
// ("iaplicstock"), the sale and payment conditions, the header's amounts,
// the credit note's reference ("idnctipodoc", "idncpv", "idncnumdoc"), each
// item's id, amounts and comment, and the option stock rows. Everything else
// follows the counter's rules: the customer's document, the seller's code of
// the request's seller, the table and its diners, the loyalty points, the
// stock of the products sold, of their recipes and of the options, and the
// cash rows.
#include <map>
#include <string>

#include "checkout/uCobrarVenta.h"
#include "orders/uFilasPedido.h"
#include "platform/Json.h"
#include "platform/TkbmMemTable.h"
#include "sale/uTarjetas.h"

struct TVentaDelCliente {
  TkbmMemTable Clientes, Vendedores, Renglones;
  std::map<int32_t, TCobrarVenta::TLineaDada> Lineas;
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

// The payments of a cash sale of `total`: the card amount `credito` under
// `condicionTarjeta` (the sCondPago's description), Mercado Pago `mp`, and
// the cash remainder, each in cents.
void PagosDeLaVenta(TVentaDelCliente& v, Currency total, Currency credito, Currency mp,
                    const std::string& condicionTarjeta);
