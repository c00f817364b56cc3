/*
 * Keeps a WebSocket link to the Clover device on a worker thread and turns its JSON messages into
 * events on the main thread. Execute repeats Ciclo, which owns the socket for one connection; text
 * received there is queued through EnMain to LeerMensaje, which updates the link's fields and
 * raises the events. Outgoing commands take the opposite way: an Enviar method builds the text,
 * usually through Envoltura, and Escribir queues it to the socket's thread. An approval counts for
 * the sale in course only when it matches the reference and cents that EnviarTxStart stored.
 * TCloverSNPDWrapper puts the ICloverConnector interface over the link and lets most commands
 * through only once the device is connected and ready.
 */
#include "payments/uCloverconnector.h"

#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosMoneda.h"
#include "platform/Exception.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

constexpr const char* kPackageName = "com.clover.remote_protocol_broadcast.app";
constexpr const char* kRemoteSourceSDK = "com.clover.cloverconnector.windows_DLL|WS:4.0.6";

// A member at a dotted path ("payload.payment.id"); nullptr when a step is
// missing, is not an object, or the value is null.
const ordered_json* Ruta(const ordered_json& doc, const std::string& ruta) {
  // Walks the document without copying, so the pointer returned is good only while `doc` lives and
  // is not changed.
  const ordered_json* v = &doc;
  size_t inicio = 0;
  while (true) {
    const size_t punto = ruta.find('.', inicio);
    const std::string clave = ruta.substr(inicio, punto == std::string::npos ? std::string::npos : punto - inicio);
    if (!v->is_object()) return nullptr;
    const auto it = v->find(clave);
    if (it == v->end()) return nullptr;
    v = &*it;
    if (punto == std::string::npos) break;
    inicio = punto + 1;
  }
  return v->is_null() ? nullptr : v;
}

// A string comes back without quotes and any other value as its JSON text, so the number 1500
// gives "1500" and an object gives its whole dump. The default stands in for a missing or null
// value only; an empty string that is present stays empty.
std::string Texto(const ordered_json& doc, const std::string& ruta, const std::string& porDefecto = "") {
  const ordered_json* v = Ruta(doc, ruta);
  if (v == nullptr) return porDefecto;
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

// Takes true, a number other than zero, or the text "true" in any case; a missing member and any
// other value count as false.
bool Booleano(const ordered_json& doc, const std::string& ruta) {
  const ordered_json* v = Ruta(doc, ruta);
  if (v == nullptr) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  return v->is_string() && AMinusculas(v->get<std::string>()) == "true";
}

double Numero(const ordered_json& doc, const std::string& ruta, double porDefecto) {
  const ordered_json* v = Ruta(doc, ruta);
  if (v == nullptr) return porDefecto;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    try {
      size_t fin = 0;
      const std::string s = v->get<std::string>();
      const double d = std::stod(s, &fin);
      // The whole text has to be a number: for "12abc" stod stops at 2 of 5 characters, and the
      // default is returned.
      if (fin == s.size()) return d;
    } catch (...) {
    }
  }
  return porDefecto;
}

// A whole number in the text, or `porDefecto` when it is not one.
int32_t Entero(const std::string& texto, int32_t porDefecto) {
  const std::string t = RecortarBlancos(texto);
  if (t.empty()) return porDefecto;
  size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
  if (i == t.size()) return porDefecto;
  // stoll would read "12x" as 12, so every character after the sign is checked first. A digit
  // string too long for it throws and ends in the default, as does a value outside int32_t.
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return porDefecto;
  try {
    const long long v = std::stoll(t);
    if (v < INT32_MIN || v > INT32_MAX) return porDefecto;
    return static_cast<int32_t>(v);
  } catch (...) {
    return porDefecto;
  }
}

// Yields a complete JSON string, quotes included. A document carried inside another as text passes
// through here once per level.
std::string Cadena(const std::string& texto) { return "\"" + tCloverConnector::EscaparJSON(texto) + "\""; }

// Changes ASCII letters only; the bytes of accented UTF-8 letters stay as they are, so the text is
// never broken.
std::string Mayusculas(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Monto(Currency v) { return FormatearMonedaConMiles(v, 2); }

}  // namespace

// ---------------------------------------------------------------------------
// Creation and the worker

tCloverConnector::tCloverConnector(const std::string& applicationId, const std::string& posName,
                                   const std::string& posSerial)
    : TThread(true, 4 * 1024 * 1024),
      applicationId_(applicationId),
      posName_(posName),
      posSerial_(posSerial),
      contexto_(std::make_unique<QObject>()) {
  // A failure to read the saved token does not stop the construction: the link goes on without one
  // and has to be paired.
  try {
    AuthenticationToken = LocalPOS.CloverAuthenticationToken;
    LogDebug(AuthenticationToken.empty() ? "CLOVER - No hay token guardado, se requerirá pairing"
                                         : "CLOVER - Token cargado desde config");
  } catch (...) {
    AuthenticationToken.clear();
    LogDebug("CLOVER - Error cargando token");
  }
}

void tCloverConnector::EstablecerDireccion(const std::string& direccion) {
  std::string h = RecortarBlancos(direccion);
  if (const size_t esquema = h.find("://"); esquema != std::string::npos) h = h.substr(esquema + 3);
  if (const size_t barra = h.find('/'); barra != std::string::npos) h.resize(barra);
  Puerto = kPuertoClover;
  const size_t dos = h.rfind(':');
  // The first and last colon must be the same one, so a text with several, such as an IPv6
  // literal, is kept whole with the default port.
  if (dos != std::string::npos && h.find(':') == dos) {
    const int32_t p = Entero(h.substr(dos + 1), 0);
    // With "equipo:99999" the port is out of range and the default remains, but the host is still
    // cut at the colon.
    if (p > 0 && p < 65536) Puerto = p;
    h.resize(dos);
  }
  URL = h;
}

// The worker must have ended before contexto_ goes, because EnMain posts to that object from the
// worker.
tCloverConnector::~tCloverConnector() {
  Terminate();
  TerminarYEsperar();
  // Hand-overs still queued for the main thread die with their receiver.
  contexto_.reset();
}

