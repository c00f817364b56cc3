#pragma once
// Fields that one thread replaces while others read them. A text is swapped
// under its own lock, so a reader never sees half of it; numbers and flags
// are single atomic values. Both stay copyable, so a record made of them can
// still be reset by assigning a fresh one (field by field).
#include <atomic>
#include <mutex>
#include <string>
#include <utility>

class TextoCompartido {
 public:
  TextoCompartido() = default;
  TextoCompartido(std::string v) : valor_(std::move(v)) {}  // NOLINT: behaves as a text
  TextoCompartido(const char* v) : valor_(v) {}             // NOLINT
  TextoCompartido(const TextoCompartido& o) : valor_(o.Get()) {}
  TextoCompartido& operator=(const TextoCompartido& o) {
    if (this != &o) Set(o.Get());
    return *this;
  }
  TextoCompartido& operator=(std::string v) {
    Set(std::move(v));
    return *this;
  }
  TextoCompartido& operator=(const char* v) {
    Set(v);
    return *this;
  }

  std::string Get() const {
    std::lock_guard<std::mutex> l(m_);
    return valor_;
  }
  void Set(std::string v) {
    std::lock_guard<std::mutex> l(m_);
    valor_.swap(v);
  }
  operator std::string() const { return Get(); }  // NOLINT
  bool empty() const {
    std::lock_guard<std::mutex> l(m_);
    return valor_.empty();
  }
  friend bool operator==(const TextoCompartido& a, const std::string& b) { return a.Get() == b; }

 private:
  mutable std::mutex m_;
  std::string valor_;
};

template <typename T>
class Compartido {
 public:
  Compartido() : valor_(T{}) {}
  Compartido(T v) : valor_(v) {}  // NOLINT
  Compartido(const Compartido& o) : valor_(o.valor_.load()) {}
  Compartido& operator=(const Compartido& o) {
    valor_.store(o.valor_.load());
    return *this;
  }
  Compartido& operator=(T v) {
    valor_.store(v);
    return *this;
  }
  operator T() const { return valor_.load(); }  // NOLINT
  T Get() const { return valor_.load(); }

 private:
  std::atomic<T> valor_;
};
