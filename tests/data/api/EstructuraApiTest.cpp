// Local tables built from the cloud's models: type mapping, default clauses,
// the CREATE TABLE text, refusal of hostile names, the fixed indexes and the
// whole creation against the cloud stand-in (model, indexes, Modelos stamps).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/api/uEstructuraApi.h"
#include "data/uConsultas.h"
#include "support/NubePrueba.h"

namespace {

using nlohmann::ordered_json;

TEST(EstructuraApiTipos, MapeoDeTiposYNulidad) {
  struct Caso {
    std::string tipo;
    int32_t largo;
    std::string local;
  };
  const std::vector<Caso> casos = {
      {"varchar", 50, "TEXT(50)"},  {"VARCHAR", 100, "TEXT(100)"},   {"character varying", 7, "TEXT(7)"},
      {"string", 100, "TEXT(100)"}, {"numeric", 50, "TEXT(100)"},    {"bigint", 10, "TEXT(100)"},
      {"json", 10, "TEXT(100)"},    {"Double Precision", 0, "REAL"}, {"number", 0, "REAL"},
      {"float", 0, "REAL"},         {"int32", 0, "INTEGER"},         {"smallint", 0, "INTEGER"},
      {"longint", 0, "INTEGER"},    {"binary", 0, "BLOB"},           {"timestamp with time zone", 0, "TEXT(24)"},
      {"date", 0, "TEXT(24)"},      {"boolean", 0, "TEXT(1)"},       {"bit", 0, "TEXT(1)"},
      {"uuid", 0, "TEXT(36)"},      {" integer", 0, "TEXT(100)"},  // compared exactly
  };
  for (const auto& c : casos) EXPECT_EQ(MapearTipoDatoApi(c.tipo, c.largo), c.local) << c.tipo;
  EXPECT_EQ(TextoRequerido(true), "NOT NULL");
  EXPECT_EQ(TextoRequerido(false), "NULL");
}

TEST(EstructuraApiTipos, ClausulaDefaultSiempreComoLiteral) {
  LocalPOS.idEmpresa = "emp'resa";
  struct Caso {
    std::string columna, tipo;
    ordered_json valor;
    std::string clausula;
  };
  const std::vector<Caso> casos = {
      {"bActivo", "TEXT(1)", "T", "default 'T'"},
      {"sNombre", "TEXT(50)", "O'Hara", "default 'O''Hara'"},
      {"sNombre", "TEXT(50)", "x'); DROP TABLE Ventas; --", "default 'x''); DROP TABLE Ventas; --'"},
      {"sCodigo", "TEXT(10)", 12, "default '12'"},
      {"iCuotas", "INTEGER", 3.7, "default 3"},
      {"iCuotas", "INTEGER", -3.7, "default -3"},
      {"iCuotas", "INTEGER", 5, "default 5"},
      {"iCuotas", "INTEGER", " 42 ", "default 42"},
      {"iCuotas", "INTEGER", "nextval('seq'::regclass)", ""},  // not a number: no clause
      {"iCuotas", "INTEGER", 1e300, ""},                       // out of range
      {"rTotal", "REAL", 0.5, "default 0.5"},
      {"rTotal", "REAL", 2, "default 2"},
      {"rTotal", "REAL", "1.25", "default 1.25"},
      {"rTotal", "REAL", "1,25", ""},
      {"bDatos", "BLOB", "x') , evil BLOB", "default 'x'') , evil BLOB'"},
      {"bDatos", "BLOB", 7, "default '7'"},
      {"sNombre", "TEXT(50)", nullptr, ""},
      {"sNombre", "TEXT(50)", true, ""},
      {"IDEMPRESA", "TEXT(36)", "otra", "default 'emp''resa'"},
      {"idempresa", "TEXT(36)", nullptr, "default 'emp''resa'"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ClausulaDefault(c.columna, c.tipo, c.valor), c.clausula) << c.columna << " " << c.valor.dump();
  LocalPOS.idEmpresa.clear();
}

TEST(EstructuraApiSentencia, ColumnasClavesYNombres) {
  // The example of a key uuid column and a text of 50.
  EXPECT_EQ(SentenciaCrearTablaDesdeModelo("Cosas", ordered_json::parse(R"({"properties":{
      "id": {"id": 1, "required": true, "postgresql": {"dataType": "uuid"}},
      "sNombre": {"length": 50, "postgresql": {"dataType": "varchar"}}}})")),
            "CREATE TABLE \"Cosas\" (  \"id\" TEXT(36) NOT NULL ,  \"sNombre\" TEXT(50) NULL ,PRIMARY KEY (\"id\" ) )");

  // Two key members: the key follows the property order, not the numbers;
  // columnName wins over the member's name; no type means "string".
  EXPECT_EQ(SentenciaCrearTablaDesdeModelo("Cosas", ordered_json::parse(R"({"properties":{
      "b": {"id": 2, "postgresql": {"columnName": "idDeposito", "dataType": "integer"}},
      "a": {"id": 1, "required": false},
      "c": {"id": 0, "postgresql": null}}})")),
            "CREATE TABLE \"Cosas\" (  \"idDeposito\" INTEGER NULL ,  \"a\" TEXT(100) NULL ,  \"c\" TEXT(100) NULL "
            ",PRIMARY KEY (\"idDeposito\", \"a\" ) )");