// Queues the call to the thread contexto_ lives on and returns at once. Calls run in the order
// they were queued, which keeps the device's messages in sequence. Exceptions stop here because
// they must not pass through Qt's event loop.
void tCloverConnector::EnMain(std::function<void()> llamada) {
  QObject* c = contexto_.get();
  if (c == nullptr) return;
  QMetaObject::invokeMethod(
      c,
      [l = std::move(llamada)] {
        try {
          l();
        } catch (const std::exception& e) {
          LogError(std::string("CLOVER - Error en evento: ") + e.what());
        } catch (...) {
          LogExcepcion("tCloverConnector");
        }
      },
      Qt::QueuedConnection);
}

// Handlers get Emisor as the sender, which the wrapper sets to itself, so they see the connector
// they know and not this link.
void tCloverConnector::Notificar(const TCloverNotifyEvent& e) {
  if (e) e(Emisor);
}

// A cycle that returns, whether the connection dropped or never came up, is followed by a pause
// and another try. One that throws ends the worker after that pause.
void tCloverConnector::Execute() {
  while (!Terminated()) {
    bool fin = false;
    try {
      Ciclo();
    } catch (const std::exception& e) {
      LogError(std::string("CLOVER - Error en el enlace: ") + e.what());
      fin = true;
    } catch (...) {
      LogExcepcion("tCloverConnector.Execute");
      fin = true;
    }
    Active = false;
    if (Terminated()) break;
    Pausa(TiemposClover.ReconexionMs);
    if (fin) break;
  }
}

// One connection from opening to closing. The socket, loop and timer belong to the worker's stack,
// and their signals are handled only while bucle.exec() runs on this thread.
void tCloverConnector::Ciclo() {
  QWebSocket ws;
  ws.setOutgoingFrameSize(65535);
  ws.setMaxAllowedIncomingMessageSize(static_cast<quint64>(kTamanoMaximoMensajeClover));
  QEventLoop bucle;
  // Success, failure and the time limit all end the same wait; the socket's state, looked at
  // afterwards, tells which it was.
  QObject::connect(&ws, &QWebSocket::connected, &bucle, &QEventLoop::quit);
  QObject::connect(&ws, &QWebSocket::disconnected, &bucle, &QEventLoop::quit);
  QObject::connect(&ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), &bucle, &QEventLoop::quit);
  QTimer plazo;
  plazo.setSingleShot(true);
  QObject::connect(&plazo, &QTimer::timeout, &bucle, &QEventLoop::quit);
  plazo.start(TiemposClover.ConexionMs);
  ws.open(QUrl(QString::fromStdString("ws://" + URL + ":" + std::to_string(Puerto) + "/remote_pay")));
  bucle.exec();
  // Left running, the timer could fire later and cut short a wait of the connected phase, which
  // uses the same loop.
  plazo.stop();
  // A connection that does not come up is not reported.
  if (ws.state() != QAbstractSocket::ConnectedState || Terminated()) {
    ws.abort();
    return;
  }
  using Reloj = std::chrono::steady_clock;
  // Time of the last traffic. The handlers below hold it by reference, so they must be detached
  // before this function returns.
  Reloj::time_point ultima = Reloj::now();
  QObject::connect(&ws, &QWebSocket::textMessageReceived, &ws, [this, &ultima](const QString& m) {
    ultima = Reloj::now();
    // The pause holds the worker itself, so later frames wait behind this one and their order is
    // kept.
    if (TiemposClover.EntregaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(TiemposClover.EntregaMs));
    const std::string texto = m.toStdString();
    EnMain([this, texto] { LeerMensaje(texto); });
  });
  // Frames that are not text only keep the link alive.
  QObject::connect(&ws, &QWebSocket::binaryMessageReceived, &ws, [&ultima](const QByteArray&) { ultima = Reloj::now(); });
  QObject::connect(&ws, &QWebSocket::pong, &ws, [&ultima](quint64, const QByteArray&) { ultima = Reloj::now(); });
  QObject::connect(&ws, &QWebSocket::disconnected, &ws, [this] {
    Active = false;
    // Close() has told the disconnection already.
    if (!Terminated() && !cerrar_) EnMain([this] { Notificar(onDeviceDisconnected); });
  });
  {
    // socket_ is set only for a connection that is up. Escribir and Disconnect use it from other
    // threads, always under this lock.
    std::lock_guard<std::mutex> l(mSocket_);
    socket_ = &ws;
  }
  Active = true;
  // Connected does not mean paired: no request goes out from here. StartPairing sends it, and
  // LeerMensaje does so again after the device refuses a token.
  EnMain([this] { Notificar(onDeviceConnected); });
  while (!Terminated() && ws.state() == QAbstractSocket::ConnectedState) {
    Active = true;
    // Bounds each wait so that Terminated() and the silence limit are looked at every CicloMs;
    // incoming frames and the writes queued by Escribir are handled during the wait.
    QTimer::singleShot(TiemposClover.CicloMs, &bucle, &QEventLoop::quit);
    bucle.exec();
    // A peer that vanished without closing can leave the socket looking connected. The abort ends
    // the loop, and the disconnected handler tells it like any other drop.
    if (Reloj::now() - ultima > std::chrono::milliseconds(TiemposClover.SilencioMs)) {
      LogDebug("CLOVER - Enlace sin actividad, se cierra");
      ws.abort();
    }
  }
  {
    // Taking the lock waits for an Escribir or Disconnect that is just using the pointer; after it
    // nobody can queue new work to this socket.
    std::lock_guard<std::mutex> l(mSocket_);
    socket_ = nullptr;
  }
  Active = false;
  // A link the socket is closing on its own (a message over the cap) is cut
  // here, so that its disconnection is told like any other.
  if (!cerrar_ && ws.state() != QAbstractSocket::UnconnectedState) ws.abort();
  if (cerrar_ && ws.state() == QAbstractSocket::ConnectedState) {
    // The close frame goes out before the socket is freed.
    ws.close();
    // The wait for the closing handshake lasts 500 ms at most, and the disconnected signal ends it
    // sooner. The state is checked first because a close already finished would send no further
    // signal.
    QTimer::singleShot(500, &bucle, &QEventLoop::quit);
    if (ws.state() != QAbstractSocket::UnconnectedState) bucle.exec();
  }
  // Detaches the handlers before the locals go: `ultima` is destroyed ahead of `ws`, and a signal
  // raised while the socket is torn down would reach a dead variable.
  ws.disconnect();
  ws.abort();
}

