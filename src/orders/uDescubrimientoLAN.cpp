/*
 * Answers the UDP probes other devices send to find this station. Iniciar binds the socket and
 * ties its readyRead signal to Leer, which drains the waiting datagrams and passes each text to
 * RespuestaDescubrimiento together with the identity, the mode, a local address and the clock.
 * That function touches no socket: it returns the text to send, or nullopt for silence. Identity
 * and settings are read again for each datagram, so a change in LocalPOS shows in the next answer
 * without a restart.
 */
#include "orders/uDescubrimientoLAN.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/Json.h"
#include "platform/TextoAscii.h"

namespace {

ordered_json Base(const TIdentidadEstacion& e) {
  ordered_json j = ordered_json::object();
  j["idEmpresa"] = e.idEmpresa;
  j["idPV"] = e.idPV;
  j["nombrePV"] = e.nombrePV;
  return j;
}

// Only the characters the presence broadcast trims around the id.
std::string SinBlancos(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// The local milliseconds of now, the local wall clock read as if it were UTC.
int64_t MilisegundosLocalesAhora() {
  const QDateTime ahora = QDateTime::currentDateTime();
  // offsetFromUtc is in seconds, negative west of Greenwich. At UTC-4 it adds -14400 * 1000, so
  // noon local time, 16:00 UTC, comes out as the milliseconds of 12:00 UTC.
  return ahora.toMSecsSinceEpoch() + static_cast<int64_t>(ahora.offsetFromUtc()) * 1000;
}

// The address of this machine's interface that reaches `par` (the route's
// source address), for the discovery answer's "apiUrl".
std::string DireccionHacia(const QHostAddress& par, const QHostAddress& destino) {
  // A probe sent to one address already names the interface it reached; only broadcast, multicast
  // or unknown destinations need the route lookup below.
  if (EsDestinoDirecto(destino, DifusionesLocales())) return destino.toString().toStdString();
  QUdpSocket s;
  // Connecting a UDP socket sends nothing: it only makes the system choose a route, which fills in
  // localAddress. Without a route that address stays null and loopback is returned.
  s.connectToHost(par, 9);
  const QHostAddress local = s.localAddress();
  return local.isNull() ? std::string("127.0.0.1") : local.toString().toStdString();
}

}  // namespace

QList<QHostAddress> DifusionesLocales() {
  QList<QHostAddress> r;
  // IPv6 has no broadcast, so its entries give a null address and are left out.
  for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
    for (const QNetworkAddressEntry& e : i.addressEntries())
      if (!e.broadcast().isNull()) r.push_back(e.broadcast());
  return r;
}

bool EsDestinoDirecto(const QHostAddress& destino, const QList<QHostAddress>& difusiones) {
  if (destino.isNull() || destino.isMulticast() || destino == QHostAddress::Broadcast ||
      destino == QHostAddress::AnyIPv4 || destino == QHostAddress::AnyIPv6)
    return false;
  // The tolerant comparison also matches an IPv4 broadcast written as an IPv4-mapped IPv6 address.
  for (const QHostAddress& d : difusiones)
    if (destino.isEqual(d, QHostAddress::TolerantConversion)) return false;
  return true;
}

TIdentidadEstacion IdentidadEstacionLocal() {
  TIdentidadEstacion e;
  e.idEmpresa = LocalPOS.idEmpresa;
  // stoi throws on a text with no leading number or one too large for int; the station then
  // answers with idPV 0 instead of failing the probe.
  try {
    e.idPV = std::stoi(LeerDatoPOS(&TrecPOS::idPV));
  } catch (...) {
    e.idPV = 0;
  }
  e.nombrePV = LocalPOS.sDescripcion;
  return e;
}

std::optional<std::string> RespuestaDescubrimiento(const std::string& datos, const TIdentidadEstacion& estacion,
                                                   bool modoServidor, const std::string& direccionLocal,
                                                   int64_t milisegundosUnix) {
  const std::string simple = JsonATexto(Base(estacion));
  if (datos == "TavolIN") return simple;
  if (datos == "KVS_SERVER_CHECK") {
    if (!modoServidor) return std::nullopt;
    ordered_json j = ordered_json::object();
    j["serverType"] = "KVS";
    j["serverActive"] = true;
    // The named copy has to outlive the loop: items() only refers to its object, so calling it on
    // the temporary Base returns would leave it dangling.
    const ordered_json base = Base(estacion);
    for (const auto& [k, v] : base.items()) j[k] = v;
    j["timestamp"] = milisegundosUnix;
    return JsonATexto(j);
  }
  // The empty check keeps a blank probe from matching a station that has no company id.
  if (!estacion.idEmpresa.empty() && SinBlancos(datos) == estacion.idEmpresa) return estacion.idEmpresa;
  if (!datos.empty() && datos[0] == '{') {
    const std::optional<ordered_json> j = IntentarTextoAJson(datos);
    if (!j || !j->is_object()) return simple;
    // contains comes first because operator[] on a const object requires the key to exist. A
    // "type" that is not a text compares unequal and gets the simple answer.
    if (!j->contains("type") || (*j)["type"] != "KVS_DISCOVERY") return simple;
    // get<std::string> throws on other kinds of value, so a numeric "idEmpresa" has to count as a
    // mismatch before it is read.
    const bool mismaEmpresa = j->contains("idEmpresa") && (*j)["idEmpresa"].is_string() &&
                              (*j)["idEmpresa"].get<std::string>() == estacion.idEmpresa;
    if (!modoServidor || !mismaEmpresa) return std::nullopt;
    ordered_json r = ordered_json::object();
    r["serverType"] = "KVS";
    r["version"] = "1.0";
    const ordered_json base = Base(estacion);
    for (const auto& [k, v] : base.items()) r[k] = v;
    r["apiUrl"] = "http://" + direccionLocal + ":" + std::to_string(LocalPOS.PuertoServidorHTTP);
    return JsonATexto(r);
  }
  return simple;
}

TRespondedorDescubrimiento::TRespondedorDescubrimiento(QObject* parent) : QObject(parent) {
  setObjectName("UDPServer");
  MilisegundosLocales = MilisegundosLocalesAhora;
}

TRespondedorDescubrimiento::~TRespondedorDescubrimiento() { Detener(); }

bool TRespondedorDescubrimiento::Iniciar(int puerto) {
  // While bound, a second call keeps the current socket even if `puerto` differs; call Detener
  // first to change port. A socket left in another state is dropped and replaced.
  if (Activo()) return true;
  Detener();
  socket_ = new QUdpSocket(this);
  if (!socket_->bind(QHostAddress::AnyIPv4, static_cast<quint16>(puerto),
                     QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
    LogTiempo("UDPServer Error: " + socket_->errorString().toStdString());
    delete socket_;
    socket_ = nullptr;
    return false;
  }
  connect(socket_, &QUdpSocket::readyRead, this, &TRespondedorDescubrimiento::Leer);
  return true;
}

void TRespondedorDescubrimiento::Detener() {
  if (socket_ == nullptr) return;
  socket_->close();
  delete socket_;
  socket_ = nullptr;
}

bool TRespondedorDescubrimiento::Activo() const {
  return socket_ != nullptr && socket_->state() == QAbstractSocket::BoundState;
}

void TRespondedorDescubrimiento::Leer() {
  // readyRead is not emitted again while a datagram is left unread, so one call has to empty the
  // queue.
  while (socket_ != nullptr && socket_->hasPendingDatagrams()) {
    // Received before any check, so a skipped datagram still leaves the queue; otherwise
    // `continue` would meet it again forever. The size exceeds the largest UDP payload, so nothing
    // is cut.
    const QNetworkDatagram d = socket_->receiveDatagram(65536);
    // The try sits inside the loop, so a failed answer is logged and the next datagram still gets
    // its turn.
    try {
      // A station that became a LAN order client answers nothing.
      if (!d.isValid() || LocalPOS.HacerPedidosEnLAN) continue;
      const std::string datos = d.data().toStdString();
      const std::optional<std::string> r =
          RespuestaDescubrimiento(datos, IdentidadEstacionLocal(), LocalPOS.ModoKVS == "server",
                                  DireccionHacia(d.senderAddress(), d.destinationAddress()), MilisegundosLocales());
      if (!r) continue;
      if (socket_->writeDatagram(QByteArray::fromStdString(*r), d.senderAddress(),
                                 static_cast<quint16>(d.senderPort())) < 0)
        throw std::runtime_error(socket_->errorString().toStdString());
      ++Respuestas;
    } catch (const std::exception& e) {
      LogTiempo(std::string("UDPServer Error: ") + e.what());
    }
  }
}
