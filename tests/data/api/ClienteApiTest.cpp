// The single-record cloud client against the cloud stand-in: login and token
// guard, row insert/update and their outcomes, the write-back of the stamps,
// model fetch, password change, order state, TLS.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uEnlacesCore.h"
#include "core/uTelemetria.h"
#include "data/api/ClienteApiPrueba.h"
#include "data/api/uClienteApi.h"
#include "data/uEjecutarQuery.h"
#include "data/uInicioDatos.h"
#include "platform/FechaHora.h"
#include "platform/TkbmMemTable.h"

namespace {

using json = nlohmann::ordered_json;

const char* const kVentas =
    "CREATE TABLE Ventas (id TEXT(36) NOT NULL PRIMARY KEY, sNombre TEXT(100), rTotal REAL, iCantidad INTEGER, "
    "insertedon TEXT(24), updatedon TEXT(24), deletedon TEXT(24), sOperadorModificacion TEXT(50));";

// A name no log line may carry: it travels only in request bodies.
const char* const kNombreSecreto = "Cliente-secreto-7781";

// The cloud's model of this test's Ventas rows: the local table's columns,
// the id required, strict (a member it does not define refuses the row).
json ModeloVentas() {
  json propiedades = json::object();
  for (const char* c : {"snombre", "insertedon", "updatedon", "deletedon", "soperadormodificacion"})
    propiedades[c] = {{"type", "string"}, {"required", false}};
  propiedades["rtotal"] = {{"type", "number"}, {"required", false}};
  propiedades["icantidad"] = {{"type", "number"}, {"required", false}};
  propiedades["id"] = {{"type", "string"}, {"required", true}, {"id", 1}};
  return {{"name", "Ventas"}, {"base", "PersistedModel"}, {"strict", true}, {"properties", propiedades}};
}

class ClienteApiTest : public ClienteApiPrueba {
 protected:
  void SetUp() override {
    ClienteApiPrueba::SetUp();
    Sql(kVentas);
    nube_->Filas("Ventas", json::array());
    nube_->Modelo("Ventas", ModeloVentas());
  }