// May be called from any thread and does not wait for the sending. Without a link the text is
// dropped and the caller gets no notice, so the callers look at Active or Listo() beforehand when
// it matters.
void tCloverConnector::Escribir(const std::string& texto) {
  std::lock_guard<std::mutex> l(mSocket_);
  if (socket_ == nullptr || !Active) return;
  QWebSocket* ws = socket_;
  // The socket lives on the worker: the message is written there, or dropped
  // with the socket when its cycle ends first.
  QMetaObject::invokeMethod(
      ws, [ws, t = QString::fromStdString(texto)] { ws->sendTextMessage(t); }, Qt::QueuedConnection);
}

void tCloverConnector::Disconnect() {
  // Set before the close is queued, so that the socket's own disconnected handler stays quiet and
  // the event is not raised twice.
  cerrar_ = true;
  if (Active) {
    std::lock_guard<std::mutex> l(mSocket_);
    if (QWebSocket* ws = socket_) QMetaObject::invokeMethod(ws, [ws] { ws->close(); }, Qt::QueuedConnection);
  }
  // Raised directly on the caller's thread. Terminate() comes after it, since a second Disconnect
  // finds Terminated() set and raises nothing.
  if (!Terminated()) Notificar(onDeviceDisconnected);
  Terminate();
}

// ---------------------------------------------------------------------------
// Outgoing messages

std::string tCloverConnector::EscaparJSON(const std::string& texto) {
  static const char* kHex = "0123456789ABCDEF";
  std::string r;
  r.reserve(texto.size() + 8);
  const auto u = [&](uint32_t unidad) {
    r += "\\u";
    for (int s = 12; s >= 0; s -= 4) r += kHex[(unidad >> s) & 0xF];
  };
  for (size_t i = 0; i < texto.size();) {
    const auto c = static_cast<unsigned char>(texto[i]);
    if (c < 0x80) {
      ++i;
      switch (c) {
        case '"': r += "\\\""; break;
        case '/': r += "\\/"; break;
        case '\\': r += "\\\\"; break;
        case '\b': r += "\\b"; break;
        case '\t': r += "\\t"; break;
        case '\n': r += "\\n"; break;
        case '\f': r += "\\f"; break;
        case '\r': r += "\\r"; break;
        default:
          if (c < 32)
            u(c);
          else
            r += static_cast<char>(c);
      }
      continue;
    }
    // One UTF-8 sequence; a malformed byte stands for U+FFFD.
    int largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // Keeps the data bits of the lead byte; each continuation byte then adds six. For "é", bytes
    // C3 A9, this gives 3, and 3 << 6 | 0x29 is 0xE9.
    uint32_t cp = largo == 4 ? c & 0x07 : largo == 3 ? c & 0x0F : c & 0x1F;
    // A sequence cut off by the end of the text is malformed, and no byte past the end is read.
    bool valido = largo > 0 && i + largo <= texto.size();
    for (int k = 1; valido && k < largo; ++k) {
      const auto b = static_cast<unsigned char>(texto[i + k]);
      if ((b & 0xC0) != 0x80) valido = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!valido || cp > 0x10FFFF) {
      u(0xFFFD);
      ++i;
      continue;
    }
    i += largo;
    if (cp >= 0x10000) {
      // Code points above U+FFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose
      // upper bits 0x3D give D83D and lower bits 0x200 give DE00.
      cp -= 0x10000;
      u(0xD800 + (cp >> 10));
      u(0xDC00 + (cp & 0x3FF));
    } else {
      u(cp);
    }
  }
  return r;
}

// Wraps a command for the device, with the payload as a JSON document inside a string.
// DISCOVERY_REQUEST goes out as id "1" without moving the count; other commands take the next
// number, returning to 1 after the int32_t maximum. LeerMensaje sets the count from the device's
// ids, so after its message 7 the next command is 8.
std::string tCloverConnector::Envoltura(const std::string& metodo, const std::string& payload) {
  std::string id = "1";
  if (metodo != "DISCOVERY_REQUEST") {
    contador_ = contador_ < std::numeric_limits<int32_t>::max() ? contador_ + 1 : 1;
    id = std::to_string(contador_);
  }
  return "{\"id\":" + Cadena(id) + ",\"method\":" + Cadena(metodo) + ",\"type\":\"COMMAND\",\"payload\":" +
         Cadena(payload) + ",\"packageName\":" + Cadena(kPackageName) + ",\"remoteSourceSDK\":" +
         Cadena(kRemoteSourceSDK) + ",\"remoteApplicationID\":" + Cadena(applicationId_) + ",\"version\":0}";
}

// Pairing has an envelope of its own, without id or type, so it does not go through Envoltura and
// leaves the count alone.
std::string tCloverConnector::TextoPairingRequest() const {
  std::string payload = "{\"method\":\"PAIRING_REQUEST\",\"serialNumber\":" + Cadena(posSerial_) +
                        ",\"name\":" + Cadena(posName_);
  // A token of ten characters or fewer is treated as none: the member is left out and the request
  // asks for a pairing from the start.
  if (AuthenticationToken.size() > 10) payload += ",\"authenticationToken\":" + Cadena(AuthenticationToken);
  payload += "}";
  return "{\"version\":1,\"method\":\"PAIRING_REQUEST\",\"payload\":" + Cadena(payload) +
         ",\"remoteApplicationID\":" + Cadena(applicationId_) + ",\"remoteSourceSDK\":" + Cadena(kRemoteSourceSDK) +
         "}";
}

