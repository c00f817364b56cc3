#include "shell/uArranque.h"

#include <QApplication>

#include <clocale>
#include <exception>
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
#include "shell/uEnlacesArranque.h"
#include "shell/uLogin.h"
#include "ui/uMessageDlg.h"

namespace fs = std::filesystem;

void PrepararCarpetas() {
  std::error_code ec;
  fs::create_directories(ObtenerDirectorioLog(), ec);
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

int RepetirLogin() { return EjecutarLogin(); }

void CrearVentanaPrincipal() {
  LogDebug("Login aceptado: aquí se crea la ventana principal");
  // The main window saves the settings when it closes; until it exists the
  // program ends here, as after closing it.
  try {
    if (!TArchivoConfiguracion().GuardarConfig()) LogError("CrearVentanaPrincipal: no se pudo guardar config.json");
  } catch (...) {
    LogExcepcion("CrearVentanaPrincipal/GuardarConfig");
  }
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
