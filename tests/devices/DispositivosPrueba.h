#pragma once
// What the device tests share: the serial settings and waits saved and put
// back, and a device played on the far end of a socat pseudo-terminal pair
// (a scale that streams or answers requests).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/uContextoPOS.h"
#include "core/uTiemposSerie.h"
#include "platform/PuertoSerie.h"

// Every serial and scale-code setting the devices read, and TiemposSerie,
// restored after the test.
class AjustesDispositivos : public testing::Test {
 protected:
  void SetUp() override {
    pos_ = LocalPOS;
    tiempos_ = TiemposSerie;
  }
  void TearDown() override {
    LocalPOS = pos_;
    TiemposSerie = tiempos_;
  }

 private:
  TrecPOS pos_;
  TTiemposSerie tiempos_;
};

// Plays a serial device on its own thread until destroyed. Each entry of
// `respuestas` answers a request (the bytes that end the ones received) with
// its reply; an entry with an empty request is sent every `cadaMs` on its
// own, as a scale in continuous mode does.
class TDispositivoSimulado {
 public:
  TDispositivoSimulado(const std::string& dispositivo, std::vector<std::pair<std::string, std::string>> respuestas,
                       int cadaMs = 20)
      : respuestas_(std::move(respuestas)), cadaMs_(cadaMs) {
    if (!puerto_.Abrir(dispositivo, 9600)) throw std::runtime_error(puerto_.TextoError());
    hilo_ = std::thread([this] { Ejecutar(); });
  }
  ~TDispositivoSimulado() {
    fin_ = true;
    hilo_.join();
  }
  // The requests answered so far.
  int Pedidos() const { return pedidos_; }

 private:
  void Ejecutar() {
    std::string recibido;
    while (!fin_) {
      recibido += puerto_.LeerDisponible(256, cadaMs_);
      for (const auto& [pedido, respuesta] : respuestas_) {
        if (pedido.empty()) {
          puerto_.Escribir(respuesta);
        } else if (recibido.size() >= pedido.size() && recibido.ends_with(pedido)) {
          ++pedidos_;
          recibido.clear();
          puerto_.Escribir(respuesta);
        }
      }
      if (recibido.size() > 1024) recibido.erase(0, 512);
    }
  }

  TPuertoSerie puerto_;
  std::vector<std::pair<std::string, std::string>> respuestas_;
  int cadaMs_;
  std::atomic<bool> fin_{false};
  std::atomic<int> pedidos_{0};
  std::thread hilo_;
};
