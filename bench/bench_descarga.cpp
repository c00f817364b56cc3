// Download of 100,000 product rows into the encrypted company database,
// beside a bare prepared INSERT of the same rows on the same connection,
// committed every 1000 rows as the download commits its chunks.
//
// BM_DescargaProductosCliente measures our side alone: a small loopback
// server of this benchmark (a child process) renders and gzips the five
// pages before the clock starts and then only sends bytes, so the time,
// the CPU seconds (this process's, the server's excluded) and the peak
// memory are those of the client path: HTTP, inflate, parse, bind, commit.
// Printed beside them: the bare insert's rate and CPU, the ratio of the two
// times (veces_mas_lenta), one page's JSON and gzip sizes, how far the peak
// resident memory grew during the download (crecimiento_pico_kib), the part
// of it that is the two result texts (resultados_kib: IdsActualizados and
// CambiosDePrecio, which by contract grow with the table) and SQLite's own
// (sqlite_kib, its page caches), and what is left, in pages of JSON
// (propio_en_paginas). Both sides are measured kRondas times, alternately,
// each round on emptied tables and each side starting from a checkpointed,
// empty write-ahead log (so the log's checkpoints fall alike on both); the
// figures are each side's median. The label says what the bare insert is.
// What the
// download does beyond it is its own work: the upsert that keeps a row
// waiting for its upload, the price change list (the table starts empty
// here, a first download, so the writer knows without reading that a
// product it has not stored yet has no price), each page checked whole on
// arrival and inflated again when its batch is stored.
//
// BM_DescargaProductos is the end-to-end figure: the same rows served by the
// cloud stand-in of the tests (Python), whose serving time counts.
// BM_GuardarLoteProductos stores the rows, already parsed, as one download
// batch.
#include <benchmark/benchmark.h>

#include "EmpresaBench.h"
#include <sqlite3.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// The values of row n, made before the clock starts: the bare insert
// measures binding and storing only.
struct FilaCruda {
  std::string id, codigo, nombre, ean, familia, activo, insertado, actualizado;
  double precio = 0, costo = 0;
  int64_t stock = 0, tipo = 0;
};

std::vector<FilaCruda> FilasCrudas() {
  std::vector<FilaCruda> filas(kFilas);
  for (int n = 0; n < kFilas; ++n) {
    const ordered_json f = FilaProducto(n);
    FilaCruda& c = filas[static_cast<size_t>(n)];
    c.id = f["id"];
    c.codigo = f["scodproducto"];
    c.nombre = f["snombre"];
    c.ean = f["sean"];
    c.familia = f["sfamilia"];
    c.precio = f["rpreciou"];
    c.costo = f["rcosto"];
    c.stock = f["rstock"];
    c.activo = f["bactivo"];
    c.tipo = f["itipoproducto"];
    c.insertado = f["insertedon"];
    c.actualizado = f["updatedon"];
  }
  return filas;
}

// What the bare insert is, printed as the label of the figures beside it.
const char* const kComparacion =
    "crudo: INSERT OR REPLACE preparado una vez, misma base cifrada y conexion, mismas 12 columnas, "
    "BEGIN IMMEDIATE/COMMIT cada 1000 filas como la descarga";

// The same rows with one prepared statement, committed every kFilasPorTramo
// rows inside BEGIN IMMEDIATE as the download commits its chunks: the same
// connection (so the same key and pragmas) and the same columns.
bool InsertarCrudo(sqlite3* db, const std::vector<FilaCruda>& filas) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT OR REPLACE INTO ProductosCrudo (id, sCodProducto, sNombre, sEAN, sFamilia, rPrecioU, "
                         "rCosto, rStock, bActivo, iTipoProducto, insertedon, updatedon) "
                         "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                         -1, &st, nullptr) != SQLITE_OK)
    return false;
  const auto texto = [&](int i, const std::string& t) {
    sqlite3_bind_text(st, i, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  };
  bool ok = true;
  size_t enTramo = 0;
  for (const FilaCruda& f : filas) {
    if (enTramo == 0) ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    texto(1, f.id);
    texto(2, f.codigo);
    texto(3, f.nombre);
    texto(4, f.ean);
    texto(5, f.familia);
    sqlite3_bind_double(st, 6, f.precio);
    sqlite3_bind_double(st, 7, f.costo);
    sqlite3_bind_int64(st, 8, f.stock);
    texto(9, f.activo);
    sqlite3_bind_int64(st, 10, f.tipo);
    texto(11, f.insertado);
    texto(12, f.actualizado);
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_reset(st);
    if (++enTramo == static_cast<size_t>(kFilasPorTramo)) {
      ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      enTramo = 0;
    }
  }
  if (enTramo > 0) ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_finalize(st);
  return ok;
}

double PicoMemoriaKiB() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_maxrss);  // KiB on Linux
}

