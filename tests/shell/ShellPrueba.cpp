#include "shell/ShellPrueba.h"
#include "restserver/uhttp.h"

#include "support/AfipPrueba.h"
#include "support/CapturadorTCP.h"
#include "support/TestUtil.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <filesystem>

#include "checkout/uCobrarVenta.h"
#include "checkout/uEnlacesCobro.h"
#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "core/uJSONConfig.h"
#include "shell/ventana/uMain.h"
#include "core/uUnicaInstancia.h"
#include "data/uConexion.h"
#include "data/uInicioDatos.h"
#include "entities/company/uOperadores.h"
#include "platform/TSQLite3Connection.h"
#include "platform/TThread.h"
#include "shell/uArranque.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesArranque.h"
#include "sale/uTarjetas.h"
#include "shell/uLogin.h"

namespace fs = std::filesystem;

namespace {

// The API and world-time addresses the settings read when they name none
// are fixed once per program: a closed port of the loopback, so no test ever
// reaches further.
const bool kApiPorDefectoLocal = [] {
  setenv("KESTROVA_URLAPI", "http://127.0.0.1:9/api/", 1);
  setenv("KESTROVA_URLHORAINTERNET", "http://127.0.0.1:9", 1);
  return true;
}();

// The demo company after its first start, kept for the whole program.
std::string& CarpetaEmpresaDemo() {
  static std::string carpeta;
  return carpeta;
}

void CopiarCarpeta(const std::string& origen, const std::string& destino) {
  fs::create_directories(destino);
  fs::copy(origen, destino, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace

void ShellPrueba::SetUp() {
  app_ = std::make_unique<AplicacionPrueba<QApplication>>();
  LocalPOS = TrecPOS{};
  CuentaActual = "";
  UnicaInstancia.Nombre.clear();
  PrepararCarpetas();
  InicializarGlobales();
  InstalarEnlaces();
  InicializarCapaDatos();
  PrepararConfiguracionInicial();
  CajasShell.Sistema = [this](const std::string& titulo, const std::string& texto, TIconoCaja, bool siNo) {
    cajas_.push_back(titulo + "|" + texto);
    return siNo ? respuestaSiNo_ : 1;
  };
  CajasShell.Tematica = [this](const std::string& titulo, const std::string& texto, int, int) {
    cajas_.push_back(titulo + "|" + texto);
    return respuestaTematica_;
  };
}

void ShellPrueba::TearDown() {
  CancelarSincro = true;
  TThread::EsperarLiberados();
  CancelarSincro = false;
  // A window a test left open must not leave its local server to the exit.
  DetenerServidorHTTP();
  LiberarConexionGlobal();
  dmConnection.ArchivoBaseDatos = "";
  CajasShell = {};
  QuitarEnlaces();
  UnicaInstancia.Nombre.clear();
  CuentaActual = "";
  nube_.reset();
  FinalizarGlobales();
  app_.reset();
}

void ShellPrueba::ApuntarA(const std::string& baseApi) {
  // Under the demo account's profile (mirrored under "local"), which the
  // login reads once the account is typed.
  const std::string cuenta = CuentaActual.Get();
  CuentaActual = "demo";
  LeerConfiguracion();
  LocalPOS.URLApi = baseApi;
  ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
  CuentaActual = cuenta;
}

std::string ShellPrueba::NubeInalcanzable() {
  // A port that was free a moment ago and has nobody listening.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  const int puerto = ntohs(a.sin_port);
  ::close(s);
  return "http://127.0.0.1:" + std::to_string(puerto) + "/api/";
}

int ShellPrueba::EsperarResultado(TfrmLogin& f, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (f.result() == 0 && reloj.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return f.result();
}

bool ShellPrueba::AlgunaCaja(const std::string& parte) const {
  for (const auto& c : cajas_)
    if (c.find(parte) != std::string::npos) return true;
  return false;
}

void ShellPrueba::CopiarEmpresaDemo() {
  const std::string destino = ObtenerDirectorioApp();
  if (CarpetaEmpresaDemo().empty()) {
    // One first start per build of this program, shared by its processes
    // (ctest runs each test alone): named after the program and its build
    // time.
    std::error_code ec;
    const auto hecho = fs::last_write_time("/proc/self/exe", ec).time_since_epoch().count();
    const std::string carpeta = std::string(KESTROVA_BINARY_DIR) + "/tests";
    const std::string prefijo = "empresa-demo-" + fs::read_symlink("/proc/self/exe", ec).filename().string() + "-";
    const std::string plantilla = carpeta + "/" + prefijo + std::to_string(hecho);
    if (!fs::is_directory(plantilla, ec)) {
      // A first start of the demo company through the login itself.
      NubePrueba nube;
      ApuntarA(nube.BaseApi());
      {
        TfrmLogin f;
        f.TimerEntrarEnabled->Temporizador = [](int32_t, std::function<void()> fin) { fin(); };
        Entrar(f, "admin@demo", "admin");
        ASSERT_EQ(EsperarResultado(f), 1) << "primer inicio de la empresa demo";
      }
      CancelarSincro = false;
      LiberarConexionGlobal();
      dmConnection.ArchivoBaseDatos = "";
      UnicaInstancia.LiberarBloqueo();
      UnicaInstancia.Nombre.clear();
      // Made aside and renamed into place: a process running at the same
      // time finds it whole or not at all.
      const std::string aparte = plantilla + ".tmp" + std::to_string(getpid());
      CopiarCarpeta(destino, aparte);
      fs::rename(aparte, plantilla, ec);
      if (ec) fs::remove_all(aparte, ec);
      cajas_.clear();
      // The templates of this program's earlier builds are not used again,
      // nor those named before the program's name was part of it.
      for (const auto& e : fs::directory_iterator(carpeta, ec)) {
        const std::string n = e.path().filename().string();
        const bool sinPrograma =
            n.size() > 13 && n.rfind("empresa-demo-", 0) == 0 && (n[13] == '-' || (n[13] >= '0' && n[13] <= '9'));
        if (e.path().string() != plantilla && n.find(".tmp") == std::string::npos &&
            (n.rfind(prefijo, 0) == 0 || sinPrograma))
          fs::remove_all(e.path(), ec);
      }
    }
    CarpetaEmpresaDemo() = plantilla;
  }
  LiberarConexionGlobal();
  CopiarCarpeta(CarpetaEmpresaDemo(), destino);
  // The installation's backup of today: the window's daily backup does not
  // come up in the middle of a test about something else (with none, the
  // days count from the database's creation).
  fs::create_directories(destino + "backup");
  EscribirArchivo(destino + "backup/demo-prueba.zip", "");
  // Stamped with the clock, which faketime moves while new files keep the
  // machine's own time.
  fs::last_write_time(destino + "backup/demo-prueba.zip", fs::file_time_type::clock::now());
  {
    TJSONConfig archivo;
    archivo.SetFilename(destino + "config.json");
    archivo.SetValue("/local/NombreUltimoBackup", "demo-prueba.zip");
    archivo.SetValue("/demo/NombreUltimoBackup", "demo-prueba.zip");
    archivo.Flush();
  }
  // The copied installation's key opens the copied database.
  InicializarCapaDatos();
}

void ShellPrueba::Sql(const std::string& sql) {
  const std::string antes = dmConnection.ArchivoBaseDatos.Get();
  dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "demo";
  ASSERT_TRUE(dmConnection.CargarLibreria());
  std::unique_ptr<TSQLite3Connection> c;
  ASSERT_TRUE(CrearConexion(c));
  EjecutarSQLDirecto(c.get(), sql);
  CerrarConexion(c);
  dmConnection.ArchivoBaseDatos = antes;
}

void ShellPrueba::EmpresaDemoConNube() {
  CopiarEmpresaDemo();
  nube_ = std::make_unique<NubePrueba>();
  ApuntarA(nube_->BaseApi());
}

void ShellPrueba::CobroEnEfectivo() {
  EnlacesCobro.MostrarFormCobrar = [](TCobrarVenta&, TFormCobrar& form) {
    TTarjetas& t = AgregarTarjeta();
    t.Nombre = "Efectivo";
    t.Codigo = "EFE";
    t.Tipo = "efectivo";
    t.TotalBilletes = t.Total = t.TotalConCoeficiente = form.TotalACobrar;
    return true;
  };
}

void ShellPrueba::AbrirVentana(std::unique_ptr<TfrmMain>& v) {
  v = std::make_unique<TfrmMain>(false);
  v->UltimoUsuario = LocalPOS.lastuser;
  v->Incializar();
  v->show();
  v->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
}

void ShellPrueba::EntrarDemo() {
  TfrmLogin f;
  f.TimerEntrarEnabled->Temporizador = [](int32_t, std::function<void()> fin) { fin(); };
  Entrar(f, "admin@demo", "admin");
  ASSERT_EQ(EsperarResultado(f), 1);
}

void ShellPrueba::EntrarDemoConFacturaElectronica(std::unique_ptr<AfipPrueba>& afip) {
  Sql("UPDATE Puntosventa SET itipo = 3 WHERE idpv = 1");
  ASSERT_NO_FATAL_FAILURE(EntrarDemo());
  ASSERT_EQ(LocalPOS.iTipoPV, 3);
  afip = std::make_unique<AfipPrueba>();
  Sql("UPDATE Puntosventa SET safipkey = '" + afip->Llave() + "', safipcrt = '" + afip->Certificado() +
      "' WHERE idpv = 1");
  LocalPOS.AFIPTOKEN.clear();
  LocalPOS.AFIPSIGN.clear();
  LocalPOS.AFIPEXPIRATION.clear();
}

void Entrar(TfrmLogin& f, const std::string& usuario, const std::string& password) {
  f.edtUsuario->Edit->setText(QString::fromStdString(usuario));
  f.edtPassword->Edit->setText(QString::fromStdString(password));
  f.btnEntrarClick();
}

std::string SqlOperadoresRecreados() {
  // Each copy sets every column that tells the rows apart.
  const auto copia = [](const std::string& valores) {
    return "UPDATE plantilla SET " + valores + "; INSERT INTO Operadores SELECT * FROM plantilla; ";
  };
  return "CREATE TEMP TABLE plantilla AS SELECT * FROM Operadores WHERE sOperador = 'admin' LIMIT 1; " +
         copia("id = 'op-viejo', sOperador = 'cajero', sClave = '" + DigestoClave("vieja") +
               "', InsertedOn = '2024-01-01T00:00:00', UpdatedOn = '2024-02-01T00:00:00', "
               "DeletedOn = '2024-03-01T00:00:00'") +
         copia("id = 'op-nuevo', sOperador = 'cajero', sClave = '" + DigestoClave("nueva") +
               "', InsertedOn = '2024-04-01T00:00:00', UpdatedOn = NULL, DeletedOn = NULL") +
         copia("id = 'op-borrado', sOperador = 'borrado', sClave = '" + DigestoClave("borrado") +
               "', InsertedOn = '2024-01-01T00:00:00', UpdatedOn = NULL, DeletedOn = '2024-03-01T00:00:00'") +
         "DROP TABLE plantilla;";
}

bool ShellPrueba::EsperarImpresora(CapturadorTCP& impresora, size_t cuantos, int ms) {
  QElapsedTimer reloj;
  reloj.start();
  while (impresora.Recibidos().size() < cuantos && reloj.elapsed() < ms) QTest::qWait(20);
  return impresora.Recibidos().size() >= cuantos;
}

void ShellPrueba::ImpresoraDeTicketsEn(const CapturadorTCP& impresora) {
  LocalPOS.Impresoras = {"127.0.0.1"};
  LocalPOS.Impresora = "127.0.0.1";
  LocalPOS.PuertoImpresorasRed = impresora.Puerto();
  LocalPOS.UsarImpresoraPOS = true;
  LocalPOS.TipoImpresion = 1;
  LocalPOS.ProtocoloImpresoraPOS = "ESC/POS";
  LocalPOS.CantidadDeCopias = 1;
}

void ShellPrueba::SincronizarAhora(TfrmMain& v) {
  v.InicioInicializacion = Now() - 3.0 / (24 * 60);
  LocalPOS.UltimaSincronizacion = Now() - 10.0 / (24 * 60);
  v.tmrSincronizarTimer();
  ASSERT_NE(v.HiloSincro, nullptr);
  QElapsedTimer reloj;
  reloj.start();
  while (v.HiloSincro != nullptr && reloj.elapsed() < 120000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(v.HiloSincro, nullptr);
}
