#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasMemoria.h"
#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"

namespace {

using Nombres = std::vector<std::string>;

class TablasMemoriaTest : public BaseLocalPrueba {
 protected:
  void TearDown() override {
    EnlacesDatos.CreaTablaDesdeApi = nullptr;
    EnlacesDatos.CargarTablaDesdeApi = nullptr;
    LocalPOS.iListaDePreciosPredeterminada = 0;
    LocalPOS.bNoVerProductosConPrecioCero = false;
    BaseLocalPrueba::TearDown();
  }

  // Products with their options; A is a 'P' product at price 0 in list 3, B
  // another kind at price 0, C has two active options (of four), D is
  // deleted.
  void CrearProductos() {
    Sql("CREATE TABLE Productos(id TEXT(36) PRIMARY KEY, sCodProducto TEXT(20), sNombre TEXT(100),"
        " sTipoProducto TEXT(1), rPrecioU REAL, rPrecioU3 REAL, rStock REAL, bRG532923 TEXT(1),"
        " sEan TEXT(20), sEan2 TEXT(20), sEan3 TEXT(20), sEan4 TEXT(20), sEan5 TEXT(20),"
        " sDescripcion TEXT, iTag INTEGER, DeletedOn TEXT, UpdatedOn TEXT);"
        "INSERT INTO Productos(id, sCodProducto, sNombre, sTipoProducto, rPrecioU, rPrecioU3, rStock, bRG532923,"
        " sEan, DeletedOn) VALUES"
        " ('A', 'a1', 'Arroz', 'P', 5, 0, 1, 'T', '7791', NULL),"
        " ('B', 'b1', 'Bono', 'S', 0, 0, 2, 'F', NULL, NULL),"
        " ('C', 'c1', 'Cafe', 'P', 10, 12, 3, NULL, 'x7', NULL),"
        " ('D', 'd1', 'Dulce', 'P', 1, 1, 4, 'F', NULL, '2024-01-01T00:00:00.000Z');"
        "CREATE TABLE Productosextendido(id TEXT PRIMARY KEY, idProductoExtendido TEXT, sTipoExtendido TEXT,"
        " bActivo TEXT, DeletedOn TEXT);"
        "INSERT INTO Productosextendido VALUES ('e1', 'C', 'A', 'T', NULL), ('e2', 'C', 'O', 'T', NULL),"
        " ('e3', 'C', 'A', 'F', NULL), ('e4', 'C', 'A', 'T', '2024'), ('e5', 'C', 'X', 'T', NULL),"
        " ('e6', 'A', 'Z', 'T', NULL)");
  }

  void CrearClientes() {
    Sql("CREATE TABLE Clientes(id TEXT PRIMARY KEY, sCodCliente TEXT(10), sRazonSocial TEXT(100),"
        " rSaldo REAL, InsertedOn TEXT, UpdatedOn TEXT, DeletedOn TEXT, fCreacion TEXT);"
        "INSERT INTO Clientes VALUES"
        " ('k5', '5', 'zeta srl', 1.5, 'i', 'u', NULL, 'f'),"
        " ('k2', '2', 'Beta', 0, 'i', 'u', NULL, 'f'),"
        " ('k0', '0', 'Omega', 0, 'i', 'u', '', 'f'),"
        " ('k1', '1', 'Alfa', 0, 'i', 'u', NULL, 'f'),"
        " ('k7', '7', 'Abel', 0, 'i', 'u', NULL, 'f'),"
        " ('kx', '8', 'Borrado', 0, 'i', 'u', '2024-01-01T00:00:00.000Z', 'f'),"
        " (NULL, '9', 'Sin id', 0, 'i', 'u', NULL, 'f')");
  }

