/*
 * Keeps one websocket to the web cart alive and turns its text messages into callbacks. Conectar
 * replaces the socket and wires its signals: AlConectar and AlCerrar move active_ and the two
 * timers, and AlRecibir hands each text to ParsearJsonDesdeWebSocket, which picks the callback by
 * "method". detenido_ is the shared stop switch that keeps a closing socket or a late timer from
 * reconnecting. Connecting sends nothing by itself: the owner has to call EnviarLogin once the
 * socket is open, and both commands do nothing while active_ is false.
 */
#include "orders/uConectorCarritoWeb.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "platform/Exception.h"
#include "platform/Json.h"

using nlohmann::ordered_json;

TDireccionCarritoWeb DireccionCarritoWeb;

namespace {

// Both openings end inside the quotes of "payload", and kCierre closes that string and the object.
// Whatever goes between them must therefore pass through EscaparJSON, or the first quote in it
// would end the payload early.
constexpr const char* kInicioLogin = R"({"method": "LOGIN_REQUEST","SourceName": "com.kestrova.deskytop.app","payload": ")";
constexpr const char* kInicioRecibido =
    R"({"method": "ORDER_RECEIVED","SourceName": "com.kestrova.deskytop.app","payload": ")";
constexpr const char* kCierre = R"(",)"
                                R"("type": "COMMAND",)"
                                R"("version": 1})";

// Takes one UTF-16 unit. The mask keeps the output to four digits, so the six characters and the
// terminator fit in the buffer.
std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "\\u%04X", v & 0xFFFFu);
  return b;
}

// The next code point of the UTF-8 text at `i` (advanced past it); U+FFFD
// and one byte for a sequence that is not valid.
unsigned SiguienteCodigo(const std::string& s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  int largo = 0;
  unsigned cp = 0;
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The lead byte's high bits give the sequence length and its low bits start the code point. For
  // E2 82 AC, largo is 3 and cp goes 0x2, 0x82, 0x20AC.
  if ((c & 0xE0) == 0xC0) largo = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) largo = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) largo = 4, cp = c & 0x07;
  // A length of 0 means a stray continuation byte or an impossible lead byte. The size test keeps
  // a sequence cut off at the end of the text from being read past it.
  if (largo == 0 || i + static_cast<size_t>(largo) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < largo; ++k) {
    const unsigned d = b(i + static_cast<size_t>(k));
    // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
    // possible start of its own.
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  // Smallest code point allowed for each length, indexed by largo. C0 AF would decode to 0x2F in
  // two bytes, below 0x80, so it is rejected as overlong; surrogates and values above 0x10FFFF are
  // refused too.
  static constexpr unsigned kMinimo[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinimo[largo] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += static_cast<size_t>(largo);
  return cp;
}

}  // namespace

tKestrovaConnector::tKestrovaConnector(std::string AccessToken, std::string IdEmpresa, int32_t IdSucursal,
                                       int32_t UserId, std::string url, std::string certificadosCA, QObject* padre)
    : QObject(padre),
      accessToken_(std::move(AccessToken)),
      idEmpresa_(std::move(IdEmpresa)),
      url_(std::move(url)),
      certificadosCA_(std::move(certificadosCA)),
      idSucursal_(IdSucursal),
      userId_(UserId),
      reintento_(new QTimer(this)),
      inactividad_(new QTimer(this)) {
  // Single shot, so each timer fires once per start: AlCerrar arms the retry, and every received
  // text pushes the inactivity deadline back.
  reintento_->setSingleShot(true);
  inactividad_->setSingleShot(true);
  connect(reintento_, &QTimer::timeout, this, [this] { Conectar(); });
  // Nothing received for the time-out: closed as a read error; the close
  // handler schedules the next attempt.
  connect(inactividad_, &QTimer::timeout, this, [this] {
    LogTiempo("tKestrovaConnector: sin mensajes del carrito web, se cierra la conexión");
    if (socket_) socket_->abort();
  });
}

// The signals are cut before the abort, so AlCerrar cannot run on an object being destroyed. The
// timers are children of this object and go with it.
tKestrovaConnector::~tKestrovaConnector() {
  detenido_ = true;
  if (socket_) {
    socket_->disconnect(this);
    socket_->abort();
  }
}

