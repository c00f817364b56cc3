// Start-up time: a whole process from its start to the login window shown
// (offscreen), beside the floor of the toolkit: a process that only starts a
// bare QApplication and shows an empty QDialog. Both are this program run
// again as a child in one of two modes, so each measurement includes loading
// the libraries, the start-up and the teardown. Target: the login within 3x
// of the floor (counter "veces_el_piso" of the login run).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/uArranque.h"
#include "shell/uLogin.h"

extern char** environ;

namespace {

// Until the window is on the screen (at most 10 s).
void EsperarExpuesta(QWidget& w) {
  QElapsedTimer reloj;
  reloj.start();
  while ((w.windowHandle() == nullptr || !w.windowHandle()->isExposed()) && reloj.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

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

// Runs this program in the mode given and waits for it; seconds taken.
double Correr(const char* modo) {
  char programa[] = "/proc/self/exe";
  std::string arg = std::string("--hijo=") + modo;
  char* args[] = {programa, arg.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, programa, nullptr, nullptr, args, environ) != 0) return -1;
  int estado = 0;
  waitpid(pid, &estado, 0);
  const auto t1 = std::chrono::steady_clock::now();
  if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
  return std::chrono::duration<double>(t1 - t0).count();
}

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
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--hijo=login") == 0) return HijoLogin(argc, argv);
    if (std::strcmp(argv[i], "--hijo=vacio") == 0) return HijoVacio(argc, argv);
  }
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
