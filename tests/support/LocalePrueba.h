#pragma once
// The process's locale as the program adopts it at start-up: the screen's
// separators read from the named locale, then C number conversions; both
// restored when the object goes. A locale that is not generated on the
// machine leaves Disponible false, and the test must fail on it rather than
// pass under another locale (scripts/setup.sh generates en_US.UTF-8 and
// es_AR.UTF-8).
#include <clocale>
#include <string>

#include "core/uFormatosNumeros.h"

class LocaleDelPrograma {
 public:
  explicit LocaleDelPrograma(const char* nombre) : formato_(FormatoNumeros) {
    const char* previo = std::setlocale(LC_ALL, nullptr);
    previo_ = previo ? previo : "C";
    Disponible = std::setlocale(LC_ALL, nombre) != nullptr;
    if (Disponible) InicializarFormatoNumeros();
    std::setlocale(LC_NUMERIC, "C");
  }
  ~LocaleDelPrograma() {
    std::setlocale(LC_ALL, previo_.c_str());
    FormatoNumeros = formato_;
  }
  LocaleDelPrograma(const LocaleDelPrograma&) = delete;
  LocaleDelPrograma& operator=(const LocaleDelPrograma&) = delete;

  bool Disponible = false;

 private:
  TFormatoNumeros formato_;
  std::string previo_;
};
