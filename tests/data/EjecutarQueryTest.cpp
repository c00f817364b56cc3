#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "data/uEjecutarQuery.h"
#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

long long MsDesde(Reloj::time_point t0) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - t0).count();
}

class EjecutarQueryTest : public BaseLocalPrueba {};

TEST_F(EjecutarQueryTest, ConfirmaEnConexionPrivadaYCompartidaConValoresEnlazados) {
  Sql("CREATE TABLE Clientes(id TEXT PRIMARY KEY, sNombre TEXT, rSaldo REAL)");

  // No shared connection yet: a private one, committed before it closes.
  std::string error = "anterior";
  EXPECT_TRUE(EjecutarQuery("Clientes", "INSERT INTO Clientes VALUES ('1', 'Ana', 1.5)", error));
  EXPECT_EQ(error, "anterior");  // success leaves the error text alone
  EXPECT_EQ(Valor("SELECT sNombre FROM Clientes WHERE id = '1'"), "Ana");

  // The shared connection: committed, and its transaction ended.
  CrearConexionGlobal();
  EXPECT_TRUE(EjecutarQuery("Clientes", "UPDATE Clientes SET sNombre = 'Beto' WHERE id = '1'", error));
  EXPECT_FALSE(TransaccionGlobal->Active());
  EXPECT_EQ(Valor("SELECT sNombre FROM Clientes WHERE id = '1'"), "Beto");

  // Values by name and by position reach the row as they are.
  const std::string raro = "O'Brien'); DROP TABLE Clientes; --";
  EXPECT_TRUE(EjecutarQuery("Clientes", "INSERT INTO Clientes VALUES (:id, ?, ?)",
                            {{":id", TValor::Texto("2")}, {2, TValor::Real(2.25)}, {1, TValor::Texto(raro)}}, error));
  EXPECT_EQ(Valor("SELECT sNombre || '|' || rSaldo FROM Clientes WHERE id = '2'"), raro + "|2.25");

  // A parameter the text does not have is a failure of the call.
  EXPECT_FALSE(EjecutarQuery("Clientes", "DELETE FROM Clientes WHERE id = :id", {{"otro", TValor::Texto("1")}}, error));
  EXPECT_EQ(error, "Parámetro no encontrado: otro");
  EXPECT_EQ(Valor("SELECT count(*) FROM Clientes"), "2");
}

TEST_F(EjecutarQueryTest, RestriccionFallaAlPrimerIntentoYElLogNoLlevaValores) {
  Sql("CREATE TABLE Operadores(id TEXT PRIMARY KEY, sClave TEXT); INSERT INTO Operadores VALUES ('1', 'x')");
  CrearConexionGlobal();
  ContadorSentencias intentos(ConexionGlobal->Handle(), "INSERT INTO Operadores");

  const std::string sql = "INSERT INTO Operadores VALUES ('1', 'digest-secreto-123')";
  std::string error;
  EXPECT_FALSE(EjecutarQuery("Operadores", sql, error));
  EXPECT_EQ(intentos.Veces(), 1);
  EXPECT_EQ(error, "Error al Ejecutar Query: " + sql + "\nError Query: UNIQUE constraint failed: Operadores.id");
  EXPECT_TRUE(AlgunaLineaCon(
      "Error al ejecutar consulta: EjecutarQuery/Operadores ERROR: UNIQUE constraint failed: Operadores.id"));
  NingunaLineaCon("digest-secreto-123");

  // The shared connection is usable right after.
  EXPECT_TRUE(EjecutarQuery("Operadores", "INSERT INTO Operadores VALUES ('2', 'y')", error));
  EXPECT_EQ(Valor("SELECT count(*) FROM Operadores"), "2");
}

