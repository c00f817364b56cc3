#include "orders/uConectorLAN.h"

#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "core/uContextoPOS.h"

namespace {

std::optional<std::string> Inflar(std::string_view bytes) {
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
  const QString host = QString::fromStdString(LocalPOS.IPKestrova);
  const QString origen = "http://" + host + ":" + QString::number(LocalPOS.PuertoServidorHTTP);
  ws_ = new QWebSocket(origen, QWebSocketProtocol::VersionLatest, this);
  intentoTerminado_ = false;
  connect(ws_, &QWebSocket::connected, this, [this] {
    Active = true;
    inactividad_->start(InactividadMs);
    LogTiempo("Pedidos LAN conectado a " + LocalPOS.IPKestrova);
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
  url.setHost(host);
  url.setPort(LocalPOS.PuertoCustomerDisplay);
  url.setPath("/");
  if (host.isEmpty() || !url.isValid()) {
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
