// The operator, role, permission and event-log tables: their columns, the
// local login, supervisor codes, discount limits, permission checks, and the
// event log's writer and purge.
#include <gtest/gtest.h>

#include <type_traits>

#include "TablasPrueba.h"
#include "core/uEnlacesCore.h"
#include "core/uFormatosFecha.h"
#include "core/uTelemetria.h"
#include "data/uInicioDatos.h"
#include "entities/company/Operadores.h"
#include "entities/company/Permisosxrol.h"
#include "entities/company/Registro.h"
#include "entities/company/Roles.h"
#include "entities/company/uOperadores.h"
#include "data/uPurga.h"
#include "platform/Exception.h"

namespace {

template <typename F>
void ParaCadaTabla(F&& f) {
  f(std::type_identity<TOperadores>{}, "Operadores");
  f(std::type_identity<TRoles>{}, "Roles");
  f(std::type_identity<TPermisosxrol>{}, "Permisosxrol");
  f(std::type_identity<TRegistro>{}, "Registro");
}

class OperadoresTablasTest : public BaseTablasPrueba {
 protected:
  void SetUp() override {
    BaseTablasPrueba::SetUp();
    posGuardado_ = LocalPOS;
    LocalPOS.VersionDatos = 14;
  }
  void TearDown() override {
    EnlacesCore.EscritorRegistro = nullptr;
    LocalPOS = posGuardado_;
    BaseTablasPrueba::TearDown();
  }

  // Operators "cajero" (role R1) and "jefe" (role R2, supervisor 1234).
  void CrearOperadores() {
    CrearTabla<TOperadores>();
    CrearTabla<TPermisosxrol>();
    Sql("INSERT INTO Operadores (id, idempresa, soperador, sclave, semail, idrol, bactivo, rtopedescuento, "
        "icodigosupervisor) VALUES "
        "('o1', 'e', 'cajero', '" + DigestoClave("clave'1") + "', 'c@x', 'R1', 'T', 15, NULL), "
        "('o2', 'e', 'jefe', 'x', 'j@x', 'R2', 'T', 30, 1234)");
  }

  // Event-log rows: code, message, seconds after a fixed time, uploaded.
  void AgregarEvento(const std::string& id, int code, const std::string& mensaje, int segundos, bool subido) {
    Sql("INSERT INTO Registro (id, idempresa, code, message, fcreacion, insertedon, updatedon) VALUES ('" + id +
        "', 'e', " + std::to_string(code) + ", '" + mensaje +
        "', strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+" + std::to_string(segundos) + " seconds'), " +
        (subido ? "'s', 's')" : "NULL, NULL)"));
  }

  TrecPOS posGuardado_;
};

TEST_F(OperadoresTablasTest, CreateTableDaLasColumnasDeLaTabla) {
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    ComprobarEstructura<T>(tabla);
  });
}

TEST_F(OperadoresTablasTest, RegistroCompletoIdaYVuelta) {
  std::mt19937_64 g(20240725);
  ParaCadaTabla([&]<typename T>(std::type_identity<T>, const char* tabla) {
    CrearTabla<T>();
    VueltasAlAzar<T>(tabla, g, 3, JsonDeEntrada::ConSobrantes);
  });
}

