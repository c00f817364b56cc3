// The rebuild of a local table: a process killed at any step leaves every
// table and every sale once the recovery has run; a creation that fails puts
// the old table back; the recovery never revives rows of an old copy.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "data/RegistrosPrueba.h"
#include "platform/Exception.h"
#include "support/ProcesoHijo.h"
#include "sync/uSincronizacion.h"

namespace {

constexpr const char* kDdlViejo = "2024-01-01T00:00:00.000Z";
constexpr const char* kDdlNuevo = "2024-06-01T00:00:00.000Z";
constexpr const char* kDml = "2024-03-03T03:03:03.000Z";
constexpr const char* kVentas = "v1:10.5,v2:20.0,v3:30.0,v4:40.0,v5:50.0";

class Reconstruccion : public RegistrosPrueba {
 protected:
  void SetUp() override {
    RegistrosPrueba::SetUp();
    Preparar();
  }

  // Modelos with the row of Ventas, and Ventas with five sales.
  void Preparar() {
    Sql("DROP TABLE IF EXISTS Modelos; DROP TABLE IF EXISTS Ventas; DROP TABLE IF EXISTS \"Ventas-copia\";"
        "DROP TABLE IF EXISTS ReconstruccionesEnCurso;"
        "CREATE TABLE Modelos (id TEXT(36) NOT NULL, idTabla TEXT(50), iTipoSincro INTEGER, "
        "UltimaModificacionDML TEXT(30), UltimaModificacionDDL TEXT(30), PRIMARY KEY(id));"
        "INSERT INTO Modelos VALUES ('m1', 'Ventas', 3, '" + std::string(kDml) + "', '" + kDdlViejo + "');"
        "CREATE TABLE Ventas (id TEXT(36) NOT NULL, idPV INTEGER, rTotal REAL, InsertedOn TEXT(24), "
        "UpdatedOn TEXT(24), PRIMARY KEY(id));"
        "INSERT INTO Ventas VALUES ('v1', 1, 10.5, 'x', 'x'), ('v2', 1, 20, 'x', 'x'), ('v3', 1, 30, 'x', 'x'),"
        "('v4', 2, 40, 'x', 'x'), ('v5', 2, 50, 'x', 'x');");
  }

  // Clientes, of both kinds, rebuilt without its rows: two customers sent,
  // one new and one changed that have not gone up yet.
  void PrepararClientes() {
    Sql("INSERT INTO Modelos VALUES ('m2', 'Clientes', 3, '" + std::string(kDml) + "', '" + kDdlViejo + "');");
    Sql("DROP TABLE IF EXISTS Clientes; DROP TABLE IF EXISTS \"Clientes-copia\";"
        "CREATE TABLE Clientes (id TEXT(36) NOT NULL, sCodCliente TEXT(20), sRazonSocial TEXT(50), "
        "InsertedOn TEXT(24), UpdatedOn TEXT(24), DeletedOn TEXT(24), PRIMARY KEY(id));"
        "INSERT INTO Clientes VALUES ('c1', '1', 'Ana', 'x', 'x', NULL), ('c2', '2', 'Luis', 'x', 'x', NULL),"
        "('c3', '3', 'Eva', NULL, NULL, NULL), ('c4', '4', 'Juan Cambiado', 'x', NULL, NULL);");
  }
  std::string Clientes() {
    return Valor(
        "SELECT group_concat(id || ':' || sRazonSocial || ':' || ifnull(InsertedOn, '-') || ':' || "
        "ifnull(UpdatedOn, '-'), ',') FROM (SELECT * FROM Clientes ORDER BY id)");
  }

  std::string Ventas() { return Valor("SELECT group_concat(id || ':' || rTotal, ',') FROM (SELECT * FROM Ventas ORDER BY id)"); }
  bool TieneColumna(const std::string& tabla, const std::string& columna) {
    return Valor("SELECT count(*) FROM pragma_table_info('" + tabla + "') WHERE name='" + columna + "'") == "1";
  }
  bool Existe(const std::string& tabla) {
    return Valor("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='" + tabla + "'") == "1";
  }
  std::string Stamp(const std::string& columna, const std::string& id = "m1") {
    return Valor("SELECT " + columna + " FROM Modelos WHERE id='" + id + "'");
  }

