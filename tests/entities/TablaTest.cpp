// The row engine shared by every table class: value literals and JSON
// members, the INSERT / UPDATE / CREATE texts, the local column list that
// gates the INSERT (also while another thread refreshes it), and loading
// from a data set. Expected texts are written out by hand.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uRegistroGenerico.h"
#include "data/uRegistrosApi.h"
#include "data/uRegistrosLocales.h"
#include "entities/TablasPrueba.h"
#include "entities/catalogue/Productos.h"
#include "entities/sales/Ventas.h"
#include "platform/Json.h"
#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"

namespace {

// Fixture behind all the suites below, which are aliases of it. Every test gets its own database,
// while the column lists that the INSERT texts depend on live as long as the process, so they must
// be emptied around each test.
class TablaPrueba : public BaseLocalPrueba {
 protected:
  // The base set-up runs first. The lists are then forgotten, so that the first INSERT of a test
  // reads the columns of this test's database and not those of an earlier one.
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    OlvidarEstructurasLocales();  // each test has a database of its own
  }
  // The lists are forgotten again before the base tears down, so whatever runs next in the same
  // process doesn't inherit columns from this test's database.
  void TearDown() override {
    OlvidarEstructurasLocales();
    BaseLocalPrueba::TearDown();
  }

  // Runs only the CREATE text. It doesn't fill the column list, which is read when the first
  // INSERT is built.
  template <typename T>
  void CrearTabla() {
    std::string sql;
    T::ObtenerSQLCreateTable(sql);
    Sql(sql);
  }
  // The inherited log is guarded by a mutex, so it is cleared under the same lock. Clearing it
  // before each case makes the lines read afterwards belong to that case alone.
  void VaciarLog() {
    std::lock_guard<std::mutex> l(mLog_);
    log_.clear();
  }
};

using TablaValores = TablaPrueba;
using TablaSentencias = TablaPrueba;
using TablaColumnas = TablaPrueba;
using TablaCarga = TablaPrueba;
using TablaJson = TablaPrueba;
using TablaConcurrencia = TablaPrueba;

// Every column of Ventas unset, as the UPDATE writes them after "id=...".
const char* const kVentasNulasTrasEmpresa =
    "idtipodoc=null,idpv=null,idpvcaea=null,idnumdoc=null,idcliente=null,doctipo=null,docnro=null,"
    "fdocumento=null,fcarga=null,fanulacion=null,fcancelacion=null,fcaeainformado=null,rtotneto=null,"
    "rtotdescuento=null,rtotpromociones=null,rtotimpuestos=null,rtotbruto=null,rtotsaldo=null,"
    "rtotrentabilidad=null,scodvendedor=null,scondventa=null,scondpago=null,banulado=null,cae=null,"
    "caefchvto=null,sconcepto=null,idsucursal=null,iddeposito=null,idnctipodoc=null,idncpv=null,"
    "idncnumdoc=null,cncdisponible=null,iaplicstock=null,soperadoranulacion=null,soperadorcreacion=null,"
    "fcreacion=null,soperadormodificacion=null,fmodificacion=null,insertedon=null,updatedon=null,"
    "deletedon=null,ipuntosfidelizacion=null,iddelivery=null,rintereses=null,icomensales=null,scufe=null";

