// Local schema upkeep: columns added to old tables, the side tables and
// their fixed rows, and the copy aside / restore of a table whose model
// changed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uConexion.h"
#include "data/uEnlacesDatos.h"
#include "data/uEstructuraLocal.h"

namespace {

class EstructuraLocalTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    EnlacesDatos.AvisoSimple = [this](const std::string& texto) { avisos_.push_back(texto); };
  }
  void TearDown() override {
    EnlacesDatos.AvisoSimple = nullptr;
    BaseLocalPrueba::TearDown();
  }

  // "name type notnull default pk" of every column, joined by " | ".
  std::string Columnas(const std::string& tabla) const {
    return Valor(
        "SELECT group_concat(name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') || "
        "' ' || pk, ' | ') FROM pragma_table_info('" +
        tabla + "')");
  }
  std::string Nombres(const std::string& tabla) const {
    return Valor("SELECT group_concat(name, ',') FROM pragma_table_info('" + tabla + "')");
  }

  std::vector<std::string> avisos_;
};

// Old-schema tables: each of the tables the upkeep extends, with a few of the
// columns already there (in another case too).
const char* const kTablasViejas =
    "CREATE TABLE MovCaja (id TEXT, starjeta TEXT(30));"
    "CREATE TABLE TiposCondPago (id TEXT);"
    "CREATE TABLE Productos (id TEXT, sEAN3 TEXT(20));"
    "CREATE TABLE VentasItems (id TEXT);"
    "CREATE TABLE Renglones (id TEXT);"
    "CREATE TABLE Ventas (id TEXT);"
    "CREATE TABLE Cajas (id TEXT);"
    "CREATE TABLE Familias (id TEXT);"
    "CREATE TABLE PedidosItems (id TEXT);"
    "CREATE TABLE Pedidos (id TEXT);"
    "CREATE TABLE Promociones (id TEXT);"
    "CREATE TABLE Compras (id TEXT);"
    "CREATE TABLE ComprasItems (id TEXT);"
    "CREATE TABLE Sucursales (id TEXT);"
    "CREATE TABLE Operadores (id TEXT);"
    "INSERT INTO MovCaja (id, starjeta) VALUES ('m1', 'VISA');";

TEST_F(EstructuraLocalTest, EsquemaViejoGanaLasColumnasYUnaSegundaPasadaNoAltera) {
  Sql(kTablasViejas);
  CrearConexionGlobal();
  {
    ContadorSentencias alter(ConexionGlobal->Handle(), "ALTER TABLE");
    ActualizarEstructuraTablasLocales();
    EXPECT_EQ(alter.Veces(), 61);  // 63 columns, two were there
  }
  EXPECT_TRUE(avisos_.empty());

  const std::vector<std::pair<std::string, int>> columnas = {
      {"MovCaja", 12},    {"TiposCondPago", 2}, {"Productos", 14},   {"VentasItems", 5},  {"Renglones", 16},
      {"Ventas", 2},      {"Cajas", 6},         {"Familias", 2},     {"PedidosItems", 4}, {"Pedidos", 3},
      {"Promociones", 3}, {"Compras", 3},       {"ComprasItems", 2}, {"Sucursales", 2},   {"Operadores", 2}};
  for (const auto& [tabla, n] : columnas)
    EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('" + tabla + "')"), std::to_string(n)) << tabla;
  EXPECT_EQ(Columnas("MovCaja").rfind("id TEXT 0 - 0 | starjeta TEXT(30) 0 - 0 | iCuotas INTEGER 0 - 0 | ", 0), 0u)
      << Columnas("MovCaja");
  EXPECT_EQ(Valor("SELECT type FROM pragma_table_info('Ventas') WHERE name='sCUFE'"), "TEXT");
  EXPECT_EQ(Valor("SELECT type FROM pragma_table_info('Operadores') WHERE name='sIdProveedores'"), "TEXT(220)");
  EXPECT_EQ(Valor("SELECT type FROM pragma_table_info('Sucursales') WHERE name='bClienteSobrescribePreciosDeSucursal'"),
            "TEXT(1)");
  EXPECT_EQ(Valor("SELECT starjeta || '|' || ifnull(iCuotas, 'null') FROM MovCaja"), "VISA|null");

  // The kitchen-display tables, as declared.
  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('EstadisticasKVS')"), "21");
  EXPECT_EQ(Columnas("ColaEnvioKVS"),
            "Id BIGINT IDENTITY(1,1) 0 - 1 | IdPedido NVARCHAR(50) 1 - 0 | Intentos INT 1 0 0 | "
            "UltimoIntento DATETIME 0 - 0 | Estado NVARCHAR(20) 1 'PENDIENTE' 0 | Payload NVARCHAR 1 - 0 | "
            "FechaCreacion DATETIME 1 - 0");

  // Everything is there: no ALTER, no message.
  {
    ContadorSentencias alter(ConexionGlobal->Handle(), "ALTER TABLE");
    ContadorSentencias crear(ConexionGlobal->Handle(), "CREATE TABLE IF NOT EXISTS");
    ActualizarEstructuraTablasLocales();
    EXPECT_EQ(alter.Veces(), 0);
    EXPECT_EQ(crear.Veces(), 2);
  }
  EXPECT_TRUE(avisos_.empty());
}