TEST_F(EjecutarQueryTest, BloqueoBreveSeReintentaHastaQueSeLibera) {
  Sql("CREATE TABLE Ventas(id INTEGER PRIMARY KEY, x TEXT)");
  for (const bool compartida : {false, true}) {
    SCOPED_TRACE(compartida ? "conexión compartida" : "conexión privada");
    if (compartida) CrearConexionGlobal();
    std::unique_ptr<ContadorSentencias> intentos;
    if (compartida) intentos = std::make_unique<ContadorSentencias>(ConexionGlobal->Handle(), "INSERT INTO Ventas");

    BloqueoDeEscritura otro(Abrir());
    otro.LiberarEn(200ms);
    const auto t0 = Reloj::now();
    std::string error;
    EXPECT_TRUE(EjecutarQuery("Ventas", "INSERT INTO Ventas(x) VALUES ('a')", error));
    // It waited for the other writer instead of failing, and the message of
    // the last refused attempt is still in the error text.
    EXPECT_GE(MsDesde(t0), 150);
    EXPECT_EQ(error, "database is locked");
    if (intentos) {
      EXPECT_GE(intentos->Veces(), 4);
    }
  }
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "2");
}

TEST_F(EjecutarQueryTest, LecturasDeLaCompartidaVenLoQueOtrasConexionesConfirman) {
  // Reads on the shared connection hold no snapshot: after another
  // connection (the synchronisation thread) commits, the next read and the
  // next write of the main thread see it at once.
  Sql("CREATE TABLE Ventas(id INTEGER PRIMARY KEY, x TEXT)");
  EstablecerMaximoIntentosBloqueo(20);
  CrearConexionGlobal();
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 0);
  EXPECT_FALSE(TransaccionGlobal->Active());
  Sql("INSERT INTO Ventas(x) VALUES ('de otra conexión')");
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Ventas", ""), 1);

  std::string error;
  EXPECT_TRUE(EjecutarQuery("Ventas", "INSERT INTO Ventas(x) VALUES ('propia')", error)) << error;
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "2");
  EXPECT_FALSE(TransaccionGlobal->Active());
}

TEST_F(EjecutarQueryTest, BloqueoQueNoSeLiberaTerminaEnElLimite) {
  Sql("CREATE TABLE Ventas(id INTEGER PRIMARY KEY, x TEXT)");
  EstablecerMaximoIntentosBloqueo(4);
  CrearConexionGlobal();
  ContadorSentencias intentos(ConexionGlobal->Handle(), "INSERT INTO Ventas");
  BloqueoDeEscritura otro(Abrir());

  const std::string sql = "INSERT INTO Ventas(x) VALUES ('b')";
  std::string error;
  EXPECT_FALSE(EjecutarQuery("Ventas", sql, error));
  EXPECT_EQ(intentos.Veces(), 4);
  EXPECT_EQ(error, "Error al Ejecutar Query: " + sql + "\nError Query: database is locked");
  EXPECT_TRUE(AlgunaLineaCon("Error al ejecutar consulta: EjecutarQuery/Ventas ERROR: database is locked"));

  // Nothing of the refused write waits in the shared transaction.
  otro.Liberar();
  EXPECT_TRUE(EjecutarQuery("Ventas", "INSERT INTO Ventas(x) VALUES ('c')", error));
  EXPECT_EQ(Valor("SELECT group_concat(x) FROM Ventas"), "c");
}

TEST_F(EjecutarQueryTest, VariasSentenciasSeConfirmanODeshacenJuntas) {
  Sql("CREATE TABLE Ventas(id TEXT PRIMARY KEY); CREATE TABLE VentasItems(id TEXT PRIMARY KEY, idVenta TEXT)");
  for (const bool compartida : {false, true}) {
    SCOPED_TRACE(compartida ? "conexión compartida" : "conexión privada");
    const std::string p = compartida ? "c" : "p";
    if (compartida) {
      CrearConexionGlobal();
      // Something read first, so the shared transaction is already open.
      TSQLQuery q;
      CargarQueryDesdeFS("SELECT count(*) FROM Ventas", q);
    }
    // The third statement repeats an item id: the sale and its first item
    // are undone with it.
    std::string error;
    EXPECT_FALSE(EjecutarQuery("Ventas",
                               "INSERT INTO Ventas VALUES ('" + p + "1');"
                               "INSERT INTO VentasItems VALUES ('" + p + "1a', '" + p + "1');"
                               "INSERT INTO VentasItems VALUES ('" + p + "1a', '" + p + "1');",
                               error));
    EXPECT_NE(error.find("Error Query: UNIQUE constraint failed: VentasItems.id"), std::string::npos) << error;

    EXPECT_TRUE(EjecutarQuery("Ventas",
                              "INSERT INTO Ventas VALUES ('" + p + "2');\n"
                              "INSERT INTO VentasItems VALUES ('" + p + "2a', '" + p + "2');\n"
                              "INSERT INTO VentasItems VALUES ('" + p + "2b', '" + p + "2');",
                              error));
    EXPECT_EQ(Valor("SELECT group_concat(id) FROM Ventas WHERE id LIKE '" + p + "%'"), p + "2");
    EXPECT_EQ(Valor("SELECT count(*) FROM VentasItems WHERE id LIKE '" + p + "%'"), "2");
  }
}