void tCloverConnector::EnviarPairingRequest() { Escribir(TextoPairingRequest()); }

void tCloverConnector::EnviarDiscoveryRequest() {
  Escribir(Envoltura("DISCOVERY_REQUEST",
                     "{\"supportsOrderModification\":false,\"version\":1,\"method\":\"DISCOVERY_REQUEST\"}"));
}

void tCloverConnector::EnviarTxStart(const std::string& externalId, Currency amount) {
  // Cents, the amount taken to the nearest whole cent (halves away from zero).
  const int64_t raw = amount.Raw();
  // Raw() counts ten-thousandths: 12.345 is 123450, and (123450 + 50) / 100 gives 1235 cents.
  // Integer division cuts towards zero, so negatives are rounded on their positive value: -0.005,
  // raw -50, gives -1.
  const int64_t centavos = raw >= 0 ? (raw + 50) / 100 : -((-raw + 50) / 100);
  // Kept before the message leaves, because FinishOK recognises the approval by this reference and
  // these cents. Starting another sale overwrites them, and a late approval of the earlier one
  // then counts as foreign.
  VentaExternalId = externalId;
  VentaCentavos = centavos;
  const std::string intento =
      "{\"amount\":" + std::to_string(centavos) +
      ",\"tipAmount\":0,\"taxAmount\":0,\"transactionType\":\"PAYMENT\",\"isTesting\":false,"
      "\"isCardNotPresent\":false,\"externalPaymentId\":" +
      Cadena(externalId) +
      ",\"requiresRemoteConfirmation\":false,\"allowPartialAuth\":false,\"transactionSettings\":{"
      "\"cardEntryMethods\":36623,\"allowOfflinePayment\":false,\"approveOfflinePaymentWithoutPrompt\":false,"
      "\"signatureEntryLocation\":\"NONE\",\"autoAcceptSignature\":true,\"tipMode\":\"NO_TIP\","
      "\"tippableAmount\":0,\"tipSuggestions\":{\"elements\":[]}}}";
  Escribir(Envoltura("TX_START", "{\"payIntent\":" + intento +
                                     ",\"version\":2,\"requestInfo\":\"SALE\",\"method\":\"TX_START\"}"));
}

void tCloverConnector::EnviarTerminalMessage(const std::string& texto) {
  Escribir(Envoltura("TERMINAL_MESSAGE",
                     "{\"text\":" + Cadena(texto) + ",\"version\":1,\"method\":\"TERMINAL_MESSAGE\"}"));
}

void tCloverConnector::EnviarKeyPress(const std::string& tecla) {
  Escribir(Envoltura("KEY_PRESS", "{\"version\":1,\"keyPress\":" + Cadena(tecla) + ",\"method\":\"KEY_PRESS\"}"));
}

void tCloverConnector::EnviarShowWelcomeScreen() {
  Escribir(Envoltura("SHOW_WELCOME_SCREEN", "{\"version\":1,\"method\":\"SHOW_WELCOME_SCREEN\"}"));
}

// Takes the items and discounts from CloverLineItems and CloverDiscounts, which must be filled
// beforehand; an empty list leaves its member out. Amounts and quantities travel as formatted
// texts with two decimals, not as numbers.
void tCloverConnector::EnviarShowOrderScreen(Currency total) {
  std::string orden = "{\"total\":" + Cadena(Monto(total));
  if (!CloverLineItems.empty()) {
    orden += ",\"lineItems\":{\"elements\":[";
    for (size_t i = 0; i < CloverLineItems.size(); ++i) {
      const auto& l = CloverLineItems[i];
      if (i > 0) orden += ",";
      orden += "{\"name\":" + Cadena(l.Name) + ",\"quantity\":" + Cadena(Monto(Currency::FromDouble(l.Quantity))) +
               ",\"price\":" + Cadena(Monto(l.Price)) + "}";
    }
    orden += "]}";
  }
  if (!CloverDiscounts.empty()) {
    orden += ",\"discounts\":{\"elements\":[";
    for (size_t i = 0; i < CloverDiscounts.size(); ++i) {
      if (i > 0) orden += ",";
      orden += "{\"name\":" + Cadena(CloverDiscounts[i].Name) + ",\"amount\":" + Cadena(Monto(CloverDiscounts[i].Amount)) +
               "}";
    }
    orden += "]}";
  }
  orden += "}";
  // The order is itself a string inside the payload, which Envoltura turns into a string again. A
  // quote in an item's name thus carries one backslash in `orden`, three in the payload and seven
  // in the final message; dropping one Cadena would break the nesting.
  Escribir(Envoltura("SHOW_ORDER_SCREEN",
                     "{\"version\":1,\"order\":" + Cadena(orden) + ",\"method\":\"SHOW_ORDER_SCREEN\"}"));
}

void tCloverConnector::EnviarCancelPayment() {
  Escribir(Envoltura("CANCEL_PAYMENT", "{\"version\":1,\"method\":\"CANCEL_PAYMENT\"}"));
}

// ---------------------------------------------------------------------------
// The token

void tCloverConnector::GuardarToken() {
  // An empty token never replaces the saved one.
  if (AuthenticationToken.empty()) return;
  try {
    LocalPOS.CloverAuthenticationToken = AuthenticationToken;
    LogDebug("CLOVER - Guardando nuevo AuthenticationToken");
    // A failed save is only logged. The token still serves this process, as the link and LocalPOS
    // already hold it.
    LogDebug(TArchivoConfiguracion().GuardarConfig() ? "CLOVER - Token guardado exitosamente en config.json"
                                                      : "CLOVER - ERROR: No se pudo guardar token en config.json");
  } catch (const std::exception& e) {
    LogDebug(std::string("CLOVER - Error guardando token: ") + e.what());
  }
}

// Both copies in memory go, so the next pairing request carries no token. Nothing is written to
// the configuration here.
void tCloverConnector::OlvidarToken() {
  AuthenticationToken.clear();
  LocalPOS.CloverAuthenticationToken.clear();
}

// ---------------------------------------------------------------------------
// Incoming messages

