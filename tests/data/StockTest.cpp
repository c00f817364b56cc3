#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "data/BaseLocalPrueba.h"
#include "data/uStock.h"
#include "platform/TThread.h"
#include "platform/TkbmMemTable.h"

namespace {

using Stocks = std::map<std::string, double>;

// Depot 1 is this point of sale's. Snapshots: moment A (Jan 10) for P1..P6
// at 10 each, moment B (Feb 10) for P1 at 50 and P2 at 20, and a depot 2 row
// for P3 at B; P7 has one older row (Jan 1) at 1. More than half the
// products are counted only at A, so A is the general moment; P1 and P2
// start from their own row at B, P7 from its own older row.
//
// Lines: t0 (Jan 5) before A, t1 (Jan 20) between A and B, t2 (Feb 20) after
// B. P8 is a 'P' product with only a line without quantity, P9 is of type
// 'S', P10 of type 'i'.
class StockTest : public BaseLocalPrueba {
 protected:
  static constexpr const char* kT0 = "2025-01-05T12:00:00.000Z";
  static constexpr const char* kT1 = "2025-01-20T12:00:00.000Z";
  static constexpr const char* kT2 = "2025-02-20T12:00:00.000Z";

  void SetUp() override {
    BaseLocalPrueba::SetUp();
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.UltimoCalculoStock = 0.0;
    std::string productos;
    const char* tipos[] = {"P", "P", "P", "P", "P", "P", "P", "P", "S", "i"};
    for (int i = 1; i <= 10; ++i)
      productos += std::string(i > 1 ? "," : "") + "('P" + std::to_string(i) + "', 'Producto " + std::to_string(i) +
                   "', '" + tipos[i - 1] + "', -1, " + (i <= 2 ? "'T'" : "'F'") + ", " + (i % 2 ? "'F1'" : "'F2'") +
                   ")";
    Sql("CREATE TABLE Productos(id TEXT(36) PRIMARY KEY, sNombre TEXT(100), sTipoProducto TEXT(1), rStock REAL,"
        " bFavorito TEXT(1), idFamilia TEXT(36), sCodProducto TEXT, sEan TEXT, sEan2 TEXT, sEan3 TEXT, sEan4 TEXT,"
        " sEan5 TEXT, rPrecioU REAL, DeletedOn TEXT, insertedon TEXT, updatedon TEXT);"
        "INSERT INTO Productos(id, sNombre, sTipoProducto, rStock, bFavorito, idFamilia) VALUES " +
        productos +
        ";"
        "CREATE TABLE Productosextendido(id TEXT PRIMARY KEY, idProductoExtendido TEXT, sTipoExtendido TEXT,"
        " bActivo TEXT, DeletedOn TEXT);"
        "CREATE TABLE Stockenfecha(id INTEGER PRIMARY KEY, idDeposito INTEGER, idProducto TEXT, fStock TEXT,"
        " rStock REAL, insertedon TEXT, updatedon TEXT);"
        "INSERT INTO Stockenfecha(idDeposito, idProducto, fStock, rStock) VALUES"
        " (1,'P1','2025-01-10T00:00:00.000Z',10), (1,'P2','2025-01-10T00:00:00.000Z',10),"
        " (1,'P3','2025-01-10T00:00:00.000Z',10), (1,'P4','2025-01-10T00:00:00.000Z',10),"
        " (1,'P5','2025-01-10T00:00:00.000Z',10), (1,'P6','2025-01-10T00:00:00.000Z',10),"
        " (1,'P1','2025-02-10T00:00:00.000Z',50), (1,'P2','2025-02-10T00:00:00.000Z',20),"
        " (2,'P3','2025-02-10T00:00:00.000Z',999), (1,'P7','2025-01-01T00:00:00.000Z',1);"
        "CREATE TABLE MovStock(id TEXT PRIMARY KEY, bAplicado TEXT, bAnulado TEXT, insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE MovStockItems(id INTEGER PRIMARY KEY, idMovStock TEXT, idDeposito INTEGER, idProducto TEXT,"
        " rCantidad REAL, iSumaResta INTEGER, insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE Ventas(id TEXT PRIMARY KEY, bAnulado TEXT, idDeposito INTEGER, iAplicStock INTEGER,"
        " insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE VentasItems(id INTEGER PRIMARY KEY, idVenta TEXT, idProducto TEXT, rCantidad REAL,"
        " insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE Ventasstock(id INTEGER PRIMARY KEY, idVenta TEXT, idProducto TEXT, rCantidad REAL,"
        " insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE Compras(id TEXT PRIMARY KEY, bAnulado TEXT, bAfectarStock TEXT, iAplicStock INTEGER,"
        " insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE ComprasItems(id INTEGER PRIMARY KEY, idCompra TEXT, idDeposito INTEGER, idProducto TEXT,"
        " rCantidad REAL, insertedon TEXT, updatedon TEXT);"
        "CREATE TABLE Parametros(id INTEGER PRIMARY KEY, fUltimoCalculodeStock TEXT, insertedon TEXT,"
        " updatedon TEXT);"
        "INSERT INTO Parametros(id, fUltimoCalculodeStock) VALUES (1, 'nunca');");
    Movimiento("m0", "T", nullptr, kT0, {{"P7", 100, 1}, {"P10", 50, 1}});
    Movimiento("m1", "T", nullptr, kT1, {{"P1", 5, 1}, {"P3", 5, 1}, {"P7", 4, 1}, {"P9", 6, 1}});
    Movimiento("m2", "T", "F", kT2, {{"P3", 2, -1}});
    Movimiento("m3", "T", "T", kT2, {{"P3", 100, 1}});   // annulled
    Movimiento("m4", "T", nullptr, kT2, {{"P4", 3, 1}});
    Movimiento("m5", "F", "F", kT2, {{"P4", 50, 1}});    // not applied
    Sql(std::string("INSERT INTO MovStockItems(idMovStock, idDeposito, idProducto, rCantidad, iSumaResta, insertedon)"
                    " VALUES ('m4', 1, 'P8', NULL, 1, '") + kT2 + "')");
    Venta("v1", "F", 1, kT2, "P1", 2, kT2);
    Sql(std::string("INSERT INTO Ventasstock(idVenta, idProducto, rCantidad, insertedon) VALUES ('v1','P1',1,'") +
        kT2 + "')");
    Venta("v2", "F", 1, kT2, "P5", 4, nullptr);  // line without its stamp
    Venta("v3", "t", 1, kT2, "P6", 9, kT2);      // annulled
    Venta("v4", "F", 2, kT2, "P6", 8, kT2);      // other depot
    Venta("v5", nullptr, 1, kT1, "P10", -2, kT1);
    Compra("c1", "T", kT2, "P2", 10);
    Compra("c2", "F", kT2, "P2", 7);  // does not affect stock
  }

