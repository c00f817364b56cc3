// The login against the cloud stand-in, offscreen: the first start of an
// empty data folder, the cloud's word over the local table, the offline
// login, the counted failures with their doubling waits, the login log, and
// a second copy of the same account.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QTest>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uUnicaInstancia.h"
#include "data/uConexion.h"
#include "data/uConsultas.h"
#include "entities/company/uOperadores.h"
#include "shell/ShellPrueba.h"
#include "shell/uArranque.h"
#include "shell/uLogin.h"
#include "shell/uVerificarOperador.h"

namespace fs = std::filesystem;

namespace {

class Login : public ShellPrueba {
 protected:
  // The waits of the form, recorded instead of run: ms of each wait started
  // and the pending ends.
  void Reloj(TfrmLogin& f) {
    f.TimerEntrarEnabled->Temporizador = [this](int32_t ms, std::function<void()> fin) {
      esperas_.push_back(ms);
      finales_.push_back(std::move(fin));
    };
  }
  void PasarEspera() {
    ASSERT_FALSE(finales_.empty());
    auto fin = std::move(finales_.front());
    finales_.erase(finales_.begin());
    fin();
  }
  std::string LeerArchivo(const std::string& ruta) {
    std::ifstream f(ruta);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The "Login" events of the demo company's database.
  int Logins() {
    const std::string antes = dmConnection.ArchivoBaseDatos.Get();
    dmConnection.CargarLibreria();
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "demo";
    const int n = ObtenerValorTablaInt("count(*)", "Registro", "Code = 1 AND Message = 'Login'");
    dmConnection.ArchivoBaseDatos = antes;
    return n;
  }
  std::vector<int32_t> esperas_;
  std::vector<std::function<void()>> finales_;
};

TEST_F(Login, BaseVaciaSoloAdminLaInicializaConLaNube) {
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  TfrmLogin f;
  Reloj(f);
  // Another user than "admin": the message, and the attempt counts.
  Entrar(f, "cajero@demo", "admin");
  EXPECT_TRUE(
      AlgunaCaja("Información|Para inicializar la base de datos, se requiere iniciar sesión con el usuario "
                 "\"admin\" de su empresa."));
  EXPECT_EQ(f.FallosLogin(), 1);
  EXPECT_EQ(f.result(), 0);
  EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "demo"));
  PasarEspera();

  // "admin", the cloud accepting: the first synchronisation fills the new
  // database and the form closes with 1 once it has ended.
  Entrar(f, "admin@Demo", "admin");
  EXPECT_NE(f.HiloSincro(), nullptr);
  EXPECT_FALSE(f.btnEntrar->isEnabled());
  ASSERT_EQ(EsperarResultado(f), 1);
  EXPECT_FALSE(AlgunaCaja("Error al inicializar."));
  EXPECT_EQ(dmConnection.ArchivoBaseDatos.Get(), ObtenerDirectorioApp() + "demo");
  EXPECT_EQ(LocalPOS.lastuser, "admin@Demo");
  EXPECT_TRUE(fs::exists(ObtenerDirectorioApp() + "demo.lck"));
  EXPECT_EQ(ObtenerValorTablaInt("count(*)", "Registro", "Code = 1 AND Message = 'Login'"), 1);
  EXPECT_GT(ObtenerValorTablaInt("count(*)", "Operadores", ""), 0);
}

TEST_F(Login, SinNubeEntraConElDigestoLocal) {
  CopiarEmpresaDemo();
  ApuntarA(NubeInalcanzable());
  const int logins = Logins();
  TfrmLogin f;
  Reloj(f);
  // A wrong password offline: "Verifique los datos ingresados", not counted,
  // but the operator waits.
  Entrar(f, "admin@demo", "otra");
  EXPECT_TRUE(AlgunaCaja("Información|Verifique los datos ingresados"));
  EXPECT_EQ(f.FallosLogin(), 0);
  EXPECT_EQ(esperas_, std::vector<int32_t>{2000});
  PasarEspera();
  Entrar(f, "admin@demo", "admin");
  ASSERT_EQ(f.result(), 1);
  EXPECT_EQ(f.HiloSincro(), nullptr);  // no synchronisation offline
  EXPECT_EQ(Logins(), logins + 1);
}

TEST_F(Login, SinNubeSoloCuentaLaFilaVivaMasNuevaDelOperador) {
  CopiarEmpresaDemo();
  Sql(SqlOperadoresRecreados());
  ApuntarA(NubeInalcanzable());
  struct Caso {
    const char* usuario;
    const char* clave;
    const char* caja;  // empty: accepted
  };
  const Caso casos[] = {
      {"borrado@demo", "borrado", "Información|El usuario y/o contraseña no son válidos"},
      {"cajero@demo", "vieja", "Información|Verifique los datos ingresados"},
      {"cajero@demo", "nueva", ""},
  };
  for (const Caso& c : casos) {
    cajas_.clear();
    TfrmLogin f;
    Reloj(f);
    Entrar(f, c.usuario, c.clave);
    if (*c.caja == '\0') {
      EXPECT_EQ(f.result(), 1) << c.usuario << " " << c.clave;
      EXPECT_TRUE(cajas_.empty());
    } else {
      EXPECT_EQ(f.result(), 0) << c.usuario << " " << c.clave;
      EXPECT_TRUE(AlgunaCaja(c.caja)) << c.usuario << " " << c.clave;
    }
    LiberarConexionGlobal();
  }
}

