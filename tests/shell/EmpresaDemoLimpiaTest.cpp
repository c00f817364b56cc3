// A fresh demo company, logged into against the cloud stand-in, opens its
// main window without any schema notice: no message box about a column that
// could not be added, and no log line about a table whose structure the
// cloud could not give; no error line on the terminal at all.
#include <QCoreApplication>

#include <string>

#include "core/uContextoPOS.h"
#include "data/uEnlacesDatos.h"
#include "data/uTablasLocales.h"
#include "platform/TkbmMemTable.h"
#include "shell/ShellPrueba.h"
#include "shell/ventana/uMain.h"

namespace {

struct Caso {
  const char* nombre;
  bool sinModeloRenglones;  // the cloud cannot give the sale lines' model
};

class EmpresaDemoLimpia : public ShellPrueba, public testing::WithParamInterface<Caso> {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    EmpresaDemoConNube();
    // The schema upkeep's plain notice, recorded with the other boxes rather
    // than shown: a notice fails the test instead of waiting for a click.
    EnlacesDatos.AvisoSimple = [this](const std::string& texto) { cajas_.push_back("aviso|" + texto); };
  }
};

TEST_P(EmpresaDemoLimpia, LaPrimeraVentanaNoAvisaNiRegistraFallasDeEsquema) {
  const Caso caso = GetParam();
  {
    if (caso.sinModeloRenglones) nube_->Modelo("Renglones", nullptr);
    ASSERT_NO_FATAL_FAILURE(EntrarDemo());
    ASSERT_FALSE(ExisteTabla("Renglones"));
    cajas_.clear();
    testing::internal::CaptureStdout();
    std::string salida;
    {
      TfrmMain v;
      v.MostrarLogin();
      QCoreApplication::processEvents();
      salida = testing::internal::GetCapturedStdout();
      EXPECT_EQ(v.PasoSplashAlcanzado, 30);
      EXPECT_TRUE(v.Inicializado);
      // The sale lines have their table either way.
      TkbmMemTable* renglones = v.TablaEnMemoria("tblRenglones");
      ASSERT_NE(renglones, nullptr);
      EXPECT_NE(renglones->FindField("rValorPercepIVA"), nullptr);

      // The web applications' table came from the cloud's model (the demo
      // company has none, so its buttons stay hidden).
      TkbmMemTable* apps = v.TablaEnMemoria("WebApps");
      ASSERT_NE(apps, nullptr);
      EXPECT_TRUE(apps->Active());
      EXPECT_NE(apps->FindField("sURL"), nullptr);
      EXPECT_EQ(apps->RecordCount(), 0);
    }

    for (const auto& c : cajas_) ADD_FAILURE() << "caja mostrada: " << c;
    for (const char* texto : {"No se pudo crear el campo", "No se puede obtener estructura de la tabla: WebApps",
                              "CreaEstructura/WebApps"})
      EXPECT_EQ(salida.find(texto), std::string::npos) << texto << "\n" << salida;
    // Not a single error line on the terminal: the sale lines' table, local
    // only, has nothing to download, and without its model the window's own
    // layout covers it.
    EXPECT_EQ(salida.find("ERROR:"), std::string::npos) << salida;

    EXPECT_TRUE(ExisteTabla("WebApps"));
    // With its model the sale lines' local table has the upkeep's columns;
    // without it there is no table, and nothing was added to thin air.
    EXPECT_EQ(ExisteTabla("Renglones"), !caso.sinModeloRenglones);
    if (!caso.sinModeloRenglones) {
      for (const char* campo : {"rValorPercepIVA", "rValorDGR", "rValorIVA", "sIDRenglonPadre", "bNoCategorizado"})
        EXPECT_TRUE(ExisteTablaCampo("Renglones", campo)) << campo;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Arranques, EmpresaDemoLimpia,
                         testing::Values(Caso{"NubeCompleta", false}, Caso{"SinModeloDeRenglones", true}),
                         [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

}  // namespace
