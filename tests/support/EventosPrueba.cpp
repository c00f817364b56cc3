#include "support/EventosPrueba.h"

#include <variant>

#include "core/uEnlacesCore.h"
#include "core/uTelemetria.h"

void EventosPrueba::Capturar() {
  EnlacesCore.EscritorRegistro = [this](const std::string& tabla, const FilaRegistro& fila) {
    if (tabla != "Registro") return false;
    std::pair<int64_t, std::string> evento;
    for (const auto& c : fila) {
      if (c.nombre == "code") evento.first = std::get<int64_t>(c.valor);
      if (c.nombre == "message") evento.second = std::get<std::string>(c.valor);
    }
    std::lock_guard<std::mutex> l(m_);
    eventos_.push_back(std::move(evento));
    return true;
  };
  capturando_ = true;
}

void EventosPrueba::Soltar() {
  if (!capturando_) return;
  EnlacesCore.EscritorRegistro = nullptr;
  capturando_ = false;
}

std::vector<std::pair<int64_t, std::string>> EventosPrueba::Todos() const {
  std::lock_guard<std::mutex> l(m_);
  return eventos_;
}

bool EventosPrueba::Hay(int64_t code, const std::string& message) const {
  std::lock_guard<std::mutex> l(m_);
  for (const auto& e : eventos_)
    if (e.first == code && e.second == message) return true;
  return false;
}

void EventosPrueba::Limpiar() {
  std::lock_guard<std::mutex> l(m_);
  eventos_.clear();
}