  static std::string Programa() { return "reconstruccion_interrumpida"; }
};

TEST_F(Reconstruccion, ProcesoMatadoEnCadaPasoNoPierdeNiTablasNiVentas) {
  for (int paso = 1; paso <= 4; ++paso) {
    SCOPED_TRACE("paso " + std::to_string(paso));
    Preparar();
    {
      ProcesoHijo hijo(Programa(), {ruta_, std::to_string(paso)});
      ASSERT_TRUE(hijo.LeerHasta("PASO " + std::to_string(paso) + "\n")) << hijo.Salida();
      ASSERT_TRUE(hijo.Matar());
    }

    RecuperarReconstruccionesInterrumpidas();

    EXPECT_TRUE(Existe("Modelos"));
    ASSERT_TRUE(Existe("Ventas"));
    EXPECT_EQ(Ventas(), kVentas);
    // Killed while the table was aside, the old table is back; from its
    // creation on, the new one keeps going with the rows.
    EXPECT_EQ(TieneColumna("Ventas", "sCUFE"), paso >= 2);
    EXPECT_EQ(Stamp("UltimaModificacionDDL"), paso >= 2 ? kDdlNuevo : kDdlViejo);
    EXPECT_EQ(Stamp("UltimaModificacionDML"), kDml);
    EXPECT_EQ(Valor("SELECT count(*) FROM ReconstruccionesEnCurso"), "0");
  }

  // A rebuild undone by the recovery is simply made again.
  Preparar();
  {
    ProcesoHijo hijo(Programa(), {ruta_, "1"});
    ASSERT_TRUE(hijo.LeerHasta("PASO 1\n")) << hijo.Salida();
    ASSERT_TRUE(hijo.Matar());
  }
  RecuperarReconstruccionesInterrumpidas();
  ProcesoHijo hijo(Programa(), {ruta_, "0"});
  ASSERT_TRUE(hijo.LeerHasta("FIN 1\n")) << hijo.Salida();
  EXPECT_EQ(Ventas(), kVentas);
  EXPECT_TRUE(TieneColumna("Ventas", "sCUFE"));
}

// A table rebuilt without its rows is downloaded whole again, but the rows
// that had not gone up yet exist only here: killed at any step, the rebuild
// ends with them in the new table, once, still pending.
TEST_F(Reconstruccion, SinFilasConservadasProcesoMatadoEnCadaPasoNoPierdeLasPendientes) {
  constexpr const char* kPendientes = "c3:Eva:-:-,c4:Juan Cambiado:x:-";
  for (int paso = 1; paso <= 4; ++paso) {
    SCOPED_TRACE("paso " + std::to_string(paso));
    Preparar();
    PrepararClientes();
    {
      ProcesoHijo hijo(Programa(), {ruta_, std::to_string(paso), "Clientes"});
      ASSERT_TRUE(hijo.LeerHasta("PASO " + std::to_string(paso) + "\n")) << hijo.Salida();
      ASSERT_TRUE(hijo.Matar());
    }

    RecuperarReconstruccionesInterrumpidas();

    ASSERT_TRUE(Existe("Clientes"));
    if (paso == 1) {
      // Killed while the table was aside: the old table is back, whole.
      EXPECT_EQ(Clientes(), "c1:Ana:x:x,c2:Luis:x:x," + std::string(kPendientes));
      EXPECT_FALSE(TieneColumna("Clientes", "sCUIT"));
      EXPECT_EQ(Stamp("UltimaModificacionDDL", "m2"), kDdlViejo);
      EXPECT_EQ(Stamp("UltimaModificacionDML", "m2"), kDml);
    } else {
      EXPECT_EQ(Clientes(), kPendientes);
      EXPECT_TRUE(TieneColumna("Clientes", "sCUIT"));
      EXPECT_EQ(Stamp("UltimaModificacionDDL", "m2"), kDdlNuevo);
      EXPECT_EQ(Stamp("UltimaModificacionDML", "m2"), "");  // downloaded whole
    }
    EXPECT_EQ(Valor("SELECT count(*) FROM ReconstruccionesEnCurso"), "0");
    // A second start finds nothing left to mend and adds nothing.
    RecuperarReconstruccionesInterrumpidas();
    EXPECT_EQ(Valor("SELECT count(*) FROM Clientes"), paso == 1 ? "4" : "2");
  }
}

TEST_F(Reconstruccion, CreacionFallidaRestituyeLaTablaAnterior) {
  const std::vector<std::function<void(const std::string&)>> creaciones = {
      [](const std::string&) { throw Exception("No se puede obtener estructura de la tabla: Ventas"); },
      // Created, then failing on the way (as when the cloud's stamp is missing).
      [](const std::string& tabla) {
        std::string error;
        EjecutarQuery(tabla, "CREATE TABLE Ventas (id TEXT(36), sCUFE TEXT(50))", error);
        throw Exception("Error al cargar datos remotos para estado de sincronizacion");
      },
  };
  for (size_t i = 0; i < creaciones.size(); ++i) {
    SCOPED_TRACE(i);
    Preparar();
    TOpcionesReconstruccion opciones;
    opciones.Crear = creaciones[i];
    EXPECT_THROW(ReconstruirTablaLocal("Ventas", true, opciones), Exception);
    EXPECT_EQ(Ventas(), kVentas);
    EXPECT_FALSE(TieneColumna("Ventas", "sCUFE"));
    EXPECT_FALSE(Existe("Ventas-copia"));
    EXPECT_EQ(Stamp("UltimaModificacionDDL"), kDdlViejo);
    EXPECT_EQ(Stamp("UltimaModificacionDML"), kDml);
    EXPECT_EQ(Valor("SELECT count(*) FROM ReconstruccionesEnCurso"), "0");
  }
}

TEST_F(Reconstruccion, SinRegistroSoloVuelveUnaTablaAusente) {
  // The copy of a finished rebuild beside a table emptied since (old sales
  // cleaned away): nothing comes back.
  Sql("CREATE TABLE \"Ventas-copia\" AS SELECT * FROM Ventas; DELETE FROM Ventas;");
  RecuperarReconstruccionesInterrumpidas();
  EXPECT_EQ(Valor("SELECT count(*) FROM Ventas"), "0");

  // A copy whose table is missing is the table: back under its name, with
  // its schema stamp cleared so the next pass rebuilds it.
  Sql("DROP TABLE Ventas;");
  RecuperarReconstruccionesInterrumpidas();
  EXPECT_EQ(Ventas(), kVentas);
  EXPECT_FALSE(Existe("Ventas-copia"));
  EXPECT_EQ(Stamp("UltimaModificacionDDL"), "");
}

}  // namespace