TEST_F(Login, LaNubeRechazaAunqueElDigestoLocalCoincida) {
  CopiarEmpresaDemo();
  // The local table would accept "mala"; the cloud refuses it and decides.
  Sql("UPDATE Operadores SET sClave = '" + DigestoClave("mala") + "' WHERE sOperador = 'admin'");
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  TfrmLogin f;
  Reloj(f);
  Entrar(f, "admin@demo", "mala");
  EXPECT_EQ(f.result(), 0);
  EXPECT_TRUE(AlgunaCaja("Información|El usuario y/o contraseña no son válidos"));
  EXPECT_EQ(f.FallosLogin(), 1);
  EXPECT_EQ(dmConnection.ArchivoBaseDatos.Get(), "");
}

TEST_F(Login, CuatroFallosTerminanConOnceConEsperasAnunciadas) {
  CopiarEmpresaDemo();
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  TfrmLogin f;
  Reloj(f);
  for (int i = 1; i <= 3; ++i) {
    Entrar(f, "admin@demo", "clave" + std::to_string(i));
    EXPECT_EQ(f.FallosLogin(), i);
    EXPECT_FALSE(f.btnEntrar->isEnabled());
    // A click during the wait does nothing.
    f.btnEntrarClick();
    EXPECT_EQ(f.FallosLogin(), i);
    PasarEspera();
    EXPECT_TRUE(f.btnEntrar->isEnabled());
  }
  EXPECT_EQ(esperas_, (std::vector<int32_t>{2000, 4000, 8000}));
  for (const char* s : {"2", "4", "8"})
    EXPECT_TRUE(AlgunaCaja(std::string("Información|Por favor, espere ") + s +
                           " segundos antes de intentar iniciar sesión nuevamente."))
        << s;
  // While the attempts run this copy holds the account's lock.
  EXPECT_TRUE(fs::exists(ObtenerDirectorioApp() + "demo.lck"));
  Entrar(f, "admin@demo", "clave4");
  EXPECT_EQ(f.result(), kResultadoDemasiadosFallos);

  // Every failed online login has its line, with the user and never the
  // password.
  const std::string log = LeerArchivo(ArchivoLoginLog());
  size_t lineas = 0;
  for (size_t p = 0; (p = log.find("No se puede hacer login online [admin@demo] Error:", p)) != std::string::npos; ++p)
    ++lineas;
  EXPECT_EQ(lineas, 4u);
  EXPECT_EQ(log.find("clave"), std::string::npos);

  // The start-up's end: exit code 11 and the lock deleted.
  EXPECT_EQ(CodigoDeSalida(f.result()), 11);
  LiberarGuarda();
  EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "demo.lck"));
}

TEST_F(Login, OtraCopiaVivaPreguntaYAlDeclinarConservaSuBloqueo) {
  CopiarEmpresaDemo();
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
  // Another copy of this program, alive, holding the account.
  const pid_t otra = fork();
  ASSERT_GE(otra, 0);
  if (otra == 0) {
    pause();
    _exit(0);
  }
  const std::string lck = ObtenerDirectorioApp() + "demo.lck";
  const std::string contenido = "demo|" + std::to_string(otra);
  { std::ofstream(lck) << contenido; }
  respuestaTematica_ = 2;  // CANCELAR
  {
    TfrmLogin f;
    Reloj(f);
    Entrar(f, "admin@demo", "admin");
    EXPECT_TRUE(AlgunaCaja("Kestrova|Ya se está ejecutando Kestrova ¿Ejecutar de todas formas?"));
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(f.FallosLogin(), 0);
    EXPECT_TRUE(f.btnEntrar->isEnabled());
  }
  LiberarGuarda();
  EXPECT_EQ(LeerArchivo(lck), contenido);
  kill(otra, SIGKILL);
  waitpid(otra, nullptr, 0);
}

}  // namespace

namespace {

class LoginRecordado : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    ApuntarA(NubeInalcanzable());
    // The password remembered on this computer (kept protected).
    LocalPOS.lastuser = "admin@demo";
    LocalPOS.lastpass = "admin";
    LocalPOS.RecordarContrasena = true;
    ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
    LocalPOS = TrecPOS{};
  }
};

TEST_F(LoginRecordado, EntraSoloSalvoConShiftYCtrl) {
  {
    TfrmLogin f;
    EXPECT_EQ(f.edtUsuario->Edit->text(), "admin@demo");
    EXPECT_EQ(f.edtPassword->Edit->text(), "admin");
    EXPECT_TRUE(f.chkRecordar->isChecked());
    EXPECT_TRUE(f.tmrAutoLogin->isActive());
    EXPECT_EQ(f.tmrAutoLogin->interval(), 3000);
    // Shift and Ctrl held while a key goes down: no login by itself.
    QTest::keyClick(f.edtUsuario->Edit, Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    f.tmrAutoLoginTimer();
    EXPECT_TRUE(cajas_.empty());
  }
  // Otherwise the timer runs the attempt (here: no cloud and no database,
  // so the first start cannot be made).
  TfrmLogin f;
  f.tmrAutoLoginTimer();
  EXPECT_TRUE(
      AlgunaCaja("Kestrova - Acceso|Se produjo un error: No hay conexión a internet para inicializar el "
                 "sistema."));
}

}  // namespace
