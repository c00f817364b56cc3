#include "shell/uArranque.h"

#include <sys/stat.h>

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

#include <clocale>
#include <exception>
#include <functional>
#include <filesystem>
#include <string>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "core/uUnicaInstancia.h"
#include "data/uConexion.h"
#include "data/uInicioDatos.h"
#include "platform/TThread.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "shell/uLogin.h"
#include "shell/ventana/uMain.h"
#include "ui/uEscritorio.h"
#include "ui/uMessageDlg.h"

namespace fs = std::filesystem;

void PrepararCarpetas() {
  // The data folder holds the shop's database, its key, the logs and the
  // backups: this user's alone, and so is everything the program creates
  // from now on (folders 0700, files 0600). A folder made by an older
  // version is closed too, which covers the files already in it.
  ::umask(077);
  std::error_code ec;
  fs::create_directories(ObtenerDirectorioLog(), ec);
  for (const std::string& carpeta : {ObtenerDirectorioApp(), ObtenerDirectorioLog()})
    fs::permissions(carpeta, fs::perms::owner_all, fs::perm_options::replace, ec);
}

void PrepararConfiguracionInicial() {
  const std::string dir = ObtenerDirectorioApp();
  std::error_code ec;
  for (const std::string nombre : {"config.json", "config_backup.json", "config.back1", "config.back2", "config.back3",
                                   "config.back4", "config.back5"})
    if (fs::exists(dir + nombre, ec)) return;
  LogDebug("Primer inicio: se crea config.json");
  TArchivoConfiguracion().CrearConfigNueva(dir + "config.json");
}

int EjecutarLogin() {
  auto login = std::make_unique<TfrmLogin>();
  login->setAttribute(Qt::WA_ShowWithoutActivating, false);
  const int resultado = login->exec();
  LogDebug("Login terminado con resultado " + std::to_string(resultado));
  return resultado;
}

bool OpcionPantallaCompleta(const QStringList& argumentos) {
  for (const QString& a : argumentos.mid(1)) {
    QString o = a;
    while (o.startsWith('-')) o.remove(0, 1);
    if (o == "F" || o.compare("fullscreen", Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

namespace {

// SIGTERM and SIGINT (the desktop session or the system ending) end the
// program through the main window's close steps with nobody asked: the
// handler only writes to a pipe, and the main thread saves the settings,
// takes the threads down in order and leaves the loop.
int gTuberiaSenal[2] = {-1, -1};

void AlRecibirSenal(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = write(gTuberiaSenal[1], &c, 1);
}

class TSenalesDeCierre {
 public:
  TSenalesDeCierre() {
    if (pipe(gTuberiaSenal) != 0) {
      LogError("No se pudo preparar el cierre por señal");
      return;
    }
    notificador_ = std::make_unique<QSocketNotifier>(gTuberiaSenal[0], QSocketNotifier::Read);
    QObject::connect(notificador_.get(), &QSocketNotifier::activated, [this] {
      char c = 0;
      [[maybe_unused]] const ssize_t n = read(gTuberiaSenal[0], &c, 1);
      LogDebug("Señal de cierre recibida: se cierra la ventana principal");
      MarcarProgramaTerminando();
      senalRecibida_ = true;
      // Never quit: quit would first offer every window a close, and the
      // main window answers a close with its exit question, which nobody is
      // there to answer when the session ends. A signal taken inside a
      // nested loop of the start-up ends that loop; the main loop is then
      // never entered (see CrearVentanaPrincipal).
      if (AlRecibir)
        AlRecibir();
      else
        QCoreApplication::exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &anteriorTerm_);
    sigaction(SIGINT, &sa, &anteriorInt_);
  }
  ~TSenalesDeCierre() {
    if (!notificador_) return;
    sigaction(SIGTERM, &anteriorTerm_, nullptr);
    sigaction(SIGINT, &anteriorInt_, nullptr);
    notificador_.reset();
    close(gTuberiaSenal[0]);
    close(gTuberiaSenal[1]);
    gTuberiaSenal[0] = gTuberiaSenal[1] = -1;
  }
  // True once SIGTERM or SIGINT arrived.
  bool Recibida() const { return senalRecibida_; }
  // What a signal does; empty: every event loop is left.
  std::function<void()> AlRecibir;
  TSenalesDeCierre(const TSenalesDeCierre&) = delete;
  TSenalesDeCierre& operator=(const TSenalesDeCierre&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notificador_;
  struct sigaction anteriorTerm_ {};
  struct sigaction anteriorInt_ {};
  bool senalRecibida_ = false;
};

}  // namespace

int CrearVentanaPrincipal() {
  LogDebug("Login aceptado: se crea la ventana principal");
  int resultado = 0;
  {
    TSenalesDeCierre senales;
    TfrmMain ventana(OpcionPantallaCompleta(QCoreApplication::arguments()));
    senales.AlRecibir = [&ventana] { ventana.CerrarSinPreguntar(); };
    try {
      ventana.MostrarLogin();
    } catch (const std::exception& e) {
      // The window is up with what could be prepared; the error is told.
      LogError(std::string("CrearVentanaPrincipal/MostrarLogin: ") + e.what());
      MessageDlg("Error", std::string("Error al iniciar la ventana principal: ") + e.what(), mtError, mbOK);
    }
    if (!senales.Recibida()) {
      if (!ventana.isVisible()) ventana.show();
      resultado = QApplication::exec();
    }
    senales.AlRecibir = nullptr;
  }
  LogDebug("Ventana principal cerrada");
  // A restart (log-out, forced login) starts the new copy only now: this one
  // has closed its database and gives its lock up first.
  if (HayReinicioPendiente()) {
    LiberarGuarda();
    IniciarReinicioPendiente();
  }
  return resultado;
}

TArranque::TArranque(int& argc, char** argv) {
  PrepararCarpetas();
  InicializarGlobales();
  // The first timing line of the run measures from the first timing call.
  RelojLogTiempo = 0;
  UnicaInstancia.Nombre.clear();
  QApplication::setApplicationName(kNombreAplicacion);
  app_ = std::make_unique<QApplication>(argc, argv);
  // The application object adopts the user's locale: take its separators
  // for the screen texts, then keep C number conversions locale-free.
  InicializarFormatoNumeros();
  std::setlocale(LC_NUMERIC, "C");
  // Every library's hooks, before anything can call one.
  InstalarEnlaces();
  try {
    InicializarCapaDatos();
    LocalPOS.URLApi = DireccionApiPorDefecto();
  } catch (const std::exception& e) {
    LogError(std::string("InicializarCapaDatos: ") + e.what());
  }
  PrepararConfiguracionInicial();
}

int CodigoDeSalida(int resultadoLogin) {
  return resultadoLogin == kResultadoDemasiadosFallos ? kResultadoDemasiadosFallos : 0;
}

void LiberarGuarda() {
  // Only this copy's lock: a declined second copy has no name here.
  if (!UnicaInstancia.Nombre.empty() && !UnicaInstancia.LiberarBloqueo())
    LogError("No se pudo borrar el bloqueo " + UnicaInstancia.ArchivoBloqueo());
  UnicaInstancia.Nombre.clear();
}

int TArranque::Ejecutar() {
  const int resultado = EjecutarLogin();
  if (resultado == mrOk) {
    CrearVentanaPrincipal();
    return 0;
  }
  return CodigoDeSalida(resultado);
}

TArranque::~TArranque() {
  LiberarGuarda();
  MarcarProgramaTerminando();
  CancelarSincro = true;
  TThread::EsperarLiberados();
  LiberarConexionGlobal();
  app_.reset();
  FinalizarGlobales();
}