  // The values of a column over the visible rows, in order.
  static std::vector<std::string> Columna(TDataSet& t, const std::string& campo) {
    std::vector<std::string> r;
    for (t.First(); !t.Eof(); t.Next()) r.push_back(t.FieldByName(campo).AsString());
    return r;
  }
  static std::vector<std::string> NombresDe(const TDataSet& t) {
    std::vector<std::string> r;
    for (int i = 0; i < t.FieldCount(); ++i) r.push_back(t.Fields(i).FieldName());
    return r;
  }
  static std::vector<std::string> Indices(const TkbmMemTable& t) {
    std::vector<std::string> r;
    for (const auto& d : t.IndexDefs()) r.push_back(d.Name);
    return r;
  }
  // The loaded working copy of a table, as the main window builds it.
  static void Cargar(const std::string& tabla, TkbmMemTable& t, const std::string& condicion = "") {
    ASSERT_TRUE(CreaEstructura(tabla, t));
    CargarTablaEnMemoria(tabla, t, condicion);
  }
};

// ---------------------------------------------------------------- layout

TEST_F(TablasMemoriaTest, CreaEstructuraTraduceLosTiposDelEsquema) {
  Sql("CREATE TABLE Tipos(a TEXT(15) NOT NULL, b TEXT, c VARCHAR(20), d INT, e NUMERIC, f INTEGER, g REAL,"
      " h BLOB, i, j text(36), k TEXT(15,2), l integer NOT NULL, m TINYTEXT(8))");
  TkbmMemTable t;
  ASSERT_TRUE(CreaEstructura("Tipos", t));
  struct Esperado {
    const char* nombre;
    TFieldType tipo;
    int tamano;
    bool requerido;
  };
  const Esperado esperados[] = {
      {"a", TFieldType::ftString, 15, true},    {"b", TFieldType::ftString, 100, false},
      {"c", TFieldType::ftString, 100, false},  {"d", TFieldType::ftString, 100, false},
      {"e", TFieldType::ftString, 100, false},  {"f", TFieldType::ftInteger, 0, false},
      {"g", TFieldType::ftFloat, 0, false},     {"h", TFieldType::ftString, 100, false},
      {"i", TFieldType::ftString, 100, false},  {"j", TFieldType::ftString, 36, false},
      {"k", TFieldType::ftString, 100, false},  {"l", TFieldType::ftInteger, 0, true},
      {"m", TFieldType::ftString, 8, false},
  };
  ASSERT_EQ(t.FieldCount(), static_cast<int>(std::size(esperados)));  // a plain table: no helper columns
  for (size_t i = 0; i < std::size(esperados); ++i) {
    const TField& f = t.Fields(static_cast<int>(i));
    const Esperado& e = esperados[i];
    EXPECT_EQ(f.FieldName(), e.nombre);
    EXPECT_EQ(f.DataType(), e.tipo) << e.nombre;
    EXPECT_EQ(f.Size(), e.tamano) << e.nombre;
    EXPECT_EQ(f.Required(), e.requerido) << e.nombre;
  }
  EXPECT_TRUE(t.Active());
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_TRUE(t.EnableIndexes());
  EXPECT_FALSE(t.ControlsDisabled());
}

TEST_F(TablasMemoriaTest, CreaEstructuraAgregaColumnasAuxiliares) {
  CrearProductos();
  // A later schema of Renglones already has rSubtotal (and sComentario,
  // wider than the helper's).
  Sql("CREATE TABLE Renglones(id TEXT(36), rSubtotal REAL, sComentario TEXT(250))");

  TkbmMemTable p;
  ASSERT_TRUE(CreaEstructura("productos", p));
  const Nombres nombresP = NombresDe(p);
  ASSERT_GE(nombresP.size(), 2u);
  EXPECT_EQ(Nombres(nombresP.end() - 2, nombresP.end()), (Nombres{"__TieneOpcionales", "__TieneRG532923"}));
  EXPECT_EQ(p.FieldByName("__TieneOpcionales").DataType(), TFieldType::ftInteger);

  TkbmMemTable r;
  ASSERT_TRUE(CreaEstructura("RENGLONES", r));
  EXPECT_EQ(NombresDe(r), (Nombres{"id",           "rSubtotal",       "sComentario",     "__TieneOpcionales",
                                 "__TieneRG532923", "__idObject",   "__ValorRG532923", "__bIVAExento",
                                 "__sRengVentas",   "rValorPercepIVA", "rValorDGR",    "rValorIVA",       "sIDRenglonPadre",
                                 "bEsAdicional",    "sPromocion",   "sMediosPago",     "rImpInternos",
                                 "rNetoInternos",   "rPercepcionIVA", "rIIBB",         "rRetenciones",
                                 "bNoCategorizado"}));
  EXPECT_EQ(r.FieldByName("sComentario").Size(), 250);  // the table's own definition stands
  EXPECT_EQ(r.FieldByName("__idObject").Size(), 36);
  EXPECT_EQ(r.FieldByName("sPromocion").Size(), 30);
  EXPECT_EQ(r.FieldByName("__ValorRG532923").DataType(), TFieldType::ftFloat);
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(TablasMemoriaTest, CreaEstructuraFallaSinCambiarLaTabla) {
  Sql("CREATE TABLE Vieja(x TEXT, y INTEGER); CREATE TABLE Nueva(z REAL)");
  TkbmMemTable t;
  ASSERT_TRUE(CreaEstructura("Vieja", t));
  t.AppendRecord({TValor::Texto("fila"), TValor::Entero(1)});

  // No account logged in: nothing is touched, nothing is logged.
  CuentaActual = "   ";
  EXPECT_FALSE(CreaEstructura("Nueva", t));
  EXPECT_EQ(NombresDe(t), (Nombres{"x", "y"}));
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_TRUE(Lineas().empty());
  CuentaActual = "empresa";

  // A name that is not a table name of the program never reaches SQL.
  EXPECT_FALSE(CreaEstructura("Nueva\"); DROP TABLE Vieja; --", t));
  EXPECT_EQ(Valor("SELECT count(*) FROM Vieja"), "0");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: CreaEstructura/Nueva\"); DROP TABLE Vieja; -- ERROR "));
  EXPECT_TRUE(AlgunaLineaCon("Error al crear estructura de tabla en memoria (Nueva\"); DROP"));
  EXPECT_EQ(NombresDe(t), (Nombres{"x", "y"}));
  EXPECT_FALSE(t.ControlsDisabled());
}

