#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/TestUtil.h"

namespace {

std::string Mayusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// A fresh database file in the test's own folder, with a plain connection
// and its transaction object.
class SQLQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ruta = CarpetaDePrueba() + "/consulta.db";
    con.DatabaseName = ruta;
    con.Open();
  }

  // Runs SQL straight on the handle, outside the class under test.
  void Directo(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(con.Handle(), sql.c_str(), nullptr, nullptr, &error);
    std::string texto = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << texto;
  }

  int64_t Contar(const std::string& tabla) {
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(con.Handle(), ("SELECT count(*) FROM " + tabla).c_str(), -1, &st, nullptr), SQLITE_OK);
    int64_t n = -1;
    if (st && sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
  }

  // The error text of running `accion`, "" when it did not throw.
  template <typename F>
  static std::string ErrorDe(F accion) {
    try {
      accion();
    } catch (const Exception& e) {
      return e.what();
    }
    return "";
  }

  std::string ruta;
  TSQLite3Connection con;
  TSQLTransaction tr{&con};
};

}  // namespace

TEST(SQLQueryTipos, TiposDeclarados) {
  struct Caso {
    const char* declarado;
    bool conocido;
    TFieldType tipo;
    int tamano;
  };
  const Caso casos[] = {
      {"INTEGER", true, TFieldType::ftLargeint, 0},
      {"int", true, TFieldType::ftLargeint, 0},
      {"BIGINT", true, TFieldType::ftLargeint, 0},
      {"REAL", true, TFieldType::ftFloat, 0},
      {"double precision", true, TFieldType::ftFloat, 0},
      {"FLOAT", true, TFieldType::ftFloat, 0},
      {"TEXT(36)", true, TFieldType::ftString, 36},
      {"text ( 24 )", true, TFieldType::ftString, 24},
      {"VARCHAR(100)", true, TFieldType::ftString, 100},
      {"TEXT", true, TFieldType::ftMemo, 0},
      {"CLOB", true, TFieldType::ftMemo, 0},
      {"BLOB", true, TFieldType::ftBlob, 0},
      {"BOOLEAN", true, TFieldType::ftBoolean, 0},
      {"DATETIME", true, TFieldType::ftDateTime, 0},
      {"DATE", true, TFieldType::ftDate, 0},
      {"NUMERIC(18,4)", true, TFieldType::ftBCD, 4},
      {"", false, TFieldType::ftUnknown, 0},
      {"JSON", false, TFieldType::ftUnknown, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.declarado);
    const auto r = TipoCampoDeclarado(c.declarado);
    ASSERT_EQ(r.has_value(), c.conocido);
    if (!r) continue;
    EXPECT_EQ(NombreTipoCampo(r->first), std::string(NombreTipoCampo(c.tipo)));
    EXPECT_EQ(r->second, c.tamano);
  }
}