// True if one decimal digit occurs anywhere. The loop variable is unsigned because isdigit is
// undefined for negative values, which the bytes of an accented letter would be in a signed char.
bool TieneDigitos(const std::string& s) {
  for (unsigned char c : s)
    if (std::isdigit(c)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Value rules: a JSON member of a Ventas row, read with CrearDesdeJson, as the
// UPDATE writes it and as ConvertirAJson gives it back.

TEST_F(TablaValores, MiembrosJsonComoLiteralYComoJson) {
  struct Caso {
    // Spliced in after the id, which every case needs because the UPDATE can't be built without
    // one.
    const char* miembros;     // JSON members after "id"
    // Searched for with a comma on both sides, so "idpv=3" can't match "idpv=30". The first and
    // last columns, id and scufe, lack one of those commas and can't be tested this way.
    const char* enUpdate;     // the column's assignment in the UPDATE
    // Searched for with a comma after it, so it has to be a member that isn't the last. Numbers
    // carry four decimals here even for integer columns: 3 is written as 3.0000.
    const char* enJson;       // the member in ConvertirAJsonTexto ("" = not checked)
    bool fueraDeRango;        // refused and logged
  };
  // Absent, null or differently cased members leave the column null, while a value of the wrong
  // type gives '' or zero. Of two equal members the first wins. Integers are truncated (-3.99
  // gives -3) and amounts rounded to four decimals. Out of range also gives zero, but with a log
  // line: an amount is a 64-bit count of ten-thousandths, so 922337203685478 would need
  // 9223372036854780000, just above the limit of 9223372036854775807.
  const Caso casos[] = {
      {R"("cae":"O'Brien")", "cae='O''Brien'", R"("cae":"O'Brien")", false},
      {R"("cae":"Pantalla 32\"")", R"(cae='Pantalla 32"')", R"("cae":"Pantalla 32\"")", false},
      {R"("cae":"a, b")", "cae='a, b'", "", false},
      {R"("cae":"")", "cae=''", R"("cae":"")", false},
      {R"("cae":5)", "cae=''", R"("cae":"")", false},
      {R"("cae":{"a":1})", "cae=''", "", false},
      {R"("rtotneto":1234.5)", "rtotneto=1234.5000", R"("rtotneto":1234.5000)", false},
      {R"("rtotneto":-0.5)", "rtotneto=-0.5000", R"("rtotneto":-0.5000)", false},
      {R"("rtotneto":0)", "rtotneto=0.0000", R"("rtotneto":0.0000)", false},
      {R"("rtotneto":12.345678)", "rtotneto=12.3457", R"("rtotneto":12.3457)", false},
      {R"("rtotneto":19.99999)", "rtotneto=20.0000", "", false},
      {R"("rtotneto":0.03125)", "rtotneto=0.0312", "", false},  // a half: to the even count
      {R"("rtotneto":0.09375)", "rtotneto=0.0938", "", false},
      {R"("rtotneto":"12")", "rtotneto=0.0000", "", false},
      {R"("idpv":3)", "idpv=3", R"("idpv":3.0000)", false},
      {R"("idpv":3.99)", "idpv=3", R"("idpv":3.0000)", false},
      {R"("idpv":-3.99)", "idpv=-3", "", false},
      {R"("idpv":"3")", "idpv=0", R"("idpv":0.0000)", false},
      {R"("idpv":true)", "idpv=0", "", false},
      {R"("idpv":null)", "idpv=null", R"("idpv":null)", false},
      {R"("idempresa":"e1")", "idpv=null", R"("idpv":null)", false},
      {R"("IDPV":4)", "idpv=null", "", false},
      {R"("idpv":1,"idpv":2)", "idpv=1", "", false},
      {R"("idpv":2147483647)", "idpv=2147483647", "", false},
      {R"("docnro":20123456789)", "docnro=20123456789", R"("docnro":20123456789.0000)", false},
      {R"("idpv":1e12)", "idpv=0", "", true},
      {R"("idpv":2147483648)", "idpv=0", "", true},
      {R"("idpv":-2147483649.5)", "idpv=0", "", true},
      {R"("docnro":1e19)", "docnro=0", "", true},
      {R"("docnro":18446744073709551615)", "docnro=0", "", true},
      {R"("rtotneto":1e300)", "rtotneto=0.0000", "", true},
      {R"("rtotneto":922337203685478)", "rtotneto=0.0000", "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.miembros);
    VaciarLog();
    const auto fila = TVentas::CrearDesdeJson(TextoAJson(std::string(R"({"id":"v1",)") + c.miembros + "}"));
    EXPECT_NE(Update(*fila).find(std::string(",") + c.enUpdate + ","), std::string::npos) << Update(*fila);
    if (*c.enJson) {
      EXPECT_NE(fila->ConvertirAJsonTexto().find(std::string(c.enJson) + ","), std::string::npos)
          << fila->ConvertirAJsonTexto();
    }
    // Read after the row was parsed and written both ways, so a line logged by any of these steps
    // counts.
    const auto lineas = Lineas();
    if (c.fueraDeRango) {
      ASSERT_FALSE(lineas.empty());
      // The column name is the part of the assignment before the equals sign: "idpv=0" gives
      // "idpv".
      const std::string columna = std::string(c.enUpdate).substr(0, std::string(c.enUpdate).find('='));
      // Each line must name the table and the column but hold no digit at all. This is stricter
      // than looking for the value itself, and it would also fail on a number added to the message
      // for another reason.
      for (const auto& l : lineas) {
        EXPECT_NE(l.find("Ventas"), std::string::npos) << l;
        EXPECT_NE(l.find(columna), std::string::npos) << l;
        EXPECT_FALSE(TieneDigitos(l)) << "el valor no va al log: " << l;
      }
    } else {
      EXPECT_TRUE(lineas.empty()) << lineas[0];
    }
  }
}

// Values set by the program, as SQL literals.
TEST_F(TablaValores, ValoresAsignadosComoLiteral) {
  // A function per case lets one table of cases set members of different types.
  struct Caso {
    std::function<void(TVentas&)> asignar;
    const char* enUpdate;
  };
  // Only single quotes are doubled: the one and the two in a'b''c become two and four, while
  // commas, double quotes and line breaks stay as they are. Amounts are given as raw
  // ten-thousandths, so 12345000 is 1234.5000, and -1 must keep its sign although its whole part
  // is zero.
  const Caso casos[] = {
      {[](TVentas& v) { v.cae = std::string("a'b''c"); }, "cae='a''b''''c'"},
      {[](TVentas& v) { v.sconcepto = std::string("uno,\"dos\"\ntres"); }, "sconcepto='uno,\"dos\"\ntres'"},
      {[](TVentas& v) { v.idpv = -12; }, "idpv=-12"},
      {[](TVentas& v) { v.docnro = int64_t{-9223372036854775807}; }, "docnro=-9223372036854775807"},
      {[](TVentas& v) { v.rtotneto = Currency::FromRaw(12345000); }, "rtotneto=1234.5000"},
      {[](TVentas& v) { v.rtotneto = Currency::FromRaw(-1); }, "rtotneto=-0.0001"},
      {[](TVentas& v) { v.rtotneto = Currency::FromRaw(-2500); }, "rtotneto=-0.2500"},
      // Beyond the digits a double keeps: still exact.
      {[](TVentas& v) { v.rtotneto = Currency::FromRaw(1234567890123456789); }, "rtotneto=123456789012345.6789"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.enUpdate);
    // A new row for each case, so no value set by an earlier case remains in the text.
    TVentas v;
    v.id = std::string("v1");
    c.asignar(v);
    EXPECT_NE(Update(v).find(std::string(",") + c.enUpdate + ","), std::string::npos) << Update(v);
  }
}

// ---------------------------------------------------------------------------
// Statements.

TEST_F(TablaSentencias, VentaConIdYEmpresa) {
  // The INSERT names only columns found in the local table, so the table has to exist first.
  CrearTabla<TVentas>();
  TVentas v;
  v.id = std::string("v1");
  v.idempresa = std::string("e1");

  // The two statements treat unset columns differently. The INSERT leaves them out, while the
  // UPDATE writes each one as null, so updating from a partly filled row clears the rest of the
  // stored row.
  EXPECT_EQ(Insert(v), "INSERT INTO Ventas (id,idempresa) VALUES ('v1','e1')");
  EXPECT_EQ(Insert(v, true), "INSERT OR REPLACE INTO Ventas (id,idempresa) VALUES ('v1','e1')");
  EXPECT_EQ(Update(v), std::string("UPDATE Ventas SET id='v1',idempresa='e1',") + kVentasNulasTrasEmpresa +
                           " WHERE id ='v1'");

  // The bound form carries the same columns with placeholders in place of literals.
  const TSentenciaSQL s = v.ObtenerSentenciaInsert(true);
  EXPECT_EQ(s.Texto, "INSERT OR REPLACE INTO Ventas (id,idempresa) VALUES (?,?)");
  ASSERT_EQ(s.Parametros.size(), 2u);
  // Positions count from 1 as in SQL, but the vector counts from 0: element 1 holds the second
  // value, idempresa.
  EXPECT_EQ(s.Parametros[0].Posicion, 1);
  EXPECT_EQ(s.Parametros[1].Valor, TValor::Texto("e1"));
}

// The id goes into the WHERE clause, so a null one raises an error. The caller's string must then
// still hold its earlier text, not half a statement.
TEST_F(TablaSentencias, UpdateSinIdFallaYNoTocaLaSentencia) {
  TVentas v;
  v.idempresa = std::string("e1");
  std::string sql = "previa";
  EXPECT_EQ(MensajeDeFallo([&] { v.ObtenerSQLUpdate(sql); }), "Cannot convert Null to type AnsiString");
  EXPECT_EQ(sql, "previa");
}

// The worked example of the product table, and its row stored both ways.
TEST_F(TablaSentencias, EjemploDeProductos) {
  std::string crear;
  TProductos::ObtenerSQLCreateTable(crear);
  // Calling rfind with position 0 tests for a prefix: it returns 0 only if the text starts with
  // the given string.
  EXPECT_EQ(crear.rfind("CREATE TABLE IF NOT EXISTS Productos (id TEXT(36) NOT NULL, idempresa TEXT(36) NOT NULL, ", 0),
            0u)
      << crear;
  const std::string fin = "bimprimirfechaenvasado TEXT(1) NULL, PRIMARY KEY(id))";
  EXPECT_EQ(crear.substr(crear.size() - fin.size()), fin);
  Sql(crear);

  TProductos p;
  p.id = std::string("a1");
  p.idempresa = std::string("e1");
  p.scodproducto = std::string("100");
  p.idiasdestock = 3;
  p.snombre = std::string("Pan 'casero'");
  p.rpreciou = Currency::FromDouble(12.5);
  EXPECT_EQ(Insert(p),
            "INSERT INTO Productos (id,idempresa,scodproducto,idiasdestock,snombre,rpreciou) "
            "VALUES ('a1','e1','100',3,'Pan ''casero''',12.5000)");
  const std::string u = Update(p);
  EXPECT_EQ(u.rfind("UPDATE Productos SET id='a1',idempresa='e1',scodproducto='100',sean=null,", 0), 0u) << u;
  const std::string finU = ",bimprimirfechaenvasado=null WHERE id ='a1'";
  EXPECT_EQ(u.substr(u.size() - finU.size()), finU);

  // A NOT NULL column left unset: the database refuses the row.
  std::string error;
  // The unset column is rtopedescuento. The INSERT doesn't name it and it has no default to fall
  // back on, so the row fails.
  EXPECT_FALSE(EjecutarQuery("Productos", Insert(p), error));
  // A default Currency is zero, not null, so the column now counts as set and is named in the
  // INSERT.
  p.rtopedescuento = Currency();
  ASSERT_TRUE(EjecutarQuery("Productos", Insert(p), error)) << error;
  EXPECT_EQ(Valor("SELECT snombre FROM Productos WHERE id='a1'"), "Pan 'casero'");

  // The bound form, through the data layer's record insert, keeps every byte.
  TProductos q = p;
  // The copy needs a key of its own, since a1 is already stored.
  q.id = std::string("a2");
  q.snombre = std::string("Pantalla 32\" 'LED'");
  ASSERT_TRUE(AgregarRegistroLocalDesdeTabla("Productos", &q, error)) << error;
  EXPECT_EQ(Valor("SELECT snombre FROM Productos WHERE id='a2'"), "Pantalla 32\" 'LED'");
  // The days were set as the integer 3 and read back as 3.0, so the column stores them as a real.
  EXPECT_EQ(Valor("SELECT rpreciou || '|' || idiasdestock FROM Productos WHERE id='a2'"), "12.5|3.0");

  // The replacing form replaces the whole row.
  TProductos r;
  // This row leaves idiasdestock unset. REPLACE deletes the old row before inserting, so the
  // stored 3 is lost instead of being kept as an UPDATE of single columns would do.
  r.id = std::string("a1");
  r.idempresa = std::string("e1");
  r.scodproducto = std::string("100");
  r.snombre = std::string("Pan");
  r.rpreciou = Currency();
  r.rtopedescuento = Currency();
  ASSERT_TRUE(EjecutarQuery("Productos", Insert(r, true), error)) << error;
  // ifnull is needed because joining a NULL with || would make the whole result NULL.
  EXPECT_EQ(Valor("SELECT snombre || '|' || ifnull(idiasdestock, 'null') FROM Productos WHERE id='a1'"),
            "Pan|null");
}

// ---------------------------------------------------------------------------
// The local column list.

TEST_F(TablaColumnas, ElInsertSoloNombraLasColumnasDeLaTablaLocal) {
  // The same row is written against a missing table, an older one and an extended one. Only the
  // column list changes the INSERT text.
  TVentas v;
  v.id = std::string("v1");
  v.idempresa = std::string("e1");
  v.fcaeainformado = std::string("2024-01-01");

  // No local table: nothing to name (the database refuses it).
  EXPECT_EQ(Insert(v), "INSERT INTO Ventas () VALUES ()");
  // Finding no table must leave the list empty, because an empty list is what makes the next call
  // read the database again.
  EXPECT_TRUE(TVentas::ListaColumnas().Vacia());

  // An older table without fcaeainformado: the list is read on the next call.
  Sql("CREATE TABLE Ventas (id TEXT(36) NOT NULL, IdEmpresa TEXT(36), PRIMARY KEY(id))");
  // The table spells it IdEmpresa, yet the column is matched: names are kept in lower case in the
  // list.
  EXPECT_EQ(Insert(v), "INSERT INTO Ventas (id,idempresa) VALUES ('v1','e1')");
  EXPECT_EQ(*TVentas::ListaColumnas().Obtener(), (std::vector<std::string>{"id", "idempresa"}));
  EXPECT_FALSE(TVentas::ListaColumnas().Contiene("fcaeainformado"));
  // The UPDATE isn't filtered by the list and names the column even while the local table lacks
  // it.
  EXPECT_NE(Update(v).find(",fcaeainformado='2024-01-01',"), std::string::npos);

  // The schema upkeep adds the column; the list is kept until refreshed.
  Sql("ALTER TABLE Ventas ADD COLUMN fcaeainformado TEXT(36)");
  // Once filled, the list isn't compared with the table again, so the new column stays out of the
  // INSERT until the explicit refresh below.
  EXPECT_EQ(Insert(v), "INSERT INTO Ventas (id,idempresa) VALUES ('v1','e1')");
  ASSERT_TRUE(CreaEstructuraEnStringList("Ventas"));
  // The lookup ignores letter case.
  EXPECT_TRUE(TVentas::ListaColumnas().Contiene("FCAEAINFORMADO"));
  EXPECT_EQ(Insert(v), "INSERT INTO Ventas (id,idempresa,fcaeainformado) VALUES ('v1','e1','2024-01-01')");
  EXPECT_EQ(v.ObtenerSentenciaInsert(false).Texto, "INSERT INTO Ventas (id,idempresa,fcaeainformado) VALUES (?,?,?)");
  std::string error;
  // The record insert of the data layer takes its columns from the same list, so it also stores
  // the new column after the refresh.
  ASSERT_TRUE(AgregarRegistroLocalDesdeTabla("Ventas", &v, error)) << error;
  EXPECT_EQ(Valor("SELECT fcaeainformado FROM Ventas WHERE id='v1'"), "2024-01-01");
}

// ---------------------------------------------------------------------------
// Loading from a data set.

TEST_F(TablaCarga, NulosComoVaciosYRedondeo) {
  CrearTabla<TVentas>();
  Sql("INSERT INTO Ventas (id, idempresa, idtipodoc, idpv, idnumdoc, idcliente, docnro, fdocumento, rtotneto, "
      "rtotbruto, scondventa, idsucursal, iddeposito, iaplicstock, rtotsaldo) VALUES ('v1', 'e1', 'FCB', 2.5, 7, "
      "'c1', 20123456789, '2024', 0.03125, 0.09375, 'CON', 1, 1, 0, NULL)");
  // Both queries below use the connection and transaction of this object, so it is declared before
  // them and destroyed after them.
  TConexionDeLlamada llamada;
  TSQLQuery q(&llamada.Conexion(), &llamada.Transaccion());
  q.SetSQL("SELECT * FROM Ventas");
  q.Open();

  TVentas fresca;
  // With false, a NULL in the data set leaves the member as it was, here unset, and the INSERT
  // further down therefore omits it.
  fresca.CargarDesdeDataset(q, false);
  // This differs from the JSON path, which truncates.
  EXPECT_EQ(fresca.idpv.Value(), 2);  // a real rounds to the even integer
  EXPECT_EQ(fresca.docnro.Value(), 20123456789);
  // 0.03125 is 312.5 ten-thousandths and goes to the even 312; 0.09375 is 937.5 and goes to 938.
  EXPECT_EQ(fresca.rtotneto.Value().Raw(), 312);
  EXPECT_EQ(fresca.rtotbruto.Value().Raw(), 938);
  EXPECT_TRUE(fresca.cae.IsNull());
  EXPECT_TRUE(fresca.rtotsaldo.IsNull());
  EXPECT_EQ(Insert(fresca).find("cae"), std::string::npos);

  TVentas vacia;
  // With true, a NULL becomes the empty value of its type: '' for texts, 0 for integers, 0.0000
  // for amounts. Such columns then count as set and appear in the INSERT.
  vacia.CargarDesdeDataset(q, true);
  const std::string ins = Insert(vacia);
  EXPECT_EQ(ins.rfind("INSERT INTO Ventas (id,idempresa,idtipodoc,idpv,idpvcaea,", 0), 0u) << ins;
  EXPECT_NE(ins.find(",'c1',0,20123456789,'2024','','','',"), std::string::npos) << ins;  // doctipo, fcarga...
  EXPECT_NE(ins.find(",0.0312,0.0000,0.0000,0.0000,0.0938,0.0000,"), std::string::npos) << ins;

  // Reused: a null leaves the earlier value.
  TVentas usada;
  // A row object used for several records can carry a value over from the previous one when NULLs
  // are loaded with false.
  usada.cae = std::string("anterior");
  usada.CargarDesdeDataset(q, false);
  EXPECT_EQ(usada.cae.Value(), "anterior");

  // A column missing from the data set stops the load; what came before stays.
  TSQLQuery corta(&llamada.Conexion(), &llamada.Transaccion());
  corta.SetSQL("SELECT id, idempresa FROM Ventas");
  corta.Open();
  TVentas parcial;
  // Members are loaded in column order. id and idempresa are read, idtipodoc is missing and raises
  // the error, and idpv, which follows it, is never reached. A failed load thus leaves a partly
  // filled row.
  EXPECT_THROW(parcial.CargarDesdeDataset(corta, false), std::exception);
  EXPECT_EQ(parcial.idempresa.Value(), "e1");
  EXPECT_TRUE(parcial.idpv.IsNull());
}

// A row taken from an in-memory table that lacks some columns and written
// back into another row: the columns it has travel, NULLs stay NULL, the
// ones it lacks are skipped both ways.
TEST_F(TablaCarga, ColumnasPresentesIdaYVuelta) {
  TkbmMemTable t;
  t.AddFieldDef("id", TFieldType::ftString, 36);
  t.AddFieldDef("idpv", TFieldType::ftInteger);
  t.AddFieldDef("rtotneto", TFieldType::ftFloat);
  t.AddFieldDef("cae", TFieldType::ftString, 20);
  t.CreateTable();
  t.AppendRecord({TValor::Texto("v1"), TValor::Entero(3), TValor::Real(12.5), TValor()});

  TVentas r;
  r.idempresa = std::string("queda");
  // Unlike CargarDesdeDataset, this load skips columns the data set lacks, so idempresa keeps the
  // value set above.
  r.CargarColumnasPresentes(t, false);
  EXPECT_EQ(r.id.Value(), "v1");
  EXPECT_EQ(r.idpv.Value(), 3);
  EXPECT_EQ(r.rtotneto.Value().Raw(), 125000);
  EXPECT_TRUE(r.cae.IsNull());
  EXPECT_EQ(r.idempresa.Value(), "queda");  // not a column of the table

  TVentas vacios;
  vacios.CargarColumnasPresentes(t, true);
  EXPECT_EQ(vacios.cae.Value(), "");

  // The row is written between Append and Post: the first opens a blank record for the fields, the
  // second stores it.
  t.Append();
  r.EscribirEnDataset(t);
  t.Post();
  EXPECT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("id").AsString(), "v1");
  EXPECT_EQ(t.FieldByName("idpv").AsInteger(), 3);
  EXPECT_EQ(t.FieldByName("rtotneto").AsFloat(), 12.5);
  EXPECT_TRUE(t.FieldByName("cae").IsNull());
}

// ---------------------------------------------------------------------------
// JSON.

TEST_F(TablaJson, ObjetoYListas) {
  // The ordered JSON type keeps insertion order, so first and last key show the column order.
  // Unset columns are written as null and not left out, hence one member for each of the 48
  // columns.
  const ordered_json nueva = TVentas().ConvertirAJson();
  ASSERT_EQ(nueva.size(), 48u);
  EXPECT_EQ(nueva.begin().key(), "id");
  EXPECT_EQ(std::prev(nueva.end()).key(), "scufe");
  for (const auto& [k, v] : nueva.items()) EXPECT_TRUE(v.is_null()) << k;

  EXPECT_TRUE(TVentas::CrearListaDesdeJson(ordered_json::array()).empty());
  // The 5 isn't an object, but it still yields a blank row, so the list keeps the length and
  // positions of the array.
  const auto lista = TVentas::CrearListaDesdeJson(TextoAJson(R"([{"id":"a"}, 5, {"id":"b","idpv":2}])"));
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0]->id.Value(), "a");
  EXPECT_EQ(lista[1]->ConvertirAJson(), nueva);
  EXPECT_EQ(lista[2]->idpv.Value(), 2);

  // Round trip of a full row.
  const auto otra = TVentas::CrearDesdeJson(TextoAJson(lista[2]->ConvertirAJsonTexto()));
  EXPECT_EQ(otra->ConvertirAJson(), lista[2]->ConvertirAJson());
}

