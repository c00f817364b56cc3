#pragma once
// The pass's side of the synchronisation thread (sync/uSyncThread.h):
// the main window as the pass sees it, and the context through which the
// pass refreshes it.
//
// The main window is reached only through IVentanaSincro, which the shell
// hands over through EnlacesSincro.VentanaSincro. Every call into it runs on the main thread through
// TThread::Synchronize, waits for it, swallows its exceptions, and is skipped
// when no window is installed or the application is terminating (the main
// thread no longer serves such calls).
#include <functional>
#include <string>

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
// Set by the synchronisation thread when the application's loop quits.
void EstablecerAplicacionTerminando(bool terminando);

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
