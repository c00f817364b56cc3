#pragma once
// The search for label scales on the local network: TCP port 1001 (the
// Kretz scales' port) of every host 1 to 254 of the computer's own /24
// network, twenty probes at a time. An address that accepts the connection
// and a short test write, and is not a configured network printer, is
// reported; the page then lists it as "Online" or "Offline" after a second
// connection (ProbarConexionTCP).
//
// The starter and its probes touch the page only through Synchronize, on
// the main thread. The page owns the starter: Terminate() stops it and its
// probes (each probe checks the stop flag between its steps and cuts its
// pauses short), and the owner waits for it before the page goes.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/TThread.h"

// What the search shows on the assistant's network page. Every call is made
// on the main thread.
class IPaginaBusquedaRed {
 public:
  virtual ~IPaginaBusquedaRed() = default;
  virtual void MostrarMarquesina(bool visible) = 0;
  // lblNuevos := progreso + "/254".
  virtual void MostrarProgresoBusqueda(int progreso) = 0;
  // lblNuevos1 := "Dispositivos descubiertos: (" + patron + ")".
  virtual void MostrarSubred(const std::string& patron) = 0;
  // A row for the address found.
  virtual void AgregarDispositivo(const std::string& direccion) = 0;
};

// The search's parameters; the defaults are the program's.
struct TParametrosBusquedaRed {
  // The computer's own IPv4 address; empty: ObtenerIPLocal.
  std::function<std::string()> IPLocal;
  int Puerto = 1001;
  int ConexionMs = 900;  // connection time-out of a probe
  int PausaMs = 500;     // pause between the connection and the test write
  int RondaMs = 20;      // the starter's sleep between rounds of the slots
  // The configured network printers; empty: LocalPOS.Impresoras as it is
  // when the search is created.
  std::function<std::vector<std::string>()> Impresoras;
};

inline constexpr int kSlotsBusqueda = 20;
inline constexpr int kUltimoHost = 254;

inline constexpr const char* kDispositivosDescubiertos = "Dispositivos descubiertos: (";

// Opens a TCP connection to `direccion`:`puerto` within `conexionMs` and
// closes it at once; true when it opened. Errors give false.
bool ProbarConexionTCP(const std::string& direccion, int puerto = 1001, int conexionMs = 1000);

// One probe of host `NumeroHost`.
class TPINGThread : public TThread {
 public:
  // `detener`: true once the search is to stop (read on the probe's thread).
  TPINGThread(int numeroHost, std::shared_ptr<IPaginaBusquedaRed> pagina, const TParametrosBusquedaRed& parametros,
              std::function<bool()> detener);
  ~TPINGThread() override;

  std::string Direccion;
  const int NumeroHost;
  // Set by the probe as its last action.
  std::atomic<bool> Terminado{false};

 protected:
  void Execute() override;

 private:
  bool Detenido() const { return Terminated() || detener_(); }

  std::shared_ptr<IPaginaBusquedaRed> pagina_;
  TParametrosBusquedaRed parametros_;
  std::function<bool()> detener_;
};

// The whole search (created suspended, 4 MiB stack). Progreso: the last host
// whose probe was started.
class TPINGStarterThread : public TThread {
 public:
  TPINGStarterThread(std::shared_ptr<IPaginaBusquedaRed> pagina, TParametrosBusquedaRed parametros);
  ~TPINGStarterThread() override;

  std::atomic<int> Progreso{0};

 protected:
  void Execute() override;

 private:
  void IniciarSonda(std::unique_ptr<TPINGThread>& slot, int host);

  std::shared_ptr<IPaginaBusquedaRed> pagina_;
  TParametrosBusquedaRed parametros_;
  bool Detenido() const { return Terminated(); }
};

// The network pattern and the probed address for host `n` of the local
// address `ip` (trimmed): "a.b.c.X" and "a.b.c.n"; false when there is no
// usable address ("127.0.0.1", "127.0.0.1," or not four parts).
bool DireccionesSonda(const std::string& ip, int n, std::string& patron, std::string& direccion);
