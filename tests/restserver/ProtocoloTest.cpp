// The wire of the local server: the answer's exact head, keep-alive and
// closing, the request forms it accepts and the ones it drops, the body as
// the router sees it; and the same through libcurl.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "restserver/ServidorHTTPPrueba.h"

namespace {

// The order matters: the tests compare these four lines by position with the header lines of the
// answer.
const std::vector<std::string> kCORS = {
    "Access-Control-Allow-Origin: *",
    "Access-Control-Allow-Methods: GET, POST, PATCH, PUT, DELETE, OPTIONS",
    "Access-Control-Allow-Headers: Origin, Content-Type, X-Auth-Token, Authorization, X-Device-Fingerprint, "
    "X-Encryption-Version, X-Device-Mac, X-HTTP-Mode",
    "Access-Control-Max-Age: 86400"};
// Checks the form of the whole header line, not that the date is right.
const std::regex kFecha(R"(Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT)");
// The line break at the end belongs to the body, and the timestamp carries neither fraction nor
// zone.
const std::regex kSalud(R"(\{"status":"ok","timestamp":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d"\}\n)");

class Protocolo : public ServidorHTTPPrueba {};

TEST_F(Protocolo, LaSaludEnHTTP11LlevaCadaLineaEnSuOrdenYLaConexionSigue) {
  ClienteCrudo c(puerto_);
  ASSERT_TRUE(c.Escribir(Get("/api/health")));
  const TRespuestaCruda r = c.Respuesta();
  ASSERT_TRUE(r.Completa);
  EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
  // One content type, the four CORS lines at 1 to 4, then length, date and server at 5, 6 and 7.
  ASSERT_EQ(r.Cabeceras.size(), 8u);
  EXPECT_EQ(r.Cabeceras[0], "Content-type: application/json");
  for (size_t i = 0; i < kCORS.size(); ++i) EXPECT_EQ(r.Cabeceras[1 + i], kCORS[i]);
  // The declared length includes the final line break that kSalud demands.
  EXPECT_EQ(r.Cabeceras[5], "Content-length: " + std::to_string(r.Cuerpo.size()));
  EXPECT_TRUE(std::regex_match(r.Cabeceras[6], kFecha)) << r.Cabeceras[6];
  EXPECT_EQ(r.Cabeceras[7], "Server: Kestrova");
  EXPECT_TRUE(std::regex_match(r.Cuerpo, kSalud)) << r.Cuerpo;
  // No Connection header: the same connection serves the next request.
  ASSERT_TRUE(c.Escribir(Get("/health")));
  const TRespuestaCruda otra = c.Respuesta();
  EXPECT_EQ(otra.Estado, "HTTP/1.1 200 OK");
  EXPECT_TRUE(std::regex_match(otra.Cuerpo, kSalud));
}

TEST_F(Protocolo, LaConexionSeCierraSoloCuandoElPedidoLoDice) {
  struct Caso {
    std::string pedido, estado;
    bool cierra;
  };
  // Version 1.0 closes without being asked, while 1.1 closes on request, with the header's name
  // and value matched in either case. The status line repeats the protocol version of the request.
  const std::vector<Caso> casos = {
      {"GET /api/health HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK", true},
      {"GET /api/health HTTP/1.1\r\nconnection: CLOSE\r\n\r\n", "HTTP/1.1 200 OK", true},
      {"GET /api/health HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 200 OK", true},
      // Without the blank after the colon the header is not recognised.
      {"GET /api/health HTTP/1.1\r\nConnection:close\r\n\r\n", "HTTP/1.1 200 OK", false},
      {"GET /api/health HTTP/1.1\r\nConnection: keep-alive\r\n\r\n", "HTTP/1.1 200 OK", false},
  };
  for (const Caso& k : casos) {
    ClienteCrudo c(puerto_);
    ASSERT_TRUE(c.Escribir(k.pedido));
    const TRespuestaCruda r = c.Respuesta();
    EXPECT_EQ(r.Estado, k.estado) << k.pedido;
    EXPECT_EQ(r.Cabecera("Connection: close").empty(), !k.cierra) << k.pedido;
    // A connection that stays open can be shown only by waiting the time out, so that case gets a
    // short wait; an expected close gets a generous one.
    EXPECT_EQ(c.CerradaPorElServidor(k.cierra ? 5s : 500ms), k.cierra) << k.pedido;
  }
}

// The sequence 200, 401, 200 on one socket shows two things: an accepted token is not remembered
// for the next request, and a refusal does not close the connection.
TEST_F(Protocolo, CadaPedidoDeUnaConexionSeJuzgaPorSuPropiaAutorizacion) {
  RegistrarManejadorGET("productos", [](TTCPHttpThrd&, TListaConsulta&) { return std::string("[]"); });
  const std::string token = Token();
  ClienteCrudo c(puerto_);
  ASSERT_TRUE(c.Escribir(Get("/api/productos", "Authorization: Bearer " + token + "\r\n")));
  EXPECT_EQ(c.Respuesta().Cuerpo, "[]\n");
  ASSERT_TRUE(c.Escribir(Get("/api/productos")));
  EXPECT_EQ(c.Respuesta().Estado, "HTTP/1.1 401 Unauthorized");
  ASSERT_TRUE(c.Escribir(Get("/api/productos", "Authorization: Bearer " + token + "\r\n")));
  EXPECT_EQ(c.Respuesta().Estado, "HTTP/1.1 200 OK");
}

