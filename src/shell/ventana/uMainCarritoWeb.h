#pragma once
// The main window's side of the web-cart connector: starting and stopping
// it with the settings, the two status icons (imgPedidosWeb "Carrito WEB
// conectado" while the cloud has accepted the login, imgPedidosWebNO after
// a disconnection, a refused login, a failed start or a stop) and its
// events: a new order is imported (uImportarPedidoWeb), chimed and, once it
// is stored, acknowledged to the cloud; a state change is written to the
// stored order.
//
// The connector's address is DireccionCarritoWeb (orders/uConectorCarritoWeb.h);
// it logs in with the cloud login of the
// session (token, user id, company, branch).
#include <memory>
#include <string>

class tKestrovaConnector;

// Installs EnlacesVentanaPrincipal.IniciarConectorCarritoWeb,
// DetenerConectorCarritoWeb and ConectorCarritoWebCaido.
void InstalarCarritoWeb();

// The connector's part of the window's start (IniciarHilosIntegraciones):
// started when "/UsarCarritoWEB" is on.
void IniciarCarritoWebConIntegraciones();
// Its part of the shutdown (DetenerConectores): disconnected and freed.
void CerrarCarritoWeb();

// The connector while one exists (tests drive it), else nullptr.
tKestrovaConnector* ConectorCarritoWeb();

// The handlers the connector's events reach, on the main thread.
void CarritoWebNuevoPedido(const std::string& pedido);
void CarritoWebCambioPedido(const std::string& cambio);