  void TearDown() override {
    LocalPOS.UltimoCalculoStock = 0.0;
    BaseLocalPrueba::TearDown();
  }

  struct Renglon {
    const char* producto;
    double cantidad;
    int signo;
  };
  static std::string Texto(const char* v) { return v ? std::string("'") + v + "'" : "NULL"; }

  void Movimiento(const char* id, const char* aplicado, const char* anulado, const char* cuando,
                  std::initializer_list<Renglon> renglones) {
    std::string sql = "INSERT INTO MovStock VALUES ('" + std::string(id) + "', " + Texto(aplicado) + ", " +
                      Texto(anulado) + ", " + Texto(cuando) + ", NULL);";
    for (const auto& r : renglones)
      sql += "INSERT INTO MovStockItems(idMovStock, idDeposito, idProducto, rCantidad, iSumaResta, insertedon) "
             "VALUES ('" +
             std::string(id) + "', 1, '" + r.producto + "', " + std::to_string(r.cantidad) + ", " +
             std::to_string(r.signo) + ", " + Texto(cuando) + ");";
    Sql(sql);
  }
  // A sale of one line; a negative quantity is a document that adds stock.
  void Venta(const char* id, const char* anulado, int deposito, const char* cuando, const char* producto,
             double cantidad, const char* cuandoRenglon) {
    const int signo = cantidad < 0 ? 1 : -1;
    Sql("INSERT INTO Ventas VALUES ('" + std::string(id) + "', " + Texto(anulado) + ", " + std::to_string(deposito) +
        ", " + std::to_string(signo) + ", " + Texto(cuando) + ", NULL);" +
        "INSERT INTO VentasItems(idVenta, idProducto, rCantidad, insertedon) VALUES ('" + id + "', '" + producto +
        "', " + std::to_string(cantidad < 0 ? -cantidad : cantidad) + ", " + Texto(cuandoRenglon) + ")");
  }
  void Compra(const char* id, const char* afecta, const char* cuando, const char* producto, double cantidad) {
    Sql("INSERT INTO Compras VALUES ('" + std::string(id) + "', 'F', '" + afecta + "', 1, '" + cuando + "', NULL);" +
        "INSERT INTO ComprasItems(idCompra, idDeposito, idProducto, rCantidad, insertedon) VALUES ('" + id +
        "', 1, '" + producto + "', " + std::to_string(cantidad) + ", '" + cuando + "')");
  }

