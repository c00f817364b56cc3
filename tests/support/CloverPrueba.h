#pragma once
// Stand-ins of the Clover terminal for tests.
//
// DispositivoCloverPrueba: the device on the local network, a websocket
// server on a free port of 127.0.0.1 that answers only the path
// "/remote_pay" and records every text frame it receives (parsed, with the
// "payload" string parsed too under "payloadJson"). With Automatico it plays
// a device: a pairing request without a token gets PAIRING_CODE (Codigo)
// and then PAIRING_RESPONSE "PAIRED" with Token, one with a token only the
// response; DISCOVERY_REQUEST gets a ready DISCOVERY_RESPONSE (Modelo,
// Comercio); TX_START gets TX_START_RESPONSE success and a UI_STATE, then
// FINISH_OK when Aprobar (payment id IdPago, card MC 5454, batch, receipt and
// terminal); CANCEL_PAYMENT gets FINISH_CANCEL; VOID_PAYMENT gets
// VOID_PAYMENT_RESPONSE with the payment's id, "SUCCESS" when Anular (the
// id then kept in Anulados), else "FAIL" with MotivoNoAnular. It lives on the main thread:
// the test's event loop must run for it to serve.
//
// CloverNubePrueba: the cloud REST service (clover_prueba.py), scripted
// answers per method and path, and the requests received.
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ProcesoPrueba.h"

class QWebSocket;
class QWebSocketServer;

class DispositivoCloverPrueba : public QObject {
 public:
  DispositivoCloverPrueba();
  ~DispositivoCloverPrueba() override;

  int Puerto() const;
  // "127.0.0.1:<port>", as the setting "/CloverHost" names it.
  std::string Host() const;

  bool Automatico = true;
  bool Aprobar = true;
  std::string Codigo = "4321";
  std::string Token = "TOKEN-DEL-DISPOSITIVO-123";
  std::string Modelo = "Clover_Flex";
  std::string Comercio = "Almacén Demo";
  std::string IdPago = "PAGO-CLOVER-77";
  bool Anular = true;
  std::string MotivoNoAnular = "El pago ya fue liquidado";
  // The payment ids reversed at the device, in order.
  std::vector<std::string> Anulados;

  // Every text frame received, in order.
  std::vector<nlohmann::ordered_json> Recibidos;
  // The methods of those frames.
  std::vector<std::string> Metodos() const;
  // The frames of one method.
  std::vector<nlohmann::ordered_json> De(const std::string& metodo) const;
  // Connections accepted so far.
  int Conexiones = 0;

  // Sends a text frame to the connected client (nothing without one).
  void Enviar(const std::string& texto);
  // Sends an envelope with "id", "method" and "payload" (the object as a
  // JSON string).
  void EnviarMensaje(const std::string& metodo, const nlohmann::ordered_json& payload, const std::string& id = "7");
  // Drops the client's connection without a close handshake.
  void Cortar();
  bool Conectado() const;
  // Called with each frame received, after Automatico's answer.
  std::function<void(const nlohmann::ordered_json&)> AlRecibir;

 private:
  void Responder(const nlohmann::ordered_json& m);
  std::unique_ptr<QWebSocketServer> servidor_;
  QWebSocket* cliente_ = nullptr;
};

class CloverNubePrueba : public ServidorDePrueba {
 public:
  CloverNubePrueba();
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Puerto()); }
  static nlohmann::ordered_json Respuesta(int estado, nlohmann::ordered_json cuerpo = nullptr);
  static nlohmann::ordered_json Corte();
  void Guion(const std::string& metodo, const std::string& ruta, const std::vector<nlohmann::ordered_json>& respuestas);
  void Reiniciar();
  // Every request: {"metodo", "ruta", "cuerpo", "cabeceras" {lower-case name: value}}.
  nlohmann::ordered_json Peticiones() const;
  std::vector<nlohmann::ordered_json> Peticiones(const std::string& metodo, const std::string& ruta) const;

 private:
  void Control(const std::string& ruta, const nlohmann::ordered_json& cuerpo) const;
};
