// The row classes of the sales and cash tables: their CREATE statements
// against the columns each table must have, full records through JSON and
// through the database, and the points where a table's values need care
// (64-bit document numbers, counts kept as money, integers in REAL columns,
// the column order of Billetes, columns missing from an older local table).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "entities/TablasPrueba.h"
#include "entities/sales/Billetes.h"
#include "entities/sales/Billetesxmovcaja.h"
#include "entities/sales/Cajas.h"
#include "entities/sales/Movcaja.h"
#include "entities/sales/Tiposmovcaja.h"
#include "entities/sales/Ventas.h"
#include "entities/sales/Ventasitems.h"
#include "entities/sales/Ventasstock.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"

namespace {

// Calls f(std::type_identity<T>{}, table name) for every row class of these
// tables.
template <typename F>
void ParaCadaTabla(F&& f) {
  f(std::type_identity<TVentas>{}, "Ventas");
  f(std::type_identity<TVentasitems>{}, "Ventasitems");
  f(std::type_identity<TVentasstock>{}, "Ventasstock");
  f(std::type_identity<TCajas>{}, "Cajas");
  f(std::type_identity<TMovcaja>{}, "Movcaja");
  f(std::type_identity<TBilletes>{}, "Billetes");
  f(std::type_identity<TBilletesxmovcaja>{}, "Billetesxmovcaja");
  f(std::type_identity<TTiposmovcaja>{}, "Tiposmovcaja");
}

template <typename T>
std::string InsertDesdeJson(const std::string& json) {
  return Insert(*T::CrearDesdeJson(TextoAJson(json)));
}

// A fresh company database with nothing in it.
class VentasTablasEstructura : public BaseTablasPrueba {};

// A company database holding the tables of these classes, created by their
// own CREATE statements, with the column lists read from it.
class VentasTablasTest : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char*) { CrearTabla<T>(); });
  }
};

TEST_F(VentasTablasEstructura, CreateTableDaLasColumnasDeLaTabla) {
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    ComprobarEstructura<T>(tabla);
  });
}

TEST_F(VentasTablasEstructura, TextoExactoDeCreateTable) {
  EXPECT_EQ(CreateTable<TCajas>(),
            "CREATE TABLE IF NOT EXISTS Cajas (id TEXT(36) NOT NULL, idempresa TEXT(36) NOT NULL, "
            "idpv REAL NULL, finicio TEXT(36) NOT NULL, fcierre TEXT(36) NULL, rsaldoinicial REAL NOT NULL, "
            "rentradas REAL NULL, rsalidas REAL NULL, rtotefectivo REAL NOT NULL, rtottarjetas REAL NOT NULL, "
            "rtotmercadopago REAL NULL, rtotgiftcards REAL NULL, rtotacredito REAL NOT NULL, "
            "rtotmovcaja REAL NOT NULL, rdiferencia REAL NOT NULL, rajustecaja REAL NULL, rsaldofinal REAL NULL, "
            "soperadorapertura TEXT(50) NULL, sobsajustecaja TEXT(150) NULL, soperadorcierre TEXT(50) NULL, "
            "rtotventaseliminadas REAL NULL, rcanventaseliminadas REAL NULL, rtottransferencias REAL NULL, "
            "rtotcheques REAL NULL, soperadorcreacion TEXT(50) NULL, fcreacion TEXT(36) NULL, "
            "soperadormodificacion TEXT(50) NULL, fmodificacion TEXT(36) NULL, insertedon TEXT(36) NULL, "
            "updatedon TEXT(36) NULL, deletedon TEXT(36) NULL, rtotpagar20 REAL NULL, rtotpagar21 REAL NULL, "
            "rtotpagar22 REAL NULL, rtotpagar23 REAL NULL, rtotpagar24 REAL NULL, PRIMARY KEY(id))");
  EXPECT_EQ(CreateTable<TBilletes>(),
            "CREATE TABLE IF NOT EXISTS Billetes (id TEXT(36) NOT NULL, sdescripcion TEXT(30) NOT NULL, "
            "rvalor REAL NOT NULL, bactivo TEXT(1) NULL, insertedon TEXT(36) NULL, "
            "soperadorcreacion TEXT(50) NULL, fcreacion TEXT(36) NULL, soperadormodificacion TEXT(50) NULL, "
            "fmodificacion TEXT(36) NULL, updatedon TEXT(36) NULL, deletedon TEXT(36) NULL, PRIMARY KEY(id))");
  // The others open and close the same way.
  EXPECT_TRUE(CreateTable<TVentasitems>().starts_with("CREATE TABLE IF NOT EXISTS Ventasitems (id TEXT(36) NOT NULL, "));
  EXPECT_TRUE(CreateTable<TMovcaja>().ends_with("sterminal TEXT(50) NULL, PRIMARY KEY(id))"));
  EXPECT_TRUE(CreateTable<TTiposmovcaja>().ends_with("deletedon TEXT(36) NULL, PRIMARY KEY(id))"));
}

