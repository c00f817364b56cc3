// The LAN scale search over the 254 hosts of a loopback /24 where nobody
// listens (every probe refused at once, pauses at zero), beside the same
// run's plain sweep: one std::thread per host, twenty at a time, each a bare
// connection attempt. The search's own cost (a thread per probe with its
// stack, the slot rounds, the page calls) shows as the distance between the
// two.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/uBuscarBalanzasRed.h"

namespace {

constexpr int kPuerto = 1;  // nothing listens on port 1 of loopback

class PaginaContadora : public IPaginaBusquedaRed {
 public:
  void MostrarMarquesina(bool) override {}
  void MostrarProgresoBusqueda(int p) override { progreso = p; }
  void MostrarSubred(const std::string&) override {}
  void AgregarDispositivo(const std::string&) override { ++encontrados; }
  int progreso = 0;
  int encontrados = 0;
};

void BM_BusquedaRed(benchmark::State& state) {
  TParametrosBusquedaRed p;
  p.IPLocal = [] { return std::string("127.0.0.9"); };
  p.Puerto = kPuerto;
  p.ConexionMs = 100;
  p.PausaMs = 0;
  p.RondaMs = 1;
  p.Impresoras = [] { return std::vector<std::string>{}; };
  for (auto _ : state) {
    auto pagina = std::make_shared<PaginaContadora>();
    TPINGStarterThread busqueda(pagina, p);
    busqueda.Start();
    busqueda.WaitFor();
    if (pagina->progreso != kUltimoHost || pagina->encontrados != 0) state.SkipWithError("búsqueda incompleta");
  }
}
BENCHMARK(BM_BusquedaRed)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same attempts, twenty threads at a time, nothing else.
void BM_BarridoDirecto(benchmark::State& state) {
  for (auto _ : state) {
    std::atomic<int> abiertas{0};
    for (int desde = 1; desde <= kUltimoHost; desde += kSlotsBusqueda) {
      std::vector<std::thread> hilos;
      for (int h = desde; h < desde + kSlotsBusqueda && h <= kUltimoHost; ++h)
        hilos.emplace_back([h, &abiertas] {
          if (ProbarConexionTCP("127.0.0." + std::to_string(h), kPuerto, 100)) ++abiertas;
        });
      for (auto& t : hilos) t.join();
    }
    benchmark::DoNotOptimize(abiertas.load());
  }
}
BENCHMARK(BM_BarridoDirecto)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
