/*
 * Runs TClienteHttp against a real server on the local machine and checks both directions: what
 * reaches the peer, and what the client holds afterwards. The echo server sends back the request
 * it received as JSON, which the helpers take apart; other paths make it answer with a chosen
 * status, a redirect, a gzip body or a delay. An HTTP error status is an ordinary answer, while a
 * failed exchange throws EClienteHttp and leaves the status at zero with nothing from the answer
 * before. The TLS test starts a server of its own, and the header and encoding tests need none.
 */
#include "platform/ClienteHttp.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

namespace {

using nlohmann::ordered_json;

class ClienteHttpTest : public testing::Test {
 protected:
  // One server serves the whole suite, so it is created once and not per test. The tests share it
  // and must not depend on what an earlier one asked of it.
  static void SetUpTestSuite() { servidor_ = new ServidorEco(); }
  static void TearDownTestSuite() {
    delete servidor_;
    servidor_ = nullptr;
  }
  static std::string Url(const std::string& ruta) { return servidor_->Url(ruta); }

  // The echo lists headers as [name, value] pairs, not as an object, so their order and their
  // repeats survive for the tests to check.
  static std::vector<std::pair<std::string, std::string>> Cabeceras(const ordered_json& eco) {
    std::vector<std::pair<std::string, std::string>> v;
    for (const auto& c : eco["cabeceras"]) v.emplace_back(c[0].get<std::string>(), c[1].get<std::string>());
    return v;
  }
  // Names are matched with their exact case, which shows that they were sent as written. The
  // marker for a missing header keeps it apart from one sent with an empty value.
  static std::string CabeceraEco(const ordered_json& eco, const std::string& nombre) {
    for (const auto& [n, v] : Cabeceras(eco))
      if (n == nombre) return v;
    return "<ausente>";
  }

