// Row classes of the delivery persons, saved sale lines, gift cards and
// loyalty-point movements: their tables as created on a fresh database, full
// round trips through JSON and through the database, and the points where
// they stand apart from the other tables.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "entities/TablasPrueba.h"
#include "entities/sales/Delivery.h"
#include "entities/sales/Giftcards.h"
#include "entities/sales/Movpuntos.h"
#include "entities/sales/Renglones.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"

namespace {

class PedidosTablas : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    // The column lists are process-wide: start each test with them empty so
    // the first INSERT reads this test's database.
    TDelivery::ListaColumnas().Reemplazar({});
    TRenglones::ListaColumnas().Reemplazar({});
    TGiftcards::ListaColumnas().Reemplazar({});
    TMovpuntos::ListaColumnas().Reemplazar({});
  }

  // Gift cards and point movements live in the cloud: the synchronisation's
  // refresh keeps no column list for them (the engine reads one on first
  // use). The test sets the list from the table as created, so the INSERT
  // names exactly the columns made here.
  template <typename T>
  void LlenarListaAMano(const std::string& tabla) {
    std::vector<std::string> nombres;
    for (const auto& c : ColumnasDeLaBase(tabla)) nombres.push_back(c.nombre);
    T::ListaColumnas().Reemplazar(nombres);
  }

  template <typename T>
  void Verificar(const std::string& tabla, unsigned semilla, bool listaAMano) {
    ComprobarEstructura<T>(tabla);
    if (listaAMano) LlenarListaAMano<T>(tabla);
    std::mt19937_64 gen(semilla);
    VueltasAlAzar<T>(tabla, gen, 1, JsonDeEntrada::Exacto);
  }
};

TEST_F(PedidosTablas, TablasCreadasYRegistrosQueVuelvenIguales) {
  Verificar<TDelivery>("Delivery", 11, false);
  Verificar<TRenglones>("Renglones", 12, false);
  Verificar<TGiftcards>("Giftcards", 13, true);
  Verificar<TMovpuntos>("Movpuntos", 14, true);
}

TEST_F(PedidosTablas, RenglonesSeCreaConClaveIdrenglon) {
  std::string sql;
  TRenglones::ObtenerSQLCreateTable(sql);
  EXPECT_EQ(sql,
            "CREATE TABLE IF NOT EXISTS Renglones (idrenglon REAL NOT NULL, idproducto TEXT(36) NULL, "
            "idfamilia TEXT(36) NULL, scodproducto TEXT(20) NULL, sean TEXT(15) NULL, stipoproducto TEXT(1) NULL, "
            "snombre TEXT(100) NULL, rcantidad REAL NULL, rpreciou REAL NULL, rcostou REAL NULL, rneto REAL NULL, "
            "rimpuestos REAL NULL, rdescuentos REAL NULL, rpromociones REAL NULL, rporciva REAL NULL, "
            "rporcdgr REAL NULL, rvalorimpinterno REAL NULL, rtotal REAL NULL, rstock REAL NULL, "
            "idpromocion TEXT(36) NULL, sleyendaticket TEXT(100) NULL, bpromocionconimpuestos TEXT(1) NULL, "
            "bimpreso TEXT(1) NULL, PRIMARY KEY(idrenglon))");

  // The key is the line number: a second row with the same number replaces
  // the first only when asked to, and a row without one is refused.
  Sql(sql);
  TRenglones r;
  r.idrenglon = 1;
  r.snombre = std::string("Café");
  std::string insert, error;
  r.ObtenerSQLInsert(insert, false);
  EXPECT_EQ(insert, "INSERT INTO Renglones (idrenglon,snombre) VALUES (1,'Café')");
  ASSERT_TRUE(EjecutarQuery("Renglones", insert, error)) << error;
  EXPECT_FALSE(EjecutarQuery("Renglones", insert, error));
  r.snombre = std::string("Té");
  r.ObtenerSQLInsert(insert, true);
  ASSERT_TRUE(EjecutarQuery("Renglones", insert, error)) << error;
  EXPECT_EQ(Valor("SELECT snombre FROM Renglones WHERE idrenglon = 1"), "Té");

  TRenglones sinClave;
  sinClave.snombre = std::string("x");
  sinClave.ObtenerSQLInsert(insert, false);
  EXPECT_FALSE(EjecutarQuery("Renglones", insert, error));
}

TEST_F(PedidosTablas, RenglonesNoArmaUpdate) {
  TRenglones vacio;  // key unset: still no error
  std::string sql;
  EXPECT_NO_THROW(vacio.ObtenerSQLUpdate(sql));
  EXPECT_EQ(sql, "");

  TRenglones r;
  r.idrenglon = 4;
  r.rtotal = Currency::FromInt(10);
  sql = "SELECT 1";
  r.ObtenerSQLUpdate(sql);
  EXPECT_EQ(sql, "SELECT 1");
}

TEST_F(PedidosTablas, MovpuntosSumarestaEsUnImporte) {
  CrearTabla<TMovpuntos>();
  LlenarListaAMano<TMovpuntos>("Movpuntos");
  // The record the checkout fills for a credit note.
  TMovpuntos m;
  m.id = std::string("m1");
  m.idempresa = std::string("e1");
  m.idcliente = std::string("c1");
  m.isumaresta = Currency::FromInt(-1);
  m.ipuntosfidelizacion = 25;

  std::string insert, error;
  m.ObtenerSQLInsert(insert, false);
  EXPECT_EQ(insert,
            "INSERT INTO Movpuntos (id,idempresa,idcliente,isumaresta,ipuntosfidelizacion) "
            "VALUES ('m1','e1','c1',-1.0000,25)");
  ASSERT_TRUE(EjecutarQuery("Movpuntos", insert, error)) << error;

  const auto json = m.ConvertirAJson();
  ASSERT_EQ(json.size(), 14u);
  EXPECT_EQ(JsonATexto(json["isumaresta"], FormatoNumerosJson::TodosCuatroDecimales), "-1.0000");
  EXPECT_EQ(json["isumaresta"].get<double>(), -1.0);
  EXPECT_TRUE(json["soperadormodificacion"].is_null());

  // From the cloud: the sign as an amount, the points truncated.
  const auto desde = TMovpuntos::CrearDesdeJson(TextoAJson(R"({"isumaresta":-1,"ipuntosfidelizacion":12.9})"));
  ASSERT_TRUE(desde->isumaresta.HasValue());
  EXPECT_EQ(desde->isumaresta.Value().Raw(), -10000);
  EXPECT_EQ(desde->ipuntosfidelizacion.Value(), 12);

  // From the database: a stored 1 (or -1) comes back as that amount.
  Sql("UPDATE Movpuntos SET isumaresta = 1");
  TSQLQuery q;
  CargarQueryDesdeFS("SELECT * FROM Movpuntos", q);
  TMovpuntos leido;
  leido.CargarDesdeDataset(q, false);
  EXPECT_EQ(leido.isumaresta.Value().Raw(), 10000);
}

}  // namespace
