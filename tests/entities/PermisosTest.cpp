// Role permissions: the check for a named operator, the actions of a form
// enabled or hidden by the role, and which operator rows count at all.
#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QObject>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/uContextoPOS.h"
#include "entities/TablasPrueba.h"
#include "entities/company/Operadores.h"
#include "entities/company/Permisosxrol.h"
#include "entities/company/uOperadores.h"
#include "entities/company/uPermisos.h"
#include "platform/Exception.h"
#include "support/AplicacionPrueba.h"

namespace {

class PermisosTest : public TablasConEventosPrueba {
 protected:
  void SetUp() override {
    TablasConEventosPrueba::SetUp();
    CrearTabla<TOperadores>();
    CrearTabla<TPermisosxrol>();
    // "cajero" has an older, deleted row with the role R2, which refuses
    // nothing; "baja" is inactive, "borrado" deleted; both hold a role that
    // refuses everything and a supervisor code.
    Sql("INSERT INTO Operadores (id,idempresa,soperador,sclave,semail,idrol,bactivo,rtopedescuento,"
        "icodigosupervisor,deletedon) VALUES "
        "('o0','e','cajero','x','c@x','R2','T',0,NULL,'2026-01-01T00:00:00.000Z'),"
        "('o1','e','cajero','x','c@x','R1','T',0,NULL,NULL),"
        "('o2','e','jefe','x','j@x','R2','T',0,1234,NULL),"
        "('o3','e','baja','x','b@x','R3','F',0,5555,NULL),"
        "('o4','e','borrado','x','d@x','R3','T',0,6666,'2026-01-01T00:00:00.000Z')");
    Sql("INSERT INTO Permisosxrol (id,idempresa,idrol,spermiso,bpermitido,idtabla,bpuedeeditar,bpuedeagregar,"
        "bpuedeeliminar,deletedon) VALUES "
        "('p1','e','R1',NULL,NULL,'Productos',NULL,'T','F',NULL),"
        "('p2','e','R1',NULL,NULL,'Clientes','T','T','T','2026-01-01T00:00:00.000Z'),"
        "('p3','e','R1',NULL,NULL,'Clientes','F','F','F',NULL),"
        "('p4','e','R1','ACTVERVENTAS','F',NULL,NULL,NULL,NULL,NULL),"
        "('p5','e','R1','actStock','T',NULL,NULL,NULL,NULL,NULL),"
        "('p6','e','R1','actInventario','F',NULL,NULL,NULL,NULL,'2026-01-01T00:00:00.000Z'),"
        "('p7','e','R1','Cierra_Caja','F',NULL,NULL,NULL,NULL,NULL),"
        "('p8','e','R3','actStock','F','Productos','F','F','F',NULL),"
        "('p9','e','R3','actConfigOpciones','F',NULL,NULL,NULL,NULL,NULL)");
    LocalPOS.lastuser = "cajero@empresa";
    LocalPOS.VersionDatos = 14;
  }
};

TEST_F(PermisosTest, PermisoDeUnOperadorDado) {
  const struct {
    const char* tabla;
    const char* accion;
    const char* permiso;
    const char* operador;
    bool esperado;
  } casos[] = {
      {"Productos", "DELETE", "", "cajero@empresa", false},
      {"Productos", "UPDATE", "", "cajero@empresa", true},  // NULL grants
      {"productos", "INSERT", "", "cajero", true},
      {"Clientes", "UPDATE", "", "cajero@otra", false},  // the deleted row that grants is skipped
      {"Registro", "DELETE", "", "baja@empresa", true},
      {"", "", "actVerVentas", "cajero@empresa", false},
      {"", "", "actInventario", "cajero@empresa", true},  // refused only by a deleted row
      {"Productos", "DELETE", "", "jefe@empresa", true},  // a role without rows
      // Inactive or deleted operator rows keep their role's refusals.
      {"Productos", "DELETE", "", "baja@empresa", false},
      {"Productos", "DELETE", "", "borrado@empresa", false},
      {"Productos", "DELETE", "", "nadie@empresa", true},  // no operator row
      {"' OR 1=1 --", "DELETE", "", "' OR 1=1 --", true},
  };
  for (int version : {14, 13}) {
    LocalPOS.VersionDatos = version;
    for (const auto& c : casos) {
      std::string error;
      EXPECT_EQ(VerificarPermiso(c.tabla, c.accion, c.permiso, c.operador, error), c.esperado || version < 14)
          << version << " " << c.tabla << " " << c.accion << " " << c.permiso << " " << c.operador;
      EXPECT_EQ(error, "");
    }
  }
  // The logged-in operator's check skips the deleted operator row as well.
  LocalPOS.VersionDatos = 14;
  std::string error;
  EXPECT_FALSE(VerificarPermiso("Clientes", "INSERT", "", error));
}

TEST_F(PermisosTest, PermisoDeUnOperadorDadoQueNoSePuedeLeer) {
  Sql("DROP TABLE Permisosxrol");
  std::string error;
  try {
    VerificarPermiso("Productos", "DELETE", "", "cajero@empresa", error);
    ADD_FAILURE() << "no lanzo";
  } catch (const Exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Error al verificar permiso desde FS: ")) << e.what();
    EXPECT_FALSE(error.empty());
    EXPECT_NE(std::string(e.what()).find(error), std::string::npos);
  }
  EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: VerificarPermiso/Productos/DELETE/ ERROR: "));
}

// The logged-in operator's check raises as well (with its own spelling) and
// logs what was asked; it never answers as if the read had worked.
TEST_F(PermisosTest, PermisoDelOperadorActualQueNoSePuedeLeer) {
  for (const char* tabla : {"Operadores", "Permisosxrol"}) {
    SCOPED_TRACE(tabla);
    Sql(std::string("DROP TABLE ") + tabla);
    const struct {
      const char* tabla;
      const char* accion;
      const char* permiso;
    } casos[] = {{"Clientes", "DELETE", ""}, {"", "", "actVerCajas"}};
    for (const auto& c : casos) {
      std::string error;
      try {
        VerificarPermiso(c.tabla, c.accion, c.permiso, error);
        ADD_FAILURE() << "no lanzo " << c.tabla << c.permiso;
        continue;
      } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Error al verficar permiso desde FS: " + error);
      }
      EXPECT_NE(error.find("no such table"), std::string::npos) << error;
      EXPECT_TRUE(AlgunaLineaCon("cajero@empresa: VerificarPermiso/" + std::string(c.tabla) + "/" + c.accion + "/" +
                                 c.permiso + " ERROR: " + error));
    }
  }
}

