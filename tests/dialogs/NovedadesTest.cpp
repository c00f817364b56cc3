#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/uNovedades.h"

TEST(Novedades, LasVersionesSeComparanPorSusNumeros) {
  struct Caso {
    const char* a;
    const char* b;
    int signo;
  };
  const std::vector<Caso> casos = {
      {"1.10.0", "1.9.0", 1},  // a text comparison would call it older
      {"1.9.0", "1.10.0", -1},
      {"1.2", "1.2.0", 0},      // a missing part counts as 0
      {"1.2.0.1", "1.2", 1},
      {"0.1.0.0", "0.1.0.0", 0},
      {"2.0", "", 1},           // nothing shown yet: any version is newer
      {"1.0-beta", "1.0-alfa", 1},  // a part that is no number: as text
  };
  for (const auto& c : casos) {
    const int r = CompararVersiones(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.signo) << c.a << " / " << c.b;
  }
}

// ---------------------------------------------------------------------------
// The change list shown through MostrarNovedades.

#include <QApplication>
#include <filesystem>

#include "core/uContextoPOS.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uChangeLog.h"
#include <QTimer>
#include "support/TestUtil.h"

namespace {

class ListaDeCambios : public testing::Test {
 protected:
  void SetUp() override {
    CarpetaNovedades = CarpetaDePrueba() + "/recursos/";
    std::filesystem::create_directories(CarpetaNovedades);
    EscribirArchivo(ArchivoNovedades(), "Versión 1.10.0\n- Novedad\n");
    version_ = LocalPOS.VersionPrograma;
    mostrada_ = LocalPOS.ChangeLog;
  }
  void TearDown() override {
    CarpetaNovedades.clear();
    LocalPOS.VersionPrograma = version_;
    LocalPOS.ChangeLog = mostrada_;
  }
  // Calls MostrarNovedades; the memo's text when the list came up ("" when
  // not), closed with its "OK".
  std::string Mostrar(bool forzar) {
    std::string texto;
    bool mostrada = false;
    QTimer espera;
    espera.setInterval(5);
    QObject::connect(&espera, &QTimer::timeout, [&] {
      auto* f = qobject_cast<TfrmChangeLog*>(QApplication::activeModalWidget());
      if (!f || !f->isVisible()) return;
      espera.stop();
      mostrada = true;
      texto = f->ChangeLog->toPlainText().toStdString();
      EXPECT_TRUE(f->ChangeLog->isReadOnly());
      EXPECT_EQ(f->windowTitle().toStdString(), "Lista de Cambios");
      EXPECT_EQ(f->Footer->Guardar->text().toStdString(), "OK");
      f->Footer->Guardar->click();
    });
    espera.start();
    EXPECT_EQ(MostrarNovedades(forzar), mostrada);
    return texto;
  }
  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
  std::string version_, mostrada_;
};

TEST_F(ListaDeCambios, SeMuestraUnaVezTrasSubirLaVersion) {
  LocalPOS.VersionPrograma = "1.10.0";
  LocalPOS.ChangeLog = "1.9.0";
  EXPECT_EQ(Mostrar(false), "Versión 1.10.0\n- Novedad\n");
  EXPECT_EQ(LocalPOS.ChangeLog, "1.10.0");
  EXPECT_EQ(Mostrar(false), "");
}

TEST_F(ListaDeCambios, ConLaVersionYaMostradaSoloElComando) {
  LocalPOS.VersionPrograma = "1.10.0";
  LocalPOS.ChangeLog = "1.10.0";
  EXPECT_EQ(Mostrar(false), "");
  EXPECT_EQ(Mostrar(true), "Versión 1.10.0\n- Novedad\n");
}

// Without the file the start shows nothing, and the command shows the list
// saying the file is missing (a command never stays silent).
TEST_F(ListaDeCambios, SinArchivoNadaAlIniciarYElComandoLoDice) {
  std::filesystem::remove(ArchivoNovedades());
  LocalPOS.VersionPrograma = "2.0";
  LocalPOS.ChangeLog = "1.0";
  EXPECT_EQ(Mostrar(false), "");
  EXPECT_EQ(Mostrar(true), "No se encuentra el archivo de cambios.");
}

TEST_F(ListaDeCambios, ElArchivoQueFaltaAlMostrarseSeDice) {
  TfrmChangeLog f;
  std::filesystem::remove(ArchivoNovedades());
  f.show();
  EXPECT_EQ(f.ChangeLog->toPlainText().toStdString(), "No se encuentra el archivo de cambios.");
  EXPECT_EQ(f.Header->Caption(), "LISTA DE CAMBIOS");
}

}  // namespace