TEST_F(Protocolo, OptionsYOtrosMetodosContestanVacioConLasLineasCORS) {
  // The loop variable is a std::string so that the + below joins text; the list itself holds plain
  // character pointers.
  for (const std::string metodo : {"OPTIONS", "PUT", "DELETE", "PATCH", "HEAD"}) {
    const TRespuestaCruda r = Pedir(metodo + " /api/productos HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK") << metodo;
    // One line fewer than the health answer, as there is no Content-type. The CORS lines therefore
    // start at 0 and the length sits at 4. No token is sent, although a GET of the same path
    // without one gets 401.
    ASSERT_EQ(r.Cabeceras.size(), 7u) << metodo;
    EXPECT_EQ(r.Cabeceras[0], kCORS[0]);
    EXPECT_EQ(r.Cabeceras[4], "Content-length: 0");
    EXPECT_EQ(r.Cabeceras[6], "Server: Kestrova");
    EXPECT_TRUE(r.Cuerpo.empty());
  }
}

TEST_F(Protocolo, LosPedidosMalFormadosCierranSinRespuesta) {
  // In order: a protocol word that is not HTTP, an empty line, a method without a path, and a line
  // of blanks.
  for (const std::string pedido : {"GET /api/health FOO/1.1\r\n\r\n", "\r\n", "GET\r\n\r\n", "   \r\n"}) {
    ClienteCrudo c(puerto_);
    ASSERT_TRUE(c.Escribir(pedido));
    EXPECT_TRUE(c.CerradaPorElServidor()) << pedido;
    // Looked at after the close, so not a single byte was sent before it.
    EXPECT_TRUE(c.Pendiente().empty()) << pedido;
  }
}

TEST_F(Protocolo, SinPalabraDeProtocoloNoHayCabecerasYLaConexionSigue) {
  ClienteCrudo c(puerto_);
  ASSERT_TRUE(c.Escribir("GET /api/permisos\r\n"));
  // The status line starts with the blank that would follow the protocol word, and the body comes
  // right after it with no empty line between. That is why the raw bytes are compared.
  EXPECT_EQ(c.Crudo(1s), " 200 OK\r\n{\"productos\":true,\"inventario\":true,\"cierremesa\":true}\n");
  ASSERT_TRUE(c.Escribir("GET /api/permisos\r\n"));
  EXPECT_EQ(c.Crudo(1s).substr(0, 9), " 200 OK\r\n");
}

TEST_F(Protocolo, ElCuerpoLlegaAlRouterConSaltosDeLinea) {
  std::vector<std::string> recibidos;
  RegistrarManejadorPOST("pedidosmesas", [&](TTCPHttpThrd&, const std::string& cuerpo) {
    recibidos.push_back(cuerpo);
    return std::string("{\"ok\":1}");
  });
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  const TRespuestaCruda r = Pedir(Post("/api/pedidosmesas", "{\r\n\"a\": 1\r\n}\r\n", auth));
  EXPECT_EQ(r.Cuerpo, "{\"ok\":1}\n");
  Pedir(Post("/api/pedidosmesas", "{\"b\": 2}", auth));
  Pedir(Post("/api/pedidosmesas", "{\"c\":\r3}", auth));
  // CRLF and a lone CR both reach the handler as "\n", and a final "\n" is added where it is
  // lacking: "{\"b\": 2}" gains one, while the first body already ends in one and gains none.
  EXPECT_EQ(recibidos, (std::vector<std::string>{"{\n\"a\": 1\n}\n", "{\"b\": 2}\n", "{\"c\":\n3}\n"}));
  // Empty text stays empty instead of becoming one blank line, and inner blank lines survive.
  EXPECT_EQ(TextoComoLineas(""), "");
  EXPECT_EQ(TextoComoLineas("a\n\nb"), "a\n\nb\n");
}

// libcurl's view: a keep-alive client reuses the connection, a JSON POST
// reaches the login.
size_t Acumular(char* p, size_t t, size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(p, t * n);
  return t * n;
}

TEST_F(Protocolo, ConLibcurlLaSaludYElLoginPorUnaMismaConexion) {
  CURL* curl = curl_easy_init();
  ASSERT_NE(curl, nullptr);
  std::string cuerpo, cabeza;
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Acumular);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &cuerpo);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Acumular);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &cabeza);
  const std::string base = "http://127.0.0.1:" + std::to_string(puerto_);
  curl_easy_setopt(curl, CURLOPT_URL, (base + "/api/health").c_str());
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  long codigo = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
  EXPECT_EQ(codigo, 200);
  EXPECT_TRUE(std::regex_match(cuerpo, kSalud)) << cuerpo;
  EXPECT_NE(cabeza.find("HTTP/1.1 200 OK\r\n"), std::string::npos);

  // Acumular appends, so without this the login answer would follow the health body and fail to
  // parse.
  cuerpo.clear();
  // libcurl keeps the pointer to this list and does not copy it, so it is freed only after the
  // last transfer.
  curl_slist* tipo = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, tipo);
  curl_easy_setopt(curl, CURLOPT_URL, (base + "/api/login").c_str());
  // Setting the fields also turns the request into a POST. The data is not copied, which is fine
  // for a literal.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, R"({"usuario":"mozo1","password":"1234"})");
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  // Starts at -1 so that a failed query cannot pass for the expected 0, which means that the last
  // transfer opened no connection.
  long nuevas = -1;
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &nuevas);
  EXPECT_EQ(nuevas, 0) << "the second request opened a new connection";
  const auto j = nlohmann::json::parse(cuerpo);
  EXPECT_EQ(j["id"].get<std::string>().size(), 32u);
  EXPECT_EQ(j["userId"], "V1");
  curl_slist_free_all(tipo);
  curl_easy_cleanup(curl);
  // The server's own count confirms the reuse from the other side.
  EXPECT_EQ(servidor_->ConexionesAtendidas(), 1u);
}

}  // namespace
