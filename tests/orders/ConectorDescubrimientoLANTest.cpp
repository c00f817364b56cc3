// The LAN order connector against a websocket stand-in of the order server
// (Base64 gzip frames, a bomb, a server that goes away and comes back), and
// the discovery responder answering probes on loopback UDP.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>
#include <string>
#include <vector>

#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "orders/uConectorLAN.h"
#include "orders/uDescubrimientoLAN.h"
#include "platform/Json.h"
#include "support/AplicacionPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"

using namespace std::chrono_literals;

namespace {

std::string Base64(const std::string& bytes) {
  TMemoryStream s(bytes);
  return StreamABase64(s);
}

std::string GZip(const std::string& texto) {
  TMemoryStream origen(texto), destino;
  ComprimirGZip(origen, destino, kNivelDefecto, kFormatoGZip);
  return destino.ToString();
}

// A gzip member of `total` zero bytes, made a mebibyte at a time.
std::string BombaGZip(int64_t total) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
  const std::string ceros(1 << 20, '\0');
  std::string salida;
  char buffer[1 << 16];
  for (int64_t hecho = 0; hecho < total; hecho += static_cast<int64_t>(ceros.size())) {
    const bool ultimo = hecho + static_cast<int64_t>(ceros.size()) >= total;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(ceros.data()));
    z.avail_in = static_cast<uInt>(ceros.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof(buffer);
      deflate(&z, ultimo ? Z_FINISH : Z_NO_FLUSH);
      salida.append(buffer, sizeof(buffer) - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return salida;
}

TEST(TramasLAN, DecodificacionDeCadaTrama) {
  const std::string json = R"({"pedidos":[{"imesa":3,"iestado":0}]})";
  const std::string ocho = Base64("12345678");
  struct Caso {
    std::string nombre, trama;
    std::optional<std::string> esperado;
  } casos[] = {
      {"Base64 de gzip", Base64(GZip(json)), json},
      // Ten decoded bytes or fewer: the frame's own text.
      {"ocho bytes", ocho, ocho},
      // Characters outside the alphabet are skipped: nothing decoded.
      {"fuera del alfabeto", "%%%", std::string("%%%")},
      {"no es gzip", Base64(std::string(40, 'x')), std::nullopt},
  };
  for (const Caso& c : casos) EXPECT_EQ(DecodificarTramaTextoLAN(c.trama), c.esperado) << c.nombre;
  EXPECT_EQ(DecodificarTramaBinariaLAN(GZip(json)), json);
  EXPECT_EQ(DecodificarTramaBinariaLAN("corto"), "corto");
  // More than 16 MiB once inflated is dropped; just under goes through.
  EXPECT_EQ(DecodificarTramaBinariaLAN(BombaGZip(int64_t{17} << 20)), std::nullopt);
  EXPECT_EQ(DecodificarTramaBinariaLAN(BombaGZip(int64_t{15} << 20))->size(), size_t{15} << 20);
}

class ConectorLAN : public testing::Test {
 protected:
  void SetUp() override {
    g_ = {LocalPOS.IPKestrova, LocalPOS.PuertoCustomerDisplay, LocalPOS.PuertoServidorHTTP};
    Escuchar(0);
    LocalPOS.IPKestrova = "127.0.0.1";
    LocalPOS.PuertoServidorHTTP = 8000;
  }
  void TearDown() override {
    conector_.reset();
    servidor_.reset();
    std::tie(LocalPOS.IPKestrova, LocalPOS.PuertoCustomerDisplay, LocalPOS.PuertoServidorHTTP) = g_;
  }
  void Escuchar(quint16 puerto) {
    servidor_ = std::make_unique<QWebSocketServer>("orden", QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(servidor_->listen(QHostAddress::LocalHost, puerto));
    LocalPOS.PuertoCustomerDisplay = servidor_->serverPort();
    QObject::connect(servidor_.get(), &QWebSocketServer::newConnection, [this] {
      while (QWebSocket* c = servidor_->nextPendingConnection()) {
        c->setParent(servidor_.get());
        origenes_.push_back(c->origin().toStdString());
        clientes_.push_back(c);
      }
    });
  }
  void Conectar() {
    conector_ = std::make_unique<TKestrovaLanConnector>();
    conector_->EsperaReintentoMs = 300;
    conector_->onConnectorConnected = [this] { eventos_.push_back("conectado"); };
    conector_->onConnectorDisconnected = [this] { eventos_.push_back("desconectado"); };
    conector_->OnMessage = [this](const std::string& m) { mensajes_.push_back(m); };
    conector_->Start();
    ASSERT_TRUE(Esperar([&] { return conector_->Active && !clientes_.empty(); }, 10s, true));
  }
  void Enviar(const QString& trama) {
    for (QWebSocket* c : clientes_)
      if (c->state() == QAbstractSocket::ConnectedState) c->sendTextMessage(trama);
  }
  AplicacionPrueba<> app_;
  std::unique_ptr<QWebSocketServer> servidor_;
  std::unique_ptr<TKestrovaLanConnector> conector_;
  std::vector<QWebSocket*> clientes_;
  std::vector<std::string> origenes_, eventos_, mensajes_;
  std::tuple<std::string, int32_t, int32_t> g_;
};

TEST_F(ConectorLAN, RecibeTramasDescartaLaBombaYVuelveAConectarse) {
  ASSERT_NO_FATAL_FAILURE(Conectar());
  // The server's own HTTP address as Origin: its websocket server lets a
  // station of another machine in.
  EXPECT_EQ(origenes_, std::vector<std::string>{"http://127.0.0.1:8000"});
  EXPECT_EQ(eventos_, std::vector<std::string>{"conectado"});
  const std::string json = R"({"pedidos":[{"imesa":3}]})";
  Enviar(QString::fromStdString(Base64(GZip(json))));
  RegistroPrueba registro;
  Enviar(QString::fromStdString(Base64(BombaGZip(int64_t{1} << 30))));
  // More than ten bytes that are not gzip: dropped, and the log says so.
  Enviar(QString::fromStdString(Base64(std::string(40, 'x'))));
  Enviar(QString::fromStdString(Base64("12345678")));
  ASSERT_TRUE(Esperar([&] { return mensajes_.size() >= 2; }, 60s, true));
  EXPECT_EQ(mensajes_, (std::vector<std::string>{json, Base64("12345678")}));
  EXPECT_EQ(registro.Cuantas("Pedidos LAN: mensaje descartado (40 bytes que no son gzip)"), 1u);
  EXPECT_EQ(registro.Cuantas("Pedidos LAN: mensaje descartado (no se pudo descomprimir"), 1u);
  EXPECT_EQ(conector_->LastMessage, Base64("12345678"));
  EXPECT_TRUE(conector_->Active);
  // The server goes away: the disconnected event; it comes back on the same
  // port and the next attempt finds it.
  const quint16 puerto = servidor_->serverPort();
  clientes_.clear();
  servidor_.reset();
  ASSERT_TRUE(Esperar([&] { return !conector_->Active; }, 10s, true));
  EXPECT_EQ(eventos_.back(), "desconectado");
  Escuchar(puerto);
  ASSERT_TRUE(Esperar([&] { return conector_->Active; }, 10s, true));
  EXPECT_EQ(eventos_, (std::vector<std::string>{"conectado", "desconectado", "conectado"}));
  // Stopping sends the close and raises the disconnected event once.
  conector_->Desconectar();
  EXPECT_FALSE(conector_->Active);
  EXPECT_EQ(eventos_.back(), "desconectado");
  ASSERT_TRUE(Esperar([&] { return clientes_.back()->state() != QAbstractSocket::ConnectedState; }, 10s, true));
  QCoreApplication::processEvents();
  EXPECT_EQ(eventos_.size(), 4u);
}

TEST_F(ConectorLAN, UnaTramaMayorQueElTopeCierraElEnlaceSinLeerla) {
  ASSERT_NO_FATAL_FAILURE(Conectar());
  RegistroPrueba registro;
  // One byte over the cap, text or binary: the link closes before the frame
  // is held or decoded, and the next attempt connects again.
  const std::string json = R"({"pedidos":[{"imesa":3}]})";
  const std::string trama = Base64(GZip(json));
  Enviar(QString::fromStdString(trama + std::string(static_cast<size_t>(kTamanoMaximoTramaLAN) + 1 - trama.size(), 'A')));
  ASSERT_TRUE(Esperar([&] { return eventos_.size() >= 2; }, 30s, true));
  EXPECT_EQ(eventos_[1], "desconectado");
  ASSERT_TRUE(Esperar([&] { return eventos_.size() >= 3 && conector_->Active; }, 10s, true));
  for (QWebSocket* c : clientes_)
    if (c->state() == QAbstractSocket::ConnectedState)
      c->sendBinaryMessage(QByteArray(static_cast<qsizetype>(kTamanoMaximoTramaLAN) + 1, '\0'));
  ASSERT_TRUE(Esperar([&] { return eventos_.size() >= 4; }, 30s, true));
  EXPECT_EQ(eventos_[3], "desconectado");
  EXPECT_TRUE(mensajes_.empty());
  EXPECT_EQ(registro.Cuantas("Pedidos LAN: mensaje descartado"), 0u);
  // What fits still goes through on the new link.
  ASSERT_TRUE(Esperar([&] { return eventos_.size() >= 5 && conector_->Active; }, 10s, true));
  Enviar(QString::fromStdString(trama));
  ASSERT_TRUE(Esperar([&] { return !mensajes_.empty(); }, 10s, true));
  EXPECT_EQ(mensajes_, std::vector<std::string>{json});
}

TEST_F(ConectorLAN, SinServidorReintentaYSinMensajesCierra) {
  // Nobody listens on the port: each attempt fails and is tried again.
  const int libre = PuertoLibre();
  LocalPOS.PuertoCustomerDisplay = libre;
  conector_ = std::make_unique<TKestrovaLanConnector>();
  conector_->EsperaReintentoMs = 100;
  int caidas = 0;
  conector_->onConnectorDisconnected = [&] { ++caidas; };
  conector_->Start();
  ASSERT_TRUE(Esperar([&] { return caidas >= 2; }, 10s, true));
  EXPECT_FALSE(conector_->Active);
  conector_.reset();
  // A link that hears nothing for the inactivity time is closed as lost.
  LocalPOS.PuertoCustomerDisplay = servidor_->serverPort();
  conector_ = std::make_unique<TKestrovaLanConnector>();
  conector_->InactividadMs = 300;
  conector_->EsperaReintentoMs = 60000;
  conector_->onConnectorDisconnected = [this] { eventos_.push_back("desconectado"); };
  conector_->Start();
  ASSERT_TRUE(Esperar([&] { return conector_->Active; }, 10s, true));
  ASSERT_TRUE(Esperar([&] { return !eventos_.empty(); }, 10s, true));
  EXPECT_FALSE(conector_->Active);
}

TEST(DestinoDescubrimiento, SoloUnSondeoDirigidoAEstaMaquinaNombraSuDestino) {
  // The broadcast addresses of a /24 and of a /25 interface, and of a /16.
  const QList<QHostAddress> difusiones{QHostAddress("192.168.1.255"), QHostAddress("10.1.2.127"),
                                       QHostAddress("172.16.255.255")};
  const struct {
    const char* destino;
    bool directo;
  } casos[] = {
      {"192.168.1.20", true},
      {"192.168.1.255", false},
      // The /25's broadcast does not end in .255.
      {"10.1.2.127", false},
      {"10.1.2.5", true},
      // In the /16 an address ending in .255 is a host of its own.
      {"172.16.3.255", true},
      {"172.16.255.255", false},
      {"255.255.255.255", false},
      {"0.0.0.0", false},
      {"224.0.0.251", false},
      {"", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(EsDestinoDirecto(QHostAddress(QString(c.destino)), difusiones), c.directo) << c.destino;
  // This machine's interfaces give theirs: none is a direct destination.
  const QList<QHostAddress> propias = DifusionesLocales();
  for (const QHostAddress& d : propias) EXPECT_FALSE(EsDestinoDirecto(d, propias)) << d.toString().toStdString();
}

TEST(RespuestasDescubrimiento, CadaSondeoSuRespuesta) {
  const TIdentidadEstacion e{"E\"1", 1, "Caja \"Salón\""};
  const std::string simple = R"({"idEmpresa":"E\"1","idPV":1,"nombrePV":"Caja \"Salón\""})";
  const std::string chequeo =
      R"({"serverType":"KVS","serverActive":true,"idEmpresa":"E\"1","idPV":1,"nombrePV":"Caja \"Salón\"","timestamp":1700000000123})";
  const std::string descubrimiento =
      R"({"serverType":"KVS","version":"1.0","idEmpresa":"E\"1","idPV":1,"nombrePV":"Caja \"Salón\"","apiUrl":"http://10.0.0.5:8000"})";
  const std::string propio = R"({"type":"KVS_DISCOVERY","idEmpresa":"E\"1"})";
  struct Caso {
    std::string datos;
    bool servidor;
    std::optional<std::string> esperado;
  } casos[] = {
      {"TavolIN", false, simple},
      {"KVS_SERVER_CHECK", false, std::nullopt},
      {"KVS_SERVER_CHECK", true, chequeo},
      {R"({"type":"KVS_DISCOVERY","idEmpresa":"x"})", true, std::nullopt},
      {R"({"idEmpresa":"x"})", true, simple},
      {propio, true, descubrimiento},
      {propio, false, std::nullopt},
      {R"({"type":"OTRO"})", true, simple},
      {"{roto", true, simple},
      {"", false, simple},
      {"cualquier cosa", false, simple},
      // The presence broadcast of a LAN order client: the id, alone.
      {"E\"1", false, std::string("E\"1")},
      {"E\"1\r\n", false, std::string("E\"1")},
  };
  LocalPOS.PuertoServidorHTTP = 8000;
  for (const Caso& c : casos)
    EXPECT_EQ(RespuestaDescubrimiento(c.datos, e, c.servidor, "10.0.0.5", 1700000000123), c.esperado) << c.datos;
}