TEST_F(EstructuraLocalTest, TablaFaltanteSeSaltaSinAvisoYTipoRaroAvisa) {
  // A fresh company: tables the database does not have yet (here the cash
  // movements and the sale lines) are skipped without any notice and are not
  // created by the upkeep; the others get their columns.
  Sql(kTablasViejas);
  Sql("DROP TABLE MovCaja; DROP TABLE Renglones");
  CrearConexionGlobal();
  {
    ContadorSentencias alter(ConexionGlobal->Handle(), "ALTER TABLE");
    ActualizarEstructuraTablasLocales();
    EXPECT_EQ(alter.Veces(), 36);  // the 61 of the old schema less MovCaja's 10 and Renglones' 15
  }
  for (const auto& a : avisos_) ADD_FAILURE() << a;
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name IN ('MovCaja', 'Renglones')"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('Operadores')"), "2");
  EXPECT_EQ(Valor("SELECT count(*) FROM pragma_table_info('VentasItems')"), "5");

  // A type that is not a plain type name never reaches SQL.
  avisos_.clear();
  AgregarCampo("Ventas", "sX", "TEXT); DROP TABLE Ventas; --");
  ASSERT_EQ(avisos_.size(), 1u);
  EXPECT_EQ(avisos_.front(), "No se pudo crear el campo sX de la Tabla Ventas.");
  EXPECT_EQ(Nombres("Ventas"), "id,sCUFE");
  // Quotes in a name stay inside the identifier.
  AgregarCampo("Ventas", "s\"Y", "NUMERIC(10,2)");
  EXPECT_EQ(Nombres("Ventas"), "id,sCUFE,s\"Y");

  // Without a hook the text goes to the error log.
  EnlacesDatos.AvisoSimple = nullptr;
  AgregarCampo("Ventas", "sZ", "TEXT(");
  EXPECT_TRUE(AlgunaLineaCon("No se pudo crear el campo sZ de la Tabla Ventas."));
}

TEST_F(EstructuraLocalTest, TablasLateralesYMotivosFijos) {
  EXPECT_TRUE(CrearTablaPedidosItemsEliminados());
  EXPECT_TRUE(CrearTablaMotivosEliminacion());
  EXPECT_TRUE(CrearTablaComentarios());
  EXPECT_TRUE(CrearTablaWhitelist());
  EXPECT_TRUE(CrearTablaPendingDevices());

  EXPECT_EQ(Columnas("PedidosItemsEliminados"),
            "id TEXT(36) 0 - 1 | idMotivo TEXT(36) 1 - 0 | sOperador TEXT(50) 1 - 0 | sVendedor TEXT(50) 1 - 0 | "
            "iMesa INTEGER 1 - 0 | fEliminacion TEXT(24) 1 - 0 | sLinea TEXT(100) 1 - 0 | "
            "InsertedOn TEXT(24) 0 - 0 | UpdatedOn TEXT(24) 0 - 0 | DeletedOn TEXT(24) 0 - 0");
  EXPECT_EQ(Columnas("Comentarios"),
            "id TEXT(36) 0 - 1 | sComentario TEXT(36) 1 - 0 | InsertedOn TEXT(24) 0 - 0 | "
            "UpdatedOn TEXT(24) 0 - 0 | DeletedOn TEXT(24) 0 - 0");
  EXPECT_EQ(Columnas("whitelist"),
            "macAddress TEXT(100) 1 - 1 | device_name TEXT(100) 0 - 0 | date_added BIGINT 0 - 0 | "
            "last_seen BIGINT 0 - 0 | app_type TEXT(100) 0 - 0 | app_version TEXT(100) 0 - 0 | "
            "status TEXT(100) 0 'authorized' 0 | rejected_at BIGINT 0 - 0");
  EXPECT_EQ(Columnas("pending_devices"),
            "macAddress TEXT(100) 1 - 1 | manufacturer TEXT(100) 1 - 0 | model TEXT(100) 1 - 0 | "
            "device_name TEXT(100) 0 - 0 | app_type TEXT(100) 0 - 0 | app_version TEXT(100) 0 - 0 | "
            "android_version TEXT(100) 0 - 0 | first_seen BIGINT 0 - 0 | last_seen BIGINT 0 - 0 | "
            "request_count INTEGER 0 1 0");

  EXPECT_EQ(Valor("SELECT group_concat(sMotivo, ',') FROM (SELECT sMotivo FROM MotivosEliminacion ORDER BY sMotivo)"),
            "ANULACION,DEMORADO,ERROR DE INGRESO,FALTA COCCION,NO HABIA,PLATO FRIO");
  EXPECT_EQ(Valor("SELECT count(*) FROM MotivosEliminacion WHERE InsertedOn LIKE '____-__-__T__:__:__.___Z'"), "6");

  // Only a missing id comes back; a row that is there keeps its text and mark.
  Sql("DELETE FROM MotivosEliminacion WHERE id='827b790c-e4b3-4858-9bf0-b206e5d3f3b5';"
      "UPDATE MotivosEliminacion SET sMotivo='ANULADO', DeletedOn='x' "
      "WHERE id='36bbdbde-4b0d-4cc2-bd2d-875bdfbca74c'");
  EXPECT_TRUE(CrearTablaMotivosEliminacion());
  EXPECT_EQ(Valor("SELECT count(*) FROM MotivosEliminacion"), "6");
  EXPECT_EQ(Valor("SELECT sMotivo FROM MotivosEliminacion WHERE id='827b790c-e4b3-4858-9bf0-b206e5d3f3b5'"),
            "DEMORADO");
  EXPECT_EQ(
      Valor("SELECT sMotivo || DeletedOn FROM MotivosEliminacion WHERE id='36bbdbde-4b0d-4cc2-bd2d-875bdfbca74c'"),
      "ANULADOx");
}

