#pragma once
// The delivery platform's orders client (PedidosYa, orders API v3, JSON over
// HTTPS under the setting URLPedidosYa, CA bundle CertificadosCAPedidosYa).
//
// The login belongs to the token thread (services/uTokenThread.h), which
// keeps the access token in LocalPOS.TokenPedidosYa; this client only reads
// it, and sends it bare as "Authorization". While it is empty nothing is
// sent. An answer 401 to any call clears it (when it is still the token that
// call used), so the token thread logs in again on its next pass.
//
// Every call uses a client of its own: 10 s to connect, 60 s for the whole
// exchange. Failures go to the debug log only; the token never does.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/FechaHora.h"
#include "platform/TThread.h"

// The poller: lists the platform's orders every 10 s (IntervaloMs) and sends
// a heart-beat about every two minutes. Each listing is handed to the main
// thread (Synchronize) and imported there.
class TPedidosYaThread : public TThread {
 public:
  // Created suspended with a 4 MiB stack; the owner calls Start().
  TPedidosYaThread();
  ~TPedidosYaThread() override;

  // One pass: both listings, then the heart-beat when more than 119 whole
  // seconds passed since the last one that went through. Never raises
  // (logged "Exception PedidosYa: " + error).
  void Pasada();

  TDateTime UltimoHeartBeat = 0;
  std::string RespuestaOrdenes;  // body of the last listing, read on the main thread
  // The clock of the heart-beat (tests move it).
  std::function<TDateTime()> Reloj = [] { return Now(); };
  int32_t IntervaloMs = 10000;
  // The seller an imported order is filed under (the main window's current
  // seller row); called on the main thread. Empty: none.
  std::function<std::string()> VendedorActual;
  // The notice of new orders (the main window's chime), called on the main
  // thread once per listing that stored at least one. Empty: none.
  std::function<void()> Aviso;

 protected:
  void Execute() override;
};

// GET "/v3/orders?limit=100" and GET
// "/v3/orders?state=CONFIRMED,REJECTED&limit=100": only 200 is accepted; the
// body goes to ProcesarOrdenesPedidosYa on the main thread. Failures are
// logged "Exception de listar ordenes PedidosYA: " + error.
void ListarOrdenesPedidosYa(TPedidosYaThread& hilo);
void ListarOrdenesConfirmadasRechazadasPedidosYa(TPedidosYaThread& hilo);
// Main thread: every element of "data" to ProcesarOrdenPedidosYa. A body that
// is not JSON or has no "data" is logged "Exception de procesar ordenes
// PedidosYA: " + error.
void ProcesarOrdenesPedidosYa(TPedidosYaThread& hilo);

// POST "/v3/events": {"action":"HEART_BEAT"}, and the state changes
// {"action":"STATE_CHANGE","order":<id as a JSON number>,"state":"CONFIRMED"}
// or "REJECT". True only when the platform answered 2xx; anything else is
// logged "Exception de Heart Beat PedidosYA: " + error and gives false. An
// order id that is not a whole number in decimal digits gives false, nothing
// sent.
bool HeartBeatPedidosYa();
bool ConfirmarOrdenPedidosYa(const std::string& idOrden);
bool RechazarOrdenPedidosYa(const std::string& idOrden);
