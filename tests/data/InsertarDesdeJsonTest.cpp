#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/RegistrosPrueba.h"
#include "data/uConexion.h"
#include "data/uInsertarDesdeJson.h"

namespace {

using nlohmann::ordered_json;

const char* const kTablas =
    "CREATE TABLE Clientes (id TEXT(36) NOT NULL, sNombre TEXT(100), ilistadeprecios REAL, rSaldo REAL, "
    "bActivo TEXT(1), PRIMARY KEY(id));"
    "CREATE TABLE Familias (id TEXT(36) NOT NULL, sFamilia TEXT(50), PRIMARY KEY(id));"
    "INSERT INTO Familias VALUES ('z', 'Zeta'), ('a', 'Almacen');"
    "CREATE TABLE Productos (id TEXT(36) NOT NULL, sCodProducto TEXT(20), sNombre TEXT(100), sFamilia TEXT(50), "
    "rPrecioU REAL, sLocal TEXT(20), insertedon TEXT(24), updatedon TEXT(24), PRIMARY KEY(id));";

class InsertarDesdeJsonTest : public RegistrosPrueba {
 protected:
  void SetUp() override {
    RegistrosPrueba::SetUp();
    Sql(kTablas);
  }
  std::string Texto(const std::string& tabla, const std::string& json, bool reemplazar = true) {
    std::string sql;
    ObtenerSQLInsertDesdeJson(sql, tabla, ordered_json::parse(json), reemplazar, cambios_);
    return sql;
  }
  std::string cambios_;
};

TEST_F(InsertarDesdeJsonTest, SentenciaDeTextoPorTipoDeMiembro) {
  struct Caso {
    const char* tabla;
    const char* json;
    bool reemplazar;
    const char* sql;
  };
  const Caso casos[] = {
      // Texts quoted, Booleans and members without a column skipped, a null
      // price list becomes '1'; columns in table order.
      {"Clientes", R"({"bactivo": true, "rsaldo": 12.5, "snombre": "O'Higgins", "extra": 1, "id": "c1",
                       "ilistadeprecios": null})",
       true,
       R"(INSERT OR REPLACE INTO "Clientes" ("id","snombre","ilistadeprecios","rsaldo") VALUES ('c1','O''Higgins','1',12.5))"},
      {"Clientes", R"({"id": "c2", "snombre": "dice \"hola\", chau", "rsaldo": 1500, "bactivo": {"a": 1}})", false,
       R"(INSERT INTO "Clientes" ("id","snombre","rsaldo") VALUES ('c2','dice "hola", chau',1500))"},
      // Numbers: up to 15 significant digits, "." always.
      {"Clientes", R"({"id": "c3", "rsaldo": 0.30000000000000004, "ilistadeprecios": 2})", true,
       R"(INSERT OR REPLACE INTO "Clientes" ("id","ilistadeprecios","rsaldo") VALUES ('c3',2,0.3))"},
      {"Clientes", R"({"id": "c4", "rsaldo": 1234567890123456789})", true,
       R"(INSERT OR REPLACE INTO "Clientes" ("id","rsaldo") VALUES ('c4',1.23456789012346e+18))"},
      {"Clientes", R"({"id": "c5", "rsaldo": -123456789.123456789, "ilistadeprecios": -2.5e-7})", true,
       R"(INSERT OR REPLACE INTO "Clientes" ("id","ilistadeprecios","rsaldo") VALUES ('c5',-2.5e-07,-123456789.123457))"},
      // Family defaults: empty or null gives '---'; a product's is the first
      // family name; a member array is skipped.
      {"FAMILIAS", R"({"id": "f1", "sfamilia": ""})", true,
       R"(INSERT OR REPLACE INTO "FAMILIAS" ("id","sfamilia") VALUES ('f1','---'))"},
      {"familias", R"({"id": "f2", "sfamilia": null})", true,
       R"(INSERT OR REPLACE INTO "familias" ("id","sfamilia") VALUES ('f2','---'))"},
      {"Productos", R"({"id": "p1", "sfamilia": null, "snombre": [1]})", true,
       R"(INSERT OR REPLACE INTO "Productos" ("id","sfamilia") VALUES ('p1','Almacen'))"},
      {"Productos", R"({"id": "p2", "sfamilia": ""})", true,
       R"(INSERT OR REPLACE INTO "Productos" ("id","sfamilia") VALUES ('p2','Almacen'))"},
      // Nothing usable: empty lists, which the database refuses.
      {"Clientes", R"({"otro": 1, "rsaldo": null})", true, R"(INSERT OR REPLACE INTO "Clientes" () VALUES ())"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Texto(c.tabla, c.json, c.reemplazar), c.sql) << c.json;

  // Null stamps become the current time.
  const std::string antes = Ahora();
  const std::string sql = Texto("Productos", R"({"id": "p3", "insertedon": null, "updatedon": null})");
  const std::string inicio = R"(INSERT OR REPLACE INTO "Productos" ("id","insertedon","updatedon") VALUES ('p3',')";
  ASSERT_EQ(sql.rfind(inicio, 0), 0u) << sql;
  const std::string sello = sql.substr(inicio.size(), 24);
  EXPECT_TRUE(EsISO(sello) && sello >= antes) << sql;
  EXPECT_EQ(sql.substr(inicio.size() + 24), "','" + sello + "')");
  EXPECT_TRUE(cambios_.empty());
  // The timing line names the row, never its values.
  EXPECT_TRUE(AlgunaLineaCon("SQL: Clientes id=c1 (4 columnas)"));
  NingunaLineaCon("Higgins");
}

