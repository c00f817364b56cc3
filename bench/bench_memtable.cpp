// The in-memory table at the size of a product list: 50,000 rows of 80
// columns (36-character ids, names, reals, whole numbers).
//
// Loading: time per load and memory taken (resident set from /proc and heap
// in use from malloc, both in MiB, as counters), beside the same cells put
// into a std::vector<std::vector<std::string>>. Appending row by row (the
// data set's own append path) at a few sizes, to show how it grows.
// Lookups: FindKey on the id index, Locate answered by the index, and Locate
// scanning the rows. An edit of a field no index reads on a table with seven
// indexes, beside the lookup alone (their ratio printed at the end).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/TkbmMemTable.h"

namespace {

constexpr int kFilas = 50000;
constexpr int kColumnas = 80;

std::string IdDeFila(int fila, int columna) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-a%03x-%012x", static_cast<unsigned>(fila * 2654435761u),
                static_cast<unsigned>(columna), static_cast<unsigned>(fila % 4096),
                static_cast<unsigned>(columna % 4096), static_cast<unsigned>(fila));
  return buf;
}

// Column c: c % 4 == 0 an id (column 0 is the row's own), 1 a name, 2 a
// real, 3 a whole number.
TValor Celda(int fila, int columna) {
  static const char* palabras[] = {"Yerba", "Azúcar", "Café", "Galletitas", "Aceite", "Harina", "Arroz", "Fideos"};
  switch (columna % 4) {
    case 0: return TValor::Texto(IdDeFila(fila, columna));
    case 1: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s %d x %du", palabras[(fila + columna) % 8], fila, columna);
      return TValor::Texto(buf);
    }
    case 2: return TValor::Real(fila * 0.25 + columna);
    default: return TValor::Entero(fila * 7 + columna);
  }
}

std::string CeldaComoTexto(const TValor& v) {
  switch (v.tipo()) {
    case TValor::Tipo::Texto: return std::string(v.texto());
    case TValor::Tipo::Real: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.15g", v.real());
      return buf;
    }
    default: return std::to_string(v.entero());
  }
}

void DefinirCampos(TDataSet& ds) {
  for (int c = 0; c < kColumnas; ++c) {
    std::string nombre = "id";
    if (c > 0) nombre = 'c' + std::to_string(c);
    switch (c % 4) {
      case 0: ds.AddFieldDef(nombre, TFieldType::ftString, 36); break;
      case 1: ds.AddFieldDef(nombre, TFieldType::ftString, 100); break;
      case 2: ds.AddFieldDef(nombre, TFieldType::ftFloat); break;
      default: ds.AddFieldDef(nombre, TFieldType::ftInteger); break;
    }
  }
}

// A source data set filled the way a query result is (rows loaded in one
// go), so building it does not weigh on what is measured.
class Origen : public TDataSet {
 public:
  explicit Origen(int filas) {
    DefinirCampos(*this);
    Open();
    for (int r = 0; r < filas; ++r) {
      std::vector<TValor> fila;
      fila.reserve(kColumnas);
      for (int c = 0; c < kColumnas; ++c) fila.push_back(Celda(r, c));
      AgregarFilaCargada(std::move(fila));
    }
    TerminarCarga();
  }
};

const Origen& OrigenGrande() {
  static const Origen o(kFilas);
  return o;
}

double RssMiB() {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea))
    if (linea.rfind("VmRSS:", 0) == 0) return std::stod(linea.substr(6)) / 1024.0;
  return 0;
}

double HeapMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Memory taken by what `cargar` builds, kept alive until measured.
template <typename F>
void MedirCarga(benchmark::State& st, F cargar) {
  double rss = 0, heap = 0;
  for (auto _ : st) {
    st.PauseTiming();
    malloc_trim(0);
    const double rss0 = RssMiB(), heap0 = HeapMiB();
    st.ResumeTiming();
    auto resultado = cargar();
    st.PauseTiming();
    rss += RssMiB() - rss0;
    heap += HeapMiB() - heap0;
    benchmark::DoNotOptimize(resultado);
    resultado.reset();
    st.ResumeTiming();
  }
  st.counters["rss_MiB"] = rss / static_cast<double>(st.iterations());
  st.counters["heap_MiB"] = heap / static_cast<double>(st.iterations());
  st.counters["filas"] = kFilas;
}

void BM_CargarMemTable(benchmark::State& st) {
  const Origen& origen = OrigenGrande();
  MedirCarga(st, [&] {
    auto t = std::make_unique<TkbmMemTable>();
    t->LoadFromDataSet(origen, true);
    return t;
  });
}
BENCHMARK(BM_CargarMemTable)->Unit(benchmark::kMillisecond)->Iterations(5);

