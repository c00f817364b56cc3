// The data helpers that read the local database.
#include <gtest/gtest.h>

#include "BaseLocalPrueba.h"
#include "data/uDatosHelpers.h"
#include "platform/TkbmMemTable.h"

namespace {

class DatosHelpersBD : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE Ventas(id TEXT PRIMARY KEY, rTotBruto REAL, idPVCAEA INTEGER, DeletedOn TEXT,"
        " fCAEAInformado TEXT, bAnulado TEXT, fDocumento REAL, idPV INTEGER);"
        "INSERT INTO Ventas VALUES ('venta', 10, 7, NULL, NULL, 'F', 100, 2),"
        " ('a', 10, 7, NULL, NULL, 'F', 50, 2), ('b', 10, 7, NULL, NULL, 'F', 60, 3),"
        " ('c', 10, 7, NULL, 'x', 'F', 50, 2), ('primera', 10, 7, NULL, NULL, 'F', 10, 2);"
        "CREATE TABLE PuntosVenta(idPV INTEGER, idPVCAEA TEXT);"
        "INSERT INTO PuntosVenta VALUES (1, '12'), (2, ''), (3, 'abc');"
        "CREATE TABLE Pedidos(id TEXT, iMesa INTEGER, idVendedor TEXT);"
        "INSERT INTO Pedidos VALUES ('p1', 4, 'v-7');");
  }
};

TEST_F(DatosHelpersBD, VentasCAEASinInformarAnteriores) {
  EXPECT_TRUE(ContarCAEASinInformarAnteriores("venta", false));
  EXPECT_TRUE(ContarCAEASinInformarAnteriores("venta", true));
  EXPECT_FALSE(ContarCAEASinInformarAnteriores("primera", false));
  // An id that tries to break the statement is only a value.
  EXPECT_FALSE(ContarCAEASinInformarAnteriores("x' OR '1'='1", false));

  ListarCAEASinInformarAnteriores("venta", true);
  const auto lineas = Lineas();
  auto cabecera = std::find_if(lineas.begin(), lineas.end(), [](const std::string& l) {
    return l.find("CAEA SIN INFORMAR ANTERIORES:") != std::string::npos;
  });
  ASSERT_NE(cabecera, lineas.end());
  std::vector<std::string> ids;
  for (auto it = cabecera + 1; it != lineas.end(); ++it) ids.push_back(it->substr(0, it->find(" \t")));
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "primera"}));
}

TEST_F(DatosHelpersBD, PuntoDeVentaCAEAYVendedorDeMesa) {
  struct {
    int32_t pv;
    int32_t esperado;
  } casos[] = {{1, 12}, {2, 0}, {3, 0}, {99, 0}};
  for (const auto& c : casos) {
    LocalPOS.IdPVActual = c.pv;
    EXPECT_EQ(ObtenerPVCAEA(), c.esperado) << c.pv;
  }
  Sql("DROP TABLE PuntosVenta");
  LocalPOS.IdPVActual = 1;
  EXPECT_EQ(ObtenerPVCAEA(), 0);
  LocalPOS.IdPVActual = 0;

  EXPECT_EQ(ObtenerVendedorDeMesa(4), "v-7");
  EXPECT_EQ(ObtenerVendedorDeMesa(5), "");
}

TEST(DatosHelpersContar, ContarRegistrosVuelveALaFila) {
  TkbmMemTable t;
  t.AddFieldDef("n", TFieldType::ftInteger);
  t.CreateTable();
  EXPECT_EQ(ContarRegistros(t), 0);
  for (int i = 0; i < 5; ++i) t.AppendRecord({TValor::Entero(i)});
  t.First();
  t.Next();
  t.Next();
  EXPECT_EQ(ContarRegistros(t), 5);
  EXPECT_EQ(t.FieldByName("n").AsInteger(), 2);
  EXPECT_FALSE(t.ControlsDisabled());
}

}  // namespace
