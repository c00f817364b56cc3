// What the customer sees: the websocket broadcast (coalesced to one frame a
// second, gzip and Base64, only to the program's own pages), the serial pole
// display over a pseudo-terminal, the camera overlay datagram, a busy port,
// the web-app addresses, and the LAN order client of another station, which
// this websocket lets in whether it names this machine by name or address.
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QUdpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/uArchivos.h"
#include "core/uContextoPOS.h"
#include "orders/uConectorLAN.h"
#include "platform/TMemoryStream.h"
#include "shell/ServiciosPrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainTimers.h"
#include "support/EventosPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

// Exercises the customer display service over real loopback sockets, a pseudo-terminal and a
// datagram socket. Two kinds of time are at work: the service's clock is moved by hand through
// `ahora_` and Avanzar, with the one-second timer called directly, while Esperar waits in real
// time for traffic to arrive. Tests start the web server themselves, after the fixture has set its
// ports, and every frame that reaches a socket made by Cliente lands in the shared `tramas_`.
// PuertoLibre's listener closes on return, which frees the port number for the display.
int PuertoLibre() {
  QTcpServer s;
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

class CustomerDisplay : public ServiciosPrueba {
 protected:
  void SetUp() override {
    ServiciosPrueba::SetUp();
    v_->Inicializado = true;
    LocalPOS.bUsarPantallaAlCliente = true;
    auto& d = Servicio<TMainDisplay>();
    d.PuertoWebSocket = PuertoLibre();
    d.PuertoHTTP = 8000;
  }

  // A client of the display on the loopback, with an Origin when given; its
  // frames are kept.
  std::unique_ptr<QWebSocket> Cliente(const std::string& origen = "") {
    auto c = std::make_unique<QWebSocket>(QString::fromStdString(origen));
    // Connected before open(), so the document sent on joining cannot be missed. open() returns
    // before the handshake is done; callers wait for a state or a frame.
    QObject::connect(c.get(), &QWebSocket::textMessageReceived,
                     [this](const QString& t) { tramas_.push_back(t.toStdString()); });
    c->open(QUrl(QString("ws://127.0.0.1:%1/").arg(Servicio<TMainDisplay>().PuertoWebSocket)));
    return c;
  }

  std::vector<std::string> tramas_;
};

// With the last send at 0, requests come at 0.2 and 0.5 s and the timer ticks at 1, 2 and 3 s. One
// frame is expected, stamped at 2 s: the tick at exactly one second is still too early, and the
// third finds nothing pending.
TEST_F(CustomerDisplay, DosPedidosEnUnSegundoDanUnaSolaTramaGzipConLaVenta) {
  auto& d = Servicio<TMainDisplay>();
  auto& t = Servicio<TMainTimers>();
  // No client: nothing is built, the send is only stamped.
  d.IniciarWebServer();
  ASSERT_NE(d.Servidor, nullptr);
  d.BroadcastCustomerDisplay("Al Limpiar Venta");
  Avanzar(1);
  t.tmrSegundosTimer();
  EXPECT_EQ(d.TramasEnviadas, 0);
  EXPECT_DOUBLE_EQ(d.UltimoEnvio, ahora_);
  EXPECT_TRUE(d.Listo);

  auto c = Cliente();
  // The new client gets the document at once.
  ASSERT_TRUE(Esperar([&] { return tramas_.size() == 1; }));
  // Drops the document received on joining, so the later count covers just the two requests.
  tramas_.clear();
  d.Total = Currency::FromDouble(121);
  d.Neto = Currency::FromDouble(100);
  d.Impuestos = Currency::FromDouble(21);
  // Two requests within the second of the last send.
  const TDateTime envio = ahora_;
  Avanzar(0.2);
  d.BroadcastCustomerDisplay("Pagar, Efectivo");
  Avanzar(0.3);
  d.BroadcastCustomerDisplay("Recargar Mesa");
  ahora_ = envio + Segundos(1);
  t.tmrSegundosTimer();
  ahora_ = envio + Segundos(2);
  t.tmrSegundosTimer();
  ahora_ = envio + Segundos(3);
  t.tmrSegundosTimer();
  ASSERT_TRUE(Esperar([&] { return !tramas_.empty(); }));
  // The condition never holds, so this is a plain 200 ms wait that gives an unwanted second frame
  // time to arrive.
  Esperar([] { return false; }, 200);
  ASSERT_EQ(tramas_.size(), 1u);
  EXPECT_DOUBLE_EQ(d.UltimoEnvio, envio + Segundos(2));

  TMemoryStream b64;
  ASSERT_TRUE(Base64AStream(tramas_[0], b64, true));
  const std::string gz = b64.ToString();
  ASSERT_GE(gz.size(), 10u);
  // The explicit length is needed because the literal holds zero bytes; without it the string
  // would end after three.
  EXPECT_EQ(gz.substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10));
  TMemoryStream comprimido(gz), texto;
  ASSERT_TRUE(DescomprimirGZip(comprimido, texto));
  const auto doc = nlohmann::json::parse(texto.ToString());
  EXPECT_TRUE(doc.contains("productos"));
  ASSERT_TRUE(doc.contains("totales"));
  EXPECT_DOUBLE_EQ(doc["totales"]["total"].get<double>(), 121.0);
  c->close();
}