  static ServidorEco* servidor_;
};
ServidorEco* ClienteHttpTest::servidor_ = nullptr;

std::string AHex(const std::string& bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string s;
  // The bytes are read as unsigned: where char is signed, 0xff would be negative and index outside
  // the table. As unsigned it gives 15 and 15, "ff".
  for (unsigned char c : bytes) {
    s += hex[c >> 4];
    s += hex[c & 15];
  }
  return s;
}

TEST_F(ClienteHttpTest, EnviaMetodoRutaCabecerasYCuerpoTalCual) {
  // The body holds a NUL, a line break, non-ASCII and high bytes: it must
  // arrive byte for byte, its length taken from the string, not from a NUL.
  const std::string binario = std::string("{\"a\":\"ñ\"}\r\n") + std::string("\0\xff\x1f\x8b", 4);
  struct Caso {
    std::string metodo;
    std::string cuerpo;
  };
  const std::vector<Caso> casos = {
      {"GET", ""}, {"POST", binario}, {"PUT", binario}, {"POST", ""}, {"DELETE", ""}, {"PATCH", "{}"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.metodo + " con " + std::to_string(caso.cuerpo.size()) + " bytes");
    TClienteHttp cliente;
    cliente.EstablecerCabecera("Authorization", "tok-123");
    cliente.EstablecerCabecera("Content-Type", "application/json");
    cliente.EstablecerCabecera("X-Orden", "ultima");
    cliente.Ejecutar(caso.metodo, Url("/api/Clientes?filter=%7B%22a%22%3A1%7D"), caso.cuerpo);
    ASSERT_EQ(cliente.Estado(), 200);
    const auto eco = ordered_json::parse(cliente.Cuerpo());
    EXPECT_EQ(eco["metodo"], caso.metodo);
    EXPECT_EQ(eco["ruta"], "/api/Clientes?filter=%7B%22a%22%3A1%7D");
    // Compared in hexadecimal because JSON text cannot hold arbitrary bytes such as 0xff.
    EXPECT_EQ(eco["cuerpo_hex"], AHex(caso.cuerpo));
    EXPECT_EQ(CabeceraEco(eco, "Authorization"), "tok-123");
    EXPECT_EQ(CabeceraEco(eco, "Content-Type"), "application/json");
    // Our headers go out in the order they were set.
    std::vector<std::string> nuestras;
    for (const auto& [n, v] : Cabeceras(eco))
      if (n == "Authorization" || n == "Content-Type" || n == "X-Orden") nuestras.push_back(n);
    EXPECT_EQ(nuestras, (std::vector<std::string>{"Authorization", "Content-Type", "X-Orden"}));
    // The client must not add headers on its own that change the exchange: Expect asks for an
    // interim answer before the body, and Accept-Encoding invites a compressed one.
    EXPECT_EQ(CabeceraEco(eco, "Expect"), "<ausente>");
    EXPECT_EQ(CabeceraEco(eco, "Accept-Encoding"), "<ausente>");
    if (caso.metodo == "POST" || caso.metodo == "PUT") {
      // An empty POST must still state a length of 0, so the peer knows that no body follows.
      EXPECT_EQ(CabeceraEco(eco, "Content-Length"), std::to_string(caso.cuerpo.size()));
    }
  }
}

TEST_F(ClienteHttpTest, SinContentTypePropioNoSeAgregaUno) {
  TClienteHttp cliente;
  cliente.Post(Url("/eco"), "a=1");
  const auto eco = ordered_json::parse(cliente.Cuerpo());
  // The body looks like form data, yet no form type may be declared for it when the caller set
  // none.
  EXPECT_EQ(CabeceraEco(eco, "Content-Type"), "<ausente>");
  EXPECT_EQ(eco["cuerpo"], "a=1");
}

TEST(ClienteHttpCabeceras, ReemplazaQuitaYRechazaSaltosDeLinea) {
  TClienteHttp cliente;
  cliente.EstablecerCabecera("Authorization", "uno");
  cliente.EstablecerCabecera("Accept", "application/json");
  cliente.EstablecerCabecera("authorization", "dos");  // same header, any case
  EXPECT_EQ(cliente.Cabecera("AUTHORIZATION"), "dos");
  // Setting an empty value removes the header; reading one that is not set also gives "".
  cliente.EstablecerCabecera("Accept", "");
  EXPECT_EQ(cliente.Cabecera("Accept"), "");
  // A line break in a value would end the header and start another one of the caller's making, and
  // a colon in a name would end the name early. Both are refused when set, before there is a
  // request.
  EXPECT_THROW(cliente.EstablecerCabecera("Authorization", "tok\r\nX-Inyectada: 1"), EClienteHttp);
  EXPECT_THROW(cliente.EstablecerCabecera("X-Mala\n", "1"), EClienteHttp);
  EXPECT_THROW(cliente.EstablecerCabecera("X:Mala", "1"), EClienteHttp);
  // The refused calls changed nothing: the value set before them is still there.
  EXPECT_EQ(cliente.Cabecera("Authorization"), "dos");
  cliente.LimpiarCabeceras();
  EXPECT_EQ(cliente.Cabecera("Authorization"), "");
}

TEST_F(ClienteHttpTest, LeeEstadoYRazonSinRechazarErrores) {
  struct Caso {
    std::string ruta;
    int estado;
    std::string razon;
  };
  const std::vector<Caso> casos = {
      {"/eco", 200, "OK"},
      {"/estado/401/Unauthorized", 401, "Unauthorized"},
      {"/estado/500/Internal%20Server%20Error", 500, "Internal Server Error"},
      {"/estado/404", 404, "Not Found"},
      {"/estado/299/Hecho", 299, "Hecho"},
  };
  TClienteHttp cliente;  // one client, many requests: nothing leaks between them
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.ruta);
    // 401, 404 and 500 must come back as results. Throwing is kept for exchanges that bring no
    // answer.
    ASSERT_NO_THROW(cliente.Get(Url(caso.ruta)));
    EXPECT_EQ(cliente.Estado(), caso.estado);
    EXPECT_EQ(cliente.Razon(), caso.razon);
    if (caso.estado != 200) {
      EXPECT_EQ(cliente.Cuerpo(), "cuerpo " + std::to_string(caso.estado));
    }
  }
  // Redirects are answers like any other, never followed.
  cliente.Get(Url("/redirigir"));
  EXPECT_EQ(cliente.Estado(), 302);
  EXPECT_EQ(cliente.CabeceraRespuesta("location"), "/eco");
  EXPECT_EQ(cliente.Cuerpo(), "");
}

