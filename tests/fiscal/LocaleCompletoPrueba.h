#pragma once
// The whole process in a named locale, number conversions included, as a
// stand-alone driver could find it; the previous locale comes back when the
// object goes. Disponible is false when the locale is not generated.
#include <clocale>
#include <string>

class LocaleCompleto {
 public:
  explicit LocaleCompleto(const char* nombre) {
    const char* previo = std::setlocale(LC_ALL, nullptr);
    previo_ = previo ? previo : "C";
    Disponible = std::setlocale(LC_ALL, nombre) != nullptr;
  }
  ~LocaleCompleto() { std::setlocale(LC_ALL, previo_.c_str()); }
  bool Disponible = false;

 private:
  std::string previo_;
};
