#pragma once
// The events of the log table Registro as a test sees them: from Capturar()
// on, each event is kept as (code, message) instead of being written, until
// Soltar() or the object goes away; any thread may raise one.
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class EventosPrueba {
 public:
  EventosPrueba() = default;
  ~EventosPrueba() { Soltar(); }
  EventosPrueba(const EventosPrueba&) = delete;
  EventosPrueba& operator=(const EventosPrueba&) = delete;

  // Installs the writer of events that keeps them here.
  void Capturar();
  // Removes it (no writer: events are dropped) when it is installed.
  void Soltar();

  // Every event kept so far, in the order raised.
  std::vector<std::pair<int64_t, std::string>> Todos() const;
  bool Hay(int64_t code, const std::string& message) const;
  void Limpiar();

 private:
  mutable std::mutex m_;
  std::vector<std::pair<int64_t, std::string>> eventos_;
  bool capturando_ = false;
};