// A record with every field set comes back unchanged from its JSON (as an
// object and as the text sent to the cloud), from its INSERT and from its
// UPDATE read back through SELECT *.
TEST_F(VentasTablasTest, RegistroCompletoIdaYVuelta) {
  std::mt19937_64 g(20240611);
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    VueltasAlAzar<T, true>(tabla, g, 3, JsonDeEntrada::Exacto);
  });
}

// Ventas.docnro holds 11-digit tax ids: every path keeps all its digits.
TEST_F(VentasTablasTest, DocnroDeVentasEsDe64Bits) {
  TVentas v;
  v.id = "v-1";
  v.idempresa = "emp";
  v.docnro = int64_t{20111111112};
  EXPECT_EQ(Insert(v), "INSERT INTO Ventas (id,idempresa,docnro) VALUES ('v-1','emp',20111111112)");
  EXPECT_NE(Update(v).find(",docnro=20111111112,"), std::string::npos) << Update(v);
  EXPECT_NE(JsonATexto(v.ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales).find("\"docnro\":20111111112.0000"),
            std::string::npos);
  EXPECT_EQ(TVentas::CrearDesdeJson(TextoAJson(R"({"docnro":20111111112.0000})"))->docnro.Value(), 20111111112);

  Sql("INSERT INTO Ventas (id, idempresa, idtipodoc, idpv, idnumdoc, idcliente, fdocumento, rtotneto, rtotbruto, "
      "scondventa, idsucursal, iddeposito, iaplicstock, docnro) VALUES ('v-2', 'emp', 'FCB', 1, 1, 'c', "
      "'2024-06-01', 0, 0, 'CDO', 1, 1, -1, 20111111112)");
  EXPECT_EQ(Leer<TVentas>("Ventas", "v-2").docnro.Value(), 20111111112);
}

// The count of deleted sale lines of a box is a money field: three lines
// are written 3.0000. An open box has no closing time: the INSERT leaves
// fcierre out and the UPDATE clears it.
TEST_F(VentasTablasTest, CajasCuentaDeLineasEliminadasYCajaAbierta) {
  Sql("INSERT INTO Cajas (id, idempresa, finicio, rsaldoinicial, rtotefectivo, rtottarjetas, rtotacredito, "
      "rtotmovcaja, rdiferencia, rcanventaseliminadas) VALUES ('c-1', 'emp', '2024-06-01T08:00:00', 0, 0, 0, 0, "
      "0, 0, 3)");
  const auto caja = Leer<TCajas>("Cajas", "c-1");
  EXPECT_EQ(caja.rcanventaseliminadas.Value(), Currency::FromInt(3));
  EXPECT_EQ(Insert(caja),
            "INSERT INTO Cajas (id,idempresa,finicio,rsaldoinicial,rtotefectivo,rtottarjetas,rtotacredito,"
            "rtotmovcaja,rdiferencia,rcanventaseliminadas) VALUES ('c-1','emp','2024-06-01T08:00:00',0.0000,"
            "0.0000,0.0000,0.0000,0.0000,0.0000,3.0000)");
  EXPECT_NE(Update(caja).find(",fcierre=null,"), std::string::npos) << Update(caja);
}