TEST_F(ClienteHttpTest, ConContinueIntermedioQuedaLaRespuestaFinal) {
  TClienteHttp cliente;
  cliente.EstablecerCabecera("Expect", "100-continue");
  cliente.Post(Url("/estado/201/Creado"), "{\"id\":1}");
  // Expect lets the server send an interim 100 before the real answer. The status, reason and body
  // must be those of the final 201.
  EXPECT_EQ(cliente.Estado(), 201);
  EXPECT_EQ(cliente.Razon(), "Creado");
  EXPECT_EQ(cliente.Cuerpo(), "cuerpo 201");
}

TEST_F(ClienteHttpTest, CuerpoGzipLlegaSinDescomprimir) {
  TClienteHttp cliente;
  cliente.EstablecerCabecera("Accept-Encoding", "gzip");
  cliente.Get(Url("/gzip"));
  ASSERT_EQ(cliente.Estado(), 200);
  EXPECT_EQ(cliente.CabeceraRespuesta("Content-Encoding"), "gzip");
  ASSERT_GE(cliente.Cuerpo().size(), 2u);
  // 1f 8b are the two bytes that open a gzip stream. Finding them, and a size equal to
  // Content-Length, shows that the body was handed over still compressed.
  EXPECT_EQ(cliente.Cuerpo().substr(0, 2), "\x1f\x8b");
  EXPECT_EQ(std::to_string(cliente.Cuerpo().size()), cliente.CabeceraRespuesta("Content-Length"));
}

TEST_F(ClienteHttpTest, CabecerasDeRespuestaSinDistinguirMayusculas) {
  TClienteHttp cliente;
  cliente.Get(Url("/cabeceras"));
  EXPECT_EQ(cliente.CabeceraRespuesta("ultima-modificacion-dml"), "2024-05-01 10:00:00");
  EXPECT_EQ(cliente.CabeceraRespuesta("ULTIMA-MODIFICACION-DML"), "2024-05-01 10:00:00");
  // When a header is repeated in the answer, the last value is the one kept.
  EXPECT_EQ(cliente.CabeceraRespuesta("X-Repetida"), "segunda");
  EXPECT_EQ(cliente.CabeceraRespuesta("X-No-Existe"), "");
  // The next answer starts afresh.
  cliente.Get(Url("/eco"));
  EXPECT_EQ(cliente.CabeceraRespuesta("Ultima-Modificacion-DML"), "");
  EXPECT_EQ(cliente.CabeceraRespuesta("content-type"), "application/json");
}

TEST_F(ClienteHttpTest, ConexionRechazadaLanzaYDejaEstadoCero) {
  // A bound socket that never listens: connecting to it is refused at once.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
  socklen_t largo = sizeof dir;
  // The port was left at zero for bind(), so the system picked a free one; getsockname() tells
  // which, in network byte order, hence the ntohs() below.
  getsockname(s, reinterpret_cast<sockaddr*>(&dir), &largo);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(dir.sin_port)) + "/eco";

  TClienteHttp cliente;
  cliente.Get(Url("/cabeceras"));  // a previous answer that must not survive
  ASSERT_EQ(cliente.Estado(), 200);
  // A try block instead of EXPECT_THROW, because the message is checked too: it has to say that
  // the connection failed, not something else.
  try {
    cliente.Get(url);
    ADD_FAILURE() << "no lanzó";
  } catch (const EClienteHttp& e) {
    EXPECT_NE(e.Message().find("Couldn't connect"), std::string::npos) << e.Message();
  }
  // Closed only after the request: while the socket is bound, no other program can take the port
  // and accept the connection.
  close(s);
  EXPECT_TRUE(cliente.SinEnviar()) << "a refused connection sent nothing";
  EXPECT_EQ(cliente.Estado(), 0);
  EXPECT_EQ(cliente.Razon(), "");
  EXPECT_EQ(cliente.Cuerpo(), "");
  EXPECT_EQ(cliente.CabeceraRespuesta("X-Repetida"), "");
}

