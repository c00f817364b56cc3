// Storing 10,000 sale lines that arrive as JSON rows, in one transaction:
//   Texto     the row class: CrearDesdeJson, ObtenerSQLInsert, the statement
//             text run as it is (parsed by SQLite for every row);
//   Ligada    the row class's bound form: CrearDesdeJson,
//             ObtenerSentenciaInsert, prepared and bound for every row;
//   Preparada one statement prepared once, the same values bound from the
//             JSON members directly (the floor).
// SoloSentencia is Texto without running the statements.
// items_per_second is rows per second; the ratio of Texto to Preparada is
// the cost of going through the row class and SQL text.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/uRegistroGenerico.h"
#include "entities/sales/Ventasitems.h"

namespace {

constexpr int kFilas = 10000;

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s\n", error ? error : "error");
    sqlite3_free(error);
    std::abort();
  }
}

// The JSON rows the cloud would send: every column set.
std::vector<nlohmann::ordered_json> Filas() {
  std::vector<nlohmann::ordered_json> filas;
  filas.reserve(kFilas);
  for (int i = 0; i < kFilas; ++i) {
    nlohmann::ordered_json j;
    char id[40];
    std::snprintf(id, sizeof id, "0000%04x-aaaa-bbbb-cccc-%012d", i % 65536, i);
    j["id"] = id;
    j["idventa"] = "11111111-2222-3333-4444-555555555555";
    j["idempresa"] = "99999999-8888-7777-6666-555555555555";
    j["idnumlinea"] = i + 1;
    j["idtipodoc"] = "FCB";
    j["idpv"] = 3;
    j["idnumdoc"] = 1000 + i / 10;
    j["idproducto"] = "prod-" + std::to_string(i % 500);
    j["rcantidad"] = 1.5;
    j["rpreciou"] = 1234.5;
    j["rneto"] = 1020.25;
    j["rdescuentos"] = 0.0;
    j["rpromociones"] = 0.0;
    j["rimpuestos"] = 214.25;
    j["rporciva"] = 21.0;
    j["rporcdgr"] = 3.5;
    j["rvalorimpinterno"] = 0.0;
    j["rporcotrosimpuestos"] = 0.0;
    j["rtotal"] = 1851.75;
    j["sconcepto"] = "Pantalla 32\" O'Brien";
    j["rcostou"] = 800.0;
    j["idpromocion"] = nullptr;
    j["soperadorcreacion"] = "cajero@empresa";
    j["fcreacion"] = "2024-05-01T10:11:12.000Z";
    j["soperadormodificacion"] = "cajero@empresa";
    j["fmodificacion"] = "2024-05-01T10:11:12.000Z";
    j["insertedon"] = "2024-05-01T10:11:12.000Z";
    j["updatedon"] = "2024-05-01T10:11:12.000Z";
    j["deletedon"] = nullptr;
    j["rvalorpercepiva"] = 0.0;
    j["rvalordgr"] = 35.7;
    j["rvaloriva"] = 214.25;
    j["scomentario"] = "sin sal";
    filas.push_back(std::move(j));
  }
  return filas;
}