TQRPaymentDetails tCloverConnector::ParseQRNote(const std::string& nota) {
  // Splits a note of "name: value" pieces: "Billetera: X; Medio: Visa 4567; Cuotas: 3" gives "X",
  // "Visa 4567" and 3. Unknown names are passed over, and fields not found keep their initial
  // values.
  TQRPaymentDetails d;
  size_t inicio = 0;
  while (inicio <= nota.size()) {
    const size_t fin = nota.find(';', inicio);
    const std::string pieza = nota.substr(inicio, fin == std::string::npos ? std::string::npos : fin - inicio);
    // One past the end stops the loop after the last piece. A note ending in ";" yields an extra
    // empty piece, which has no colon and is skipped.
    inicio = fin == std::string::npos ? nota.size() + 1 : fin + 1;
    const size_t dos = pieza.find(':');
    // A piece needs exactly one colon; a value that holds another makes the whole piece be
    // ignored.
    if (dos == std::string::npos || pieza.find(':', dos + 1) != std::string::npos) continue;
    const std::string clave = RecortarBlancos(pieza.substr(0, dos));
    const std::string valor = RecortarBlancos(pieza.substr(dos + 1));
    if (clave == "Billetera")
      d.Billetera = valor;
    else if (clave == "Medio")
      d.Medio = valor;
    else if (clave == "Cuotas")
      d.Cuotas = Entero(valor, 1);
  }
  return d;
}

void tCloverConnector::SubirUIState() {
  if (OnUIState) OnUIState(TextoPantalla, ListaOpciones);
}

void tCloverConnector::LeerMensaje(const std::string& texto) {
  // Stored before any check, so GetLastMessage also shows a message that is dropped below. The
  // method runs on the main thread, queued there by EnMain, and so do the events it raises
  // directly.
  LastMessage = texto;
  if (texto.empty()) return;
  // The parser's error quotes the text near the fault, which may be part of
  // a pairing token: the log says only that the message was dropped.
  std::optional<ordered_json> doc = IntentarTextoAJson(texto);
  if (!doc || !doc->is_object()) {
    LogError("CLOVER - Mensaje descartado, no es JSON (" + std::to_string(texto.size()) + " bytes)");
    return;
  }
  // The payload travels as a JSON document inside a string: it is parsed on
  // its own, so whatever its texts hold arrives as sent.
  auto it = doc->find("payload");
  // A payload that is already an object is used as it came. Either way the paths below start with
  // "payload.".
  if (it != doc->end() && it->is_string()) {
    std::optional<ordered_json> interno = IntentarTextoAJson(it->get<std::string>());
    if (!interno) {
      LogError("CLOVER - Mensaje descartado, payload no es JSON");
      return;
    }
    *it = std::move(*interno);
  }
  const ordered_json& m = *doc;
  if (Ruta(m, "method") == nullptr) return;
  const std::string metodo = Mayusculas(Texto(m, "method"));
  // The device's message number leads the count, when it is one the count
  // can hold and step past (anything else leaves the count as it is).
  if (const double id = std::trunc(Numero(m, "id", 1)); id >= 0 && id < std::numeric_limits<int32_t>::max())
    contador_ = static_cast<int32_t>(id);

  if (metodo == "PAIRING_CODE") {
    PairingCode.clear();
    PairingCode = Texto(m, "payload.pairingCode");
    if (!PairingCode.empty()) Notificar(OnPairingCode);
  } else if (metodo == "PAIRING_RESPONSE") {
    LogDebug("CLOVER PAIRING_RESPONSE recibido");
    const std::string estado = Texto(m, "payload.pairingState");
    LogDebug("CLOVER - pairingState: " + estado);
    if (estado == "FAILED") {
      LogDebug("CLOVER - Pairing FAILED, invalidando token");
      // Closes the wrapper's Listo() gate, so no sale or screen command goes out until the device
      // is paired again.
      Ready = false;
      OlvidarToken();
      Notificar(onDeviceDisconnected);
      // The device refused the token: a new pairing (without it) is asked
      // now, or the link would stay up unusable until it drops.
      if (Active) EnviarPairingRequest();
    } else if (estado == "PAIRED" || estado == "INITIAL") {
      // A pairing answer without a token changes nothing: the current token and Ready stay as they
      // were.
      if (Ruta(m, "payload.authenticationToken") != nullptr) {
        LogDebug("CLOVER - Nuevo token recibido");
        AuthenticationToken = Texto(m, "payload.authenticationToken");
        GuardarToken();
        // Provisional: the answer to the discovery request replaces it with the device's own
        // payload.ready, and onDeviceReady is raised only then.
        Ready = true;
        if (TiemposClover.PausaDescubrimientoMs > 0)
          std::this_thread::sleep_for(std::chrono::milliseconds(TiemposClover.PausaDescubrimientoMs));
        if (Active) EnviarDiscoveryRequest();
      } else {
        LogDebug("CLOVER - WARNING: PAIRING_RESPONSE sin authenticationToken");
      }
    }
  } else if (metodo == "DISCOVERY_RESPONSE") {
    MerchantId = Texto(m, "payload.merchantId");
    MerchantMId = Texto(m, "payload.merchantMId");
    MerchantName = Texto(m, "payload.merchantName");
    Model = Texto(m, "payload.model");
    Name = Texto(m, "payload.name");
    Serial = Texto(m, "payload.serial");
    SupportsAcknowledgement = Booleano(m, "payload.supportsAcknowledgement");
    SupportsAuth = Booleano(m, "payload.supportsAuth");
    SupportsManualRefund = Booleano(m, "payload.supportsManualRefund");
    SupportsMultiPayToken = Booleano(m, "payload.supportsMultiPayToken");
    SupportsPreAuth = Booleano(m, "payload.supportsPreAuth");
    SupportsTipAdjust = Booleano(m, "payload.supportsTipAdjust");
    SupportsVaultCard = Booleano(m, "payload.supportsVaultCard");
    SupportsVoidPaymentResponse = Booleano(m, "payload.supportsVoidPaymentResponse");
    Version = Numero(m, "payload.version", 0);
    // A missing member counts as not ready; in that case the device's data is stored but no event
    // is raised.
    Ready = Booleano(m, "payload.ready");
    if (Ready) Notificar(onDeviceReady);
  } else if (metodo == "TX_START_RESPONSE") {
    // Answers only whether the sale began. The payment itself is settled later, by FINISH_OK,
    // FINISH_CANCEL or a failed TX_STATE.
    if (Booleano(m, "payload.success"))
      Notificar(OnSaleResponseOK);
    else if (OnSaleResponseFail)
      OnSaleResponseFail(Texto(m, "payload.message"));
  } else if (metodo == "FINISH_OK") {
    FinishOK(texto, m);
  } else if (metodo == "FINISH_CANCEL") {
    // The sale's reference is not cleared here, so FinishOK still compares an approval that
    // arrives after the cancel with it.
    Notificar(OnPaymentCancel);
  } else if (metodo == "VOID_PAYMENT_RESPONSE") {
    // The second path is used only when the first is missing or null, not when it is an empty
    // text.
    const std::string id = Texto(m, "payload.paymentId", Texto(m, "payload.payment.id"));
    // Anything but SUCCESS, a missing status included, is reported as a payment not voided.
    const bool anulado = Mayusculas(Texto(m, "payload.status")) == "SUCCESS";
    const std::string motivo = Texto(m, "payload.message", Texto(m, "payload.reason"));
    if (anulado)
      LogDebug("CLOVER - Pago " + id + " anulado en el dispositivo");
    else
      LogError("CLOVER - El dispositivo no anuló el pago " + id + ": " + motivo);
    if (OnPagoAnulado) OnPagoAnulado(id, anulado, motivo);
  } else if (metodo == "TX_STATE") {
    if (Mayusculas(Texto(m, "payload.txState")) == "FAIL") Notificar(OnPaymentCancel);
  } else if (metodo == "INVALID_STATE_TRANSITION") {
    const std::string razon = Texto(m, "payload.reason");
    const std::string r = Mayusculas(razon);
    // Looks for the fragments in the upper-cased reason, so "Unauthorized" matches through AUTH.
    // The token is dropped before the request, which would otherwise send the refused one again.
    if (r.find("AUTH") != std::string::npos || r.find("PAIR") != std::string::npos) {
      OlvidarToken();
      if (Active) EnviarPairingRequest();
    }
    TextoPantalla = razon;
    ListaOpciones = "[]";
    SubirUIState();
  } else if (metodo == "UI_STATE") {
    if (Ruta(m, "payload.uiState") == nullptr) return;
    static const char* kEstados[] = {"CONFIGURING", "PROCESSING", "START",  "TIMED_OUT",    "FAILED",
                                     "DECLINED",    "MANUAL_CARD_NUMBER", "VOIDED", "INPUT_ERROR", "WAITING",
                                     "READING_CARD", "REMOVE_CARD", "PIN_PAD"};
    const std::string estado = Mayusculas(Texto(m, "payload.uiState"));
    bool conocido = false;
    for (const char* e : kEstados) conocido |= estado == e;
    // A state outside the list leaves the text and options shown so far untouched.
    if (!conocido) return;
    // Without uiText the previous text stays and is raised again with the new options.
    if (Ruta(m, "payload.uiText") != nullptr) TextoPantalla = Texto(m, "payload.uiText");
    const ordered_json* opciones = Ruta(m, "payload.inputOptions");
    ListaOpciones = opciones != nullptr ? JsonATexto(*opciones) : "[]";
    if (!TextoPantalla.empty()) SubirUIState();
  } else if (metodo == "ACK") {
    // Raises the greeting directly and leaves TextoPantalla and ListaOpciones as they were.
    if (Mayusculas(Texto(m, "payload.sourceMethod")) == "SHOW_WELCOME_SCREEN" && OnUIState) OnUIState("Bienvenido", "[]");
  }
}

