#pragma once
// A scripted stand-in of a payment provider's HTTP interface
// (proveedor_prueba.py) on a free port of 127.0.0.1: queued answers per
// method and path prefix (status, JSON body or raw text, delay, a last one
// that stays), and every request received with its headers.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProcesoPrueba.h"

class ProveedorPrueba : public ServidorDePrueba {
 public:
  ProveedorPrueba();

  std::string Anfitrion() const { return "127.0.0.1:" + std::to_string(Puerto()); }
  std::string Base() const { return "http://" + Anfitrion(); }

  // One answer; `fija` keeps it for every later request once it is the last.
  static nlohmann::ordered_json Respuesta(int estado, nlohmann::ordered_json cuerpo = nullptr, bool fija = false,
                                          double demora = 0);
  static nlohmann::ordered_json RespuestaTexto(int estado, const std::string& texto, bool fija = false);
  void Guion(const std::string& metodo, const std::string& ruta, const std::vector<nlohmann::ordered_json>& respuestas);
  void Reiniciar();

  // Every request so far: {"metodo", "ruta", "cuerpo", "cabeceras"}.
  nlohmann::ordered_json Peticiones() const;
  // Those of a method whose path (with query) starts with `ruta`.
  std::vector<nlohmann::ordered_json> Peticiones(const std::string& metodo, const std::string& ruta) const;
};
