// The route table: what decides the key, the query list and its logging, the
// allow-lists, the rows that answer without a handler, the single-table
// route, and the error answer of the GET API.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "restserver/ServidorHTTPPrueba.h"

namespace {

class Rutas : public ServidorHTTPPrueba {};

// Plain functions on text, so no server is started. The key is the last path segment,
// percent-decoded, with query and fragment cut off.
TEST(RutasHTTP, ClaveConsultaYRegistroDeUnaURI) {
  struct Caso {
    std::string uri, clave;
    std::vector<std::pair<std::string, std::string>> consulta;
  };
  // In "a=1&&b=&c" the empty piece between the two "&" is dropped, while "b=" and "c" both give an
  // empty value. A broken escape such as "%zz%4" is kept as written instead of being rejected.
  const std::vector<Caso> casos = {
      {"/api/productos", "productos", {}},
      {"/productos?fecha=2026-01-01", "productos", {{"fecha", "2026-01-01"}}},
      {"/x/y/productos?a=1&&b=&c", "productos", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"/api/mesa%2Dwebsocket", "mesa-websocket", {}},
      // Decoded after the split: an encoded "&" stays inside its value.
      {"/api/clientes?q=a%26b%3Dc&x=%20", "clientes", {{"q", "a&b=c"}, {"x", " "}}},
      {"/api/pedidos?id=5#frag", "pedidos", {{"id", "5"}}},
      {"/", "", {}},
      {"health", "health", {}},
      {"/api/x?bad=%zz%4", "x", {{"bad", "%zz%4"}}},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(ClaveDeRuta(c.uri), c.clave) << c.uri;
    EXPECT_EQ(ListaDeConsulta(c.uri).Pares, c.consulta) << c.uri;
  }
  // A pair without "=" is kept with an empty value and remembered as such.
  EXPECT_EQ(ListaDeConsulta("/x/y/productos?a=1&&b=&c").SinIgual, std::vector<std::string>{"c"});
  // Names are compared without regard to case. Valor returns the first match, "1" and not "3",
  // while Quitar removes both spellings and leaves x.
  TListaConsulta l = ListaDeConsulta("/p?Param_Codigo=1&x=2&PARAM_CODIGO=3");
  EXPECT_EQ(l.Valor("param_codigo"), "1");
  l.Quitar("param_codigo");
  EXPECT_EQ(l.Pares, (std::vector<std::pair<std::string, std::string>>{{"x", "2"}}));
  // Quitar must also clear the name from SinIgual, or a removed parameter would still be
  // remembered there.
  TListaConsulta sin = ListaDeConsulta("/p?param_codigo&x");
  sin.Quitar("PARAM_CODIGO");
  EXPECT_EQ(sin.SinIgual, std::vector<std::string>{"x"});

  // Just the value is replaced: the name keeps its spelling, and harmless parameters such as fecha
  // stay readable in the log. Matching ignores case, as Token and PARAM_CODIGO show below.
  EXPECT_EQ(URIParaRegistro("/api/productos?param_idvendedor=V1&param_codigo=1234&passwordHash=abc&fecha=1"),
            "/api/productos?param_idvendedor=V1&param_codigo=***&passwordHash=***&fecha=1");
  EXPECT_EQ(URIParaRegistro("/api/x?access_token=zz&Token=yy&PARAM_CODIGO=9"),
            "/api/x?access_token=***&Token=***&PARAM_CODIGO=***");
  EXPECT_EQ(URIParaRegistro("/api/health"), "/api/health");
}

TEST(RutasHTTP, LasListasComparanSinElPrefijoApiYConMayusculas) {
  EXPECT_TRUE(EsRutaGETPermitida("productos"));
  EXPECT_TRUE(EsRutaGETPermitida("Productos"));
  // Case counts here, unlike in parameter names: "productos" and "Productos" pass, all capitals
  // does not.
  EXPECT_FALSE(EsRutaGETPermitida("PRODUCTOS"));
  EXPECT_TRUE(EsRutaGETPermitida("buscarEmpresaPorDominio"));
  // The lists hold bare keys, so one that still carries the prefix is refused.
  EXPECT_FALSE(EsRutaGETPermitida("api/health"));
  EXPECT_TRUE(EsRutaPOSTPermitida("recibir-comanda"));
  EXPECT_TRUE(EsRutaPOSTPermitida("crear-venta"));
  EXPECT_FALSE(EsRutaPOSTPermitida("health"));
  // Every row of both tables is reachable through its allow-list.
  for (const auto& r : TablaGET()) EXPECT_TRUE(EsRutaGETPermitida(r.Clave)) << r.Clave;
  for (const auto& r : TablaPOST()) EXPECT_TRUE(EsRutaPOSTPermitida(r.Clave)) << r.Clave;
}

TEST_F(Rutas, CadaPedidoLlegaASuRespuesta) {
  RegistrarManejadorGET("productos", [](TTCPHttpThrd&, TListaConsulta&) { return std::string("[\"p\"]"); });
  // The handler echoes iMesa, which shows what the router took from the path: "/7" gives 7 and
  // "/abc" gives 0.
  RegistrarManejadorGET("mesa-websocket",
                        [](TTCPHttpThrd& h, TListaConsulta&) { return "{\"mesa\":" + std::to_string(h.iMesa) + "}"; });
  RegistrarManejadorGET("mesas-websocket", [](TTCPHttpThrd&, TListaConsulta&) { return std::string("[1]"); });
  RegistrarManejadorPOST("productos", [](TTCPHttpThrd&, const std::string&) { return std::string("{\"ok\":1}"); });
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  struct Caso {
    std::string pedido;
    std::string estado, cuerpo;
    bool json;  // carries "Content-type: application/json"
  };
  // Unknown keys, wrong case and other methods get 200 with an empty body and no JSON type, not a
  // 404. A POST answer lacks the JSON type even when its body is JSON. Rows written without auth,
  // such as permisos or panelmesas, answer without a token.
  const std::vector<Caso> casos = {
      {Get("/api/productos", auth), "HTTP/1.1 200 OK", "[\"p\"]\n", true},
      {Get("/productos", auth), "HTTP/1.1 200 OK", "[\"p\"]\n", true},
      {Get("/x/productos", auth), "HTTP/1.1 200 OK", "[\"p\"]\n", true},
      {Get("/Empresas/buscarEmpresaPorDominio"), "HTTP/1.1 200 OK", "", true},
      {Get("/api/desconocida", auth), "HTTP/1.1 200 OK", "", false},
      {Get("/api/PRODUCTOS", auth), "HTTP/1.1 200 OK", "", false},
      {"PUT /api/productos HTTP/1.1\r\n" + auth + "\r\n", "HTTP/1.1 200 OK", "", false},
      {"DELETE /api/productos HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK", "", false},
      {Post("/api/desconocida", "{}", auth), "HTTP/1.1 200 OK", "", false},
      {Post("/api/productos", "{}", auth), "HTTP/1.1 200 OK", "{\"ok\":1}\n", false},
      {Get("/api/mesa-websocket/abc"), "HTTP/1.1 200 OK", "{\"mesa\":0}\n", false},
      {Get("/api/mesa-websocket/7"), "HTTP/1.1 200 OK", "{\"mesa\":7}\n", false},
      {Get("/api/mesas-websocket"), "HTTP/1.1 200 OK", "[1]\n", false},
      {Get("/api/permisos"), "HTTP/1.1 200 OK", "{\"productos\":true,\"inventario\":true,\"cierremesa\":true}\n",
       true},
      // Listed rows whose handler is not registered answer empty.
      {Get("/api/listaprecios"), "HTTP/1.1 200 OK", "", true},
      {Get("/api/clientes", auth), "HTTP/1.1 200 OK", "", true},
      {Get("/api/panelmesas"), "HTTP/1.1 200 OK", "[]\n", true},
  };
  for (const Caso& c : casos) {
    const TRespuestaCruda r = Pedir(c.pedido);
    EXPECT_EQ(r.Estado, c.estado) << c.pedido;
    EXPECT_EQ(r.Cuerpo, c.cuerpo) << c.pedido;
    // Cabecera gives an empty text when the line is absent, so emptiness has to be the opposite of
    // json.
    EXPECT_EQ(r.Cabecera("Content-type: application/json").empty(), !c.json) << c.pedido;
  }
}

TEST_F(Rutas, UnErrorDeLaAPIGETContesta500YLaConexionSigue) {
  // The text mixes quotes, a backslash, a line break and an accented letter, so that a message
  // pasted into the JSON without escaping would break it.
  RegistrarManejadorGET("clientegenerico", [](TTCPHttpThrd&, TListaConsulta&) -> std::string {
    throw Exception("falló \"la\" consulta \\ de\nclientes");
  });
  // A standard exception, to show that types outside the program's own Exception class are also
  // caught and named.
  RegistrarManejadorGET("comentarios", [](TTCPHttpThrd&, TListaConsulta&) -> std::string {
    throw std::out_of_range("fuera");
  });
  ClienteCrudo c(puerto_);
  ASSERT_TRUE(c.Escribir(Get("/api/clientegenerico")));
  TRespuestaCruda r = c.Respuesta();
  EXPECT_EQ(r.Estado, "HTTP/1.1 500 Internal Server Error");
  // Compared as text, which fixes field order and spacing too; parsing alone would not notice a
  // change in either.
  EXPECT_EQ(r.Cuerpo,
            "{\"error\": \"internal_server_error\", \"message\": \"falló \\\"la\\\" consulta \\\\ de\\nclientes\", "
            "\"endpoint\": \"clientegenerico\", \"class\": \"Exception\"}\n");
  ASSERT_TRUE(nlohmann::json::accept(r.Cuerpo));
  ASSERT_TRUE(c.Escribir(Get("/api/comentarios")));
  r = c.Respuesta();
  EXPECT_EQ(nlohmann::json::parse(r.Cuerpo)["class"], "std::out_of_range");
  EXPECT_TRUE(AlgunaLineaCon("ERROR en endpoint comentarios: std::out_of_range - fuera"));
  // Two errors in a row on this socket, and it still serves the next request.
  ASSERT_TRUE(c.Escribir(Get("/api/health")));
  EXPECT_EQ(c.Respuesta().Estado, "HTTP/1.1 200 OK");
}

// Three outcomes: an exception in an ordinary handler closes the connection without a byte, one in
// crear-venta becomes a 500 with a JSON message, and an empty result becomes a 500 as well.
TEST_F(Rutas, UnErrorDeUnManejadorPOSTCortaLaConexionSalvoEnCrearVenta) {
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  RegistrarManejadorPOST("movcaja", [](TTCPHttpThrd&, const std::string&) -> std::string {
    throw Exception("no se grabó");
  });
  RegistrarManejadorPOST("crear-venta", [](TTCPHttpThrd&, const std::string&) -> std::string {
    throw Exception("sin caja");
  });
  RegistrarManejadorPOST("enviarPedido", [](TTCPHttpThrd&, const std::string&) { return std::string(); });
  {
    // The raw client is used because there is no answer to read here, just the close.
    ClienteCrudo c(puerto_);
    ASSERT_TRUE(c.Escribir(Post("/api/movcaja", "{}", auth)));
    EXPECT_TRUE(c.CerradaPorElServidor());
    EXPECT_TRUE(c.Pendiente().empty());
  }
  TRespuestaCruda r = Pedir(Post("/api/crear-venta", "{}", auth));
  EXPECT_EQ(r.Estado, "HTTP/1.1 500 Internal Server Error");
  EXPECT_EQ(r.Cuerpo, "{\"error\": true, \"mensaje\": \"Error procesando venta: sin caja\"}\n");
  EXPECT_TRUE(AlgunaLineaCon("Error en crear-venta: sin caja"));
  EXPECT_EQ(Pedir(Post("/api/enviarPedido", "{}", auth)).Estado, "HTTP/1.1 500 Internal Server Error");
}

TEST_F(Rutas, LaImpresionDeVentasSoloConElPermisoDeCobrarTicket) {
  // The handler returns "{}" on purpose: an empty result would give a 500 by itself and hide
  // whether the permission caused it.
  RegistrarManejadorPOST("impresionventas", [](TTCPHttpThrd&, const std::string&) { return std::string("{}"); });
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  LocalPOS.PermitirCobrarTicket = false;
  TRespuestaCruda r = Pedir(Post("/api/impresionventas", "{}", auth));
  EXPECT_EQ(r.Estado, "HTTP/1.1 500 Internal Server Error");
  EXPECT_TRUE(r.Cuerpo.empty());
  // The permission is read at each request, so the same token works as soon as the flag changes.
  LocalPOS.PermitirCobrarTicket = true;
  EXPECT_EQ(Pedir(Post("/api/impresionventas", "{}", auth)).Cuerpo, "{}\n");
}

TEST_F(Rutas, ElRegistroDelPedidoNoMuestraCodigosNiTokens) {
  RegistrarManejadorGET("productos", [](TTCPHttpThrd&, TListaConsulta&) { return std::string("[]"); });
  // The same token travels in the query and in the header, so a leak from either one would show up
  // in the log.
  const std::string token = Token();
  Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=1234&passwordHash=s3cr3t&token=" + token,
            "Authorization: Bearer " + token + "\r\n"));
  // The seller id stays visible and the code is masked, so the line is still of use for tracing a
  // request.
  EXPECT_TRUE(AlgunaLineaCon(" Solictud HTTP: /api/productos?param_idvendedor=V1&param_codigo=***"));
  EXPECT_TRUE(AlgunaLineaCon("REST API: REQUEST URI:/api/productos?"));
  // These search for the values themselves, so a leak is found whatever line or parameter name it
  // appears under.
  NingunaLineaCon("1234");
  NingunaLineaCon("s3cr3t");
  NingunaLineaCon(token);
}

}  // namespace