// ---------------------------------------------------------------------------
// Pages served ready-made.

// A page as the cloud sends it: the JSON text of the rows gzip-compressed.
std::string Gzip(const std::string& texto) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "";
  std::string salida(deflateBound(&z, texto.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(texto.data()));
  z.avail_in = static_cast<uInt>(texto.size());
  z.next_out = reinterpret_cast<Bytef*>(salida.data());
  z.avail_out = static_cast<uInt>(salida.size());
  const int rc = deflate(&z, Z_FINISH);
  salida.resize(z.total_out);
  deflateEnd(&z);
  return rc == Z_STREAM_END ? salida : "";
}

// The "skip" of a page request: the number after skip%22%3A (or skip":) in
// the request line; 0 when absent.
long SkipDePeticion(const std::string& peticion) {
  for (const char* marca : {"skip%22%3A", "skip\":"}) {
    const size_t p = peticion.find(marca);
    if (p != std::string::npos) return std::strtol(peticion.c_str() + p + std::strlen(marca), nullptr, 10);
  }
  return 0;
}

bool EnviarTodo(int s, const char* datos, size_t largo) {
  while (largo > 0) {
    const ssize_t n = send(s, datos, largo, MSG_NOSIGNAL);
    if (n <= 0) return false;
    datos += n;
    largo -= static_cast<size_t>(n);
  }
  return true;
}

// A child process that renders the pages of 20000 rows (and the empty page
// after them) before it listens on 127.0.0.1, then answers each GET with the
// product page its skip asks for (any other table is empty), keeping the
// connection open. It reports its port
// and the largest page's JSON size through a pipe; it ends with SIGTERM.
class ServidorPaginas {
 public:
  ServidorPaginas() {
    int tubo[2];
    if (pipe(tubo) != 0) return;
    hijo_ = fork();
    if (hijo_ == 0) {
      close(tubo[0]);
      Servir(tubo[1]);
      _exit(0);
    }
    close(tubo[1]);
    long datos[3] = {0, 0, 0};
    if (hijo_ > 0 && read(tubo[0], datos, sizeof datos) == static_cast<ssize_t>(sizeof datos)) {
      puerto_ = static_cast<int>(datos[0]);
      paginaJson_ = datos[1];
      paginaGzip_ = datos[2];
    }
    close(tubo[0]);
  }
  ~ServidorPaginas() {
    if (hijo_ <= 0) return;
    kill(hijo_, SIGTERM);
    waitpid(hijo_, nullptr, 0);
  }
  ServidorPaginas(const ServidorPaginas&) = delete;
  ServidorPaginas& operator=(const ServidorPaginas&) = delete;

  int Puerto() const { return puerto_; }
  long BytesPaginaJson() const { return paginaJson_; }
  long BytesPaginaGzip() const { return paginaGzip_; }

