// Row classes of the stock movements, movement types, stock snapshots,
// families, taxes, depots and depot assignments: their tables as created on a
// fresh database, full round trips through JSON and the database, and the
// columns whose value type differs from what their prefix suggests.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/uEjecutarQuery.h"
#include "entities/TablasPrueba.h"
#include "entities/catalogue/Depositos.h"
#include "entities/catalogue/Depositoxptovta.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Impuestos.h"
#include "entities/catalogue/Movstock.h"
#include "entities/catalogue/Movstockitems.h"
#include "entities/catalogue/Stockenfecha.h"
#include "entities/catalogue/Tiposmovstock.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"

namespace {

// The column names of an UPDATE's SET part, in order.
std::vector<std::string> ColumnasDelUpdate(const std::string& update) {
  // The 5 is the length of " SET ", so the slice starts at the first column name. The text must
  // hold both " SET " and " WHERE ", because neither search result is checked.
  const auto desde = update.find(" SET ") + 5;
  const auto hasta = update.find(" WHERE ");
  std::vector<std::string> r;
  std::string set = update.substr(desde, hasta - desde);
  size_t i = 0;
  // Each turn takes the text up to the next '=' as a name and then skips the value by looking for
  // the next comma. With "id='s1',rstock=null" the first turn gives id and finds the comma at 7,
  // and the second starts at 8 and gives rstock. Values are not parsed, so this suits rows whose
  // texts hold no comma or '='.
  while (i < set.size()) {
    const auto igual = set.find('=', i);
    r.push_back(set.substr(i, igual - i));
    const auto coma = set.find(',', igual);
    // The last assignment has no comma after it, which is what ends the loop.
    if (coma == std::string::npos) break;
    i = coma + 1;
  }
  return r;
}

// Fixture for the tests below. It adds to the base fixture a reset of the cached column lists and
// a shorthand for the complete table check. A row class newly used here needs its own reset line
// in SetUp.
class CatalogoTablas2 : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    // The column lists are process-wide: start each test with them empty so
    // the first INSERT reads this test's database.
    TMovstock::ListaColumnas().Reemplazar({});
    TMovstockitems::ListaColumnas().Reemplazar({});
    TTiposmovstock::ListaColumnas().Reemplazar({});
    TStockenfecha::ListaColumnas().Reemplazar({});
    // FamiliaEnterosYColumnaIordenAusente replaces this list with one that lacks iorden. This
    // reset keeps that shortened list out of the INSERTs of the next test.
    TFamilias::ListaColumnas().Reemplazar({});
    TImpuestos::ListaColumnas().Reemplazar({});
    TDepositos::ListaColumnas().Reemplazar({});
    TDepositoxptovta::ListaColumnas().Reemplazar({});
  }

  template <typename T>
  void Verificar(const std::string& tabla, unsigned semilla) {
    // Each call seeds a generator of its own, so a table's random sequence is the same on each run
    // and does not shift when other tables are added or reordered.
    std::mt19937_64 gen(semilla);
    ComprobarTabla<T>(tabla, gen, 3, JsonDeEntrada::ConSobrantes);
  }
};

TEST_F(CatalogoTablas2, TablasCreadasYRegistrosQueVuelvenIguales) {
  Verificar<TMovstock>("Movstock", 21);
  Verificar<TMovstockitems>("Movstockitems", 22);
  Verificar<TTiposmovstock>("Tiposmovstock", 23);
  Verificar<TStockenfecha>("Stockenfecha", 24);
  Verificar<TFamilias>("Familias", 25);
  Verificar<TImpuestos>("Impuestos", 26);
  Verificar<TDepositos>("Depositos", 27);
  Verificar<TDepositoxptovta>("Depositoxptovta", 28);
}

