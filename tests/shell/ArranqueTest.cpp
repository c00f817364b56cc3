// The program's start-up: a first start on a fresh home makes its folders
// before the first log line and writes nothing where it was started; and the
// built program, run under Xvfb against the cloud stand-in, logs in as the
// demo operator by itself (remembered password) and reaches the point where
// the main window is created.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uEnlacesCore.h"
#include "core/uJSONConfig.h"
#include "data/uInicioDatos.h"
#include "shell/ShellPrueba.h"
#include "shell/uArranque.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "support/NubePrueba.h"

namespace fs = std::filesystem;

namespace {

std::string TemporalNuevo(const char* prefijo) {
  std::string plantilla = std::string("/tmp/") + prefijo + "-XXXXXX";
  return mkdtemp(plantilla.data());
}

std::string LeerTodo(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// HOME and XDG_CONFIG_HOME of this process changed for one test and put back.
class EntornoHogar {
 public:
  explicit EntornoHogar(const std::string& hogar) {
    if (const char* h = std::getenv("HOME")) home_ = h;
    if (const char* x = std::getenv("XDG_CONFIG_HOME")) xdg_ = x;
    setenv("HOME", hogar.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  ~EntornoHogar() {
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", xdg_.c_str(), 1);
  }

 private:
  std::string home_, xdg_;
};

TEST(ArranquePrograma, PrimerInicioEnHogarNuevoNoEscribeEnLaCarpetaDeTrabajo) {
  const std::string hogar = TemporalNuevo("kestrova-hogar");
  const std::string trabajo = TemporalNuevo("kestrova-trabajo");
  const fs::path antes = fs::current_path();
  {
    EntornoHogar entorno(hogar);
    fs::current_path(trabajo);
    ASSERT_FALSE(fs::exists(hogar + "/.config"));
    const mode_t mascara = ::umask(022);
    PrepararCarpetas();
    // The folders exist before the log opens, and are the user's alone.
    EXPECT_TRUE(fs::is_directory(hogar + "/.config/Kestrova/log"));
    for (const std::string c : {"/.config/Kestrova", "/.config/Kestrova/log"})
      EXPECT_EQ(fs::status(hogar + c).permissions(), fs::perms::owner_all) << c;
    InicializarGlobales();
    LogDebug("primera linea");
    EXPECT_EQ(fs::path(ArchivoLogDebug).parent_path(), fs::path(hogar + "/.config/Kestrova/log"));
    // A fresh installation gets its settings file without a question.
    bool preguntado = false;
    EnlacesCore.PreguntarSiNo = [&](const std::string&, const std::string&) {
      preguntado = true;
      return false;
    };
    PrepararConfiguracionInicial();
    LeerConfiguracion();
    EXPECT_FALSE(preguntado);
    EXPECT_TRUE(fs::exists(hogar + "/.config/Kestrova/config.json"));
    EnlacesCore = {};
    FinalizarGlobales();
    EXPECT_NE(LeerTodo(ArchivoLogDebug).find("primera linea"), std::string::npos);
    // What the program writes there is readable by this user alone.
    for (const std::string& a : {hogar + "/.config/Kestrova/config.json", ArchivoLogDebug})
      EXPECT_EQ(fs::status(a).permissions(), fs::perms::owner_read | fs::perms::owner_write) << a;
    ::umask(mascara);
    fs::current_path(antes);
  }
  EXPECT_TRUE(fs::is_empty(trabajo));
  fs::remove_all(hogar);
  fs::remove_all(trabajo);
}

bool HayXvfbRun() {
  for (const char* d : {"/usr/bin/xvfb-run", "/usr/local/bin/xvfb-run"})
    if (access(d, X_OK) == 0) return true;
  return false;
}

// The program's own process among the process group `grupo` (xvfb-run, Xvfb
// and the program), or -1.
pid_t ProcesoKestrova(pid_t grupo) {
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string nombre = e.path().filename().string();
    if (nombre.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(e.path() / "stat");
    std::string linea;
    std::getline(stat, linea);
    const auto cierre = linea.rfind(')');
    const auto apertura = linea.find('(');
    if (cierre == std::string::npos || apertura == std::string::npos) continue;
    std::istringstream resto(linea.substr(cierre + 2));
    char estado = 0;
    long padre = 0, pgrp = 0;
    resto >> estado >> padre >> pgrp;
    if (pgrp == grupo && linea.substr(apertura + 1, cierre - apertura - 1) == "kestrova") return std::stoi(nombre);
  }
  return -1;
}

// The debug logs of the home, joined.
std::string LogsDebug(const std::string& hogar) {
  std::string log;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(hogar + "/.config/Kestrova/log", ec))
    if (e.path().filename().string().rfind("debug-", 0) == 0) log += LeerTodo(e.path());
  return log;
}

// Runs the built program under xvfb-run with the given home and API, in the
// working folder given; once the main window was shown it is asked to end
// with SIGTERM, as a session ending does. Its exit status (-1 killed or not
// started).
int EjecutarKestrova(const std::string& hogar, const std::string& api, const std::string& trabajo, int plazoSeg) {
  const std::string programa = std::string(KESTROVA_BINARY_DIR) + "/src/kestrova";
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setpgid(0, 0);
    if (chdir(trabajo.c_str()) != 0) _exit(126);
    setenv("HOME", hogar.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("QT_QPA_PLATFORM");
    setenv("KESTROVA_URLAPI", api.c_str(), 1);
    setenv("KESTROVA_URLHORAINTERNET", "http://127.0.0.1:9", 1);
    // Qt's own allocations at exit are not this program's leaks. The
    // caller's options stay (a preloaded library needs its own), ours last.
    const char* previas = getenv("ASAN_OPTIONS");
    const std::string opciones =
        (previas != nullptr && *previas != '\0' ? std::string(previas) + ":" : std::string()) +
        "detect_leaks=0:abort_on_error=1";
    setenv("ASAN_OPTIONS", opciones.c_str(), 1);
    const int nulo = open("/dev/null", O_RDWR);
    dup2(nulo, 0);
    execl("/usr/bin/xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", programa.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int estado = 0;
  bool pedido = false;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(plazoSeg);
  while (waitpid(pid, &estado, WNOHANG) == 0) {
    if (!pedido && LogsDebug(hogar).find("Mainform Show") != std::string::npos) {
      if (const pid_t programa = ProcesoKestrova(pid); programa > 0) {
        kill(programa, SIGTERM);
        pedido = true;
      }
    }
    if (std::chrono::steady_clock::now() > limite) {
      kill(-pid, SIGKILL);
      waitpid(pid, &estado, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

TEST(ArranquePrograma, ProgramaBajoXvfbEntraComoOperadorDemo) {
  if (!HayXvfbRun())
    GTEST_SKIP() << "xvfb-run no está instalado (scripts/setup.sh instala xvfb): no se corre el "
                    "programa bajo Xvfb";
  const std::string hogar = TemporalNuevo("kestrova-hogar");
  const std::string trabajo = TemporalNuevo("kestrova-trabajo");
  NubePrueba nube;
  {
    // The operator was remembered on this computer: the login starts by
    // itself 3 s after the window opens.
    EntornoHogar entorno(hogar);
    {
      AplicacionPrueba<QCoreApplication> app;
      PrepararCarpetas();
      InicializarGlobales();
      InstalarEnlaces();
      InicializarCapaDatos();
      PrepararConfiguracionInicial();
      LeerConfiguracion();
      LocalPOS.URLApi = nube.BaseApi();
      LocalPOS.lastuser = "admin@demo";
      LocalPOS.lastpass = "admin";
      LocalPOS.RecordarContrasena = true;
      ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
      // A key every save writes, taken out: only a save of the run puts it
      // back.
      TJSONConfig archivo;
      archivo.SetFilename(ObtenerDirectorioApp() + "config.json");
      archivo.DeleteValue("/local/Zoom");
      archivo.Flush();
      QuitarEnlaces();
      FinalizarGlobales();
    }
  }
  EXPECT_EQ(EjecutarKestrova(hogar, nube.BaseApi(), trabajo, 120), 0);
  // SIGTERM ended the program through its close steps: the settings were
  // saved.
  {
    TJSONConfig archivo;
    archivo.SetFilename(hogar + "/.config/Kestrova/config.json");
    EXPECT_EQ(archivo.GetValue("/local/Zoom", "ninguno"), "100");
  }

  const std::string log = LogsDebug(hogar);
  EXPECT_NE(log.find("Login aceptado: admin@demo (online)"), std::string::npos) << log;
  EXPECT_NE(log.find("Login aceptado: se crea la ventana principal"), std::string::npos) << log;
  EXPECT_NE(log.find("Mainform Show"), std::string::npos) << log;
  EXPECT_NE(log.find("Ventana principal cerrada"), std::string::npos) << log;
  // The log opens and closes with its banners, and the reports log exists.
  EXPECT_NE(log.find("-----------------Initialization---------------"), std::string::npos);
  EXPECT_NE(log.find("------------------Finalization----------------"), std::string::npos);
  bool informes = false;
  for (const auto& e : fs::directory_iterator(hogar + "/.config/Kestrova/log"))
    informes = informes || e.path().filename().string().rfind("informes-", 0) == 0;
  EXPECT_TRUE(informes);
  // The first synchronisation filled the new database; the lock is gone and
  // nothing was written where the program was started.
  EXPECT_TRUE(fs::exists(hogar + "/.config/Kestrova/demo"));
  EXPECT_FALSE(fs::exists(hogar + "/.config/Kestrova/demo.lck"));
  EXPECT_TRUE(fs::is_empty(trabajo));
  EXPECT_FALSE(nube.Peticiones("POST", "Users/login").empty());
  fs::remove_all(hogar);
  fs::remove_all(trabajo);
}

}  // namespace