  // No key member: no key clause.
  EXPECT_EQ(SentenciaCrearTablaDesdeModelo("Cosas", ordered_json::parse(R"({"properties":{"x":{}}})")),
            "CREATE TABLE \"Cosas\" (  \"x\" TEXT(100) NULL )");

  // A model without columns cannot be built.
  for (const char* modelo : {R"({})", R"({"properties":{}})", R"([])", R"({"properties":[1]})"})
    EXPECT_EQ(MensajeDeFallo([&] { SentenciaCrearTablaDesdeModelo("Cosas", ordered_json::parse(modelo)); }),
              "No se puede obtener estructura de la tabla: Cosas")
        << modelo;
}

TEST(EstructuraApiSentencia, NombresHostilesRechazan) {
  const std::string hostil = "x\" TEXT); DROP TABLE Ventas; --";
  struct Caso {
    std::string tabla;
    ordered_json modelo;
    std::string nombre;
  };
  const std::vector<Caso> casos = {
      {"Cosas", {{"properties", {{"id", ordered_json::object()}, {hostil, ordered_json::object()}}}}, hostil},
      {"Cosas", {{"properties", {{"a", {{"postgresql", {{"columnName", hostil}}}}}}}}, hostil},
      {"Cosas", {{"properties", {{"a", {{"postgresql", {{"columnName", ""}}}}}}}}, ""},
      {"Cosas", {{"properties", {{"1a", ordered_json::object()}}}}, "1a"},
      {"Cosas", {{"properties", {{"año", ordered_json::object()}}}}, "año"},
      {"Cosas", {{"properties", {{"a b", ordered_json::object()}}}}, "a b"},
      {"Co\"sas", {{"properties", {{"a", ordered_json::object()}}}}, "Co\"sas"},
      {"Cosas-copia", {{"properties", {{"a", ordered_json::object()}}}}, "Cosas-copia"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MensajeDeFallo([&] { SentenciaCrearTablaDesdeModelo(c.tabla, c.modelo); }),
              "Nombre no valido en el modelo de la tabla " + c.tabla + ": " + c.nombre)
        << c.modelo.dump();
}

TEST(EstructuraApiIndices, SentenciasPorTabla) {
  EXPECT_TRUE(SentenciasIndices("Nada").empty());
  const std::vector<std::string> ventas = SentenciasIndices("VENTAS");
  const std::vector<std::string> esperadas = {
      "CREATE INDEX IF NOT EXISTS idx_ventas_banulado ON Ventas (bAnulado)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_iaplicstock ON Ventas (iAplicStock)",
      "DROP INDEX IF EXISTS idx_ventas_iddeposito",
      "DROP INDEX IF EXISTS idx_ventas_idsucursal",
      "CREATE INDEX IF NOT EXISTS idx_ventas_insertedon ON Ventas (insertedon)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_updatedon ON Ventas (updatedon)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_numerodoc ON Ventas (idTipoDoc, idPV, idNumDoc)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_iddeposito ON Ventas (idDeposito)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_id ON Ventas (id)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_idCliente ON Ventas (idCliente)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_fCarga ON Ventas (fCarga)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_fdocumento ON Ventas (fDocumento)",
      "CREATE INDEX IF NOT EXISTS idx_ventas_datetimefcarga ON Ventas (datetime(fCarga))",
  };
  EXPECT_EQ(ventas, esperadas);
  EXPECT_EQ(SentenciasIndices("productos").size(), 12u);
  EXPECT_EQ(SentenciasIndices("Stockenfecha").back(),
            "CREATE INDEX IF NOT EXISTS idx_Stockenfecha_fstock2 ON Stockenfecha (fStock, idProducto, idDeposito)");
}

// ---------------------------------------------------------------- against the database and the stand-in

const char* const kModeloVentas = R"({"name": "Ventas", "properties": {
  "id": {"type": "string", "id": 1, "required": true, "postgresql": {"columnName": "id", "dataType": "uuid"}},
  "idempresa": {"postgresql": {"columnName": "idempresa", "dataType": "uuid", "default": "otra"}},
  "idTipoDoc": {"postgresql": {"dataType": "integer"}},
  "idPV": {"postgresql": {"dataType": "integer"}},
  "idNumDoc": {"postgresql": {"dataType": "integer"}},
  "idDeposito": {"postgresql": {"dataType": "integer", "default": 1}},
  "idCliente": {"length": 36, "postgresql": {"dataType": "varchar"}},
  "fCarga": {"postgresql": {"dataType": "timestamp with time zone"}},
  "fDocumento": {"postgresql": {"dataType": "timestamp with time zone"}},
  "bAnulado": {"postgresql": {"dataType": "boolean", "default": "F"}},
  "iAplicStock": {"postgresql": {"dataType": "smallint", "default": 3.7}},
  "rTotal": {"postgresql": {"dataType": "double precision", "default": 0.5}},
  "sNombre": {"length": 50, "postgresql": {"dataType": "varchar", "default": "sin 'nombre'"}},
  "insertedon": {"postgresql": {"dataType": "timestamp"}},
  "updatedon": {"postgresql": {"dataType": "timestamp"}}}})";