// Into this table's own layout: every value goes through its field's
// conversion.
void BM_CargarMemTableConvirtiendo(benchmark::State& st) {
  const Origen& origen = OrigenGrande();
  MedirCarga(st, [&] {
    auto t = std::make_unique<TkbmMemTable>();
    DefinirCampos(*t);
    t->CreateTable();
    t->LoadFromDataSet(origen, false);
    return t;
  });
}
BENCHMARK(BM_CargarMemTableConvirtiendo)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: the same cells as strings in vectors.
void BM_CargarVectorDeStrings(benchmark::State& st) {
  const Origen& origen = OrigenGrande();
  MedirCarga(st, [&] {
    auto filas = std::make_unique<std::vector<std::vector<std::string>>>();
    filas->reserve(kFilas);
    for (int r = 0; r < origen.RecordCount(); ++r) {
      std::vector<std::string> fila;
      fila.reserve(kColumnas);
      for (int c = 0; c < kColumnas; ++c) fila.push_back(CeldaComoTexto(origen.ValorEn(r, c)));
      filas->push_back(std::move(fila));
    }
    return filas;
  });
}
BENCHMARK(BM_CargarVectorDeStrings)->Unit(benchmark::kMillisecond)->Iterations(5);

// Row by row through Append/Post (AppendRecord), as a copy that converts
// each value one at a time does. Rows at a time: the argument.
void BM_AppendRecordPorFila(benchmark::State& st) {
  const Origen& origen = OrigenGrande();
  const int n = static_cast<int>(st.range(0));
  std::vector<TValor> fila(kColumnas);
  for (auto _ : st) {
    TkbmMemTable t;
    DefinirCampos(t);
    t.CreateTable();
    t.DisableControls();
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < kColumnas; ++c) fila[static_cast<size_t>(c)] = origen.ValorEn(r, c);
      t.AppendRecord(fila);
    }
    t.EnableControls();
    benchmark::DoNotOptimize(t.RecordCount());
  }
  st.counters["filas_por_s"] = benchmark::Counter(static_cast<double>(n) * static_cast<double>(st.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendRecordPorFila)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);

// ---- Lookups by id in 50,000 rows --------------------------------------------

TkbmMemTable& TablaConIndice() {
  static TkbmMemTable t;
  static bool lista = false;
  if (!lista) {
    t.LoadFromDataSet(OrigenGrande(), true);
    t.AddIndex("ixdID", "id", ixPrimary);
    lista = true;
  }
  return t;
}

TkbmMemTable& TablaSinIndice() {
  static TkbmMemTable t;
  static bool lista = false;
  if (!lista) {
    t.LoadFromDataSet(OrigenGrande(), true);
    lista = true;
  }
  return t;
}

// Ids to look up, spread over the table.
const std::vector<TValor>& IdsBuscados() {
  static const std::vector<TValor> ids = [] {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> fila(0, kFilas - 1);
    std::vector<TValor> r;
    for (int i = 0; i < 1024; ++i) r.push_back(TValor::Texto(IdDeFila(fila(gen), 0)));
    return r;
  }();
  return ids;
}

void BM_FindKeyPorId(benchmark::State& st) {
  TkbmMemTable& t = TablaConIndice();
  t.SetIndexName("ixdID");
  const auto& ids = IdsBuscados();
  size_t i = 0;
  for (auto _ : st) {
    if (!t.FindKey({ids[i]})) st.SkipWithError("id no encontrado");
    i = (i + 1) % ids.size();
  }
}
BENCHMARK(BM_FindKeyPorId);

// Locate on the id with the index present but the rows in their own order:
// the index finds the row, the view gives its position.
void BM_LocatePorIdConIndice(benchmark::State& st) {
  TkbmMemTable& t = TablaConIndice();
  t.SetIndexName("");
  const auto& ids = IdsBuscados();
  size_t i = 0;
  for (auto _ : st) {
    if (!t.Locate("id", {ids[i]})) st.SkipWithError("id no encontrado");
    i = (i + 1) % ids.size();
  }
}
BENCHMARK(BM_LocatePorIdConIndice);

