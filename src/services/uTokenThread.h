#pragma once
// The token refresh thread: keeps the credentials of the integrations current
// so that screens and payment dialogs find them ready — the cloud API's login
// token, the Mercado Pago access token with the company's store and points of
// sale, the delivery platform's access token, the tax authority's login, the
// missing codes of the bank-QR integration — and refreshes the system
// information of the telemetry row. Once at start it fetches the weather
// token and the banknote list.
//
// One pass every 60 s; each step runs in its own guard, so one failing step
// never stops the others nor the thread. The values it writes live in
// LocalPOS; the plain texts among them are written under BloqueoDatosPOS.
//
// The Mercado Pago client and the tax authority's login belong to the payment
// and invoicing units: they reach this thread through EnlacesServicios
// (CrearClienteMercadoPago, LoginAfipWSFE), installed at start-up. While a
// hook is not installed its steps do nothing.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/FechaHora.h"
#include "platform/TThread.h"

// What the refresh needs of a Mercado Pago client. One object per routine,
// made with the company's credentials; it keeps the token and user id it
// obtained.
class IClienteMercadoPagoToken {
 public:
  virtual ~IClienteMercadoPagoToken() = default;
  virtual bool ObtenerAccessToken() = 0;
  virtual std::string AccessToken() const = 0;
  virtual std::string UserId() const = 0;
  // The store id of a branch, "-1" when it has none.
  virtual std::string BuscarSucursal(const std::string& idSucursal) = 0;
  virtual bool CrearSucursal(const std::string& idSucursal) = 0;
  // The point of sale's id, "-1" when it has none.
  virtual std::string ObtenerPOS(int32_t pv) = 0;
  virtual bool CrearPOS(int32_t pv) = 0;
  virtual std::string ObtenerQRCodigo(const std::string& pv) = 0;
  virtual std::string ObtenerNombreEmpresa() = 0;
};

class TTokenThread : public TThread {
 public:
  // Created suspended by the main window (4 MiB of stack) and started at once.
  explicit TTokenThread(bool CreateSuspended);
  ~TTokenThread() override;

  // One pass of the loop: every step in order, each in its own guard.
  void Pasada();

  std::string PVAnterior;               // point of sale the Mercado Pago data were checked for
  std::atomic<bool> AfipConectado{false};
  // The clock of the expiry checks (tests move it).
  std::function<TDateTime()> Reloj = [] { return Now(); };
  int32_t IntervaloMs = 60000;

 protected:
  void Execute() override;
};

// Whole minutes between two moments, without sign.
int64_t MinutosEntre(TDateTime a, TDateTime b);

void VerificarTokenAPI(TTokenThread& hilo);
void RenovarTokenAPI(TTokenThread& hilo);
void VerificarMercadoPago(TTokenThread& hilo);
void ObtenerTokenMercadoPago(TTokenThread& hilo);
void ObtenerTokenMercadoPagoDesdeApi(TTokenThread& hilo);
void VerificarStoreMP(TTokenThread& hilo);
void VerificarPOSMercadoPago(TTokenThread& hilo);
void ObtenerQRMercadoPago(TTokenThread& hilo);
void ObtenerEmpresaMercadoPago(TTokenThread& hilo);
void VerificarTokenPedidosYa(TTokenThread& hilo);
void ObtenerTokenPedidosYa(TTokenThread& hilo);
void VerificarQRBind(TTokenThread& hilo);
