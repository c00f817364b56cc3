// The cloud stand-in itself, seen from the HTTP client: the contract that the
// other cloud tests rely on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/ClienteHttp.h"
#include "support/NubePrueba.h"

namespace {

using nlohmann::ordered_json;

std::string Inflar(const std::string& datos) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, 16 + MAX_WBITS), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(datos.data()));
  z.avail_in = static_cast<uInt>(datos.size());
  std::string salida;
  char buf[4096];
  int r = Z_OK;
  while (r == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    r = inflate(&z, Z_NO_FLUSH);
    salida.append(buf, sizeof buf - z.avail_out);
  }
  inflateEnd(&z);
  EXPECT_EQ(r, Z_STREAM_END);
  return salida;
}

class NubeTest : public ::testing::Test {
 protected:
  // Logs in as the demo operator; the token goes on every later request.
  void Entrar() {
    http_.Post(nube_.BaseApi() + "Users/login",
               R"({"username":"admin@demo","password":"admin","realm":"demo","ttl":7200})");
    ASSERT_EQ(http_.Estado(), 200) << http_.Cuerpo();
    token_ = ordered_json::parse(http_.Cuerpo())["id"].get<std::string>();
    http_.EstablecerCabecera("Authorization", token_);
  }
  ordered_json GetJson(const std::string& ruta) {
    http_.Get(nube_.BaseApi() + ruta);
    EXPECT_EQ(http_.Estado(), 200) << ruta << " " << http_.Cuerpo();
    return ordered_json::parse(http_.Cuerpo());
  }
  static std::vector<std::string> Ids(const ordered_json& filas) {
    std::vector<std::string> ids;
    for (const auto& f : filas) ids.push_back(f["id"].get<std::string>());
    return ids;
  }

  NubePrueba nube_;
  TClienteHttp http_;
  std::string token_;
};

TEST_F(NubeTest, LoginDaTokenORechazaConElCodigoDelUsuario) {
  struct Caso {
    const char* usuario;
    const char* clave;
    int estado;
    const char* codigo;
  };
  const Caso casos[] = {
      {"admin@demo", "admin", 200, ""},
      {"admin@demo", "otra", 401, "LOGIN_FAILED"},
      {"nadie@demo", "admin", 401, "LOGIN_FAILED"},
      {"inactivo@demo", "inactivo", 401, "LOGIN_FAILED_INACTIVO"},
      {"inactivo@demo", "cualquiera", 401, "LOGIN_FAILED_INACTIVO"},
      {"noverificado@demo", "noverificado", 401, "LOGIN_FAILED_EMAIL_NOT_VERIFIED"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.usuario + std::string("/") + c.clave);
    http_.Post(nube_.BaseApi() + "Users/login",
               ordered_json{{"username", c.usuario}, {"password", c.clave}, {"realm", "demo"}, {"ttl", 7200}}.dump());
    ASSERT_EQ(http_.Estado(), c.estado);
    const auto r = ordered_json::parse(http_.Cuerpo());
    if (c.estado == 200) {
      EXPECT_FALSE(r["id"].get<std::string>().empty());
      EXPECT_EQ(r["ttl"], 7200);
      EXPECT_TRUE(r["userId"].is_number());
    } else {
      EXPECT_EQ(r["error"]["code"], c.codigo);
      EXPECT_EQ(r["error"]["statusCode"], 401);
    }
  }
}

TEST_F(NubeTest, SinTokenValidoLasRutasDeDatosResponden401Unauthorized) {
  for (const std::string token : {"", "inventado"}) {
    http_.EstablecerCabecera("Authorization", token);
    http_.Get(nube_.BaseApi() + "Productos");
    EXPECT_EQ(http_.Estado(), 401) << token;
    EXPECT_EQ(http_.Razon(), "Unauthorized");
    EXPECT_EQ(ordered_json::parse(http_.Cuerpo())["error"]["statusCode"], 401);
  }
  Entrar();
  http_.Get(nube_.BaseApi() + "Productos");
  EXPECT_EQ(http_.Estado(), 200);
}