TEST_F(EjecutarQueryTest, VentasDeDosHilosNuncaSeVenAMedias) {
  Sql("CREATE TABLE Ventas(id TEXT PRIMARY KEY, rTotal REAL);"
      "CREATE TABLE VentasItems(id TEXT PRIMARY KEY, idVenta TEXT, rImporte REAL)");
  constexpr int kVentas = 60;
  constexpr int kItems = 4;
  std::atomic<bool> terminado{false};
  std::atomic<int> fallidas{0}, aMedias{0}, lecturas{0};

  // Each sale: its row and its items in one call, on the worker's private
  // connection.
  auto escritor = [&](char hilo) {
    for (int v = 0; v < kVentas; ++v) {
      const std::string id = std::string(1, hilo) + std::to_string(v);
      std::string sql = "INSERT INTO Ventas VALUES ('" + id + "', 10);";
      for (int i = 0; i < kItems; ++i)
        sql += "INSERT INTO VentasItems VALUES ('" + id + "-" + std::to_string(i) + "', '" + id + "', 2.5);";
      std::string error;
      if (!EjecutarQuery("Ventas", sql, error)) ++fallidas;
    }
  };
  std::thread lector([&] {
    auto c = Abrir();
    // One statement, so one snapshot: sales without all their items, and
    // items without their sale.
    const char* sql =
        "SELECT (SELECT count(*) FROM Ventas v WHERE (SELECT count(*) FROM VentasItems i WHERE i.idVenta = v.id) <> 4)"
        " + (SELECT count(*) FROM VentasItems i WHERE NOT EXISTS (SELECT 1 FROM Ventas v WHERE v.id = i.idVenta))";
    do {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(c->Handle(), sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        if (sqlite3_column_int(st, 0) != 0) ++aMedias;
        ++lecturas;
      }
      sqlite3_finalize(st);
    } while (!terminado);
  });
  std::thread a(escritor, 'a');
  std::thread b(escritor, 'b');
  a.join();
  b.join();
  terminado = true;
  lector.join();

  EXPECT_EQ(fallidas, 0);
  EXPECT_EQ(aMedias, 0);
  EXPECT_GT(lecturas, 0);
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), std::to_string(2 * kVentas));
  EXPECT_EQ(Valor("SELECT count(*) FROM VentasItems"), std::to_string(2 * kVentas * kItems));
}

// ---------------------------------------------------------------- queries

TEST_F(EjecutarQueryTest, CargarEnTablaEnMemoriaConTextosEnteros) {
  const std::string largo(300, 'x');
  Sql("CREATE TABLE Productos(id TEXT, sNombre TEXT(40), iStock INTEGER, rPrecio REAL);"
      "INSERT INTO Productos VALUES ('a', '" + largo + "', 3, 1.5), ('b', NULL, NULL, 2)");
  TkbmMemTable t;
  CargarQueryDesdeFS("SELECT * FROM Productos ORDER BY id", t);
  ASSERT_TRUE(t.Active());
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("sNombre").DataType(), TFieldType::ftString);
  EXPECT_EQ(t.FieldByName("sNombre").Size(), 256);
  t.First();
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), largo);
  EXPECT_EQ(t.FieldByName("iStock").AsInteger(), 3);
  t.Next();
  EXPECT_TRUE(t.FieldByName("sNombre").IsNull());
  EXPECT_TRUE(t.FieldByName("iStock").IsNull());
  EXPECT_EQ(t.FieldByName("rPrecio").AsFloat(), 2.0);
  EXPECT_TRUE(t.EnableIndexes());
  const auto indices = t.IndexDefs();
  ASSERT_EQ(indices.size(), 1u);
  EXPECT_EQ(indices[0].Name, "ixdID");

  CargarQueryDesdeFS("SELECT id FROM Productos WHERE id = :id", {{"id", TValor::Texto("b")}}, t);
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName("id").AsString(), "b");
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(EjecutarQueryTest, CargarEnTablaFallaTras49IntentosSinExcepcion) {
  CrearConexionGlobal();
  // Compiles, then fails while it runs: every attempt shows in the trace.
  const std::string sql = "SELECT 'valor-secreto' AS s, abs(-9223372036854775807 - 1) AS n";
  ContadorSentencias intentos(ConexionGlobal->Handle(), "valor-secreto");
  TkbmMemTable t;
  EXPECT_NO_THROW(CargarQueryDesdeFS(sql, t));
  EXPECT_EQ(intentos.Veces(), 49);
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: CargarQueryDesdeFS ERROR integer overflow"));
  EXPECT_TRUE(AlgunaLineaCon("Error Cargando query desde FS: Error al Cargar query desde FS: integer overflow"));
  NingunaLineaCon("valor-secreto");
}

