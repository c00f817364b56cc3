#pragma once
// The order store's part of the composition root: the sale screen's order
// hooks (EnlacesVenta.GuardarRenglonEnPedido, QuitarRenglonDePedido,
// RenglonEliminadoDePedido, VincularAdicionalesAnidados, CrearPedidoDeMesa,
// CrearPedidoDelivery, LimpiarMesa, EditarComentarioRenglon) and the
// checkout's (EnlacesCobro.CrearComanda and the order step of
// CerrarPedidoYComanda) answered by the orders library
// (orders/uPedidosVenta.h) on the sale screen of the main window.
#include <string>

class TCobrarVenta;
class TPantallaVenta;
struct TCargaPedido;
struct TVentaPedido;

// Installs the hooks above. Called by InstalarEnlaces.
void InstalarEnlacesPedidos();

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
