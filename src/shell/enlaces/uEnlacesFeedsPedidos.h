#pragma once
// The outside order feeds' part of the composition root: the delivery
// platform's poller (TPedidosYaThread) and the online store's order and
// product threads (TTiendaNube, TProductosTiendaNube, orders/), started
// (IniciarFeedsPedidos) by EnlacesVentanaPrincipal.IniciarHilosIntegraciones
// and stopped and joined (DetenerFeedsPedidos) by DetenerConectores, both
// set by the composition root; EnlacesVentanaPrincipal.ConsultarTiendaNube (the
// window's timer) and EnlacesConfiguracionPagos.SincronizarTiendaNube
// ("Descargar Ahora") raise both store threads' run flag; the delivery
// board's confirm and reject hooks (EnlacesPlataformaDelivery) send the
// platform's state changes.
//
// The poller files imported orders under the current row of the window's
// sellers table; the store threads chime through the window's
// AvisoNuevoPedidoPOS and refresh its product table through
// AsignarTablaEnMemoria (EnlacesServidor).
class TPedidosYaThread;
class TTiendaNube;
class TProductosTiendaNube;

// Installs the hooks above. Called by InstalarEnlaces.
void InstalarEnlacesFeedsPedidos();

// The feeds' threads started, or stopped and joined.
void IniciarFeedsPedidos();
void DetenerFeedsPedidos();

// The running threads (null before IniciarHilosIntegraciones and after
// DetenerConectores).
TPedidosYaThread* HiloPedidosYa();
TTiendaNube* HiloOrdenesTiendaNube();
TProductosTiendaNube* HiloProductosTiendaNube();
