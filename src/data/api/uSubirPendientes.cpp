#include "data/api/uSubirPendientes.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uTelemetria.h"
#include "data/api/uPostThread.h"
#include "data/uEjecutarQuery.h"
#include "data/uEstructuraLocal.h"
#include "data/uTablasMemoria.h"
#include "platform/Exception.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr size_t kRanuras = 50;

// One upload at a time in the process. Two passes started together (the
// timer's and a manual one) would otherwise select the same pending rows and
// send each of them twice; the second waits, and then selects only what is
// still pending, or was changed since.
std::mutex mSubida;

// The slots of one call. Workers live for the call; the one-row copies for
// one batch. Declared so that the workers go before the copies they point at,
// in every case.
struct Ranuras {
  std::array<std::unique_ptr<TkbmMemTable>, kRanuras> copias;
  std::array<std::unique_ptr<TPostThread>, kRanuras> hilos;

  // Every worker marked as terminated and let go of its copy; the copies freed.
  void CerrarLote() {
    for (size_t i = 0; i < kRanuras; ++i) {
      if (hilos[i]) {
        hilos[i]->Terminate();
        hilos[i]->Datos = nullptr;
      }
      copias[i].reset();
    }
  }
  // Each worker ran to its end on the calling thread, so this returns at
  // once; it stays a wait for the day a worker runs on a thread of its own.
  void EsperarLote() const {
    for (const auto& h : hilos)
      if (h)
        while (!h->Terminado.load()) std::this_thread::yield();
  }
};

}  // namespace

std::string SelectRegistrosPendientes(const std::string& tabla) {
  if (!EsIdentificadorSQL(tabla)) throw Exception("Nombre de tabla no válido: " + tabla);
  const std::string mayus = AMayusculas(tabla);
  if (mayus == "REGISTRO")
    return "SELECT * FROM Registro WHERE (insertedon IS NULL OR updatedon IS NULL) "
           "AND Code IN (5, 6, 7, 8, 14, 16, 21, 99)  order by datetime(fCreacion) desc limit 50";
  std::string sql = "SELECT * FROM " + tabla + " WHERE (insertedon IS NULL OR updatedon IS NULL)";
  // A row of a sale (its items, stock, cash and loyalty movements) waits
  // while its sale waits for its own upload. A sale written here has its
  // insertedon from the start; it has gone up only when both stamps are set.
  // A row that names no sale goes up at once.
  const char* columnaVenta = mayus == "VENTASITEMS" || mayus == "VENTASSTOCK" || mayus == "MOVCAJA" ? "idVenta"
                             : mayus == "MOVPUNTOS"                                                 ? "idmovimiento"
                                                                                                    : nullptr;
  if (columnaVenta != nullptr)
    sql += " AND NOT EXISTS (SELECT 1 FROM Ventas WHERE Ventas.id = " + tabla + "." + columnaVenta +
           " AND (Ventas.insertedon IS NULL OR Ventas.updatedon IS NULL))";
  return sql;
}

bool SubirRegistrosPendientes(const std::string& tabla) {
  const std::string sql = SelectRegistrosPendientes(tabla);
  const bool esRegistro = AMayusculas(tabla) == "REGISTRO";
  std::lock_guard<std::mutex> unaALaVez(mSubida);

  TkbmMemTable pendientes;
  CreaEstructura(tabla, pendientes);
  CargarQueryDesdeFS(sql, pendientes);
  const int n = pendientes.Active() ? pendientes.RecordCount() : 0;

  const std::string inicio = "Cargando Tabla (" + tabla + ") en API (" + std::to_string(n) + ") registros.";
  LogTiempo(inicio);
  if (n > 0 && !esRegistro) InsertarRegistro(kRegistroSubidaTabla, inicio);

  if (n > 0) {
    Ranuras ranuras;
    pendientes.First();
    while (!pendientes.Eof() && !CancelarSincro.load()) {
      for (size_t i = 0; i < kRanuras && !pendientes.Eof(); ++i) {
        ranuras.copias[i] = std::make_unique<TkbmMemTable>();
        CopiarRegistroEnMemoria(*ranuras.copias[i], pendientes);
        if (!ranuras.hilos[i]) ranuras.hilos[i] = std::make_unique<TPostThread>();
        TPostThread& hilo = *ranuras.hilos[i];
        hilo.Datos = ranuras.copias[i].get();
        hilo.Tabla = tabla;
        hilo.Clave.clear();
        hilo.EjecutarAhora();
        pendientes.Next();
      }
      ranuras.EsperarLote();
      ranuras.CerrarLote();
    }
  }

  const std::string fin = "Cargando Tabla (" + tabla + ") en API - Terminado";
  LogTiempo(fin);
  if (n > 0 && !esRegistro) InsertarRegistro(kRegistroSubidaTabla, fin);
  return true;
}

bool CargarTablaEnApi(const std::string& tabla) {
  try {
    return SubirRegistrosPendientes(tabla);
  } catch (...) {
    LogError(LocalPOS.lastuser + ": CargarTablaEnApi/" + tabla + " ERROR:  " + MensajeDe(std::current_exception()));
  }
  return false;
}