TEST_F(NubeTest, FiltrosWhereOrdenSaltoYLimite) {
  nube_.Filas("Ventas", ordered_json::parse(R"([
    {"id":"c","idpv":1,"rtotal":30,"insertedon":"2024-03-01T10:00:00.000Z","snombre":null},
    {"id":"a","idpv":2,"rtotal":10,"insertedon":"2024-03-01T10:00:00.000Z","snombre":"x"},
    {"id":"b","idpv":3,"rtotal":20.5,"insertedon":"2024-02-01T10:00:00.000Z","snombre":"y"},
    {"id":"d","idpv":1,"rtotal":5,"snombre":"x"}])"));
  Entrar();
  struct Caso {
    const char* filtro;
    std::vector<std::string> ids;
  };
  const Caso casos[] = {
      {R"({"where":{"idpv":1}})", {"c", "d"}},
      {R"({"where":{"idpv":1,"snombre":"x"}})", {"d"}},
      {R"({"where":{"idpv":"1"}})", {"c", "d"}},
      {R"({"where":{"or":[{"idpv":2},{"rtotal":{"gt":20}}]}})", {"c", "a", "b"}},
      {R"({"where":{"and":[{"idpv":{"inq":[1,3]}},{"rtotal":{"lte":20.5}}]}})", {"b", "d"}},
      {R"({"where":{"insertedon":{"gt":"2024-02-15T00:00:00.000Z"}}})", {"c", "a"}},
      {R"({"where":{"snombre":{"neq":"x"}}})", {"c", "b"}},
      {R"({"where":{"snombre":null}})", {"c"}},
      {R"({"order":"insertedon ASC, id ASC"})", {"d", "b", "a", "c"}},
      {R"({"order":["rtotal DESC"]})", {"c", "b", "a", "d"}},
      {R"({"limit":2,"skip":1,"order":"insertedon ASC, id ASC"})", {"b", "a"}},
      {R"({"where":{"idpv":{"inq":[9]}},"limit":20000,"skip":0,"order":"insertedon ASC"})", {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.filtro);
    EXPECT_EQ(Ids(GetJson("Ventas?filter=" + TClienteHttp::CodificarURL(c.filtro))), c.ids);
  }
  http_.Get(nube_.BaseApi() + "Ventas?filter=" + TClienteHttp::CodificarURL("{no es json"));
  EXPECT_EQ(http_.Estado(), 400);
}

TEST_F(NubeTest, FiltroEnCorchetesConNombreDeModeloEnCualquierCaso) {
  Entrar();
  for (const std::string ruta : {"Modelos?filter[where][idtabla]=Productos",
                                 "MODELOS?filter%5Bwhere%5D%5Bidtabla%5D=Productos"}) {
    SCOPED_TRACE(ruta);
    const auto filas = GetJson(ruta);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0]["idtabla"], "Productos");
    EXPECT_TRUE(filas[0].contains("ultimamodificacionddl"));
  }
  // The value compares exactly, as on the real server: another spelling of
  // the table finds no row.
  EXPECT_TRUE(GetJson("Modelos?filter[where][idtabla]=productos").empty());
  EXPECT_TRUE(GetJson("Modelos?filter=" + TClienteHttp::CodificarURL(R"({"where":{"idtabla":"PRODUCTOS"}})")).empty());
  // So does the login name.
  http_.Post(nube_.BaseApi() + "Users/login", R"({"username":"ADMIN@demo","password":"admin"})");
  EXPECT_EQ(http_.Estado(), 401);
}

