#include "support/ControladorFiscalPrueba.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/ProcesoPrueba.h"

TControladorFiscalPrueba::TControladorFiscalPrueba(const std::string& carpeta, const std::string& familia,
                                                   const nlohmann::json& guion)
    : pty_(std::make_unique<TSocatPty>(carpeta, "controlador", "impresora")), registro_(carpeta + "/tramas.jsonl") {
  const std::string archivoGuion = carpeta + "/guion.json";
  std::ofstream(archivoGuion) << guion.dump();
  std::filesystem::remove(registro_);
  pid_ = LanzarProceso({"python3", KESTROVA_TEST_SUPPORT_DIR "/fiscal/controlador_fiscal.py", "--dispositivo",
                        pty_->ExtremoA(), "--familia", familia, "--guion", archivoGuion, "--registro", registro_},
                       nullptr);
  if (pid_ < 0) throw std::runtime_error("no se pudo iniciar el controlador fiscal de prueba");
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(registro_)) {
    if (std::chrono::steady_clock::now() > limite) {
      TerminarProceso(pid_);
      throw std::runtime_error("el controlador fiscal de prueba no abrió el dispositivo");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TControladorFiscalPrueba::~TControladorFiscalPrueba() { TerminarProceso(pid_); }

std::vector<nlohmann::json> TControladorFiscalPrueba::Tramas() const {
  std::vector<nlohmann::json> r;
  std::ifstream f(registro_);
  for (std::string linea; std::getline(f, linea);)
    if (!linea.empty()) r.push_back(nlohmann::json::parse(linea, nullptr, false));
  return r;
}

std::vector<nlohmann::json> TControladorFiscalPrueba::EsperarTramas(size_t n, std::chrono::milliseconds plazo) const {
  const auto limite = std::chrono::steady_clock::now() + plazo;
  for (;;) {
    auto t = Tramas();
    if (t.size() >= n || std::chrono::steady_clock::now() > limite) return t;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
