/*
 * Carries the synchronisation pass's requests over to the main window. The callbacks hand a lambda
 * to EnVentana, which decides whether it can run, moves it to the main thread and keeps its
 * exceptions from reaching the pass. The two table refreshes do their whole work inside that
 * lambda, so the window's tables are touched on the main thread only. Reloading loses the current
 * row, so its id is noted beforehand and looked up again afterwards.
 */
#include "sync/uContextoSincro.h"

#include <QCoreApplication>

#include <atomic>
#include <exception>

#include "core/globales.h"
#include "data/uTablasMemoria.h"
#include "platform/TThread.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "sync/uEnlacesSincro.h"

namespace {

// Atomic, so one thread can set it while another reads it without a lock.
std::atomic<bool> gTerminando{false};

// The id of the current row of a copy ("" when empty or without id).
std::string IdActual(TkbmMemTable& copia) {
  if (!copia.Active() || copia.IsEmpty()) return "";
  const TField* id = copia.FindField("id");
  return id != nullptr ? id->AsString() : "";
}

void VolverAId(TkbmMemTable& copia, const std::string& id) {
  // Without an id to look for, the current row stays wherever the reload left it.
  if (id.empty() || !copia.Active() || copia.FindField("id") == nullptr) return;
  copia.Locate("id", {TValor::Texto(id)}, true);
}

}  // namespace

IVentanaSincro* VentanaSincro() { return EnlacesSincro.VentanaSincro ? EnlacesSincro.VentanaSincro() : nullptr; }

bool AplicacionTerminando() {
  return gTerminando.load() || QCoreApplication::closingDown() ||
         (EnlacesSincro.AplicacionTerminando && EnlacesSincro.AplicacionTerminando());
}
void EstablecerAplicacionTerminando(bool terminando) { gTerminando = terminando; }

// ---------------------------------------------------------------------------
// TContextoSincro

void TContextoSincro::SetTabla(const std::string& nombre) {
  if (Tabla != nombre) Tabla = nombre;
}

void TContextoSincro::EnVentana(const char* nombre, const std::function<void(IVentanaSincro&)>& llamada) {
  // Asked before Synchronize, which waits for the main thread: once that thread stops serving
  // calls, the worker could wait without end.
  if (VentanaSincro() == nullptr || AplicacionTerminando()) return;
  try {
    // The captured references stay valid because Synchronize returns only after the lambda has
    // run.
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
    // Compared in capitals, so the case of Tabla does not matter. This branch returns before the
    // twin is looked up and does not use IdsActualizados.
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
      // A lookup that gives the copy itself must not count as a twin, or the copy would be
      // attached to itself below.
      if (gemela == copia) gemela = nullptr;
      bool gemelaAbierta = false;
      if (gemela != nullptr) {
        // The open state is noted before detaching, so that only a twin that was open is opened
        // again. Detaching comes before the copy is emptied and closed, since the twin works on
        // the copy's rows.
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
      // Pairs with DisableControls on the failing way out as well, or the controls would stay
      // disabled; the exception goes on to EnVentana, which logs it.
      copia->EnableControls();
      throw;
    }
    copia->EnableControls();
  });
}