const char* const kModeloModelos = R"({"name": "Modelos", "properties": {
  "id": {"id": 1, "required": true, "postgresql": {"dataType": "uuid"}},
  "idtabla": {"length": 50, "postgresql": {"dataType": "varchar"}},
  "itiposincro": {"postgresql": {"dataType": "integer"}},
  "ultimamodificaciondml": {"postgresql": {"dataType": "varchar"}, "length": 30},
  "ultimamodificacionddl": {"postgresql": {"dataType": "varchar"}, "length": 30}}})";

const char* const kDDLVentas = "2025-05-01T12:00:00.000Z";

class EstructuraApiTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    nube_->Modelo("Modelos", ordered_json::parse(kModeloModelos));
    nube_->Modelo("Ventas", ordered_json::parse(kModeloVentas));
    nube_->Filas("Modelos", ordered_json::parse(std::string(R"([{"id": "m1", "idtabla": "Ventas", "itiposincro": 1,
        "ultimamodificaciondml": "2025-04-01T00:00:00.000Z", "ultimamodificacionddl": ")") +
                                                kDDLVentas + R"("}])"));
  }
  void TearDown() override {
    nube_.reset();
    LocalPOS.TokenAPI = "";
    LocalPOS.idEmpresa.clear();
    BaseLocalPrueba::TearDown();
  }

  // Requests whose path starts with the text.
  int PeticionesA(const std::string& inicio) const {
    int n = 0;
    for (const auto& p : nube_->Peticiones())
      if (p["ruta"].get<std::string>().rfind(inicio, 0) == 0) ++n;
    return n;
  }
  std::string Indices(const std::string& tabla) const {
    return Valor(
        "SELECT group_concat(name || ':' || sql, ' | ') FROM (SELECT name, sql FROM sqlite_master "
        "WHERE type='index' AND tbl_name='" +
        tabla + "' AND name LIKE 'idx%' ORDER BY name)");
  }

  std::unique_ptr<NubePrueba> nube_;
};

