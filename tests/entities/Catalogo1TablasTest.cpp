// The row classes of products, purchases and suppliers: their CREATE
// statements against the columns each table must have, full records through
// JSON and through the database, and the points where these tables need care
// (Impuestosxcompra's column order, integers and money in REAL columns,
// supplier codes kept as text, columns missing from an older local table).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "entities/TablasPrueba.h"
#include "entities/catalogue/Compras.h"
#include "entities/catalogue/Comprasitems.h"
#include "entities/catalogue/Impuestosxcompra.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Productosextendido.h"
#include "entities/catalogue/Productosxproveedor.h"
#include "entities/catalogue/Proveedores.h"
#include "platform/Json.h"

namespace {

// Calls f(std::type_identity<T>{}, table name) for every row class of these
// tables.
template <typename F>
void ParaCadaTabla(F&& f) {
  f(std::type_identity<TProductos>{}, "Productos");
  f(std::type_identity<TProductosextendido>{}, "Productosextendido");
  f(std::type_identity<TCompras>{}, "Compras");
  f(std::type_identity<TComprasitems>{}, "Comprasitems");
  f(std::type_identity<TImpuestosxcompra>{}, "Impuestosxcompra");
  f(std::type_identity<TProveedores>{}, "Proveedores");
  f(std::type_identity<TProductosxproveedor>{}, "Productosxproveedor");
}

// A fresh company database with nothing in it.
class CatalogoTablas1Estructura : public BaseTablasPrueba {};

// A company database holding the tables of these classes, created by their
// own CREATE statements, with the column lists read from it.
class CatalogoTablas1Test : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char*) { CrearTabla<T>(); });
  }

  // Runs a statement the database may refuse; true when it ran.
  bool Intentar(const std::string& sql) const {
    auto c = Abrir();
    return sqlite3_exec(c->Handle(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

TEST_F(CatalogoTablas1Estructura, CreateTableDaLasColumnasDeLaTabla) {
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    ComprobarEstructura<T>(tabla);
  });
}

TEST_F(CatalogoTablas1Estructura, TextoExactoDeCreateTable) {
  EXPECT_EQ(CreateTable<TImpuestosxcompra>(),
            "CREATE TABLE IF NOT EXISTS Impuestosxcompra (id TEXT(36) NOT NULL, idempresa TEXT(36) NOT NULL, "
            "idsucursal REAL NULL, idcompra TEXT(36) NOT NULL, idimpuesto TEXT(36) NOT NULL, rmonto REAL NOT NULL, "
            "soperadorcreacion TEXT(50) NULL, fcreacion TEXT(36) NULL, soperadormodificacion TEXT(50) NULL, "
            "insertedon TEXT(36) NULL, fmodificacion TEXT(36) NULL, updatedon TEXT(36) NULL, "
            "deletedon TEXT(36) NULL, PRIMARY KEY(id))");
  EXPECT_EQ(CreateTable<TProductosextendido>(),
            "CREATE TABLE IF NOT EXISTS Productosextendido (id TEXT(36) NOT NULL, idempresa TEXT(36) NOT NULL, "
            "stipoextendido TEXT(1) NULL, idproducto TEXT(36) NULL, idproductoextendido TEXT(36) NULL, "
            "rcantidad REAL NULL, bactivo TEXT(1) NULL, soperadorcreacion TEXT(50) NULL, fcreacion TEXT(36) NULL, "
            "soperadormodificacion TEXT(50) NULL, fmodificacion TEXT(36) NULL, insertedon TEXT(36) NULL, "
            "updatedon TEXT(36) NULL, deletedon TEXT(36) NULL, PRIMARY KEY(id))");
  EXPECT_TRUE(CreateTable<TCompras>().ends_with("frecepcion TEXT(36) NULL, srefcompra TEXT(50) NULL, PRIMARY KEY(id))"));
  EXPECT_TRUE(CreateTable<TComprasitems>().ends_with("rcantidadoriginal REAL NULL, PRIMARY KEY(id))"));
  EXPECT_TRUE(CreateTable<TProveedores>().ends_with("saliascbu TEXT(20) NULL, PRIMARY KEY(id))"));
  EXPECT_TRUE(CreateTable<TProductosxproveedor>().starts_with(
      "CREATE TABLE IF NOT EXISTS Productosxproveedor (id TEXT(36) NOT NULL, idempresa TEXT(36) NOT NULL, "
      "idproveedor TEXT(36) NOT NULL, scodproveedor TEXT(20) NOT NULL, sean TEXT(15) NOT NULL, "));
}

// A record with every field set comes back unchanged from its JSON (also with
// integers carrying fractions and amounts extra decimals), from its INSERT
// and from its UPDATE read back through SELECT *.
TEST_F(CatalogoTablas1Test, RegistroCompletoIdaYVuelta) {
  std::mt19937_64 g(20241217);
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    VueltasAlAzar<T, true>(tabla, g, 3, JsonDeEntrada::ConSobrantes);
  });
}