TEST_F(ClienteHttpTest, TiempoDeLecturaAgotadoLanza) {
  TClienteHttp cliente;
  // The limit of 300 is well below the 2000 asked of the server, so the client gives up first.
  // SinEnviar() must then be false, unlike after a refused connection, because repeating the
  // request could make the peer act twice.
  cliente.TiempoLecturaEscritura = 300;
  try {
    cliente.Get(Url("/lento/2000"));
    ADD_FAILURE() << "no lanzó";
  } catch (const EClienteHttp& e) {
    EXPECT_NE(e.Message().find("timed out"), std::string::npos) << e.Message();
  }
  EXPECT_FALSE(cliente.SinEnviar()) << "the request left: the peer may have acted on it";
  EXPECT_EQ(cliente.Estado(), 0);
}

TEST_F(ClienteHttpTest, SoloAdmiteHttpYHttps) {
  // The port of the running server is used, so a refusal cannot be put down to nobody listening
  // there.
  const std::string puerto = std::to_string(servidor_->Puerto());
  for (const std::string& url : std::vector<std::string>{"file:///etc/hostname", "ftp://127.0.0.1:" + puerto + "/", "dict://127.0.0.1:" + puerto + "/x",
                                "gopher://127.0.0.1:" + puerto + "/"}) {
    SCOPED_TRACE(url);
    TClienteHttp cliente;
    // Refused before any connection is made, not by a failed exchange.
    try {
      cliente.Get(url);
      ADD_FAILURE() << "no lanzó";
    } catch (const EClienteHttp& e) {
      EXPECT_NE(e.Message().find("not supported"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(cliente.Estado(), 0);
    EXPECT_EQ(cliente.Cuerpo(), "");
  }
}

TEST(ClienteHttpTls, VerificaElCertificadoYElNombreDelServidor) {
  const std::string carpeta = CarpetaDePrueba();
  const std::string cert = carpeta + "/cert.pem", clave = carpeta + "/clave.pem";
  // The certificate is self-signed, so the same file serves as the trusted authority below. It
  // names only the address 127.0.0.1. The openssl program must be installed for this test to pass.
  ASSERT_EQ(EjecutarPrograma({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1", "-days", "2", "-keyout", clave, "-out", cert}),
            0);
  ServidorEco servidor(cert, clave);

  TClienteHttp confiado;
  confiado.CertificadosCA = cert;
  confiado.Post(servidor.Url("/eco", "https"), "hola");
  EXPECT_EQ(confiado.Estado(), 200);
  EXPECT_EQ(ordered_json::parse(confiado.Cuerpo())["cuerpo"], "hola");

  // Without the certificate among the trusted ones, the peer is refused.
  TClienteHttp sinCA;
  EXPECT_THROW(sinCA.Get(servidor.Url("/eco", "https")), EClienteHttp);
  EXPECT_EQ(sinCA.Estado(), 0);

  // A trusted certificate for another name is refused too.
  TClienteHttp otroNombre;
  otroNombre.CertificadosCA = cert;
  // localhost is not among the names in the certificate, so trusting its issuer is not enough to
  // be accepted.
  EXPECT_THROW(otroNombre.Get("https://localhost:" + std::to_string(servidor.Puerto()) + "/eco"), EClienteHttp);
}

TEST(ClienteHttpCodificar, CodificaTodoMenosLosNoReservados) {
  // Encoding goes byte by byte with capital hex digits: "ñ" is C3 B1 in UTF-8 and gives %C3%B1. A
  // space becomes %20 and not a plus sign, and a NUL is encoded like other bytes instead of ending
  // the text.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"", ""},
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a b", "a%20b"},
      {"{\"where\":{\"id\":1}}", "%7B%22where%22%3A%7B%22id%22%3A1%7D%7D"},
      {"a+b=c&d/e?f#g%", "a%2Bb%3Dc%26d%2Fe%3Ff%23g%25"},
      {"ñ", "%C3%B1"},
      {std::string("\0\n\xff", 3), "%00%0A%FF"},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(TClienteHttp::CodificarURL(texto), esperado) << texto;
}

}  // namespace
