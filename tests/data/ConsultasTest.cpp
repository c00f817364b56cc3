#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/uFormatosNumeros.h"
#include "data/BaseLocalPrueba.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"

namespace {

class ConsultasTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE Parametros(id INTEGER, sNombre TEXT, iValor INTEGER, rValor REAL);"
        "INSERT INTO Parametros VALUES (1, 'uno', 7, 2.5), (2, NULL, NULL, NULL), (3, 'O''Brien', 41, -1.25);"
        "CREATE TABLE Vacia(n INTEGER);"
        "CREATE TABLE Tipos(sTipo TEXT);"
        "INSERT INTO Tipos VALUES ('C'), ('A'), (NULL), ('B'), ('A');"
        "CREATE TABLE Productos(sNombre TEXT, rPrecioU REAL, sEAN TEXT, sEAN2 TEXT, sEAN3 TEXT, sEAN4 TEXT,"
        " sEAN5 TEXT, sCodProducto TEXT, DeletedOn TEXT);"
        "INSERT INTO Productos VALUES ('Yerba', 1234.5, '779', NULL, '555', NULL, NULL, 'Y1', NULL),"
        " ('Mate', 99, NULL, NULL, NULL, NULL, NULL, '7''9', '2024-01-01')");
  }
  void TearDown() override {
    EnlacesDatos.CreaTablaDesdeApi = nullptr;
    EnlacesDatos.CargarTablaDesdeApi = nullptr;
    FormatoNumeros.SeparadorDecimal = '.';
    BaseLocalPrueba::TearDown();
  }
};

std::string Real(double v) { return RealATextoPunto(v, 4); }

