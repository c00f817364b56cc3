#pragma once
// The Mercado Pago stand-in of the tests (mercadopago_prueba.py) on a free
// port of 127.0.0.1: scripted answers per method and path, the requests it
// received, and whether it pays the QR orders published on it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProcesoPrueba.h"

class MercadoPagoPrueba : public ServidorDePrueba {
 public:
  MercadoPagoPrueba();

  // "http://127.0.0.1:<port>".
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Puerto()); }
  // The Point integration API's base address on the same stand-in.
  std::string BasePoint() const { return Base() + "/point-api"; }

  // One scripted answer.
  static nlohmann::ordered_json Respuesta(int estado, nlohmann::ordered_json cuerpo = nullptr, double demora = 0);
  static nlohmann::ordered_json RespuestaTexto(int estado, const std::string& texto);
  // An answer whose status line carries the reason phrase given.
  static nlohmann::ordered_json RespuestaRazon(int estado, const std::string& razon);
  // Queues answers for requests of `metodo` whose path starts with `ruta`.
  void Guion(const std::string& metodo, const std::string& ruta, const std::vector<nlohmann::ordered_json>& respuestas);
  // Published orders come back closed and paid (true) or opened.
  void Pagar(bool pagar);
  // The customer pays the last Point intent opened, for its amount; its
  // payment is then found by the intent's external reference.
  void PagarIntento();
  // The account's Point Plus terminals: n of them.
  void Terminales(int cantidad);
  // The states the next orders walk through, one per read, and the paid
  // amount they report ("" the order's own).
  void EstadosOrden(const std::vector<std::string>& estados, const std::string& pagado = "");
  void Reiniciar();

  // Every request so far: {"metodo", "ruta", "cuerpo", "autorizacion", "tipo",
  // "cabeceras"}.
  nlohmann::ordered_json Peticiones() const;
  // Those of a method whose path (with query) starts with `ruta`.
  std::vector<nlohmann::ordered_json> Peticiones(const std::string& metodo, const std::string& ruta) const;

 private:
  void Control(const std::string& ruta, const nlohmann::ordered_json& cuerpo) const;
};
