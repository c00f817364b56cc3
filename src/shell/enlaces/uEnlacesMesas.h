#pragma once
// The tables' part of the composition root: the sale screen's table
// refreshes (EnlacesVenta.ActualizarMesa, ActualizarMesas), the orders
// purge's (EnlacesDatos.RefrescarMesas, RefrescarMesasConPedidos,
// NotificarCambioPedidos), the quick-access panel's table buttons
// (EnlacesAccesoRapido.AbrirMesa) and the settings form's rebuild
// (EnlacesConfiguracion.ReconstruirMesas), answered by the main window's
// table unit (shell/ventana/uMainMesas.h). Without a main window each does nothing.

#include <functional>

class TCobrarVenta;
class TMainMesas;

// Installs the hooks above. Called by InstalarEnlaces.
void InstalarEnlacesMesas();

// The counter checkout's kitchen sweep, the first part of
// EnlacesCobro.CerrarPedidoYComanda (shell/enlaces/uEnlacesPedidos.h): a counter
// sale's kitchen order prints at its checkout with the voucher's call-out
// number.
void ImprimirComandaMostradorDeCobro(const TCobrarVenta& cobro);

// Runs `f` on the main window's table unit; nothing without a window; an
// error is logged under `rutina`.
void EnMesasVentana(const char* rutina, const std::function<void(TMainMesas&)>& f);

// "TfrmAsignarMesas" in the form map (AgregarFormulario): the table
// assignment dialog (orders/screens/uasignarmesas.h) on the window's sellers.
void InstalarFormulariosMesas();