TEST_F(EstructuraApiTest, CreaModelosYVentasDesdeLaNube) {
  // Modelos itself: created from its model, without asking for Modelos rows.
  nube_->LimpiarPeticiones();
  CreaTablaDesdeApi("Modelos");
  EXPECT_EQ(PeticionesA("/api/Modelos"), 0);
  EXPECT_EQ(PeticionesA("/model/Modelos"), 1);
  Sql("INSERT INTO Modelos (id, idtabla, ultimamodificaciondml, ultimamodificacionddl) "
      "VALUES ('m1', 'Ventas', 'viejo', 'viejo')");

  // Ventas from a gzip-compressed model answer.
  nube_->Responder("GET", "^/model/Ventas$", 200, ordered_json::parse(kModeloVentas).dump(), 1, "", 0, {}, true);
  CreaTablaDesdeApi("Ventas");
  EXPECT_EQ(PeticionesA("/api/Modelos"), 1);

  const std::string sql = Valor("SELECT sql FROM sqlite_master WHERE name='Ventas'");
  EXPECT_NE(sql.find("\"id\" TEXT(36) NOT NULL"), std::string::npos) << sql;
  EXPECT_NE(sql.find("\"idCliente\" TEXT(36) NULL"), std::string::npos) << sql;
  EXPECT_NE(sql.find("PRIMARY KEY (\"id\" )"), std::string::npos) << sql;

  // Defaults as stored: the company of the session, whatever the model says.
  Sql("INSERT INTO Ventas (id) VALUES ('v1')");
  EXPECT_EQ(Valor("SELECT idempresa || '|' || idDeposito || '|' || bAnulado || '|' || iAplicStock || '|' || "
                  "rTotal || '|' || sNombre || '|' || typeof(iAplicStock) FROM Ventas"),
            std::string(NubePrueba::IdEmpresaDemo()) + "|1|F|3|0.5|sin 'nombre'|integer");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas WHERE id IS NULL"), "0");

  // Structure stamp from the server's row, empty data stamp.
  EXPECT_EQ(Valor("SELECT ultimamodificacionddl || '|' || ultimamodificaciondml FROM Modelos WHERE idtabla='Ventas'"),
            std::string(kDDLVentas) + "|");

  // Every index of Ventas, the deposit one on its column.
  const std::string indices = Indices("Ventas");
  for (const char* n :
       {"idx_ventas_banulado:", "idx_ventas_iaplicstock:", "idx_ventas_insertedon:", "idx_ventas_updatedon:",
        "idx_ventas_numerodoc:", "idx_ventas_iddeposito:", "idx_ventas_id:", "idx_ventas_idCliente:",
        "idx_ventas_fCarga:", "idx_ventas_fdocumento:", "idx_ventas_datetimefcarga:"})
    EXPECT_NE(indices.find(n), std::string::npos) << n << " en " << indices;
  EXPECT_EQ(indices.find("idx_ventas_idsucursal"), std::string::npos);
  EXPECT_TRUE(AlgunaLineaCon("Tabla (Ventas) desde API - Creada"));
  NingunaLineaCon("CreaIndices/");

  // The deposit index is dropped and built again on every run: one left on
  // another column comes back right; otherwise a second run changes nothing.
  Sql("DROP INDEX idx_ventas_iddeposito; CREATE INDEX idx_ventas_iddeposito ON Ventas (bAnulado)");
  CreaIndices("ventas");
  EXPECT_EQ(Indices("Ventas"), indices);
  CreaIndices("Ventas");
  EXPECT_EQ(Indices("Ventas"), indices);
  NingunaLineaCon("CreaIndices/");
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "1");
}

