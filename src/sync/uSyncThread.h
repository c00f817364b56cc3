#pragma once
// The synchronisation thread: runs one pass (SincronizarConAPI) beside the
// user interface and carries its status, its result and its refreshes of the
// main window to the main thread.
//
//   tSincronizar* t = tSincronizar::Create();   // running at once
//   t->SetOnCambioEstado([](int32_t estado) { ... });   // 1 started, 0 ended
//
// The thread frees itself when its pass has ended: the owner keeps the
// pointer only until the status handler has been called with 0 (Resultado is
// final then). At most one pass runs at a time: an owner starts a new thread
// only while SincronizacionEnCurso() is false, which stays true for a thread
// that was asked to stop until its pass has ended.
//
// The main window is reached through the pass's context (TContextoSincro,
// sync/uContextoSincro.h), which the thread is.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/TThread.h"
#include "sync/uContextoSincro.h"

// True from the creation of a tSincronizar until its pass has ended.
bool SincronizacionEnCurso();

class tSincronizar final : public TThread, public TContextoSincro {
 public:
  // Creates the thread, running at once with a stack of 4 MiB; it frees
  // itself when its pass has ended.
  static tSincronizar* Create();
  ~tSincronizar() override;

  // Result of the pass; false until it ends, final before Estado becomes 0.
  std::atomic<bool> Resultado{false};
  // Percentage of model rows handled, written by the pass.
  std::atomic<int32_t> Progreso{0};
  // 1 while the pass runs, 0 once it has ended.
  std::atomic<int32_t> Estado{0};

  // The owner's status handler, called on the main thread whenever Estado is
  // set; an empty function clears it. Set it on the main thread.
  void SetOnCambioEstado(std::function<void(int32_t estado)> manejador);

  // Asks the pass `hilo` to stop, when that pass still exists, dropping its
  // status handler unless `oirElFin` (the owner then still hears state 0);
  // false when it has already freed itself. A pass
  // frees itself once it has ended, and while the application closes it
  // ends without telling its owner, so the owner's pointer may be stale:
  // owners stop their pass through this, never through the pointer.
  static bool Detener(tSincronizar* hilo, bool oirElFin = false);

  // Sets Estado and, unless the application is terminating, calls the
  // status handler on the main thread and waits; exceptions are dropped.
  void CambiarEstado(int32_t estado);

 protected:
  void Execute() override;

 private:
  tSincronizar();
  void NotificarEstado();
  void TerminarEnCurso();

  std::mutex mEvento_;
  std::function<void(int32_t)> OnCambioEstado_;
  std::atomic<bool> enCurso_{true};
};
