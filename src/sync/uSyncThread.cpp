#include "sync/uSyncThread.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>
#include <mutex>
#include <unordered_set>
#include <utility>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sync/uEnlacesSincro.h"
#include "sync/uSincronizacion.h"

namespace {

// Threads created whose pass has not ended yet.
std::atomic<int> gEnCurso{0};
// The passes not yet freed, so a stale pointer is never followed.
std::mutex gMVivos;
std::unordered_set<const void*> gVivos;

constexpr uint32_t kPilaSincro = 4194304;

// Follows the end of the application's event loop: once it has quit, the main
// thread serves no more synchronised calls. Connected once per application
// object (tests create several one after another); a new application object
// has not quit yet.
void VigilarFinAplicacion() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  static std::mutex m;
  static QPointer<QCoreApplication> vigilada;
  std::lock_guard<std::mutex> l(m);
  if (vigilada == app) return;
  vigilada = app;
  EstablecerAplicacionTerminando(false);
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { EstablecerAplicacionTerminando(true); });
}

}  // namespace

bool SincronizacionEnCurso() { return gEnCurso.load() > 0; }

// ---------------------------------------------------------------------------
// tSincronizar

tSincronizar* tSincronizar::Create() {
  LogTiempo("(Thread) Create - Inicio");
  auto* hilo = new tSincronizar();  // owns itself: freed when Execute returns
  LogTiempo("(Thread) Create - Fin");
  return hilo;
}

tSincronizar::tSincronizar() : TThread(true, kPilaSincro) {
  {
    std::lock_guard<std::mutex> l(gMVivos);
    gVivos.insert(this);
  }
  ++gEnCurso;
  VigilarFinAplicacion();
  IdsActualizados.clear();
  Resultado = false;
  Progreso = 0;
  FreeOnTerminate = true;
  Start();
}

tSincronizar::~tSincronizar() {
  {
    // Waits for a Detener of another thread that is still using this pass.
    std::lock_guard<std::mutex> l(gMVivos);
    gVivos.erase(this);
  }
  LogTiempo("(Thread) Destroy");
  // A thread stopped before its body ran has no pass to wait for.
  TerminarEnCurso();
}

void tSincronizar::TerminarEnCurso() {
  if (enCurso_.exchange(false)) --gEnCurso;
}

void tSincronizar::SetOnCambioEstado(std::function<void(int32_t)> manejador) {
  std::lock_guard<std::mutex> l(mEvento_);
  OnCambioEstado_ = std::move(manejador);
}

bool tSincronizar::Detener(tSincronizar* hilo, bool oirElFin) {
  std::lock_guard<std::mutex> l(gMVivos);
  if (hilo == nullptr || gVivos.count(hilo) == 0) return false;
  if (!oirElFin) hilo->SetOnCambioEstado(nullptr);
  hilo->Terminate();
  return true;
}

void tSincronizar::NotificarEstado() {
  std::function<void(int32_t)> f;
  {
    std::lock_guard<std::mutex> l(mEvento_);
    f = OnCambioEstado_;
  }
  if (f) f(Estado.load());
}

void tSincronizar::CambiarEstado(int32_t estado) {
  Estado = estado;
  if (AplicacionTerminando()) return;
  try {
    TThread::Synchronize([this] { NotificarEstado(); });
  } catch (...) {
    LogExcepcion("tSincronizar.CambiarEstado");
  }
}

void tSincronizar::Execute() {
  CancelarSincro = false;
  LogTiempo("(Thread) Execute - Inicio");
  FreeOnTerminate = true;
  CambiarEstado(1);
  Resultado = SincronizarConAPI(Progreso, this);
  LogTiempo("(Thread) Execute - Fin");
  // The pass has ended: an owner told of state 0 may start the next one.
  TerminarEnCurso();
  CambiarEstado(0);
}
