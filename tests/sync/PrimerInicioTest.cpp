// First start of an account against the cloud stand-in: the configuration
// row, the core tables and the session's branch, point of sale and depot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "data/BaseLocalPrueba.h"
#include "platform/ArchivoPosix.h"
#include "platform/TkbmMemTable.h"
#include "support/NubePrueba.h"
#include "sync/uEnlacesSincro.h"
#include "sync/uPrimerInicio.h"

namespace {

class PrimerInicioTest : public BaseLocalPrueba {
 protected:
  void SetUp() override {
    BaseLocalPrueba::SetUp();
    guardado_ = LocalPOS;
    nube_.ApuntarLocalPOS();
    EnlacesSincro.AvisoPrimerInicio = [this](const std::string& titulo, const std::string& texto) {
      avisos_.push_back(titulo + "|" + texto);
    };
  }
  void TearDown() override {
    EnlacesSincro.AvisoPrimerInicio = nullptr;
    EnlacesSincro.SelectorPuntoDeVenta = nullptr;
    LocalPOS = guardado_;
    BaseLocalPrueba::TearDown();
  }

  // Two points of sale of two branches offered by the cloud.
  void DosPuntosDeVenta() {
    nube_.Responder("GET", "Sucursales/TodosLosPuntoDeVenta$", 200,
                    R"([{"idEmpresa":"E1","idSucursal":7,"idPV":3,"sDescripcion":"Caja de la 7"},)"
                    R"({"idEmpresa":"E1","idSucursal":2,"idPV":5,"sDescripcion":"Caja de la 2"}])");
  }

  NubePrueba nube_;
  TrecPOS guardado_;
  std::vector<std::string> avisos_;
};

TEST_F(PrimerInicioTest, UnPuntoDeVentaSinElegir) {
  bool elegido = false;
  EnlacesSincro.SelectorPuntoDeVenta = [&](TkbmMemTable&) { return elegido = true; };
  ASSERT_TRUE(InicializarModelo());
  EXPECT_FALSE(elegido);
  EXPECT_TRUE(avisos_.empty());
  EXPECT_NE(LocalPOS.IdSucursalActual.Get(), -1);
  EXPECT_EQ(Valor("SELECT count(*) FROM Configuracion"), "1");
  EXPECT_EQ(Valor("SELECT idPV FROM Configuracion"), std::to_string(LocalPOS.IdPVActual).append(".0"));
  for (const char* tabla : {"Modelos", "Empresas", "PuntosVenta", "DepositoXPtoVta"})
    EXPECT_NE(Valor(std::string("SELECT count(*) FROM ") + tabla), "0") << tabla;
  // Every table but the four core ones is downloaded in full by the first pass.
  EXPECT_EQ(Valor("SELECT count(*) FROM Modelos WHERE idTabla NOT IN ('Modelos','Empresas','PuntosVenta',"
                  "'DepositoXPtoVta') AND UltimaModificacionDML<>''"),
            "0");
  EXPECT_FALSE(LocalPOS.ListaPVSucursal.Get().empty());
  // The rest of the model's tables arrive with the first synchronisation.
  EXPECT_FALSE(ElModeloEstaOK());
  // A second login reads the configuration and downloads nothing again.
  nube_.LimpiarPeticiones();
  ASSERT_TRUE(InicializarModelo());
  for (const auto& p : nube_.Peticiones()) ADD_FAILURE() << p["ruta"];
}

TEST_F(PrimerInicioTest, VariosPuntosDeVentaElegido) {
  DosPuntosDeVenta();
  std::vector<std::string> ofrecidos;
  EnlacesSincro.SelectorPuntoDeVenta = [&](TkbmMemTable& pv) {
    for (pv.First(); !pv.Eof(); pv.Next()) ofrecidos.push_back(pv.FieldByName("sDescripcion").AsString());
    return pv.Locate("idPV", {TValor::Real(3)});
  };
  ASSERT_TRUE(InicializarConfiguracion());
  EXPECT_EQ(ofrecidos, (std::vector<std::string>{"Caja de la 2", "Caja de la 7"}));  // sorted by branch
  EXPECT_EQ(LocalPOS.IdPVActual, 3);
  EXPECT_EQ(LocalPOS.IdSucursalActual.Get(), 7);
  EXPECT_EQ(Valor("SELECT idEmpresa || '/' || idSucursal || '/' || idPV FROM Configuracion"), "E1/7.0/3.0");
  EXPECT_EQ(SucursalInicializada(), 7);
  EXPECT_EQ(PuntoDeVentaInicializado(), 3);
  // Already configured: nothing more is written.
  EXPECT_FALSE(InicializarConfiguracion());
}

TEST_F(PrimerInicioTest, VariosPuntosDeVentaCancelado) {
  DosPuntosDeVenta();
  EnlacesSincro.SelectorPuntoDeVenta = [](TkbmMemTable&) { return false; };
  auto abierta = Abrir();  // keeps the -wal and -shm companions in place
  Sql(*abierta, "CREATE TABLE x (a)");
  ASSERT_TRUE(Existe(ruta_ + "-wal"));
  EXPECT_FALSE(InicializarModelo());
  for (const char* sufijo : {"", "-shm", "-wal"}) EXPECT_FALSE(Existe(ruta_ + sufijo)) << sufijo;
  EXPECT_EQ(CuentaActual.Get(), "");
}

TEST_F(PrimerInicioTest, SinPuntosDeVenta) {
  nube_.Responder("GET", "Sucursales/TodosLosPuntoDeVenta$", 200, "[]");
  EXPECT_FALSE(InicializarModelo());
  ASSERT_EQ(avisos_.size(), 1u);
  EXPECT_EQ(avisos_[0].rfind("Inicializar|", 0), 0u);
  EXPECT_EQ(Valor("SELECT count(*) FROM Configuracion"), "0");
}

// Values from the cloud are bound, never spliced into the statement.
TEST_F(PrimerInicioTest, ValoresDeLaNubeLigados) {
  nube_.Responder("GET", "Sucursales/TodosLosPuntoDeVenta$", 200,
                  R"([{"idEmpresa":"E1'); DROP TABLE Configuracion; --","idSucursal":1,"idPV":1,"sDescripcion":"x"}])");
  ASSERT_TRUE(InicializarConfiguracion());
  EXPECT_EQ(Valor("SELECT idEmpresa FROM Configuracion"), "E1'); DROP TABLE Configuracion; --");
}

}  // namespace
