// Download of 100,000 product rows from the cloud stand-in into the
// encrypted company database through the whole table download path
// (pages of 20000 rows, gzip, JSON parsing, one bound statement per row,
// committed in chunks), beside a bare prepared INSERT of the same rows in one transaction.
//
// Counters: rows per second of each, how many times slower the download is,
// and the peak resident memory of the process (KiB). A second benchmark
// stores the same rows, already parsed, as one download batch: the storing
// side alone, without the stand-in's serving time.
#include <benchmark/benchmark.h>

#include "EmpresaBench.h"
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/api/uDescargaTablas.h"
#include "data/uConexion.h"
#include "data/uInsertarDesdeJson.h"
#include "support/NubePrueba.h"

namespace {

using nlohmann::ordered_json;
using Reloj = std::chrono::steady_clock;

constexpr int kFilas = 100000;
constexpr int kFilasUnaAUna = 10000;

const char* const kColumnas =
    "(id TEXT(36) NOT NULL, sCodProducto TEXT(20), sNombre TEXT(100), sEAN TEXT(20), sFamilia TEXT(50), "
    "rPrecioU REAL, rCosto REAL, rStock REAL, bActivo TEXT(1), iTipoProducto INTEGER, insertedon TEXT(24), "
    "updatedon TEXT(24), PRIMARY KEY(id))";

// Row n of the generated catalogue.
ordered_json FilaProducto(int n) {
  char id[40], stamp[32];
  std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
  std::snprintf(stamp, sizeof stamp, "2024-%02d-%02dT%02d:%02d:%02d.000Z", 1 + n % 12, 1 + n % 28, n % 24,
                (n / 24) % 60, n % 60);
  ordered_json f;
  f["id"] = id;
  f["scodproducto"] = "P" + std::to_string(n);
  f["snombre"] = "Producto de prueba numero " + std::to_string(n);
  f["sean"] = std::to_string(7790000000000LL + n);
  f["sfamilia"] = "Familia " + std::to_string(n % 40);
  f["rpreciou"] = 100.0 + n % 1000 * 0.25;
  f["rcosto"] = 60.0 + n % 500 * 0.5;
  f["rstock"] = n % 77;
  f["bactivo"] = "T";
  f["itipoproducto"] = n % 3;
  f["insertedon"] = stamp;
  f["updatedon"] = stamp;
  return f;
}

// Seeds the stand-in from a child process, so that building the 100,000
// rows does not count in this process's peak memory.
bool SembrarNube(const NubePrueba& nube) {
  const pid_t hijo = fork();
  if (hijo < 0) return false;
  if (hijo == 0) {
    int codigo = 0;
    try {
      ordered_json filas = ordered_json::array();
      for (int n = 0; n < kFilas; ++n) filas.push_back(FilaProducto(n));
      nube.Filas("Productos", filas);
    } catch (...) {
      codigo = 1;
    }
    _exit(codigo);
  }
  int estado = 0;
  return waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// The company database with the product table and its bare copy.
class Base : public EmpresaBench {
 public:
  Base() {
    EjecutarSQLDirecto(ConexionGlobal.get(), std::string("CREATE TABLE Productos ") + kColumnas);
    EjecutarSQLDirecto(ConexionGlobal.get(), std::string("CREATE TABLE ProductosCrudo ") + kColumnas);
  }
};

// The same rows with one prepared statement in one transaction.
bool InsertarCrudo(sqlite3* db) {
  static const char* const kCampos[] = {"id",      "scodproducto", "snombre", "sean",   "sfamilia",      "rpreciou",
                                        "rcosto",  "rstock",       "bactivo", "itipoproducto", "insertedon", "updatedon"};
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT OR REPLACE INTO ProductosCrudo (id, sCodProducto, sNombre, sEAN, sFamilia, rPrecioU, "
                         "rCosto, rStock, bActivo, iTipoProducto, insertedon, updatedon) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                         -1, &st, nullptr) != SQLITE_OK)
    return false;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  bool ok = true;
  for (int n = 0; n < kFilas; ++n) {
    const ordered_json f = FilaProducto(n);
    for (int i = 0; i < 12; ++i) {
      const auto& v = f[kCampos[i]];
      if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        sqlite3_bind_text(st, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      } else if (v.is_number_integer()) {
        sqlite3_bind_int64(st, i + 1, v.get<int64_t>());
      } else {
        sqlite3_bind_double(st, i + 1, v.get<double>());
      }
    }
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(st);
  return ok;
}

double PicoMemoriaKiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss);  // KiB on Linux
}

void BM_DescargaProductos(benchmark::State& state) {
  Base base;
  NubePrueba nube;
  nube.ApuntarLocalPOS();
  CancelarSincro = false;
  if (!SembrarNube(nube)) {
    state.SkipWithError("no se pudo sembrar la nube");
    return;
  }
  const double picoAntes = PicoMemoriaKiB();

  double segundosDescarga = 0, segundosCrudo = 0;
  int32_t cuenta = 0;
  for (auto _ : state) {
    std::string cambios, ids, stamp;
    const auto t0 = Reloj::now();
    try {
      cuenta = DescargarCambiosTabla("Productos", "", cambios, ids, stamp);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      break;
    }
    const auto t1 = Reloj::now();
    if (!InsertarCrudo(base.Handle())) state.SkipWithError(sqlite3_errmsg(base.Handle()));
    const auto t2 = Reloj::now();
    segundosDescarga += std::chrono::duration<double>(t1 - t0).count();
    segundosCrudo += std::chrono::duration<double>(t2 - t1).count();
  }
  if (cuenta != kFilas) state.SkipWithError("la descarga no guardo todas las filas");
  const double n = static_cast<double>(state.iterations()) * kFilas;
  state.counters["filas_por_s"] = n / segundosDescarga;
  state.counters["crudo_filas_por_s"] = n / segundosCrudo;
  state.counters["veces_mas_lenta"] = segundosDescarga / segundosCrudo;
  state.counters["pico_memoria_kib"] = PicoMemoriaKiB();
  state.counters["pico_memoria_antes_kib"] = picoAntes;  // before the download
  LocalPOS.TokenAPI = "";
}
BENCHMARK(BM_DescargaProductos)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our side alone: the same 100,000 rows, already parsed, handed to the store
// of a download batch (no stand-in, no HTTP), beside the bare insert.
void BM_GuardarLoteProductos(benchmark::State& state) {
  Base base;
  CancelarSincro = false;
  ordered_json lote = ordered_json::array();
  for (int n = 0; n < kFilas; ++n) lote.push_back(FilaProducto(n));

  double segundosLote = 0, segundosCrudo = 0, segundosUna = 0;
  int32_t cuenta = 0;
  for (auto _ : state) {
    // Reference: the first rows stored one call each (layout read, price
    // looked up, statement built and committed per row).
    std::string cambios, ids, error;
    const auto u0 = Reloj::now();
    for (int n = 0; n < kFilasUnaAUna; ++n) GuardarFilaDesdeJson("Productos", lote[n], cambios, error);
    segundosUna += std::chrono::duration<double>(Reloj::now() - u0).count();
    EjecutarSQLDirecto(ConexionGlobal.get(), "DELETE FROM Productos");
    cambios.clear();

    const auto t0 = Reloj::now();
    cuenta = GuardarFilasYContar("Productos", lote, cambios, ids);
    const auto t1 = Reloj::now();
    if (!InsertarCrudo(base.Handle())) state.SkipWithError(sqlite3_errmsg(base.Handle()));
    const auto t2 = Reloj::now();
    segundosLote += std::chrono::duration<double>(t1 - t0).count();
    segundosCrudo += std::chrono::duration<double>(t2 - t1).count();
  }
  if (cuenta != kFilas) state.SkipWithError("el lote no guardo todas las filas");
  const double n = static_cast<double>(state.iterations()) * kFilas;
  state.counters["filas_por_s"] = n / segundosLote;
  state.counters["crudo_filas_por_s"] = n / segundosCrudo;
  state.counters["veces_mas_lenta"] = segundosLote / segundosCrudo;
  state.counters["una_a_una_filas_por_s"] = static_cast<double>(state.iterations()) * kFilasUnaAUna / segundosUna;
}
BENCHMARK(BM_GuardarLoteProductos)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