// Writes are validated against the model as the real server does: every
// fault of the row in one 422 ValidationError, and nothing written.
TEST_F(NubeTest, EscrituraValidadaContraElModelo) {
  Entrar();
  nube_.Modelo("Vendedores", ordered_json::parse(R"({"name":"Vendedores","strict":true,"properties":{
      "id":{"type":"string","required":true,"id":1},"snombre":{"type":"string","required":true},
      "scodvendedor":{"type":"string"},"insertedon":{"type":"string"},"updatedon":{"type":"string"}}})"));
  nube_.Filas("Vendedores", ordered_json::parse(R"([{"id":"v1","snombre":"Ana"}])"));
  const struct {
    const char* nombre;
    const char* ruta;  // after the API base
    const char* cuerpo;
    const char* mensaje;
  } casos[] = {
      {"falta una requerida", "Vendedores", R"({"id":"v2"})",
       "The `Vendedores` instance is not valid. Details: `snombre` can't be blank (value: undefined)."},
      {"nula y vacia", "Vendedores", R"({"id":"","snombre":null})",
       "The `Vendedores` instance is not valid. Details: `id` can't be blank (value: \"\"); `snombre` can't be blank "
       "(value: null)."},
      {"miembro desconocido en un modelo estricto", "Vendedores", R"({"id":"v2","snombre":"Eva","__aux":1})",
       "The `Vendedores` instance is not valid. Details: `__aux` is not defined in the model (value: 1)."},
      {"actualizacion que deja en blanco", "Vendedores/v1", R"({"snombre":""})",
       "The `Vendedores` instance is not valid. Details: `snombre` can't be blank (value: \"\")."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    http_.Put(nube_.BaseApi() + c.ruta, c.cuerpo);
    EXPECT_EQ(http_.Estado(), 422);
    const auto e = ordered_json::parse(http_.Cuerpo())["error"];
    EXPECT_EQ(e["statusCode"], 422);
    EXPECT_EQ(e["name"], "ValidationError");
    EXPECT_EQ(e["message"], c.mensaje);
    EXPECT_EQ(e["details"]["context"], "Vendedores");
  }
  EXPECT_EQ(nube_.Filas("Vendedores"), ordered_json::parse(R"([{"id":"v1","snombre":"Ana"}])"));

  // A valid row is written; a model that is not strict takes members it does
  // not define.
  http_.Put(nube_.BaseApi() + "Vendedores", R"({"id":"v2","snombre":"Eva"})");
  EXPECT_EQ(http_.Estado(), 200) << http_.Cuerpo();
  http_.Put(nube_.BaseApi() + "Productos", R"({"id":"p9","idempresa":"e","scodproducto":"9","snombre":"x",
                                               "rpreciou":1,"rtopedescuento":0,"otro":1})");
  EXPECT_EQ(http_.Estado(), 200) << http_.Cuerpo();
}

// Tokens live their ttl: an expired one is refused once as INVALID_TOKEN and
// deleted, then it is no token at all; every refusal says "Unauthorized".
TEST_F(NubeTest, TokenVencidoPorSuTtl) {
  Entrar();
  http_.Get(nube_.BaseApi() + "Familias");
  EXPECT_EQ(http_.Estado(), 200);
  nube_.AdelantarReloj(7199);
  http_.Get(nube_.BaseApi() + "Familias");
  EXPECT_EQ(http_.Estado(), 200);
  nube_.AdelantarReloj(2);
  for (const char* codigo : {"INVALID_TOKEN", "AUTHORIZATION_REQUIRED", "AUTHORIZATION_REQUIRED"}) {
    SCOPED_TRACE(codigo);
    http_.Get(nube_.BaseApi() + "Familias");
    EXPECT_EQ(http_.Estado(), 401);
    EXPECT_EQ(http_.Razon(), "Unauthorized");
    EXPECT_EQ(ordered_json::parse(http_.Cuerpo())["error"]["code"], codigo);
  }
  // The ttl of the login body decides.
  http_.Post(nube_.BaseApi() + "Users/login", R"({"username":"admin@demo","password":"admin","ttl":60})");
  ASSERT_EQ(http_.Estado(), 200);
  http_.EstablecerCabecera("Authorization", ordered_json::parse(http_.Cuerpo())["id"].get<std::string>());
  nube_.AdelantarReloj(61);
  http_.Get(nube_.BaseApi() + "Familias");
  EXPECT_EQ(ordered_json::parse(http_.Cuerpo())["error"]["code"], "INVALID_TOKEN");
}

TEST_F(NubeTest, PutInsertaConIdYSellosYReemplazaOFusiona) {
  // A model whose id the server makes (not required), so a row may come
  // without one.
  nube_.Modelo("Vendedores", ordered_json::parse(R"({"name":"Vendedores","properties":{
      "id":{"type":"string","id":1},"snombre":{"type":"string"},"scodvendedor":{"type":"string"}}})"));
  Entrar();
  http_.Put(nube_.BaseApi() + "Vendedores", R"({"id":null,"sNombre":"Ana","insertedon":null,"updatedon":null})");
  ASSERT_EQ(http_.Estado(), 200) << http_.Cuerpo();
  auto fila = ordered_json::parse(http_.Cuerpo());
  const std::string id = fila["id"];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(fila["snombre"], "Ana");
  EXPECT_EQ(fila["insertedon"].get<std::string>().size(), 24u);
  EXPECT_EQ(fila["insertedon"], fila["updatedon"]);

  // As LoopBack's replaceOnPUT: a PUT replaces the whole row, the members
  // its body lacks are gone; a PATCH merges.
  const auto guardada = [&] {
    for (const auto& f : nube_.Filas("vendedores"))
      if (f["id"] == id) return f;
    return ordered_json();
  };
  http_.Put(nube_.BaseApi() + "Vendedores", ordered_json{{"id", id}, {"snombre", "Eva"}}.dump());
  http_.Ejecutar("PATCH", nube_.BaseApi() + "Vendedores/" + id, R"({"scodvendedor":"7"})");
  ASSERT_EQ(http_.Estado(), 200);
  EXPECT_EQ(guardada()["snombre"], "Eva");
  EXPECT_EQ(guardada()["scodvendedor"], "7");
  http_.Put(nube_.BaseApi() + "Vendedores/" + id, R"({"scodvendedor":"8"})");
  ASSERT_EQ(http_.Estado(), 200);
  EXPECT_FALSE(guardada().contains("snombre")) << guardada().dump();
  EXPECT_EQ(guardada()["scodvendedor"], "8");
  EXPECT_EQ(ordered_json::parse(http_.Cuerpo()), guardada());

  http_.Put(nube_.BaseApi() + "Vendedores/no-existe", R"({"snombre":"x"})");
  EXPECT_EQ(http_.Estado(), 404);
}

