// Who the API lets in: bearer tokens, the device whitelist, the seller
// pairing pair (query or body), the seller login, the POST rows, and the
// guard that refuses an address after ten wrong secrets.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "restserver/ServidorHTTPPrueba.h"

namespace {

// Compared as a whole against the body of each 401, so spacing, member order and the closing
// newline all count.
const std::string kNoAutorizado = "{\"error\": \"unauthorized\", \"message\": \"Authentication required\"}\n";

// The fixture adds two things to the server it inherits: a GET handler that exposes what reached
// it, and a clock that can be pushed forward. The tests drive the server with raw requests and
// read back the status line, the body and the count of handler calls.
class Autenticacion : public ServidorHTTPPrueba {
 protected:
  // The productos handler shows the query list it was given.
  void ProductosMuestraLaConsulta() {
    // The body repeats the pairs in the order received, so one comparison shows which parameters
    // got through and how they were ordered. The handler returns no newline; the "\n" the tests
    // expect at the end comes from the server.
    RegistrarManejadorGET("productos", [this](TTCPHttpThrd&, TListaConsulta& c) {
      ++llamadas_;
      nlohmann::ordered_json j = nlohmann::ordered_json::object();
      for (const auto& [n, v] : c.Pares) j[n] = v;
      return j.dump();
    });
  }
  // Moves the clock of tokens and of the guard.
  void AdelantarReloj(std::chrono::seconds s) {
    // Advances add up: 59 s and then 2 s put the clock 61 s ahead. The lambda reads the offset on
    // each call and adds it to the real clock, so time keeps running from the new point instead of
    // being frozen.
    corrimiento_ += s;
    EstablecerRelojAutenticacion([this] { return TRelojAutenticacion::now() + corrimiento_; });
  }
  // Runs of the counting handlers; 0 after a refused request proves the refusal came before the
  // handler.
  int llamadas_ = 0;
  std::chrono::seconds corrimiento_{0};
};

TEST(AutenticacionHTTP, ElTokenYLaDireccionSeLeenDeSusCabeceras) {
  struct Caso {
    std::vector<std::string> cabeceras;
    std::string token, mac;
  };
  // The two headers follow different rules. The name Authorization must match in case, while
  // X-Device-Mac matches in any case. Blanks around both values are dropped, the case of the
  // address is kept ("aa:Bb"), and a longer name such as X-Device-Macs is not taken as a match.
  const std::vector<Caso> casos = {
      {{"Authorization: Bearer  tok "}, "tok", ""},
      {{"Authorization: Bearer abc\t"}, "abc", ""},
      {{"authorization: Bearer tok"}, "", ""},
      {{"Authorization: Basic eDp5"}, "", ""},
      // Only the first Authorization line counts.
      {{"Authorization: Basic eDp5", "Authorization: Bearer tok"}, "", ""},
      {{"X-Device-Mac: AA:BB"}, "", "AA:BB"},
      {{"x-device-mac:   aa:Bb  ", "X-Device-Mac: CC"}, "", "aa:Bb"},
      {{"X-Device-Macs: AA"}, "", ""},
  };
  for (const Caso& c : casos) {
    // Both readers run on every row, so a row written for one header also checks that the other
    // reader finds nothing in it.
    EXPECT_EQ(ObtenerBearerToken(c.cabeceras), c.token) << c.cabeceras[0];
    EXPECT_EQ(ObtenerMacDispositivo(c.cabeceras), c.mac) << c.cabeceras[0];
  }
}

TEST(AutenticacionHTTP, LasCadenasAleatoriasUsanTodoElAlfabetoYNoSeRepiten) {
  const std::string a = GenerarCadenaAleatoria(32), b = GenerarCadenaAleatoria(32);
  EXPECT_TRUE(std::regex_match(a, std::regex("[A-Za-z0-9]{32}"))) << a;
  EXPECT_NE(a, b);
  std::map<char, int> veces;
  // The sample is 62 * 400 = 24800 characters. The map gains a key only when a character appears,
  // so its size is the number of distinct characters drawn.
  for (char c : GenerarCadenaAleatoria(62 * 400)) ++veces[c];
  EXPECT_EQ(veces.size(), 62u);
  // Each character near its share of 400 (a biased modulo would give the
  // first eight characters about a quarter more).
  for (const auto& [c, n] : veces) EXPECT_LT(n, 560) << c;
}

TEST_F(Autenticacion, UnTokenVencidoSeRechazaYSeQuitaDeLaLista) {
  // The third argument is a lifetime in milliseconds: after the 2 s jump below, the token of 1000
  // has expired and the one of 120000 is still good.
  RegistrarAuthToken("viejo", "V1", 1000);
  RegistrarAuthToken("nuevo", "V1", 120000);
  EXPECT_TRUE(ValidarAuthToken("viejo"));
  AdelantarReloj(2s);
  EXPECT_TRUE(ValidarAuthToken("nuevo"));
  EXPECT_EQ(CantidadAuthTokens(), 2u) << "entries before a match are not examined";
  // Looking up the live token left the expired one stored, hence the count of 2 above. Asking for
  // the expired one refuses it and removes it in the same call, which brings the count to 1.
  EXPECT_FALSE(ValidarAuthToken("viejo"));
  EXPECT_EQ(CantidadAuthTokens(), 1u);
  // The empty token matches nothing, and letter case matters: "NUEVO" is not "nuevo".
  EXPECT_FALSE(ValidarAuthToken(""));
  EXPECT_FALSE(ValidarAuthToken("NUEVO"));
  ProductosMuestraLaConsulta();
  EXPECT_EQ(Pedir(Get("/api/productos", "Authorization: Bearer viejo\r\n")).Cuerpo, kNoAutorizado);
  EXPECT_EQ(Pedir(Get("/api/productos", "Authorization: Bearer nuevo\r\n")).Estado, "HTTP/1.1 200 OK");
}

TEST_F(Autenticacion, SinCredencialesLaAPIContesta401) {
  ProductosMuestraLaConsulta();
  // No header, a header name in the wrong case, a token nobody registered and a device not in the
  // whitelist all end in the same 401. Four requests stay below the ten failures that would make
  // the guard refuse the address for its own reason.
  for (const std::string cab : {"", "authorization: Bearer x\r\n", "Authorization: Bearer otro\r\n",
                                "X-Device-Mac: 00:11\r\n"}) {
    const TRespuestaCruda r = Pedir(Get("/api/productos", cab));
    EXPECT_EQ(r.Estado, "HTTP/1.1 401 Unauthorized") << cab;
    EXPECT_EQ(r.Cuerpo, kNoAutorizado) << cab;
    EXPECT_EQ(r.Cabecera("Content-type: "), "Content-type: application/json");
  }
  EXPECT_EQ(llamadas_, 0);
}

TEST_F(Autenticacion, ElParDeEmparejamientoDeLaConsultaAutenticaYNoLlegaAlManejador) {
  ProductosMuestraLaConsulta();
  // The names of the pair are matched in any case (PARAM_CODIGO), and both are taken out before
  // the handler runs. The parameters around them keep their values and order.
  TRespuestaCruda r = Pedir(Get("/api/productos?fecha=2026&param_idvendedor=V1&PARAM_CODIGO=1234&activo=T"));
  EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
  EXPECT_EQ(r.Cuerpo, "{\"fecha\":\"2026\",\"activo\":\"T\"}\n");
  // Also when a token already let the request in.
  r = Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=0000", "Authorization: Bearer " + Token() + "\r\n"));
  EXPECT_EQ(r.Cuerpo, "{}\n");
  EXPECT_EQ(Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=9999")).Cuerpo, kNoAutorizado);
  // Decoded, the code is 1234' OR '1'='1. It has to be handled as plain data; pasted into a
  // condition it would turn a wrong code into a match.
  EXPECT_EQ(Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=1234%27%20OR%20%271%27=%271")).Cuerpo,
            kNoAutorizado);
}

TEST_F(Autenticacion, SoloUnVendedorActivoYNoBorradoEmpareja) {
  struct Caso {
    std::string id, codigo;
    bool acepta;
  };
  // The code must belong to the seller named: V1 with the code of V2 fails. The id is case
  // sensitive, the code is compared to its end (12345 is not 1234), and an empty id or code is
  // refused.
  const std::vector<Caso> casos = {
      {"V1", "1234", true},  {"V2", "5678", true},   {"V1", "5678", false}, {"v1", "1234", false},
      {"V1", "12345", false}, {"V1", "", false},     {"", "1234", false},   {"V3", "1111", false},
      {"V4", "2222", false}, {"V5", "", false},      {"X", "1234", false},  {"V1' OR '1'='1", "1234", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(ValidarCodigoEmparejamiento(c.id, c.codigo), c.acepta) << c.id << "/" << c.codigo;
}

TEST_F(Autenticacion, ElParFijoDeLaRedLocalSoloConAmbosAjustes) {
  EXPECT_FALSE(ValidarCodigoEmparejamiento("LAN", "4321"));
  // The settings are filled one at a time. With only the seller set the pair is still refused; it
  // works once the code is set too, and sellers from the database keep working beside it.
  LocalPOS.VendedorEmparejamientoLAN = "LAN";
  EXPECT_FALSE(ValidarCodigoEmparejamiento("LAN", "4321"));
  LocalPOS.CodigoEmparejamientoLAN = "4321";
  EXPECT_TRUE(ValidarCodigoEmparejamiento("LAN", "4321"));
  EXPECT_FALSE(ValidarCodigoEmparejamiento("LAN", "4322"));
  EXPECT_TRUE(ValidarCodigoEmparejamiento("V1", "1234"));
  // With the seller setting empty, a plain comparison would find the empty id equal to it and
  // accept the right code. An empty setting must therefore switch the pair off.
  LocalPOS.VendedorEmparejamientoLAN.clear();
  EXPECT_FALSE(ValidarCodigoEmparejamiento("", "4321"));
}

TEST_F(Autenticacion, ElEstadoDelDispositivoDecideMe) {
  // One row for each status the check knows, and "otro" for a status it does not know, which is
  // answered 500 with an empty body. The quotes in the device name below test the escaping in the
  // JSON answer.
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('AA:01', 'pending'), ('AA:02', 'rejected'), "
      "('AA:04', 'otro')");
  Sql("INSERT INTO whitelist (macAddress, device_name, status) VALUES ('AA:03', 'Tablet \"1\"', 'authorized')");
  ProductosMuestraLaConsulta();
  struct Caso {
    std::string mac, estado, cuerpo;
    bool autentica;
  };
  // estado and cuerpo are the answer of /api/me; autentica says whether the same header opens
  // /api/productos. They can differ: a pending device gets 200 from /api/me and still has no
  // access.
  const std::vector<Caso> casos = {
      {"", "HTTP/1.1 401 Unauthorized", "{\"status\": \"unknown\", \"message\": \"Device not registered\"}\n", false},
      {"FF:FF", "HTTP/1.1 401 Unauthorized", "{\"status\": \"unknown\", \"message\": \"Device not registered\"}\n",
       false},
      {"AA:01", "HTTP/1.1 200 OK", "{\"status\": \"pending\", \"message\": \"Device authorization pending\"}\n", false},
      {"AA:02", "HTTP/1.1 403 Forbidden",
       "{\"status\": \"rejected\", \"message\": \"Device has been rejected\", \"rejected_at\": 0}\n", false},
      {"AA:03", "HTTP/1.1 200 OK",
       "{\"status\": \"authorized\", \"message\": \"Device authorized\", \"id\": 0, \"username\": \"Tablet \\\"1\\\"\"}\n",
       true},
      {"aa:03", "HTTP/1.1 401 Unauthorized",
       "{\"status\": \"unknown\", \"message\": \"Device not registered\"}\n", false},
      {"AA:04", "HTTP/1.1 500 Internal Server Error", "", false},
      {"' OR status='authorized", "HTTP/1.1 401 Unauthorized",
       "{\"status\": \"unknown\", \"message\": \"Device not registered\"}\n", false},
  };
  for (const Caso& c : casos) {
    // An empty address sends no header at all, rather than a header with an empty value.
    const std::string cab = c.mac.empty() ? "" : "X-Device-Mac: " + c.mac + "\r\n";
    const TRespuestaCruda me = Pedir(Get("/api/me", cab));
    EXPECT_EQ(me.Estado, c.estado) << c.mac;
    EXPECT_EQ(me.Cuerpo, c.cuerpo) << c.mac;
    EXPECT_EQ(Pedir(Get("/api/productos", cab)).Estado == "HTTP/1.1 200 OK", c.autentica) << c.mac;
  }
  // A valid token wins over a rejected device.
  EXPECT_EQ(Pedir(Get("/api/productos", "X-Device-Mac: AA:02\r\nAuthorization: Bearer " + Token() + "\r\n")).Estado,
            "HTTP/1.1 200 OK");
  // validateLogin runs its login only for a device the check answers 200.
  RegistrarManejadorGET("validateLogin", [](TTCPHttpThrd&, TListaConsulta&) { return std::string("{\"ok\":true}"); });
  // A pending device gets through because its check answers 200. The rejected one gets its 403 and
  // the registered handler does not run.
  EXPECT_EQ(Pedir(Get("/api/validateLogin", "X-Device-Mac: AA:01\r\n")).Cuerpo, "{\"ok\":true}\n");
  EXPECT_EQ(Pedir(Get("/api/validateLogin", "X-Device-Mac: AA:02\r\n")).Estado, "HTTP/1.1 403 Forbidden");
}

TEST_F(Autenticacion, CadaFilaPOSTPideCredencialesAntesDeSuManejador) {
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('AA:03', 'authorized')");
  std::set<std::string> llamadas;
  // Walking the route table itself means a row added later is tested too, and is expected to ask
  // for credentials unless it is named in libre. The key is copied into each lambda because the
  // handler is kept after the loop variable is gone.
  for (const TRutaPOST& r : TablaPOST())
    RegistrarManejadorPOST(r.Clave, [&llamadas, clave = r.Clave](TTCPHttpThrd& h, const std::string&) {
      llamadas.insert(clave);
      h.Estado = 200;
      return std::string("{\"hecho\":true}");
    });
  const std::string token = Token();
  LocalPOS.PermitirCobrarTicket = true;
  for (const TRutaPOST& r : TablaPOST()) {
    // The guests' order route is open: its handler checks the table token.
    // So are the guests' QR payments and payment links (the table token).
    const bool libre = r.Clave == "login" || r.Clave == "register-device" || r.Clave == "enviarPedido" ||
                       r.Clave == "abrirpagompqr" || r.Clave == "consultarpagompqr" ||
                       r.Clave == "generarqrwebjwt" || r.Clave == "generar-qr-pago" ||
                       r.Clave == "validarpagowebjwt" || r.Clave == "validar-pago";
    // Nothing, a device of the whitelist (GET only), a wrong pair.
    for (const std::string& cab : {std::string(), std::string("X-Device-Mac: AA:03\r\n")}) {
      const TRespuestaCruda sin = Pedir(Post("/api/" + r.Clave, "{\"param_idvendedor\":\"V1\",\"param_codigo\":\"0\"}", cab));
      if (!libre) {
        EXPECT_EQ(sin.Estado, "HTTP/1.1 401 Unauthorized") << r.Clave;
        EXPECT_EQ(sin.Cuerpo, kNoAutorizado) << r.Clave;
      }
    }
    // A set counts a route once although two requests were sent. Login is open but expected at 0,
    // because these bodies do not lead it to the registered handler.
    EXPECT_EQ(llamadas.count(r.Clave), libre && r.Clave != "login" ? 1u : 0u) << r.Clave;
    // Each guarded row has just sent two wrong pairs. Without emptying the guard, five rows would
    // add up to ten failures, and the valid credentials that follow would be refused.
    GuardiaIntentos().Vaciar();
    if (libre) continue;
    // A token, the pair in the body (text or number), the pair in the query.
    EXPECT_EQ(Pedir(Post("/api/" + r.Clave, "{}", "Authorization: Bearer " + token + "\r\n")).Cuerpo,
              "{\"hecho\":true}\n")
        << r.Clave;
    // Also checks the path without the /api prefix and a code sent as a JSON number instead of
    // text.
    EXPECT_EQ(Pedir(Post("/" + r.Clave, "{\"param_idvendedor\":\"V1\",\"param_codigo\":1234}")).Cuerpo,
              "{\"hecho\":true}\n")
        << r.Clave;
    // The body is an array, so it has no members to hold the pair; the pair in the query has to be
    // enough.
    EXPECT_EQ(Pedir(Post("/api/" + r.Clave + "?param_idvendedor=V2&param_codigo=5678", "[1,2]")).Cuerpo,
              "{\"hecho\":true}\n")
        << r.Clave;
  }
}

TEST_F(Autenticacion, UnCuerpoPOSTQueNoEsJSONSeRechazaCon415) {
  RegistrarManejadorPOST("pedidosmesas", [this](TTCPHttpThrd&, const std::string&) {
    ++llamadas_;
    return std::string("{}");
  });
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  // The token is valid, so only the content type can cause the refusal. "application/jsonx" shows
  // that beginning with the right type is not enough.
  for (const std::string tipo : {"text/plain", "application/x-www-form-urlencoded", "application/jsonx"}) {
    const TRespuestaCruda r = Pedir(Post("/api/pedidosmesas", "{}", auth, tipo));
    EXPECT_EQ(r.Estado, "HTTP/1.1 415 Unsupported Media Type") << tipo;
  }
  EXPECT_EQ(Pedir(Post("/api/login", "{}", "", "text/plain")).Estado, "HTTP/1.1 415 Unsupported Media Type");
  EXPECT_EQ(llamadas_, 0);
  // Letter case and a charset parameter do not matter. The counter going from 0 to 1 shows that
  // this is the first request to reach the handler.
  EXPECT_EQ(Pedir(Post("/api/pedidosmesas", "{}", auth, "Application/JSON; charset=utf-8")).Cuerpo, "{}\n");
  EXPECT_EQ(llamadas_, 1);
}

TEST_F(Autenticacion, ElLoginDelVendedor) {
  // A failed login is answered 200 with the error in the body, and with the same text for each
  // cause, so the caller cannot tell a wrong user from a wrong code.
  const std::string invalidas = "{\"error\": true, \"message\": \"Invalid credentials\"}\n";
  struct Caso {
    std::string cuerpo;
    bool entra;
  };
  // The user name matches in any case and the password must be exact. A missing password fails,
  // and so does an empty one, which must not count as equal to a seller's empty code.
  const std::vector<Caso> casos = {
      {R"({"usuario":"Mozo1","password":"1234"})", true},
      {R"({"usuario":"MOZO1","password":"1234"})", true},
      {R"({"usuario":"Mozo1","password":"4321"})", false},
      {R"({"usuario":"Mozo1"})", false},
      {R"({"usuario":"SinCodigo","password":""})", false},
      {R"({"usuario":"Borrado","password":"1111"})", false},
      {R"({"usuario":"Inactivo","password":"2222"})", false},
      {R"({"usuario":"","password":""})", false},
      {R"({"usuario":"x' OR '1'='1","password":"1234"})", false},
  };
  for (const Caso& c : casos) {
    GuardiaIntentos().Vaciar();
    const TRespuestaCruda r = Pedir(Post("/api/login", c.cuerpo));
    EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK") << c.cuerpo;
    if (!c.entra) {
      EXPECT_EQ(r.Cuerpo, invalidas) << c.cuerpo;
      continue;
    }
    // ordered_json keeps the members as they came. The plain json type sorts them by name, and the
    // check of their order below would then say nothing about the answer.
    const auto j = nlohmann::ordered_json::parse(r.Cuerpo);
    std::vector<std::string> miembros;
    for (const auto& [k, v] : j.items()) miembros.push_back(k);
    EXPECT_EQ(miembros, (std::vector<std::string>{"id", "ttl", "created", "userId"}));
    EXPECT_TRUE(std::regex_match(j["id"].get<std::string>(), std::regex("[A-Za-z0-9]{32}")));
    // The body asked for no lifetime, so this is the default: 3600000 ms, one hour.
    EXPECT_EQ(j["ttl"], 3600000);
    EXPECT_EQ(j["userId"], "V1");
    EXPECT_TRUE(std::regex_match(j["created"].get<std::string>(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
    // The token opens the API.
    ProductosMuestraLaConsulta();
    EXPECT_EQ(Pedir(Get("/api/productos", "Authorization: Bearer " + j["id"].get<std::string>() + "\r\n")).Estado,
              "HTTP/1.1 200 OK");
    // The token is a working credential, so it must not show up in the log.
    NingunaLineaCon(j["id"].get<std::string>());
  }
  // The lifetime asked for is held to 1 ms .. one day, whatever number
  // form it comes in; a held one still gives a token that opens the API.
  struct Vida {
    std::string pedida;
    int64_t dada;
  };
  // 86400000 ms is one day. Fractions are cut (1500.7 gives 1500). 18446744073709551615 does not
  // fit a signed 64-bit integer: read as one it would wrap to -1 and be raised to 1, instead of
  // being lowered to a day.
  const std::vector<Vida> vidas = {
      {"999999999", 86400000},  {"60000", 60000}, {"1500.7", 1500},
      {"1e300", 86400000},      {"18446744073709551615", 86400000},
      {"9223372036854775807", 86400000},          {"0", 1},
      {"-5", 1},                {"-1e300", 1},    {"-9223372036854775808", 1},
  };
  for (const Vida& v : vidas) {
    // The lifetime is pasted in as text so that the server parses the exact number form of the
    // row: integer, fraction, exponent or beyond 64 bits.
    const auto j = nlohmann::json::parse(
        Pedir(Post("/api/login", R"({"usuario":"Mozo2","password":"5678","ttl":)" + v.pedida + "}")).Cuerpo);
    ASSERT_TRUE(j.contains("ttl")) << v.pedida << ": " << j.dump();
    EXPECT_EQ(j["ttl"], v.dada) << v.pedida;
    // A token of 1 ms may expire before it can be checked, so only the longer ones are tried.
    if (v.dada > 1000) {
      EXPECT_TRUE(ValidarAuthToken(j["id"].get<std::string>())) << v.pedida;
    }
  }
  // Registering directly must hold the lifetime as well. Adding INT64_MAX milliseconds to the
  // present would overflow; held to a day, the token works now and is refused after 86401 s, one
  // second past the day.
  RegistrarAuthToken("largo", "V2", INT64_MAX);
  RegistrarAuthToken("negativo", "V2", INT64_MIN);
  EXPECT_TRUE(ValidarAuthToken("largo"));
  AdelantarReloj(86401s);
  EXPECT_FALSE(ValidarAuthToken("largo")) << "a day at most";
  EXPECT_FALSE(ValidarAuthToken("negativo"));
  nlohmann::json j;
  // A body that is not JSON: the error answer, still 200, without the
  // text it stopped at (the password, here).
  const TRespuestaCruda r = Pedir(Post("/api/login", R"({"usuario":"Mozo1","password":"12)" "\x01" R"(34"})"));
  EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
  EXPECT_EQ(r.Cuerpo, "{\"error\": true, \"message\": \"JSON inválido: error de sintaxis en el byte 34\"}\n");
  NingunaLineaCon("12\x01");
  // Unlike the pairing code, a password sent as a number is not converted; the answer reports the
  // type error.
  j = nlohmann::json::parse(Pedir(Post("/api/login", R"({"usuario":"Mozo1","password":1234})")).Cuerpo);
  EXPECT_EQ(j["error"], true);
  EXPECT_NE(j["message"].get<std::string>().find("type must be string"), std::string::npos);
}

TEST_F(Autenticacion, DiezCodigosErroneosRechazanLaDireccionUnMinuto) {
  ProductosMuestraLaConsulta();
  const std::string bueno = "/api/productos?param_idvendedor=V1&param_codigo=1234";
  // The codes tried are "0" to "9", all wrong for V1, which makes exactly ten failures from
  // 127.0.0.1.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=" + std::to_string(i))).Estado,
              "HTTP/1.1 401 Unauthorized");
  // The right code, a valid token and the login are refused from this address...
  EXPECT_EQ(Pedir(Get(bueno)).Estado, "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(Pedir(Get("/api/productos", "Authorization: Bearer " + Token() + "\r\n")).Estado,
            "HTTP/1.1 401 Unauthorized");
  EXPECT_EQ(nlohmann::json::parse(Pedir(Post("/api/login", R"({"usuario":"Mozo1","password":"1234"})")).Cuerpo)["error"],
            true);
  // ...and not from another one.
  {
    // The client connects from a second loopback address. Failures are kept per address, so the
    // same good pair works from here.
    ClienteCrudo otro(puerto_, "127.0.0.2");
    ASSERT_TRUE(otro.Escribir(Get(bueno)));
    EXPECT_EQ(otro.Respuesta().Estado, "HTTP/1.1 200 OK");
  }
  // 59 s after the failures the address is still refused and at 61 s it is not. The refused
  // requests in between, the one at 59 s included, do not start the minute again.
  AdelantarReloj(59s);
  EXPECT_EQ(Pedir(Get(bueno)).Estado, "HTTP/1.1 401 Unauthorized");
  AdelantarReloj(2s);
  EXPECT_EQ(Pedir(Get(bueno)).Estado, "HTTP/1.1 200 OK");
  // Failures spread over more than a minute do not add up.
  for (int i = 0; i < 9; ++i) Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=x"));
  AdelantarReloj(61s);
  Pedir(Get("/api/productos?param_idvendedor=V1&param_codigo=x"));
  EXPECT_EQ(Pedir(Get(bueno)).Estado, "HTTP/1.1 200 OK");
}

TEST_F(Autenticacion, UnPedidoRechazadoCuentaUnSoloFallo) {
  Sql("INSERT INTO whitelist (macAddress, status) VALUES ('AA:03', 'authorized')");
  ProductosMuestraLaConsulta();
  RegistrarManejadorPOST("pedidosmesas", [](TTCPHttpThrd&, const std::string&) { return std::string("{}"); });
  // This token was not registered, so each request that carries it offers one wrong secret.
  const std::string viejo = "Authorization: Bearer null\r\n";
  struct Caso {
    std::string pedido;
    int veces;
    std::string estado;
    bool bloquea;
  };
  // Twelve rounds go past the limit of ten, so if the stale token counted, the later rounds would
  // turn into 401. The pairs of 9 and 10 rounds fix the limit exactly: counting two failures per
  // request would already block the address at the fifth.
  const std::vector<Caso> casos = {
      // A stale token beside something that lets the request in.
      {Get("/api/productos", viejo + "X-Device-Mac: AA:03\r\n"), 12, "HTTP/1.1 200 OK", false},
      {Get("/api/productos?param_idvendedor=V1&param_codigo=1234", viejo), 12, "HTTP/1.1 200 OK", false},
      {Post("/api/pedidosmesas", R"({"param_idvendedor":"V1","param_codigo":"1234"})", viejo), 12, "HTTP/1.1 200 OK",
       false},
      // A wrong token and a wrong pair in one request are one failure.
      {Get("/api/productos?param_idvendedor=V1&param_codigo=0", viejo), 9, "HTTP/1.1 401 Unauthorized", false},
      {Get("/api/productos?param_idvendedor=V1&param_codigo=0", viejo), 10, "HTTP/1.1 401 Unauthorized", true},
      {Post("/api/pedidosmesas", R"({"param_idvendedor":"V1","param_codigo":"0"})", viejo), 9,
       "HTTP/1.1 401 Unauthorized", false},
      {Post("/api/pedidosmesas", R"({"param_idvendedor":"V1","param_codigo":"0"})", viejo), 10,
       "HTTP/1.1 401 Unauthorized", true},
      // No secret offered: nothing to count.
      {Get("/api/productos"), 12, "HTTP/1.1 401 Unauthorized", false},
  };
  for (const Caso& c : casos) {
    GuardiaIntentos().Vaciar();
    for (int i = 0; i < c.veces; ++i) EXPECT_EQ(Pedir(c.pedido).Estado, c.estado) << c.pedido << " #" << i;
    EXPECT_EQ(GuardiaIntentos().Bloqueada("127.0.0.1"), c.bloquea) << c.pedido << " x" << c.veces;
  }
}

TEST_F(Autenticacion, UnErrorDeJSONDeUnManejadorNoLlevaElTextoAlRegistro) {
  // The parser's message would quote the pairing code of the body.
  const std::string cuerpo = R"({"param_idvendedor":"V1","param_codigo":"98765)";
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  struct Caso {
    std::string clave, estado, registro;
  };
  const std::vector<Caso> casos = {
      // The error escapes the handler: the connection ends without an answer.
      {"pedidosmesas", "", "parse_error - error de JSON 101 en la posición"},
      // Caught by the route: answered 500.
      {"crear-venta", "HTTP/1.1 500 Internal Server Error", "Error en crear-venta: error de JSON 101 en la posición"},
  };
  for (const Caso& k : casos) {
    RegistrarManejadorPOST(k.clave,
                           [](TTCPHttpThrd&, const std::string& c) { return nlohmann::json::parse(c).dump(); });
    // A raw connection is needed because the first case expects no answer: the server must close
    // it without sending a single byte.
    ClienteCrudo c(puerto_);
    ASSERT_TRUE(c.Escribir(Post("/api/" + k.clave, cuerpo, auth)));
    if (k.estado.empty()) {
      EXPECT_TRUE(c.CerradaPorElServidor()) << k.clave;
      EXPECT_TRUE(c.Pendiente().empty()) << k.clave;
    } else {
      EXPECT_EQ(c.Respuesta().Estado, k.estado) << k.clave;
    }
    EXPECT_TRUE(AlgunaLineaCon(k.registro)) << k.clave;
  }
  NingunaLineaCon("98765");
}

TEST(AutenticacionHTTP, LosSecretosSeComparanEnteros) {
  EXPECT_TRUE(SecretosIguales("1234", "1234"));
  EXPECT_FALSE(SecretosIguales("1234", "12345"));
  EXPECT_FALSE(SecretosIguales("1234", "1235"));
  EXPECT_FALSE(SecretosIguales("", "0"));
  // The length is passed because building a string from the literal alone would stop at the zero
  // byte and leave just "a". The second pair differs only after that byte, so a comparison that
  // stopped there would call them equal.
  EXPECT_TRUE(SecretosIguales(std::string("a\0b", 3), std::string("a\0b", 3)));
  EXPECT_FALSE(SecretosIguales(std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
