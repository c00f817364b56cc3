#include "orders/uConectorLAN.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <mutex>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"

namespace {

std::optional<std::string> Inflar(std::string_view bytes) {
  // Not gzip: dropped, so the last table state stays on the screen rather
  // than being replaced by bytes of unknown form; logged, so it can be told.
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0x1F ||
      static_cast<unsigned char>(bytes[1]) != 0x8B) {
    LogTiempo("Pedidos LAN: mensaje descartado (" + std::to_string(bytes.size()) + " bytes que no son gzip)");
    return std::nullopt;
  }
  TMemoryStream destino;
  if (!DescomprimirGZip(bytes, destino, kTamanoMaximoMensajeLAN)) {
    LogTiempo("Pedidos LAN: mensaje descartado (no se pudo descomprimir dentro de " +
              std::to_string(kTamanoMaximoMensajeLAN >> 20) + " MiB)");
    return std::nullopt;
  }
  return destino.ToString();
}

}  // namespace

std::optional<std::string> DecodificarTramaTextoLAN(const std::string& texto) {
  TMemoryStream bytes;
  try {
    Base64AStream(texto, bytes, false);
  } catch (const std::exception& e) {
    LogTiempo(std::string("Pedidos LAN: mensaje descartado: ") + e.what());
    return std::nullopt;
  }
  if (bytes.Size() <= 10) return texto;
  return Inflar(std::string_view(reinterpret_cast<const char*>(bytes.Memory()), static_cast<size_t>(bytes.Size())));
}

std::optional<std::string> DecodificarTramaBinariaLAN(const std::string& bytes) {
  if (bytes.size() <= 10) return bytes;
  return Inflar(bytes);
}

TKestrovaLanConnector::TKestrovaLanConnector(QObject* parent)
    : QObject(parent), reintento_(new QTimer(this)), inactividad_(new QTimer(this)) {
  setObjectName("KestrovaLanConnector");
  reintento_->setSingleShot(true);
  inactividad_->setSingleShot(true);
  connect(reintento_, &QTimer::timeout, this, &TKestrovaLanConnector::Conectar);
  connect(inactividad_, &QTimer::timeout, this, [this] {
    LogTiempo("Pedidos LAN: sin mensajes del servidor, se cierra la conexión");
    if (ws_ != nullptr) ws_->abort();
    Caido();
  });
}

TKestrovaLanConnector::~TKestrovaLanConnector() {
  terminado_ = true;
  if (ws_ != nullptr) {
    ws_->disconnect(this);
    ws_->abort();
    delete ws_;
  }
}

void TKestrovaLanConnector::Start() {
  terminado_ = false;
  Conectar();
}

void TKestrovaLanConnector::Conectar() {
  if (terminado_) return;
  if (ws_ != nullptr) {
    ws_->disconnect(this);
    ws_->deleteLater();
    ws_ = nullptr;
  }
  intentoTerminado_ = false;
  const int intento = ++intento_;
  QString host;
  {
    // Written by the presence broadcast's thread.
    TGuardaBloqueo l(BloqueoConfiguracion);
    host = QString::fromStdString(LocalPOS.IPKestrova).trimmed();
  }
  if (host.isEmpty()) {
    Caido();
    return;
  }
  const QHostAddress literal(host);
  if (!literal.isNull()) {
    AbrirEn(literal, host);
    return;
  }
  // A host name: the socket goes to the address it resolves to, and that
  // address is the Origin (see AbrirEn).
  QHostInfo::lookupHost(host, this, [this, intento, host](const QHostInfo& info) {
    if (terminado_ || intento != intento_) return;
    QHostAddress elegida;
    for (const QHostAddress& a : info.addresses())
      if (elegida.isNull() ||
          (a.protocol() == QAbstractSocket::IPv4Protocol && elegida.protocol() != QAbstractSocket::IPv4Protocol))
        elegida = a;
    if (elegida.isNull()) {
      LogDebug("Pedidos LAN: no se encuentra " + host.toStdString() + ": " + info.errorString().toStdString());
      Caido();
      return;
    }
    AbrirEn(elegida, host);
  });
}

void TKestrovaLanConnector::AbrirEn(const QHostAddress& direccion, const QString& nombre) {
  // The Origin names the server's own HTTP server by the address this socket
  // goes to, never by the configured name: the server's websocket lets in
  // only Origins naming its own machine by an address of it (which no web
  // page of another site can present), so a station configured by host name
  // gets in without that check being widened.
  QUrl origen;
  origen.setScheme("http");
  origen.setHost(direccion.toString());
  origen.setPort(LocalPOS.PuertoServidorHTTP);
  ws_ = new QWebSocket(origen.toString(QUrl::FullyEncoded), QWebSocketProtocol::VersionLatest, this);
  ws_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(kTamanoMaximoTramaLAN));
  connect(ws_, &QWebSocket::connected, this, [this, nombre] {
    Active = true;
    inactividad_->start(InactividadMs);
    LogTiempo("Pedidos LAN conectado a " + nombre.toStdString());
    if (onConnectorConnected) onConnectorConnected();
  });
  connect(ws_, &QWebSocket::disconnected, this, &TKestrovaLanConnector::Caido);
  connect(ws_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this](QAbstractSocket::SocketError) {
    if (ws_ != nullptr) LogDebug("Pedidos LAN: " + ws_->errorString().toStdString());
    if (ws_ != nullptr && ws_->state() != QAbstractSocket::ConnectedState) Caido();
  });
  connect(ws_, &QWebSocket::textMessageReceived, this,
          [this](const QString& t) { Recibido(DecodificarTramaTextoLAN(t.toStdString())); });
  connect(ws_, &QWebSocket::binaryMessageReceived, this,
          [this](const QByteArray& b) { Recibido(DecodificarTramaBinariaLAN(b.toStdString())); });
  QUrl url;
  url.setScheme("ws");
  url.setHost(direccion.toString());
  url.setPort(LocalPOS.PuertoCustomerDisplay);
  url.setPath("/");
  if (!url.isValid()) {
    Caido();
    return;
  }
  ws_->open(url);
}

void TKestrovaLanConnector::Recibido(const std::optional<std::string>& mensaje) {
  inactividad_->start(InactividadMs);
  if (!mensaje) return;
  LastMessage = *mensaje;
  if (OnMessage) OnMessage(LastMessage);
}

void TKestrovaLanConnector::Caido() {
  // One end per attempt, whichever of the socket's signals tells it first.
  if (intentoTerminado_) return;
  intentoTerminado_ = true;
  Active = false;
  inactividad_->stop();
  if (terminado_) return;
  if (onConnectorDisconnected) onConnectorDisconnected();
  reintento_->start(EsperaReintentoMs);
}

void TKestrovaLanConnector::Desconectar() {
  if (terminado_) return;
  terminado_ = true;
  reintento_->stop();
  inactividad_->stop();
  const bool abierto = ws_ != nullptr && ws_->state() == QAbstractSocket::ConnectedState;
  intentoTerminado_ = true;
  Active = false;
  if (ws_ != nullptr) {
    ws_->disconnect(this);
    if (abierto)
      ws_->close();
    else
      ws_->abort();
  }
  if (onConnectorDisconnected) onConnectorDisconnected();
}