// An operator whose row is inactive (bactivo 'F' or NULL) or deleted may
// still be logged in, or be named by a client: his role's refusals hold for
// both checks and for the screens. Of several rows of one name the live one
// gives the role.
TEST_F(PermisosTest, ElRolRigeSeaCualSeaElEstadoDelOperador) {
  Sql("INSERT INTO Operadores (id,idempresa,soperador,sclave,semail,idrol,bactivo,rtopedescuento,deletedon) VALUES "
      "('i1','e','inactivo','x','i@x','R4','F',0,NULL),"
      "('i2','e','sinestado','x','s@x','R4',NULL,0,NULL),"
      "('i3','e','dadodebaja','x','d@x','R4','T',0,'2026-01-01T00:00:00.000Z'),"
      "('i4','e','cambiado','x','c@x','R4','T',0,'2026-01-01T00:00:00.000Z'),"
      "('i5','e','cambiado','x','c@x','R5','F',0,NULL)");
  Sql("INSERT INTO Permisosxrol (id,idempresa,idrol,spermiso,bpermitido,idtabla,bpuedeeditar,bpuedeagregar,"
      "bpuedeeliminar) VALUES ('q1','e','R4','actVerCajas','F',NULL,NULL,NULL,NULL),"
      "('q2','e','R4',NULL,NULL,'Clientes','T','T','F'),('q3','e','R5','actStock','F',NULL,NULL,NULL,NULL)");
  const struct {
    const char* tabla;
    const char* accion;
    const char* permiso;
    bool esperado;  // for inactivo, sinestado and dadodebaja
    bool cambiado;  // his live row's role R5 refuses only actStock
  } casos[] = {
      {"", "", "actVerCajas", false, true},
      {"Clientes", "DELETE", "", false, true},
      {"Clientes", "UPDATE", "", true, true},
      {"", "", "actStock", true, false},
  };
  for (const char* operador : {"inactivo", "sinestado", "dadodebaja", "cambiado"}) {
    const bool esCambiado = std::string(operador) == "cambiado";
    LocalPOS.lastuser = std::string(operador) + "@empresa";
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(operador) + " " + c.tabla + " " + c.accion + " " + c.permiso);
      const bool esperado = esCambiado ? c.cambiado : c.esperado;
      std::string error;
      EXPECT_EQ(VerificarPermiso(c.tabla, c.accion, c.permiso, error), esperado);
      EXPECT_EQ(VerificarPermiso(c.tabla, c.accion, c.permiso, LocalPOS.lastuser, error), esperado);
      EXPECT_EQ(error, "");
    }
    std::vector<std::pair<std::string, bool>> acciones;
    for (const auto& p : PermisosDeAcciones()) acciones.emplace_back(p.sPermiso, p.Permitido);
    EXPECT_EQ(acciones, (std::vector<std::pair<std::string, bool>>{
                            {esCambiado ? "actStock" : "actVerCajas", false}}))
        << operador;
  }
}

