#pragma once
// A scale in continuous mode as the line carries it, played on one end of a
// socat pseudo-terminal pair: frame after frame with no gap, one byte every
// 1/960 s (9,600 baud, 10 bits a byte), so a reader that starts anywhere
// lands in the middle of a frame. It streams on its own thread until
// destroyed.
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/PuertoSerie.h"

class TBalanzaContinua {
 public:
  TBalanzaContinua(const std::string& dispositivo, std::string trama) : trama_(std::move(trama)) {
    if (!puerto_.Abrir(dispositivo, 9600)) throw std::runtime_error(puerto_.TextoError());
    hilo_ = std::thread([this] { Ejecutar(); });
  }
  ~TBalanzaContinua() {
    fin_ = true;
    hilo_.join();
  }
  TBalanzaContinua(const TBalanzaContinua&) = delete;
  TBalanzaContinua& operator=(const TBalanzaContinua&) = delete;

  // Waits `n` byte times and some 40% of one more: readings begun one after
  // another with n = 0, 1, ..., 7 start at every point of a frame (a reading
  // ends just after a CR, so without it each would start at a frame's head).
  static void DesfasarBytes(int n) { std::this_thread::sleep_for(std::chrono::microseconds(1042 * n + 400)); }

 private:
  void Ejecutar() {
    using namespace std::chrono;
    const auto porByte = duration_cast<steady_clock::duration>(duration<double>(10.0 / 9600));
    auto siguiente = steady_clock::now();
    for (size_t i = 0; !fin_; i = (i + 1) % trama_.size()) {
      std::this_thread::sleep_until(siguiente);
      puerto_.Escribir(std::string(1, trama_[i]));
      siguiente += porByte;
    }
  }

  TPuertoSerie puerto_;
  std::string trama_;
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};