// A database file with the Ventasitems table, and its column list kept.
class Base {
 public:
  Base() {
    ruta_ = (std::filesystem::temp_directory_path() / ("bench_entidades_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(ruta_);
    if (sqlite3_open(ruta_.c_str(), &db_) != SQLITE_OK) std::abort();
    Exec(db_, "PRAGMA journal_mode=WAL");
    std::string crear;
    TVentasitems::ObtenerSQLCreateTable(crear);
    Exec(db_, crear);

    auto e = std::make_shared<TEstructuraLocal>();
    e->Tabla = "Ventasitems";
    for (const auto& c : TVentasitems::Descriptor().columnas) {
      TColumnaLocal col;
      col.Nombre = col.Minusculas = c.nombre;
      col.Tipo = c.tipoSQL;
      col.NoNulo = c.noNulo;
      col.PosicionClave = std::string(c.nombre) == "id" ? 1 : 0;
      e->Columnas.push_back(col);
    }
    e->ClaveUnica = {"id"};
    GuardarEstructuraLocal("Ventasitems", e);
  }
  ~Base() {
    sqlite3_close(db_);
    std::filesystem::remove(ruta_);
    std::filesystem::remove(ruta_ + "-wal");
    std::filesystem::remove(ruta_ + "-shm");
  }
  sqlite3* db() const { return db_; }

 private:
  std::string ruta_;
  sqlite3* db_ = nullptr;
};

void Ligar(sqlite3_stmt* st, int i, const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Nulo: sqlite3_bind_null(st, i); break;
    case TValor::Tipo::Entero:
    case TValor::Tipo::Logico: sqlite3_bind_int64(st, i, v.entero()); break;
    case TValor::Tipo::Real: sqlite3_bind_double(st, i, v.real()); break;
    case TValor::Tipo::Texto: {
      const auto t = v.texto();
      sqlite3_bind_text(st, i, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
      break;
    }
  }
}

// `terminar` runs before the database closes.
template <typename F>
void Medir(benchmark::State& state, F guardarFila, const std::function<void()>& terminar = {}) {
  static const std::vector<nlohmann::ordered_json> filas = Filas();
  Base base;
  for (auto _ : state) {
    Exec(base.db(), "BEGIN");
    for (const auto& j : filas) guardarFila(base.db(), j);
    Exec(base.db(), "COMMIT");
    state.PauseTiming();
    Exec(base.db(), "DELETE FROM Ventasitems");
    state.ResumeTiming();
  }
  if (terminar) terminar();
  state.SetItemsProcessed(state.iterations() * kFilas);
}

void BM_VentasitemsTexto(benchmark::State& state) {
  std::string sql;
  Medir(state, [&](sqlite3* db, const nlohmann::ordered_json& j) {
    const auto fila = TVentasitems::CrearDesdeJson(j);
    fila->ObtenerSQLInsert(sql, false);
    Exec(db, sql);
  });
}

// The row class's share of Texto: the same rows built, nothing run.
void BM_VentasitemsSoloSentencia(benchmark::State& state) {
  static const std::vector<nlohmann::ordered_json> filas = Filas();
  Base base;
  std::string sql;
  for (auto _ : state)
    for (const auto& j : filas) {
      const auto fila = TVentasitems::CrearDesdeJson(j);
      fila->ObtenerSQLInsert(sql, false);
      benchmark::DoNotOptimize(sql);
    }
  state.SetItemsProcessed(state.iterations() * kFilas);
}

void BM_VentasitemsLigada(benchmark::State& state) {
  Medir(state, [](sqlite3* db, const nlohmann::ordered_json& j) {
    const auto fila = TVentasitems::CrearDesdeJson(j);
    const TSentenciaSQL s = fila->ObtenerSentenciaInsert(false);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, s.Texto.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    for (const auto& p : s.Parametros) Ligar(st, p.Posicion, p.Valor);
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_finalize(st);
  });
}

void BM_VentasitemsPreparada(benchmark::State& state) {
  // The column list and value kinds, fixed once.
  const auto& columnas = TVentasitems::Descriptor().columnas;
  std::string nombres, marcas;
  for (const auto& c : columnas) {
    nombres += nombres.empty() ? "" : ",";
    nombres += c.nombre;
    marcas += marcas.empty() ? "?" : ",?";
  }
  sqlite3_stmt* st = nullptr;
  Medir(state, [&](sqlite3* db, const nlohmann::ordered_json& j) {
    if (!st && sqlite3_prepare_v2(db, ("INSERT INTO Ventasitems (" + nombres + ") VALUES (" + marcas + ")").c_str(),
                                  -1, &st, nullptr) != SQLITE_OK)
      std::abort();
    int i = 1;
    for (const auto& c : columnas) {
      const auto it = j.find(c.nombre);
      if (it == j.end() || it->is_null())
        sqlite3_bind_null(st, i);
      else if (it->is_string())
        sqlite3_bind_text(st, i, it->get_ref<const std::string&>().c_str(), -1, SQLITE_TRANSIENT);
      else if (it->is_number_integer())
        sqlite3_bind_int64(st, i, it->get<int64_t>());
      else
        sqlite3_bind_double(st, i, it->get<double>());
      ++i;
    }
    if (sqlite3_step(st) != SQLITE_DONE) std::abort();
    sqlite3_reset(st);
  }, [&] { sqlite3_finalize(st); });
}

}  // namespace

BENCHMARK(BM_VentasitemsTexto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentasitemsSoloSentencia)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentasitemsLigada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentasitemsPreparada)->Unit(benchmark::kMillisecond);