  // A screen's working row: every kind of field, a helper column, null id.
  static void NuevaFila(TkbmMemTable& ds) {
    ds.AddFieldDef("id", TFieldType::ftString, 36);
    ds.AddFieldDef("sNombre", TFieldType::ftString, 100);
    ds.AddFieldDef("rTotal", TFieldType::ftFloat);
    ds.AddFieldDef("iCantidad", TFieldType::ftInteger);
    ds.AddFieldDef("bMarca", TFieldType::ftBoolean);
    ds.AddFieldDef("insertedon", TFieldType::ftString, 24);
    ds.AddFieldDef("updatedon", TFieldType::ftString, 24);
    ds.AddFieldDef("deletedon", TFieldType::ftString, 24);
    ds.AddFieldDef("sOperadorModificacion", TFieldType::ftString, 50);
    ds.AddFieldDef("__aux", TFieldType::ftString, 10);
    ds.CreateTable();
    ds.Append();
    ds.FieldByName("sNombre").SetAsString(kNombreSecreto);
    ds.FieldByName("rTotal").SetAsFloat(12.5);
    ds.FieldByName("iCantidad").SetAsInteger(3);
    ds.FieldByName("bMarca").SetAsBoolean(true);
    ds.FieldByName("sOperadorModificacion").SetAsString("otro");
    ds.FieldByName("__aux").SetAsString("ayuda");
    ds.Post();
  }
  std::string Columna(const std::string& columna, const std::string& id) {
    return Valor("SELECT " + columna + " FROM Ventas WHERE id = '" + id + "'");
  }
  // The first column of every row, as text.
  std::vector<std::string> Filas(const std::string& sql) const {
    auto c = Abrir();
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> r;
    EXPECT_EQ(sqlite3_prepare_v2(c->Handle(), sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
    while (st && sqlite3_step(st) == SQLITE_ROW)
      r.emplace_back(sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "NULL");
    sqlite3_finalize(st);
    return r;
  }
};

// ---------------------------------------------------------------- names

TEST(ClienteApiNombres, PrimeraMayusculaYModelo) {
  const std::pair<const char*, const char*> casos[] = {
      {"VENTASITEMS", "Ventasitems"}, {"ventasItems", "Ventasitems"}, {"", ""}, {"movcaja", "Movcaja"},
      {"1abc", "1abc"}, {"ñandu", "ñandu"}};
  for (const auto& [entrada, esperado] : casos) {
    EXPECT_EQ(PrimeraMayuscula(entrada), esperado) << entrada;
    EXPECT_EQ(NombreModeloApi(entrada), esperado) << entrada;
  }
}

TEST(ClienteApiNombres, BasesDeLaApi) {
  const struct {
    const char* url;
    const char* api;
    const char* modelo;
  } casos[] = {
      {"https://api.kestrova.com/api/", "https://api.kestrova.com/api/", "https://api.kestrova.com/model/"},
      {"http://127.0.0.1:8123/api", "http://127.0.0.1:8123/api/", "http://127.0.0.1:8123/model/"},
  };
  for (const auto& c : casos) {
    LocalPOS.URLApi = c.url;
    EXPECT_EQ(BaseApi(), c.api);
    EXPECT_EQ(BaseModelo(), c.modelo);
  }
  LocalPOS.URLApi.clear();
}

TEST(ClienteApiNombres, DescripcionDelErrorDeLaApi) {
  const std::pair<const char*, const char*> casos[] = {
      {R"({"error":{"statusCode":401,"message":"login failed","code":"LOGIN_FAILED"}})", "login failed"},
      {R"({"error":{"code":"X"}})", R"(Error no identificado.{"error":{"code":"X"}})"},
      {R"({"error":{"message":7}})", R"(Error no identificado.{"error":{"message":7}})"},
      {"<html>caido</html>", "Error no identificado.<html>caido</html>"},
      {"", "Error no identificado."},
  };
  for (const auto& [respuesta, esperado] : casos) {
    std::string d = "previo";
    DescripcionErrorEnApi(d, respuesta);
    EXPECT_EQ(d, esperado) << respuesta;
  }
  // Log lines never get the answer that follows the marker.
  EXPECT_EQ(TextoParaLog("Error en solicitud: Error no identificado.<html>x</html>"),
            "Error en solicitud: Error no identificado.");
  EXPECT_EQ(TextoParaLog("Error de JSON: JSON inválido: error de sintaxis en el byte 3 (cerca de 'abc') fin"),
            "Error de JSON: JSON inválido: error de sintaxis en el byte 3 fin");
}

// ---------------------------------------------------------------- login

TEST_F(ClienteApiTest, LoginEnviaUsuarioPasswordCuentaYVigencia) {
  const std::pair<const char*, const char*> casos[] = {{"ana@shop1", "shop1"}, {"ana", ""}, {"a@b@c", "b"}};
  for (const auto& [usuario, cuenta] : casos) {
    nube_->LimpiarPeticiones();
    std::string token, error;
    ObtenerToken(token, usuario, "clave-ultra-secreta", error);
    const auto pedidos = nube_->Peticiones("POST", "^/api/Users/login$");
    ASSERT_EQ(pedidos.size(), 1u) << usuario;
    const json cuerpo = json::parse(pedidos[0]["cuerpo"].get<std::string>());
    const json esperado = {{"username", usuario}, {"password", "clave-ultra-secreta"}, {"realm", cuenta}, {"ttl", 7200}};
    EXPECT_EQ(cuerpo, esperado);
    EXPECT_EQ(pedidos[0]["cabeceras"]["content-type"], "application/json");
  }

  // The demo user logs in: token, expiry two hours ahead, user id, online.
  LocalPOS.SesionOnline = true;
  std::string token, error;
  const TDateTime antes = Now();
  ObtenerToken(token, "admin@demo", "admin", error);
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(error, "");
  EXPECT_NEAR(static_cast<TDateTime>(LocalPOS.VencimientoTokenAPI) - antes, 7200.0 / 86400.0, 60.0 / 86400.0);
  EXPECT_EQ(LocalPOS.idUsuarioAPI.Get(), 1);
  NingunaLineaCon("clave-ultra-secreta");
  NingunaLineaCon(token);
}

TEST_F(ClienteApiTest, RespuestasDelLogin) {
  const struct Caso {
    const char* nombre;
    const char* usuario;
    const char* password;
    int estado;  // 0: the stand-in's own answer
    const char* cuerpo;
    const char* tokenEsperado;
    const char* errorEsperado;
    const char* excepcion;  // "" when it returns normally
    bool emailNoVerificado;
    bool inactivo;
  } casos[] = {
      {"password errada", "admin@demo", "mala", 0, "", "login failed", "ERROR READING DATA 4xx: login failed", "",
       false, false},
      {"pagina html", "admin@demo", "admin", 200, "<!DOCTYPE html><html>mantenimiento</html>", "",
       "Error en la respuesta del servidor", "", false, false},
      {"email sin verificar", "ana@demo", "x", 401,
       R"({"error":{"message":"login failed as the email has not been verified","code":"LOGIN_FAILED_EMAIL_NOT_VERIFIED"}})",
       "login failed as the email has not been verified",
       "ERROR READING DATA 4xx: login failed as the email has not been verified",
       "Error en conexion al servidor: ERROR READING DATA 4xx: login failed as the email has not been verified", true,
       false},
      {"inactivo", "ana@demo", "x", 401, R"({"error":{"message":"Usuario inactivo","code":"LOGIN_FAILED_INACTIVO"}})",
       "Usuario inactivo", "ERROR READING DATA 4xx: Usuario inactivo",
       "Error en conexion al servidor: ERROR READING DATA 4xx: Usuario inactivo", false, true},
      {"error del servidor", "admin@demo", "admin", 500, R"({"error":{"message":"Caido"}})", "",
       "ERROR READING DATA 5xx: Caido", "Error en conexion al servidor: ERROR READING DATA 5xx: Caido", false, false},
      {"sin id", "admin@demo", "admin", 200, R"({"ttl":7200,"userId":1})", "", "previo", "", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    nube_->LimpiarPeticiones();
    LocalPOS.SesionOnline = true;
    LocalPOS.idUsuarioAPI = 9;
    if (c.estado) nube_->Responder("POST", "^/api/Users/login$", c.estado, c.cuerpo);
    std::string token = "x", error = "previo";
    EXPECT_EQ(MensajeDeFallo([&] { ObtenerToken(token, c.usuario, c.password, error); }),
              *c.excepcion ? c.excepcion : "<sin excepción>");
    EXPECT_EQ(token, c.tokenEsperado);
    EXPECT_EQ(error, c.errorEsperado);
    EXPECT_EQ(LocalPOS.LoginEmailNoVerificado.Get(), c.emailNoVerificado);
    EXPECT_EQ(LocalPOS.LoginInactivo.Get(), c.inactivo);
    EXPECT_TRUE(LocalPOS.SesionOnline.Get());  // a refusal leaves the session flag alone
    EXPECT_EQ(Logins(), 1);                     // one attempt
    if (std::string(c.nombre) == "sin id") {
      EXPECT_EQ(LocalPOS.idUsuarioAPI.Get(), 0);
    }
  }

  // Offline: no request at all.
  nube_->LimpiarPeticiones();
  LocalPOS.SesionOnline = false;
  std::string token = "x", error;
  ObtenerToken(token, "admin@demo", "admin", error);
  EXPECT_EQ(token, "");
  EXPECT_EQ(Logins(), 0);
}

TEST_F(ClienteApiTest, GuardiaDelTokenYContrasenaRechazada) {
  std::string error;
  const std::string token = AsegurarToken(error);
  EXPECT_EQ(LocalPOS.TokenAPI.Get(), token);
  EXPECT_EQ(AsegurarToken(error), token);  // kept: no second login
  EXPECT_EQ(Logins(), 1);

  // A refused password leaves the marker; the next insert logs in again and
  // ends with no token.
  LocalPOS.TokenAPI = "";
  LocalPOS.lastpass = "mala";
  nube_->LimpiarPeticiones();
  std::string t;
  ObtenerToken(t, LocalPOS.lastuser, LocalPOS.lastpass, error);
  EXPECT_EQ(t, "login failed");
  LocalPOS.TokenAPI = t;
  TkbmMemTable ds;
  NuevaFila(ds);
  EXPECT_FALSE(AgregarRegistroRemoto("Ventas", "id", ds, error));
  EXPECT_EQ(error, "No hay token establecido");
  EXPECT_EQ(Logins(), 2);
  EXPECT_TRUE(nube_->Peticiones("PUT", "Ventas").empty());
}

// ---------------------------------------------------------------- row writers

TEST_F(ClienteApiTest, InsercionEnviaLaFilaYGuardaLaRespuesta) {
  TkbmMemTable ds;
  NuevaFila(ds);
  std::string error;
  ASSERT_TRUE(AgregarRegistroRemoto("Ventas", "id", ds, error)) << error;

  const auto puts = nube_->Peticiones("PUT", "^/api/Ventas$");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());
  const json cuerpo = json::parse(puts[0]["cuerpo"].get<std::string>());
  std::vector<std::string> miembros;
  for (const auto& [k, v] : cuerpo.items()) miembros.push_back(k);
  // Lower-case names in field order; no Boolean member, no helper column.
  EXPECT_EQ(miembros, (std::vector<std::string>{"id", "snombre", "rtotal", "icantidad", "insertedon", "updatedon",
                                                "deletedon", "soperadormodificacion"}));
  const std::string id = cuerpo["id"].get<std::string>();
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(cuerpo["snombre"], kNombreSecreto);
  EXPECT_EQ(cuerpo["rtotal"].get<double>(), 12.5);
  EXPECT_EQ(cuerpo["icantidad"], 3);
  EXPECT_TRUE(cuerpo["insertedon"].is_null());
  EXPECT_EQ(cuerpo["soperadormodificacion"], "admin");

  // The answer (stamped by the cloud) is the local row.
  const json remota = nube_->Filas("Ventas")[0];
  EXPECT_EQ(Columna("sNombre", id), kNombreSecreto);
  EXPECT_EQ(Columna("insertedon", id), remota["insertedon"].get<std::string>());
  EXPECT_EQ(Columna("updatedon", id), remota["updatedon"].get<std::string>());
  NingunaLineaCon(kNombreSecreto);
}

TEST_F(ClienteApiTest, RespuestasDeLaInsercion) {
  const struct Caso {
    const char* nombre;
    int estado;
    const char* razon;
    const char* cuerpo;
    int veces;
    bool resultado;
    const char* error;
    int puts;
    int logins;
    bool tokenBorrado;
  } casos[] = {
      {"401 Unauthorized", 401, "Unauthorized", "{}", 1, false, "Unauthorized", 1, 1, true},
      {"401 otra razon", 401, "Token Expired", "{}", 1, true, "", 2, 2, false},
      // The real server's answers to an expired or deleted token: always
      // "Unauthorized", the code tells.
      {"401 INVALID_TOKEN", 401, "Unauthorized",
       R"({"error":{"statusCode":401,"name":"Error","message":"Invalid Access Token","code":"INVALID_TOKEN"}})", 1,
       true, "", 2, 2, false},
      {"401 AUTHORIZATION_REQUIRED", 401, "Unauthorized",
       R"({"error":{"statusCode":401,"message":"Authorization Required","code":"AUTHORIZATION_REQUIRED"}})", 1, true,
       "", 2, 2, false},
      {"401 INVALID_TOKEN tres veces", 401, "Unauthorized", R"({"error":{"code":"INVALID_TOKEN"}})", 3, false,
       "Sesion vencida en el servidor", 3, 4, false},
      {"tres 302", 302, "Found", "", 3, false, "", 3, 1, false},
      {"400", 400, "Bad Request", R"({"error":{"message":"Falta campo"}})", 1, false, "Error en solicitud: Falta campo",
       1, 1, false},
      {"409", 409, "Conflict", "<html>x</html>", 1, false, "Error en solicitud: Error no identificado.<html>x</html>", 1,
       1, false},
      {"503", 503, "Service Unavailable", R"({"error":{"message":"Caido"}})", 1, false, "Error en el servidor: Caido", 1,
       1, false},
      {"200 que no es JSON", 200, "OK", "no-es-json-valido", 1, false, "Error al parsear json: ", 1, 1, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    LocalPOS.TokenAPI = "";
    nube_->LimpiarPeticiones();
    nube_->Responder("PUT", "^/api/Ventas$", c.estado, c.cuerpo, c.veces, c.razon);
    TkbmMemTable ds;
    NuevaFila(ds);
    std::string error;
    EXPECT_EQ(AgregarRegistroRemoto("Ventas", "id", ds, error), c.resultado);
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(error.find(kNombreSecreto), std::string::npos) << error;  // never the request body
    const auto puts = nube_->Peticiones("PUT", "^/api/Ventas$");
    EXPECT_EQ(static_cast<int>(puts.size()), c.puts);
    EXPECT_EQ(Logins(), c.logins);
    EXPECT_EQ(LocalPOS.TokenAPI.empty(), c.tokenBorrado);
    // The failure line names the table and the id the new row went up with.
    if (c.estado == 503) {
      EXPECT_TRUE(AlgunaLineaCon("admin@demo: AgregarRegistroRemoto/Ventas/" +
                                 json::parse(puts.at(0)["cuerpo"].get<std::string>())["id"].get<std::string>() +
                                 " ERROR:  Caido (estado 503)"));
    }
  }
  NingunaLineaCon(kNombreSecreto);
  NingunaLineaCon("<html>");
  NingunaLineaCon("no-es-json-valido");
}

TEST_F(ClienteApiTest, ActualizacionPorClave) {
  nube_->Filas("Ventas", json::array({{{"id", "v 1"}, {"snombre", "antes"}}}));
  TkbmMemTable ds;
  NuevaFila(ds);
  ds.Edit();
  ds.FieldByName("id").SetAsString("v 1");
  ds.Post();
  std::string error;
  // No login up front: the stand-in refuses the missing token on the read
  // of the cloud's row, the client logs in and tries again.
  ASSERT_TRUE(ActualizarRegistroRemoto("Ventas", "ID", ds, error)) << error;
  EXPECT_EQ(nube_->Peticiones("GET", "^/api/Ventas/v%201$").size(), 2u);
  const auto puts = nube_->Peticiones("PUT", "^/api/Ventas/v%201$");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(Logins(), 1);
  EXPECT_EQ(puts[0]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());
  // An update sends every field but the helper columns, which never leave
  // the station (the strict model would refuse the whole row for one).
  EXPECT_EQ(json::parse(puts[0]["cuerpo"].get<std::string>()).count("__aux"), 0u);
  EXPECT_EQ(nube_->Filas("Ventas")[0]["snombre"], kNombreSecreto);

  // No key field, or an empty key: nothing is sent.
  for (const char* clave : {"idVenta", ""}) {
    nube_->LimpiarPeticiones();
    EXPECT_FALSE(ActualizarRegistroRemoto("Ventas", clave, ds, error));
    EXPECT_EQ(error, "No se puede identificar campo clave en tabla: Ventas");
  }
  ds.Edit();
  ds.FieldByName("id").Clear();
  ds.Post();
  EXPECT_FALSE(ActualizarRegistroRemoto("Ventas", "id", ds, error));
  EXPECT_EQ(error, "No se puede identificar campo clave en tabla: Ventas");
  EXPECT_TRUE(nube_->Peticiones("PUT", "Ventas").empty());
}

// The cloud validates each row against its model: a required property left
// blank or a member a strict model does not define refuses the write with
// 422, which reaches the caller as a request error with the server's text.
TEST_F(ClienteApiTest, FilaRechazadaPorElModelo) {
  json modelo = ModeloVentas();
  modelo["properties"]["snombre"]["required"] = true;
  nube_->Modelo("Ventas", modelo);
  const struct {
    const char* nombre;
    std::function<bool(std::string&)> escribir;
    const char* error;
  } casos[] = {
      {"insercion sin nombre",
       [](std::string& e) {
         TkbmMemTable ds;
         NuevaFila(ds);
         ds.Edit();
         ds.FieldByName("sNombre").Clear();
         ds.Post();
         return AgregarRegistroRemoto("Ventas", "id", ds, e);
       },
       "Error en solicitud: The `Ventas` instance is not valid. Details: `snombre` can't be blank (value: null)."},
      {"fila preparada sin nombre y con un miembro desconocido",
       [](std::string& e) { return AgregarRegistroRemotoJSONTools("Ventas", R"({"id":"j9","sextra":1})", e); },
       "Error en solicitud: The `Ventas` instance is not valid. Details: `snombre` can't be blank (value: undefined); "
       "`sextra` is not defined in the model (value: 1)."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    nube_->LimpiarPeticiones();
    std::string error;
    EXPECT_FALSE(c.escribir(error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(nube_->Peticiones("PUT", "^/api/Ventas$").size(), 1u);  // a refusal is final
    EXPECT_TRUE(nube_->Filas("Ventas").empty());
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "0");
}

// The stand-in's tokens expire by their ttl as a real server's do: the
// insert and the update log in again and send the same row, nothing lost,
// and no body ever carries a helper column.
TEST_F(ClienteApiTest, TokenVencidoEnLasEscrituras) {
  std::string error;
  AsegurarToken(error);
  nube_->AdelantarReloj(7201);
  TkbmMemTable ds;
  NuevaFila(ds);
  ASSERT_TRUE(AgregarRegistroRemoto("Ventas", "id", ds, error)) << error;
  EXPECT_EQ(Logins(), 2);
  const json filas = nube_->Filas("Ventas");
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0]["snombre"], kNombreSecreto);
  const std::string id = filas[0]["id"].get<std::string>();
  EXPECT_EQ(Columna("sNombre", id), kNombreSecreto);

  // Expired again, and the row edited: the update goes through the same way.
  nube_->AdelantarReloj(7201);
  ds.Edit();
  ds.FieldByName("id").SetAsString(id);
  ds.FieldByName("sNombre").SetAsString("cambiado");
  ds.Post();
  ASSERT_TRUE(ActualizarRegistroRemoto("Ventas", "id", ds, error)) << error;
  EXPECT_EQ(Logins(), 3);
  EXPECT_EQ(nube_->Filas("Ventas")[0]["snombre"], "cambiado");

  // Each write: one refusal of the expired token (the update's on the read
  // of the cloud's row), then the same request again.
  const auto puts = nube_->Peticiones("PUT", "Ventas");
  ASSERT_EQ(puts.size(), 3u);
  EXPECT_EQ(puts[0]["cuerpo"], puts[1]["cuerpo"]);
  EXPECT_EQ(nube_->Peticiones("GET", "^/api/Ventas/").size(), 2u);
  for (const auto& p : puts) {
    const json cuerpo = json::parse(p["cuerpo"].get<std::string>());
    for (const auto& [k, v] : cuerpo.items()) EXPECT_NE(k.rfind("__", 0), 0u) << k;
  }
}

TEST_F(ClienteApiTest, FilaJsonPreparada) {
  std::string error;
  EXPECT_FALSE(AgregarRegistroRemotoJSONTools("Ventas", "", error));
  EXPECT_EQ(error, "La tabla en memoria Ventas esta vacia (cód. 4)");
  EXPECT_TRUE(nube_->Peticiones("PUT", "Ventas").empty());

  ASSERT_TRUE(AgregarRegistroRemotoJSONTools("Ventas", R"({"id":"j1","snombre":"x"})", error)) << error;
  EXPECT_EQ(nube_->Filas("Ventas")[0]["id"], "j1");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "0");  // nothing local

  // A prepared row's helper members stay on the station (the strict model
  // would refuse the row for them); the rest goes up as given.
  nube_->LimpiarPeticiones();
  ASSERT_TRUE(AgregarRegistroRemotoJSONTools("Ventas", R"({"id":"j2","__aux":"ayuda","snombre":"y"})", error))
      << error;
  const auto puts = nube_->Peticiones("PUT", "^/api/Ventas$");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0]["cuerpo"], R"({"id":"j2","snombre":"y"})");
}

TEST_F(ClienteApiTest, SubidaSellaSoloLaFilaLocalQueNoCambio) {
  // Two pending rows, read as the upload reads them.
  Sql("INSERT INTO Ventas (id, sNombre, iCantidad, rTotal, insertedon) VALUES "
      "('v1', 'uno', 1, 1.5, '2024-05-01T10:00:00.000Z'), ('v2', 'dos', 2, 2.5, '2024-05-01T10:00:00.000Z')");
  TkbmMemTable ds;
  CargarQueryDesdeFS("SELECT * FROM Ventas ORDER BY id", ds);
  ASSERT_EQ(ds.RecordCount(), 2);
  // v2 is edited locally while its upload is on the way.
  Sql("UPDATE Ventas SET sNombre = 'dos editada' WHERE id = 'v2'");

  std::string error;
  ds.First();
  AgregarRegistroRemotoYLocal("Ventas", "id", ds, error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(EsISO(Columna("updatedon", "v1"))) << Columna("updatedon", "v1");
  EXPECT_EQ(Columna("insertedon", "v1"), ds.FieldByName("insertedon").AsString());
  EXPECT_EQ(Columna("updatedon", "v1"), ds.FieldByName("updatedon").AsString());

  ds.Next();
  AgregarRegistroRemotoYLocal("Ventas", "id", ds, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(Columna("typeof(updatedon)", "v2"), "null");  // still pending: the edit goes up next time
  EXPECT_EQ(Columna("sNombre", "v2"), "dos editada");
  EXPECT_FALSE(ds.FieldByName("updatedon").IsNull());  // the data set row is stamped as before
  EXPECT_EQ(nube_->Filas("Ventas").size(), 2u);
  EXPECT_TRUE(AlgunaLineaCon("AgregarRegistroRemotoYLocal/(Local)/Ventas/v2 fila cambiada"));
  NingunaLineaCon("(Local)/Ventas/v2 ERROR");
}

// A refused upload is logged and recorded with its table and row; the same
// row refused again rewrites its one event, also once that event went up
// (it goes up again with the new text); another row gets its own; a refused
// event of the log itself records nothing.
TEST_F(ClienteApiTest, SubidaRechazadaDejaUnEventoPorFila) {
  Sql(kTablaRegistro);
  EnlacesCore.EscritorRegistro = EscribirFilaRegistro;
  Sql("INSERT INTO Ventas (id, sNombre) VALUES ('v1', 'uno'), ('v2', 'dos')");
  const auto subir = [&](const std::string& tabla, const std::string& id, const std::string& motivo) {
    TkbmMemTable ds;
    CargarQueryDesdeFS("SELECT * FROM " + tabla + " WHERE id = '" + id + "'", ds);
    nube_->Responder("PUT", "^/api/" + tabla + "$", 422, R"({"error":{"message":")" + motivo + R"("}})");
    std::string error;
    AgregarRegistroRemotoYLocal(tabla, "", ds, error);
    EXPECT_EQ(error, "Error en solicitud: " + motivo);
    EXPECT_TRUE(ds.FieldByName("updatedon").IsNull());
  };
  const std::string eventos =
      "SELECT code || ' ' || message || ' ' || (updatedon IS NULL) FROM Registro ORDER BY message";
  subir("Ventas", "v1", "Rechazada");
  EXPECT_EQ(Filas(eventos), std::vector<std::string>{"14 Error al insertar registro en tabla remota (Ventas/v1) - "
                                                     "ERROR: Error en solicitud: Rechazada 1"});
  EXPECT_TRUE(AlgunaLineaCon("admin@demo: AgregarRegistroRemotoYLocal/(Remoto)/Ventas/v1 ERROR:  Error en solicitud"));
  EXPECT_TRUE(AlgunaLineaCon("admin@demo: AgregarRegistroRemoto/Ventas/v1 ERROR:  Rechazada (estado 422)"));

  subir("Ventas", "v1", "Otra vez");
  Sql("UPDATE Registro SET insertedon = 'x', updatedon = 'x'");  // the event went up
  subir("Ventas", "v1", "Y otra");
  subir("Ventas", "v2", "Rechazada");
  EXPECT_EQ(Filas(eventos),
            (std::vector<std::string>{
                "14 Error al insertar registro en tabla remota (Ventas/v1) - ERROR: Error en solicitud: Y otra 1",
                "14 Error al insertar registro en tabla remota (Ventas/v2) - ERROR: Error en solicitud: Rechazada 1"}));

  const std::string idEvento = Valor("SELECT id FROM Registro WHERE message LIKE '%Ventas/v2%'");
  subir("Registro", idEvento, "No");
  EnlacesCore.EscritorRegistro = nullptr;
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "2");
  EXPECT_TRUE(AlgunaLineaCon("AgregarRegistroRemotoYLocal/(Remoto)/Registro/" + idEvento + " ERROR:"));
}

// The server replaces the whole row on a PUT: an update from a data set that
// holds only some of the columns keeps every other column of the cloud's
// row; a row the cloud lacks is refused as such, nothing written.
TEST_F(ClienteApiTest, ActualizacionParcialConservaCadaColumna) {
  nube_->Filas("Ventas", json::parse(R"([{"id":"v1","snombre":"antes","rtotal":12.5,"icantidad":3,
      "insertedon":"2024-05-01T10:00:00.000Z","updatedon":"2024-05-01T10:00:00.000Z","deletedon":null}])"));
  TkbmMemTable ds;
  ds.AddFieldDef("id", TFieldType::ftString, 36);
  ds.AddFieldDef("sNombre", TFieldType::ftString, 100);
  ds.CreateTable();
  ds.AppendRecord({TValor::Texto("v1"), TValor::Texto("despues")});
  std::string error;
  ASSERT_TRUE(ActualizarRegistroRemoto("Ventas", "id", ds, error)) << error;
  const json fila = nube_->Filas("Ventas").at(0);
  EXPECT_EQ(fila["snombre"], "despues");
  EXPECT_EQ(fila["rtotal"], 12.5);
  EXPECT_EQ(fila["icantidad"], 3);
  EXPECT_EQ(fila["insertedon"], "2024-05-01T10:00:00.000Z");
  EXPECT_TRUE(fila.contains("deletedon"));

  ds.Edit();
  ds.FieldByName("id").SetAsString("no-existe");
  ds.Post();
  EXPECT_FALSE(ActualizarRegistroRemoto("Ventas", "id", ds, error));
  EXPECT_EQ(error.rfind("Error en solicitud: ", 0), 0u) << error;
  EXPECT_EQ(nube_->Filas("Ventas").size(), 1u);
  EXPECT_TRUE(AlgunaLineaCon("ActualizarRegistroRemoto/Ventas/no-existe ERROR:"));
}

// ---------------------------------------------------------------- model, password, order

TEST_F(ClienteApiTest, ModeloDeLaTabla) {
  const json definicion = {{"name", "Ventas"}, {"properties", {{"id", {{"type", "string"}, {"id", 1}}}}}};
  nube_->Modelo("Ventas", definicion);
  std::string modelo;
  EXPECT_TRUE(ObtenerEstructuraTablaDesdeApi(modelo, "VENTAS"));
  EXPECT_EQ(json::parse(modelo), definicion);  // answered gzip-compressed, inflated here
  const auto gets = nube_->Peticiones("GET", "^/model/Ventas$");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_EQ(gets[0]["cabeceras"]["accept-encoding"], "gzip");
  EXPECT_EQ(gets[0]["cabeceras"].count("authorization"), 0u);

  // A 404 is the cloud saying it has no model: asked once, no error line.
  const struct {
    int estado;
    const char* cuerpo;
    int veces;
    const char* esperado;
    int pedidos;
    bool hayModelo;
  } casos[] = {{200, "{}", 1, "[]", 1, true}, {404, R"({"error":{"message":"no"}})", 3, "", 1, false},
               {500, R"({"error":{"message":"caido"}})", 3, "", 3, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    nube_->LimpiarPeticiones();
    nube_->LimpiarRespuestas();
    nube_->Responder("GET", "^/model/Ventas$", c.estado, c.cuerpo, c.veces);
    modelo = "previo";
    EXPECT_EQ(ObtenerEstructuraTablaDesdeApi(modelo, "Ventas"), c.hayModelo);
    EXPECT_EQ(modelo, c.esperado);
    EXPECT_EQ(static_cast<int>(nube_->Peticiones("GET", "^/model/Ventas$").size()), c.pedidos);
  }
  NingunaLineaCon("ObtenerEstructuraTablaDesdeApi/Ventas ERROR: No se encuentra");
  EXPECT_TRUE(AlgunaLineaCon("admin@demo: ObtenerEstructuraTablaDesdeApi/Ventas ERROR: Unexpected response status "
                             "code: 500"));
}

TEST_F(ClienteApiTest, CambioDePassword) {
  const char* const kExito = R"({"passwordChange":{"affectedRows":1,"count":1,"rows":[]}})";
  std::string error;
  const std::string token = AsegurarToken(error);
  nube_->Responder("PUT", "updatePassword", 200, kExito);
  ASSERT_TRUE(CambiarPasswordEnApi("ana@correo.com", "vieja", "Pw-nueva-913", error)) << error;
  const auto puts = nube_->Peticiones("PUT", "^/api/Operadores/updatePassword$");
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0]["cabeceras"]["authorization"], token);
  EXPECT_EQ(json::parse(puts[0]["cuerpo"].get<std::string>()),
            (json{{"emailVerify", "ana@correo.com"}, {"oldPassword", "vieja"}, {"newPassword", "Pw-nueva-913"}}));

