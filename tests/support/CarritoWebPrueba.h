#pragma once
// The local stand-in of the web cart's websocket in the maker's cloud: a
// QWebSocketServer on 127.0.0.1 and a free port, speaking TLS with a
// certificate made for 127.0.0.1 by `openssl req` (or plain ws), on the
// thread that creates it (the test's event loop drives it). It records every
// text message a client sends and sends what the test asks to every client.
#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QWebSocket;
class QWebSocketServer;

class CarritoWebPrueba : public QObject {
 public:
  explicit CarritoWebPrueba(bool tls = true);
  ~CarritoWebPrueba() override;

  // "wss://127.0.0.1:<p>/ws/" ("ws://" without TLS).
  std::string Url() const;
  // The PEM file of the certificate to trust ("" without TLS).
  const std::string& Certificado() const { return certificado_; }
  int Clientes() const;
  // Every text message received so far, in order.
  const std::vector<std::string>& Recibidos() const { return recibidos_; }
  // Sends the text to every client.
  void Enviar(const std::string& texto);
  // Closes every client's socket (the server keeps listening).
  void CerrarClientes();
  // Waits (running the event loop) until `n` messages were received; false
  // after `ms`.
  bool EsperarRecibidos(size_t n, int ms = 10000);

 private:
  std::unique_ptr<QWebSocketServer> servidor_;
  std::vector<QWebSocket*> clientes_;
  std::vector<std::string> recibidos_;
  std::string dir_, certificado_;
  bool tls_;
};
