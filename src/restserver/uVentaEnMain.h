#pragma once
// A sale described by a client as JSON, recorded and printed by the main
// window: POST "impresionventas" (and the cash or paid-card hand-over of
// "cobrar-mesa") and POST "imprimir". Each runs as one synchronised call on
// the main thread with the request body in the connection's exchange text,
// and leaves its reply there.
//
// GrabarEImprimirVentaEnMain, after the seller pairing ("No tiene permisos
// para usar el endpoint."): with "bgrabarventa" the sale row from "venta"
// (a stored sale id is refused: «La venta ya existe.»), its items, their
// option stock lines, the stock they move, the loyalty movement and the cash
// movements (card "rcredito", Mercado Pago "rmercadopago", the cash
// remainder of 0.05 or more; negative for a credit note) are written by the
// checkout's one sale writer (uVentaDelClienteHTTP.h) in one transaction
// that also takes the voucher number; with
// "bimprimir" the fiscal printer and the electronic invoice run (an
// authorised invoice answers {"tipo":"3", "idVenta", "iNumDoc", "CAE",
// "CAEFchVto", "idTipoDoc"} and updates the stored sale in one more
// transaction), the kitchen order is sent, the voucher prints, and the order
// and the table are cleared. A failure before the authorisation takes the
// stored sale back (its rows, loyalty movement and stock); a print failure after it keeps the sale and its CAE. Errors
// answer {"error": <message>, "error_code":"EXCEPTION"}, escaped. When no
// invoice was made the reply is the request itself.
//
// ImprimirVentaEnMain prints a sale the client already has (CAE and QR data
// in the request) and writes nothing; while another document prints it
// refuses ("Ya se esta imprimiendo un documento. Intente mas tarde.") and
// leaves that job's flag alone.
#include <functional>
#include <string>

#include "platform/Currency.h"

class TTCPHttpThrd;

void GrabarEImprimirVentaEnMain(TTCPHttpThrd& hilo);
void ImprimirVentaEnMain(TTCPHttpThrd& hilo);
// The cash or paid-card hand-over of "cobrar-mesa" for table `mesa`, after
// the pairing: under the orders lock `verificar` reads and checks the
// table's order (its refusals pass through), "rtotal" and the sale's
// "rtotbruto" must be its total within 0.01 («El total (%.2f) no coincide con
// el pedido de la mesa %d (%.2f).»), and one transaction marks the order with
// the sale, writes the sale, items, stock and movements and deletes the
// order. Printing runs on the main thread after the commit; the table closed
// is `mesa`. The reply is as GrabarEImprimirVentaEnMain's.
struct TPedidoEntregado {
  std::string IdPedido, Caja;
  Currency Total;
  // The lines charged, as HuellaLineasPedido gives them (no printed
  // quantities): the charge deletes the order's lines only while they are
  // still these.
  std::string Huella;
};
std::string GrabarEntregaDeMesa(TTCPHttpThrd& hilo, const std::string& cuerpo, int mesa,
                                const std::function<TPedidoEntregado()>& verificar);
// The route handlers: the body into the exchange text, the call, its reply.
std::string EndpointImpresionVentas(TTCPHttpThrd& hilo, const std::string& cuerpo);
std::string EndpointImprimir(TTCPHttpThrd& hilo, const std::string& cuerpo);