TEST_F(InsertarDesdeJsonTest, CambiosDePrecio) {
  const std::string largo = "ABC - Un nombre de producto muy largo que no entra";
  EXPECT_EQ(LineaCambioDePrecio("P001", "Yerba", Currency::FromDouble(123.5)),
            "P001 - Yerba" + std::string(23, ' ') + "$   123.50\n");
  EXPECT_EQ(LineaCambioDePrecio("ABC", "Un nombre de producto muy largo que no entra", Currency::FromDouble(-4)),
            largo.substr(0, 32) + "...$    -4.00\n");
  // Padded to 35 characters, not bytes.
  EXPECT_EQ(LineaCambioDePrecio("X", "Café", Currency::FromDouble(1)),
            "X - Café" + std::string(27, ' ') + "$     1.00\n");
  // The price is an amount: an exact half goes up, as in every money text.
  EXPECT_EQ(LineaCambioDePrecio("X", "Y", Currency::FromDouble(2.675)), "X - Y" + std::string(30, ' ') + "$     2.68\n");
  LocalPOS.iCantidadDecimales = 0;
  LocalPOS.sSimboloMoneda = "€";
  EXPECT_EQ(LineaCambioDePrecio("X", "Y", Currency::FromDouble(123.4)), "X - Y" + std::string(30, ' ') + "€        123\n");
  LocalPOS.iCantidadDecimales = 2;
  LocalPOS.sSimboloMoneda = "$";
  // A cut that falls inside a character steps back to its start; appended
  // to a text, the line is cut and padded by its own characters alone.
  const std::string nombre = std::string(27, 'a') + "ñandú con un nombre largo";
  const std::string esperada = "C - " + std::string(27, 'a') + "... $     1.00\n";
  EXPECT_EQ(LineaCambioDePrecio("C", nombre, Currency::FromDouble(1)), esperada);
  std::string previas = "línea previa\n";
  AnexarLineaCambioDePrecio(previas, "C", nombre, Currency::FromDouble(1));
  AnexarLineaCambioDePrecio(previas, "X", "Café", Currency::FromDouble(1));
  EXPECT_EQ(previas, "línea previa\n" + esperada + "X - Café" + std::string(27, ' ') + "$     1.00\n");

  // A stored product at the same price adds nothing; another price, or a
  // product not stored yet, adds its line; a row whose price cannot be
  // checked adds nothing and still writes the price.
  Sql("INSERT INTO Productos (id, sCodProducto, sNombre, rPrecioU) VALUES ('p1', 'P1', 'Uno', 10)");
  Texto("Productos", R"({"id": "p1", "scodproducto": "P1", "snombre": "Uno", "rpreciou": 10})");
  EXPECT_EQ(cambios_, "");
  Texto("Productos", R"({"id": "p1", "scodproducto": "P1", "snombre": "Uno", "rpreciou": 12.5})");
  Texto("Productos", R"({"id": "p2", "scodproducto": "P2", "snombre": "Dos", "rpreciou": 3})");
  const std::string sql = Texto("Productos", R"({"scodproducto": "P3", "snombre": "Tres", "rpreciou": 7})");
  EXPECT_EQ(cambios_, LineaCambioDePrecio("P1", "Uno", Currency::FromDouble(12.5)) +
                          LineaCambioDePrecio("P2", "Dos", Currency::FromDouble(3)));
  EXPECT_NE(sql.find(",7)"), std::string::npos) << sql;

  // Prices are compared as amounts: the stored literal keeps 15 digits, so a
  // computed price (0.1 + 0.2) is stored as 0.3 and is no change when the
  // cloud sends it again.
  const auto p4 =
      ordered_json::parse(R"({"id": "p4", "scodproducto": "P4", "snombre": "Cuatro", "rpreciou": 0.30000000000000004})");
  std::string error;
  ASSERT_TRUE(GuardarFilaDesdeJson("Productos", p4, cambios_, error)) << error;
  cambios_.clear();
  ASSERT_TRUE(GuardarFilaDesdeJson("Productos", p4, cambios_, error)) << error;
  EXPECT_EQ(cambios_, "");
}