bool tKestrovaConnector::DireccionAceptada(const std::string& url, std::string& motivo) {
  const QUrl u(QString::fromStdString(url));
  const QString esquema = u.scheme().toLower();
  if (!u.isValid() || u.host().isEmpty() || (esquema != "wss" && esquema != "ws")) {
    motivo = "La dirección del carrito web no es válida: " + url;
    return false;
  }
  if (esquema == "ws") {
    // Only "localhost" or a literal loopback IP passes. Any other host name gives a null
    // QHostAddress and is refused without being looked up. motivo is written only on refusal.
    const QHostAddress h(u.host());
    if (!(u.host().compare("localhost", Qt::CaseInsensitive) == 0 || (!h.isNull() && h.isLoopback()))) {
      motivo = "El carrito web debe usar una conexión segura (wss://): " + url;
      return false;
    }
  }
  return true;
}

void tKestrovaConnector::Start() {
  std::string motivo;
  if (!DireccionAceptada(url_, motivo)) throw Exception(motivo);
  detenido_ = false;
  if (socket_ && socket_->state() != QAbstractSocket::UnconnectedState) return;
  Conectar();
}

void tKestrovaConnector::Conectar() {
  // Needed even though Desconectar stops the timer: a callback raised by AlCerrar may call
  // Desconectar, after which AlCerrar still arms the retry.
  if (detenido_) return;
  if (socket_) {
    // Without this, a late signal from the old socket would be taken for the new one's. release()
    // hands ownership to deleteLater, so the pointer does not delete it a second time.
    socket_->disconnect(this);
    socket_.release()->deleteLater();
  }
  socket_ = std::make_unique<QWebSocket>();
  socket_->setMaxAllowedIncomingMessageSize(64 * 1024 * 1024);
  connect(socket_.get(), &QWebSocket::connected, this, [this] { AlConectar(); });
  connect(socket_.get(), &QWebSocket::disconnected, this, [this] { AlCerrar(); });
  connect(socket_.get(), &QWebSocket::textMessageReceived, this, [this](const QString& m) { AlRecibir(m); });
  connect(socket_.get(), &QWebSocket::sslErrors, this, [](const QList<QSslError>& errores) {
    // Never ignored: the socket aborts and the close handler retries.
    for (const QSslError& e : errores) LogError("tKestrovaConnector TLS: " + e.errorString().toStdString());
  });
  const QUrl u(QString::fromStdString(url_));
  if (u.scheme().compare("wss", Qt::CaseInsensitive) == 0) {
    // The given certificates are added to the default ones, not put in their place. The
    // configuration has to be set before open, which starts the handshake.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!certificadosCA_.empty()) {
      auto cas = ssl.caCertificates();
      cas += QSslCertificate::fromPath(QString::fromStdString(certificadosCA_));
      ssl.setCaCertificates(cas);
    }
    socket_->setSslConfiguration(ssl);
  }
  socket_->open(u);
}

void tKestrovaConnector::AlConectar() {
  active_ = true;
  inactividad_->start(InactividadMs);
  Raise(onConnectorConnected);
}

void tKestrovaConnector::AlCerrar() {
  // Both flags drop before the callback, so a handler already sees the connector as down. When
  // stopped, the event is left to Desconectar, which raises it itself.
  active_ = false;
  ready_ = false;
  inactividad_->stop();
  if (detenido_) return;
  Raise(onConnectorDisconnected);
  reintento_->start(PausaReintentoMs);
}

void tKestrovaConnector::AlRecibir(const QString& mensaje) {
  // Any text counts as a sign of life, even one that later fails to parse.
  inactividad_->start(InactividadMs);
  lastMessage_ = mensaje.toStdString();
  ParsearJsonDesdeWebSocket(lastMessage_);
}

void tKestrovaConnector::Raise(const std::function<void()>& f) {
  if (!f) return;
  // A handler's exception is logged here so that the caller's next steps still run, such as arming
  // the retry in AlCerrar.
  try {
    f();
  } catch (const std::exception& e) {
    LogErrorRutina("tKestrovaConnector", e.what());
  }
}

void tKestrovaConnector::Desconectar() {
  ready_ = false;
  // Set before the socket closes, so that AlCerrar returns early and the disconnected event is
  // raised once, at the end, even if no socket was open.
  detenido_ = true;
  reintento_->stop();
  inactividad_->stop();
  if (socket_ && socket_->state() == QAbstractSocket::ConnectedState) socket_->close();
  if (socket_) socket_->abort();
  active_ = false;
  Raise(onConnectorDisconnected);
}

