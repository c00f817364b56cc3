// The price check's search by typed text among 50,000 products, one
// keystroke at a time: the code rule, the EAN and code locates, the name
// filter built by ArmarFiltroProductos and compiled, and the locate of the
// code among what is left (BuscarProductoPorTexto). Beside it, in the same
// run, the baseline: a plain loop over the same rows in std::string vectors
// testing the same codes (EAN, second EAN, code) and then the same words
// in the name with the same exclusions. Aim: at most 1.5 times the
// baseline, and under 50 ms a keystroke.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "dialogs/uBusquedaProductos.h"
#include "platform/TextoAscii.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr int kFilas = 50000;

struct Fila {
  std::string id, cod, codigo, ean, ean2, nombre, tipo, activo;
};

std::vector<Fila> Filas() {
  static const char* palabras[] = {"Yerba", "Azucar", "Cafe", "Galletitas", "Aceite", "Harina", "Arroz", "Fideos"};
  std::vector<Fila> r;
  r.reserve(kFilas);
  for (int i = 0; i < kFilas; ++i) {
    char nombre[64], ean[16];
    std::snprintf(nombre, sizeof nombre, "%s marca %d x %d g", palabras[i % 8], i / 8, 100 + i % 900);
    std::snprintf(ean, sizeof ean, "779%09d", i);
    r.push_back({"id" + std::to_string(i), std::to_string(i + 1), std::to_string(i + 1), ean, "", nombre,
                 i % 50 == 0 ? "I" : "P", "T"});
  }
  return r;
}

// The keystrokes of one search typed in the price check.
const std::vector<std::string> kTecleado = {"y", "ye", "yer", "yerb", "yerba", "yerba ", "yerba m", "yerba ma",
                                            "yerba mar", "yerba marc", "yerba marca", "yerba marca 1",
                                            "yerba marca 12"};

TkbmMemTable& Tabla() {
  static TkbmMemTable t;
  if (!t.Active()) {
    for (const char* c : {"id", "sCodProducto", "sCodigo", "sEan", "sEan2", "sNombre", "sTipoProducto", "bActivo",
                          "DeletedOn"})
      t.AddFieldDef(c, TFieldType::ftString, 100);
    t.AddFieldDef("rPrecioU", TFieldType::ftFloat);
    t.CreateTable();
    for (const Fila& f : Filas())
      t.AppendRecord({TValor::Texto(f.id), TValor::Texto(f.cod), TValor::Texto(f.codigo), TValor::Texto(f.ean),
                      TValor::Texto(f.ean2), TValor::Texto(f.nombre), TValor::Texto(f.tipo), TValor::Texto(f.activo),
                      TValor(), TValor::Real(10)});
  }
  return t;
}

void BM_ConsultaDePrecios(benchmark::State& state) {
  LocalPOS.sSimboloMoneda = "$";
  LocalPOS.CodeBarIncio = "20";
  TkbmMemTable& t = Tabla();
  size_t i = 0, visibles = 0;
  for (auto _ : state) {
    BuscarProductoPorTexto(t, kTecleado[i++ % kTecleado.size()], TVarianteBusqueda::ConsultaDePrecios, 1);
    visibles += static_cast<size_t>(t.RecordCount());
  }
  benchmark::DoNotOptimize(visibles);
}

// The same work on plain vectors: the three exact code tests over every
// row, then the words of the text in the upper-cased name, active and not
// of type "I".
void BM_BucleSimple(benchmark::State& state) {
  static const std::vector<Fila> filas = Filas();
  size_t i = 0, visibles = 0;
  for (auto _ : state) {
    const std::string texto = kTecleado[i++ % kTecleado.size()];
    bool hallado = false;
    for (const Fila& f : filas)
      if (f.ean == texto || f.ean2 == texto || f.codigo == texto) {
        hallado = true;
        break;
      }
    if (!hallado) {
      std::vector<std::string> palabras;
      for (size_t p = 0; p < texto.size();) {
        const size_t fin = texto.find(' ', p);
        if (fin != p) palabras.push_back(AMayusculas(texto.substr(p, fin == std::string::npos ? std::string::npos : fin - p)));
        if (fin == std::string::npos) break;
        p = fin + 1;
      }
      for (const Fila& f : filas) {
        const std::string nombre = AMayusculas(f.nombre);
        const bool nombreCoincide = std::all_of(palabras.begin(), palabras.end(), [&](const std::string& w) {
          return nombre.find(w) != std::string::npos;
        });
        if ((nombreCoincide || f.cod == texto || f.ean == texto || f.ean2 == texto) && f.activo != "F" &&
            f.tipo != "I")
          ++visibles;
      }
    }
  }
  benchmark::DoNotOptimize(visibles);
}

}  // namespace

BENCHMARK(BM_BucleSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConsultaDePrecios)->Unit(benchmark::kMillisecond);