TEST_F(TablasMemoriaTest, CreaEstructuraCreaLaTablaQueFaltaConLosPasosDeLaNube) {
  std::vector<std::string> pasos;
  EnlacesDatos.CreaTablaDesdeApi = [&](const std::string& tabla) {
    pasos.push_back("crear " + tabla);
    Sql("CREATE TABLE Familias(id TEXT(36), sFamilia TEXT(50))");
  };
  EnlacesDatos.CargarTablaDesdeApi = [&](const std::string& tabla) { pasos.push_back("cargar " + tabla); };
  TkbmMemTable t;
  ASSERT_TRUE(CreaEstructura("Familias", t));
  EXPECT_EQ(pasos, (Nombres{"crear Familias", "cargar Familias"}));
  EXPECT_EQ(NombresDe(t), (Nombres{"id", "sFamilia"}));
  // An existing table is not created again.
  ASSERT_TRUE(CreaEstructura("Familias", t));
  EXPECT_EQ(pasos.size(), 2u);

  // A failing cloud step fails the layout, logged.
  EnlacesDatos.CreaTablaDesdeApi =
      [](const std::string& tabla) { throw Exception("No se puede obtener estructura de la tabla: " + tabla); };
  EnlacesDatos.CargarTablaDesdeApi = nullptr;
  EXPECT_FALSE(CreaEstructura("Marcas", t));
  EXPECT_TRUE(AlgunaLineaCon("CreaEstructura/Marcas ERROR No se puede obtener estructura de la tabla: Marcas"));
  EXPECT_EQ(NombresDe(t), (Nombres{"id", "sFamilia"}));

  // A cloud without a model for the table: a failure for a caller that needs
  // the table, only a debug line for one with a layout of its own; any other
  // failure stays an error for both.
  const struct {
    const char* tabla;
    bool sinModelo;
    TFaltaDeModelo falta;
    bool error;
  } casos[] = {{"Rubros", true, TFaltaDeModelo::EsFalla, true},
               {"Colores", true, TFaltaDeModelo::LaCubreQuienLlama, false},
               {"Talles", false, TFaltaDeModelo::LaCubreQuienLlama, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tabla);
    const bool sinModelo = c.sinModelo;
    EnlacesDatos.CreaTablaDesdeApi = [sinModelo](const std::string& tabla) {
      const std::string texto = "No se puede obtener estructura de la tabla: " + tabla;
      if (sinModelo) throw ETablaSinModelo(texto);
      throw Exception(texto);
    };
    EXPECT_FALSE(CreaEstructura(c.tabla, t, c.falta));
    EXPECT_EQ(AlgunaLineaCon("CreaEstructura/" + std::string(c.tabla) + " ERROR"), c.error);
    EXPECT_EQ(NombresDe(t), (Nombres{"id", "sFamilia"}));
  }
}

