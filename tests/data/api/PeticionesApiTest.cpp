// The plain cloud requests against the stand-in: data by route and by
// address, one value of a table, weather token, banknotes, invoice mail, and
// the reading of answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uArchivos.h"
#include "data/api/ClienteApiPrueba.h"
#include "data/api/uClienteApi.h"
#include "data/api/uDescargaTablas.h"
#include "data/api/uPeticionesApi.h"
#include "platform/FechaHora.h"
#include "platform/TMemoryStream.h"
#include "support/TestUtil.h"

namespace {

using json = nlohmann::ordered_json;

std::string Comprimido(const std::string& texto) {
  TMemoryStream origen(texto), destino;
  EXPECT_TRUE(ComprimirGZip(origen, destino));
  return destino.ToString();
}

std::string Hoy() {
  const PartesFecha p = DecodificarFechaHora(Now());
  char t[16];
  std::snprintf(t, sizeof t, "%04d-%02d-%02d", p.anio, p.mes, p.dia);
  return t;
}

// ---------------------------------------------------------------- answers

TEST(PeticionesApiRespuestas, CuerpoDeLaRespuesta) {
  const std::string largo = R"([{"id":"a","n":1}])";
  const std::pair<std::string, std::string> casos[] = {
      {"", "[]"}, {"[]", "[]"}, {"0123456789", "[]"}, {largo, largo}, {Comprimido(largo), largo},
      // A text that only looks compressed in its second byte stays as is.
      {"\x1f" + largo, "\x1f" + largo},
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(CuerpoDeRespuesta(entrada), esperado);
  // A damaged compressed answer is a failure, never an empty success.
  std::string roto = Comprimido(largo + largo);
  roto.resize(roto.size() - 6);
  EXPECT_THROW(CuerpoDeRespuesta(roto), std::exception);
}

TEST(PeticionesApiRespuestas, CodigoDeErrorDeLaApi) {
  const std::pair<const char*, const char*> casos[] = {
      {R"({"error":{"code":"LOGIN_FAILED_INACTIVO","message":"x"}})", "LOGIN_FAILED_INACTIVO"},
      {R"({"error":{"message":"x"}})", R"(Error no identificado.{"error":{"message":"x"}})"},
      {R"({"error":{"code":5}})", R"(Error no identificado.{"error":{"code":5}})"},
      {"<html>", "Error no identificado.<html>"},
  };
  for (const auto& [cuerpo, esperado] : casos) EXPECT_EQ(CodigoErrorEnApi(cuerpo), esperado);
}

class PeticionesApiTest : public ClienteApiPrueba {};

TEST_F(PeticionesApiTest, JsonIlegibleSeInformaSinElCuerpo) {
  EXPECT_EQ(ProcesarRespuestaJson(R"({"a":[1,2]})"), (json{{"a", {1, 2}}}));
  const std::string html = "<!DOCTYPE html><body>" + std::string(3000, 'z') + "</body>";
  const std::string mensaje = MensajeDeFallo([&] { ProcesarRespuestaJson(html); });
  EXPECT_EQ(mensaje.rfind("Error de JSON: ", 0), 0u) << mensaje;
  EXPECT_TRUE(AlgunaLineaCon("admin@demo: ProcesarRespuestaJson ERROR: "));
  EXPECT_TRUE(AlgunaLineaCon("  Response Length: " + std::to_string(html.size())));
  NingunaLineaCon("zzz");
  NingunaLineaCon("DOCTYPE");
}

// ---------------------------------------------------------------- data by route

TEST_F(PeticionesApiTest, DatosPorRuta) {
  const std::string filas = R"([{"totventas":10,"totmovcaja":2}])";
  const struct {
    const char* nombre;
    int estado;
    std::string cuerpo;
    bool gzip;
    std::string esperado;
  } casos[] = {
      {"corto", 200, "[]", false, "[]"},
      {"vacio", 200, "", false, "[]"},
      {"comprimido por el servidor", 200, filas, true, filas},
      {"plano", 200, filas, false, filas},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    nube_->Responder("GET", "^/api/Clientes/obtenerSaldoCliente$", c.estado, c.cuerpo, 1, "", 0, {}, c.gzip);
    std::string cuerpo = "previo";
    ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=7");
    EXPECT_EQ(cuerpo, c.esperado);
  }
  const auto gets = nube_->Peticiones("GET", "^/api/Clientes/obtenerSaldoCliente\\?idcliente=7$");
  ASSERT_EQ(gets.size(), 4u);
  EXPECT_EQ(gets[0]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());
  EXPECT_EQ(gets[0]["cabeceras"]["accept-encoding"], "gzip");

  // Another status ends at once with the status in the text.
  nube_->Responder("GET", "obtenerSaldoCliente", 500, R"({"error":{"message":"caido"}})");
  std::string cuerpo;
  EXPECT_EQ(MensajeDeFallo([&] { ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=7"); }),
            "Error al descargar: Unexpected response status code: 500");
  EXPECT_EQ(cuerpo, "");
  EXPECT_TRUE(AlgunaLineaCon("admin@demo: ObtenerDatosDesdeApi/Clientes/obtenerSaldoCliente?idcliente=7 ERROR: "
                             "Unexpected response status code: 500"));
  NingunaLineaCon("totventas");
}

TEST_F(PeticionesApiTest, TokenRechazadoPorRuta) {
  // One refusal: a new login and the second attempt succeeds.
  std::string error;
  const std::string viejo = AsegurarToken(error);
  nube_->LimpiarPeticiones();
  nube_->Responder("GET", "obtenerSaldoCliente", 401, "{}", 1, "Unauthorized");
  std::string cuerpo;
  ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=x");
  EXPECT_EQ(cuerpo, "[]");  // the stand-in knows no such customer
  EXPECT_EQ(Logins(), 1);
  EXPECT_NE(LocalPOS.TokenAPI.Get(), viejo);
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerSaldoCliente").size(), 2u);

  // Three refusals in a row are an authentication failure.
  nube_->LimpiarPeticiones();
  nube_->Responder("GET", "obtenerSaldoCliente", 401, "{}", 3, "Unauthorized");
  EXPECT_EQ(MensajeDeFallo([&] { ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=x"); }),
            "Error al descargar: Error de autenticacion con el servidor (401)");
  EXPECT_EQ(cuerpo, "");
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerSaldoCliente").size(), 3u);

  // The new login refused: no token to go on with; the refusal itself is in
  // the log.
  AsegurarToken(error);
  nube_->LimpiarPeticiones();
  LocalPOS.lastpass = "mala";
  nube_->Responder("GET", "obtenerSaldoCliente", 401, "{}", 1, "Unauthorized");
  EXPECT_EQ(MensajeDeFallo([&] { ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=x"); }),
            "Error al descargar: No hay token establecido");
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerSaldoCliente").size(), 1u);
  EXPECT_TRUE(AlgunaLineaCon("ObtenerToken ERROR: ERROR READING DATA 4xx: login failed"));
  NingunaLineaCon("mala");
}

TEST_F(PeticionesApiTest, DatosPorDireccionCompleta) {
  const std::string direccion = nube_->BaseHost() + "/padron/20123456789";
  nube_->Responder("GET", "^/padron/", 200, R"({"razonSocial":"ACME SA"})", 1, "", 0, {}, true);
  std::string cuerpo;
  ObtenerDatosDesdeApi(cuerpo, direccion);
  EXPECT_EQ(cuerpo, R"({"razonSocial":"ACME SA"})");
  const auto gets = nube_->Peticiones("GET", "^/padron/");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0]["cabeceras"].count("authorization"), 0u);
  EXPECT_EQ(gets[0]["cabeceras"]["user-agent"], "Mozilla/5.0");
  EXPECT_EQ(Logins(), 0);

  // Refusals are tried again and end empty; other statuses end with an error.
  nube_->Responder("GET", "^/padron/", 401, "{}", 3);
  ObtenerDatosDesdeApi(cuerpo, direccion);
  EXPECT_EQ(cuerpo, "");
  EXPECT_EQ(nube_->Peticiones("GET", "^/padron/").size(), 4u);
  nube_->Responder("GET", "^/padron/", 404, "{}");
  EXPECT_EQ(MensajeDeFallo([&] { ObtenerDatosDesdeApi(cuerpo, direccion); }),
            "Error al descargar: Unexpected response status code: 404");
}

// ---------------------------------------------------------------- one value

TEST_F(PeticionesApiTest, ValorDeTablaConCondicionCodificada) {
  const std::string respuesta = ObtenerValorTablaDesdeApi("MODELOS", "[idtabla]=Productos");
  const json filas = json::parse(respuesta);
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0]["idtabla"], "Productos");

  nube_->LimpiarPeticiones();
  ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=Ven tas&x=1");
  const auto gets = nube_->Peticiones("GET", "^/api/Modelos");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0]["ruta"], "/api/Modelos?filter[where][idtabla]=Ven%20tas%26x%3D1");

  // Failures are silent: three attempts, then an empty text.
  nube_->LimpiarPeticiones();
  nube_->Responder("GET", "^/api/Modelos$", 500, "{}", 3);
  EXPECT_EQ(ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=Productos"), "");
  EXPECT_EQ(nube_->Peticiones("GET", "^/api/Modelos").size(), 3u);
}

TEST_F(PeticionesApiTest, ValorDeTablaConServidorCaido) {
  LocalPOS.URLApi = "http://127.0.0.1:" + std::to_string(PuertoLibre()) + "/api/";
  std::string valor = "x";
  EXPECT_NO_THROW(valor = ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=Productos"));
  EXPECT_EQ(valor, "");
}

// A token that expired on the server (its ttl ran out, as the stand-in's do)
// costs every read one new login and nothing else: the first answer is 401
// INVALID_TOKEN, the second attempt carries the new token.
TEST_F(PeticionesApiTest, TokenVencidoEnLasLecturas) {
  const struct {
    const char* nombre;
    std::function<bool()> leer;  // true when the read brought its data
  } casos[] = {
      {"datos por ruta",
       [] {
         std::string cuerpo;
         ObtenerDatosDesdeApi(cuerpo, "Clientes/obtenerSaldoCliente?idcliente=d0e9c25c-afaa-5f7c-ac66-7fa98d77c050");
         return cuerpo.find("totventas") != std::string::npos;
       }},
      {"fila de Modelos de una tabla",
       [] { return ObtenerValorTablaDesdeApi("Modelos", "[idtabla]=Productos").find("Productos") != std::string::npos; }},
      {"tabla completa", [] { return !ObtenerTablaCompletaDesdeApi("Modelos").empty(); }},
      {"token del clima",
       [] {
         LocalPOS.TokenClima.clear();
         LocalPOS.TokenClimaUltimoDescargado.clear();
         ObtenerTokenClima();
         return LocalPOS.TokenClima == "clima-demo";
       }},
      {"billetes",
       [] {
         LocalPOS.sPais = "ARGENTINA";
         LocalPOS.Billetes.clear();
         LocalPOS.BilletesUltimoDescargado.clear();
         ObtenerBilletesDesdeApi();
         return LocalPOS.Billetes == "[100,200,500,1000]";
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::string error;
    const std::string viejo = AsegurarToken(error);
    nube_->AdelantarReloj(7201);
    nube_->LimpiarPeticiones();
    EXPECT_TRUE(c.leer());
    EXPECT_EQ(Logins(), 1);
    EXPECT_NE(LocalPOS.TokenAPI.Get(), viejo);
    std::vector<json> pedidos;
    for (const auto& p : nube_->Peticiones()) {
      if (p["metodo"] != "POST" || p["ruta"] != "/api/Users/login") pedidos.push_back(p);
    }
    ASSERT_GE(pedidos.size(), 2u);  // a paged table asks on until an empty page
    EXPECT_EQ(pedidos[0]["cabeceras"]["authorization"], viejo);
    EXPECT_EQ(pedidos[1]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());
  }
}

// ---------------------------------------------------------------- weather, banknotes, mail

TEST_F(PeticionesApiTest, TokenDelClimaUnaVezPorDia) {
  nube_->Responder("GET", "^/api/Empresas/obtenerTokenClima$", 200, R"({"token":"clima-prueba"})");
  ObtenerTokenClima();
  EXPECT_EQ(LocalPOS.TokenClima, "clima-prueba");
  EXPECT_EQ(LocalPOS.TokenClimaUltimoDescargado, Hoy());
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerTokenClima").size(), 1u);
  ObtenerTokenClima();
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerTokenClima").size(), 1u);  // already fetched today

  // A stored date of another day fetches again; an answer without the member
  // changes nothing.
  LocalPOS.TokenClimaUltimoDescargado = "2020-01-01";
  nube_->Responder("GET", "obtenerTokenClima", 200, R"({"otro":"x"})", 3);
  ObtenerTokenClima();
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerTokenClima").size(), 4u);
  EXPECT_EQ(LocalPOS.TokenClima, "clima-prueba");
  EXPECT_EQ(LocalPOS.TokenClimaUltimoDescargado, "2020-01-01");
}

// A counter signed in offline has no token and no session to log in with:
// the weather token and the banknotes are not asked for, nothing is logged
// as an error and the stored values stay. With the session back they are
// asked for again.
TEST_F(PeticionesApiTest, SinSesionEnLaNubeNoSePideClimaNiBilletesNiSeInformaError) {
  LocalPOS.SesionOnline = false;
  LocalPOS.TokenAPI = "";
  LocalPOS.sPais = "ARGENTINA";
  LocalPOS.Billetes = "[10]";
  // Downloaded yesterday: today they would be asked for again.
  LocalPOS.BilletesUltimoDescargado = LocalDesdeAhora(-std::chrono::hours(24)).substr(0, 10);
  nube_->LimpiarPeticiones();
  ObtenerTokenClima();
  ObtenerBilletesDesdeApi();
  EXPECT_TRUE(nube_->Peticiones().empty()) << nube_->Peticiones().size();
  NingunaLineaCon("ERROR");
  EXPECT_EQ(LocalPOS.Billetes, "[10]");
  EXPECT_TRUE(LocalPOS.TokenClima.empty());

  LocalPOS.SesionOnline = true;
  ObtenerTokenClima();
  ObtenerBilletesDesdeApi();
  EXPECT_EQ(nube_->Peticiones("GET", "obtenerTokenClima").size(), 1u);
  EXPECT_EQ(nube_->Peticiones("POST", "obtenerBilletes").size(), 1u);
}

TEST_F(PeticionesApiTest, BilletesDelPais) {
  LocalPOS.sPais = "  argentina ";
  nube_->Responder("POST", "^/api/Empresas/obtenerBilletes$", 200, "[ 100, 200,500 ]");
  ObtenerBilletesDesdeApi();
  const auto posts = nube_->Peticiones("POST", "obtenerBilletes");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["cuerpo"], R"({"pais":"ARGENTINA"})");
  EXPECT_EQ(LocalPOS.Billetes, "[100,200,500]");
  EXPECT_EQ(LocalPOS.BilletesUltimoDescargado, Hoy());
  ObtenerBilletesDesdeApi();
  EXPECT_EQ(nube_->Peticiones("POST", "obtenerBilletes").size(), 1u);

  // Answers that are not a list, or not a success, store nothing.
  const struct {
    int estado;
    const char* cuerpo;
    const char* razon;
    int logins;
  } casos[] = {{200, R"({"billetes":[1]})", "", 0}, {500, "[1,2]", "", 0},
               // Each Unauthorized answer clears the token: the next attempts log in again.
               {401, "[1,2]", "Unauthorized", 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    LocalPOS.Billetes.clear();
    nube_->LimpiarPeticiones();
    nube_->Responder("POST", "obtenerBilletes", c.estado, c.cuerpo, 3, c.razon);
    ObtenerBilletesDesdeApi();
    EXPECT_EQ(LocalPOS.Billetes, "");
    EXPECT_EQ(nube_->Peticiones("POST", "obtenerBilletes").size(), 3u);
    EXPECT_EQ(Logins(), c.logins);
  }
}

TEST_F(PeticionesApiTest, FacturaPorCorreo) {
  EXPECT_TRUE(EnviarFacturaPorMail("UERGLTEuNA==", "cliente@correo.com"));
  const auto posts = nube_->Peticiones("POST", "^/api/mail/sendInvoice$");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(json::parse(posts[0]["cuerpo"].get<std::string>()),
            (json{{"file", "UERGLTEuNA=="}, {"email", "cliente@correo.com"}}));
  EXPECT_EQ(posts[0]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());

  nube_->Responder("POST", "sendInvoice", 502, "{}", 1, "Bad Gateway");
  EXPECT_FALSE(EnviarFacturaPorMail("UERGLTEuNA==", "cliente@correo.com"));
  EXPECT_TRUE(AlgunaLineaCon("No se puede enviar correo, error: Error en el servidor: Bad Gateway"));
  NingunaLineaCon("UERGLTEuNA==");
}

}  // namespace
