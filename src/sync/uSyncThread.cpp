#include "sync/uSyncThread.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>
#include <utility>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sync/uSincronizacion.h"

namespace {

std::atomic<IVentanaSincro*> gVentana{nullptr};
std::atomic<bool> gTerminando{false};
// Threads created whose pass has not ended yet.
std::atomic<int> gEnCurso{0};

constexpr uint32_t kPilaSincro = 4194304;

// Follows the end of the application's event loop: once it has quit, the main
// thread serves no more synchronised calls. Connected once per application
// object (tests create several one after another).
void VigilarFinAplicacion() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  static std::mutex m;
  static QPointer<QCoreApplication> vigilada;
  std::lock_guard<std::mutex> l(m);
  if (vigilada == app) return;
  vigilada = app;
  QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { gTerminando = true; });
}

// The id of the current row of a copy ("" when empty or without id).
std::string IdActual(TkbmMemTable& copia) {
  if (!copia.Active() || copia.IsEmpty()) return "";
  const TField* id = copia.FindField("id");
  return id != nullptr ? id->AsString() : "";
}

void VolverAId(TkbmMemTable& copia, const std::string& id) {
  if (id.empty() || !copia.Active() || copia.FindField("id") == nullptr) return;
  copia.Locate("id", {TValor::Texto(id)}, true);
}

}  // namespace

void EstablecerVentanaSincro(IVentanaSincro* ventana) { gVentana = ventana; }
IVentanaSincro* VentanaSincro() { return gVentana.load(); }

bool AplicacionTerminando() { return gTerminando.load() || QCoreApplication::closingDown(); }
void EstablecerAplicacionTerminando(bool terminando) { gTerminando = terminando; }

bool SincronizacionEnCurso() { return gEnCurso.load() > 0; }

// ---------------------------------------------------------------------------
// TContextoSincro

void TContextoSincro::SetTabla(const std::string& nombre) {
  if (Tabla != nombre) Tabla = nombre;
}

void TContextoSincro::EnVentana(const char* nombre, const std::function<void(IVentanaSincro&)>& llamada) {
  if (VentanaSincro() == nullptr || AplicacionTerminando()) return;
  try {
    TThread::Synchronize([&] {
      // Looked up again on the main thread: the window may have gone.
      if (IVentanaSincro* v = VentanaSincro()) llamada(*v);
    });
  } catch (const std::exception& e) {
    LogDebug(std::string("tSincronizar.") + nombre + ": " + e.what());
  } catch (...) {
    LogDebug(std::string("tSincronizar.") + nombre + ": error desconocido");
  }
}

void TContextoSincro::DesconectarDSClientes() {
  EnVentana("DesconectarDSClientes", [](IVentanaSincro& v) { v.DesconectarDSClientes(); });
}

void TContextoSincro::ConectarDSClientes() {
  EnVentana("ConectarDSClientes", [](IVentanaSincro& v) { v.ConectarDSClientes(); });
}

void TContextoSincro::CargarBotonesAccesoRapidoMain() {
  EnVentana("CargarBotonesAccesoRapidoMain", [](IVentanaSincro& v) { v.CargarBotonesAccesoRapido(); });
}

void TContextoSincro::ActualizarAccionRubroMain() {
  EnVentana("ActualizarAccionRubroMain", [](IVentanaSincro& v) { v.ActualizarAccionRubro(); });
}

void TContextoSincro::AcomodarInterfazAConfiguracion() {
  EnVentana("AcomodarInterfazAConfiguracion", [](IVentanaSincro& v) { v.AcomodarInterfazAConfiguracion(); });
}

void TContextoSincro::AsignarTablaEnMemoria() {
  // Tabla and IdsActualizados are written by the worker just before this call
  // and read only inside it, while the worker waits.
  EnVentana("AsignarTablaEnMemoria", [this](IVentanaSincro& v) {
    TkbmMemTable* copia = v.TablaEnMemoria(Tabla);
    if (copia == nullptr) return;
    if (AMayusculas(Tabla) == "PRODUCTOSEXTENDIDO") {
      CargarTablaEnMemoria("Productosextendido", *copia);
      return;
    }
    LogTiempo("AsignarTablaEnMemoria: " + Tabla);
    const std::string id = IdActual(*copia);
    if (TkbmMemTable* gemela = v.TablaEnMemoria(Tabla + "Atach"))
      ActualizarTablaEnMemoria(Tabla, IdsActualizados, gemela);
    else
      RecargarTablaEnMemoria(Tabla, copia);
    VolverAId(*copia, id);
  });
}

void TContextoSincro::ReconstruirTablaEnMemoria(const std::string& tabla) {
  EnVentana("ReconstruirTablaEnMemoria", [&tabla](IVentanaSincro& v) {
    TkbmMemTable* copia = v.TablaEnMemoria(tabla);
    if (copia == nullptr || !copia->Active()) return;
    copia->DisableControls();
    try {
      TkbmMemTable* gemela = v.TablaEnMemoria(tabla + "Atach");
      if (gemela == copia) gemela = nullptr;
      bool gemelaAbierta = false;
      if (gemela != nullptr) {
        gemelaAbierta = gemela->Active();
        gemela->SetAttachedTo(nullptr);
      }
      const std::string id = IdActual(*copia);
      copia->EmptyTable();
      copia->Close();
      if (gemela != nullptr) gemela->SetAttachedTo(copia);
      CreaEstructura(tabla, *copia);
      CargarTablaEnMemoria(tabla, *copia);
      // The twin shares the rows again once it is open on the reloaded copy.
      if (gemela != nullptr && gemelaAbierta && copia->Active()) gemela->Open();
      VolverAId(*copia, id);
    } catch (...) {
      copia->EnableControls();
      throw;
    }
    copia->EnableControls();
  });
}

// ---------------------------------------------------------------------------
// tSincronizar

tSincronizar* tSincronizar::Create() {
  LogTiempo("(Thread) Create - Inicio");
  auto* hilo = new tSincronizar();  // owns itself: freed when Execute returns
  LogTiempo("(Thread) Create - Fin");
  return hilo;
}

tSincronizar::tSincronizar() : TThread(true, kPilaSincro) {
  ++gEnCurso;
  VigilarFinAplicacion();
  IdsActualizados.clear();
  Resultado = false;
  Progreso = 0;
  FreeOnTerminate = true;
  Start();
}

tSincronizar::~tSincronizar() {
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
