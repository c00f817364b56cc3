#pragma once
// A recorder of the calls a stand-in receives (a window, a client, a hook),
// each as a short text, in the order they came; any thread may add one.
// Stand-ins derive from it, or hold one, and call Anotar in each method.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

class RegistroLlamadas {
 public:
  void Anotar(const std::string& llamada) {
    std::lock_guard<std::mutex> l(m_);
    llamadas_.push_back(llamada);
  }
  // Every call so far, in order.
  std::vector<std::string> Llamadas() const {
    std::lock_guard<std::mutex> l(m_);
    return llamadas_;
  }
  bool Vio(const std::string& llamada) const {
    const auto v = Llamadas();
    return std::find(v.begin(), v.end(), llamada) != v.end();
  }
  // The last call ("" before the first).
  std::string Ultima() const {
    const auto v = Llamadas();
    return v.empty() ? "" : v.back();
  }
  void Limpiar() {
    std::lock_guard<std::mutex> l(m_);
    llamadas_.clear();
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> llamadas_;
};