TEST_F(EjecutarQueryTest, CargarEnQueryDelLlamador) {
  Sql("CREATE TABLE t(id INTEGER, s TEXT); INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");

  // On a private connection: the rows stay readable and the query no longer
  // points at the connection, which is gone.
  TSQLQuery privada;
  CargarQueryDesdeFS("SELECT * FROM t ORDER BY id", privada);
  ASSERT_TRUE(privada.Active());
  EXPECT_EQ(privada.RecordCount(), 3);
  EXPECT_EQ(privada.RecNo(), 1);
  EXPECT_EQ(privada.FieldByName("s").AsString(), "a");
  EXPECT_EQ(privada.Database(), nullptr);
  privada.Close();
  EXPECT_THROW(privada.Open(), Exception);

  // On the shared connection, with a value bound beforehand to the same text.
  CrearConexionGlobal();
  TSQLQuery compartida;
  compartida.SetSQL("SELECT s FROM t WHERE id = :id");
  compartida.ParamByName("id").SetAsInteger(2);
  CargarQueryDesdeFS(compartida.SQL(), compartida);
  EXPECT_EQ(compartida.Database(), ConexionGlobal.get());
  ASSERT_EQ(compartida.RecordCount(), 1);
  EXPECT_EQ(compartida.FieldByName("s").AsString(), "b");

  // A failure is logged without the statement and leaves the query closed.
  TSQLQuery mala;
  EXPECT_NO_THROW(CargarQueryDesdeFS("SELECT columna_secreta FROM nada", mala));
  EXPECT_FALSE(mala.Active());
  EXPECT_TRUE(AlgunaLineaCon("Error Cargando query desde FS: Error al Cargar query desde FS: no such table: nada"));
  NingunaLineaCon("columna_secreta");
}

TEST_F(EjecutarQueryTest, ActualizarRegistroDesdeFS) {
  Sql("CREATE TABLE Clientes(id TEXT PRIMARY KEY, sNombre TEXT, rSaldo REAL);"
      "INSERT INTO Clientes VALUES ('o''1', 'Guardado', 7.5)");
  TkbmMemTable t;
  t.AddFieldDef("id", TFieldType::ftString, 36);
  t.AddFieldDef("sNombre", TFieldType::ftString, 50);
  t.AddFieldDef("rSaldo", TFieldType::ftFloat);
  t.AddFieldDef("sExtra", TFieldType::ftString, 10);
  t.CreateTable();
  t.AppendRecord({TValor::Texto("o'1"), TValor::Texto("Cambiado"), TValor::Real(1), TValor::Texto("queda")});

  ActualizarRegistroDesdeFS("Clientes", "o'1", t);
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Guardado");
  EXPECT_EQ(t.FieldByName("rSaldo").AsFloat(), 7.5);
  EXPECT_EQ(t.FieldByName("sExtra").AsString(), "queda");

  // An id that is not stored changes nothing.
  t.Edit();
  t.FieldByName("sNombre").SetAsString("Local");
  t.Post();
  EXPECT_NO_THROW(ActualizarRegistroDesdeFS("Clientes", "no-existe", t));
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Local");

  // A stored value the row cannot take leaves the row as it was and says so
  // in the log, without the value.
  Sql("UPDATE Clientes SET rSaldo = 'mucho' WHERE id = 'o''1'");
  t.First();
  EXPECT_NO_THROW(ActualizarRegistroDesdeFS("Clientes", "o'1", t));
  EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(t.FieldByName("sNombre").AsString(), "Local");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: ActualizarRegistroDesdeFS/Clientes/o'1 ERROR: no se pudo copiar"));
  NingunaLineaCon("mucho");

  EXPECT_EQ(MensajeDeFallo([&] { ActualizarRegistroDesdeFS("Nada", "7", t); }),
            "Error al actualizar registro desde FS: no such table: Nada");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: ActualizarRegistroDesdeFS/Nada/7 ERROR:  no such table: Nada"));
}

