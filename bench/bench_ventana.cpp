// Start to the main window: a whole process from its start, through the
// start-up and the main window's initialisation (the working tables copied
// into memory), to the main window shown (offscreen), on a company of 50,000
// products, 2,000 customers and 20,000 past sales; beside the bare start to
// the login window of bench_arranque. Each run is this program started again
// as a child; the parent reads the child's time and peak resident memory.
// Targets: under 2 s and under 300 MB (counters "segundos", "pico_mb" and
// "veces_el_login").
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "EmpresaBench.h"
#include "ProcesoHijo.h"
#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uEnlacesDatos.h"
#include "entities/company/uContextoPOSDatos.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"
#include "shell/uArranque.h"
#include "shell/uLogin.h"
#include "shell/ventana/uMain.h"
#include "sync/uPrimerInicio.h"

namespace {

using proceso_hijo::EsperarExpuesta;

constexpr int kProductos = 50000;
constexpr int kClientes = 2000;
constexpr int kVentas = 20000;
constexpr const char* kEmpresa = "7d3f6c2e-1a4b-4c5d-8e9f-0a1b2c3d4e5f";

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m + " en " + sql);
  }
}

int Contar(sqlite3* db, const char* tabla) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, (std::string("SELECT COUNT(*) FROM ") + tabla).c_str(), -1, &st, nullptr);
  const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
  sqlite3_finalize(st);
  return n;
}

sqlite3_stmt* Preparar(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " en " + sql);
  return st;
}

void Paso(sqlite3* db, sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
  sqlite3_reset(st);
}

// An INSERT that copies the row `modelo` of the table with the columns given
// taken from the parameters ?1, ?2, ... in that order: the bulk rows carry
// every value a real row of that table has.
sqlite3_stmt* ClonarFila(sqlite3* db, const std::string& tabla, const std::string& modelo,
                         const std::vector<std::string>& columnas) {
  sqlite3_stmt* info = Preparar(db, ("PRAGMA table_info(" + tabla + ")").c_str());
  std::string lista, valores;
  while (sqlite3_step(info) == SQLITE_ROW) {
    const std::string col = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
    std::string valor = col;
    for (size_t i = 0; i < columnas.size(); ++i)
      if (AMinusculas(columnas[i]) == AMinusculas(col)) {
        valor.assign(1, '?');
        valor += std::to_string(i + 1);
      }
    if (!lista.empty()) {
      lista += ", ";
      valores += ", ";
    }
    lista += col;
    valores += valor;
  }
  sqlite3_finalize(info);
  return Preparar(db, ("INSERT INTO " + tabla + "(" + lista + ") SELECT " + valores + " FROM " + tabla +
                       " WHERE id = '" + modelo + "'")
                          .c_str());
}