TEST_F(SQLQueryTest, CamposDeLasColumnasYValoresComoSeGuardaron) {
  Directo(
      "CREATE TABLE t (i INTEGER, r REAL, s TEXT(10), m TEXT, b BLOB, x JSON);"
      "INSERT INTO t VALUES (7, 3, 'una cadena mucho más larga que diez', 'memo', x'00ff', 'j');"
      "INSERT INTO t VALUES ('abc', 2.5, 1.5, NULL, NULL, 4);");
  TSQLQuery q(&con, &tr);
  q.SetSQL("SELECT t.*, 1 AS e, 2.5 AS f, 'z' AS g, NULL AS h, x'01' AS k FROM t");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  struct Esperado {
    const char* campo;
    TFieldType tipo;
    int tamano;
  };
  const Esperado campos[] = {
      {"i", TFieldType::ftLargeint, 0}, {"r", TFieldType::ftFloat, 0},   {"s", TFieldType::ftString, 10},
      {"m", TFieldType::ftMemo, 0},     {"b", TFieldType::ftBlob, 0},    {"x", TFieldType::ftMemo, 0},
      {"e", TFieldType::ftLargeint, 0}, {"f", TFieldType::ftFloat, 0},   {"g", TFieldType::ftMemo, 0},
      {"h", TFieldType::ftString, 255}, {"k", TFieldType::ftBlob, 0},
  };
  ASSERT_EQ(q.FieldCount(), 11);
  for (const auto& c : campos) {
    SCOPED_TRACE(c.campo);
    EXPECT_STREQ(NombreTipoCampo(q.FieldByName(c.campo).DataType()), NombreTipoCampo(c.tipo));
    EXPECT_EQ(q.FieldByName(c.campo).Size(), c.tamano);
  }
  // Row 1: an integer stored in a REAL column reads as a real; a text longer
  // than its declared size comes back whole; blob bytes kept.
  EXPECT_EQ(q.FieldByName("r").Value(), TValor::Real(3));
  EXPECT_EQ(q.FieldByName("s").AsString(), "una cadena mucho más larga que diez");
  EXPECT_EQ(q.FieldByName("b").AsString(), std::string("\x00\xff", 2));
  EXPECT_EQ(q.FieldByName("x").AsString(), "j");
  q.Next();
  // Row 2: text in an INTEGER column stays text; a number in a text-kind
  // column reads as SQLite writes it ("4", and "1.5" kept by TEXT affinity).
  EXPECT_EQ(q.FieldByName("i").Value(), TValor::Texto("abc"));
  EXPECT_THROW(q.FieldByName("i").AsLargeInt(), EConvertError);
  EXPECT_EQ(q.FieldByName("s").Value(), TValor::Texto("1.5"));
  EXPECT_EQ(q.FieldByName("x").Value(), TValor::Texto("4"));
  EXPECT_TRUE(q.FieldByName("m").IsNull());
  EXPECT_TRUE(q.FieldByName("b").IsNull());
}

TEST_F(SQLQueryTest, ColumnaSinTipoTomaElDelPrimerValorNoNulo) {
  TSQLQuery q(&con);
  // The first row is NULL; the second decides. A real in a text column made
  // from an expression reads as SQLite writes it ("1.0", not "1").
  q.SetSQL("SELECT column1 AS n, column2 AS t FROM (VALUES (NULL, 'a'), (5, 1.0), (6.5, 2))");
  q.Open();
  EXPECT_EQ(q.FieldByName("n").DataType(), TFieldType::ftLargeint);
  EXPECT_EQ(q.FieldByName("t").DataType(), TFieldType::ftMemo);
  EXPECT_TRUE(q.FieldByName("n").IsNull());
  q.Next();
  EXPECT_EQ(q.FieldByName("n").AsLargeInt(), 5);
  EXPECT_EQ(q.FieldByName("t").Value(), TValor::Texto("1.0"));
  q.Next();
  EXPECT_EQ(q.FieldByName("n").Value(), TValor::Real(6.5));  // stored type kept
  EXPECT_EQ(q.FieldByName("t").Value(), TValor::Texto("2"));
}

TEST_F(SQLQueryTest, NombresRepetidosSeVuelvenUnicos) {
  Directo("CREATE TABLE a (id INTEGER); CREATE TABLE b (id TEXT(5)); INSERT INTO a VALUES (1); INSERT INTO b VALUES ('x');");
  TSQLQuery q(&con);
  q.SetSQL("SELECT a.id, b.id, a.id + 1 AS ID_1 FROM a, b");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 3);
  EXPECT_EQ(q.Fields(0).FieldName(), "id");
  EXPECT_EQ(q.Fields(1).FieldName(), "id_1");
  EXPECT_EQ(q.Fields(2).FieldName(), "ID_1_1");
  EXPECT_EQ(q.FieldByName("id_1").AsString(), "x");
  EXPECT_EQ(q.FieldByName("id_1_1").AsInteger(), 2);
}

