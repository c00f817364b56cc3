// The support doors of the login's status bar: the wipe moves only the typed
// account's files aside into a dated folder, and only once the account
// admin's password is verified (by the cloud, or by the local operators when
// the cloud cannot be reached); both doors refuse an account name that may
// not name files.
#include <filesystem>
#include <fstream>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesShell.h"
#include "shell/uLogin.h"

namespace fs = std::filesystem;

namespace {

class PuertasSoporte : public ShellPrueba {
 protected:
  void Crear(const std::string& nombre) { std::ofstream(ObtenerDirectorioApp() + nombre) << nombre; }
  bool Esta(const std::string& nombre) { return fs::exists(ObtenerDirectorioApp() + nombre); }
  // The folders the wipe made.
  std::vector<fs::path> Apartados() {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(ObtenerDirectorioApp()))
      if (e.is_directory() && e.path().filename().string().rfind("limpieza_", 0) == 0) r.push_back(e.path());
    return r;
  }
};

TEST_F(PuertasSoporte, LimpiarApartaSoloLosArchivosDeLaCuentaEscrita) {
  for (const char* n : {"demo", "demo-wal", "demo-shm", "demo.bak", "demo_listas.json", "demo_pp.json", "otra",
                        "otra-wal", "otra_listas.json", "demo2", "demo.lck"})
    Crear(n);
  int preguntas = 0;
  std::string confirmacion = "confirmo ";
  EnlacesShell.Lavarropas = [&] {
    ++preguntas;
    return TRespuestaLavarropas{1, confirmacion, false};
  };
  // The cloud checks the admin's password.
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  TfrmLogin f;
  f.edtUsuario->Edit->setText("cajero@Demo");
  f.edtPassword->Edit->setText("admin");
  const std::string cuentaAntes = CuentaActual.Get(), baseAntes = dmConnection.ArchivoBaseDatos.Get();
  f.imgWipeDataClick();
  EXPECT_EQ(preguntas, 1);
  EXPECT_TRUE(AlgunaCaja("|Se Limpiaron los datos correctamente."));
  const auto apartados = Apartados();
  ASSERT_EQ(apartados.size(), 1u);
  EXPECT_TRUE(fs::exists(apartados[0] / "demo"));
  for (const char* n : {"demo", "demo-wal", "demo-shm", "demo.bak"}) EXPECT_FALSE(Esta(n)) << n;
  // Its settings side files stay without "Borrar Configuración"; other
  // accounts, look-alike names, the lock and config.json are not touched.
  for (const char* n :
       {"demo_listas.json", "demo_pp.json", "otra", "otra-wal", "otra_listas.json", "demo2", "demo.lck", "config.json"})
    EXPECT_TRUE(Esta(n)) << n;

  // Another word than CONFIRMO moves nothing.
  Crear("demo");
  confirmacion = "confirmar";
  f.imgWipeDataClick();
  EXPECT_TRUE(Esta("demo"));
  EXPECT_EQ(Apartados().size(), 1u);
  // The login's session state is as it was before the check.
  EXPECT_EQ(CuentaActual.Get(), cuentaAntes);
  EXPECT_EQ(dmConnection.ArchivoBaseDatos.Get(), baseAntes);
}

TEST_F(PuertasSoporte, SinLaClaveDelAdminNoSeApartaNada) {
  Crear("demo");
  int preguntas = 0;
  EnlacesShell.Lavarropas = [&] {
    ++preguntas;
    return TRespuestaLavarropas{1, "CONFIRMO", true};
  };
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  TfrmLogin f;
  f.edtUsuario->Edit->setText("admin@demo");
  // No password typed: the box is not even shown.
  f.imgWipeDataClick();
  EXPECT_EQ(preguntas, 0);
  EXPECT_TRUE(AlgunaCaja("Error|Ingrese la contraseña del usuario admin de la cuenta para limpiar sus datos."));
  // A password the cloud refuses: nothing moves, whatever the word.
  f.edtPassword->Edit->setText("otra");
  f.imgWipeDataClick();
  EXPECT_EQ(preguntas, 1);
  EXPECT_TRUE(
      AlgunaCaja("Error|La contraseña del usuario admin de la cuenta no es correcta; no se limpió ningún dato."));
  EXPECT_TRUE(Esta("demo"));
  EXPECT_TRUE(Apartados().empty());
}

TEST_F(PuertasSoporte, SinNubeDecidenLosOperadoresLocales) {
  CopiarEmpresaDemo();
  ApuntarA(NubeInalcanzable());
  EnlacesShell.Lavarropas = [] { return TRespuestaLavarropas{1, "CONFIRMO", false}; };
  TfrmLogin f;
  f.edtUsuario->Edit->setText("admin@demo");
  f.edtPassword->Edit->setText("mala");
  f.imgWipeDataClick();
  EXPECT_TRUE(Esta("demo"));
  EXPECT_TRUE(Apartados().empty());
  f.edtPassword->Edit->setText("admin");
  f.imgWipeDataClick();
  EXPECT_TRUE(AlgunaCaja("|Se Limpiaron los datos correctamente."));
  EXPECT_FALSE(Esta("demo"));
  ASSERT_EQ(Apartados().size(), 1u);
  EXPECT_TRUE(fs::exists(Apartados()[0] / "demo"));
}

TEST_F(PuertasSoporte, LasPuertasRechazanUnaCuentaQueNoNombraArchivos) {
  int lavados = 0, restaurados = 0;
  EnlacesShell.Lavarropas = [&] {
    ++lavados;
    return TRespuestaLavarropas{1, "CONFIRMO", true};
  };
  std::string cuentaRestaurada;
  EnlacesShell.RecuperarBackup = [&] {
    ++restaurados;
    cuentaRestaurada = CuentaActual.Get();
  };
  TfrmLogin f;
  for (const char* usuario : {"admin@../otra", "admin@.config", "admin", "admin@a b"}) {
    f.edtUsuario->Edit->setText(usuario);
    f.imgWipeDataClick();
    f.imgRestoreClick();
  }
  EXPECT_EQ(lavados, 0);
  EXPECT_EQ(restaurados, 0);
  EXPECT_TRUE(Apartados().empty());

  // A valid account: the restore works on that account, and the session has
  // no account once the dialog is gone.
  f.edtUsuario->Edit->setText("admin@Demo");
  f.imgRestoreClick();
  EXPECT_EQ(restaurados, 1);
  EXPECT_EQ(cuentaRestaurada, "demo");
  EXPECT_EQ(CuentaActual.Get(), "");
  EXPECT_EQ(dmConnection.ArchivoBaseDatos.Get(), "");
}

}  // namespace
