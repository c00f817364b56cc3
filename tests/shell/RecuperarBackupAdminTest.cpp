// The login's restore from backup: only the account's administrator, by the
// cloud when it answers and by the local operators when it cannot be
// reached, gets to the archives.
#include <QInputDialog>

#include <unistd.h>

#include <string>

#include "core/globales.h"
#include "platform/ArchivoPosix.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "dialogs/screens/uBackup.h"
#include "shell/ShellPrueba.h"
#include "shell/enlaces/uEnlacesClienteBackup.h"
#include "shell/enlaces/uEnlacesShell.h"
#include "shell/uVerificarOperador.h"
#include "shell/uLogin.h"
#include "entities/company/uOperadores.h"
#include "support/DialogosPrueba.h"

namespace {

class RecuperarBackupAdmin : public ShellPrueba {};

TEST_F(RecuperarBackupAdmin, SoloLaClaveDelAdministradorDeLaCuenta) {
  CopiarEmpresaDemo();
  Sql(SqlOperadoresRecreados());  // "cajero" logs in with "nueva"
  ApuntarA(NubeInalcanzable());
  // As the login's restore leaves it: the typed account's database.
  CuentaActual = "demo";
  dmConnection.ArchivoBaseDatos = ArchivoBaseDeCuenta("demo");
  struct Caso {
    const char* clave;
    bool aceptada;
  };
  const Caso sinNube[] = {{"admin", true}, {"otra", false}, {"nueva", false}, {"", false}};
  for (const Caso& c : sinNube) EXPECT_EQ(AdministradorVerificado("demo", c.clave), c.aceptada) << c.clave;
  EXPECT_FALSE(AdministradorVerificado("../demo", "admin"));

  // The cloud decides when it answers, whatever the local digest says.
  Sql("UPDATE Operadores SET sClave = '" + DigestoClave("mala") + "' WHERE sOperador = 'admin'");
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  EXPECT_FALSE(AdministradorVerificado("demo", "mala"));
  // The check leaves the session as it found it: the admin's password never
  // becomes the last login (which "remember password" would save).
  LocalPOS.lastuser = "cajero@demo";
  LocalPOS.lastpass = "clave-del-cajero";
  EXPECT_TRUE(AdministradorVerificado("demo", "admin"));
  EXPECT_EQ(LocalPOS.lastuser, "cajero@demo");
  EXPECT_EQ(LocalPOS.lastpass, "clave-del-cajero");
  LiberarConexionGlobal();
  CuentaActual = "";
  dmConnection.ArchivoBaseDatos = "";
}

TEST_F(RecuperarBackupAdmin, LaPuertaDelLoginPideLaClaveAntesDeListar) {
  CopiarEmpresaDemo();
  ApuntarA(NubeInalcanzable());
  EnlacesShell.RecuperarBackup = RecuperarBackupComoAdministrador;
  TfrmLogin f;
  f.edtUsuario->Edit->setText("cajero@demo");
  int listados = 0;
  const auto clave = [](const char* texto) {
    AlAbrirseDialogoDe<QInputDialog>([texto](QInputDialog& d) {
      d.setTextValue(texto);
      d.accept();
    });
  };
  clave("otra");
  f.imgRestoreClick();
  EXPECT_TRUE(AlgunaCaja("Error|Solo el administrador de la cuenta puede recuperar un backup"));
  // Only the admin's accepted password seals the key the account's
  // archives carry to another computer.
  const std::string sellada = ObtenerDirectorioApp() + "demo_clave.json";
  ::unlink(sellada.c_str());
  clave("otra");
  f.imgRestoreClick();
  EXPECT_FALSE(Existe(sellada));
  clave("admin");
  AlAbrirseDialogoDe<TfrmRecuperarBackup>([&listados](TfrmRecuperarBackup& r) {
    ++listados;
    EXPECT_EQ(r.lblRealm->text().toStdString(), "Recuperar desde backup para empresa: demo");
    r.actCancelar->trigger();
  });
  f.imgRestoreClick();
  EXPECT_EQ(listados, 1);
  EXPECT_TRUE(Existe(sellada));
  EXPECT_EQ(CuentaActual.Get(), "");
}

}  // namespace