// Integers kept in REAL columns are read from JSON truncated toward zero and
// written without fraction; amounts keep four decimals; columns come in
// table order whatever the order of the JSON members.
TEST_F(VentasTablasTest, JsonAInsert) {
  struct Caso {
    std::function<std::string(const std::string&)> insert;
    const char* json;
    const char* esperado;
  };
  const Caso casos[] = {
      {InsertDesdeJson<TMovcaja>, R"({"id":"m-1","idpv":2,"rimporte":-1500.5,"icuotas":3.9})",
       "INSERT INTO Movcaja (id,idpv,rimporte,icuotas) VALUES ('m-1',2,-1500.5000,3)"},
      {InsertDesdeJson<TBilletesxmovcaja>, R"({"id":"b-1","rvalor":1000,"icantidad":12.7})",
       "INSERT INTO Billetesxmovcaja (id,rvalor,icantidad) VALUES ('b-1',1000.0000,12)"},
      {InsertDesdeJson<TTiposmovcaja>, R"({"id":"t-1","isumaresta":-1,"itipo":0})",
       "INSERT INTO Tiposmovcaja (id,isumaresta,itipo) VALUES ('t-1',-1,0)"},
      {InsertDesdeJson<TTiposmovcaja>, R"({"id":"t-2","isumaresta":-1.9})",
       "INSERT INTO Tiposmovcaja (id,isumaresta) VALUES ('t-2',-1)"},
      {InsertDesdeJson<TVentasitems>, R"({"id":"i-1","rcantidad":1.5,"rpreciou":100})",
       "INSERT INTO Ventasitems (id,rcantidad,rpreciou) VALUES ('i-1',1.5000,100.0000)"},
      {InsertDesdeJson<TVentasstock>,
       R"({"rcantidad":2,"idproducto":"p","idnumlinea":1,"idempresa":"e","idventa":"v","id":"s"})",
       "INSERT INTO Ventasstock (id,idventa,idempresa,idnumlinea,idproducto,rcantidad) "
       "VALUES ('s','v','e',1,'p',2.0000)"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.insert(c.json), c.esperado) << c.json;

  const auto mov = TMovcaja::CrearDesdeJson(TextoAJson(R"({"rimporte":-1500.5})"));
  EXPECT_EQ(mov->ConvertirAJson()["rimporte"].get<double>(), -1500.5);
  const auto tipo = TTiposmovcaja::CrearDesdeJson(TextoAJson(R"({"id":"t-3","isumaresta":-1})"));
  EXPECT_NE(Update(*tipo).find(",itipo=null,"), std::string::npos) << Update(*tipo);
  EXPECT_TRUE(tipo->ConvertirAJson()["itipo"].is_null());
  EXPECT_EQ(tipo->ConvertirAJson()["isumaresta"].get<double>(), -1);
}

// Billetes has no company column: an idempresa member of the JSON is not
// taken, and the object and statements follow the table's own order.
TEST_F(VentasTablasTest, BilletesSinEmpresaYEnSuOrden) {
  const auto b = TBilletes::CrearDesdeJson(TextoAJson(
      R"({"idempresa":"emp","deletedon":"d","updatedon":"u","insertedon":"i","bactivo":"T","rvalor":500,)"
      R"("sdescripcion":"Quinientos","id":"b-1"})"));
  EXPECT_EQ(JsonATexto(b->ConvertirAJson(), FormatoNumerosJson::TodosCuatroDecimales),
            R"({"id":"b-1","sdescripcion":"Quinientos","rvalor":500.0000,"bactivo":"T","insertedon":"i",)"
            R"("soperadorcreacion":null,"fcreacion":null,"soperadormodificacion":null,"fmodificacion":null,)"
            R"("updatedon":"u","deletedon":"d"})");
  EXPECT_EQ(Insert(*b, true),
            "INSERT OR REPLACE INTO Billetes (id,sdescripcion,rvalor,bactivo,insertedon,updatedon,deletedon) "
            "VALUES ('b-1','Quinientos',500.0000,'T','i','u','d')");
  EXPECT_EQ(Update(*b),
            "UPDATE Billetes SET id='b-1',sdescripcion='Quinientos',rvalor=500.0000,bactivo='T',insertedon='i',"
            "soperadorcreacion=null,fcreacion=null,soperadormodificacion=null,fmodificacion=null,updatedon='u',"
            "deletedon='d' WHERE id ='b-1'");
}

// An older local MovCaja without scodcliente still takes the checkout's
// movement: the INSERT leaves the column out although the field is set.
TEST_F(VentasTablasTest, MovcajaSinColumnaPosteriorLaOmite) {
  Sql("ALTER TABLE Movcaja DROP COLUMN scodcliente");
  RefrescarLista<TMovcaja>();
  TMovcaja m;
  m.id = "m-1";
  m.idempresa = "emp";
  m.idcaja = "c-1";
  m.idpv = 1;
  m.fmovimiento = "2024-06-01T10:00:00";
  m.rimporte = Currency::FromInt(250);
  m.scodcliente = "C-01";
  m.sterminal = "T1";
  const auto sql = Insert(m);
  EXPECT_EQ(sql,
            "INSERT INTO Movcaja (id,idempresa,idcaja,idpv,fmovimiento,rimporte,sterminal) "
            "VALUES ('m-1','emp','c-1',1,'2024-06-01T10:00:00',250.0000,'T1')");
  Sql(sql);
  EXPECT_EQ(Valor("SELECT sterminal FROM Movcaja WHERE id = 'm-1'"), "T1");
}

}  // namespace