TEST_F(SQLQueryTest, ParametrosConNombreYPosicionalesSonValoresNoSQL) {
  Directo("CREATE TABLE x (id INTEGER, s TEXT(50), r REAL, n TEXT);");
  const std::string malicioso = "O'Brien \"dijo\" '; DROP TABLE x; --";
  TSQLQuery q(&con);
  // A marker inside a literal or a comment is not a parameter.
  q.SetSQL("INSERT INTO x (id, s, r, n) VALUES (:ID, :s, :r, :n) -- :comentario\n;"
           "INSERT INTO x (id, s, r, n) VALUES (:id + 1, ':s', ?, ?)");
  ASSERT_EQ(q.ParamCount(), 6);
  EXPECT_EQ(q.Params(0).Name(), "ID");
  EXPECT_EQ(q.Params(4).Name(), "");
  EXPECT_EQ(q.FindParam("comentario"), nullptr);
  q.ParamByName(":id").SetAsInteger(10);
  q.ParamByName("S").SetAsString(malicioso);
  q.ParamByName("r").SetAsCurrency(Currency::FromRaw(12345));
  q.ParamByName("n").SetNull();
  q.Params(4).SetAsFloat(0.5);
  q.Params(5).SetAsString(malicioso);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 2);
  EXPECT_THROW(q.ParamByName("nada"), Exception);
  EXPECT_THROW(q.Params(6), Exception);
  EXPECT_THROW(q.Params(0).SetAsFloat(std::nan("")), EConvertError);

  TSQLQuery l(&con);
  l.SetSQL("SELECT * FROM x WHERE s = :s OR n = ? ORDER BY id");
  l.ParamByName("s").SetAsString(malicioso);
  l.Params(1).SetAsString(malicioso);
  l.Open();
  ASSERT_EQ(l.RecordCount(), 2);
  EXPECT_EQ(l.FieldByName("id").AsInteger(), 10);
  EXPECT_EQ(l.FieldByName("s").AsString(), malicioso);
  EXPECT_EQ(l.FieldByName("r").AsCurrency(), Currency::FromRaw(12345));
  EXPECT_TRUE(l.FieldByName("n").IsNull());
  l.Next();
  EXPECT_EQ(l.FieldByName("id").AsInteger(), 11);
  EXPECT_EQ(l.FieldByName("s").AsString(), ":s");
  EXPECT_EQ(l.FieldByName("r").AsFloat(), 0.5);
  EXPECT_EQ(l.FieldByName("n").AsString(), malicioso);
}

TEST_F(SQLQueryTest, VariasSentenciasCorrenEnOrdenYSeDetienenEnElError) {
  Directo("CREATE TABLE v (id TEXT(36) PRIMARY KEY, total REAL); CREATE TABLE vi (idVenta TEXT(36), n INTEGER);");
  TSQLQuery q(&con);
  q.SetSQL("INSERT INTO v VALUES (:id, :total);\n"
           "INSERT INTO vi VALUES (:id, 1);\n"
           "INSERT INTO vi VALUES (:id, 2);  -- fin\n");
  q.ParamByName("id").SetAsString("venta-1");
  q.ParamByName("total").SetAsFloat(99.5);
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 3);
  EXPECT_EQ(Contar("vi WHERE idVenta = 'venta-1'"), 2);

  // The second statement fails: the first ran (autocommit here), the third
  // did not, and the error is SQLite's own.
  q.SetSQL("INSERT INTO vi VALUES ('venta-2', 1); INSERT INTO v VALUES ('venta-1', 0); INSERT INTO vi VALUES ('venta-2', 2);");
  const std::string error = ErrorDe([&] { q.ExecSQL(); });
  EXPECT_NE(error.find("UNIQUE constraint failed: v.id"), std::string::npos) << error;
  EXPECT_EQ(Contar("vi WHERE idVenta = 'venta-2'"), 1);

  // Open runs the statements before the last and loads the last one.
  q.SetSQL("UPDATE v SET total = 1; SELECT total FROM v;");
  q.Open();
  EXPECT_EQ(q.FieldByName("total").AsFloat(), 1.0);
}