// ---------------------------------------------------------------- loads

TEST_F(TablasMemoriaTest, CargaFilasVivasEnElOrdenDeCadaTabla) {
  CrearClientes();
  TkbmMemTable t;
  Cargar("CLIENTES", t);
  // Codes '0', '1', '2' first, then by business name; deleted rows and rows
  // without id are left out ('' is not deleted).
  EXPECT_EQ(Columna(t, "id"), (Nombres{"k0", "k1", "k2", "k7", "k5"}));
  // The layout is the query's: texts 256 wide, and the id index is there.
  EXPECT_EQ(t.FieldByName("sCodCliente").Size(), 256);
  EXPECT_EQ(Indices(t), (Nombres{"ixdID"}));
  EXPECT_FALSE(t.ControlsDisabled());

  CargarTablaEnMemoria("Clientes", t, "sCodCliente <> '7'");
  EXPECT_EQ(Columna(t, "id"), (Nombres{"k0", "k1", "k2", "k5"}));

  // A table without the soft-delete stamp is read whole.
  Sql("CREATE TABLE Whitelist(id TEXT, sIP TEXT); INSERT INTO Whitelist VALUES ('w1', '10.0.0.1'), (NULL, 'x')");
  CargarTablaEnMemoria("Whitelist", t);
  EXPECT_EQ(t.RecordCount(), 2);

  // A table the database does not have yet leaves the table as it was,
  // without an error line.
  CargarTablaEnMemoria("Inexistente", t);
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_FALSE(AlgunaLineaCon("Inexistente ERROR"));
  EXPECT_FALSE(AlgunaLineaCon("no such table"));

  // A name that is not a table name is refused before any SQL.
  CargarTablaEnMemoria("Clientes]; DROP TABLE Clientes; --", t);
  EXPECT_EQ(Valor("SELECT count(*) FROM Clientes"), "7");
  EXPECT_TRUE(AlgunaLineaCon("CargarTablaEnMemoria/Clientes]; DROP TABLE Clientes; -- ERROR"));
}

TEST_F(TablasMemoriaTest, CargaDeProductosConOpcionalesYPrecioCero) {
  CrearProductos();
  TkbmMemTable t;
  // The condition is not used for products; deleted ones are left out and
  // the rest come by name.
  Cargar("Productos", t, "sNombre = 'ninguno'");
  EXPECT_EQ(Columna(t, "id"), (Nombres{"A", "B", "C"}));
  EXPECT_EQ(Columna(t, "__TieneOpcionales"), (Nombres{"0", "0", "2"}));
  EXPECT_EQ(Columna(t, "__TieneRG532923"), (Nombres{"1", "0", "0"}));

  // Without the layout first the load does not know of bRG532923.
  TkbmMemTable sinEstructura;
  CargarTablaEnMemoria("Productos", sinEstructura);
  EXPECT_EQ(sinEstructura.RecordCount(), 3);
  EXPECT_FALSE(sinEstructura.FindField("__TieneRG532923"));

  // Price list 3, zero prices hidden: A ('P' at 0) goes, B (another kind
  // at 0) stays.
  LocalPOS.iListaDePreciosPredeterminada = 3;
  LocalPOS.bNoVerProductosConPrecioCero = true;
  Cargar("Productos", t);
  EXPECT_EQ(Columna(t, "id"), (Nombres{"B", "C"}));
  // Lists 0 and 1 read rPrecioU, where A has a price.
  LocalPOS.iListaDePreciosPredeterminada = 1;
  Cargar("Productos", t);
  EXPECT_EQ(Columna(t, "id"), (Nombres{"A", "B", "C"}));
}