  const struct {
    int estado;
    std::string cuerpo;
    int veces;
    const char* error;
    int pedidos;
  } casos[] = {
      {200, std::string(kExito) + " ", 1, "No se pudo realizar el cambio intente nuevamente", 1},
      {401, R"({"error":{"message":"Password actual incorrecto"}})", 1, "Error en solicitud: Password actual incorrecto",
       1},
      {500, R"({"error":{"message":"caido"}})", 1, "Error en el servidor: caido", 1},
      {200, "<!DOCTYPE html><p>proxy</p>", 3, "Error en la respuesta del servidor", 3},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.error);
    nube_->LimpiarPeticiones();
    nube_->Responder("PUT", "updatePassword", c.estado, c.cuerpo, c.veces);
    EXPECT_FALSE(CambiarPasswordEnApi("ana@correo.com", "vieja", "Pw-nueva-913", error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(static_cast<int>(nube_->Peticiones("PUT", "updatePassword").size()), c.pedidos);
  }
  NingunaLineaCon("Pw-nueva-913");
}

TEST_F(ClienteApiTest, EstadoDelPedido) {
  nube_->Filas("Pedidos", json::array({{{"id", "p1"}}}));
  std::string mensaje;
  EXPECT_TRUE(NotificarCambioDeEstadoPedido("p1", 3, mensaje));
  EXPECT_EQ(mensaje, "Estado del pedido actualizado");
  const auto posts = nube_->Peticiones("POST", "^/api/Orders/notificarCambioDeEstado$");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0]["cabeceras"]["authorization"], LocalPOS.TokenAPI.Get());
  EXPECT_EQ(json::parse(posts[0]["cuerpo"].get<std::string>()),
            (json{{"idempresa", NubePrueba::IdEmpresaDemo()}, {"idorder", "p1"}, {"iestado", 3}}));