TEST_F(NubeTest, RespuestaProgramadaSeUsaLasVecesPedidasYSeRegistraTodo) {
  Entrar();
  nube_.LimpiarPeticiones();
  nube_.Responder("GET", "^/api/Productos$", 503, "fuera de servicio", 2, "Ocupado", 0, {{"X-Prueba", "1"}});
  for (int i = 0; i < 2; ++i) {
    http_.Get(nube_.BaseApi() + "Productos?filter=%7B%7D");
    EXPECT_EQ(http_.Estado(), 503);
    EXPECT_EQ(http_.Razon(), "Ocupado");
    EXPECT_EQ(http_.Cuerpo(), "fuera de servicio");
    EXPECT_EQ(http_.CabeceraRespuesta("x-prueba"), "1");
  }
  http_.Get(nube_.BaseApi() + "Productos");
  EXPECT_EQ(http_.Estado(), 200);

  const auto pet = nube_.Peticiones();
  ASSERT_EQ(pet.size(), 3u);
  EXPECT_EQ(pet[0]["metodo"], "GET");
  EXPECT_EQ(pet[0]["ruta"], "/api/Productos?filter=%7B%7D");
  EXPECT_EQ(pet[0]["cabeceras"]["authorization"], token_);
}

TEST_F(NubeTest, GzipCuandoElClienteLoAceptaYCabeceraDeUltimaModificacion) {
  Entrar();
  http_.EstablecerCabecera("Accept-Encoding", "gzip");
  http_.Get(nube_.BaseApi() + "Modelos");
  ASSERT_EQ(http_.Estado(), 200);
  EXPECT_EQ(http_.CabeceraRespuesta("Content-Encoding"), "gzip");
  const auto modelos = ordered_json::parse(Inflar(http_.Cuerpo()));
  ASSERT_FALSE(modelos.empty());

  std::string sello;
  for (const auto& m : modelos)
    if (m["idtabla"] == "Productos") sello = m["ultimamodificaciondml"];
  http_.Get(nube_.BaseApi() + "Productos?filter=" + TClienteHttp::CodificarURL(R"({"limit":1})"));
  EXPECT_EQ(http_.CabeceraRespuesta("Ultima-Modificacion-DML"), sello);
  nube_.UltimaModificacionDML("productos", "2030-01-01T00:00:00.000Z");
  nube_.Gzip(false);
  http_.Get(nube_.BaseApi() + "Productos?filter=" + TClienteHttp::CodificarURL(R"({"limit":1})"));
  EXPECT_EQ(http_.CabeceraRespuesta("Ultima-Modificacion-DML"), "2030-01-01T00:00:00.000Z");
  EXPECT_EQ(http_.CabeceraRespuesta("Content-Encoding"), "");
  EXPECT_EQ(ordered_json::parse(http_.Cuerpo()).size(), 1u);

  nube_.Gzip(true);
  http_.Get(nube_.BaseHost() + "/model/productos");
  ASSERT_EQ(http_.Estado(), 200);
  const auto modelo = ordered_json::parse(Inflar(http_.Cuerpo()));
  EXPECT_EQ(modelo["name"], "Productos");
  EXPECT_EQ(modelo["properties"]["id"]["id"], 1);
  http_.Get(nube_.BaseHost() + "/model/NoExiste");
  EXPECT_EQ(http_.Estado(), 404);
}