// The company database of the account "empresa": the program's own schema
// with the demo company in it, then the catalogue, the customers and the
// past sales grown to the sizes above.
void CrearEmpresa() {
  dmConnection.DataModuleCreate();
  dmConnection.CargarLibreria();
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
  CuentaActual = "empresa";
  CrearConexionGlobal();
  CrearEsquemaDelPrograma(std::string(KESTROVA_TEST_SUPPORT_DIR) + "/nube/demo.json");
  sqlite3* db = ConexionGlobal->Handle();
  const int productosDemo = Contar(db, "Productos");
  const int clientesDemo = Contar(db, "Clientes");
  Exec(db, "BEGIN");
  std::mt19937 gen(7);
  // Rows shaped as the demo's first product, customer and sale.
  sqlite3_stmt* st = ClonarFila(db, "Productos", "2eebc9a9-1576-5864-8622-d9e6132e8562",
                                {"id", "scodproducto", "sean", "snombre", "rpreciou", "rstock", "bfavorito",
                                 "icanventas", "idfamilia", "sfamilia"});
  // The demo company's families.
  const char* familias[][2] = {{"d2c28aeb-1cec-5660-8478-52103e081b9c", "Almacen"},
                               {"5ac4ae04-fe54-52e2-b973-a6f7850b1b90", "Bebidas"},
                               {"8c059104-3a88-57d9-b93c-7635056e167d", "Lacteos"},
                               {"c22200fd-7aad-53d7-94a6-bf01df6d518b", "Panaderia"},
                               {"2f219c83-aced-5559-a4bb-0e9914a53298", "Limpieza"}};
  for (int n = productosDemo; n < kProductos; ++n) {
    const auto& familia = familias[n % 5];
    sqlite3_bind_text(st, 1, ("prod-" + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, std::to_string(100000 + n).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, std::to_string(7791000000000LL + n).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, ("Producto " + std::to_string(gen() % 1000000)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 5, (gen() % 1000000) / 100.0);
    sqlite3_bind_double(st, 6, gen() % 500);
    sqlite3_bind_text(st, 7, n % 97 == 0 ? "T" : "F", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 8, static_cast<int>(gen() % 300));
    sqlite3_bind_text(st, 9, familia[0], -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 10, familia[1], -1, SQLITE_STATIC);
    Paso(db, st);
  }
  sqlite3_finalize(st);
  st = ClonarFila(db, "Clientes", "4a25b2f1-4d16-562d-9714-077206ab1b28",
                  {"id", "scodcliente", "srazonsocial", "scuit", "scondicioniva"});
  for (int n = clientesDemo; n < kClientes; ++n) {
    sqlite3_bind_text(st, 1, ("cli-" + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, std::to_string(1000 + n).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, ("Cliente " + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, ("20-" + std::to_string(10000000 + n) + "-9").c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, "Responsable Inscripto", -1, SQLITE_STATIC);
    Paso(db, st);
  }
  sqlite3_finalize(st);
  st = Preparar(db,
                "INSERT INTO Ventas(id, idempresa, idtipodoc, idpv, idnumdoc, idcliente, fdocumento, fcarga, rtotneto, "
                "rtotimpuestos, rtotbruto, rtotsaldo, scodvendedor, scondventa, banulado, idsucursal, iddeposito, "
                "iaplicstock, insertedon, updatedon) VALUES(?1, ?2, 'FCB', 1, ?3, ?4, ?5, ?5, ?6 / 1.21, "
                "?6 - ?6 / 1.21, ?6, 0, '1', 'Contado', 'F', 1, 1, 1, ?5, ?5)");
  for (int n = 0; n < kVentas; ++n) {
    char fecha[32];
    std::snprintf(fecha, sizeof fecha, "2025-%02d-%02dT12:00:00.000Z", 1 + n % 12, 1 + n % 28);
    sqlite3_bind_text(st, 1, ("venta-" + std::to_string(n)).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, kEmpresa, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, n + 1);
    sqlite3_bind_text(st, 4, ("cli-" + std::to_string(clientesDemo + static_cast<int>(gen() % (kClientes - clientesDemo))))
                                 .c_str(),
                      -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 5, fecha, -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 6, (gen() % 10000000) / 100.0);
    Paso(db, st);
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

// The start-up, the company's connection and the session's values as the
// login leaves them, and the main window initialised and shown; then closed
// as the program closes it. No box may wait for an answer here: the data
// layer's notices go to the log, and any box that still comes up is logged,
// closed and fails the run.
int HijoVentana(int argc, char** argv) {
  TArranque arranque(argc, argv);
  proceso_hijo::VigilarCajas();
  EnlacesDatos.AvisoSimple = [](const std::string& texto) { LogError("Aviso: " + texto); };
  CuentaActual = "empresa";
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "empresa";
  CrearConexionGlobal();
  if (!ElModeloEstaOK()) {
    std::fprintf(stderr, "a la empresa le faltan tablas de sus modelos\n");
    return 1;
  }
  LocalPOS.lastuser = "admin@empresa";
  InicializarVariables();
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
  return proceso_hijo::CajasCerradas() == 0 ? 0 : 1;
}

using proceso_hijo::Correr;
using proceso_hijo::TCorrida;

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
  const int hijo = proceso_hijo::DespacharHijo(argc, argv, {{"login", HijoLogin}, {"ventana", HijoVentana}});
  if (hijo >= 0) return hijo;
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