// The tax detail of a purchase keeps insertedon between the modifying
// operator and the modification time in every statement and in its JSON.
TEST_F(CatalogoTablas1Test, ImpuestosxcompraEnElOrdenDeSuTabla) {
  const auto i = DesdeJson<TImpuestosxcompra>(
      R"({"deletedon":"d","updatedon":"u","fmodificacion":"fm","insertedon":"i","soperadormodificacion":"om",)"
      R"("fcreacion":"fc","soperadorcreacion":"oc","rmonto":210.5,"idimpuesto":"imp","idcompra":"c-1",)"
      R"("idsucursal":2,"idempresa":"e","id":"x-1"})");
  EXPECT_EQ(Insert(*i),
            "INSERT INTO Impuestosxcompra (id,idempresa,idsucursal,idcompra,idimpuesto,rmonto,soperadorcreacion,"
            "fcreacion,soperadormodificacion,insertedon,fmodificacion,updatedon,deletedon) VALUES ('x-1','e',2,"
            "'c-1','imp',210.5000,'oc','fc','om','i','fm','u','d')");
  const auto enlazado = i->ObtenerSentenciaInsert(true);
  EXPECT_EQ(enlazado.Texto,
            "INSERT OR REPLACE INTO Impuestosxcompra (id,idempresa,idsucursal,idcompra,idimpuesto,rmonto,"
            "soperadorcreacion,fcreacion,soperadormodificacion,insertedon,fmodificacion,updatedon,deletedon) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)");
  EXPECT_EQ(enlazado.Parametros.size(), 13u);
  EXPECT_EQ(Update(*i),
            "UPDATE Impuestosxcompra SET id='x-1',idempresa='e',idsucursal=2,idcompra='c-1',idimpuesto='imp',"
            "rmonto=210.5000,soperadorcreacion='oc',fcreacion='fc',soperadormodificacion='om',insertedon='i',"
            "fmodificacion='fm',updatedon='u',deletedon='d' WHERE id ='x-1'");
  EXPECT_EQ(JsonATexto(i->ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales),
            R"({"id":"x-1","idempresa":"e","idsucursal":2.0000,"idcompra":"c-1","idimpuesto":"imp",)"
            R"("rmonto":210.5000,"soperadorcreacion":"oc","fcreacion":"fc","soperadormodificacion":"om",)"
            R"("insertedon":"i","fmodificacion":"fm","updatedon":"u","deletedon":"d"})");

  // Without a branch the row still goes in: the column is NULL in this table.
  i->idsucursal.Clear();
  const auto sinSucursal = Insert(*i);
  EXPECT_FALSE(Contiene(sinSucursal, "idsucursal")) << sinSucursal;
  Sql(sinSucursal);
  EXPECT_EQ(Valor("SELECT ifnull(idsucursal, 'null') || '|' || rmonto FROM Impuestosxcompra WHERE id = 'x-1'"),
            "null|210.5");
}