TEST_F(EstructuraApiTest, IndiceConColumnaFaltanteNoDetieneLosDemas) {
  Sql("CREATE TABLE MovCaja (id TEXT, insertedon TEXT, updatedon TEXT)");
  CreaIndices("MovCaja");
  const std::string indices = Indices("MovCaja");
  EXPECT_NE(indices.find("idx_movcaja_insertedon:"), std::string::npos) << indices;
  EXPECT_NE(indices.find("idx_movcaja_updatedon:"), std::string::npos) << indices;
  EXPECT_EQ(indices.find("idx_movcaja_idcaja"), std::string::npos) << indices;
  EXPECT_TRUE(AlgunaLineaCon(
      "admin@demo: CreaIndices/MovCaja ERROR CREATE INDEX IF NOT EXISTS idx_movcaja_idcaja ON MovCaja (idCaja)"));
  EXPECT_TRUE(
      AlgunaLineaCon("Error Creando Indice Tabla (MovCaja): CREATE INDEX IF NOT EXISTS idx_movcaja_idcaja ON MovCaja"));
  // A table without entries: nothing at all.
  CreaIndices("Nada");
  EXPECT_FALSE(AlgunaLineaCon("CreaIndices/Nada"));
}

// A table renamed aside keeps its indexes: the names stay taken by the copy,
// and the table made again in its place must still get them.
TEST_F(EstructuraApiTest, IndicesQueRetieneLaCopiaVuelvenALaTabla) {
  Sql("CREATE TABLE MovCaja (id TEXT, idCaja TEXT, idCliente TEXT, idVenta TEXT, idCompra TEXT, sRefPago TEXT, "
      "insertedon TEXT, updatedon TEXT)");
  CreaIndices("MovCaja");
  const std::string indices = Indices("MovCaja");
  ASSERT_NE(indices.find("idx_movcaja_idcaja:"), std::string::npos) << indices;
  // The customer's movements are found by the customer: the balances list
  // sums them once per customer.
  ASSERT_NE(indices.find("idx_movcaja_idcliente:"), std::string::npos) << indices;
  Sql("ALTER TABLE MovCaja RENAME TO \"MovCaja-copia\";"
      "CREATE TABLE MovCaja (id TEXT, idCaja TEXT, idCliente TEXT, idVenta TEXT, idCompra TEXT, sRefPago TEXT, "
      "insertedon TEXT, updatedon TEXT)");

  CreaIndices("movcaja");

  EXPECT_EQ(Indices("MovCaja"), indices);
  EXPECT_EQ(Indices("MovCaja-copia"), "");
  NingunaLineaCon("CreaIndices/");
}