// The card details of an approval (card or QR wallet, batch, receipt,
// terminal) into `p`; Descripcion is left to the caller.
void tCloverConnector::LeerDatosPago(const ordered_json& m, TResultMediosDePago& p) {
  LogDebug("CLOVER - Campos del pago:");
  LogDebug("  PaymentID: " + Texto(m, "payload.payment.id"));
  LogDebug("  Amount: " + Texto(m, "payload.payment.amount"));
  LogDebug("  TipAmount: " + Texto(m, "payload.payment.tipAmount"));
  LogDebug("  TaxAmount: " + Texto(m, "payload.payment.taxAmount"));
  LogDebug("  Result: " + Texto(m, "payload.payment.result"));
  LogDebug("  ExternalPaymentId: " + Texto(m, "payload.payment.externalPaymentId"));
  LogDebug("CLOVER - payload.payment JSON:");
  LogDebug(Texto(m, "payload.payment"));
  try {
    const std::string nota = Texto(m, "payload.payment.note");
    // The note decides the kind of payment: with "ID QR" in it the wallet data is taken from the
    // note, otherwise from the card transaction.
    if (nota.find("ID QR") != std::string::npos) {
      const TQRPaymentDetails q = ParseQRNote(nota);
      p.NombreTarjeta = q.Billetera;
      p.Cuotas = q.Cuotas;
      // The last four characters of the means of payment, "4567" for "Visa 4567"; a shorter text
      // gives none rather than a partial number.
      p.NumerosTarjeta = q.Medio.size() >= 4 ? q.Medio.substr(q.Medio.size() - 4) : "";
      LogDebug("CLOVER - Pago QR detectado:");
      LogDebug("  Billetera: " + q.Billetera);
      LogDebug("  Medio: " + q.Medio);
      LogDebug("  Cuotas: " + std::to_string(q.Cuotas));
      LogDebug("  Note: " + nota);
    } else {
      const std::string tipo = Texto(m, "payload.payment.cardTransaction.cardType");
      // The count may come as 3 or "3", since Texto gives "3" for both; a missing or unreadable
      // one becomes 1.
      const std::string cuotas = Texto(m, "payload.payment.transactionInfo.installmentsQuantity", "1");
      p.NombreTarjeta = NombreTarjetaClover(tipo);
      p.Cuotas = Entero(cuotas, 1);
      p.NumerosTarjeta = Texto(m, "payload.payment.cardTransaction.last4");
      LogDebug("CLOVER - Pago con Tarjeta detectado:");
      LogDebug("  CardType: " + tipo);
      LogDebug("  Tarjeta (mapeada): " + p.NombreTarjeta);
      LogDebug("  Last4: " + p.NumerosTarjeta);
      LogDebug("  Cuotas: " + std::to_string(p.Cuotas));
      LogDebug("  InstallmentsQuantity raw: " + cuotas);
    }
  } catch (const std::exception& e) {
    LogDebug(std::string("CLOVER - Error leyendo el medio del pago: ") + e.what());
  }
  // Goes to the second path also when the first is present but empty, which the default of Texto
  // would not do.
  const auto unoUOtro = [&](const char* a, const char* b) {
    const std::string v = Texto(m, a);
    return v.empty() ? Texto(m, b) : v;
  };
  p.Lote = unoUOtro("payload.payment.transactionInfo.batchNumber", "payload.payment.cardTransaction.extra.batchNumber");
  p.Cupon =
      unoUOtro("payload.payment.transactionInfo.receiptNumber", "payload.payment.cardTransaction.extra.receiptNumber");
  p.Terminal =
      unoUOtro("payload.payment.cardTransaction.extra.terminalId", "payload.payment.cardTransaction.extra.tid");
  LogDebug("CLOVER - Datos del procesador:");
  LogDebug("  Lote: " + p.Lote);
  LogDebug("  Cupon: " + p.Cupon);
  LogDebug("  Terminal: " + p.Terminal);
}