// Integers kept in REAL columns are read from JSON truncated toward zero and
// written without fraction; amounts keep four decimals, rounded.
TEST_F(CatalogoTablas1Test, ComprasEnterosYMontosDesdeJson) {
  const auto c = DesdeJson<TCompras>(
      R"({"id":"c-1","idpv":3,"idnumdoc":1234,"iaplicstock":-1,"cncdisponible":150.5,"idncpv":3.9})");
  EXPECT_EQ(Insert(*c),
            "INSERT INTO Compras (id,idpv,idnumdoc,idncpv,cncdisponible,iaplicstock) "
            "VALUES ('c-1',3,1234,3,150.5000,-1)");
  const auto u = Update(*c);
  EXPECT_TRUE(Contiene(u, ",idpv=3,idnumdoc=1234,")) << u;
  EXPECT_TRUE(Contiene(u, ",cncdisponible=150.5000,iaplicstock=-1,")) << u;
  const auto texto = JsonATexto(c->ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales);
  EXPECT_TRUE(Contiene(texto, R"("idpv":3.0000,"idnumdoc":1234.0000,)")) << texto;
  EXPECT_TRUE(Contiene(texto, R"("iaplicstock":-1.0000,)")) << texto;

  const auto sinSaldo = DesdeJson<TCompras>(R"({"id":"c-2","cncdisponible":null})");
  EXPECT_FALSE(Contiene(Insert(*sinSaldo), "cncdisponible"));
  EXPECT_TRUE(Contiene(Update(*sinSaldo), ",cncdisponible=null,"));

  struct Caso {
    const char* json;
    const char* esperado;
  };
  const Caso casos[] = {
      {R"({"id":"i-1","rcantidad":0.33333})", "INSERT INTO Comprasitems (id,rcantidad) VALUES ('i-1',0.3333)"},
      {R"({"id":"i-2","rcantidad":2.5,"idnumlinea":1.9})",
       "INSERT INTO Comprasitems (id,idnumlinea,rcantidad) VALUES ('i-2',1,2.5000)"},
      {R"({"id":"i-3","idproducto":null,"rcantidadoriginal":4})",
       "INSERT INTO Comprasitems (id,rcantidadoriginal) VALUES ('i-3',4.0000)"},
  };
  for (const auto& k : casos) EXPECT_EQ(Insert(*DesdeJson<TComprasitems>(k.json)), k.esperado) << k.json;
  EXPECT_TRUE(Contiene(Update(*DesdeJson<TComprasitems>(R"({"id":"i-3"})")), ",idproducto=null,"));
}

// Older local tables: the columns added later go into the INSERT only once
// the table has them, whatever the letter case the schema upkeep used.
TEST_F(CatalogoTablas1Test, ColumnasPosterioresSegunLaTablaLocal) {
  TCompras c;
  c.id = "c-1";
  c.idempresa = "e";
  c.idsucursal = 1;
  c.idproveedor = "p";
  c.idtipodoc = "CCA";
  c.idpv = 1;
  c.idnumdoc = 7;
  c.iaplicstock = 1;
  c.frecepcion = "2024-06-01T10:00:00";
  c.srefcompra = "OC-7";

  Sql("ALTER TABLE Compras DROP COLUMN frecepcion");
  Sql("ALTER TABLE Compras DROP COLUMN srefcompra");
  RefrescarLista<TCompras>();
  const auto sinColumnas = Insert(c);
  EXPECT_EQ(sinColumnas,
            "INSERT INTO Compras (id,idempresa,idsucursal,idproveedor,idtipodoc,idpv,idnumdoc,iaplicstock) "
            "VALUES ('c-1','e',1,'p','CCA',1,7,1)");
  Sql(sinColumnas);

  Sql("ALTER TABLE Compras ADD COLUMN fRecepcion TEXT(24)");
  Sql("ALTER TABLE Compras ADD COLUMN sRefCompra TEXT(50)");
  RefrescarLista<TCompras>();
  ASSERT_TRUE(Contiene(Insert(c, true), "iaplicstock,frecepcion,srefcompra)")) << Insert(c, true);
  Sql(Insert(c, true));
  EXPECT_EQ(Valor("SELECT fRecepcion || '|' || sRefCompra FROM Compras WHERE id = 'c-1'"), "2024-06-01T10:00:00|OC-7");

  TComprasitems i;
  i.id = "i-1";
  i.rcantidad = Currency::FromInt(3);
  i.rcantidadoriginal = Currency::FromInt(5);
  Sql("ALTER TABLE Comprasitems DROP COLUMN rcantidadoriginal");
  RefrescarLista<TComprasitems>();
  EXPECT_EQ(Insert(i), "INSERT INTO Comprasitems (id,rcantidad) VALUES ('i-1',3.0000)");

  // Productos: columns 56 to 68 came later.
  TProductos p;
  p.id = "p-1";
  p.snombre = "Pan";
  p.bivaexento = "T";
  p.rpreciou9 = Currency::FromInt(9);
  p.bimprimirfechaenvasado = "F";
  for (const char* col : {"bivaexento", "rpreciou8", "rpreciou9", "sean3", "sean4", "sean5", "bmostrarenkiosco",
                          "scodproveedor", "icantidadopcionales", "spromocion", "idiasvencimiento",
                          "idiasconsumopreferente", "bimprimirfechaenvasado"})
    Sql(std::string("ALTER TABLE Productos DROP COLUMN ") + col);
  RefrescarLista<TProductos>();
  EXPECT_EQ(Insert(p), "INSERT INTO Productos (id,snombre) VALUES ('p-1','Pan')");
  Sql("ALTER TABLE Productos ADD COLUMN bIvaExento TEXT(1)");
  Sql("ALTER TABLE Productos ADD COLUMN rPrecioU9 REAL");
  RefrescarLista<TProductos>();
  EXPECT_EQ(Insert(p), "INSERT INTO Productos (id,snombre,bivaexento,rpreciou9) VALUES ('p-1','Pan','T',9.0000)");
}

