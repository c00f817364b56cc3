#pragma once
// POST "crear-venta": a sale a client put together (row "venta", items
// "ventaitems" with their "opcionales" stock lines) stored on the connection
// thread in one transaction that also takes its voucher number (the
// point of sale's sequence of its "idtipodoc", "TKT" when it has none). The
// seller "idvendedor" must exist ("Vendedor no encontrado", checked first),
// then both parts must be there ("Datos de venta incompletos"); a stored
// sale id is refused («La venta ya existe.»). With "bimprimir" (default
// true) and "imesa" the table's order is closed and the main window deletes
// it. The sale is written by the checkout's one writer (its items, stock,
// loyalty and, for a cash sale, its cash row of the total); no invoice or
// print.
#include <string>

class TTCPHttpThrd;

std::string EndpointCrearVenta(TTCPHttpThrd& hilo, const std::string& cuerpo);
