#pragma once
// Headless Chromium (Debian `chromium`) for the tests of the web apps, driven
// over its DevTools protocol by a QWebSocket: open a page, evaluate script in
// it, wait for a condition, take a screenshot. Started on a free loopback
// port with a profile of its own, stopped by process id when the object
// goes. Needs a QCoreApplication; every wait serves its events.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

class QWebSocket;

class NavegadorPrueba {
 public:
  NavegadorPrueba();
  ~NavegadorPrueba();
  NavegadorPrueba(const NavegadorPrueba&) = delete;
  NavegadorPrueba& operator=(const NavegadorPrueba&) = delete;

  // True when the browser runs and its page answers.
  bool Listo() const { return socket_ != nullptr; }
  // Opens the address and waits for the page's load event.
  bool Abrir(const std::string& url);
  // The value of the expression (promises awaited); null on an error, with
  // its text in UltimoError().
  nlohmann::json Evaluar(const std::string& expresion);
  // Evaluates until the expression is true or `plazo` passes.
  bool EsperarQue(const std::string& expresion, std::chrono::milliseconds plazo = std::chrono::seconds(15));
  // A PNG of the page's viewport into `archivo` (folders made).
  bool Captura(const std::string& archivo);
  const std::string& UltimoError() const { return error_; }

  // Whether the machine has the browser (the set-up installs it).
  static bool Disponible();

 private:
  nlohmann::json Comando(const std::string& metodo, const nlohmann::json& parametros);

  pid_t pid_ = -1;
  std::string perfil_;
  std::unique_ptr<QWebSocket> socket_;
  int siguiente_ = 1;
  std::string error_;
  std::vector<nlohmann::json> eventos_;
  std::vector<nlohmann::json> respuestas_;
};