  EXPECT_FALSE(NotificarCambioDeEstadoPedido("p9", 3, mensaje));
  EXPECT_EQ(mensaje, "Pedido inexistente");

  nube_->Responder("POST", "notificarCambioDeEstado", 401, "{}", 1, "Unauthorized");
  EXPECT_FALSE(NotificarCambioDeEstadoPedido("p1", 3, mensaje));
  EXPECT_EQ(mensaje, "Error de conexión, intente nuevamente.");
  EXPECT_TRUE(LocalPOS.TokenAPI.empty());

  // No token to be had: nothing is sent.
  LocalPOS.SesionOnline = false;
  nube_->LimpiarPeticiones();
  EXPECT_FALSE(NotificarCambioDeEstadoPedido("p1", 3, mensaje));
  EXPECT_EQ(mensaje, "No hay token establecido");
  EXPECT_TRUE(nube_->Peticiones().empty());
}

// ---------------------------------------------------------------- TLS

TEST(ClienteApiTls, ElCertificadoDelServidorSeVerifica) {
  NubePrueba nube(true);
  nube.ApuntarLocalPOS();
  ASSERT_FALSE(LocalPOS.CertificadosCAApi.empty());
  std::string token, error;
  ObtenerToken(token, "admin@demo", "admin", error);
  EXPECT_FALSE(token.empty()) << error;

  // Without the stand-in's CA the peer is not trusted: no token.
  LocalPOS.CertificadosCAApi.clear();
  token = "x";
  error.clear();
  ObtenerToken(token, "admin@demo", "admin", error);
  EXPECT_EQ(token, "");
  EXPECT_FALSE(error.empty());
  LimpiarLocalPOSNube();
  LocalPOS.lastuser.clear();
}

}  // namespace