// isumaresta is an amount in the movement lines and a whole number in the
// movement types: the same -1 is written differently, read differently.
TEST_F(CatalogoTablas2, IsumarestaEsImporteEnLineasYEnteroEnTipos) {
  // No row is stored in this test, but the tables must exist: the INSERT text is built from the
  // column list read from the database.
  CrearTabla<TMovstockitems>();
  CrearTabla<TTiposmovstock>();

  TMovstockitems linea;
  linea.id = std::string("l1");
  linea.isumaresta = Currency::FromInt(-1);
  TTiposmovstock tipo;
  tipo.id = std::string("t1");
  tipo.isumaresta = -1;

  std::string sql;
  linea.ObtenerSQLInsert(sql, false);
  // Columns without a value are left out of the INSERT, so just the two fields set above appear.
  EXPECT_EQ(sql, "INSERT INTO Movstockitems (id,isumaresta) VALUES ('l1',-1.0000)");
  linea.ObtenerSQLUpdate(sql);
  // The commas on both sides pin the whole assignment. In the integer case below,
  // ",isumaresta=-1," cannot match the amount form "-1.0000".
  EXPECT_NE(sql.find(",isumaresta=-1.0000,"), std::string::npos) << sql;
  EXPECT_TRUE(sql.ends_with(" WHERE id ='l1'")) << sql;
  tipo.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql, "INSERT INTO Tiposmovstock (id,isumaresta) VALUES ('t1',-1)");
  tipo.ObtenerSQLUpdate(sql);
  EXPECT_NE(sql.find(",isumaresta=-1,"), std::string::npos) << sql;

  // Both give the same JSON number.
  for (const auto& j : {linea.ConvertirAJson(), tipo.ConvertirAJson()}) {
    EXPECT_TRUE(j["isumaresta"].is_number());
    // This format prints whole numbers with four decimals too, so the integer -1 and the amount -1
    // can be compared as the same text.
    EXPECT_EQ(JsonATexto(j["isumaresta"], FormatoNumerosJson::TodosCuatroDecimales), "-1.0000");
  }

  // From the cloud: a half keeps its fraction as an amount and loses it as
  // an integer (toward zero); depot numbers are truncated.
  const auto json = TextoAJson(R"({"isumaresta":0.5,"iddeporigen":3.9,"iddepdestino":-3.9})");
  // Raw() counts ten-thousandths: 0.5 * 10000 = 5000.
  EXPECT_EQ(TMovstockitems::CrearDesdeJson(json)->isumaresta.Value().Raw(), 5000);
  EXPECT_EQ(TTiposmovstock::CrearDesdeJson(json)->isumaresta.Value(), 0);
  const auto mov = TMovstock::CrearDesdeJson(json);
  EXPECT_EQ(mov->iddeporigen.Value(), 3);
  // Truncation goes toward zero on the negative side as well: -3.9 gives -3, where rounding down
  // would give -4.
  EXPECT_EQ(mov->iddepdestino.Value(), -3);
}

