#pragma once
// What the background services need from higher layers: the payment and
// e-invoice clients (later subsystems), the platform's printing service and
// the main window's status icons. One struct, one global instance, installed
// by the shell at start-up (shell/enlaces/uEnlacesArranque.h) on the main thread
// before any thread runs.
//
// An empty member is the headless default described beside it, so the
// services run in tests and tools with no screen and no outside client.
// Tests set the members they need and put `EnlacesServicios = {}` back when
// they end.
#include <functional>
#include <memory>
#include <string>

class IClienteCAEA;
class IClienteMercadoPagoToken;
class IServicioImpresion;
class IVentanaSpooler;

struct TEnlacesServicios {
  // A Mercado Pago client made with the company's credentials, for the token
  // refresh (services/uTokenThread.h). Empty, or no client made: the Mercado
  // Pago steps fail with "Cliente de Mercado Pago no disponible".
  std::function<std::unique_ptr<IClienteMercadoPagoToken>(
      const std::string& clientId, const std::string& clientSecret, const std::string& accessToken,
      const std::string& userId)>
      CrearClienteMercadoPago;
  // The tax authority's login of the e-invoice service; true when it
  // succeeded. Empty: the token refresh skips the login.
  std::function<bool()> LoginAfipWSFE;

  // The tax-authority client of the CAEA informing
  // (services/uInformarCAEAThread.h), asked when its thread is created.
  // Empty, or no client: the informing stops with "No hay cliente de la
  // autoridad fiscal.".
  std::function<std::shared_ptr<IClienteCAEA>()> ClienteCAEA;
  // The main window's background-task icon as the CAEA informing drives it;
  // run on the main thread. Empty: nothing is shown.
  // The thread hands the hint to show (kHintInformandoCAEA,
  // kHintErrorInformarCAEA).
  std::function<void(const std::string& hint)> MostrarInformandoCAEA;  // visible, theme colour
  std::function<void(const std::string& hint)> MostrarErrorCAEA;       // visible, red
  std::function<void()> OcultarIconoCAEA;                              // hidden

  // The main window's spooler icons (services/uSpooler.h), or nullptr while
  // there is none; asked on the main thread before every call. Empty:
  // nothing is shown.
  std::function<IVentanaSpooler*()> VentanaSpooler;
  // The platform's printing service whose printer state the spooler watches,
  // asked when the spooler is created. Empty, or no service: no system
  // printer is watched.
  std::function<std::shared_ptr<IServicioImpresion>()> ServicioImpresion;
};
extern TEnlacesServicios EnlacesServicios;
