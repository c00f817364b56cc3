// "Descargar Browser": the package in the data folder unpacked into the
// user's browser folder only when its SHA-256 is the expected one and every
// entry stays inside; the dialog's states for each outcome, and the browser
// found afterwards where the launcher looks.
#include <gtest/gtest.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/globales.h"
#include "core/uArchivos.h"
#include "dialogs/TemaMantenimientoPrueba.h"
#include "dialogs/screens/uDescargarBrowser.h"
#include "dialogs/uPaqueteNavegador.h"
#include "support/TestUtil.h"
#include "ui/uEscritorio.h"

namespace {

namespace fs = std::filesystem;

// The expected hash and the unpacking limit are globals that the cases change, so the fixture
// saves them and puts them back. It also creates the data folder, where the tests write the
// package.
class DescargarBrowser : public testing::Test {
 protected:
  void SetUp() override {
    shaPrevio_ = Sha256PaqueteNavegador;
    limitePrevio_ = LimiteDescompresionNavegador;
    fs::create_directories(ObtenerDirectorioApp());
  }
  void TearDown() override {
    Sha256PaqueteNavegador = shaPrevio_;
    LimiteDescompresionNavegador = limitePrevio_;
  }
  // A zip made by Python's zipfile: each entry (name, text) as given.
  static void Zip(const std::string& destino, const std::string& entradas) {
    // The entries are Python source placed inside a list, so a case can use expressions such as
    // 'x' * 4096.
    const std::string guion = CarpetaDePrueba() + "/zip.py";
    // The stream is a temporary that closes at the end of the statement, so the script is complete
    // on disk before python3 reads it.
    std::ofstream(guion) << "import sys, zipfile\n"
                            "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                            "    for n, t in [" + entradas + "]:\n"
                            "        z.writestr(n, t)\n";
    ASSERT_EQ(std::system(("python3 '" + guion + "' '" + destino + "'").c_str()), 0);
  }
  // Runs the dialog to its end; the button's caption and the status.
  struct Fin {
    bool Descargado;
    std::string Estado, Boton;
    bool BotonHabilitado;
    int Resultado;
  };
  static Fin Descargar() {
    TfrmDescargarBrowser f;
    f.show();
    EXPECT_EQ(f.lblStatus->text().toStdString(), "Haga clic en el botón Descargar para comenzar la descarga.");
    QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
    // The button is off from the click until the outcome, so a second download cannot be started
    // on top of the first.
    EXPECT_FALSE(f.btnAceptar->isEnabled());
    // Any change of the text ends the wait, whether success or error; the outcome is judged by the
    // caller.
    EXPECT_TRUE(Esperar([&] { return f.lblStatus->text() != "Descargando..."; }, std::chrono::seconds(20), true));
    // Everything is copied before the last click, which closes the dialog; the result is filled in
    // afterwards.
    Fin r{f.Descargado, f.lblStatus->text().toStdString(), f.btnAceptar->text().toStdString(),
          f.btnAceptar->isEnabled(), 0};
    // The main button comes back only after a success, and then it closes the dialog with 1. After
    // an error Cancel is the way out and gives 2.
    if (f.btnAceptar->isEnabled())
      QTest::mouseClick(f.btnAceptar, Qt::LeftButton);
    else
      QTest::mouseClick(f.btnCancelar, Qt::LeftButton);
    r.Resultado = f.result();
    return r;
  }
  static bool Desempaquetado() {
    // The error_code overloads report an absent folder as false instead of throwing, and emptiness
    // is asked only when the folder exists.
    std::error_code ec;
    return fs::exists(CarpetaNavegadorUsuario(), ec) && !fs::is_empty(CarpetaNavegadorUsuario(), ec);
  }

