#pragma once
// A Cashlogy cash machine on loopback: listens on 127.0.0.1 (a free port),
// serves one connection at a time and answers each command it reads with the
// next scripted reply: its segments written one by one with a pause between
// them, nothing at all (silence), or the connection closed. Without a
// scripted reply it answers "#0#". It keeps every command read, in order,
// and a trace of reads and replies ("> command", "< reply") to show that
// commands never overlap.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CashlogyPrueba {
 public:
  struct Respuesta {
    std::vector<std::string> Segmentos;  // empty: silence
    int PausaMs = 0;                     // between segments (and before the first)
    bool Cerrar = false;                 // close the connection instead
  };
  CashlogyPrueba();
  ~CashlogyPrueba();
  CashlogyPrueba(const CashlogyPrueba&) = delete;
  CashlogyPrueba& operator=(const CashlogyPrueba&) = delete;

  int Puerto() const { return puerto_; }
  // "127.0.0.1:<port>", the value of "/CashlogyIP".
  std::string Direccion() const { return "127.0.0.1:" + std::to_string(puerto_); }
  void Responder(Respuesta r);
  void Responder(const char* texto) { Responder(Respuesta{{texto}}); }
  std::vector<std::string> Ordenes();
  std::vector<std::string> Traza();
  // How many connections were accepted.
  int Conexiones() const { return conexiones_.load(); }
  // Waits until `cuantas` commands were read; false when `plazo` passed.
  bool Esperar(size_t cuantas, std::chrono::milliseconds plazo = std::chrono::seconds(10));

 private:
  void Atender();
  int escucha_ = -1;
  int puerto_ = 0;
  std::atomic<bool> parar_{false};
  std::atomic<int> conexiones_{0};
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<Respuesta> guion_;
  std::vector<std::string> ordenes_, traza_;
  std::thread hilo_;
};