TEST_F(SQLQueryTest, ErroresConElMensajeDeSQLite) {
  Directo("CREATE TABLE t (a INTEGER);");
  TSQLQuery q(&con);
  struct Caso {
    const char* sql;
    bool abrir;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"SELEC 1", true, "syntax error"},
      {"SELECT * FROM nada", true, "no such table: nada"},
      {"INSERT INTO t VALUES (1, 2)", false, "2 values were supplied"},
      {"   -- solo un comentario\n ;", false, "La sentencia SQL está vacía"},
      {"INSERT INTO t VALUES (5)", true, "no devuelve filas"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sql);
    q.SetSQL(c.sql);
    const std::string e = ErrorDe([&] { c.abrir ? q.Open() : q.ExecSQL(); });
    EXPECT_NE(e.find(c.mensaje), std::string::npos) << e;
    EXPECT_FALSE(q.Active());
  }
  // Open refused the INSERT before running it.
  EXPECT_EQ(Contar("t"), 0);
  // Prepare shows a syntax error before anything runs.
  q.SetSQL("INSERT INTO t VALUES (1); SELEC 2");
  EXPECT_NO_THROW(q.Prepare());
  EXPECT_TRUE(q.Prepared());
  q.SetSQL("SELEC 2");
  EXPECT_FALSE(q.Prepared());
  EXPECT_NE(ErrorDe([&] { q.Prepare(); }).find("syntax error"), std::string::npos);
  EXPECT_EQ(Contar("t"), 0);
  TSQLQuery sinBase;
  sinBase.SetSQL("SELECT 1");
  EXPECT_THROW(sinBase.Open(), Exception);
}

