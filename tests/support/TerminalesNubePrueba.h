#pragma once
// The Payway or Unicobros stand-in of the tests (terminales_nube_prueba.py)
// on a free port of 127.0.0.1: scripted answers per method and path, the
// statuses the payments or coupons walk through, the Unicobros terminals,
// and the requests it received with their headers.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProcesoPrueba.h"

class TerminalesNubePrueba : public ServidorDePrueba {
 public:
  // "payway" or "unicobros".
  explicit TerminalesNubePrueba(const std::string& servicio);

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Puerto()); }

  // One scripted answer: a JSON body, or a text as is; `demora` in seconds.
  static nlohmann::ordered_json Respuesta(int estado, nlohmann::ordered_json cuerpo = nullptr, double demora = 0);
  static nlohmann::ordered_json RespuestaTexto(int estado, const std::string& texto);
  // Queues answers for requests of `metodo` whose path starts with `ruta`.
  void Guion(const std::string& metodo, const std::string& ruta, const std::vector<nlohmann::ordered_json>& respuestas);
  // The statuses each payment (coupon) reads as, one per read; `total` the
  // coupons' amount (null: the operation's).
  void Estados(const std::vector<std::string>& estados, nlohmann::ordered_json total = nullptr);
  void Terminales(const std::vector<std::string>& series);
  void Reiniciar();

  // Every request so far: {"metodo", "ruta", "cuerpo", "cabeceras"}.
  nlohmann::ordered_json Peticiones() const;
  // Those of a method whose path (with query) starts with `ruta`.
  std::vector<nlohmann::ordered_json> Peticiones(const std::string& metodo, const std::string& ruta) const;

 private:
  void Control(const std::string& ruta, const nlohmann::ordered_json& cuerpo) const;
};