TEST_F(CatalogoTablas2, StockenfechaSinAuditoriaYRstockNulo) {
  CrearTabla<TStockenfecha>();
  TStockenfecha s;
  s.id = std::string("s1");
  s.idempresa = std::string("e1");
  s.iddeposito = 2;
  s.fstock = std::string("2024-01-31T00:00:00");
  s.idproducto = std::string("p1");

  std::string sql, error;
  s.ObtenerSQLInsert(sql, false);
  // rstock was not set, so the INSERT does not name it and the stored row holds NULL there. The
  // reads further down depend on that.
  EXPECT_EQ(sql,
            "INSERT INTO Stockenfecha (id,idempresa,iddeposito,fstock,idproducto) "
            "VALUES ('s1','e1',2,'2024-01-31T00:00:00','p1')");
  ASSERT_TRUE(EjecutarQuery("Stockenfecha", sql, error)) << error;
  s.ObtenerSQLUpdate(sql);
  // Pins the order as well as the set of columns. The operator and modification columns that other
  // tables carry, such as soperadorcreacion and fmodificacion, must not appear.
  EXPECT_EQ(ColumnasDelUpdate(sql), (std::vector<std::string>{"id", "idempresa", "iddeposito", "fstock", "idproducto",
                                                              "rstock", "insertedon", "updatedon", "deletedon"}));
  EXPECT_NE(sql.find(",rstock=null,"), std::string::npos) << sql;
  const auto j = s.ConvertirAJson();
  // Unset fields still get a key, with null as its value, so the count equals the nine columns of
  // the UPDATE.
  EXPECT_EQ(j.size(), 9u);
  EXPECT_TRUE(j["rstock"].is_null());

  // Nulls as empty: the NULL stock is the amount 0, a NULL depot the number 0.
  // (The stored row has a depot; the query gives it as NULL.)
  const std::string select =
      "SELECT id, idempresa, NULL AS iddeposito, fstock, idproducto, rstock, insertedon, updatedon, deletedon "
      "FROM Stockenfecha";
  const auto vacios = LeerFila<TStockenfecha>(select, true);
  ASSERT_TRUE(vacios.rstock.HasValue());
  EXPECT_EQ(vacios.rstock.Value().Raw(), 0);
  ASSERT_TRUE(vacios.iddeposito.HasValue());
  EXPECT_EQ(vacios.iddeposito.Value(), 0);
  // The same query with the flag off: the nulls stay null, so the difference from the read above
  // comes from the flag alone.
  const auto tal = LeerFila<TStockenfecha>(select, false);
  EXPECT_TRUE(tal.rstock.IsNull());
  EXPECT_TRUE(tal.iddeposito.IsNull());
}

TEST_F(CatalogoTablas2, MovstockIestadoNuloSegunIndicador) {
  CrearTabla<TMovstock>();
  Sql("INSERT INTO Movstock (id,idempresa,idpv,idnumdoc,fmovimiento,iddeporigen,iddepdestino) "
      "VALUES ('m1','e1',1,7,'2024-02-01T10:00:00',1,1)");
  std::string sql;

  const auto conVacios = LeerFila<TMovstock>("SELECT * FROM Movstock", true);
  ASSERT_TRUE(conVacios.iestado.HasValue());
  EXPECT_EQ(conVacios.iestado.Value(), 0);
  // Loading with nulls as empty turns iestado into a real 0, so an INSERT built from this object
  // writes the 0 instead of leaving the column out. The second half shows the NULL kept when the
  // flag is off.
  conVacios.ObtenerSQLInsert(sql, false);
  EXPECT_NE(sql.find("iestado"), std::string::npos) << sql;

  const auto sinVacios = LeerFila<TMovstock>("SELECT * FROM Movstock", false);
  EXPECT_TRUE(sinVacios.iestado.IsNull());
  // Shows that the row was really loaded, so the null iestado above is not just the state of a
  // fresh object.
  EXPECT_EQ(sinVacios.idnumdoc.Value(), 7);
  sinVacios.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql.find("iestado"), std::string::npos) << sql;
}

