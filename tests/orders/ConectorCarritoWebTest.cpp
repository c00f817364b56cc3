// The web-cart connector against a local stand-in of the cloud's websocket:
// the login command piece by piece, the ready and not-ready answers, new
// orders and state changes as the cloud sends them, texts that must arrive
// intact, and the transport rules (a foreign certificate, plain ws off
// loopback).
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "support/AplicacionPrueba.h"
#include "support/CarritoWebPrueba.h"
#include "support/RegistroPrueba.h"
#include "orders/uConectorCarritoWeb.h"

namespace {

using nlohmann::ordered_json;

constexpr const char* kLogin =
    R"({"method": "LOGIN_REQUEST","SourceName": "com.kestrova.deskytop.app","payload": ")"
    R"({\"accessToken\": \"tok-1\", \"userId\": 42,\"idEmpresa\": \"E1\", \"idSucursal\":3 })"
    R"(","type": "COMMAND","version": 1})";

struct Eventos {
  std::vector<std::string> registro, pedidos, cambios;
  void Conectar(tKestrovaConnector& c) {
    c.onConnectorConnected = [this, &c] {
      registro.push_back("conectado");
      c.EnviarLogin();
    };
    c.onConnectorReady = [this] { registro.push_back("listo"); };
    c.onConnectorDisconnected = [this] { registro.push_back("desconectado"); };
    c.OnNewOrder = [this](const std::string& t) { pedidos.push_back(t); };
    c.OnChangeOrder = [this](const std::string& t) { cambios.push_back(t); };
  }
};

TEST(ConectorCarritoWeb, ComandosYEscapes) {
  EXPECT_EQ(tKestrovaConnector::ComandoLogin("tok-1", 42, "E1", 3), kLogin);
  struct Caso {
    const char* texto;
    const char* escapado;
  };
  const Caso casos[] = {
      {"á", "\\u00E1"},
      {"\"/\\", "\\\"\\/\\\\"},
      {"\b\t\n\f\r\x01", "\\b\\t\\n\\f\\r\\u0001"},
      {"€", "\\u20AC"},
      {"😀", "\\uD83D\\uDE00"},
      {"a\xff", "a\\uFFFD"},
  };
  for (const Caso& c : casos) EXPECT_EQ(tKestrovaConnector::EscaparJSON(c.texto), c.escapado) << c.texto;
  // The escaped command reads back to the same order text.
  const std::string pedido = R"({"id":"w1","sobservacion":"con \"comillas\" y \\ barra","snombre":"José"})";
  const ordered_json cmd = ordered_json::parse(tKestrovaConnector::ComandoPedidoRecibido(pedido));
  EXPECT_EQ(cmd["method"], "ORDER_RECEIVED");
  EXPECT_EQ(cmd["payload"].get<std::string>(), pedido);
}

TEST(ConectorCarritoWeb, DireccionesAceptadas) {
  AplicacionPrueba<> app;
  struct Caso {
    const char* url;
    bool aceptada;
  };
  const Caso casos[] = {{"wss://carrito.kestrova.com/ws/", true}, {"ws://127.0.0.1:9/ws/", true},
                        {"ws://localhost:9/ws/", true},            {"ws://carrito.kestrova.com/ws/", false},
                        {"http://127.0.0.1/ws/", false},           {"", false}};
  for (const Caso& c : casos) {
    std::string motivo;
    EXPECT_EQ(tKestrovaConnector::DireccionAceptada(c.url, motivo), c.aceptada) << c.url << " " << motivo;
  }
  tKestrovaConnector c("tok", "E1", 1, 1, "ws://carrito.kestrova.com/ws/");
  EXPECT_THROW(c.Start(), std::exception);
}

class ConectorCarritoWebTLS : public testing::TestWithParam<bool> {};