// Rows of products and their links as the cloud API gives them back.
TEST_F(CatalogoTablas1Test, ProductosYEnlacesDesdeJson) {
  const auto p = DesdeJson<TProductos>(R"({"id":"p-1","rpreciou":1234.5,"itag":2})");
  EXPECT_EQ(Insert(*p, true), "INSERT OR REPLACE INTO Productos (id,itag,rpreciou) VALUES ('p-1',2,1234.5000)");

  const auto e = DesdeJson<TProductosextendido>(
      R"({"id":"x-1","idempresa":"e","stipoextendido":"O","idproducto":"p-2","idproductoextendido":"p-1",)"
      R"("rcantidad":null})");
  const auto sql = Insert(*e);
  EXPECT_EQ(sql,
            "INSERT INTO Productosextendido (id,idempresa,stipoextendido,idproducto,idproductoextendido) "
            "VALUES ('x-1','e','O','p-2','p-1')");
  Sql(sql);
  EXPECT_EQ(Valor("SELECT ifnull(rcantidad, 'null') FROM Productosextendido WHERE id = 'x-1'"), "null");
}

// Every supplier column is text: the JSON holds strings or nulls only, a
// number in a code member gives the empty text, digit codes keep their zeros.
TEST_F(CatalogoTablas1Test, ProveedoresSoloTexto) {
  const auto p = DesdeJson<TProveedores>(
      R"({"id":"s-1","idempresa":"e","scodproveedor":"007","scuit":20111111112,"bactivo":"T"})");
  EXPECT_EQ(p->scodproveedor.Value(), "007");
  ASSERT_FALSE(p->scuit.IsNull());
  EXPECT_EQ(p->scuit.Value(), "");
  const auto j = p->ConvertirAJson();
  EXPECT_EQ(j.size(), 26u);
  for (const auto& [clave, valor] : j.items()) EXPECT_TRUE(valor.is_string() || valor.is_null()) << clave;
  EXPECT_EQ(DesdeJson<TProveedores>(R"({"scodproveedor":15})")->scodproveedor.Value(), "");

  TProveedores m;
  m.id = "s-2";
  m.idempresa = "e";
  m.scodproveedor = "12";
  EXPECT_EQ(Insert(m), "INSERT INTO Proveedores (id,idempresa,scodproveedor) VALUES ('s-2','e','12')");
  const auto u = Update(m);
  EXPECT_TRUE(u.starts_with("UPDATE Proveedores SET id='s-2',idempresa='e',scodproveedor='12',srazonsocial=null,"))
      << u;
  EXPECT_TRUE(u.ends_with(",scbu=null,saliascbu=null WHERE id ='s-2'")) << u;
  size_t nulos = 0;
  for (size_t pos = 0; (pos = u.find("=null", pos)) != std::string::npos; ++pos) ++nulos;
  EXPECT_EQ(nulos, 23u);

  // A local document column the class does not know: replacing the row
  // leaves it NULL.
  Sql("ALTER TABLE Proveedores ADD COLUMN sDocumento TEXT(20)");
  RefrescarLista<TProveedores>();
  Sql(Insert(m));
  Sql("UPDATE Proveedores SET sDocumento = '30-1' WHERE id = 's-2'");
  m.srazonsocial = "Molinos";
  EXPECT_FALSE(Contiene(Insert(m, true), "sdocumento"));
  Sql(Insert(m, true));
  EXPECT_EQ(Valor("SELECT srazonsocial || '|' || ifnull(sDocumento, 'null') FROM Proveedores WHERE id = 's-2'"),
            "Molinos|null");
}