TEST_F(CatalogoTablas2, FamiliaEnterosYColumnaIordenAusente) {
  CrearTabla<TFamilias>();
  TFamilias f;
  f.id = std::string("f1");
  f.icanventas = 12;
  f.itag = 3;
  f.iorden = 2;
  std::string sql;
  f.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql, "INSERT INTO Familias (id,icanventas,itag,iorden) VALUES ('f1',12,3,2)");

  TFamilias vacia;
  vacia.id = std::string("f2");
  // Unlike the INSERT, the UPDATE names unset columns and writes them as null. Updating from a
  // partly filled object therefore clears the stored values of the fields it lacks.
  vacia.ObtenerSQLUpdate(sql);
  for (const char* c : {"icanventas=null", "itag=null", "iorden=null"})
    EXPECT_NE(sql.find(c), std::string::npos) << c << " en " << sql;

  // An older local table without iorden: the INSERT leaves it out, the
  // UPDATE still names it.
  std::vector<std::string> sinOrden;
  for (const auto& c : ColumnasEsperadas("Familias"))
    if (std::string(c.nombre) != "iorden") sinOrden.emplace_back(c.nombre);
  // Only the cached list changes; the table created above still has iorden. That is enough,
  // because the INSERT takes its columns from this list.
  TFamilias::ListaColumnas().Reemplazar(sinOrden);
  f.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql, "INSERT INTO Familias (id,icanventas,itag) VALUES ('f1',12,3)");
  // The form with bound values follows the same list, with one placeholder for each column kept.
  EXPECT_EQ(f.ObtenerSentenciaInsert(false).Texto, "INSERT INTO Familias (id,icanventas,itag) VALUES (?,?,?)");
  f.ObtenerSQLUpdate(sql);
  // iorden is the last column of the UPDATE, so its value is followed directly by the WHERE and
  // not by a comma.
  EXPECT_NE(sql.find(",iorden=2 WHERE id ='f1'"), std::string::npos) << sql;

  // JSON truncates toward zero; a data set rounds.
  const auto j = TFamilias::CrearDesdeJson(TextoAJson(R"({"itag":2.9,"icanventas":-0.5,"iorden":null})"));
  EXPECT_EQ(j->itag.Value(), 2);
  // -0.5 truncates to 0, which is a value; the null iorden on the next line stays unset.
  EXPECT_EQ(j->icanventas.Value(), 0);
  EXPECT_TRUE(j->iorden.IsNull());
  Sql("INSERT INTO Familias (id,idempresa,sfamilia,iorden) VALUES ('f3','e1','Bebidas',2.7)");
  const auto leida = LeerFila<TFamilias>("SELECT * FROM Familias WHERE id = 'f3'", true);
  // The data set rounds the stored 2.7 to 3, where JSON would have given 2.
  EXPECT_EQ(leida.iorden.Value(), 3);
  EXPECT_EQ(leida.itag.Value(), 0);
}

// A row missing a NOT NULL value still gives its INSERT, which the table
// refuses.
TEST_F(CatalogoTablas2, ColumnasObligatoriasAusentesLasRechazaLaTabla) {
  CrearTabla<TImpuestos>();
  CrearTabla<TDepositos>();
  CrearTabla<TDepositoxptovta>();
  std::string sql, error;

  const auto imp = TImpuestos::CrearDesdeJson(
      TextoAJson(R"({"id":"i1","idempresa":"e1","simpuesto":"IVA","rporc":10.5,"idtipoimpuesto":2})"));
  EXPECT_EQ(imp->rporc.Value().Raw(), 105000);
  EXPECT_TRUE(imp->itipo.IsNull());
  imp->ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql,
            "INSERT INTO Impuestos (id,idempresa,simpuesto,rporc,idtipoimpuesto) VALUES ('i1','e1','IVA',10.5000,2)");
  EXPECT_FALSE(EjecutarQuery("Impuestos", sql, error));
  // Zero counts as a value. With it the same row is accepted, which shows that itipo was what the
  // table had missed.
  imp->itipo = 0;
  imp->ObtenerSQLInsert(sql, false);
  EXPECT_TRUE(EjecutarQuery("Impuestos", sql, error)) << error;
  const auto jImp = imp->ConvertirAJson();
  EXPECT_EQ(jImp.size(), 14u);
  EXPECT_TRUE(jImp["rporc"].is_number());
  EXPECT_TRUE(jImp["idtipoimpuesto"].is_number());
  EXPECT_TRUE(jImp["bactivo"].is_null());

  const auto dep = TDepositos::CrearDesdeJson(TextoAJson(R"({"id":"d1","idempresa":"e1","sdescripcion":"Central"})"));
  dep->ObtenerSQLInsert(sql, false);
  // The missing value here is iddeposito. DepositoDesdeDataSet stores a row with these same
  // columns plus that one.
  EXPECT_FALSE(EjecutarQuery("Depositos", sql, error));
  // From JSON 4.9 becomes 4; read from the database, the same number becomes 5, as
  // DepositoDesdeDataSet checks.
  EXPECT_EQ(TDepositos::CrearDesdeJson(TextoAJson(R"({"iddeposito":4.9})"))->iddeposito.Value(), 4);

  const auto asig = TDepositoxptovta::CrearDesdeJson(
      TextoAJson(R"({"id":"a","idempresa":"b","iddeposito":2,"idpv":null})"));
  // An explicit JSON null counts as unset, so idpv is left out just as if its key were absent.
  asig->ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql, "INSERT INTO Depositoxptovta (id,idempresa,iddeposito) VALUES ('a','b',2)");
  EXPECT_FALSE(EjecutarQuery("Depositoxptovta", sql, error));
}