class RespondedorDescubrimiento : public testing::Test {
 protected:
  void SetUp() override {
    g_ = {LocalPOS.idEmpresa, LocalPOS.idPV, LocalPOS.sDescripcion, LocalPOS.ModoKVS, LocalPOS.HacerPedidosEnLAN};
    LocalPOS.idEmpresa = "E1";
    LocalPOS.idPV = "2";
    LocalPOS.sDescripcion = "Barra";
    LocalPOS.ModoKVS = "server";
    LocalPOS.HacerPedidosEnLAN = false;
  }
  void TearDown() override {
    std::tie(LocalPOS.idEmpresa, LocalPOS.idPV, LocalPOS.sDescripcion, LocalPOS.ModoKVS, LocalPOS.HacerPedidosEnLAN) =
        g_;
  }
  // The answer to one probe from a test socket, "" for none within 500 ms.
  std::string Sondear(const std::string& datos) {
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    s.writeDatagram(QByteArray::fromStdString(datos), QHostAddress::LocalHost, static_cast<quint16>(puerto_));
    std::string r;
    Esperar(
        [&] {
          if (!s.hasPendingDatagrams()) return false;
          r = s.receiveDatagram().data().toStdString();
          return true;
        },
        500ms, true);
    return r;
  }
  AplicacionPrueba<> app_;
  int puerto_ = 0;
  std::tuple<std::string, std::string, std::string, std::string, bool> g_;
};