std::string tKestrovaConnector::EscaparJSON(const std::string& texto) {
  std::string r;
  r.reserve(texto.size() + 16);
  for (size_t i = 0; i < texto.size();) {
    const unsigned cp = SiguienteCodigo(texto, i);
    switch (cp) {
      case 8: r += "\\b"; continue;
      case 9: r += "\\t"; continue;
      case 10: r += "\\n"; continue;
      case 12: r += "\\f"; continue;
      case 13: r += "\\r"; continue;
      case '"': r += "\\\""; continue;
      case '/': r += "\\/"; continue;
      case '\\': r += "\\\\"; continue;
      default: break;
    }
    if (cp < 32 || (cp >= 128 && cp <= 0xFFFF)) {
      r += Hex4(cp);
    } else if (cp > 0xFFFF) {
      // Splits the code point into two 10-bit halves. For U+1F600, v is 0xF600, giving D83D and
      // DE00.
      const unsigned v = cp - 0x10000;
      r += Hex4(0xD800 + (v >> 10));
      r += Hex4(0xDC00 + (v & 0x3FF));
    } else {
      r += static_cast<char>(cp);
    }
  }
  return r;
}

std::string tKestrovaConnector::ComandoLogin(const std::string& accessToken, int32_t userId,
                                             const std::string& idEmpresa, int32_t idSucursal) {
  // The payload is JSON carried as a string, so it is built as plain JSON first and escaped whole
  // afterwards; its inner quotes arrive as \".
  const std::string payload = std::string(R"({"accessToken": ")") + accessToken + R"(", "userId": )" +
                              std::to_string(userId) + "," + R"("idEmpresa": ")" + idEmpresa +
                              R"(", "idSucursal":)" + std::to_string(idSucursal) + " }";
  return kInicioLogin + EscaparJSON(payload) + kCierre;
}

std::string tKestrovaConnector::ComandoPedidoRecibido(const std::string& pedido) {
  return kInicioRecibido + EscaparJSON(pedido) + kCierre;
}

void tKestrovaConnector::EnviarLogin() {
  if (active_) EnviarComandoPendiente(ComandoLogin(accessToken_, userId_, idEmpresa_, idSucursal_));
}

void tKestrovaConnector::EnviarPedidoRecibido(const std::string& pedido) {
  if (active_) EnviarComandoPendiente(ComandoPedidoRecibido(pedido));
}

void tKestrovaConnector::EnviarComandoPendiente(const std::string& comando) {
  // A command whose connection closed in the meantime is dropped.
  if (comando.empty() || !socket_ || socket_->state() != QAbstractSocket::ConnectedState) return;
  socket_->sendTextMessage(QString::fromStdString(comando));
}

void tKestrovaConnector::ParsearJsonDesdeWebSocket(const std::string& mensaje) {
  if (OnMessage) OnMessage(mensaje);
  if (mensaje.empty()) return;
  try {
    const ordered_json m = TextoAJson(mensaje);
    if (!m.is_object()) throw Exception("el mensaje no es un objeto JSON");
    const auto metodo = m.find("method");
    if (metodo == m.end() || !metodo->is_string() || metodo->get<std::string>().empty()) return;
    const std::string nombre = metodo->get<std::string>();
    // The payload comes as an object or as a string that holds one.
    ordered_json payload;
    if (const auto p = m.find("payload"); p != m.end()) {
      if (p->is_object()) {
        payload = *p;
      } else if (p->is_string()) {
        payload = TextoAJson(p->get<std::string>());
        if (!payload.is_object()) throw Exception("el payload no es un objeto JSON");
      }
    }
    if (nombre == "LOGIN_RESPONSE") {
      // Only a boolean true counts as ready; a missing field or the string "true" does not. A
      // refusal raises the disconnected event but leaves the socket open and schedules no retry.
      bool listo = false;
      if (payload.is_object())
        if (const auto r = payload.find("ready"); r != payload.end() && r->is_boolean()) listo = r->get<bool>();
      if (listo) {
        Raise(onConnectorReady);
        ready_ = true;
      } else {
        ready_ = false;
        Raise(onConnectorDisconnected);
      }
    } else if (nombre == "NEW_ORDER") {
      if (payload.is_object() && OnNewOrder) OnNewOrder(payload.dump());
    } else if (nombre == "CHANGE_ORDER") {
      if (payload.is_object() && OnChangeOrder) OnChangeOrder(payload.dump());
    }
  } catch (const std::exception& e) {
    LogError("ParsearJsonDesdeWebSocket ( " + mensaje + " ): " + e.what());
  }
}