TEST_F(NubeTest, RutasPropiasDeLaApi) {
  // Open routes: the uptime of the host and the order state.
  http_.Get(nube_.BaseHost() + "/");
  ASSERT_EQ(http_.Estado(), 200);
  EXPECT_TRUE(ordered_json::parse(http_.Cuerpo())["uptime"].is_number());
  nube_.Filas("Pedidos", ordered_json::parse(R"([{"id":"ped-1","iestado":0}])"));
  for (const auto& [pedido, estado] : {std::pair{"ped-1", "OK"}, std::pair{"ped-9", "ERROR"}}) {
    http_.Post(nube_.BaseApi() + "Orders/notificarCambioDeEstado",
               ordered_json{{"idempresa", NubePrueba::IdEmpresaDemo()}, {"idorder", pedido}, {"iestado", 2}}.dump());
    const auto r = ordered_json::parse(http_.Cuerpo());
    EXPECT_EQ(r["estado"], estado) << pedido;
    EXPECT_TRUE(r["mensaje"].is_string());
  }

  Entrar();
  EXPECT_FALSE(GetJson("Empresas/obtenerTokenClima")["token"].get<std::string>().empty());
  http_.Post(nube_.BaseApi() + "Empresas/obtenerBilletes", R"({"pais":"ARGENTINA"})");
  const auto billetes = ordered_json::parse(http_.Cuerpo());
  ASSERT_TRUE(billetes.is_array());
  ASSERT_GE(billetes.size(), 4u);
  EXPECT_TRUE(billetes[0].is_number());
  http_.Post(nube_.BaseApi() + "Empresas/obtenerBilletes", R"({"pais":"NARNIA"})");
  EXPECT_EQ(http_.Cuerpo(), "[]");

  const auto pvs = GetJson("Sucursales/TodosLosPuntoDeVenta");
  ASSERT_EQ(pvs.size(), 1u);
  EXPECT_EQ(pvs[0]["idEmpresa"], NubePrueba::IdEmpresaDemo());
  EXPECT_EQ(pvs[0]["idSucursal"], 1);
  EXPECT_EQ(pvs[0]["idPV"], 1);
  EXPECT_TRUE(pvs[0]["sDescripcion"].is_string());

  std::string idCliente;
  for (const auto& c : nube_.Filas("Clientes"))
    if (c["scodcliente"] == "100") idCliente = c["id"];
  const auto saldo = GetJson("Clientes/obtenerSaldoCliente?idcliente=" + idCliente);
  ASSERT_EQ(saldo.size(), 1u);
  for (const char* m : {"totventas", "totmovcaja", "limitecredito"}) EXPECT_TRUE(saldo[0][m].is_number()) << m;

  http_.Post(nube_.BaseApi() + "mail/sendInvoice", R"({"file":"UERGLi4u","email":"cliente@example.com"})");
  EXPECT_EQ(http_.Estado(), 200);

  const std::string cambio = R"({"emailVerify":"admin@demo.com","oldPassword":"admin","newPassword":"nueva"})";
  http_.Put(nube_.BaseApi() + "Operadores/updatePassword", cambio);
  EXPECT_EQ(http_.Cuerpo(), R"({"passwordChange":{"affectedRows":1,"count":1,"rows":[]}})");
  http_.Put(nube_.BaseApi() + "Operadores/updatePassword", cambio);
  EXPECT_EQ(http_.Estado(), 401);
  http_.Post(nube_.BaseApi() + "Users/login", R"({"username":"admin@demo","password":"nueva","realm":"demo","ttl":7200})");
  EXPECT_EQ(http_.Estado(), 200);
}

TEST(NubeTlsTest, HttpsConCertificadoPropioSoloSiSeConfiaEnEl) {
  NubePrueba nube(true);
  ASSERT_FALSE(nube.CertificadoCA().empty());
  const std::string login = R"({"username":"admin@demo","password":"admin","realm":"demo","ttl":7200})";
  {
    TClienteHttp http;
    http.CertificadosCA = nube.CertificadoCA();
    http.Post(nube.BaseApi() + "Users/login", login);
    EXPECT_EQ(http.Estado(), 200);
  }
  {
    TClienteHttp http;
    EXPECT_THROW(http.Post(nube.BaseApi() + "Users/login", login), EClienteHttp);
  }
  nube.Filas("Billetes", ordered_json::array());
  EXPECT_EQ(nube.Peticiones().size(), 1u);
}

}  // namespace
