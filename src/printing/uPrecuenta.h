#pragma once
// A table's bill on the ticket printer before it is paid: the Panama
// pre-bill ("PRE-CUENTA", with subtotal, ITBMS and suggested tips) or, in
// other countries, the "REIMPRESION CIERRE DE MESA" ticket; from the sale
// lines on screen, or from the table's stored order.
//
// Every text is printed in the printer's code page under the character
// table the ticket selects. Errors of a system printer reach the caller.
#include <string>

#include "printing/uComandaCocina.h"

// The lines on screen (add-ons under their parent with "+", options with
// "*"), for table `venta.Mesa` (0: none). Label "Reimprimir Ticket", title
// word "ReImpresion Cierre de Mesa". Nothing for "<Ninguna>".
void ReImprimirPorPOSTicket(const TVentaEnPantallaComanda& venta, const std::string& impresora);

// The items of the stored order of table `venta.Mesa` (read with a bound
// table number). Label "Reimprimir Ticket Mesa". Nothing for "<Ninguna>";
// raises when the order cannot be read.
void ReImprimirPorPOSTicketMesa(const TVentaEnPantallaComanda& venta, const std::string& impresora);
