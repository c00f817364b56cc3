// Start to the main window: a whole process from its start, through the
// start-up and the main window's initialisation (the working tables copied
// into memory), to the main window shown (offscreen), on a company of 50,000
// products, 2,000 customers and 20,000 past sales; beside the bare start to
// the login window of bench_arranque. Each run is this program started again
// as a child; the parent reads the child's time and peak resident memory.
// Targets: under 2 s and under 300 MB (counters "segundos", "pico_mb" and
// "veces_el_login").
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEnlacesDatos.h"
#include "platform/TkbmMemTable.h"
#include "shell/uArranque.h"
#include "shell/uLogin.h"
#include "shell/uMain.h"

extern char** environ;

namespace {

constexpr int kProductos = 50000;
constexpr int kClientes = 2000;
constexpr int kVentas = 20000;

void EsperarExpuesta(QWidget& w) {
  QElapsedTimer reloj;
  reloj.start();
  while ((w.windowHandle() == nullptr || !w.windowHandle()->isExposed()) && reloj.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m + " en " + sql);
  }
}

// The company database of the account "empresa": every working table of the
// main window, the catalogue, the customers and the past sales.
void CrearEmpresa() {
  dmConnection.DataModuleCreate();
  dmConnection.CargarLibreria();
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
  CuentaActual = "empresa";
  CrearConexionGlobal();
  sqlite3* db = ConexionGlobal->Handle();
  const std::string sellos = "InsertedOn TEXT(24), UpdatedOn TEXT(24), DeletedOn TEXT(24)";
  for (const char* t : {"Impuestos", "TiposMovStock", "PuntosVenta", "Empresas", "Depositos", "Operadores",
                        "Ventasstock", "Secuencias", "Delivery", "WebApps", "MovCaja", "MovStock", "MovStockItems",
                        "VentasItems", "Pedidos", "PedidosItems", "FPErrores", "Promociones", "Proveedores"})
    Exec(db, std::string("CREATE TABLE ") + t + "(id TEXT(36) PRIMARY KEY, sDescripcion TEXT(100), iOrden INTEGER, " +
                 sellos + ")");
  Exec(db, "CREATE TABLE Vendedores(id TEXT(36) PRIMARY KEY, sNombre TEXT(50), sApellido TEXT(50), " + sellos + ")");
  Exec(db, "CREATE TABLE Productos(id TEXT(36) PRIMARY KEY, sCodProducto TEXT(20), sNombre TEXT(100), "
           "sTipoProducto TEXT(1), rPrecioU REAL, rPrecioU2 REAL, rPrecioU3 REAL, rStock REAL, rPorcIVA REAL, "
           "sUnidad TEXT(10), idFamilia INTEGER, bActivo TEXT(1), bRG532923 TEXT(1), sEan TEXT(20), sEan2 TEXT(20), "
           "sEan3 TEXT(20), sEan4 TEXT(20), sEan5 TEXT(20), sDescripcion TEXT, " + sellos + ")");
  Exec(db, "CREATE TABLE Productosextendido(id TEXT(36) PRIMARY KEY, idProductoExtendido TEXT(36), "
           "sTipoExtendido TEXT(1), bActivo TEXT(1), " + sellos + ")");
  Exec(db, "CREATE TABLE Clientes(id TEXT(36) PRIMARY KEY, sCodCliente TEXT(20), sRazonSocial TEXT(100), "
           "sNombre TEXT(50), sApellido TEXT(50), sCUIT TEXT(20), sCondicionIVA TEXT(50), sDomicilio TEXT(100), "
           "sEMail TEXT(100), rLimiteCredito REAL, " + sellos + ")");
  Exec(db, "CREATE TABLE Ventas(id TEXT(36) PRIMARY KEY, fVenta TEXT(24), sCodCliente TEXT(20), rTotal REAL, "
           "rNeto REAL, rIVA REAL, sTipoDocumento TEXT(3), iNumero INTEGER, " + sellos + ")");
  Exec(db, "INSERT INTO Vendedores VALUES('v1', 'Admin', 'Demo', NULL, NULL, NULL)");
  Exec(db, "INSERT INTO Depositos VALUES('d1', 'Deposito central', 1, NULL, NULL, NULL)");
  Exec(db, "BEGIN");
  std::mt19937 gen(7);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO Productos VALUES(?1, ?2, ?3, 'P', ?4, ?4 * 1.1, ?4 * 1.2, ?5, 21, 'Un', 1, 'T', 'F', "
                     "?6, NULL, NULL, NULL, NULL, NULL, '2024-05-01T12:00:00.000Z', NULL, NULL)",
                     -1, &st, nullptr);
  for (int n = 0; n < kProductos; ++n) {
    sqlite3_bind_text(st, 1, ("prod-" + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, std::to_string(100000 + n).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, ("Producto " + std::to_string(gen() % 1000000)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 4, (gen() % 1000000) / 100.0);
    sqlite3_bind_double(st, 5, gen() % 500);
    sqlite3_bind_text(st, 6, std::to_string(7790000000000LL + n).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db,
                     "INSERT INTO Clientes VALUES(?1, ?2, ?3, 'Nombre', 'Apellido', '20-12345678-9', "
                     "'CONSUMIDOR FINAL', 'Calle 123', 'cliente@demo.com', 0, NULL, NULL, NULL)",
                     -1, &st, nullptr);
  for (int n = 0; n < kClientes; ++n) {
    sqlite3_bind_text(st, 1, ("cli-" + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, std::to_string(n + 1).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, ("Cliente " + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db,
                     "INSERT INTO Ventas VALUES(?1, '2024-05-01T12:00:00.000Z', '1', ?2, ?2 / 1.21, ?2 - ?2 / 1.21, "
                     "'FCB', ?3, '2024-05-01T12:00:00.000Z', NULL, NULL)",
                     -1, &st, nullptr);
  for (int n = 0; n < kVentas; ++n) {
    sqlite3_bind_text(st, 1, ("venta-" + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 2, (gen() % 10000000) / 100.0);
    sqlite3_bind_int(st, 3, n + 1);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  Exec(db, "COMMIT");
  LiberarConexionGlobal();
  dmConnection.ArchivoBaseDatos = "";
}

int HijoLogin(int argc, char** argv) {
  TArranque arranque(argc, argv);
  TfrmLogin login;
  login.show();
  EsperarExpuesta(login);
  return 0;
}

// The start-up, the company's connection as the login leaves it, and the
// main window initialised and shown; then closed as the program closes it.
int HijoVentana(int argc, char** argv) {
  TArranque arranque(argc, argv);
  // Nobody answers a message box here: the start's notices (a column this
  // small company's schema cannot take) go to the log instead.
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  CuentaActual = "empresa";
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
  CrearConexionGlobal();
  LocalPOS.lastuser = "admin@empresa";
  LocalPOS.bFEEnProduccion = true;
  // The window's checkers ask a closed port of the loopback.
  LocalPOS.URLHoraInternet = "http://127.0.0.1:9";
  {
    TfrmMain ventana;
    ventana.MostrarLogin();
    EsperarExpuesta(ventana);
    if (ventana.TablaEnMemoria("Productos") == nullptr ||
        ventana.TablaEnMemoria("Productos")->RecordCount() != kProductos) {
      std::fprintf(stderr, "la ventana no cargó los %d productos\n", kProductos);
      return 1;
    }
    ventana.FormClose();
  }
  return 0;
}

struct TCorrida {
  double segundos = -1;
  double picoMB = 0;
};

TCorrida Correr(const char* modo) {
  char programa[] = "/proc/self/exe";
  std::string arg = std::string("--hijo=") + modo;
  char* args[] = {programa, arg.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, programa, nullptr, nullptr, args, environ) != 0) return {};
  int estado = 0;
  rusage uso{};
  wait4(pid, &estado, 0, &uso);
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return {};
  return {std::chrono::duration<double>(t1 - t0).count(), static_cast<double>(uso.ru_maxrss) / 1024.0};
}

double gLogin = 0;

void BM_ProcesoHastaLogin(benchmark::State& state) {
  double total = 0, pico = 0;
  for (auto _ : state) {
    const TCorrida c = Correr("login");
    if (c.segundos < 0) state.SkipWithError("el proceso del login falló");
    state.SetIterationTime(c.segundos);
    total += c.segundos;
    pico = std::max(pico, c.picoMB);
  }
  gLogin = total / static_cast<double>(state.iterations());
  state.counters["pico_mb"] = pico;
}
BENCHMARK(BM_ProcesoHastaLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProcesoHastaVentanaPrincipal(benchmark::State& state) {
  double total = 0, pico = 0;
  for (auto _ : state) {
    const TCorrida c = Correr("ventana");
    if (c.segundos < 0) state.SkipWithError("el proceso de la ventana principal falló");
    state.SetIterationTime(c.segundos);
    total += c.segundos;
    pico = std::max(pico, c.picoMB);
  }
  const double media = total / static_cast<double>(state.iterations());
  state.counters["segundos"] = media;
  state.counters["pico_mb"] = pico;
  if (gLogin > 0) state.counters["veces_el_login"] = media / gLogin;
}
BENCHMARK(BM_ProcesoHastaVentanaPrincipal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hijo=login") == 0) return HijoLogin(argc, argv);
    if (std::strcmp(argv[i], "--hijo=ventana") == 0) return HijoVentana(argc, argv);
  }
  // Offscreen, a data folder of the benchmark's own, and a cloud address on
  // a closed loopback port: nothing leaves the machine.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KESTROVA_URLAPI", "http://127.0.0.1:9/api/", 1);
  setenv("KESTROVA_URLHORAINTERNET", "http://127.0.0.1:9", 1);
  char plantilla[] = "/tmp/kestrova-bench-XXXXXX";
  const char* carpeta = mkdtemp(plantilla);
  if (carpeta != nullptr) setenv("XDG_CONFIG_HOME", carpeta, 1);
  try {
    CrearEmpresa();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "no se pudo crear la empresa de prueba: %s\n", e.what());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (carpeta != nullptr) {
    std::error_code ec;
    std::filesystem::remove_all(carpeta, ec);
  }
  return 0;
}