  AplicacionPrueba<QApplication> app_;
  TemaPrueba tema_;
  std::string shaPrevio_;
  int64_t limitePrevio_ = 0;
};

TEST_F(DescargarBrowser, LosPaquetesMalosNoSeDesempaquetan) {
  const std::string paquete = ArchivoPaqueteNavegador();
  const std::string fuera = ObtenerDirectorioApp() + "fuera.txt";
  struct Caso {
    const char* nombre;
    std::string entradas;  // "" = no package
    bool danado;
    bool huellaPropia;     // the expected hash is the package's own
    int64_t limite;
  };
  // Each case is meant to fail for one reason. Where the hash is the package's own, that check
  // passes and the refusal must come from unpacking: the damaged data, the entry that leaves the
  // folder, or the 4096 bytes against a limit of 1000. In "sale de la carpeta" the first entry is
  // valid, so it also shows that nothing is left half unpacked.
  const Caso casos[] = {
      {"sin paquete", "", false, true, int64_t{1} << 30},
      {"dañado", "('kestrova-browser', '#!/bin/sh\\n')", true, true, int64_t{1} << 30},
      {"otra huella", "('kestrova-browser', '#!/bin/sh\\n')", false, false, int64_t{1} << 30},
      {"sale de la carpeta", "('kestrova-browser', 'x'), ('../fuera.txt', 'malo')", false, true, int64_t{1} << 30},
      {"absoluta", "('/tmp/h93-absoluta.txt', 'malo')", false, true, int64_t{1} << 30},
      {"demasiado grande", "('kestrova-browser', 'x' * 4096)", false, true, 1000},
  };
  for (const Caso& c : casos) {
    // Clears what the previous case may have left, so that each one starts without a package or a
    // browser folder.
    fs::remove(paquete);
    fs::remove_all(CarpetaNavegadorUsuario());
    if (!c.entradas.empty()) Zip(paquete, c.entradas);
    if (c.danado) {
      std::fstream f(paquete, std::ios::in | std::ios::out | std::ios::binary);
      // Overwrites bytes from the middle of the file.
      f.seekp(static_cast<std::streamoff>(fs::file_size(paquete) / 2));
      f << "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
    }
    // Computed after the damage, so a damaged package still matches its expected hash. The other
    // value has the 64 digits of a SHA-256 but belongs to no package used here.
    Sha256PaqueteNavegador = c.huellaPropia ? Sha256DeArchivo(paquete) : std::string(64, '0');
    LimiteDescompresionNavegador = c.limite;
    const Fin r = Descargar();
    EXPECT_FALSE(r.Descargado) << c.nombre;
    EXPECT_EQ(r.Estado, "Error al descargar") << c.nombre;
    EXPECT_FALSE(r.BotonHabilitado) << c.nombre;
    EXPECT_EQ(r.Resultado, 2) << c.nombre;
    EXPECT_FALSE(Desempaquetado()) << c.nombre;
    EXPECT_FALSE(fs::exists(fuera)) << c.nombre;
    EXPECT_FALSE(fs::exists("/tmp/h93-absoluta.txt")) << c.nombre;
    // A refused package must not leave this name behind in the data folder either.
    EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "browser.nuevo")) << c.nombre;
  }
}

TEST_F(DescargarBrowser, UnPaqueteBuenoDejaElNavegadorListo) {
  // Nothing may be found beforehand, or the last checks could pass without any unpacking.
  ASSERT_TRUE(UbicarNavegadorJuntoAlPrograma().Ruta.empty());
  // The second entry sits in a subfolder, which the unpacking has to create.
  Zip(ArchivoPaqueteNavegador(), "('kestrova-browser', '#!/bin/sh\\nexit 0\\n'), ('lib/datos.bin', 'abc')");
  Sha256PaqueteNavegador = Sha256DeArchivo(ArchivoPaqueteNavegador());
  const Fin r = Descargar();
  EXPECT_TRUE(r.Descargado);
  EXPECT_EQ(r.Estado, "Se ha descargado correctamente.");
  EXPECT_EQ(r.Boton, "Salir");
  EXPECT_EQ(r.Resultado, 1);
  EXPECT_EQ(UbicarNavegadorJuntoAlPrograma().Ruta, CarpetaNavegadorUsuario() + "kestrova-browser");
  std::ifstream datos(CarpetaNavegadorUsuario() + "lib/datos.bin");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(datos), {}), "abc");
}

}  // namespace