void tCloverConnector::FinishOK(const std::string& texto, const ordered_json& m) {
  LogDebug("CLOVER FINISH_OK - Respuesta completa JSON:");
  LogDebug(texto);
  const bool conId = Ruta(m, "payload.payment.id") != nullptr;
  const std::string id = Texto(m, "payload.payment.id");
  // Every approval answers one sale: an approval of another (a late one of
  // a sale cancelled before, another amount) never pays the sale in course.
  const std::string externo = Texto(m, "payload.payment.externalPaymentId");
  // Compared as text: a sale of 15.00 has VentaCentavos 1500, and the amount 1500 arrives as
  // "1500". An approval without an amount is accepted on its reference alone.
  const std::string monto = Texto(m, "payload.payment.amount");
  // Nobody waiting for it (the dialog closed: a cancel with the link down,
  // an approval already on the wire) is the same: logged, never dropped in
  // silence.
  const bool suyo = !VentaExternalId.empty() && externo == VentaExternalId &&
                    (monto.empty() || monto == std::to_string(VentaCentavos)) && OnPaymentOK;
  if (!suyo) {
    // A foreign approval goes into a record of its own. UltimoPago and VentaExternalId stay
    // untouched, so the sale in course can still be paid.
    TPagoClover ajeno{id, externo, monto, {}};
    ajeno.Tarjeta.Descripcion = id;
    LeerDatosPago(m, ajeno.Tarjeta);
    LogError("CLOVER - " + ajeno.Texto() +
             " (venta en curso: " + (VentaExternalId.empty() ? "ninguna" : VentaExternalId) + ")");
    if (OnPagoAjeno) OnPagoAjeno(ajeno);
    return;
  }
  // Cleared before the event: a repeated FINISH_OK of this sale then counts as foreign, and a sale
  // started inside the handler keeps its new reference.
  VentaExternalId.clear();
  if (conId) UltimoPago.Descripcion = id;
  // Filled before OnPaymentOK, so the handler can already read the card details through
  // GetLastPayment.
  LeerDatosPago(m, UltimoPago);
  if (OnPaymentOK) OnPaymentOK(id);
}

// Only sends the request; the outcome comes later as VOID_PAYMENT_RESPONSE and is told through
// OnPagoAnulado.
void tCloverConnector::EnviarVoidPayment(const TPagoClover& pago) {
  std::string pagoJson = "{\"id\":" + Cadena(pago.Id) + ",\"externalPaymentId\":" + Cadena(pago.Referencia);
  // Centavos goes in without quotes, as a JSON number, so the member is added only when Importe()
  // holds.
  if (pago.Importe()) pagoJson += ",\"amount\":" + pago.Centavos;
  pagoJson += "}";
  Escribir(Envoltura("VOID_PAYMENT", "{\"payment\":" + pagoJson +
                                         ",\"voidReason\":\"USER_CANCEL\",\"version\":1,\"method\":\"VOID_PAYMENT\"}"));
}

// ---------------------------------------------------------------------------
// The LAN adapter

TCloverSNPDWrapper::TCloverSNPDWrapper(tCloverConnector* link, bool ownsLink) : link_(link), ownsLink_(ownsLink) {
  // Events raised by the link now name this adapter as their sender.
  link_->Emisor = this;
}

TCloverSNPDWrapper::~TCloverSNPDWrapper() {
  // A link that is not owned is left running, with its handlers in place.
  if (!ownsLink_) return;
  // Going away is not a disconnection the users should hear of.
  link_->onDeviceDisconnected = nullptr;
  // Asks the worker for an orderly close first; the delete then waits while Ciclo sends the close
  // frame.
  link_->Disconnect();
  delete link_;  // stops the worker and waits for it
}

// The worker reads URL and Puerto in each Ciclo, so the address has to be set before this call, as
// the factory does.
void TCloverSNPDWrapper::Initialize() { link_->Start(); }
// Ends the worker as well as the link: with Terminated() set, Execute leaves its loop instead of
// reconnecting.
void TCloverSNPDWrapper::Close() { link_->Disconnect(); }
bool TCloverSNPDWrapper::IsReady() const { return link_->Ready; }
bool TCloverSNPDWrapper::IsConnected() const { return link_->Active; }