class CopiaTablaTest : public EstructuraLocalTest {
 protected:
  void SetUp() override {
    EstructuraLocalTest::SetUp();
    Sql("CREATE TABLE Modelos (id TEXT, idTabla TEXT, UltimaModificacionDML TEXT, UltimaModificacionDDL TEXT);"
        "INSERT INTO Modelos VALUES ('1', 'Productos', 'dml-p', 'ddl-p'), ('2', 'Ventas', 'dml-v', 'ddl-v');"
        "CREATE TABLE Productos (id TEXT PRIMARY KEY, sNombre TEXT, rViejo REAL);"
        "INSERT INTO Productos VALUES ('p1', 'Pan', 1.5), ('p2', 'Leche', 2);"
        "CREATE TABLE \"Productos-copia\" (otra TEXT); INSERT INTO \"Productos-copia\" VALUES ('vieja');"
        "CREATE TABLE Ventas (id TEXT); INSERT INTO Ventas VALUES ('v1')");
  }
};

TEST_F(CopiaTablaTest, CopiaApartaLaTablaYLimpiaLaEstampaSalvoEnVentas) {
  EXPECT_TRUE(HacerCopiaTablaLocal("Productos"));
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE name='Productos'"), "0");
  EXPECT_EQ(Nombres("Productos-copia"), "id,sNombre,rViejo");  // the old copy was dropped first
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM \"Productos-copia\""), "p1,p2");
  EXPECT_EQ(Valor("SELECT ifnull(UltimaModificacionDML, 'NULL') FROM Modelos WHERE idTabla='Productos'"), "NULL");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: HacerCopiaTablaLocal/Productos -1"));

  EXPECT_TRUE(HacerCopiaTablaLocal("VENTAS"));
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM \"VENTAS-copia\""), "v1");
  EXPECT_EQ(Valor("SELECT UltimaModificacionDML FROM Modelos WHERE idTabla='Ventas'"), "dml-v");

  // A missing table, or a name that is not a plain identifier: false, and
  // nothing is touched (the earlier copy keeps the only rows left).
  EXPECT_FALSE(HacerCopiaTablaLocal("Productos"));
  EXPECT_EQ(Valor("SELECT group_concat(id) FROM \"Productos-copia\""), "p1,p2");
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: HacerCopiaTablaLocal/Productos 0"));
  EXPECT_FALSE(HacerCopiaTablaLocal("Modelos\" RENAME TO x; --"));
  EXPECT_FALSE(HacerCopiaTablaLocal("Productos-copia"));
  EXPECT_EQ(Valor("SELECT count(*) FROM sqlite_master WHERE type='table'"), "3");

  // Without Modelos the stamp cannot be cleared: logged, the copy still done.
  Sql("DROP TABLE Modelos; CREATE TABLE Clientes (id TEXT)");
  EXPECT_TRUE(HacerCopiaTablaLocal("Clientes"));
  EXPECT_TRUE(AlgunaLineaCon("Error al actualizar el modelo: "));
}