 private:
  static void Servir(int tubo) {
    std::vector<std::string> paginas;  // gzip bodies, by page number
    long mayor = 0, mayorGzip = 0;
    for (int inicio = 0; inicio < kFilas; inicio += kFilasPorPagina) {
      std::string texto = "[";
      for (int n = inicio; n < std::min(kFilas, inicio + kFilasPorPagina); ++n) {
        if (n > inicio) texto += ',';
        texto += FilaProducto(n).dump();
      }
      texto += ']';
      mayor = std::max(mayor, static_cast<long>(texto.size()));
      paginas.push_back(Gzip(texto));
      mayorGzip = std::max(mayorGzip, static_cast<long>(paginas.back().size()));
    }
    const std::string vacia = "[]";

    const int escucha = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof dir;
    if (escucha < 0 || bind(escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || listen(escucha, 4) != 0 ||
        getsockname(escucha, reinterpret_cast<sockaddr*>(&dir), &largo) != 0)
      _exit(1);
    const long datos[3] = {ntohs(dir.sin_port), mayor, mayorGzip};
    if (write(tubo, datos, sizeof datos) != static_cast<ssize_t>(sizeof datos)) _exit(1);
    close(tubo);

    for (;;) {
      const int s = accept(escucha, nullptr, nullptr);
      if (s < 0) continue;
      std::string leido;
      char buf[8192];
      for (;;) {
        const size_t fin = leido.find("\r\n\r\n");
        if (fin == std::string::npos) {
          const ssize_t n = recv(s, buf, sizeof buf, 0);
          if (n <= 0) break;
          leido.append(buf, static_cast<size_t>(n));
          continue;
        }
        const std::string peticion = leido.substr(0, fin);
        leido.erase(0, fin + 4);
        // Product pages by their skip; any other table is empty.
        const long pagina = SkipDePeticion(peticion) / kFilasPorPagina;
        const bool hay = peticion.find("/api/Productos") != std::string::npos && pagina >= 0 &&
                         pagina < static_cast<long>(paginas.size());
        const std::string& cuerpo = hay ? paginas[static_cast<size_t>(pagina)] : vacia;
        std::string cabecera = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n";
        if (hay) cabecera += "Content-Encoding: gzip\r\n";
        cabecera += "Ultima-Modificacion-DML: 2025-01-01T00:00:00.000Z\r\nContent-Length: " +
                    std::to_string(cuerpo.size()) + "\r\n\r\n";
        if (!EnviarTodo(s, cabecera.data(), cabecera.size()) || !EnviarTodo(s, cuerpo.data(), cuerpo.size())) break;
      }
      close(s);
    }
  }

  pid_t hijo_ = -1;
  int puerto_ = 0;
  long paginaJson_ = 0, paginaGzip_ = 0;
};

// The whole product download; false, the benchmark marked failed, when it
// throws.
bool DescargarProductos(benchmark::State& state, std::string& cambios, std::string& ids, std::string& stamp,
                        int32_t& cuenta) {
  try {
    cuenta = DescargarCambiosTabla("Productos", "", cambios, ids, stamp);
    return true;
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return false;
  }
}

// Rounds of BM_DescargaProductosCliente, and the median of a round's figures.
constexpr int kRondas = 5;

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double SegundosCPU() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
         static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Resident memory now (KiB).
double MemoriaResidenteKiB() {
  long paginas = 0, residentes = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &paginas, &residentes) != 2) residentes = 0;
    std::fclose(f);
  }
  return static_cast<double>(residentes) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Our side of the download (HTTP, inflate, parse, bind, commit), the pages