class AccionesDeFormulario : public PermisosTest {
 protected:
  // Actions need the GUI application object (offscreen in the tests).
  static void SetUpTestSuite() {
    if (QCoreApplication::instance() == nullptr) app_ = std::make_unique<AplicacionPrueba<QGuiApplication>>();
  }
  static void TearDownTestSuite() { app_.reset(); }
  static inline std::unique_ptr<QGuiApplication> app_;

  void SetUp() override {
    PermisosTest::SetUp();
    for (const char* nombre : {"actVerVentas", "actStock", "actInventario", "actConfigOpciones"}) {
      auto* a = new QAction(&formulario_);
      a->setObjectName(nombre);
      a->setText(nombre);
      a->setEnabled(nombre != std::string("actStock"));
      a->setVisible(nombre != std::string("actStock"));
    }
  }
  QAction* Accion(const char* nombre) { return formulario_.findChild<QAction*>(nombre); }
  void EsperarEstado(const char* nombre, bool activa) {
    EXPECT_EQ(Accion(nombre)->isEnabled(), activa) << nombre;
    EXPECT_EQ(Accion(nombre)->isVisible(), activa) << nombre;
  }
  QObject formulario_;
};

TEST_F(AccionesDeFormulario, ElRolHabilitaYOcultaAcciones) {
  AcomodarSeguridad<QAction>(formulario_);
  EsperarEstado("actVerVentas", false);  // named in capitals, refused
  EsperarEstado("actStock", true);       // granted: shown again
  EsperarEstado("actInventario", true);  // only a deleted row names it
  EsperarEstado("actConfigOpciones", true);
  EXPECT_EQ(Accion("actVerVentas")->text(), "actVerVentas");  // nothing else changes
}

// The main window's protected actions, each refused by a row of the role
// (names in any letter case), all end hidden and disabled.
TEST_F(AccionesDeFormulario, LasAccionesDeLaVentanaPrincipal) {
  const char* nombres[] = {"actVerVentas", "actConfigOpciones", "actInventario", "actStock", "actReimprimirTicket"};
  QObject ventana;
  for (const char* n : nombres) {
    auto* a = new QAction(&ventana);
    a->setObjectName(n);
    Sql("INSERT INTO Permisosxrol (id,idempresa,idrol,spermiso,bpermitido) VALUES ('" + std::string(n) + "','e','R2','" +
        QString(n).toLower().toStdString() + "','F')");
  }
  auto* libre = new QAction(&ventana);
  libre->setObjectName("actCobrar");
  LocalPOS.lastuser = "jefe@empresa";
  AcomodarSeguridad<QAction>(ventana);
  for (const char* n : nombres) {
    auto* a = ventana.findChild<QAction*>(n);
    EXPECT_FALSE(a->isEnabled()) << n;
    EXPECT_FALSE(a->isVisible()) << n;
  }
  EXPECT_TRUE(libre->isEnabled());
  EXPECT_TRUE(libre->isVisible());
}

TEST_F(AccionesDeFormulario, SinModeloDePermisosOSinRolNadaCambia) {
  LocalPOS.VersionDatos = 13;
  AcomodarSeguridad<QAction>(formulario_);
  EsperarEstado("actVerVentas", true);
  EsperarEstado("actStock", false);

  // A user name without an operator row has no role to apply.
  LocalPOS.VersionDatos = 14;
  LocalPOS.lastuser = "nadie@empresa";
  AcomodarSeguridad<QAction>(formulario_);
  EsperarEstado("actConfigOpciones", true);
  EsperarEstado("actVerVentas", true);
}

TEST_F(AccionesDeFormulario, UnaLecturaFallidaNoCambiaNada) {
  Sql("DROP TABLE Permisosxrol");
  try {
    AcomodarSeguridad<QAction>(formulario_);
    ADD_FAILURE() << "no lanzo";
  } catch (const Exception& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Error acomodar seguridad desde FS: ")) << e.what();
  }
  EsperarEstado("actVerVentas", true);
  EsperarEstado("actStock", false);
}

TEST_F(PermisosTest, CodigosDeSupervisorDeOperadoresVigentes) {
  const struct {
    const char* codigo;
    bool esperado;
  } casos[] = {{"1234", true}, {"01234", true}, {"5555", false}, {"6666", false}, {"0", false}, {"000", false},
               {"", false}};
  for (const auto& c : casos) EXPECT_EQ(EsCodigoSupervisor(c.codigo), c.esperado) << c.codigo;

  // Only live, active supervisors make the others ask for a code.
  EXPECT_TRUE(CalcularRequiereCodigoSupervisor());
  Sql("UPDATE Operadores SET bactivo = 'F' WHERE soperador = 'jefe'");
  EXPECT_FALSE(CalcularRequiereCodigoSupervisor());
  EXPECT_FALSE(EsCodigoSupervisor("1234"));
}

}  // namespace
