#pragma once
// Three small background threads that watch the world outside the program
// and leave what they find in fields the main window polls every second:
//
//   - TCheckAPIConnection: every 30 s, whether the cloud API host answers;
//     counts failures, keeps the host's uptime and the last good answer.
//   - TCheckInternetTime: every 30 s, the UTC time and this computer's public
//     address as a world-time web service sees them.
//   - TZeroConfig: every 5 s, broadcasts the company id over UDP and takes
//     the address of a peer that answers with the same id as the LAN order
//     server (the setting IPKestrova).
//
// None of them calls into the user interface. All three free themselves when
// their run ends (FreeOnTerminate); a test that owns one clears that flag
// before Start(). Terminate() cuts a pause short at once. A failed round goes
// to the debug log, once while it keeps failing the same way.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ClienteHttp.h"
#include "platform/Compartido.h"
#include "platform/FechaHora.h"
#include "platform/TThread.h"

// Link state of the cloud API.
enum TAPIStatus : int32_t { asConnected = 0, asDisconnected = 1, asUnstable = 2 };

// The stack the main window gives these threads.
inline constexpr uint32_t kPilaHilosChequeo = 4 * 1024 * 1024;

class TCheckAPIConnection : public TThread {
 public:
  // `URLBase`: the API host's base address (a trailing "/" is dropped).
  TCheckAPIConnection(bool CreateSuspended, const std::string& URLBase);
  ~TCheckAPIConnection() override;

  // One check: GET URLBase + "/"; only status 200 counts. A JSON body sets
  // Uptime from its member "uptime" (rounded); a body that is not JSON, or
  // lacks the member, or whose uptime no 64-bit integer holds, leaves it. False on any error of the request.
  bool VerificarAPI();
  // Estado and Conectado from Fallos: 0 connected, 1-2 unstable, 3+ down.
  void ActualizarEstado();
  // One round of the run: the check, the failure count, the state.
  void Verificar();

  const std::string URLBase;
  std::atomic<bool> PrimeraVez{true};
  std::atomic<bool> Conectado{true};
  std::atomic<int32_t> Fallos{0};
  std::atomic<TAPIStatus> Estado{asDisconnected};
  Compartido<TDateTime> UltimoAccesoOK;
  std::atomic<int64_t> Uptime{0};
  // Pause between two rounds.
  int32_t IntervaloMs = 30000;

 protected:
  void Execute() override;

 private:
  std::unique_ptr<TClienteHttp> http_;  // used by the checking thread only
  std::string ultimoFallo_;             // the failure last logged; empty after a good round
};

class TCheckInternetTime : public TThread {
 public:
  explicit TCheckInternetTime(bool CreateSuspended);
  ~TCheckInternetTime() override;

  // One request to the world-time service (LocalPOS.URLHoraInternet +
  // "/api/timezone/Etc/utc"). False when the request failed or did not answer
  // 200 (the run then pauses and clears HoraLeida); otherwise HoraLeida is set
  // and HoraInternet / IPPublica are read from the answer.
  bool ConsultarHora();

  std::atomic<bool> HoraLeida{true};
  Compartido<TDateTime> HoraInternet{0};  // local time; 0 when not available
  TextoCompartido IPPublica;
  int32_t IntervaloMs = 30000;

 protected:
  void Execute() override;

 private:
  std::unique_ptr<TClienteHttp> http_;
  std::string ultimoFallo_;
};

// The computer's clock is wrong: the service's time is known and differs from
// `ahora` by more than 30 minutes.
bool RelojDelEquipoErroneo(const TCheckInternetTime& hora, TDateTime ahora);

class TZeroConfig : public TThread {
 public:
  TZeroConfig(bool CreateSuspended, uint32_t StackSize = kPilaHilosChequeo);
  ~TZeroConfig() override;

  // One round: unless PedidosEnLANManual, broadcast the company id to
  // LocalPOS.DireccionZeroConfig:PuertoZeroConfig, wait 100 ms, wait up to
  // 500 ms for one answer; an answer equal to the company id (blanks and
  // control characters trimmed) makes its sender the LAN server address. A
  // failure of the socket clears the address; no answer leaves it.
  void Buscar();

  int32_t IntervaloMs = 5000;

 protected:
  void Execute() override;

 private:
  int socket_ = -1;  // the UDP client, opened on first use
  std::string ultimoFallo_;
};