TEST_F(EstructuraApiTest, ModeloFaltanteHostilOSinFilaDeModelos) {
  // No model on the server: its own error, asked once and logged by nobody
  // here (the caller knows whether the table is needed).
  nube_->LimpiarPeticiones();
  EXPECT_THROW(CreaTablaDesdeApi("Inexistente"), ETablaSinModelo);
  EXPECT_EQ(MensajeDeFallo([] { CreaTablaDesdeApi("Inexistente"); }),
            "No se puede obtener estructura de la tabla: Inexistente");
  EXPECT_EQ(nube_->Peticiones("GET", "^/model/Inexistente$").size(), 2u);
  NingunaLineaCon("Inexistente ERROR");
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name='Inexistente'"), "0");

  // A model the cloud fails to give: the same text, logged, and not the
  // no-model error.
  nube_->Responder("GET", "^/model/Inexistente$", 500, R"({"error":{"message":"caido"}})", 3);
  try {
    CreaTablaDesdeApi("Inexistente");
    ADD_FAILURE() << "sin excepcion";
  } catch (const ETablaSinModelo&) {
    ADD_FAILURE() << "una falla de la nube no es falta de modelo";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No se puede obtener estructura de la tabla: Inexistente");
  }
  EXPECT_TRUE(
      AlgunaLineaCon("admin@demo: CreaTablaDesdeApi/Inexistente ERROR No se puede obtener estructura de la tabla."));

  // A hostile column name: refused whole, nothing runs.
  Sql("CREATE TABLE Ventas (id TEXT)");
  const std::string hostil = "x\" TEXT); DROP TABLE Ventas; --";
  nube_->Modelo("Clientes", {{"properties", {{"id", {{"id", 1}}}, {hostil, ordered_json::object()}}}});
  EXPECT_EQ(MensajeDeFallo([] { CreaTablaDesdeApi("Clientes"); }),
            "Nombre no valido en el modelo de la tabla Clientes: " + hostil);
  EXPECT_EQ(Valor("SELECT group_concat(name) FROM sqlite_master WHERE type='table'"), "Ventas");

  // A hostile table name is refused before the cloud is asked.
  nube_->LimpiarPeticiones();
  EXPECT_EQ(MensajeDeFallo([] { CreaTablaDesdeApi("Ventas\"; DROP TABLE Ventas; --"); }),
            "Nombre no valido en el modelo de la tabla Ventas\"; DROP TABLE Ventas; --: "
            "Ventas\"; DROP TABLE Ventas; --");
  EXPECT_TRUE(nube_->Peticiones().empty());

  // An unusable model answer fails like a JSON error, without a table.
  nube_->Responder("GET", "^/model/Clientes$", 200, "{esto no es json}");
  EXPECT_EQ(MensajeDeFallo([] { CreaTablaDesdeApi("Clientes"); }).rfind("Error de JSON: ", 0), 0u);
  EXPECT_TRUE(AlgunaLineaCon("Error de JSON / CrearTablaDesdeApi / sJsonEstructura (Clientes):"));
  NingunaLineaCon("esto no es");

  // No Modelos row for the table on the server (a table the cloud does not
  // synchronise): created, with no stamp and no error.
  nube_->Modelo("Clientes", {{"properties", {{"id", {{"id", 1}}}, {"sNombre", ordered_json::object()}}}});
  EXPECT_NO_THROW(CreaTablaDesdeApi("Clientes"));
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name='Clientes'"), "1");
  NingunaLineaCon("CreaTablaDesdeApi/Clientes ERROR UltimaModificacion");
  Sql("DROP TABLE Clientes");
  // An unreadable Modelos answer still fails, the table staying created.
  nube_->Responder("GET", "^/api/Modelos", 200, "{}", 1);
  EXPECT_EQ(MensajeDeFallo([] { CreaTablaDesdeApi("Clientes"); }),
            "Error al cargar datos remotos para estado de sincronizacion");
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name='Clientes'"), "1");

  // An existing table: the CREATE fails with SQLite's message.
  nube_->Filas("Modelos",
               ordered_json::parse(R"([{"id": "m2", "idtabla": "Clientes", "ultimamodificacionddl": "x"}])"));
  const std::string fallo = MensajeDeFallo([] { CreaTablaDesdeApi("Clientes"); });
  EXPECT_NE(fallo.find("already exists"), std::string::npos) << fallo;
  EXPECT_TRUE(AlgunaLineaCon("Tabla (Clientes) desde API - Query: CREATE TABLE \"Clientes\""));
}

}  // namespace