TEST_F(ConsultasTest, TablaDeCasos) {
  Sql("CREATE TABLE Impuestos(rPorc REAL)");
  struct Caso {
    const char* que;
    std::function<std::string()> consulta;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {"texto", [] { return ObtenerValorTabla("sNombre", "Parametros", "id=1"); }, "uno"},
      {"texto sin fila", [] { return ObtenerValorTabla("sNombre", "Parametros", "id=99"); }, ""},
      {"texto NULL", [] { return ObtenerValorTabla("sNombre", "Parametros", "id=2"); }, ""},
      {"condición vacía: sin WHERE", [] { return ObtenerValorTabla("count(*)", "Parametros", ""); }, "3"},
      {"valor enlazado en la condición",
       [] { return ObtenerValorTabla("id", "Parametros", "sNombre = :n", {{"n", TValor::Texto("O'Brien")}}); }, "3"},
      {"número como texto", [] { return ObtenerValorTabla("iValor", "Parametros", "id=3"); }, "41"},
      {"entero", [] { return std::to_string(ObtenerValorTablaInt("iValor", "Parametros", "id=1")); }, "7"},
      {"entero NULL", [] { return std::to_string(ObtenerValorTablaInt("iValor", "Parametros", "id=2")); }, "-99999999"},
      {"entero sin fila", [] { return std::to_string(ObtenerValorTablaInt("iValor", "Parametros", "id=9")); },
       "-99999999"},
      {"real", [] { return Real(ObtenerValorTablaReal("rValor", "Parametros", "id=3")); }, "-1.2500"},
      {"real NULL", [] { return Real(ObtenerValorTablaReal("rValor", "Parametros", "id=2")); }, "-99999999.0000"},
      {"real sin fila", [] { return Real(ObtenerValorTablaReal("rValor", "Parametros", "id=9")); }, "-99999999.0000"},
      {"máximo de tabla vacía", [] { return std::to_string(ObtenerMaxValorTabla("n", "Vacia", "")); }, "1"},
      {"máximo 41", [] { return std::to_string(ObtenerMaxValorTabla("iValor", "Parametros", "")); }, "42"},
      {"máximo con condición", [] { return std::to_string(ObtenerMaxValorTabla("iValor", "Parametros", "id < 3")); },
       "8"},
      {"máximo de columna NULL", [] { return std::to_string(ObtenerMaxValorTabla("iValor", "Parametros", "id=2")); },
       "1"},
      {"FAMILIAS que falta", [] { return ObtenerValorTabla("sNombre", "FaMiLiAs", ""); }, ""},
      {"resultado JSON", [] { return ObtenerResultadoQuery("SELECT json_object('a', 1, 'b', 'x')"); },
       R"({"a":1,"b":"x"})"},
      {"resultado sin fila", [] { return ObtenerResultadoQuery("SELECT 1 FROM Vacia"); }, ""},
      {"tipos en orden, sin NULL", [] { return CargarTiposTabla("sTipo", "Tipos", ""); }, "A|A|B|C|"},
      {"tipos con condición", [] { return CargarTiposTabla("sTipo", "Tipos", "sTipo <> 'A'"); }, "B|C|"},
      // With DISTINCT( no ORDER BY is added: "ORDER BY DISTINCT(sTipo)" would
      // not even compile.
      {"tipos DISTINCT(", [] { return std::to_string(CargarTiposTabla("DISTINCT(sTipo)", "Tipos", "").size()); }, "6"},
      {"sin impuestos", [] { return CargarPorcentajesImpuestos(""); }, ""},
  };
  for (const auto& c : casos) {
    try {
      EXPECT_EQ(c.consulta(), c.esperado) << c.que;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.que << ": " << e.what();
    }
  }
  // The lookups write nothing to the log.
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(ConsultasTest, FallosLlevanElPrefijoDeCadaConsulta) {
  struct Caso {
    std::function<void()> consulta;
    std::string esperado;
  };
  const std::vector<Caso> casos = {
      {[] { ObtenerValorTabla("x", "Nada", ""); }, "Error al obtener valor tabla desde FS: no such table: Nada"},
      {[] { ObtenerValorTablaInt("x", "Nada", ""); }, "Error valor tabla int desde FS: no such table: Nada"},
      {[] { ObtenerValorTablaReal("x", "Nada", ""); }, "Error obtener valor tabla real desde FS: no such table: Nada"},
      {[] { ObtenerMaxValorTabla("x", "Nada", ""); }, "Error al maxvalortabla desde FS: no such table: Nada"},
      {[] { ObtenerResultadoQuery("SELECT x FROM Nada"); }, "Error al obtener query desde FS: no such table: Nada"},
      {[] { ObtenerValorTabla("sNombre", "Parametros", "id = = 1"); },
       "Error al obtener valor tabla desde FS: near \"=\": syntax error"},
      // Too large for 32 bits: refused, not cut.
      {[] { ObtenerValorTablaInt("5000000000", "Parametros", "id=1"); },
       "Error valor tabla int desde FS: Valor fuera de rango: 5000000000"},
      {[] { ObtenerMaxValorTabla("2147483647", "Parametros", ""); },
       "Error al maxvalortabla desde FS: Valor fuera de rango: 2147483648"},
      // The ORDER BY rule looks for "DISTINCT(" with that case only.
      {[] { CargarTiposTabla("distinct(sTipo)", "Tipos", ""); },
       "Error al obtener tipos tabla desde FS: near \"distinct\": syntax error"},
  };
  for (const auto& c : casos) EXPECT_EQ(MensajeDeFallo(c.consulta), c.esperado);

  // Without a company file the connection's own text is raised.
  dmConnection.ArchivoBaseDatos = "";
  EXPECT_EQ(MensajeDeFallo([] { ObtenerValorTabla("sNombre", "Parametros", ""); }), "No se puede conectar a la BD.");
}

TEST_F(ConsultasTest, PrecioPorCodigo) {
  struct Caso {
    std::string codigo;
    bool encontrado;
    std::string nombre;
    double precio;
  };
  const std::vector<Caso> casos = {
      {"779", true, "Yerba", 1234.5},
      {"555", true, "Yerba", 1234.5},       // any of the six columns
      {"7'9", true, "Mate", 99},            // a quote is part of the code; deleted rows count
      {"' OR '1'='1", false, "NO ENCONTRADO", 0},
      {"000", false, "NO ENCONTRADO", 0},
  };
  for (const auto& c : casos) {
    std::string nombre = "previo";
    Currency precio = Currency::FromInt(-1);
    EXPECT_EQ(ObtenerPrecioPorCodigo(c.codigo, nombre, precio), c.encontrado) << c.codigo;
    EXPECT_EQ(nombre, c.nombre) << c.codigo;
    EXPECT_EQ(precio, Currency::FromDouble(c.precio)) << c.codigo;
  }

  // On the caller's connection, also from a worker thread.
  auto propia = Abrir();
  std::string nombre;
  Currency precio;
  std::thread([&] { EXPECT_TRUE(ObtenerPrecioPorCodigo("Y1", nombre, precio, propia.get())); }).join();
  EXPECT_EQ(nombre, "Yerba");
  EXPECT_FALSE(sqlite3_get_autocommit(propia->Handle()) == 0);  // nothing left open on it
}

TEST_F(ConsultasTest, TablaQueFaltaSeCreaDesdeElModeloAntesDeLeer) {
  std::vector<std::string> pasos;
  EnlacesDatos.CreaTablaDesdeApi = [&](const std::string& tabla) {
    pasos.push_back("crear " + tabla);
    Sql("CREATE TABLE " + tabla + "(rPorc REAL, sTipo TEXT)");
  };
  EnlacesDatos.CargarTablaDesdeApi = [&](const std::string& tabla) {
    pasos.push_back("cargar " + tabla);
    Sql("INSERT INTO " + tabla + " VALUES (10.5, 'x'), (27, 'y'), (NULL, 'z'), (21, 'w')");
  };

  EXPECT_EQ(CargarPorcentajesImpuestos(""), "27.00|21.00|10.50|");
  EXPECT_EQ(CargarPorcentajesImpuestos("rPorc < :tope", {{"tope", TValor::Real(25)}}), "21.00|10.50|");
  FormatoNumeros.SeparadorDecimal = ',';
  EXPECT_EQ(CargarPorcentajesImpuestos(""), "27,00|21,00|10,50|");
  EXPECT_EQ(CargarTiposTabla("sTipo", "Monedas", ""), "w|x|y|z|");
  // Created once each: the second calls found their tables.
  EXPECT_EQ(pasos, (std::vector<std::string>{"crear Impuestos", "cargar Impuestos", "crear Monedas", "cargar Monedas"}));

  // A failing step fails the lookup with its prefix.
  EnlacesDatos.CreaTablaDesdeApi = [](const std::string&) { throw Exception("sin internet"); };
  EXPECT_EQ(MensajeDeFallo([] { CargarTiposTabla("x", "Otra", ""); }),
            "Error al obtener tipos tabla desde FS: sin internet");
}

}  // namespace