// served ready-made. Registered first, so the peak memory of the process
// before it is the start-up's.
void BM_DescargaProductosCliente(benchmark::State& state) {
  Base base;
  // The download stores through the connection of its call: on this thread
  // the shared one, which the bare insert uses too.
  if (!TConexionDeLlamada().EsCompartida()) {
    state.SkipWithError("la descarga no usaria la conexion de la insercion cruda");
    return;
  }
  ServidorPaginas servidor;
  if (servidor.Puerto() == 0) {
    state.SkipWithError("no se pudo preparar el servidor de paginas");
    return;
  }
  LocalPOS.URLApi = "http://127.0.0.1:" + std::to_string(servidor.Puerto()) + "/api/";
  LocalPOS.TokenAPI = "token-bench";
  CancelarSincro = false;

  // A first request (an empty table) sets up what any request needs once
  // (the HTTP library, TLS), which is not the download's memory.
  {
    std::string c, i, st;
    try {
      DescargarCambiosTabla("Familias", "", c, i, st);
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  const double residenteAntes = MemoriaResidenteKiB();
  const double picoAntes = PicoMemoriaKiB();
  sqlite3_memory_highwater(1);
  const double sqliteAntes = static_cast<double>(sqlite3_memory_used()) / 1024.0;
  std::string cambios, ids, stamp;
  int32_t cuenta = 0;
  double pico = 0, sqliteKiB = 0, salidasKiB = 0;
  std::vector<double> segundosR, cpuR, segundosCrudoR, cpuCrudoR;
  std::vector<FilaCruda> crudas;
  const auto desdeLogVacio = [&] { EjecutarSQLDirecto(ConexionGlobal.get(), "PRAGMA wal_checkpoint(TRUNCATE)"); };
  for (auto _ : state) {
    for (int ronda = 0; ronda < kRondas; ++ronda) {
      EjecutarSQLDirecto(ConexionGlobal.get(), "DELETE FROM Productos; DELETE FROM ProductosCrudo");
      desdeLogVacio();
      const double cpu0 = SegundosCPU();
      const auto t0 = Reloj::now();
      if (!DescargarProductos(state, cambios, ids, stamp, cuenta)) break;
      segundosR.push_back(std::chrono::duration<double>(Reloj::now() - t0).count());
      cpuR.push_back(SegundosCPU() - cpu0);
      if (ronda == 0) {
        // The memory of the first download, before the bare insert's rows
        // are made (they would count in its peak).
        pico = PicoMemoriaKiB();
        sqliteKiB = static_cast<double>(sqlite3_memory_highwater(0)) / 1024.0 - sqliteAntes;
        salidasKiB = static_cast<double>(cambios.size() + ids.size()) / 1024.0;
        crudas = FilasCrudas();
      }
      if (cuenta != kFilas) break;
      desdeLogVacio();
      const double cpuCrudo0 = SegundosCPU();
      const auto c0 = Reloj::now();
      if (!InsertarCrudo(base.Handle(), crudas)) state.SkipWithError(sqlite3_errmsg(base.Handle()));
      segundosCrudoR.push_back(std::chrono::duration<double>(Reloj::now() - c0).count());
      cpuCrudoR.push_back(SegundosCPU() - cpuCrudo0);
    }
  }
  if (segundosCrudoR.empty()) {
    if (cuenta != kFilas) state.SkipWithError("la descarga no guardo todas las filas");
    return;
  }
  const double segundos = Mediana(segundosR), cpu = Mediana(cpuR);
  const double segundosCrudo = Mediana(segundosCrudoR), cpuCrudo = Mediana(cpuCrudoR);

  if (cuenta != kFilas) state.SkipWithError("la descarga no guardo todas las filas");
  const double paginaKiB = static_cast<double>(servidor.BytesPaginaJson()) / 1024.0;
  const double crecimiento = pico - std::max(picoAntes, residenteAntes);
  state.counters["filas_por_s"] = kFilas / segundos;
  state.counters["cpu_s"] = cpu;
  state.counters["crudo_filas_por_s"] = kFilas / segundosCrudo;
  state.counters["crudo_cpu_s"] = cpuCrudo;
  state.counters["veces_mas_lenta"] = segundos / segundosCrudo;
  // The same ratio in CPU seconds, steadier on a busy machine.
  state.counters["veces_mas_cpu"] = cpu / cpuCrudo;
  state.counters["pico_memoria_kib"] = pico;
  state.counters["pagina_json_kib"] = paginaKiB;
  state.counters["crecimiento_pico_kib"] = crecimiento;
  state.counters["resultados_kib"] = salidasKiB;
  state.counters["pagina_gzip_kib"] = static_cast<double>(servidor.BytesPaginaGzip()) / 1024.0;
  state.counters["sqlite_kib"] = sqliteKiB;
  // The growth that is the download's own: without the two result texts
  // and SQLite's own memory (its page caches), in pages of JSON.
  state.counters["propio_en_paginas"] = (crecimiento - salidasKiB - sqliteKiB) / paginaKiB;
  state.SetLabel(kComparacion);
  LocalPOS.TokenAPI = "";
}
BENCHMARK(BM_DescargaProductosCliente)->Iterations(1)->Unit(benchmark::kMillisecond);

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
  const std::vector<FilaCruda> crudas = FilasCrudas();

  double segundosDescarga = 0, segundosCrudo = 0;
  int32_t cuenta = 0;
  for (auto _ : state) {
    std::string cambios, ids, stamp;
    const auto t0 = Reloj::now();
    if (!DescargarProductos(state, cambios, ids, stamp, cuenta)) break;
    const auto t1 = Reloj::now();
    if (!InsertarCrudo(base.Handle(), crudas)) state.SkipWithError(sqlite3_errmsg(base.Handle()));
    const auto t2 = Reloj::now();
    segundosDescarga += std::chrono::duration<double>(t1 - t0).count();
    segundosCrudo += std::chrono::duration<double>(t2 - t1).count();
  }
  if (cuenta != kFilas) state.SkipWithError("la descarga no guardo todas las filas");
  const double n = static_cast<double>(state.iterations()) * kFilas;
  state.counters["filas_por_s"] = n / segundosDescarga;
  state.counters["crudo_filas_por_s"] = n / segundosCrudo;
  state.SetLabel(kComparacion);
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
  const std::vector<FilaCruda> crudas = FilasCrudas();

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
    if (!InsertarCrudo(base.Handle(), crudas)) state.SkipWithError(sqlite3_errmsg(base.Handle()));
    const auto t2 = Reloj::now();
    segundosLote += std::chrono::duration<double>(t1 - t0).count();
    segundosCrudo += std::chrono::duration<double>(t2 - t1).count();
  }
  if (cuenta != kFilas) state.SkipWithError("el lote no guardo todas las filas");
  const double n = static_cast<double>(state.iterations()) * kFilas;
  state.counters["filas_por_s"] = n / segundosLote;
  state.counters["crudo_filas_por_s"] = n / segundosCrudo;
  state.SetLabel(kComparacion);
  state.counters["veces_mas_lenta"] = segundosLote / segundosCrudo;
  state.counters["una_a_una_filas_por_s"] = static_cast<double>(state.iterations()) * kFilasUnaAUna / segundosUna;
}
BENCHMARK(BM_GuardarLoteProductos)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