TEST_F(OperadoresTablasTest, LoginLocal) {
  EXPECT_EQ(DigestoClave("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_TRUE(DigestosIguales("abc", "abc"));
  EXPECT_FALSE(DigestosIguales("abc", "abd"));
  EXPECT_FALSE(DigestosIguales("abc", "abcd"));

  try {
    ValidarOperadorLocal("cajero", "clave'1");
    ADD_FAILURE() << "sin tabla";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No existen datos de operadores de manera local para validarlos. Conecte el sistema a Internet.");
  }

  CrearOperadores();
  Sql("INSERT INTO Operadores (id, idempresa, soperador, sclave, semail, idrol, bactivo, rtopedescuento) VALUES "
      "('o3', 'e', 'nulo', '" + DigestoClave("c") + "', 'n@x', 'R1', NULL, 0), "
      "('o4', 'e', 'baja', '" + DigestoClave("c") + "', 'b@x', 'R1', 'F', 0)");
  const struct {
    const char* usuario;
    const char* clave;
    TResultadoLoginLocal esperado;
  } casos[] = {
      {"cajero", "clave'1", TResultadoLoginLocal::Aceptado},
      {"cajero", "clave'2", TResultadoLoginLocal::ClaveIncorrecta},
      {"cajero", "", TResultadoLoginLocal::ClaveIncorrecta},
      {"CAJERO", "clave'1", TResultadoLoginLocal::SinOperador},
      {"cajero' OR '1'='1", "clave'1", TResultadoLoginLocal::SinOperador},
      {"nulo", "c", TResultadoLoginLocal::Inactivo},
      {"baja", "c", TResultadoLoginLocal::Inactivo},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ValidarOperadorLocal(c.usuario, c.clave), c.esperado) << c.usuario << " / " << c.clave;
  NingunaLineaCon(DigestoClave("clave'1"));
}

TEST_F(OperadoresTablasTest, CodigosDeSupervisor) {
  CrearOperadores();
  LocalPOS.lastuser = "cajero@empresa";
  EXPECT_TRUE(CalcularRequiereCodigoSupervisor());
  LocalPOS.lastuser = "jefe@empresa";
  EXPECT_FALSE(CalcularRequiereCodigoSupervisor());

  EXPECT_TRUE(EsCodigoSupervisor("1234"));
  EXPECT_FALSE(EsCodigoSupervisor(""));
  EXPECT_FALSE(EsCodigoSupervisor("4321"));
  EXPECT_FALSE(EsCodigoSupervisor("1 OR 1=1"));

  // Nobody holds a code: no prompt for anyone.
  Sql("UPDATE Operadores SET icodigosupervisor = NULL");
  LocalPOS.lastuser = "cajero@empresa";
  EXPECT_FALSE(CalcularRequiereCodigoSupervisor());
  EXPECT_FALSE(EsCodigoSupervisor("1234"));
}

TEST_F(OperadoresTablasTest, LimiteDeDescuentoDelOperador) {
  CrearOperadores();
  Sql("INSERT INTO Operadores (id, idempresa, soperador, sclave, semail, idrol, rtopedescuento) VALUES "
      "('o3', 'e', 'sintope', 'x', 'n@x', 'R1', 0)");
  auto c = Abrir();
  TSQLQuery q(c.get());
  // An in-memory copy may hold NULL where the table cannot.
  q.SetSQL("SELECT id, soperador, CASE WHEN id = 'o3' THEN NULL ELSE rtopedescuento END AS rTopeDescuento "
           "FROM Operadores ORDER BY id");
  q.Open();
  q.Last();
  EXPECT_EQ(LimiteDescuentoOperador(q, "cajero"), Currency::FromInt(15));
  EXPECT_EQ(LimiteDescuentoOperador(q, "jefe"), Currency::FromInt(30));
  EXPECT_EQ(LimiteDescuentoOperador(q, "sintope"), Currency::FromInt(100));
  EXPECT_EQ(LimiteDescuentoOperador(q, "nadie"), Currency::FromInt(100));
  EXPECT_EQ(q.FieldByName("id").AsString(), "o3");  // the grid's row stays
}

TEST_F(OperadoresTablasTest, PermisosDelRolDelOperador) {
  CrearOperadores();
  LocalPOS.lastuser = "cajero@empresa";
  Sql("INSERT INTO Permisosxrol (id, idempresa, idrol, spermiso, bpermitido, idtabla, bpuedeeditar, bpuedeagregar, "
      "bpuedeeliminar, deletedon) VALUES "
      "('p1', 'e', 'R1', 'actVerVentas', 'F', NULL, NULL, NULL, NULL, NULL), "
      "('p2', 'e', 'R1', 'actVerCajas', 'F', NULL, NULL, NULL, NULL, '2026-01-01'), "
      "('p3', 'e', 'R1', 'actStock', 'T', NULL, NULL, NULL, NULL, NULL), "
      "('p4', 'e', 'R1', 'Cierra_Caja', NULL, NULL, NULL, NULL, NULL, NULL), "
      "('p5', 'e', 'R1', NULL, NULL, 'Productos', 'F', 'T', 'F', NULL), "
      "('p6', 'e', 'R1', NULL, NULL, 'Clientes', 'T', 'F', NULL, NULL), "
      "('p7', 'e', 'R2', 'actInventario', 'F', 'Familias', 'F', 'F', 'F', NULL), "
      "('p8', 'e', 'R1', NULL, NULL, 'Registro', 'F', 'F', 'F', NULL), "
      "('p9', 'e', 'R1', 'actVerVentas', 'T', NULL, NULL, NULL, NULL, NULL)");
  const struct {
    const char* tabla;
    const char* accion;
    const char* permiso;
    bool esperado;
  } casos[] = {
      {"", "", "actVerVentas", false},  // the first row decides
      {"", "", "ACTVERVENTAS", false},
      {"", "", "actVerCajas", true},  // refused only by a deleted row
      {"", "", "actStock", true},
      {"", "", "Cierra_Caja", true},  // NULL grants
      {"", "", "actInventario", true},  // another role's row
      {"", "", "actConfigOpciones", true},
      {"productos", "INSERT", "", true},
      {"Productos", "UPDATE", "", false},
      {"Productos", "DELETE", "", false},
      {"Productos", "OTRA", "", false},
      {"Clientes", "INSERT", "", false},
      {"Clientes", "DELETE", "", true},
      {"Familias", "DELETE", "", true},
      {"Registro", "INSERT", "", true},
      {"' OR 1=1 --", "DELETE", "", true},
  };
  for (int version : {14, 13}) {
    LocalPOS.VersionDatos = version;
    for (const auto& c : casos) {
      std::string error;
      EXPECT_EQ(VerificarPermiso(c.tabla, c.accion, c.permiso, error), c.esperado || version < 14)
          << version << " " << c.tabla << " " << c.accion << " " << c.permiso;
      EXPECT_EQ(error, "");
    }
  }

  // The screens skip deleted rows too, and read only names beginning with "act".
  LocalPOS.VersionDatos = 14;
  std::vector<std::pair<std::string, bool>> acciones;
  for (const auto& p : PermisosDeAcciones()) acciones.emplace_back(p.sPermiso, p.Permitido);
  EXPECT_EQ(acciones, (std::vector<std::pair<std::string, bool>>{
                          {"actVerVentas", false}, {"actStock", true}, {"actVerVentas", true}}));
  LocalPOS.VersionDatos = 13;
  EXPECT_TRUE(PermisosDeAcciones().empty());

  // A role without rows may do everything.
  LocalPOS.VersionDatos = 14;
  Sql("DELETE FROM Permisosxrol WHERE idrol = 'R1'");
  std::string error;
  EXPECT_TRUE(VerificarPermiso("", "", "actVerVentas", error));
  EXPECT_TRUE(VerificarPermiso("Productos", "DELETE", "", error));

  // A read that fails never grants: it raises and says why.
  Sql("DROP TABLE Permisosxrol");
  try {
    VerificarPermiso("Productos", "DELETE", "", error);
    ADD_FAILURE() << "no lanzo";
  } catch (const Exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Error al verficar permiso desde FS: ")) << e.what();
  }
  EXPECT_FALSE(error.empty());
}

TEST_F(OperadoresTablasTest, InsertarRegistroSegunVersionDeDatos) {
  CrearTabla<TRegistro>();
  EnlacesCore.EscritorRegistro = EscribirFilaRegistro;
  LocalPOS.idEmpresa = "e1";
  LocalPOS.idPV = "3";
  LocalPOS.lastuser = "cajero";
  LocalPOS.NombreEquipo = LocalPOS.NombreDispositivo = "caja1";
  LocalPOS.Plataforma = "Linux-x86_64";
  LocalPOS.VersionPrograma = "2.1";
  LocalPOS.VersionSistema = "Linux - Debian";
  LocalPOS.InicioSistema = 0;
  LocalPOS.InicioPrograma = 46000.5;
  LocalPOS.MemoriaTotal = int64_t{8 * 1024 * 1024 + 1023};
  LocalPOS.MemoriaLibre = int64_t{2048};
  LocalPOS.AlmacenamientoTotal = int64_t{10240};
  LocalPOS.AlmacenamientoLibre = int64_t{5120};
  LocalPOS.TemperaturaCPU = 0.0;
  LocalPOS.TemperaturaPromedio = -1.0;
  LocalPOS.UsoCPU = 0.25;
  LocalPOS.UsoCPUPromedio = 0.125;

  const std::string telemetria =
      "coalesce(ssistemaoperativo, finicioapp, imemoriatotal, imemorialibre, rcpuloadactual, rcpuloadpromedio, "
      "ialmacenamientototal, ialmacenamientolibre)";
  const struct {
    int version;
    const char* idpv;
    const char* telemetria;
  } casos[] = {{0, "", ""}, {1, "3.0", ""}, {3, "3.0", ""}, {4, "3.0", ""}, {5, "3.0", "Linux - Debian"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.version);
    LocalPOS.VersionDatos = c.version;
    Sql("DELETE FROM Registro");
    ASSERT_TRUE(InsertarRegistro(99, "Cambio de hora, la fecha esta mal O'Brien"));
    EXPECT_EQ(Valor("SELECT message FROM Registro"), "Cambio de hora, la fecha esta mal O'Brien");
    EXPECT_EQ(Valor("SELECT idempresa || '|' || code || '|' || shostname || '|' || sinstancia || '|' || sos || '|' "
                    "|| sversion || '|' || (insertedon IS NULL) || (updatedon IS NULL) FROM Registro"),
              "e1|99.0|caja1|caja1|Linux-x86_64|2.1|11");
    EXPECT_EQ(Valor("SELECT idpv FROM Registro"), c.idpv);
    EXPECT_EQ(Valor("SELECT " + telemetria + " FROM Registro"), c.telemetria);
  }
  // Version 5: no sensor leaves both temperatures NULL while the rest is filled.
  EXPECT_EQ(Valor("SELECT (finicioos IS NULL) || (rtemperaturaactual IS NULL) || (rtemperaturapromedio IS NULL) "
                  "|| '|' || imemoriatotal || '|' || imemorialibre || '|' || ialmacenamientototal || '|' || "
                  "ialmacenamientolibre || '|' || rcpuloadactual || '|' || rcpuloadpromedio FROM Registro"),
            "111|8192.0|2.0|10.0|5.0|25.0|12.5");
  // The table's own record reads the row back.
  const auto r = LeerFila<TRegistro>("SELECT * FROM Registro");
  EXPECT_EQ(r.code.Value(), 99);
  EXPECT_EQ(r.idpv.Value(), 3);
  EXPECT_EQ(r.rcpuloadactual.Value(), Currency::FromInt(25));
}

TEST_F(OperadoresTablasTest, PurgaConservaLosMasNuevosYLosLogins) {
  CrearTabla<TRegistro>();
  // 300 rows; 10 logins among the 100 oldest.
  for (int i = 0; i < 300; ++i)
    AgregarEvento("r" + std::to_string(i), i < 100 && i % 10 == 0 ? 1 : 5,
                  i < 100 && i % 10 == 0 ? (i % 20 ? "Logout" : "Login") : "m", i, false);
  PurgarRegistro();
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "210");
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE message IN ('Login', 'Logout')"), "10");
  EXPECT_EQ(Valor("SELECT min(rowid) FROM Registro WHERE message = 'm'"),
            Valor("SELECT rowid FROM Registro WHERE id = 'r100'"));

  // More logins than kept: at most 400 rows remain.
  for (int i = 0; i < 500; ++i) AgregarEvento("l" + std::to_string(i), 1, "Login", 1000 + 2 * i, false);
  for (int i = 0; i < 500; ++i) AgregarEvento("x" + std::to_string(i), 5, "m", 1001 + 2 * i, false);
  PurgarRegistro();
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "300");  // 200 newest (100 logins) + 100 more logins
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro WHERE message = 'Login'"), "200");

  // Without a company file the purge does nothing and raises nothing.
  dmConnection.ArchivoBaseDatos = "";
  PurgarRegistro();
  dmConnection.ArchivoBaseDatos = ruta_;
  EXPECT_EQ(Valor("SELECT count(*) FROM Registro"), "300");
}

}  // namespace
