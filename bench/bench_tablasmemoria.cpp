// Loading a 50,000-row product table of about 80 columns into a working copy
// (CargarTablaEnMemoria: the query runner, the data set, the copy into the
// in-memory table and its id index), beside a plain sqlite3_step loop that
// runs the same SELECT and keeps every column of every row as a std::string.
//
// Counters: resident memory (VmRSS of /proc/self/status) before the first
// load and with the loaded rows held, in MB, and their difference.
#include <benchmark/benchmark.h>

#include "EmpresaBench.h"
#include <malloc.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "data/uTablasMemoria.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr int kProductos = 50000;

// The SELECT that CargarTablaEnMemoria runs for PRODUCTOS with this layout.
const char* const kSelectProductos =
    "SELECT Productos.*, (SELECT count(1) FROM Productosextendido WHERE Productosextendido.DeletedOn is NULL "
    "AND Productosextendido.bActivo='T' AND sTipoExtendido IN ('A','O') and "
    "Productosextendido.idProductoExtendido=Productos.id) as __TieneOpcionales , CASE bRG532923 WHEN 'T' THEN 1 "
    "ELSE 0 END AS __TieneRG532923 FROM Productos WHERE DeletedOn IS NULL ORDER BY sNombre";

// Resident memory of the process in kB; freed heap pages are handed back
// first so what earlier runs freed does not hide what this one holds.
double RssMB() {
  malloc_trim(0);
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind("VmRSS:", 0) == 0) return std::strtod(linea.c_str() + 6, nullptr) / 1024.0;
  return 0;
}

struct Columna {
  std::string nombre;
  std::string tipo;
};

// A product table as the cloud model defines it: identity and names, nine
// price lists, stock, codes, tax and scale settings, flags, stamps.
std::vector<Columna> ColumnasProductos() {
  std::vector<Columna> c = {
      {"id", "TEXT(36) PRIMARY KEY"}, {"sCodProducto", "TEXT(20)"}, {"sNombre", "TEXT(100)"},
      {"sDescripcion", "TEXT"},       {"sTipoProducto", "TEXT(1)"}, {"idFamilia", "INTEGER"},
      {"idMarca", "INTEGER"},         {"idProveedor", "INTEGER"},   {"idRubro", "INTEGER"},
      {"rCosto", "REAL"},             {"rMargenGanancia", "REAL"},  {"rStock", "REAL"},
      {"rStockMinimo", "REAL"},       {"rStockMaximo", "REAL"},     {"rPorcIVA", "REAL"},
      {"rImpInternos", "REAL"},       {"rCantidadUMx", "REAL"},     {"sUnidadUMx", "TEXT(10)"},
      {"sUnidad", "TEXT(10)"},        {"iDecimales", "INTEGER"},    {"iPLUNumber", "INTEGER"},
      {"sPLUText", "TEXT(30)"},       {"iTag", "INTEGER"},          {"iDiasDeStock", "INTEGER"},
      {"iCanVentas", "INTEGER"},      {"bRG532923", "TEXT(1)"},     {"bActivo", "TEXT(1)"},
      {"bPesable", "TEXT(1)"},        {"bOferta", "TEXT(1)"},       {"bPublicarWeb", "TEXT(1)"},
      {"bControlaStock", "TEXT(1)"},  {"bExentoIVA", "TEXT(1)"},    {"sImagen", "TEXT(200)"},
      {"sColor", "TEXT(20)"},         {"sTalle", "TEXT(20)"},       {"sUbicacion", "TEXT(50)"},
      {"sObservaciones", "TEXT"},     {"InsertedOn", "TEXT(24)"},   {"UpdatedOn", "TEXT(24)"},
      {"DeletedOn", "TEXT(24)"},      {"fCreacion", "TEXT(24)"},    {"fModificacion", "TEXT(24)"},
      {"sOperadorCreacion", "TEXT(50)"}, {"sOperadorModificacion", "TEXT(50)"},
  };
  c.push_back({"rPrecioU", "REAL"});
  for (int i = 2; i <= 9; ++i) c.push_back({"rPrecioU" + std::to_string(i), "REAL"});
  c.push_back({"sEan", "TEXT(20)"});
  for (int i = 2; i <= 5; ++i) c.push_back({"sEan" + std::to_string(i), "TEXT(20)"});
  for (int i = 1; i <= 8; ++i) c.push_back({"sAtributo" + std::to_string(i), "TEXT(50)"});
  for (int i = 1; i <= 7; ++i) c.push_back({"rDescuento" + std::to_string(i), "REAL"});
  for (int i = 1; i <= 7; ++i) c.push_back({"iNivel" + std::to_string(i), "INTEGER"});
  return c;  // 80 columns
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string m = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(m);
  }
}