// The catalogue comes by name, byte by byte as SQLite compares texts: no
// name first, then capitals before small letters; equal names in the order
// they were stored.
TEST_F(TablasMemoriaTest, ProductosPorNombreConEmpatesEnOrdenDeAlta) {
  CrearProductos();
  Sql("INSERT INTO Productos(id, sCodProducto, sNombre, sTipoProducto, rPrecioU) VALUES"
      " ('H', 'h1', 'arroz', 'P', 1), ('F', 'f1', 'Arroz', 'P', 1), ('G', 'g1', NULL, 'P', 1),"
      " ('I', 'i1', 'Arroz', 'P', 1)");
  TkbmMemTable t;
  Cargar("Productos", t);
  EXPECT_EQ(Columna(t, "id"), (Nombres{"G", "A", "F", "I", "B", "C", "H"}));
  EXPECT_EQ(t.FieldByName("id").AsString(), "H");  // the last row, as every load leaves it
  t.SetIndexName("ixdID");
  ASSERT_TRUE(t.FindKey({TValor::Texto("F")}));
  EXPECT_EQ(t.FieldByName("sCodProducto").AsString(), "f1");
}

TEST_F(TablasMemoriaTest, RecargaCompletaVuelveALaFilaYRehaceIndices) {
  CrearProductos();
  TkbmMemTable t;
  Cargar("Productos", t);
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("C")}));
  t.SetIndexName("ixdID");

  Sql("UPDATE Productos SET sNombre = 'Aaa cafe' WHERE id = 'C';"
      "INSERT INTO Productos(id, sCodProducto, sNombre, sTipoProducto, rPrecioU) VALUES ('E', 'e1', 'Zapallo', 'P', 3)");
  ASSERT_TRUE(RecargarTablaEnMemoria("Productos", &t));
  EXPECT_EQ(t.FieldByName("id").AsString(), "C");
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Aaa cafe");
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_EQ(Indices(t), (Nombres{"ixdID", "ixsCodProducto", "ixsEan", "ixsEan2", "ixsEan3", "ixsEan4", "ixsEan5"}));
  EXPECT_EQ(t.IndexName(), "ixdID");
  EXPECT_TRUE(t.EnableIndexes());
  EXPECT_FALSE(t.ControlsDisabled());
  // The EAN indexes ignore case.
  t.SetIndexName("ixsEan");
  ASSERT_TRUE(t.FindKey({TValor::Texto("X7")}));
  EXPECT_EQ(t.FieldByName("id").AsString(), "C");

  // The current row gone: the reload still works.
  Sql("UPDATE Productos SET DeletedOn = '2024' WHERE id = 'C'");
  EXPECT_TRUE(RecargarTablaEnMemoria("Productos", &t));
  EXPECT_EQ(t.RecordCount(), 3);
  EXPECT_FALSE(t.Locate("id", {TValor::Texto("C")}));

  EXPECT_FALSE(RecargarTablaEnMemoria("Productos", nullptr));
  CuentaActual = "";
  EXPECT_FALSE(RecargarTablaEnMemoria("Productos", &t));
  EXPECT_EQ(t.RecordCount(), 3);
}

// ---------------------------------------------------------------- id reload

