#pragma once
// A scripted fiscal controller (support/fiscal/controlador_fiscal.py) on one
// end of a socat pseudo-terminal pair; the component under test opens the
// other end. The controller records every frame it receives; the script
// (JSON, see the Python file) gives its answers. Stopped when the object
// goes away.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/SocatPty.h"

class TControladorFiscalPrueba {
 public:
  // `familia`: epson, epson2, hasar, bematech, bixolon or fiscat. Throws
  // std::runtime_error when socat or the controller does not start.
  TControladorFiscalPrueba(const std::string& carpeta, const std::string& familia, const nlohmann::json& guion);
  ~TControladorFiscalPrueba();
  TControladorFiscalPrueba(const TControladorFiscalPrueba&) = delete;
  TControladorFiscalPrueba& operator=(const TControladorFiscalPrueba&) = delete;

  // The device the component opens.
  const std::string& Dispositivo() const { return pty_->ExtremoB(); }
  // The frames received so far, one JSON object each.
  std::vector<nlohmann::json> Tramas() const;
  // Waits until at least `n` frames were recorded (or the time passes).
  std::vector<nlohmann::json> EsperarTramas(size_t n, std::chrono::milliseconds plazo = std::chrono::seconds(5)) const;

 private:
  std::unique_ptr<TSocatPty> pty_;
  std::string registro_;
  pid_t pid_ = -1;
};