TEST_F(CatalogoTablas2, AsignacionDeDeposito) {
  CrearTabla<TDepositoxptovta>();
  TDepositoxptovta a;
  a.id = std::string("a");
  a.idempresa = std::string("b");
  a.iddeposito = 2;
  a.idpv = 3;
  std::string sql, error;
  a.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql, "INSERT INTO Depositoxptovta (id,idempresa,iddeposito,idpv) VALUES ('a','b',2,3)");
  ASSERT_TRUE(EjecutarQuery("Depositoxptovta", sql, error)) << error;

  a.ObtenerSQLUpdate(sql);
  // The UPDATE sets the key column too, to the same id that the WHERE looks for, so the row keeps
  // its identity.
  EXPECT_EQ(sql,
            "UPDATE Depositoxptovta SET id='a',idempresa='b',iddeposito=2,idpv=3,bactivo=null,"
            "soperadorcreacion=null,fcreacion=null,soperadormodificacion=null,fmodificacion=null,"
            "insertedon=null,updatedon=null,deletedon=null WHERE id ='a'");
  ASSERT_TRUE(EjecutarQuery("Depositoxptovta", sql, error)) << error;

  const auto j = a.ConvertirAJson();
  EXPECT_TRUE(j["iddeposito"].is_number());
  EXPECT_TRUE(j["idpv"].is_number());
  EXPECT_TRUE(j["id"].is_string());

  // The replace form overwrites the row of the same key.
  a.idpv = 4;
  a.ObtenerSQLInsert(sql, true);
  EXPECT_TRUE(sql.starts_with("INSERT OR REPLACE INTO Depositoxptovta (")) << sql;
  ASSERT_TRUE(EjecutarQuery("Depositoxptovta", sql, error)) << error;
  // The 4 is written as an integer and comes back as 4.0, because the column stores reals.
  EXPECT_EQ(Valor("SELECT idpv FROM Depositoxptovta WHERE id = 'a'"), "4.0");
}

TEST_F(CatalogoTablas2, DepositoDesdeDataSet) {
  CrearTabla<TDepositos>();
  // The column keeps the fraction 4.9 as it is; the rounding to 5 happens when the row is loaded.
  Sql("INSERT INTO Depositos (id,idempresa,iddeposito,sdescripcion) VALUES ('d1','e1',4.9,'Central')");
  const auto redondeado = LeerFila<TDepositos>("SELECT * FROM Depositos", false);
  EXPECT_EQ(redondeado.iddeposito.Value(), 5);
  EXPECT_TRUE(redondeado.sdomicilio.IsNull());

  // A NULL number and address (as a query may give them) become 0 and ''.
  const auto vacios =
      LeerFila<TDepositos>("SELECT id, idempresa, NULL AS iddeposito, sdescripcion, sdomicilio, bactivo, "
                           "soperadorcreacion, fcreacion, soperadormodificacion, fmodificacion, insertedon, "
                           "updatedon, deletedon FROM Depositos",
                           true);
  EXPECT_EQ(vacios.iddeposito.Value(), 0);
  EXPECT_EQ(vacios.sdomicilio.Value(), "");
  // The 0 that replaced the NULL is written to JSON as a number, so a row loaded this way no
  // longer shows that the value was missing.
  EXPECT_TRUE(vacios.ConvertirAJson()["iddeposito"].is_number());
}

}  // namespace