// A supplier's product list row: every REAL is money, nulls read from a data
// set become empty values only when asked, and a missing NOT NULL column
// leaves the INSERT to the database to refuse.
TEST_F(CatalogoTablas1Test, ProductosxproveedorMontosYNulos) {
  const auto r = DesdeJson<TProductosxproveedor>(R"({"id":"x-1","rporciva":21,"rcantidadxbulto":0.5})");
  EXPECT_EQ(r->rporciva.Value(), Currency::FromInt(21));
  EXPECT_EQ(Insert(*r), "INSERT INTO Productosxproveedor (id,rporciva,rcantidadxbulto) VALUES ('x-1',21.0000,0.5000)");
  const auto texto = JsonATexto(r->ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales);
  EXPECT_TRUE(Contiene(texto, R"("rporciva":21.0000,)")) << texto;
  EXPECT_TRUE(Contiene(texto, R"("rcantidadxbulto":0.5000,)")) << texto;

  Sql("INSERT INTO Productosxproveedor (id, idempresa, idproveedor, scodproveedor, sean, snombre, rprecioneto) "
      "VALUES ('x-2', 'e', 's-1', 'A1', '779', 'Harina', 100)");
  const auto vacios = Leer<TProductosxproveedor>("Productosxproveedor", "x-2", true);
  EXPECT_EQ(vacios.rpreciofinal.Value(), Currency());
  EXPECT_EQ(vacios.sean2.Value(), "");
  EXPECT_TRUE(Contiene(Insert(vacios), "rpreciofinal")) << Insert(vacios);
  EXPECT_TRUE(Contiene(Insert(vacios), ",0.0000,")) << Insert(vacios);
  const auto nulos = Leer<TProductosxproveedor>("Productosxproveedor", "x-2", false);
  EXPECT_TRUE(nulos.rpreciofinal.IsNull());
  EXPECT_TRUE(nulos.sean2.IsNull());

  for (const char* json :
       {R"({"id":"x-3","idempresa":"e","idproveedor":"s","scodproveedor":"A","snombre":"N","rprecioneto":1})",
        R"({"id":"x-4","idempresa":"e","idproveedor":"s","scodproveedor":"A","sean":"1","snombre":null,"rprecioneto":1})",
        R"({"id":"x-5","idempresa":"e","idproveedor":"s","scodproveedor":"A","sean":"1","snombre":"N"})"}) {
    const auto sql = Insert(*DesdeJson<TProductosxproveedor>(json));
    EXPECT_FALSE(Intentar(sql)) << sql;
  }
  EXPECT_TRUE(Intentar(Insert(*DesdeJson<TProductosxproveedor>(
      R"({"id":"x-6","idempresa":"e","idproveedor":"s","scodproveedor":"A","sean":"1","snombre":"N","rprecioneto":1})"))));
}

}  // namespace