// ---------------------------------------------------------------------------
// Threads: statements are built from the shared list while the
// synchronisation refreshes it; every statement sees one whole list.

TEST_F(TablaConcurrencia, InsertsMientrasSeRefrescaLaLista) {
  Sql("CREATE TABLE Ventas (id TEXT(36) NOT NULL, idempresa TEXT(36), PRIMARY KEY(id))");
  // Filled before a thread starts, so the builders begin with a whole two-column list. The fatal
  // check also belongs here: returning from the test with unjoined threads would end the process.
  ASSERT_TRUE(CreaEstructuraEnStringList("Ventas"));
  const std::string sinCae = "INSERT INTO Ventas (id,idempresa) VALUES ('v1','e1')";
  const std::string conCae = "INSERT INTO Ventas (id,idempresa,cae) VALUES ('v1','e1','x')";

  // The refresher adds a column half way; the builders run until it ends.
  std::atomic<bool> fin{false};
  std::atomic<int> malas{0};
  std::atomic<int> hechas{0};
  // Waits for the first finished statement. Otherwise the refresher could set the end flag before
  // a builder had run, and the test would have checked nothing.
  std::thread refresco([&] {
    while (hechas == 0) std::this_thread::yield();
    // Two refreshes see two columns; in the third round the table is altered before the refresh,
    // so the last two see three.
    for (int i = 0; i < 4; ++i) {
      if (i == 2) Sql("ALTER TABLE Ventas ADD COLUMN cae TEXT(20)");
      CreaEstructuraEnStringList("Ventas");
    }
    // The builders loop until this flag is set, so it must be reached or the joins below would
    // wait forever.
    fin = true;
  });

  std::vector<std::thread> hilos;
  for (int h = 0; h < 8; ++h)
    hilos.emplace_back([&] {
      // Each thread has its own row, so the column list is what they share.
      TVentas v;
      v.id = std::string("v1");
      v.idempresa = std::string("e1");
      v.cae = std::string("x");
      while (!fin) {
        std::string sql;
        v.ObtenerSQLInsert(sql, false);
        // Only the texts for the complete old or the complete new list are valid. Anything else
        // means a statement was built from a list in the middle of a change.
        if (sql != conCae && sql != sinCae) ++malas;
        // This is a separate read and may see a newer list than the statement did, so it is
        // checked by its size alone and not compared with the text.
        const auto lista = TVentas::ListaColumnas().Obtener();
        if (lista->size() != 2 && lista->size() != 3) ++malas;
        ++hechas;
      }
    });
  // The refresher is joined first because it ends the builders. All of them use locals of this
  // test by reference, so they must have finished before it returns.
  refresco.join();
  for (auto& t : hilos) t.join();

  EXPECT_GT(hechas, 0);
  EXPECT_EQ(malas, 0);
  // With the threads gone, the last refresh must have left the three-column list in force.
  std::string sql;
  TVentas v;
  v.id = std::string("v1");
  v.idempresa = std::string("e1");
  v.cae = std::string("x");
  v.ObtenerSQLInsert(sql, false);
  EXPECT_EQ(sql, conCae);
}

}  // namespace