// ---------------------------------------------------------------- data sets

// A source whose rows are loaded as a query loads them, without the checks
// of Post, so it can hold a NULL in a required column.
class OrigenCargado : public TDataSet {
 public:
  void Cargar(std::vector<TFieldDef> defs, std::vector<std::vector<TValor>> filas) {
    Close();
    FieldDefs() = std::move(defs);
    TDataSet::Open();
    for (auto& f : filas) AgregarFilaCargada(std::move(f));
    TerminarCarga();
  }
  void Abriendose() { SetState(TDataSetState::dsOpening); }
};

TEST_F(EjecutarQueryTest, CopiarDatasetEnMemoriaCopiaValoresEnterosYCuentaLoQueNoCopia) {
  std::string largo;
  for (int i = 0; i < 400; ++i) largo += "ñ";
  OrigenCargado origen;
  origen.Cargar(
      {{"id", TFieldType::ftString, 10, true},
       {"sNota", TFieldType::ftMemo, 0, false},
       {"iCant", TFieldType::ftInteger, 0, false},
       {"rPrecio", TFieldType::ftFloat, 0, false},
       {"bActivo", TFieldType::ftBoolean, 0, false},
       {"fAlta", TFieldType::ftDateTime, 0, false}},
      {{TValor::Texto("a"), TValor::Texto(largo), TValor::Entero(3), TValor::Real(1.25), TValor::Logico(true),
        TValor::Real(45000.5)},
       {TValor::Texto("b"), TValor(), TValor(), TValor(), TValor(), TValor()},
       {TValor(), TValor::Texto("dato-de-fila"), TValor::Entero(1), TValor(), TValor(), TValor()}});
  origen.SetRecNo(2);

  TkbmMemTable destino;
  destino.AddFieldDef("viejo", TFieldType::ftInteger);
  destino.CreateTable();
  destino.AppendRecord({TValor::Entero(1)});

  EXPECT_EQ(CopiarDatasetEnMemoria(destino, origen, true), 1);  // the row without its required id
  EXPECT_EQ(origen.RecNo(), 2);
  ASSERT_EQ(destino.FieldCount(), 6);
  EXPECT_EQ(destino.FieldByName("sNota").DataType(), TFieldType::ftString);
  EXPECT_EQ(destino.FieldByName("sNota").Size(), 256);
  EXPECT_EQ(destino.FieldByName("iCant").DataType(), TFieldType::ftInteger);
  ASSERT_EQ(destino.RecordCount(), 2);
  destino.First();
  EXPECT_EQ(destino.FieldByName("sNota").AsString(), largo);
  EXPECT_EQ(destino.FieldByName("iCant").AsInteger(), 3);
  EXPECT_EQ(destino.FieldByName("rPrecio").AsFloat(), 1.25);
  EXPECT_TRUE(destino.FieldByName("bActivo").AsBoolean());
  EXPECT_EQ(destino.FieldByName("fAlta").AsDateTime(), 45000.5);
  destino.Next();
  for (const char* campo : {"sNota", "iCant", "rPrecio", "bActivo", "fAlta"})
    EXPECT_TRUE(destino.FieldByName(campo).IsNull()) << campo;
  EXPECT_TRUE(destino.EnableIndexes());
  ASSERT_EQ(destino.IndexDefs().size(), 1u);
  EXPECT_EQ(destino.IndexDefs()[0].Name, "ixdID");
  EXPECT_TRUE(AlgunaLineaCon("CopiarDatasetEnMemoria: 1 filas no copiadas"));
  NingunaLineaCon("dato-de-fila");

  // The layout alone: no rows, index upkeep left off until the next load.
  TkbmMemTable estructura;
  EXPECT_EQ(CopiarDatasetEnMemoria(estructura, origen, false), 0);
  EXPECT_TRUE(estructura.Active());
  EXPECT_EQ(estructura.FieldCount(), 6);
  EXPECT_EQ(estructura.RecordCount(), 0);
  EXPECT_FALSE(estructura.EnableIndexes());
}

