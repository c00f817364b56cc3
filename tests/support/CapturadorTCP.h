#pragma once
// A raw printer on loopback: listens on 127.0.0.1 (a port of its own, or the
// one given), accepts every connection and keeps the bytes each one sent
// until it closed, in the order the connections came. Tests point the
// network printers' port (LocalPOS.PuertoImpresorasRed) at it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CapturadorTCP {
 public:
  // `puerto` 0: a free port chosen by the system. Raises std::runtime_error
  // when it cannot listen.
  explicit CapturadorTCP(int puerto = 0);
  ~CapturadorTCP();
  CapturadorTCP(const CapturadorTCP&) = delete;
  CapturadorTCP& operator=(const CapturadorTCP&) = delete;

  int Puerto() const { return puerto_; }
  // The bytes of every connection that has closed.
  std::vector<std::string> Recibidos();
  // Waits until `cuantos` connections have closed; false when `plazo` passed.
  bool Esperar(size_t cuantos, std::chrono::milliseconds plazo = std::chrono::seconds(20));

 private:
  void Atender();

  int escucha_ = -1;
  int puerto_ = 0;
  std::atomic<bool> parar_{false};
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> recibidos_;
  std::thread hilo_;
};