TEST_F(InsertarDesdeJsonTest, DescargaGuardaConValoresEnlazadosSinPerderDatosLocales) {
  Sql("INSERT INTO Productos (id, sNombre, rPrecioU, sLocal, insertedon, updatedon) VALUES "
      "('p1', 'viejo', 1, 'L', 'I', 'U'), ('p2', 'pendiente', 1, 'L', 'I', NULL)");
  GrabarSentencias();
  const std::string raro = "O'Higgins \"x\"; DROP TABLE Productos;--";
  std::string error;
  const auto guardar = [&](const std::string& tabla, const std::string& json) {
    return GuardarFilaDesdeJson(tabla, ordered_json::parse(json), cambios_, error);
  };
  ordered_json p1 = {{"id", "p1"}, {"snombre", raro}, {"rpreciou", 1500}, {"insertedon", "I2"}, {"updatedon", "U2"}};
  ASSERT_TRUE(guardar("Productos", p1.dump())) << error;
  EXPECT_EQ(Valor("SELECT sNombre || '|' || typeof(rPrecioU) || rPrecioU || '|' || sLocal || '|' || updatedon "
                  "FROM Productos WHERE id = 'p1'"),
            raro + "|real1500.0|L|U2");

  // A pending local row is not overwritten; a new row is inserted with its
  // null stamps set to now.
  ASSERT_TRUE(guardar("Productos", R"({"id": "p2", "snombre": "nube", "insertedon": "I2", "updatedon": "U2"})"));
  EXPECT_EQ(Valor("SELECT sNombre || ifnull(updatedon, '-') FROM Productos WHERE id = 'p2'"), "pendiente-");
  ASSERT_TRUE(guardar("Productos", R"({"id": "p3", "snombre": "nuevo", "insertedon": null, "updatedon": null})"));
  EXPECT_TRUE(EsISO(Valor("SELECT updatedon FROM Productos WHERE id = 'p3'")));

  bool upsert = false;
  for (const auto& s : Sentencias())
    upsert |= s.find("ON CONFLICT (\"id\") DO UPDATE SET \"sNombre\" = excluded.\"sNombre\"") != std::string::npos &&
              s.find("WHERE \"Productos\".\"insertedon\" IS NOT NULL AND \"Productos\".\"updatedon\" IS NOT NULL") !=
                  std::string::npos;
  EXPECT_TRUE(upsert);
  NingunaSentenciaCon("Higgins");
  NingunaLineaCon("Higgins");
  EXPECT_TRUE(AlgunaLineaCon("SQL: Productos id=p1 (5 columnas)"));

  // Key fallbacks: a unique index stands in for a missing primary key; a
  // table with neither only inserts.
  Sql("CREATE TABLE ConUnico (codigo TEXT, b TEXT, c TEXT); CREATE UNIQUE INDEX ixCodigo ON ConUnico(codigo);"
      "INSERT INTO ConUnico VALUES ('k', 'b0', 'c0');"
      "CREATE TABLE SinClave (a TEXT, b TEXT)");
  ASSERT_TRUE(guardar("ConUnico", R"({"codigo": "k", "b": "b1"})")) << error;
  EXPECT_EQ(Valor("SELECT count(*) || b || c FROM ConUnico"), "1b1c0");
  ASSERT_TRUE(guardar("SinClave", R"({"a": "1"})")) << error;
  ASSERT_TRUE(guardar("SinClave", R"({"a": "1"})")) << error;
  EXPECT_EQ(Valor("SELECT count(*) FROM SinClave"), "2");

  // A row with no usable member is refused by the database and reported.
  EXPECT_FALSE(guardar("Productos", R"({"otro": 1})"));
  EXPECT_NE(error.find("Error al Ejecutar Query: "), std::string::npos) << error;
}