TEST_F(CopiaTablaTest, RecuperarCopiaPorColumnasComunes) {
  ASSERT_TRUE(HacerCopiaTablaLocal("Productos"));
  // The new schema drops rViejo and adds two columns, one with a default.
  Sql("CREATE TABLE Productos (ID TEXT PRIMARY KEY, SNOMBRE TEXT, bActivo TEXT(1) DEFAULT 'T', rNuevo REAL)");
  EXPECT_TRUE(RecuperarCopiaTablaLocal("Productos"));
  EXPECT_EQ(Valor("SELECT group_concat(ID || ':' || SNOMBRE || ':' || bActivo || ':' || ifnull(rNuevo, 'null'), ',') "
                  "FROM Productos"),
            "p1:Pan:T:null,p2:Leche:T:null");
  EXPECT_EQ(Valor("SELECT count(*) FROM \"Productos-copia\""), "2");  // the copy stays
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: RecuperarCopiaTablaLocal/Productos -1"));
}

// Only the rows still waiting for their upload come back, and a second call
// (a recovery after the copy back) adds none again, with or without a key.
TEST_F(CopiaTablaTest, RecuperarSoloPendientesNoRepiteLasQueYaEstan) {
  for (const std::string clave : {" PRIMARY KEY", ""}) {
    SCOPED_TRACE(clave);
    Sql("DROP TABLE IF EXISTS Clientes; DROP TABLE IF EXISTS \"Clientes-copia\";"
        "CREATE TABLE \"Clientes-copia\" (id TEXT, sNombre TEXT, InsertedOn TEXT, UpdatedOn TEXT);"
        "INSERT INTO \"Clientes-copia\" VALUES ('c1', 'Ana', 'x', 'x'), ('c2', 'Eva', NULL, NULL),"
        "('c3', 'Juan', 'x', NULL), ('c4', NULL, NULL, NULL);"
        "CREATE TABLE Clientes (id TEXT" +
        clave + ", sNombre TEXT, sCUIT TEXT, InsertedOn TEXT, UpdatedOn TEXT)");
    for (int vez = 1; vez <= 2; ++vez) {
      SCOPED_TRACE(vez);
      EXPECT_TRUE(RecuperarCopiaTablaLocal("Clientes", true));
      EXPECT_EQ(Valor("SELECT group_concat(id || ':' || ifnull(sNombre, '-'), ',') FROM "
                      "(SELECT * FROM Clientes ORDER BY id)"),
                "c2:Eva,c3:Juan,c4:-");
    }
  }
}

TEST_F(CopiaTablaTest, RecuperarCopiaQueNoPuedeFallaSinVaciarNada) {
  ASSERT_TRUE(HacerCopiaTablaLocal("Productos"));

  // No table to restore into.
  EXPECT_FALSE(RecuperarCopiaTablaLocal("Productos"));
  EXPECT_TRUE(
      AlgunaLineaCon("RecuperarCopiaTablaLocal/Productos ERROR: No se encentra tabla de origen o destino para la copia "
                     "desde el backup."));

  // No column in common.
  Sql("CREATE TABLE Productos (codigo TEXT)");
  EXPECT_FALSE(RecuperarCopiaTablaLocal("Productos"));
  EXPECT_TRUE(
      AlgunaLineaCon("cajero@empresa: RecuperarCopiaTablaLocal/Productos ERROR (no se detectan campos similares)"));
  EXPECT_TRUE(AlgunaLineaCon("No se detectan campos similares"));
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: RecuperarCopiaTablaLocal/Productos 0"));

  // The insert fails on its second row: none is inserted, the copy keeps all.
  Sql("DROP TABLE Productos;"
      "CREATE TABLE Productos (id TEXT PRIMARY KEY, sNombre TEXT CHECK (sNombre <> 'Leche'))");
  EXPECT_FALSE(RecuperarCopiaTablaLocal("Productos"));
  EXPECT_EQ(Valor("SELECT count(*) FROM Productos"), "0");
  EXPECT_EQ(Valor("SELECT count(*) FROM \"Productos-copia\""), "2");
  EXPECT_TRUE(AlgunaLineaCon("RecuperarCopiaTablaLocal/Productos ERROR: "));

  // No copy at all, or a refused name.
  EXPECT_FALSE(RecuperarCopiaTablaLocal("Ventas"));
  EXPECT_FALSE(RecuperarCopiaTablaLocal("Productos\"--"));
}

TEST_F(CopiaTablaTest, CopiaYRestauracionSobreLaConexionCompartida) {
  // On the main thread after login both run on the shared connection and
  // commit its open transaction, so other connections see the result.
  CrearConexionGlobal();
  ASSERT_TRUE(HacerCopiaTablaLocal("Productos"));
  Sql("CREATE TABLE Productos (id TEXT PRIMARY KEY, sNombre TEXT)");
  ASSERT_TRUE(RecuperarCopiaTablaLocal("Productos"));
  EXPECT_EQ(Valor("SELECT group_concat(sNombre) FROM Productos"), "Pan,Leche");
  EXPECT_FALSE(HayTransaccionActiva(ConexionGlobal.get()));
}

}  // namespace
