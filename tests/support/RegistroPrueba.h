#pragma once
// The log lines of a test: while the object lives, the logger's three
// channels (debug, timing, reports) are stand-ins that keep every line they
// get here; at the end the logger has none.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Logger.h"

class RegistroPrueba {
 public:
  RegistroPrueba() {
    Logger().ClearChannels();
    for (int i = 0; i < 3; ++i) Logger().AddChannel(std::make_unique<Canal>(*this));
  }
  ~RegistroPrueba() { Logger().ClearChannels(); }
  RegistroPrueba(const RegistroPrueba&) = delete;
  RegistroPrueba& operator=(const RegistroPrueba&) = delete;

  // How many lines hold the text.
  size_t Cuantas(const std::string& texto) const {
    std::lock_guard<std::mutex> l(m_);
    return size_t(std::count_if(lineas_.begin(), lineas_.end(),
                                [&](const std::string& s) { return s.find(texto) != std::string::npos; }));
  }
  bool Hay(const std::string& texto) const { return Cuantas(texto) > 0; }
  std::vector<std::string> Lineas() const {
    std::lock_guard<std::mutex> l(m_);
    return lineas_;
  }

 private:
  class Canal : public TLogChannel {
   public:
    explicit Canal(RegistroPrueba& r) : r_(r) {}
    void Deliver(const TLogMessage& msg) override {
      std::lock_guard<std::mutex> l(r_.m_);
      r_.lineas_.push_back(msg.MsgText);
    }

   private:
    RegistroPrueba& r_;
  };
  mutable std::mutex m_;
  std::vector<std::string> lineas_;
};