// Each value is copied as CopiarValor copies it, whether the rows can go in
// bulk (values already of their column's kind, or converting the same way)
// or must go one by one (texts into numbers, flags into texts, values out of
// range): a source column of one kind holding a value of another is what a
// query over loosely typed columns gives.
TEST_F(EjecutarQueryTest, CopiarDatasetEnMemoriaConvierteCadaValorComoAlCopiarloDeAUno) {
  struct Caso {
    TFieldType tipo;
    TValor valor;
    TValor esperado;
    bool sinConvertir;  // left null and logged
  };
  const Caso casos[] = {
      {TFieldType::ftMemo, TValor::Texto("ñandú"), TValor::Texto("ñandú"), false},
      {TFieldType::ftBCD, TValor::Entero(10), TValor::Real(10.0), false},
      {TFieldType::ftBoolean, TValor::Entero(5), TValor::Logico(true), false},
      {TFieldType::ftDateTime, TValor::Real(45000.25), TValor::Real(45000.25), false},
      {TFieldType::ftString, TValor::Real(1.5), TValor::Texto("1.5"), false},
      {TFieldType::ftLargeint, TValor::Real(2.5), TValor::Entero(2), false},
      {TFieldType::ftLargeint, TValor::Texto("12"), TValor::Entero(12), false},
      {TFieldType::ftBoolean, TValor::Texto(""), TValor::Logico(false), false},
      {TFieldType::ftString, TValor::Logico(true), TValor::Texto("True"), false},
      {TFieldType::ftInteger, TValor::Entero(int64_t{1} << 40), TValor(), true},
      {TFieldType::ftFloat, TValor::Texto("abc"), TValor(), true},
  };
  int n = 0;
  for (const Caso& c : casos) {
    const std::string columna = "v" + std::to_string(n++);
    SCOPED_TRACE(columna);
    OrigenCargado origen;
    origen.Cargar({{"id", TFieldType::ftString, 10, true}, {columna, c.tipo, 0, false}},
                  {{TValor::Texto("b"), c.valor}, {TValor::Texto("a"), TValor()}});
    origen.SetRecNo(1);

    TkbmMemTable destino;
    EXPECT_EQ(CopiarDatasetEnMemoria(destino, origen, true), 0);
    EXPECT_EQ(origen.RecNo(), 1);
    ASSERT_EQ(destino.RecordCount(), 2);
    EXPECT_EQ(destino.RecNo(), 2);  // the last row copied is the current one
    EXPECT_EQ(destino.ValorEn(0, 1), c.esperado);
    EXPECT_TRUE(destino.ValorEn(1, 1).EsNulo());
    EXPECT_EQ(AlgunaLineaCon("CopiarDatasetEnMemoria: 1 valores no convertidos quedan nulos (el primero en " +
                             columna + ")"),
              c.sinConvertir);
    // The id index is built and finds the rows.
    destino.SetIndexName("ixdID");
    EXPECT_EQ(std::string(destino.ValorEn(0, 0).texto()), "a");
    ASSERT_TRUE(destino.FindKey({TValor::Texto("b")}));
    EXPECT_EQ(destino.FieldByName(columna).Value(), c.esperado);
  }
}

TEST(EjecutarQueryEspera, EsperarDataSetLibre) {
  TkbmMemTable t;
  EXPECT_TRUE(EsperarDataSetLibre(t));  // closed
  t.AddFieldDef("a", TFieldType::ftInteger);
  t.CreateTable();
  EXPECT_TRUE(EsperarDataSetLibre(t));  // open
  OrigenCargado abriendose;
  abriendose.Abriendose();
  EXPECT_FALSE(EsperarDataSetLibre(abriendose));  // never leaves the opening state: 100 checks, then false
}

}  // namespace