TEST_F(InsertarDesdeJsonTest, LoteDaLaPrimeraFamiliaVigenteEnCadaTramo) {
  TEscritorFilasJson escritor("Productos");
  const auto tramo = [&](std::initializer_list<const char*> filas) {
    ASSERT_TRUE(escritor.Comenzar());
    for (const char* f : filas)
      EXPECT_EQ(escritor.Guardar(ordered_json::parse(f), cambios_), TEscritorFilasJson::TResultado::Guardada);
    ASSERT_TRUE(escritor.Confirmar());
  };
  tramo({R"({"id": "p1", "sfamilia": null})", R"({"id": "p2", "sfamilia": ""})", R"({"id": "p3", "sfamilia": "X"})"});
  Sql("INSERT INTO Familias VALUES ('b', 'Aaa')");
  tramo({R"({"id": "p4", "sfamilia": null})"});
  Sql("DELETE FROM Familias WHERE id <> 'z'");
  tramo({R"({"id": "p5", "sfamilia": null})"});
  EXPECT_EQ(Valor("SELECT group_concat(id || '=' || sFamilia, ',') FROM (SELECT * FROM Productos ORDER BY id)"),
            "p1=Almacen,p2=Almacen,p3=X,p4=Aaa,p5=Zeta");
}

// A first download (Productos empty when the writer's first chunk begins)
// lists the same price changes as one into a table that holds rows: a
// product the batch already stored, or one that another writer stored
// between the chunks (another handle or this one), is compared with its
// stored price.
TEST_F(InsertarDesdeJsonTest, CambiosDePrecioDeUnaPrimeraDescarga) {
  const auto fila = [](const char* id, double precio) {
    return ordered_json{{"id", id}, {"scodproducto", std::string("C") + id}, {"snombre", "N"}, {"rpreciou", precio}};
  };
  const auto linea = [](const char* id, double precio) {
    return LineaCambioDePrecio(std::string("C") + id, "N", Currency::FromDouble(precio));
  };
  struct Caso {
    const char* nombre;
    std::function<void()> entreTramos;
  };
  const Caso casos[] = {
      {"otro manejador", [&] { Sql("INSERT INTO Productos (id, rPrecioU) VALUES ('p3', 7)"); }},
      {"la misma conexion",
       [&] {
         TConexionDeLlamada llamada;
         EjecutarSQLDirecto(&llamada.Conexion(), "INSERT INTO Productos (id, rPrecioU) VALUES ('p3', 7)");
       }},
  };
  for (const Caso& c : casos) {
    Sql("DELETE FROM Productos");
    cambios_.clear();
    TEscritorFilasJson escritor("Productos");
    const auto tramo = [&](std::initializer_list<ordered_json> filas) {
      ASSERT_TRUE(escritor.Comenzar());
      for (const ordered_json& f : filas)
        EXPECT_EQ(escritor.Guardar(f, cambios_), TEscritorFilasJson::TResultado::Guardada) << c.nombre;
      ASSERT_TRUE(escritor.Confirmar());
    };
    tramo({fila("p1", 10), fila("p1", 10), fila("p2", 5), fila("p2", 6)});
    c.entreTramos();
    tramo({fila("p3", 7), fila("p1", 10), fila("p4", 1)});
    EXPECT_EQ(cambios_, linea("p1", 10) + linea("p2", 5) + linea("p2", 6) + linea("p4", 1)) << c.nombre;
  }
}

// A JSON number is stored with the value and kind of its 15-digit literal,
// as the text form of the statement writes it (a column without a declared
// type keeps the kind).
TEST_F(InsertarDesdeJsonTest, NumeroSeGuardaComoSuLiteral) {
  Sql("CREATE TABLE Numeros (id TEXT PRIMARY KEY, n)");
  const char* const numeros[] = {"0",      "-0",     "7",      "-12",  "100.25", "0.1",   "1e-7",  "123456789012345",
                                 "999999999999999", "1e15", "123456789012345.67", "0.30000000000000004",
                                 "1.2345678901234567e2", "18446744073709551616", "-9223372036854775808", "1e300",
                                 "2.5e-310", "4503599627370495.5"};
  for (const char* n : numeros) {
    Sql("DELETE FROM Numeros");
    const std::string json = std::string(R"({"id": "a", "n": )") + n + "}";
    Sql(Texto("Numeros", json));
    const std::string esperado = Valor("SELECT typeof(n) || ' ' || quote(n) FROM Numeros");
    Sql("DELETE FROM Numeros");
    TEscritorFilasJson escritor("Numeros");
    ASSERT_TRUE(escritor.Comenzar());
    EXPECT_EQ(escritor.Guardar(ordered_json::parse(json), cambios_), TEscritorFilasJson::TResultado::Guardada) << n;
    ASSERT_TRUE(escritor.Confirmar());
    EXPECT_EQ(Valor("SELECT typeof(n) || ' ' || quote(n) FROM Numeros"), esperado) << n;
  }
}

}  // namespace