TEST_F(TablasMemoriaTest, RecargaPorIdsEditaAgregaYConservaStockEnMemoria) {
  CrearProductos();
  TkbmMemTable t;
  Cargar("Productos", t);
  // The sale screen lowered the stock of C in memory.
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("C")}));
  t.Edit();
  t.FieldByName("rStock").SetAsFloat(99);
  t.Post();

  Sql("UPDATE Productos SET sNombre = 'Cafe molido', rStock = 5 WHERE id = 'C';"
      "INSERT INTO Productos(id, sCodProducto, sNombre, sTipoProducto, rPrecioU, rStock)"
      " VALUES ('E', 'e1', 'Aceite', 'P', 3, 7);"
      "UPDATE Productos SET DeletedOn = '2024', sNombre = 'Bono viejo' WHERE id = 'B'");
  ASSERT_TRUE(ActualizarTablaEnMemoria("Productos", "'C','E','B'", &t));

  ASSERT_TRUE(t.Locate("id", {TValor::Texto("C")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Cafe molido");
  EXPECT_EQ(t.FieldByName("rStock").AsFloat(), 99);  // the in-memory stock stays
  EXPECT_EQ(t.FieldByName("__TieneOpcionales").AsInteger(), 2);
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("E")}));
  EXPECT_EQ(t.FieldByName("rStock").AsFloat(), 7);  // a new row takes it from the database
  EXPECT_TRUE(t.FieldByName("__TieneOpcionales").IsNull());  // helper columns are not appended
  // Deleted remotely: still in the working copy, as it was.
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("B")}));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Bono");
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_FALSE(t.ControlsDisabled());
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(TablasMemoriaTest, RecargaPorIdsDeUnaCopiaFiltradaYDeMuchosIds) {
  CrearClientes();
  TkbmMemTable t;
  Cargar("Clientes", t);
  // The grid shows only some customers: a hidden one is edited, not added
  // again.
  t.SetFilter([](const TDataSet& d) { return d.FieldByName("sCodCliente").AsString() == "0"; });
  t.SetFiltered(true);
  Sql("UPDATE Clientes SET rSaldo = 40 WHERE id = 'k5'");
  ASSERT_TRUE(ActualizarTablaEnMemoria("Clientes", "'k5'", &t));
  EXPECT_TRUE(t.Filtered());
  EXPECT_EQ(t.RecordCount(), 1);
  t.SetFiltered(false);
  EXPECT_EQ(t.RecordCount(), 5);
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("k5")}));
  EXPECT_EQ(t.FieldByName("rSaldo").AsFloat(), 40);

  // More ids than one statement may bind (SQLite allows 32766 parameters).
  std::string valores, ids;
  for (int i = 0; i < 33000; ++i) {
    const std::string id = "n" + std::to_string(i);
    valores += std::string(i ? "," : "") + "('" + id + "', 'C', 'Nuevo " + std::to_string(i) + "', 0, NULL, NULL, NULL, NULL)";
    ids += std::string(i ? "," : "") + "'" + id + "'";
  }
  Sql("INSERT INTO Clientes VALUES " + valores);
  ASSERT_TRUE(ActualizarTablaEnMemoria("Clientes", ids, &t));
  EXPECT_EQ(t.RecordCount(), 33005);
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("n32999")}));
  EXPECT_EQ(t.FieldByName("sRazonSocial").AsString(), "Nuevo 32999");
}

TEST_F(TablasMemoriaTest, ListaDeIdsSeSeparaEstrictamente) {
  struct Caso {
    const char* lista;
    std::vector<std::string> ids;  // empty: refused
  };
  const Caso casos[] = {
      {"'a','b''c'", {"a", "b'c"}},
      {" 'x' ,\n'y' ", {"x", "y"}},
      {"''", {""}},
      {"'k1'') OR 1=1 --'", {"k1') OR 1=1 --"}},
      {"'k1') OR 1=1 --", {}},
      {"k1", {}},
      {"'k1',", {}},
      {"'k1',,'k2'", {}},
      {"'k1' 'k2'", {}},
      {"'k1", {}},
      {"'k1'x", {}},
      {"   ", {}},
  };
  for (const auto& c : casos) {
    if (c.ids.empty()) {
      EXPECT_THROW(SepararListaDeIds(c.lista), Exception) << c.lista;
    } else {
      try {
        EXPECT_EQ(SepararListaDeIds(c.lista), c.ids) << c.lista;
      } catch (const std::exception& e) {
        ADD_FAILURE() << c.lista << ": " << e.what();
      }
    }
  }
}

TEST_F(TablasMemoriaTest, RecargaPorIdsRechazaUnaListaConInyeccion) {
  CrearClientes();
  TkbmMemTable t;
  Cargar("Clientes", t);
  const std::string ataque = "'k1') OR 1=1; DROP TABLE Clientes; --";
  EXPECT_FALSE(ActualizarTablaEnMemoria("Clientes", ataque, &t));
  EXPECT_EQ(Valor("SELECT count(*) FROM Clientes"), "7");
  EXPECT_EQ(t.RecordCount(), 5);
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: ActualizarTablaEnMemoria/Clientes ERROR Lista de ids mal formada"));
  NingunaLineaCon("DROP TABLE");
  EXPECT_FALSE(t.ControlsDisabled());

  // The same text as one quoted id is only a value: it matches nothing.
  Sql("UPDATE Clientes SET rSaldo = 9");
  EXPECT_TRUE(ActualizarTablaEnMemoria("Clientes", "'k1'') OR 1=1 --'", &t));
  EXPECT_EQ(t.RecordCount(), 5);
  ASSERT_TRUE(t.Locate("id", {TValor::Texto("k1")}));
  EXPECT_EQ(t.FieldByName("rSaldo").AsFloat(), 0);

  EXPECT_FALSE(ActualizarTablaEnMemoria("Clientes", "", &t));
  EXPECT_FALSE(ActualizarTablaEnMemoria("Clientes", "'k1'", nullptr));
}