TEST_F(CustomerDisplay, SoloLasPaginasPropiasSeConectan) {
  auto& d = Servicio<TMainDisplay>();
  d.IniciarWebServer();
  auto ajeno = Cliente("http://ejemplo.invalid");
  // The result is ignored on purpose: the next two lines decide, by the socket not being connected
  // and no document having reached it.
  Esperar([&] { return ajeno->state() == QAbstractSocket::UnconnectedState; }, 3000);
  EXPECT_NE(ajeno->state(), QAbstractSocket::ConnectedState);
  EXPECT_TRUE(tramas_.empty());
  auto propio = Cliente("http://127.0.0.1:8000");
  EXPECT_TRUE(Esperar([&] { return !tramas_.empty(); }));
  EXPECT_EQ(d.Clientes(), 1);

  const struct {
    const char* origen;
    const char* par;
    bool permitido;
  } casos[] = {
      {"", "127.0.0.1", true},
      {"", "203.0.113.9", false},
      {"http://localhost:8000", "203.0.113.9", true},
      {"http://127.0.0.1:8000", "127.0.0.1", true},
      {"http://127.0.0.1:9999", "127.0.0.1", false},
      {"https://127.0.0.1:8000", "127.0.0.1", false},
      {"http://203.0.113.9:8000", "203.0.113.9", false},
      {"null", "127.0.0.1", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(OrigenPermitido(c.origen, QHostAddress(c.par), 8000), c.permitido) << c.origen << " " << c.par;
}

// A page that sends a message above the cap loses its link; nothing holds it.
TEST_F(CustomerDisplay, UnMensajeDemasiadoGrandeCierraElEnlace) {
  auto& d = Servicio<TMainDisplay>();
  d.IniciarWebServer();
  auto c = Cliente("http://127.0.0.1:8000");
  ASSERT_TRUE(Esperar([&] { return c->state() == QAbstractSocket::ConnectedState; }));
  // Four times the cap. The link was confirmed as up first, so the later unconnected state means
  // it was lost, not that it never opened.
  c->sendTextMessage(QString(static_cast<int>(kTamanoMaximoMensajeDisplay) * 4, QChar('x')));
  EXPECT_TRUE(Esperar([&] { return c->state() == QAbstractSocket::UnconnectedState; }, 10000));
}

TEST_F(CustomerDisplay, UnaEstacionDePedidosLANEntraPorNombreYPorDireccion) {
  auto& d = Servicio<TMainDisplay>();
  d.IniciarWebServer();
  ASSERT_NE(d.Servidor, nullptr);
  const auto g = std::make_tuple(LocalPOS.IPKestrova, LocalPOS.PuertoCustomerDisplay, LocalPOS.PuertoServidorHTTP);
  // The connector takes its target from LocalPOS, so the display's ports are copied there; the
  // saved values return at the end.
  LocalPOS.PuertoCustomerDisplay = d.PuertoWebSocket;
  LocalPOS.PuertoServidorHTTP = d.PuertoHTTP;
  // Counts on the server's side, through the sockets it owns, and skips those already closed but
  // not yet deleted.
  const auto conectados = [&d] {
    int n = 0;
    for (QWebSocket* s : d.Servidor->findChildren<QWebSocket*>()) n += s->state() == QAbstractSocket::ConnectedState;
    return n;
  };
  std::vector<std::string> servidores{"localhost", "127.0.0.1"};
  // This machine's own name too, where it resolves.
  const QString propio = QHostInfo::localHostName();
  // An empty or unresolvable name is left out, so the test does not depend on the machine's
  // network setup.
  if (!propio.isEmpty() && propio != "localhost" && !QHostInfo::fromName(propio).addresses().isEmpty())
    servidores.push_back(propio.toStdString());
  for (const std::string& servidor : servidores) {
    SCOPED_TRACE(servidor);
    LocalPOS.IPKestrova = servidor;
    TKestrovaLanConnector c;
    // Longer than the 10 s waits below, so a refused connector cannot retry and hide its drop.
    c.EsperaReintentoMs = 60000;
    int caidas = 0;
    c.onConnectorDisconnected = [&] { ++caidas; };
    c.Start();
    // Let in, it gets the display's document at once.
    ASSERT_TRUE(Esperar([&] { return !c.LastMessage.empty() || caidas > 0; }, 10000));
    // The wait above ends on a document or on a drop; this tells which one it was.
    EXPECT_EQ(caidas, 0);
    EXPECT_TRUE(c.Active);
    EXPECT_EQ(conectados(), 1);
    c.Desconectar();
    // The server must be empty before the next name is tried, or the count of one would include
    // the previous connector.
    ASSERT_TRUE(Esperar([&] { return conectados() == 0; }, 10000));
  }
  std::tie(LocalPOS.IPKestrova, LocalPOS.PuertoCustomerDisplay, LocalPOS.PuertoServidorHTTP) = g;
}

TEST_F(CustomerDisplay, UnPuertoOcupadoQuedaEnElRegistro) {
  EventosPrueba eventos;
  eventos.Capturar();
  QTcpServer ocupado;
  // Holding the port on every address makes the display's own listen on it fail.
  ASSERT_TRUE(ocupado.listen(QHostAddress::Any, 0));
  auto& d = Servicio<TMainDisplay>();
  d.PuertoWebSocket = ocupado.serverPort();
  d.IniciarWebServer();
  EXPECT_TRUE(eventos.Hay(21, "Error al iniciar servidor WS HTTP"));
  // Nothing more is tried, and a send does nothing.
  d.IniciarWebServer();
  d.EnviarJSONCustomerDisplay();
  EXPECT_EQ(d.TramasEnviadas, 0);
}

TEST_F(CustomerDisplay, ElVisorSerieRecibeLimpiezaYDosLineasDe20Bytes) {
  TSocatPty pty(CarpetaDePrueba(), "visor", "dispositivo");
  LocalPOS.UsarPantalladeClienteSerial = true;
  LocalPOS.PuertoSerialCD = pty.ExtremoA();
  // Opened before anything is sent. O_NONBLOCK lets an empty read return at once so Esperar can
  // keep polling, and O_NOCTTY keeps the terminal from becoming the process's controlling one.
  const int fd = ::open(pty.ExtremoB().c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  ASSERT_GE(fd, 0);
  Servicio<TMainDisplay>().EnviarACustomerDisplay("Hola!", "Total 10.00");
  std::string leido;
  Esperar([&] {
    char b[128];
    const ssize_t n = ::read(fd, b, sizeof b);
    if (n > 0) leido.append(b, static_cast<size_t>(n));
    // 42 bytes are the two-byte clear sequence plus two lines of 20; they may arrive in several
    // reads.
    return leido.size() >= 42;
  });
  ::close(fd);
  EXPECT_EQ(leido, std::string("\x1B\x40") + "Hola!               " + "Total 10.00         ");
}

TEST_F(CustomerDisplay, LasLineasDelVisor) {
  // Byte 20 falls inside "Litros", so the break moves back to the space and the rest goes below.
  // That wrap needs an empty second text: with both given, each is cut at 20, and "Gracias por su
  // compra" loses its last letter. A one-character text in either place blanks both lines.
  const std::string treinta = "Coca Cola 2.25 Litros Retornab";  // a space at byte 15
  ASSERT_EQ(treinta.size(), 30u);
  ASSERT_EQ(treinta[14], ' ');
  const struct {
    std::string t1, t2, arriba, abajo;
  } casos[] = {
      {"Hola!", "Total 10.00", "Hola!               ", "Total 10.00         "},
      {treinta, "", "Coca Cola 2.25      ", "Litros Retornab     "},
      {"Gracias por su compra", "1234567890123456789012345", "Gracias por su compr", "12345678901234567890"},
      {"Hola", "", "Hola                ", ""},
      {"Hola", "x", "", ""},
      {"H", "Total", "", ""},
  };
  for (const auto& c : casos) {
    const auto [arriba, abajo] = LineasPoleDisplay(c.t1, c.t2);
    EXPECT_EQ(arriba, c.arriba) << c.t1;
    EXPECT_EQ(abajo, c.abajo) << c.t1;
  }
}

TEST_F(CustomerDisplay, LaCamaraRecibeLosDosTextosEnUnDatagrama) {
  QUdpSocket camara;
  ASSERT_TRUE(camara.bind(QHostAddress::LocalHost, 0));
  LocalPOS.UsarCamara = true;
  // The spaces around the address are deliberate: the datagram must arrive despite them.
  LocalPOS.CamaraIP = " 127.0.0.1 ";
  LocalPOS.CamaraPuerto = camara.localPort();
  Servicio<TMainDisplay>().EnviarACustomerDisplayCamara("t1", "t2");
  ASSERT_TRUE(Esperar([&] { return camara.hasPendingDatagrams(); }));
  // Sized from the pending datagram, since a shorter buffer would lose the rest of it.
  QByteArray d(static_cast<int>(camara.pendingDatagramSize()), '\0');
  camara.readDatagram(d.data(), d.size());
  EXPECT_EQ(d.toStdString(), "t1\r\nt2");
}

TEST_F(CustomerDisplay, LasDireccionesDeLasWebApps) {
  // Scheme and host go to lower case, path and query keep theirs, and https is added only where no
  // scheme is given.
  const std::pair<const char*, const char*> casos[] = {
      {"WWW.Ejemplo.COM/Menu/Hoy", "https://www.ejemplo.com/Menu/Hoy"},
      {"HTTP://Ejemplo.com/A?Q=B", "http://ejemplo.com/A?Q=B"},
      {"https://ejemplo.com", "https://ejemplo.com"},
      {"Tienda.Ejemplo.com", "https://tienda.ejemplo.com"},
  };
  for (const auto& [entrada, salida] : casos) EXPECT_EQ(NormalizarURL(entrada), salida) << entrada;
}

TEST_F(CustomerDisplay, TrasElPrimerShowLaVentaSeLimpiaYLuegoSeOfrecenLasNovedades) {
  std::vector<std::string> pasos;
  EnlacesVentanaPrincipal.LimpiarVenta = [&](int) { pasos.push_back("LimpiarVenta"); };
  EnlacesVentanaPrincipal.MostrarNovedades = [&](bool forzado) {
    pasos.push_back(forzado ? "novedades forzadas" : "novedades");
  };
  auto& d = Servicio<TMainDisplay>();
  // This call has to start the server by itself, and offer the news unforced, after the sale is
  // cleared.
  d.IniciarDespuesDeMostrar();
  EXPECT_EQ(pasos, (std::vector<std::string>{"LimpiarVenta", "novedades"}));
  EXPECT_NE(d.Servidor, nullptr);
}

}  // namespace