// The value of one column of product n, as a catalogue holds them: most
// texts short, some NULL, prices with cents.
void Ligar(sqlite3_stmt* st, int p, const Columna& c, int n, std::mt19937& gen) {
  std::uniform_int_distribution<int> d(0, 99);
  const std::string& k = c.nombre;
  if (k == "id") return void(sqlite3_bind_text(st, p, ("prod-" + std::to_string(n) + "-0000-0000-000000000000").c_str(), -1, SQLITE_TRANSIENT));
  if (k == "sNombre")
    return void(sqlite3_bind_text(st, p, ("Producto de prueba " + std::to_string(gen() % 1000000)).c_str(), -1, SQLITE_TRANSIENT));
  if (k == "sCodProducto") return void(sqlite3_bind_text(st, p, std::to_string(100000 + n).c_str(), -1, SQLITE_TRANSIENT));
  if (k == "DeletedOn" || (k.rfind("sEan", 0) == 0 && k != "sEan")) return void(sqlite3_bind_null(st, p));
  if (k == "sEan") return void(sqlite3_bind_text(st, p, std::to_string(7790000000000LL + n).c_str(), -1, SQLITE_TRANSIENT));
  if (k == "sTipoProducto") return void(sqlite3_bind_text(st, p, d(gen) < 90 ? "P" : "S", -1, SQLITE_STATIC));
  if (c.tipo == "REAL") return void(sqlite3_bind_double(st, p, (gen() % 1000000) / 100.0));
  if (c.tipo == "INTEGER") return void(sqlite3_bind_int(st, p, static_cast<int>(gen() % 1000)));
  if (c.tipo == "TEXT(1)") return void(sqlite3_bind_text(st, p, d(gen) < 50 ? "T" : "F", -1, SQLITE_STATIC));
  if (c.tipo == "TEXT(24)") return void(sqlite3_bind_text(st, p, "2024-05-01T12:00:00.000Z", -1, SQLITE_STATIC));
  if (d(gen) < 40) return void(sqlite3_bind_null(st, p));
  sqlite3_bind_text(st, p, ("valor " + std::to_string(gen() % 10000)).c_str(), -1, SQLITE_TRANSIENT);
}

// The company database with the product table and its options.
class Base : public EmpresaBench {
 public:
  Base() {
    sqlite3* db = Handle();

    const auto columnas = ColumnasProductos();
    std::string crear = "CREATE TABLE Productos(", insertar = "INSERT INTO Productos VALUES(";
    for (size_t i = 0; i < columnas.size(); ++i) {
      crear += (i ? ", " : "") + columnas[i].nombre + " " + columnas[i].tipo;
      insertar += i ? ",?" : "?";
    }
    Exec(db, crear + ")");
    Exec(db,
         "CREATE TABLE Productosextendido(id TEXT(36) PRIMARY KEY, idProductoExtendido TEXT(36), "
         "sTipoExtendido TEXT(1), bActivo TEXT(1), DeletedOn TEXT(24));"
         "CREATE INDEX ixProdExt ON Productosextendido(idProductoExtendido);"
         "CREATE INDEX ixProdNombre ON Productos(sNombre)");
    Exec(db, "BEGIN");
    std::mt19937 gen(7);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (insertar + ")").c_str(), -1, &st, nullptr);
    for (int n = 0; n < kProductos; ++n) {
      for (size_t i = 0; i < columnas.size(); ++i) Ligar(st, static_cast<int>(i + 1), columnas[i], n, gen);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // One product in ten has two options.
    for (int n = 0; n < kProductos; n += 10)
      for (const char* tipo : {"A", "O"})
        Exec(db, "INSERT INTO Productosextendido VALUES('ext-" + std::to_string(n) + tipo + "', 'prod-" + std::to_string(n) +
                     "-0000-0000-000000000000', '" + tipo + "', 'T', NULL)");
    Exec(db, "COMMIT");
  }
};

void BM_CargarTablaEnMemoria(benchmark::State& state) {
  Base base;
  const double antes = RssMB();
  double despues = 0;
  {
    TkbmMemTable productos;
    if (!CreaEstructura("Productos", productos)) state.SkipWithError("CreaEstructura");
    for (auto _ : state) {
      CargarTablaEnMemoria("Productos", productos);
      if (productos.RecordCount() != kProductos) state.SkipWithError("faltan filas");
      if (despues == 0) {
        state.PauseTiming();
        despues = RssMB();
        state.ResumeTiming();
      }
    }
    state.counters["columnas"] = productos.FieldCount();
  }
  state.counters["rss_antes_mb"] = antes;
  state.counters["rss_con_tabla_mb"] = despues;
  state.counters["rss_tabla_mb"] = despues - antes;
}
BENCHMARK(BM_CargarTablaEnMemoria)->Unit(benchmark::kMillisecond)->Iterations(10);

// The baseline: the same SELECT stepped by hand, every column kept as text.
void BM_Sqlite3StepATextos(benchmark::State& state) {
  Base base;
  const double antes = RssMB();
  double despues = 0;
  {
    std::vector<std::vector<std::string>> filas;
    for (auto _ : state) {
      filas.clear();
      filas.shrink_to_fit();
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(base.Handle(), kSelectProductos, -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(base.Handle()));
        break;
      }
      const int n = sqlite3_column_count(st);
      while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> fila(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
          const unsigned char* t = sqlite3_column_text(st, c);
          if (t) fila[static_cast<size_t>(c)].assign(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, c)));
        }
        filas.push_back(std::move(fila));
      }
      sqlite3_finalize(st);
      if (filas.size() != kProductos) state.SkipWithError("faltan filas");
      if (despues == 0) {
        state.PauseTiming();
        despues = RssMB();
        state.ResumeTiming();
      }
    }
  }
  state.counters["rss_antes_mb"] = antes;
  state.counters["rss_con_tabla_mb"] = despues;
  state.counters["rss_tabla_mb"] = despues - antes;
}
BENCHMARK(BM_Sqlite3StepATextos)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
