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
// The main window is reached only through IVentanaSincro, which the shell
// hands over through EnlacesSincro.VentanaSincro. Every call into it runs on the main thread through
// TThread::Synchronize, waits for it, swallows its exceptions, and is skipped
// when no window is installed or the application is terminating (the main
// thread no longer serves such calls).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/TThread.h"

class TkbmMemTable;

// What the pass needs of the main window (implemented by it).
class IVentanaSincro {
 public:
  virtual ~IVentanaSincro() = default;
  // Detaches / re-attaches the change handler of the customers' data source.
  virtual void DesconectarDSClientes() = 0;
  virtual void ConectarDSClientes() = 0;
  // Rebuilds the quick-access product panels.
  virtual void CargarBotonesAccesoRapido() = 0;
  // Enables the generic-item action when it applies.
  virtual void ActualizarAccionRubro() = 0;
  // Re-applies company and point-of-sale settings to the window.
  virtual void AcomodarInterfazAConfiguracion() = 0;
  // The window's in-memory copy with this name (any case), or nullptr.
  virtual TkbmMemTable* TablaEnMemoria(const std::string& nombre) = 0;
};

// The main window (EnlacesSincro.VentanaSincro), or nullptr while there is
// none.
IVentanaSincro* VentanaSincro();

// True once the application is terminating: QCoreApplication is closing
// down, its loop has quit (aboutToQuit), or the shell said so
// (EnlacesSincro.AplicacionTerminando).
bool AplicacionTerminando();

// True from the creation of a tSincronizar until its pass has ended.
bool SincronizacionEnCurso();

// The pass's link to the thread that runs it: the table whose in-memory copy
// the next AsignarTablaEnMemoria refreshes, with the downloaded ids, and the
// main-thread callbacks. Each callback runs on the main thread and waits.
class TContextoSincro {
 public:
  virtual ~TContextoSincro() = default;

  std::string Tabla;
  // The downloaded ids of Tabla: quoted ids joined by commas.
  std::string IdsActualizados;

  // Assigns Tabla only when the name differs.
  void SetTabla(const std::string& nombre);

  void DesconectarDSClientes();
  void ConectarDSClientes();
  void CargarBotonesAccesoRapidoMain();
  void ActualizarAccionRubroMain();
  void AcomodarInterfazAConfiguracion();
  // Refreshes the window's in-memory copy of Tabla: ProductosExtendido is
  // reloaded whole; a copy with a twin "<Tabla>Atach" gets only the ids of
  // IdsActualizados through the twin; any other copy is reloaded whole. The
  // current row is kept by id.
  void AsignarTablaEnMemoria();
  // After a table was rebuilt: gives the window's open copy of the table the
  // new layout and reloads it (twin detached and attached again, current row
  // kept by id, controls disabled meanwhile).
  void ReconstruirTablaEnMemoria(const std::string& tabla);

 protected:
  // Runs the call on the main thread with the window, when there is one and
  // the application is not terminating; exceptions are logged and dropped.
  static void EnVentana(const char* nombre, const std::function<void(IVentanaSincro&)>& llamada);
};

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
