#pragma once
// The kitchen ticket of the sale on screen (the one kitchen printer of the
// setting ImpresoraPOSComanda) and the two kitchen reprints: the lines on
// screen, and the items of a stored sale.
//
// Data texts (names, legends, sellers, the customer) are printed in the
// printer's code page, under the character table the ticket selects first.
// Errors of a system printer reach the caller; a printer name that names no
// printer prints nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "printing/uImpresion.h"

class TCobrarVenta;
class TDataSet;
class TkbmMemTable;
class TRengVentas;

// The sale on screen as the kitchen and table tickets read it.
struct TVentaEnPantallaComanda {
  // The sale lines (tblRenglones): rCantidad, sNombre, optional
  // sLeyendaComanda, bEsAdicional, idRenglon, idProducto, sIDRenglonPadre and
  // the amounts. Its filter and current row are left as they were.
  TkbmMemTable* Renglones = nullptr;
  // The sellers (current row: the sale's seller).
  TDataSet* Vendedores = nullptr;
  // The line object of a component name ("RengVentas..."), or null; empty:
  // no options are printed.
  std::function<TRengVentas*(const std::string& nombre)> BuscarRengVentas;
  std::string NombreCliente, DomicilioCliente;
  int32_t Mesa = 0;  // 0: the sale belongs to no table
};

// The kitchen ticket text: "    COMANDA DE COCINA", the voucher number
// ("[VENTA ABIERTA]/[IMPRESION]" for number 0), the seller when there is
// more than one, one line per sale line that is not an add-on ("%.4f X"
// and the name, or its kitchen legend, in 30 columns) followed, with
// `opciones`, by its add-ons ("    +(%.2f X ...)") and options ("    *(%.4f
// X ...)"), and, when ImprimirComandaAlCerrarTicket and
// UsarImpresoraPOSComanda, the call-out number and the customer in large
// type.
TTrabajoImpresion GenerarTextoComanda(const TVentaEnPantallaComanda& venta, const std::string& tipoComprobante,
                                      int32_t numero, bool opciones, bool caea);

// The kitchen ticket to `impresora`: nothing for "<Ninguna>" (told once,
// AvisarSinComandera of printing/uComandaPedido.h); label and title
// word "Comanda", the route logged, holding ImpresionEnCurso.
void EnviarComandaAImpresora(const TVentaEnPantallaComanda& venta, const std::string& tipoComprobante, int32_t numero,
                             const std::string& impresora, bool opciones, bool caea);

// The kitchen ticket of the voucher a checkout just issued, at the close of
// a sale (not of a credit note) when UsarImpresoraPOSComanda and
// ImprimirComandaAlCerrarTicket are set: the checkout's lines, seller,
// line objects, voucher type, number, CAEA flag and customer name, with
// options, to ImpresoraPOSComanda; "Imprimiendo comanda" shows on the
// screen's information label meanwhile.
void ImprimirPorPOSComanda(TCobrarVenta& cobro);

// The reprint of the lines on screen, add-on lines included, with their
// options: "REIMPRESION COMANDA", the waiter and table (restaurants), the
// address (ImprimirDireccionEnComanda). Label "Reimprimir Comanda", title
// word "ReImpresion Comanda". Nothing for "<Ninguna>".
void ReImprimirPorPOSComanda(const TVentaEnPantallaComanda& venta, const std::string& impresora);

// The reprint of the stored sale `idVenta`: its items (VentasItems, read
// with a bound id) named from `productos` (a product not there is left out;
// the table's filter is kept). Header as ReImprimirPorPOSComanda (the
// sellers, table and address of `venta`), no buzzer. Label "Reimprimir
// Venta". Nothing for "<Ninguna>" or a sale without items.
void ReImprimirPorPOSComandaVenta(const TVentaEnPantallaComanda& venta, const std::string& idVenta,
                                  TDataSet& productos, const std::string& impresora);