// ---------------------------------------------------------------- REST readers

TEST_F(TablasMemoriaTest, TablaComoJson) {
  CrearClientes();
  std::string json;
  ObtenerTablaComoJson(json, "Clientes", "", false);
  const auto filas = nlohmann::ordered_json::parse(json);
  ASSERT_TRUE(filas.is_array());
  std::vector<std::string> ids;
  for (const auto& f : filas) ids.push_back(f.at("id").get<std::string>());
  EXPECT_EQ(ids, (Nombres{"k7", "k1", "k2", "k0", "k5"}));  // live rows by business name
  // Lower-case keys in schema order, stamps left out.
  std::vector<std::string> claves;
  for (const auto& [k, v] : filas[0].items()) claves.push_back(k);
  EXPECT_EQ(claves, (Nombres{"id", "scodcliente", "srazonsocial", "rsaldo"}));
  EXPECT_EQ(filas[4].at("rsaldo").get<double>(), 1.5);
  // The SQL is logged; of the result only its length.
  EXPECT_TRUE(AlgunaLineaCon("Query para Json:SELECT CAST(json_group_array(json_object('id', id,'scodcliente', "
                             "sCodCliente,'srazonsocial', sRazonSocial,'rsaldo', rSaldo)) as BLOB) AS json_result"));
  EXPECT_TRUE(AlgunaLineaCon("Result Json: " + std::to_string(json.size()) + " bytes"));
  NingunaLineaCon("zeta srl");

  ObtenerTablaComoJson(json, "CLIENTES", "sCodCliente = '2'", true);
  const auto una = nlohmann::ordered_json::parse(json);
  ASSERT_TRUE(una.is_object());
  EXPECT_EQ(una.at("srazonsocial"), "Beta");

  ObtenerTablaComoJson(json, "Clientes", "sCodCliente = 'nadie'", false);
  EXPECT_EQ(json, "[]");
  ObtenerTablaComoJson(json, "Clientes", "sCodCliente = 'nadie'", true);
  EXPECT_EQ(json, "");

  EXPECT_EQ(MensajeDeFallo([&] { ObtenerTablaComoJson(json, "Clientes]--", "", false); }), "Tabla no válida: Clientes]--");
  EXPECT_EQ(MensajeDeFallo([&] { ObtenerTablaComoJson(json, "Marcas", "", false); }), "Tabla no válida: Marcas");
}

TEST_F(TablasMemoriaTest, CamposParaJsonDeProductos) {
  CrearProductos();
  std::vector<std::string> campos{"previo"};
  ObtenerCamposTablaParaJson("Productos", campos);
  EXPECT_EQ(campos, (Nombres{"previo", "id", "sCodProducto", "sNombre", "sTipoProducto", "rPrecioU", "rPrecioU3",
                             "rStock", "bRG532923", "sEan", "sEan2", "sEan3", "sEan4", "sEan5"}));
  // Another table keeps those columns; a missing one adds nothing.
  Sql("CREATE TABLE Otra(sDescripcion TEXT, iTag INTEGER, UPDATEDON TEXT)");
  campos.clear();
  ObtenerCamposTablaParaJson("Otra", campos);
  ObtenerCamposTablaParaJson("NoExiste", campos);
  EXPECT_EQ(campos, (Nombres{"sDescripcion", "iTag"}));
}

TEST_F(TablasMemoriaTest, TablaEnQueryDelLlamador) {
  CrearClientes();
  Sql("CREATE TABLE Renglones(id TEXT, DeletedOn TEXT); INSERT INTO Renglones VALUES ('r1', '2024')");
  TSQLQuery q;
  CargarTablaEnQuery("Clientes", q, "rSaldo = 0");
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(Columna(q, "id"), (Nombres{"k7", "k1", "k2", "k0"}));
  CargarTablaEnQuery("Renglones", q, "");
  EXPECT_EQ(q.RecordCount(), 1);  // the sale lines are read whole

  CargarTablaEnQuery("Clientes; DROP TABLE Clientes", q, "");
  EXPECT_FALSE(q.Active());
  EXPECT_TRUE(AlgunaLineaCon("CargarTablaEnQuery/Clientes; DROP TABLE Clientes ERROR Tabla no válida"));
  EXPECT_EQ(Valor("SELECT count(*) FROM Clientes"), "7");
}

