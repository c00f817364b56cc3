#pragma once
// What the local server's handlers need of the main window. The handlers run
// on connection threads and never touch a window: they leave their values in
// the connection's fields (iMesa, sIdPedido, sProductosModificados,
// sTextoIntercambio) and run one of the TTCPHttpThrd "...EnMain" methods
// (uLlamadasPrincipal.cpp) as a synchronised call; each method forwards to
// one entry point below. One struct, one global instance, installed by the
// composition root (shell/enlaces/uEnlacesArranque.h). An empty member is the
// headless default described beside it (nothing happens).
//
// The orders lock (BloqueoPedidos) is never held while one of these runs, so
// the main window may take it inside the call.
#include <functional>
#include <string>

class TCobrarVenta;

struct TEnlacesServidor {
  // TfrmMain.RefrescarMesas: every table of the floor repainted.
  std::function<void()> RefrescarMesas;
  // TfrmMain.RefrescarMesasConPedidos: the tables with orders repainted.
  std::function<void()> RefrescarMesasConPedidos;
  // TfrmMain.NotificarCambioPedidos.
  std::function<void()> NotificarCambioPedidos;
  // BroadcastCustomerDisplay of the main window, with the reason.
  std::function<void(const std::string& motivo)> BroadcastCustomerDisplay;
  // TfrmDelivery.RefrescarListas when the delivery board exists and is
  // visible.
  std::function<void()> RefrescarDelivery;
  // TfrmMain.RecargarMesa(table): the table's order reloaded and repainted.
  std::function<void(int mesa)> RecargarMesa;
  // TfrmMain.ImprimirLineaPorPOSComanda for the table: its lines not yet
  // printed go to their kitchen printers.
  std::function<void(int mesa)> ImprimirLineaPorPOSComanda;
  // TfrmMain.CerrarMesaPrecuenta(table).
  std::function<void(int mesa)> CerrarMesaPrecuenta;
  // TfrmMain.CierreDeMesaEnMain(table).
  std::function<void(int mesa)> CierreDeMesa;
  // TfrmMain.BorrarPedidoDeMesa(table, sub-account; 0 the whole table).
  std::function<void(int mesa, int subcuenta)> BorrarPedidoDeMesa;
  // TfrmSeleccionaMesa.ActualizarMesa(table) on the table-selection screen.
  std::function<void(int mesa)> ActualizarMesaSeleccion;
  // TfrmMain.BorrarPedido(order id).
  std::function<void(const std::string& idPedido)> BorrarPedido;
  // TfrmMain.AvisoCampanaMesa(table): a table calls the waiter.
  std::function<void(int mesa)> AvisoCampanaMesa;
  // TfrmMain.AvisoNuevoPedido: a counter order arrived.
  std::function<void()> AvisoNuevoPedido;
  // TfrmMain.AvisoNuevoPedidoPOS: a station order of kind 2 arrived.
  std::function<void()> AvisoNuevoPedidoPOS;
  // The main window's in-memory product table refreshed: only the listed
  // products (quoted ids separated by ",") when it has the attached table,
  // else all of them; the current row kept. Errors are swallowed.
  std::function<void(const std::string& productosModificados)> AsignarTablaEnMemoria;
  // The themed message box of the main window, error icon: an order route's
  // failure told to the operator ("Error", "Error procesando orden: " ...).
  std::function<void(const std::string& titulo, const std::string& texto)> MostrarError;
  // The kitchen ticket of a sale recorded over the API (ImprimirPorPOSComanda
  // of the printing library on its checkout object). Empty: none.
  std::function<void(TCobrarVenta& cobro)> ComandaDeVenta;
  // The fiscal printer steps of a sale reprinted over the API (its checks
  // and its printing on the fiscal printer, EmitirEnImpresoraFiscal of the
  // printing library); raises to stop the reprint. Empty: nothing.
  std::function<void(TCobrarVenta& cobro)> ImpresoraFiscalDeVenta;
  // The tax agency's QR address of an authorised voucher from the "qr"
  // object of a reprint (its members as the e-invoice QR payload names
  // them), as JSON text. Empty: "" (no QR printed).
  std::function<std::string(const std::string& datosQR)> DireccionQRFactura;
  // The fiscal printer's daily closing (true: Z, false: X) on the serial
  // printer and the second-generation one that are configured; raises the
  // printer's failure. Empty: raises «No hay impresora fiscal configurada.».
  std::function<void(bool cierreZ)> CierreFiscal;
};
extern TEnlacesServidor EnlacesServidor;