  Stocks Leidos() {
    Stocks r;
    for (int i = 1; i <= 10; ++i) {
      const std::string id = "P" + std::to_string(i);
      r[id] = std::stod(Valor("SELECT rStock FROM Productos WHERE id='" + id + "'"));
    }
    return r;
  }
  static Stocks Todos(double v) {
    Stocks r;
    for (int i = 1; i <= 10; ++i) r["P" + std::to_string(i)] = v;
    return r;
  }
};

// Hand-computed from the fixture (see the class comment).
const Stocks kCompleto = {{"P1", 47}, {"P2", 30}, {"P3", 13}, {"P4", 13}, {"P5", 10},
                          {"P6", 10}, {"P7", 105}, {"P8", 0},  {"P9", 0},  {"P10", 2}};

TEST_F(StockTest, RecalculoCompletoDesdeLaInstantaneaDeCadaProducto) {
  EXPECT_TRUE(RecalcularStock(0));
  EXPECT_EQ(Leidos(), kCompleto);
  EXPECT_NE(Valor("SELECT fUltimoCalculodeStock FROM Parametros"), "nunca");
  EXPECT_GT(LocalPOS.UltimoCalculoStock.Get(), 0.0);
  // Idempotent: a second run gives the same figures.
  EXPECT_TRUE(ActualizarStockProductos(""));
  EXPECT_EQ(Leidos(), kCompleto);
}

// A line stamped at the very moment of its product's snapshot is already in
// the snapshot's figure: it is not counted again.
TEST_F(StockTest, UnRenglonDelMismoMomentoDeLaInstantaneaNoSeCuentaDosVeces) {
  Movimiento("m9", "T", nullptr, "2025-02-10T00:00:00.000Z", {{"P2", 4, 1}});
  EXPECT_TRUE(RecalcularStock(0));
  EXPECT_EQ(Leidos(), kCompleto);
}

TEST_F(StockTest, SinInstantaneasCuentaTodoRenglonConFechaDesdeCero) {
  Sql("DELETE FROM Stockenfecha");
  EXPECT_TRUE(ActualizarStockProductos("  "));
  const Stocks esperado = {{"P1", 2}, {"P2", 10}, {"P3", 3}, {"P4", 3}, {"P5", 0},
                           {"P6", 0}, {"P7", 104}, {"P8", 0}, {"P9", 0}, {"P10", 52}};
  EXPECT_EQ(Leidos(), esperado);
}

TEST_F(StockTest, UnaSentenciaQueFallaNoCambiaNingunStock) {
  const struct {
    const char* caso;
    const char* preparar;
  } casos[] = {
      // (Each case keeps what the one before it prepared.)
      // The write stops at P7, after P1..P6 were already updated.
      {"falla a mitad", "CREATE TRIGGER Freno BEFORE UPDATE ON Productos WHEN NEW.id='P7'"
                        " BEGIN SELECT RAISE(ABORT, 'freno de prueba'); END"},
      // The sale stock lines without their sale column: that part does not
      // compile while the base and the other parts would.
      {"no compila", "DROP TABLE Ventasstock; CREATE TABLE Ventasstock(id INTEGER PRIMARY KEY, idProducto TEXT,"
                     " rCantidad REAL, insertedon TEXT)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Sql(c.preparar);
    EXPECT_FALSE(RecalcularStock(0));
    EXPECT_EQ(Leidos(), Todos(-1));
    EXPECT_EQ(Valor("SELECT fUltimoCalculodeStock FROM Parametros"), "nunca");
    EXPECT_EQ(LocalPOS.UltimoCalculoStock.Get(), 0.0);
    EXPECT_TRUE(AlgunaLineaCon("Error al actualizar Stock: "));
    // The statements and their values stay out of the log.
    NingunaLineaCon("UPDATE \"Productos\"");
    NingunaLineaCon("2025-01-10");
  }
  EXPECT_TRUE(AlgunaLineaCon("freno de prueba"));
}

TEST_F(StockTest, ConFechaRecalculaSoloLosProductosMovidosDesdeEntonces) {
  const TDateTime desde = ISOAFechaLocal("2025-02-15T00:00:00.000Z");
  ASSERT_GT(desde, 0.0);
  const TDateTime antes = Now();
  EXPECT_TRUE(RecalcularStock(desde));
  // P5 counts through its sale's header stamp; P6's sales are annulled or of
  // another depot; P7's lines are older; P10 is not of type 'P'.
  Stocks esperado = Todos(-1);
  for (const char* p : {"P1", "P2", "P3", "P4", "P5"}) esperado[p] = kCompleto.at(p);
  EXPECT_EQ(Leidos(), esperado);
  EXPECT_GE(LocalPOS.UltimoCalculoStock.Get(), antes);
}

TEST_F(StockTest, UnaTablaAusenteSaltaSoloLoQueLaNecesita) {
  Sql("DROP TABLE Compras");
  EXPECT_TRUE(RecalcularStock(0));
  Stocks esperado = kCompleto;
  esperado["P2"] = 20;  // its own snapshot, without the purchase
  EXPECT_EQ(Leidos(), esperado);

  // The dated form still works without the purchases (P2 moved only there).
  Sql("UPDATE Productos SET rStock=-1");
  EXPECT_TRUE(RecalcularStock(ISOAFechaLocal("2025-02-15T00:00:00.000Z")));
  esperado = Todos(-1);
  for (const char* p : {"P1", "P3", "P4", "P5"}) esperado[p] = kCompleto.at(p);
  EXPECT_EQ(Leidos(), esperado);
}

TEST_F(StockTest, LosFiltrosRestringenLosProductosRecalculados) {
  EXPECT_EQ(FiltroProductosFamilia("ab'c"), " WHERE Productos.idFamilia = 'ab''c'");
  EXPECT_EQ(FiltroProductosConMovimientos(0), "");
  EXPECT_EQ(FiltroProductosConMovimientos(-1), "");

  struct Caso {
    std::string filtro;
    std::vector<std::string> recalculados;
  };
  const Caso casos[] = {
      {FiltroProductosFavoritos(), {"P1", "P2"}},
      {FiltroProductosFamilia("F2"), {"P2", "P4", "P6", "P8", "P10"}},
      {FiltroProductosFamilia("F2' OR 'a'='a"), {}},
      {FiltroProductosFamilia("F1'; DELETE FROM Productos; --"), {}},
      {FiltroProductosMovStock("m1"), {"P1", "P3", "P7", "P9"}},
      {FiltroProductosMovStock("m4"), {"P4", "P8"}},
      {FiltroProductosMovStock("m1' OR 'a'='a"), {}},
      {FiltroProductosMovStock("m1'); DELETE FROM Productos; --"), {}},
      {FiltroProductosMovStock(std::string("m1\0' OR 'a'='a", sizeof("m1\0' OR 'a'='a") - 1)), {"P1", "P3", "P7", "P9"}},
  };
  for (const auto& c : casos) {
    Sql("UPDATE Productos SET rStock=-1");
    EXPECT_TRUE(ActualizarStockProductos(c.filtro)) << c.filtro;
    Stocks esperado = Todos(-1);
    for (const auto& p : c.recalculados) esperado[p] = kCompleto.at(p);
    EXPECT_EQ(Leidos(), esperado) << c.filtro;
  }

  Sql("CREATE TABLE Familias(id TEXT PRIMARY KEY, bFavorito TEXT); INSERT INTO Familias VALUES ('F1','T'),('F2','F')");
  Sql("UPDATE Productos SET rStock=-1");
  EXPECT_TRUE(ActualizarStockProductos(FiltroProductosFamiliasFavoritas()));
  Stocks esperado = Todos(-1);
  for (const char* p : {"P1", "P3", "P5", "P7", "P9"}) esperado[p] = kCompleto.at(p);
  EXPECT_EQ(Leidos(), esperado);
}

TEST_F(StockTest, ElHiloRecalculaYRecargaLaTablaEnMemoria) {
  TkbmMemTable tabla;
  {
    TRecalcularStockThread hilo;
    hilo.TablaProductos = &tabla;
    hilo.Start();
    hilo.WaitFor();
    EXPECT_TRUE(hilo.Resultado);
  }
  ASSERT_TRUE(tabla.Active());
  ASSERT_TRUE(tabla.Locate("id", {TValor::Texto("P1")}));
  EXPECT_EQ(tabla.FieldByName("rStock").AsFloat(), 47);
  EXPECT_EQ(tabla.RecordCount(), 10);

  // The self-freeing form without a table, from the last calculation (none:
  // every product).
  Sql("UPDATE Productos SET rStock=-1");
  LocalPOS.UltimoCalculoStock = 0.0;
  IniciarRecalculoStock(nullptr);
  // No pointer to wait on: wait until the thread has ended and freed itself.
  TThread::EsperarLiberados();
  EXPECT_EQ(Valor("SELECT rStock FROM Productos WHERE id='P1'"), "47.0");
}

}  // namespace
