#pragma once
// The printouts of one order made from the order screens: the delivery
// voucher "DETALLE DEL ENVIO", the order ticket "DETALLE DEL PEDIDO" (plain
// ESC/POS text for the ticket printer of "/Impresora") and the order report
// "PEDIDOS" for a system printer.
//
// The order and its items are read afresh from the database at each print,
// so an order that arrived after the screen was opened prints whole. The
// tickets are converted to the printer's code page as a whole: the voucher
// keeps accents and ñ, the order ticket writes them as plain letters. A
// printer "<Ninguna>", or a name that is neither a network printer nor an
// installed system printer, prints nothing.
#include <string>
#include <vector>

#include <QByteArray>

#include "platform/Currency.h"
#include "printing/uImpresion.h"

struct TItemImpreso {
  std::string sCodProducto, sNombre;
  Currency rCantidad, rPrecioU, rDescuentos, rTotal;
};

struct TPedidoImpreso {
  bool Existe = false;
  std::string sNombre, sDomicilio, sTelefono, sObservacion;
  Currency rTotBruto;
  std::vector<TItemImpreso> Items;
};

// The order's header and its PedidosItems rows in table order (Existe
// false when there is no such order).
TPedidoImpreso LeerPedidoImpreso(const std::string& idPedido);

// The ticket's elements, each a line with its LF (the alignment element has
// none), in the printer's code page. `envio`: the delivery voucher; `ancho`
// the line width W (42 or 32).
TTrabajoImpresion TextoDetallePedido(const TPedidoImpreso& p, bool envio, int ancho);
// The line width of the ticket printer: 32 for "/PapelImpresoraPOS" 1, else
// 42.
int AnchoTicketPedido();

// TfrmDelivery.ImprimirDetalleEnvio: the voucher on "/Impresora" (spool job
// "Comprobante delivery").
void ImprimirDetalleEnvio(const std::string& idPedido);
// TfrmPedidos.ImprimirDetallePedido: the order ticket (spool job
// "Comprobante de pedido").
void ImprimirDetallePedido(const std::string& idPedido);

// The order report: title "DETALLE DEL PEDIDO", customer and address, one
// row per item and "TOTAL:"; its PDF.
QByteArray ReportePedidoPDF(const TPedidoImpreso& p);
// TfrmPedidos.ImprimirComprobante: the report, "/CantidadDeCopias" copies,
// on "/Impresora" when it is an installed system printer. Errors of the
// printer are logged and swallowed; a template that cannot be read raises.
void ImprimirComprobantePedido(const std::string& idPedido);
// The order list's "Imprimir": the ticket when "/UsarImpresoraPOS" is on,
// the report when it is off, nothing when "/TipoImpresion" is 0.
void ImprimirPedido(const std::string& idPedido);