TEST_F(SQLQueryTest, BaseBloqueadaDiceDatabaseIsLocked) {
  Directo("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);");
  {
    TSQLite3Connection otra;
    otra.DatabaseName = ruta;
    otra.Open();
    ASSERT_EQ(sqlite3_exec(otra.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    TSQLQuery q(&con, &tr);
    q.SetSQL("SELECT a FROM t");
    std::string e = ErrorDe([&] { q.Open(); });
    EXPECT_NE(Mayusculas(e).find("DATABASE IS LOCKED"), std::string::npos) << e;
    q.SetSQL("INSERT INTO t VALUES (2)");
    e = ErrorDe([&] { q.ExecSQL(); });
    EXPECT_NE(Mayusculas(e).find("DATABASE IS LOCKED"), std::string::npos) << e;
    tr.Rollback();
  }
  // SQLITE_LOCKED (a table in use by a read still running on the same
  // handle) says the same words.
  sqlite3_stmt* lectura = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(con.Handle(), "SELECT a FROM t", -1, &lectura, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(lectura), SQLITE_ROW);
  TSQLQuery q(&con);
  q.SetSQL("DROP TABLE t");
  const std::string e = ErrorDe([&] { q.ExecSQL(); });
  sqlite3_finalize(lectura);
  EXPECT_NE(Mayusculas(e).find("DATABASE IS LOCKED"), std::string::npos) << e;
}

// The content version moves with every change of a row or a table, by this
// handle (committed or not) or another, and with nothing else; a closed
// handle is refused.
TEST_F(SQLQueryTest, LaVersionDelContenidoSigueCadaCambio) {
  Directo("CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (1);");
  TSQLite3Connection otra;
  otra.DatabaseName = ruta;
  otra.Open();
  auto enOtra = [&](const char* sql) {
    ASSERT_EQ(sqlite3_exec(otra.Handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  };
  struct Caso {
    const char* que;
    std::function<void()> hacer;
    bool mueve;
  } casos[] = {
      {"una lectura", [&] { EXPECT_EQ(Contar("t"), 1); }, false},
      {"una fila propia", [&] { Directo("INSERT INTO t VALUES (2)"); }, true},
      {"una fila propia aún sin confirmar", [&] { Directo("BEGIN; UPDATE t SET a = 3 WHERE a = 2;"); }, true},
      {"su deshacer (las cuentas no vuelven atrás)", [&] { Directo("ROLLBACK"); }, false},
      {"una tabla propia, sin filas", [&] { Directo("CREATE TABLE u (b TEXT)"); }, true},
      {"una tabla propia borrada", [&] { Directo("DROP TABLE u"); }, true},
      {"una fila de otra conexión", [&] { enOtra("DELETE FROM t WHERE a = 1"); }, true},
      {"una tabla de otra conexión", [&] { enOtra("CREATE TABLE v (c INTEGER)"); }, true},
      {"otra lectura de otra conexión", [&] { enOtra("SELECT * FROM t"); }, false},
  };
  TSQLite3Connection::VersionContenido antes = con.LeerVersionContenido();
  for (const Caso& c : casos) {
    c.hacer();
    const TSQLite3Connection::VersionContenido ahora = con.LeerVersionContenido();
    EXPECT_EQ(ahora != antes, c.mueve) << c.que;
    antes = ahora;
  }
  con.Close();
  EXPECT_EQ(ErrorDe([&] { con.LeerVersionContenido(); }), "La conexión no está abierta");
  // Opened again, it reads again.
  con.Open();
  EXPECT_NO_THROW(con.LeerVersionContenido());
}

TEST_F(SQLQueryTest, NulosYTextosLargosVuelvenEnteros) {
  Directo("CREATE TABLE t (i INTEGER, r REAL, s TEXT(10), m TEXT);");
  std::string largo(100 * 1024, 'a');
  for (size_t i = 0; i < largo.size(); i += 997) largo[i] = static_cast<char>('b' + i % 20);
  largo[50000] = '\0';  // an embedded NUL must not cut the text either
  TSQLQuery q(&con);
  q.SetSQL("INSERT INTO t VALUES (?, ?, ?, ?)");
  q.Params(0).SetNull();
  q.Params(1).SetNull();
  q.Params(2).SetAsString(largo);
  q.Params(3).SetAsString("");
  q.ExecSQL();
  q.SetSQL("INSERT INTO t VALUES (NULL, NULL, NULL, NULL)");
  q.ExecSQL();

  q.SetSQL("SELECT * FROM t ORDER BY s IS NULL");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_TRUE(q.FieldByName("i").IsNull());
  EXPECT_EQ(q.FieldByName("i").AsInteger(), 0);
  EXPECT_EQ(q.FieldByName("s").AsString(), largo);
  EXPECT_FALSE(q.FieldByName("m").IsNull());
  EXPECT_EQ(q.FieldByName("m").AsString(), "");
  q.Next();
  for (int c = 0; c < q.FieldCount(); ++c) EXPECT_TRUE(q.Fields(c).IsNull()) << c;
  EXPECT_EQ(q.FieldByName("r").AsFloat(), 0.0);
  EXPECT_EQ(q.FieldByName("s").AsString(), "");
}

// The long texts of a result are kept together with its rows: they stay
// readable wherever the rows go (a table that takes them, its twin) and in
// any value copied or moved out of them, after the result, the table or its
// rows are gone. AddressSanitizer fails any read of released text.
TEST_F(SQLQueryTest, LosTextosDeUnResultadoVivenConSusFilas) {
  Directo("CREATE TABLE t (id TEXT, nombre TEXT, corto TEXT, n INTEGER);");
  std::vector<std::string> nombres;
  Directo("BEGIN;");
  for (int i = 0; i < 3000; ++i) {
    // Some texts longer than a block of texts, so some go in blocks of their own.
    nombres.push_back("Producto número " + std::to_string(i) + std::string(i % 500 == 7 ? 70000 : i % 40, 'x'));
    Directo("INSERT INTO t VALUES ('id-" + std::to_string(1000000 + i) + "-abcdefghij', '" + nombres.back() + "', 'c" +
            std::to_string(i % 10) + "', " + std::to_string(i) + ");");
  }
  Directo("COMMIT;");
  auto consulta = [&](TSQLQuery& q) {
    q.SetSQL("SELECT * FROM t ORDER BY n");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3000);
  };
  auto comprobar = [&](const TDataSet& ds, const char* donde) {
    ASSERT_EQ(ds.RecordCount(), 3000) << donde;
    for (int r = 0; r < 3000; r += 7) {
      EXPECT_EQ(ds.ValorEn(r, 1).texto(), nombres[static_cast<size_t>(r)]) << donde << " " << r;
      EXPECT_EQ(ds.ValorEn(r, 2).texto(), "c" + std::to_string(r % 10)) << donde;
    }
  };

  auto crear = [](TkbmMemTable& t) {
    t.AddFieldDef("id", TFieldType::ftMemo);
    t.AddFieldDef("nombre", TFieldType::ftMemo);
    t.AddFieldDef("corto", TFieldType::ftMemo);
    t.AddFieldDef("n", TFieldType::ftLargeint);
    t.CreateTable();
  };

  TValor copia, movida;
  std::vector<TValor> fila;
  TkbmMemTable tabla;
  crear(tabla);
  {
    TSQLQuery q(&con);
    consulta(q);
    comprobar(q, "resultado");
    copia = q.ValorEn(5, 1);
    TValor temporal = q.ValorEn(6, 1);
    movida = std::move(temporal);
    for (int c = 0; c < q.FieldCount(); ++c) fila.push_back(q.ValorEn(7, c));
    tabla.TomarFilasDe(q);
    EXPECT_FALSE(q.Active());
  }
  comprobar(tabla, "tabla");
  EXPECT_EQ(copia.texto(), nombres[5]);
  // Values moved out of rows handed out whole, kept past those rows.
  TValor sacada, asignada;
  {
    TSQLQuery q(&con);
    consulta(q);
    TDataSet::FilasSueltas sueltas = q.SoltarFilas();
    sacada = std::move(sueltas.filas[3][1]);
    TValor construida(std::move(sueltas.filas[4][1]));
    asignada = construida;
  }
  EXPECT_EQ(sacada.texto(), nombres[3]);
  EXPECT_EQ(asignada.texto(), nombres[4]);
  EXPECT_EQ(movida.texto(), nombres[6]);
  EXPECT_EQ(fila[1].texto(), nombres[7]);

  // A twin sharing the rows; a loader taking them from the twin gets copies,
  // and both keep showing them.
  TkbmMemTable gemelo;
  gemelo.SetAttachedTo(&tabla);
  gemelo.Open();
  TkbmMemTable otra;
  crear(otra);
  otra.TomarFilasDe(gemelo);
  comprobar(tabla, "tabla tras el gemelo");
  comprobar(otra, "otra");

  // Edited, deleted and emptied rows: what was taken out stays readable.
  tabla.First();
  tabla.Edit();
  tabla.FieldByName("corto").SetAsString("cambiado y más largo que ocho");
  tabla.Post();
  tabla.Delete();
  TValor deLaTabla = tabla.ValorEn(0, 1);
  tabla.EmptyTable();
  gemelo.Close();
  EXPECT_EQ(deLaTabla.texto(), nombres[1]);
  {
    TSQLQuery q(&con);
    consulta(q);
    tabla.TomarFilasDe(q);
  }
  comprobar(tabla, "tabla recargada");
  comprobar(otra, "otra al final");
  EXPECT_EQ(copia.texto(), nombres[5]);
}

TEST_F(SQLQueryTest, TransaccionSeIniciaSola) {
  Directo("CREATE TABLE t (a INTEGER);");
  TSQLQuery q(&con, &tr);
  q.SetSQL("SELECT a FROM t");
  q.AutoIniciarTransaccion = false;
  q.Open();
  EXPECT_EQ(sqlite3_get_autocommit(con.Handle()), 1);
  q.Close();

  // A read alone never starts it (it would pin an old snapshot); the first
  // write does.
  q.AutoIniciarTransaccion = true;
  q.Open();
  EXPECT_EQ(sqlite3_get_autocommit(con.Handle()), 1);
  EXPECT_FALSE(tr.Active());

  // Writes start the transaction; the caller's commit keeps them and a
  // rollback drops them.
  TSQLQuery w(&con, &tr);
  w.SetSQL("INSERT INTO t VALUES (1)");
  w.ExecSQL();
  EXPECT_TRUE(tr.Active());
  tr.Rollback();
  EXPECT_EQ(Contar("t"), 0);
  w.ExecSQL();
  EXPECT_TRUE(tr.Active());
  tr.Commit();
  EXPECT_EQ(Contar("t"), 1);

  // A connection closed but kept is opened again by the next statement.
  con.Close();
  q.Close();
  q.Open();
  EXPECT_TRUE(con.Connected());
  EXPECT_EQ(q.RecordCount(), 1);

  // A transaction object of another connection is refused.
  TSQLite3Connection otra;
  TSQLTransaction ajena(&otra);
  TSQLQuery mal(&con, &ajena);
  mal.SetSQL("SELECT 1");
  EXPECT_THROW(mal.Open(), Exception);
}