// ---------------------------------------------------------------- one row, sort

TEST_F(TablasMemoriaTest, CopiaDeUnRegistroSinColumnasAuxiliares) {
  TkbmMemTable origen;
  origen.AddFieldDef("id", TFieldType::ftString, 36, true);
  origen.AddFieldDef("__TieneOpcionales", TFieldType::ftInteger);
  origen.AddFieldDef("rTotal", TFieldType::ftFloat);
  origen.CreateTable();
  origen.AppendRecord({TValor::Texto("v1"), TValor::Entero(1), TValor::Real(10)});
  origen.AppendRecord({TValor::Texto("v2"), TValor::Entero(2), TValor::Real(20.5)});
  origen.First();
  origen.Next();

  TkbmMemTable copia;
  CopiarRegistroEnMemoria(copia, origen);
  EXPECT_EQ(NombresDe(copia), (Nombres{"id", "rTotal"}));
  EXPECT_EQ(copia.FieldByName("id").Size(), 36);
  EXPECT_TRUE(copia.FieldByName("id").Required());
  ASSERT_EQ(copia.RecordCount(), 1);
  EXPECT_EQ(copia.FieldByName("id").AsString(), "v2");
  EXPECT_EQ(copia.FieldByName("rTotal").AsFloat(), 20.5);
  EXPECT_FALSE(copia.ControlsDisabled());

  // A row that cannot be posted is cancelled and the error reaches the caller.
  origen.Edit();
  origen.FieldByName("id").Clear();
  EXPECT_EQ(MensajeDeFallo([&] { CopiarRegistroEnMemoria(copia, origen); }), "El campo id es obligatorio");
  EXPECT_TRUE(copia.IsEmpty());
  EXPECT_EQ(copia.State(), TDataSetState::dsBrowse);
  origen.Cancel();

  VaciarTablaMemoria(origen);
  CopiarRegistroEnMemoria(copia, origen);
  EXPECT_TRUE(copia.Active());
  EXPECT_TRUE(copia.IsEmpty());
}

TEST_F(TablasMemoriaTest, ClasificaYFiltraUnaCopiaCargada) {
  CrearProductos();
  Sql("UPDATE Productos SET sNombre = 'cafe' WHERE id = 'C'; UPDATE Productos SET sNombre = 'bono' WHERE id = 'B'");
  TkbmMemTable t;
  Cargar("Productos", t);
  EXPECT_EQ(Columna(t, "sNombre"), (Nombres{"Arroz", "bono", "cafe"}));  // SQLite's order: upper case first
  Sql("UPDATE Productos SET sNombre = 'Bono' WHERE id = 'B'");

  ASSERT_TRUE(ClasificarTablaEnMemoria(&t, "sTipoProducto;sNombre"));
  EXPECT_EQ(Columna(t, "id"), (Nombres{"A", "C", "B"}));
  // The order holds while rows change, and under a filter.
  t.AppendRecord({TValor::Texto("F"), TValor::Texto("f1"), TValor::Texto("BERENJENA"), TValor::Texto("p")});
  EXPECT_EQ(Columna(t, "id"), (Nombres{"A", "F", "C", "B"}));
  t.SetFilter([](const TDataSet& d) { return d.FieldByName("sTipoProducto").AsString() != "S"; });
  t.SetFiltered(true);
  EXPECT_EQ(Columna(t, "id"), (Nombres{"A", "F", "C"}));
  // An id reload keeps both.
  ASSERT_TRUE(ActualizarTablaEnMemoria("Productos", "'B'", &t));
  EXPECT_EQ(Columna(t, "id"), (Nombres{"A", "F", "C"}));
  t.SetFiltered(false);
  EXPECT_EQ(Columna(t, "sNombre"), (Nombres{"Arroz", "BERENJENA", "cafe", "Bono"}));

  EXPECT_FALSE(ClasificarTablaEnMemoria(&t, "noExiste"));
  EXPECT_FALSE(ClasificarTablaEnMemoria(nullptr, "sNombre"));
  TkbmMemTable cerrada;
  EXPECT_TRUE(ClasificarTablaEnMemoria(&cerrada, "sNombre"));
  EXPECT_FALSE(cerrada.Active());
}

}  // namespace
