/*
 * Runs a websocket server inside the test's own event loop, with no thread or lock. The
 * constructor prepares the certificate when TLS is asked for, listens, and connects signals that
 * keep the client list and the received texts up to date. Nothing arrives or leaves the list
 * unless that loop runs, which EsperarRecibidos does while it waits.
 */
#include "CarritoWebPrueba.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QtCore/qtestsupport_core.h>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "ProcesoPrueba.h"

CarritoWebPrueba::CarritoWebPrueba(bool tls) : tls_(tls) {
  servidor_ = std::make_unique<QWebSocketServer>(
      "carrito", tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode);
  if (tls) {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char plantilla[] = "/tmp/kestrova-carrito-XXXXXX";
    if (!mkdtemp(plantilla)) throw std::runtime_error("mkdtemp");
    dir_ = plantilla;
    const std::string llave = dir_ + "/llave.pem";
    certificado_ = dir_ + "/certificado.pem";
    if (EjecutarPrograma({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", llave, "-out",
                          certificado_, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                          "subjectAltName=IP:127.0.0.1"}) != 0)
      throw std::runtime_error("openssl req no pudo crear el certificado del carrito");
    QFile k(QString::fromStdString(llave));
    if (!k.open(QIODevice::ReadOnly)) throw std::runtime_error("llave del carrito");
    QSslConfiguration ssl;
    ssl.setLocalCertificate(QSslCertificate::fromPath(QString::fromStdString(certificado_)).value(0));
    ssl.setPrivateKey(QSslKey(&k, QSsl::Rsa));
    // Clients are not asked for a certificate of their own.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    servidor_->setSslConfiguration(ssl);
  }
  if (!servidor_->listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("el carrito no escucha");
  QObject::connect(servidor_.get(), &QWebSocketServer::newConnection, this, [this] {
    while (QWebSocket* s = servidor_->nextPendingConnection()) {
      clientes_.push_back(s);
      QObject::connect(s, &QWebSocket::textMessageReceived, this,
                       [this](const QString& m) { recibidos_.push_back(m.toStdString()); });
      QObject::connect(s, &QWebSocket::disconnected, this, [this, s] {
        // The pointer leaves the list first, so Enviar cannot reach a dying socket; deleteLater is
        // needed because the socket is still emitting this signal.
        std::erase(clientes_, s);
        s->deleteLater();
      });
    }
  });
}

CarritoWebPrueba::~CarritoWebPrueba() {
  for (QWebSocket* s : clientes_) {
    // Without this, abort() could emit disconnected, whose handler would erase from clientes_
    // while this loop walks it and schedule a second deletion.
    s->disconnect(this);
    s->abort();
    delete s;
  }
  clientes_.clear();
  servidor_->close();
  if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

std::string CarritoWebPrueba::Url() const {
  return std::string(tls_ ? "wss" : "ws") + "://127.0.0.1:" + std::to_string(servidor_->serverPort()) + "/ws/";
}

int CarritoWebPrueba::Clientes() const { return static_cast<int>(clientes_.size()); }

void CarritoWebPrueba::Enviar(const std::string& texto) {
  for (QWebSocket* s : clientes_) s->sendTextMessage(QString::fromStdString(texto));
}

void CarritoWebPrueba::CerrarClientes() {
  // Walks a copy, because a close that emits disconnected at once removes the socket from
  // clientes_.
  for (QWebSocket* s : std::vector<QWebSocket*>(clientes_)) s->close();
}

bool CarritoWebPrueba::EsperarRecibidos(size_t n, int ms) {
  return QTest::qWaitFor([&] { return recibidos_.size() >= n; }, ms);
}
