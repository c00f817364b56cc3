/*
 * Keeps at most one web-cart connector for the main window and turns its callbacks into icons,
 * sounds and stored orders. InstalarCarritoWeb only fills the window's links; IniciarConector
 * builds the connector later, from a link or at start-up, and its callbacks drive the rest.
 * gConector and gCaido are the shared state, and MostrarIconos changes gCaido together with both
 * icons. A new order goes through import, button alert and customer display before it is
 * acknowledged.
 */
#include "shell/ventana/uMainCarritoWeb.h"

#include <QLayout>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "orders/uConectorCarritoWeb.h"
#include "orders/uFilasPedido.h"
#include "orders/uImportarPedidoWeb.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uEnlacesPromociones.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMain.h"
#include "shell/ventana/uMainMesas.h"
#include "ui/uControlesSVG.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace {

std::unique_ptr<tKestrovaConnector> gConector;
// imgPedidosWebNO is due: a disconnection, a refused login, a failed start
// or a stop since the last ready answer.
bool gCaido = false;

constexpr const char* kNubeSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path fill=\"#000000\" d=\"M19.35 "
    "10.04C18.67 6.59 15.64 4 12 4 9.11 4 6.6 5.64 5.35 8.04 2.34 8.36 0 10.91 0 14c0 3.31 2.69 6 6 6h13c2.76 0 "
    "5-2.24 5-5 0-2.64-2.05-4.78-4.65-4.96z\"/></svg>";

// Looks the icon up by name first, so it is built once and found afterwards. With crear false a
// missing icon stays missing: hiding it needs no widget.
QWidget* IconoListo(bool crear) {
  TfrmMain* v = VentanaPrincipal();
  if (v == nullptr) return nullptr;
  if (auto* w = v->findChild<QWidget*>("imgPedidosWeb")) return w;
  if (!crear || v->pnlEstado == nullptr) return nullptr;
  auto* icono = new TVisorSVG(v->pnlEstado);
  icono->setObjectName("imgPedidosWeb");
  icono->Relleno = 2;
  icono->setFixedSize(28, 22);
  icono->SetSVG(TKestrovaTheme::RecolorearSVG(kNubeSVG, ColorIconosTema));
  icono->setToolTip("Carrito Web");
  icono->setVisible(false);
  if (v->pnlEstado->layout() != nullptr) v->pnlEstado->layout()->addWidget(icono);
  // The window's indicator command (its order commands) answers its click.
  if (auto* c = v->findChild<QObject*>("MainComandosMesa")) icono->installEventFilter(c);
  return icono;
}

// gCaido is set before the window is looked up, so ConectorCarritoWebCaido answers correctly even
// while there is no window to show an icon in.
void MostrarIconos(bool listo) {
  gCaido = !listo;
  if (QWidget* w = IconoListo(listo)) {
    w->setVisible(listo);
    if (listo) w->setToolTip("Carrito WEB conectado");
  }
  if (TfrmMain* v = VentanaPrincipal())
    if (auto* no = v->findChild<QWidget*>("imgPedidosWebNO")) no->setVisible(!listo);
}

TMainMesas* Mesas() {
  TfrmMain* v = VentanaPrincipal();
  return v == nullptr ? nullptr : v->findChild<TMainMesas*>();
}

void Sonar(const char* archivo) {
  if (TMainMesas* m = Mesas(); m != nullptr && m->Sonido) m->Sonido(ObtenerDirectorioRecursos() + archivo);
}

// A failed disconnection is logged and the connector is freed all the same. The icons change even
// when there was no connector, so a stop leaves gCaido true.
void DetenerConector() {
  if (gConector) {
    try {
      gConector->Desconectar();
    } catch (const std::exception& e) {
      LogErrorRutina("DetenerConectorCarritoWeb", e.what());
    }
    gConector.reset();
  }
  MostrarIconos(false);
}

void IniciarConector() {
  // A second start is a no-op. The token, branch and address are passed only at construction, so
  // changed settings need a stop first.
  if (gConector) return;
  try {
    gConector = std::make_unique<tKestrovaConnector>(LocalPOS.TokenAPI.Get(), LocalPOS.idEmpresa,
                                                     LocalPOS.IdSucursalActual.Get(), LocalPOS.idUsuarioAPI.Get(),
                                                     DireccionCarritoWeb.Url,
                                                     DireccionCarritoWeb.CertificadosCA);
    // The callbacks are stored in the connector they point to, so the bare pointer lives as long
    // as they do. They are set before Start, so no early event is lost.
    tKestrovaConnector* c = gConector.get();
    c->onConnectorConnected = [c] { c->EnviarLogin(); };
    c->onConnectorReady = [] { MostrarIconos(true); };
    c->onConnectorDisconnected = [] { MostrarIconos(false); };
    c->OnMessage = [](const std::string&) {};
    c->OnNewOrder = [](const std::string& t) { CarritoWebNuevoPedido(t); };
    c->OnChangeOrder = [](const std::string& t) { CarritoWebCambioPedido(t); };
    c->Start();
  } catch (const std::exception& e) {
    // Freed after a failure, so that the next start is not stopped by the check at the top.
    LogErrorRutina("IniciarConectorCarritoWeb", e.what());
    gConector.reset();
    MostrarIconos(false);
  }
}

}  // namespace

tKestrovaConnector* ConectorCarritoWeb() { return gConector.get(); }

void CarritoWebNuevoPedido(const std::string& pedido) {
  Sonar("chime.wav");
  TfrmMain* v = VentanaPrincipal();
  TListasPedidoWeb listas;
  if (v != nullptr) {
    listas.Productos = v->TablaEnMemoria("Productos");
    listas.ProductosExtendido = v->TablaEnMemoria("ProductosExtendido");
    listas.Vendedores = v->TablaEnMemoria("Vendedores");
  }
  TPedidoWebImportado importado;
  try {
    importado = ImportarPedidoWeb(pedido, listas);
  } catch (const std::exception& e) {
    // Not acknowledged: the cloud may deliver it again.
    MostrarErrorPedido("Error procesando orden: ", e.what());
    return;
  }
  // Reached only when the import did not throw. Type 2 lights the delivery button; other types
  // light the orders button.
  if (TMainMesas* m = Mesas()) m->AlertarBoton(importado.iTipo == 2 ? "sbListDelivery" : "sbListPedidos", true);
  if (EnlacesPromociones.BroadcastCustomerDisplay) EnlacesPromociones.BroadcastCustomerDisplay("Al Recibir Pedido");
  if (gConector) gConector->EnviarPedidoRecibido(pedido);
}

void CarritoWebCambioPedido(const std::string& cambio) {
  Sonar("chimeu.wav");
  ActualizarEstadoPedidoWeb(cambio);
}

void InstalarCarritoWeb() {
  auto& e = EnlacesVentanaPrincipal;
  e.IniciarConectorCarritoWeb = [] { IniciarConector(); };
  e.DetenerConectorCarritoWeb = [] { DetenerConector(); };
  e.ConectorCarritoWebCaido = [] { return gCaido; };
}

void IniciarCarritoWebConIntegraciones() {
  if (LocalPOS.UsarCarritoWEB) IniciarConector();
}

// Makes no icon call of its own, unlike DetenerConector, and does nothing without a connector.
void CerrarCarritoWeb() {
  if (gConector) {
    gConector->Desconectar();
    gConector.reset();
  }
}