TEST_P(ConectorCarritoWebTLS, LoginPedidosYCambios) {
  AplicacionPrueba<> app;
  CarritoWebPrueba nube(GetParam());
  tKestrovaConnector c("tok-1", "E1", 3, 42, nube.Url(), nube.Certificado());
  Eventos ev;
  ev.Conectar(c);
  c.Start();
  ASSERT_TRUE(nube.EsperarRecibidos(1)) << testing::PrintToString(ev.registro) << nube.Clientes() << nube.Url();
  EXPECT_EQ(nube.Recibidos()[0], kLogin);
  EXPECT_TRUE(c.Active());

  // Not ready: the disconnected event, the socket stays open.
  nube.Enviar(R"({"method":"LOGIN_RESPONSE","payload":{}})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return ev.registro.size() >= 2; }, 5000));
  EXPECT_EQ(ev.registro[1], "desconectado");
  EXPECT_FALSE(c.Ready());
  EXPECT_TRUE(c.Active());
  nube.Enviar(R"({"method":"LOGIN_RESPONSE","payload":{"ready":true}})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.Ready(); }, 5000));
  EXPECT_EQ(ev.registro.back(), "listo");

  // Orders as an object or as a string that holds one; one without payload
  // and unknown methods do nothing; a broken text is dropped.
  const ordered_json pedido = {{"id", "w1"}, {"sobservacion", "con \"comillas\" y \\ barra {}"}};
  nube.Enviar(ordered_json({{"method", "NEW_ORDER"}, {"payload", pedido}}).dump());
  nube.Enviar(ordered_json({{"method", "NEW_ORDER"}, {"payload", pedido.dump()}}).dump());
  nube.Enviar(R"({"method":"NEW_ORDER"})");
  nube.Enviar(R"({"method":"OTRO","payload":{"id":"x"}})");
  nube.Enviar("{roto");
  nube.Enviar(R"({"method":"CHANGE_ORDER","payload":{"id":"w1","iestado":"1"}})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ev.cambios.empty(); }, 5000));
  ASSERT_EQ(ev.pedidos.size(), 2u);
  for (const std::string& p : ev.pedidos) EXPECT_EQ(ordered_json::parse(p), pedido);
  EXPECT_EQ(ordered_json::parse(ev.cambios[0])["iestado"], "1");
  EXPECT_TRUE(c.Active());

  c.EnviarPedidoRecibido(ev.pedidos[0]);
  ASSERT_TRUE(nube.EsperarRecibidos(2));
  EXPECT_EQ(ordered_json::parse(ordered_json::parse(nube.Recibidos()[1])["payload"].get<std::string>()), pedido);

  // A closed socket: disconnected, then a new attempt with a new login.
  c.PausaReintentoMs = 50;
  nube.CerrarClientes();
  ASSERT_TRUE(nube.EsperarRecibidos(3));
  EXPECT_EQ(nube.Recibidos()[2], kLogin);
  c.Desconectar();
  EXPECT_EQ(ev.registro.back(), "desconectado");
  EXPECT_FALSE(c.Active());
}

INSTANTIATE_TEST_SUITE_P(ConectorCarritoWeb, ConectorCarritoWebTLS, testing::Values(false, true),
                         [](const auto& i) { return i.param ? "wss" : "ws"; });

// A message nested far deeper than any order (as an object, or as the text
// of its "payload") is refused with the reader's message; the program goes
// on and the next order arrives.
TEST(ConectorCarritoWeb, UnMensajeDemasiadoAnidadoSeRechaza) {
  AplicacionPrueba<> app;
  RegistroPrueba registro;
  CarritoWebPrueba nube(false);
  tKestrovaConnector c("tok-1", "E1", 3, 42, nube.Url());
  Eventos ev;
  ev.Conectar(c);
  c.Start();
  ASSERT_TRUE(nube.EsperarRecibidos(1));
  std::string hondo;
  for (int i = 0; i < 20000; ++i) hondo += R"({"a":)";
  hondo += "1" + std::string(20000, '}');
  nube.Enviar(R"({"method":"NEW_ORDER","payload":)" + hondo + "}");
  nube.Enviar(ordered_json({{"method", "NEW_ORDER"}, {"payload", hondo}}).dump());
  nube.Enviar(R"({"method":"NEW_ORDER","payload":{"id":"w2"}})");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ev.pedidos.empty(); }, 5000));
  EXPECT_EQ(ev.pedidos, std::vector<std::string>{R"({"id":"w2"})"});
  // Each deep message is logged with the reader's reason.
  for (const char* comienzo : {R"({"method":"NEW_ORDER","payload":{"a")", R"({"method":"NEW_ORDER","payload":"{\"a\")"}) {
    const auto lineas = registro.Lineas();
    EXPECT_TRUE(std::any_of(lineas.begin(), lineas.end(), [&](const std::string& l) {
      return l.find(comienzo) != std::string::npos &&
             l.find("): JSON inválido: más de 512 niveles de anidamiento") != std::string::npos;
    })) << comienzo;
  }
  EXPECT_TRUE(c.Active());
  c.Desconectar();
}

TEST(ConectorCarritoWeb, UnCertificadoAjenoSeRechaza) {
  AplicacionPrueba<> app;
  CarritoWebPrueba nube;
  // The stand-in's certificate is not trusted: no login ever reaches it.
  tKestrovaConnector c("tok-1", "E1", 3, 42, nube.Url());
  Eventos ev;
  ev.Conectar(c);
  c.Start();
  QTest::qWait(1500);
  EXPECT_TRUE(nube.Recibidos().empty());
  EXPECT_EQ(std::count(ev.registro.begin(), ev.registro.end(), "conectado"), 0);
  EXPECT_FALSE(c.Active());
}

}  // namespace
