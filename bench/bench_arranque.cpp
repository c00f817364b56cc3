// Start-up time: a whole process from its start to the login window shown
// (offscreen), beside the floor of the toolkit: a process that only starts a
// bare QApplication and shows an empty QDialog. Both are this program run
// again as a child in one of two modes, so each measurement includes loading
// the libraries, the start-up and the teardown. Target: the login within 3x
// of the floor (counter "veces_el_piso" of the login run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>

#include <cstdlib>

#include "ProcesoHijo.h"
#include "shell/uArranque.h"
#include "shell/uLogin.h"

namespace {

using proceso_hijo::EsperarExpuesta;

int HijoLogin(int argc, char** argv) {
  TArranque arranque(argc, argv);
  TfrmLogin login;
  login.show();
  EsperarExpuesta(login);
  return 0;
}

int HijoVacio(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialogo;
  dialogo.show();
  EsperarExpuesta(dialogo);
  return 0;
}

double Correr(const char* modo) { return proceso_hijo::Correr(modo).segundos; }

double gPiso = 0;

void BM_ProcesoDialogoVacio(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const double s = Correr("vacio");
    if (s < 0) state.SkipWithError("el proceso del diálogo vacío falló");
    state.SetIterationTime(s);
    total += s;
  }
  gPiso = total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ProcesoDialogoVacio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProcesoHastaLogin(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    const double s = Correr("login");
    if (s < 0) state.SkipWithError("el proceso del login falló");
    state.SetIterationTime(s);
    total += s;
  }
  if (gPiso > 0) state.counters["veces_el_piso"] = total / static_cast<double>(state.iterations()) / gPiso;
}
BENCHMARK(BM_ProcesoHastaLogin)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  const int hijo = proceso_hijo::DespacharHijo(argc, argv, {{"login", HijoLogin}, {"vacio", HijoVacio}});
  if (hijo >= 0) return hijo;
  // Offscreen, and a data folder of the benchmark's own (the login reads and
  // writes its settings there).
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char plantilla[] = "/tmp/kestrova-bench-XXXXXX";
  if (const char* d = mkdtemp(plantilla)) setenv("XDG_CONFIG_HOME", d, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