TEST_F(RespondedorDescubrimiento, ContestaPorLaInterfazQueRecibioYCallaEnUnCliente) {
  TRespondedorDescubrimiento r;
  r.MilisegundosLocales = [] { return int64_t{42}; };
  {
    QUdpSocket s;
    s.bind(QHostAddress::LocalHost, 0);
    puerto_ = s.localPort();
  }
  ASSERT_TRUE(r.Iniciar(puerto_));
  EXPECT_EQ(Sondear("TavolIN"), R"({"idEmpresa":"E1","idPV":2,"nombrePV":"Barra"})");
  const ordered_json d = TextoAJson(Sondear(R"({"type":"KVS_DISCOVERY","idEmpresa":"E1"})"));
  EXPECT_EQ(d["apiUrl"], "http://127.0.0.1:" + std::to_string(LocalPOS.PuertoServidorHTTP));
  EXPECT_EQ(TextoAJson(Sondear("KVS_SERVER_CHECK"))["timestamp"], 42);
  // A station that became a LAN order client answers nothing.
  LocalPOS.HacerPedidosEnLAN = true;
  EXPECT_EQ(Sondear("TavolIN"), "");
  EXPECT_EQ(r.Respuestas, 3);
  // A port someone holds alone cannot be taken: false, logged.
  QUdpSocket ocupado;
  ASSERT_TRUE(ocupado.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
  TRespondedorDescubrimiento otro;
  EXPECT_FALSE(otro.Iniciar(ocupado.localPort()));
}

}  // namespace
