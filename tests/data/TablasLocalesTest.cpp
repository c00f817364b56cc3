#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uConexion.h"
#include "data/uTablasLocales.h"
#include "support/TestUtil.h"

namespace {

using namespace std::chrono_literals;

class TablasLocalesTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    Sql("CREATE TABLE Modelos(id TEXT, sNombre TEXT, insertedon TEXT, updatedon TEXT);"
        "INSERT INTO Modelos VALUES ('1', 'a', 'x', 'x'), ('2', 'b', 'x', 'x'), ('3', 'c', 'x', 'x');"
        "CREATE TABLE Pendientes(id TEXT, insertedon TEXT, updatedon TEXT);"
        "INSERT INTO Pendientes VALUES ('1', 'x', 'x'), ('2', 'x', NULL);"
        "CREATE TABLE Vacia(id TEXT);"
        "CREATE TABLE \"raro\"\"nombre\"(id TEXT); INSERT INTO \"raro\"\"nombre\" VALUES ('1'), ('2')");
  }
};

TEST_F(TablasLocalesTest, Existencia) {
  struct Caso {
    std::string tabla, campo;
    bool esperado;
  };
  const std::vector<Caso> casos = {
      {"MODELOS", "", true},
      {"modelos", "", true},
      {"Nada", "", false},
      {"Modelos' OR '1'='1", "", false},
      {"Modelos", "SNOMBRE", true},
      {"modelos", "updatedon", true},
      {"Modelos", "sNo_bre", false},  // "_" is a letter of the name, not a wildcard
      {"Modelos", "%", false},
      {"Nada", "id", false},
  };
  for (const auto& c : casos) {
    if (c.campo.empty())
      EXPECT_EQ(ExisteTabla(c.tabla), c.esperado) << c.tabla;
    else
      EXPECT_EQ(ExisteTablaCampo(c.tabla, c.campo), c.esperado) << c.tabla << "." << c.campo;
  }
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(TablasLocalesTest, SinCuentaNoSeTocaLaBaseYSinArchivoNoHayConexion) {
  // No account: false at once, even with no database to reach.
  dmConnection.ArchivoBaseDatos = "";
  CuentaActual = " \t ";
  EXPECT_FALSE(ExisteTabla("Modelos"));
  EXPECT_FALSE(ExisteTablaCampo("Modelos", "id"));

  CuentaActual = "empresa";
  EXPECT_EQ(MensajeDeFallo([] { ExisteTabla("Modelos"); }), "No conectado a la BD");
  EXPECT_EQ(MensajeDeFallo([] { ExisteTablaCampo("Modelos", "id"); }), "No conectado a la BD");
  // The counting checks give their failure answers.
  EXPECT_TRUE(EsTablaVacia("Modelos"));
  EXPECT_EQ(CuentoRegistros("Modelos"), 0);
  EXPECT_FALSE(HayCambiosLocalesPendientes("Pendientes"));
  EXPECT_FALSE(VerificarIntegridadRapida());
}

TEST_F(TablasLocalesTest, Recuentos) {
  EXPECT_EQ(CuentoRegistros("Modelos"), 3);
  EXPECT_EQ(CuentoRegistros("raro\"nombre"), 2);  // a name of the database with a quote
  EXPECT_FALSE(EsTablaVacia("Modelos"));
  EXPECT_TRUE(EsTablaVacia("Vacia"));
  EXPECT_TRUE(HayCambiosLocalesPendientes("Pendientes"));
  EXPECT_FALSE(HayCambiosLocalesPendientes("Modelos"));
  EXPECT_TRUE(Lineas().empty());

  // Failures: logged with the routine and the table, answered as empty.
  EXPECT_TRUE(EsTablaVacia("Nada"));
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: EsTablaVacia/Nada ERROR:  no such table: Nada"));
  EXPECT_EQ(CuentoRegistros("Nada"), 0);
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: CuentoRegistros/Nada ERROR: no such table: Nada"));
  EXPECT_FALSE(HayCambiosLocalesPendientes("Vacia"));
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: HayCambiosLocalesPendientes/Vacia ERROR:  no such column: "));

  // A name that is neither plain nor in the database never reaches SQL.
  const std::string ataque = "Modelos\"; DROP TABLE Modelos; --";
  EXPECT_EQ(CuentoRegistros(ataque), 0);
  EXPECT_TRUE(EsTablaVacia(ataque));
  EXPECT_TRUE(AlgunaLineaCon("ERROR: Nombre de tabla no válido: "));
  EXPECT_EQ(Valor("SELECT count(*) FROM Modelos"), "3");
}

TEST_F(TablasLocalesTest, BloqueoBreveSeEsperaYLuegoSeResponde) {
  // Another handle keeps the file to itself until its thread closes it
  // 200 ms later: in exclusive locking mode from its first access, so even
  // readers are refused meanwhile.
  sqlite3* otra = nullptr;
  ASSERT_EQ(sqlite3_open_v2(ruta_.c_str(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(otra, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string clave = dmConnection.Clave();
  ASSERT_EQ(sqlite3_key_v2(otra, "main", clave.data(), static_cast<int>(clave.size())), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(otra, "INSERT INTO Vacia VALUES ('x')", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread liberar([&] {
    std::this_thread::sleep_for(200ms);
    sqlite3_close(otra);
  });
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(CuentoRegistros("Modelos"), 3);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, 150ms);
  EXPECT_TRUE(ExisteTabla("Modelos"));
  liberar.join();
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(TablasLocalesTest, IntegridadRapida) {
  EXPECT_TRUE(VerificarIntegridadRapida());

  // Damage the pages after the first one on disk.
  Sql("CREATE TABLE Grande(x TEXT); "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
      " INSERT INTO Grande SELECT hex(randomblob(200)) FROM n;"
      "PRAGMA wal_checkpoint(TRUNCATE)");
  std::string bytes = LeerArchivo(ruta_);
  ASSERT_GT(bytes.size(), 20000u);
  for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  EscribirArchivo(ruta_, bytes);
  EXPECT_FALSE(VerificarIntegridadRapida());
}

}  // namespace