// A product table's seven indexes (the id, four texts, two whole numbers),
// as the main window keeps them on Productos.
TkbmMemTable& TablaConSieteIndices() {
  static TkbmMemTable t;
  static bool lista = false;
  if (!lista) {
    t.LoadFromDataSet(OrigenGrande(), true);
    t.AddIndex("ixdID", "id", ixPrimary);
    t.AddIndex("ixC1", "c1", ixCaseInsensitive);
    t.AddIndex("ixC4", "c4");
    t.AddIndex("ixC5", "c5", ixCaseInsensitive);
    t.AddIndex("ixC8", "c8");
    t.AddIndex("ixC3", "c3");
    t.AddIndex("ixC7", "c7");
    t.SetIndexName("ixdID");
    lista = true;
  }
  return t;
}

// Both per-operation times and their ratio, printed at the end.
struct InformeEdicion {
  double busquedaNs = 0, edicionNs = 0, marcadorNs = 0;
  ~InformeEdicion() {
    if (busquedaNs > 0 && edicionNs > 0)
      std::printf(
          "\neditar y grabar un precio entre %d filas con 7 índices: %.0f ns; la búsqueda sola: %.0f ns; "
          "razón %.1f\n",
          kFilas, edicionNs, busquedaNs, edicionNs / busquedaNs);
    if (busquedaNs > 0 && marcadorNs > 0)
      std::printf("ir a un marcador entre %d filas: %.0f ns; razón con la búsqueda %.1f\n", kFilas, marcadorNs,
                  marcadorNs / busquedaNs);
  }
} informeEdicion;

double NsPorIteracion(benchmark::State& st, std::chrono::steady_clock::time_point inicio) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - inicio).count() /
         static_cast<double>(st.iterations());
}

// The lookup alone, on the same table: the floor of the edit below.
void BM_FindKeyEnTablaConSieteIndices(benchmark::State& st) {
  TkbmMemTable& t = TablaConSieteIndices();
  const auto& ids = IdsBuscados();
  size_t i = 0;
  const auto inicio = std::chrono::steady_clock::now();
  for (auto _ : st) {
    if (!t.FindKey({ids[i]})) st.SkipWithError("id no encontrado");
    i = (i + 1) % ids.size();
  }
  if (!st.error_occurred()) informeEdicion.busquedaNs = NsPorIteracion(st, inicio);
}
BENCHMARK(BM_FindKeyEnTablaConSieteIndices);

// The row found by its id, a field no index reads (a price) edited and
// posted: what a price change, the stock a checkout writes back and a sync
// update do for each product.
void BM_EditarPrecioEnTablaConSieteIndices(benchmark::State& st) {
  TkbmMemTable& t = TablaConSieteIndices();
  const auto& ids = IdsBuscados();
  size_t i = 0;
  double precio = 1;
  const auto inicio = std::chrono::steady_clock::now();
  for (auto _ : st) {
    if (!t.FindKey({ids[i]})) st.SkipWithError("id no encontrado");
    t.Edit();
    t.FieldByName("c2").SetAsFloat(precio += 0.25);
    t.Post();
    i = (i + 1) % ids.size();
  }
  if (!st.error_occurred()) informeEdicion.edicionNs = NsPorIteracion(st, inicio);
}
BENCHMARK(BM_EditarPrecioEnTablaConSieteIndices);

// The cursor taken back to rows by their bookmarks, in a scattered order:
// what the price-list change and the scale uploads do for each product.
void BM_GotoBookmarkEnTablaConSieteIndices(benchmark::State& st) {
  TkbmMemTable& t = TablaConSieteIndices();
  t.SetIndexName("ixdID");
  std::vector<TDataSet::Bookmark> marcas;
  for (const TValor& id : IdsBuscados()) {
    if (!t.FindKey({id})) {
      st.SkipWithError("id no encontrado");
      return;
    }
    marcas.push_back(t.GetBookmark());
  }
  // The view as the price-list change walks it: in the table's own order.
  t.SetIndexName("");
  size_t i = 0;
  const auto inicio = std::chrono::steady_clock::now();
  for (auto _ : st) {
    t.GotoBookmark(marcas[i]);
    benchmark::DoNotOptimize(t.RecNo());
    i = (i + 1) % marcas.size();
  }
  if (!st.error_occurred()) informeEdicion.marcadorNs = NsPorIteracion(st, inicio);
  t.SetIndexName("ixdID");
}
BENCHMARK(BM_GotoBookmarkEnTablaConSieteIndices);

void BM_LocatePorIdLineal(benchmark::State& st) {
  TkbmMemTable& t = TablaSinIndice();
  const auto& ids = IdsBuscados();
  size_t i = 0;
  for (auto _ : st) {
    if (!t.Locate("id", {ids[i]})) st.SkipWithError("id no encontrado");
    i = (i + 1) % ids.size();
  }
}
BENCHMARK(BM_LocatePorIdLineal)->Unit(benchmark::kMicrosecond);

}  // namespace
