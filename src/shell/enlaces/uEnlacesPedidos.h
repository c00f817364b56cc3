#pragma once
// The order store's part of the composition root: the sale screen's order
// hooks (EnlacesVenta.QuitarRenglonDePedido, VincularAdicionalesAnidados,
// CrearPedidoDeMesa, CrearPedidoDelivery, LimpiarMesa,
// EditarComentarioRenglon) and the checkout's (EnlacesCobro.CrearComanda)
// answered by the orders library (orders/uPedidosVenta.h) on the sale screen
// of the main window; the order store's part of the hooks the tables and
// LAN ordering add to (below; the composition root sets those).
#include <string>

class TCobrarVenta;
class TPantallaVenta;
struct TCargaPedido;
struct TVentaPedido;

// Installs the hooks above. Called by InstalarEnlaces.
void InstalarEnlacesPedidos();

// EnlacesVenta.GuardarRenglonEnPedido: the sale screen's lines saved into
// its open order (the open table's button follows them without a refresh
// period).
void GuardarRenglonEnPedidoDePantalla();
// EnlacesVenta.RenglonEliminadoDePedido: the line's item deleted, the order
// rewritten or deleted with the last line.
void RenglonEliminadoDePedidoDePantalla(bool quedan);
// EnlacesCobro.CerrarPedidoYComanda: the loaded delivery order invoiced with
// the sale's id, the kitchen ticket (its error shown) and the CliSiTef sale
// report (its errors only logged).
void CerrarPedidoDeCobro(TCobrarVenta& cobro);

// What the order routines read of the sale screen `p`.
TVentaPedido VentaPedidoDePantalla(TPantallaVenta& p);
// The load context of the screen: the window's option links, the customer
// and seller applied and shown, the sale cleared.
TCargaPedido CargaPedidoDePantalla(TPantallaVenta& p);

// The reference of a checkout's kitchen order: the last letter of the
// voucher type ("X" when empty), the point of sale, "-" and the number's
// last three digits.
std::string ReferenciaComanda(const TCobrarVenta& cobro);

// Opens table `mesa` (sub-account `cuenta`) on the sale screen from its
// stored order: the table is set aside while its lines load, then becomes
// the screen's open table. False when there is no sale screen. `carga`,
// when given, receives what the load left (diners, pre-bill state).
bool AbrirMesaEnPantalla(int mesa, int cuenta, TCargaPedido* carga = nullptr);
