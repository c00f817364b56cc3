// The spooler form's refresh over 1,000 job files (the list read, parsed and
// shown, the selection kept), beside the same run's plain read and JSON
// parse of the same files: the refresh should stay within 1.5x of it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "printing/screens/uSpooler.h"

namespace {

const std::string& Carpeta() {
  static const std::string carpeta = [] {
    const std::string c = (std::filesystem::temp_directory_path() / "kestrova-bench-spooler").string();
    std::filesystem::remove_all(c);
    std::filesystem::create_directories(c);
    const std::string datos(600, 'A');
    for (int i = 0; i < 1000; ++i) {
      char nombre[64];
      std::snprintf(nombre, sizeof nombre, "/2026-03-05-10-%02d-%02d-%03d.tmp", i / 3600, (i / 60) % 60, i % 1000);
      std::ofstream(c + nombre) << R"({"time":"05/03/2026 10:00:00:000","content":"Comanda","host":"192.168.0.50",)"
                                << R"("status":"Pendiente","owner":"cajero@empresa","data":")" << datos << "\"}";
    }
    return c;
  }();
  return carpeta;
}

QApplication& App() {
  static int argc = 1;
  static char nombre[] = "bench";
  static char* argv[] = {nombre, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Baseline: every file listed, sorted, read whole and parsed.
void BM_LeerYParsear(benchmark::State& state) {
  const std::string& c = Carpeta();
  for (auto _ : state) {
    std::vector<std::string> archivos;
    for (const auto& e : std::filesystem::directory_iterator(c)) archivos.push_back(e.path().string());
    std::sort(archivos.begin(), archivos.end());
    size_t total = 0;
    for (const std::string& a : archivos) {
      std::ifstream f(a, std::ios::binary);
      const std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      total += nlohmann::json::parse(texto).size();
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LeerYParsear)->Unit(benchmark::kMillisecond);

void BM_RefrescarSpooler(benchmark::State& state) {
  App();
  TfrmSpooler f;
  f.Carpeta = Carpeta();
  f.Refrescar();
  f.lbTrabajos->topLevelItem(500)->setSelected(true);
  for (auto _ : state) {
    f.Refrescar();
    benchmark::DoNotOptimize(f.lbTrabajos->topLevelItemCount());
  }
}
BENCHMARK(BM_RefrescarSpooler)->Unit(benchmark::kMillisecond);

}  // namespace