TCloverDeviceState TCloverSNPDWrapper::GetState() const {
  // Asked first because Ready is not cleared when the link drops; connected but not ready covers
  // the time of pairing and discovery.
  if (!link_->Active) return cdsDisconnected;
  return link_->Ready ? cdsReady : cdsConnecting;
}

// The gate for the commands below. When it is shut they return without an event or an error,
// except VoidPayment, which raises.
bool TCloverSNPDWrapper::Listo() const { return link_->Active && link_->Ready; }

// The number of installments is not passed on to the device. When the device is not ready nothing
// is sent and no sale event follows.
void TCloverSNPDWrapper::Sale(const std::string& ExternalId, int32_t, Currency Amount) {
  if (!Listo()) return;
  link_->EnviarTxStart(ExternalId, Amount);
}

void TCloverSNPDWrapper::CancelPayment() {
  if (!Listo()) return;
  link_->EnviarCancelPayment();
  if (TiemposClover.PausaCancelacionMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(TiemposClover.PausaCancelacionMs));
  // Raised here without waiting for the device's answer, on the caller's thread. A FINISH_CANCEL
  // that arrives afterwards raises the event again, so handlers must bear a second call.
  if (link_->OnPaymentCancel) link_->OnPaymentCancel(this);
}

void TCloverSNPDWrapper::VoidPayment(const TPagoClover& Pago) {
  // Raises instead of returning quietly, since the caller would otherwise take a charged payment
  // for one on its way to being voided.
  if (!Listo())
    throw Exception("Clover no está conectado: el pago " + Pago.Id +
                    " no se pudo anular. Verificá la conexión e intentá de nuevo, o anulalo en la terminal.");
  LogError("CLOVER - Se pide anular el pago " + Pago.Id + " (referencia " + Pago.Referencia + ")");
  link_->EnviarVoidPayment(Pago);
}

void TCloverSNPDWrapper::ShowWelcomeScreen() {
  if (!Listo()) return;
  link_->EnviarShowWelcomeScreen();
}

void TCloverSNPDWrapper::ShowOrderScreen(const TCloverLineItems& Items, const TCloverDiscounts& Discounts,
                                         Currency Total) {
  if (!Listo()) return;
  // EnviarShowOrderScreen reads the link's own lists, so they are replaced before the call;
  // nothing of the previous order remains.
  link_->CloverLineItems.clear();
  for (const auto& i : Items) link_->CloverLineItems.push_back(i);
  link_->CloverDiscounts.clear();
  for (const auto& d : Discounts) link_->CloverDiscounts.push_back(d);
  link_->EnviarShowOrderScreen(Total);
}

void TCloverSNPDWrapper::ShowTerminalMessage(const std::string& Text) {
  if (!Listo()) return;
  link_->EnviarTerminalMessage(Text);
}

void TCloverSNPDWrapper::InvokeInputOption(const std::string& Option) {
  if (!Listo()) return;
  link_->EnviarKeyPress(Option);
}

// This and the next three values come from the last DISCOVERY_RESPONSE and are written on the main
// thread.
std::string TCloverSNPDWrapper::GetMerchantId() const { return link_->MerchantId; }
std::string TCloverSNPDWrapper::GetMerchantName() const { return link_->MerchantName; }
std::string TCloverSNPDWrapper::GetModel() const { return link_->Model; }
std::string TCloverSNPDWrapper::GetSerial() const { return link_->Serial; }
std::string TCloverSNPDWrapper::GetLastMessage() const { return link_->LastMessage; }
// Holds the last payment matched to its own sale; foreign approvals are never stored in it.
TResultMediosDePago TCloverSNPDWrapper::GetLastPayment() const { return link_->UltimoPago; }
std::string TCloverSNPDWrapper::GetPairingCode() const { return link_->PairingCode; }
std::string TCloverSNPDWrapper::GetAuthenticationToken() const { return link_->AuthenticationToken; }
// Changes the copy in memory only, for the next pairing request; saving is done by GuardarToken
// when the device sends a token.
void TCloverSNPDWrapper::SetAuthenticationToken(const std::string& Token) { link_->AuthenticationToken = Token; }

void TCloverSNPDWrapper::StartPairing() {
  // Needs only the link and not Listo(), because Ready comes after the pairing.
  if (link_->Active) link_->EnviarPairingRequest();
}

// Each setter replaces the link's earlier handler. The worker's queued calls read the handler when
// they run, so one set in the meantime is the one called.
void TCloverSNPDWrapper::SetOnDeviceReady(TCloverNotifyEvent e) { link_->onDeviceReady = std::move(e); }
void TCloverSNPDWrapper::SetOnDeviceConnected(TCloverNotifyEvent e) { link_->onDeviceConnected = std::move(e); }
void TCloverSNPDWrapper::SetOnDeviceDisconnected(TCloverNotifyEvent e) { link_->onDeviceDisconnected = std::move(e); }
// Also decides whose an approval is: with no handler set, FinishOK treats even a matching one as
// foreign and tells it through OnPagoAjeno.
void TCloverSNPDWrapper::SetOnPaymentOK(TCloverMessageEvent e) { link_->OnPaymentOK = std::move(e); }
void TCloverSNPDWrapper::SetOnForeignPayment(TCloverPagoEvent e) { link_->OnPagoAjeno = std::move(e); }
void TCloverSNPDWrapper::SetOnPaymentVoided(TCloverAnulacionEvent e) { link_->OnPagoAnulado = std::move(e); }
void TCloverSNPDWrapper::SetOnPaymentCancel(TCloverNotifyEvent e) { link_->OnPaymentCancel = std::move(e); }
void TCloverSNPDWrapper::SetOnSaleResponseOK(TCloverNotifyEvent e) { link_->OnSaleResponseOK = std::move(e); }
void TCloverSNPDWrapper::SetOnSaleResponseFail(TCloverMessageEvent e) { link_->OnSaleResponseFail = std::move(e); }
void TCloverSNPDWrapper::SetOnUIState(TCloverUIStateEvent e) { link_->OnUIState = std::move(e); }
void TCloverSNPDWrapper::SetOnPairingCode(TCloverNotifyEvent e) { link_->OnPairingCode = std::move(e); }
