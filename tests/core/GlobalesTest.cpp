/*
 * Checks the daily log files, the timing lines sent to standard output or to a local-socket
 * viewer, and the logs kept per table. The fixture points TMPDIR at the test's folder and zeroes
 * the log clocks; the tests of the channels then call InicializarGlobales, write through the
 * logging routines and read back files, captured output or frames. A file line is compared as a
 * 13-character time prefix plus an exact text. Channels, clocks, environment and LocalPOS belong
 * to the whole process, so what a test changes has to be put back before the next one.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "platform/Exception.h"
#include "platform/Logger.h"
#include "support/AplicacionPrueba.h"
#include "support/RegexPrueba.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// A final newline adds no empty element, so a file of four terminated lines gives four entries and
// an empty text gives none. The line counts asserted further down rest on this.
std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::istringstream s(texto);
  for (std::string l; std::getline(s, l);) r.push_back(l);
  return r;
}

std::string Hoy() {
  PartesFecha p = DecodificarFechaHora(Now());
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", p.anio, p.mes, p.dia);
  return b;
}

// Twelve characters of time down to the milliseconds and one blank. The blank belongs to the
// pattern because regex_match has to consume the whole 13-character piece.
const std::regex kHora(R"(\d\d:\d\d:\d\d:\d\d\d )");
const std::regex kEstampa(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d)");

// A line of a daily file: the time of the line, a blank and the text.
bool EsLinea(const std::string& linea, const std::string& texto) {
  // The size is compared first: it makes the match exact and keeps substr(13) from throwing on a
  // line shorter than the prefix.
  return linea.size() == 13 + texto.size() && std::regex_match(linea.substr(0, 13), kHora) &&
         linea.substr(13) == texto;
}

bool Contiene(const std::string& archivo, const std::string& texto) {
  for (const auto& l : Lineas(LeerArchivo(archivo)))
    if (EsLinea(l, texto)) return true;
  return false;
}

// Every test gets its own data folder from the test main; the viewer socket
// goes to that folder too (through TMPDIR), so tests running side by side, or
// a real viewer on this machine, never see each other's frames.
class Globales : public testing::Test {
 protected:
  // The channels are not started here, so a test can still change the environment or open a viewer
  // before it calls InicializarGlobales. Clocks at 0 make the first timing line of a test read
  // 0.0000 instead of measuring from an earlier test's line.
  void SetUp() override {
    const char* t = std::getenv("TMPDIR");
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    if (t) tmpdirAnterior_ = t;
    setenv("TMPDIR", CarpetaDePrueba().c_str(), 1);
    LocalPOS.DebugMesas = false;
    RelojLogTiempo = 0;
    RelojLogInformes = 0;
  }
  void TearDown() override {
    // Runs while TMPDIR still points at the test's folder. Some tests have already shut the
    // channels down by then, so a second FinalizarGlobales has to be harmless.
    FinalizarGlobales();
    LocalPOS.DebugMesas = false;
    if (tmpdirAnterior_)
      setenv("TMPDIR", tmpdirAnterior_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  std::string Carpeta() const { return CarpetaDePrueba() + "/Kestrova/"; }
  std::optional<std::string> tmpdirAnterior_;
};

// ---------------------------------------------------------------- folders

TEST_F(Globales, CarpetaDeDatosSegunXDG) {
  const char* homeAnterior = std::getenv("HOME");
  const std::string home = homeAnterior ? homeAnterior : "";
  setenv("HOME", "/home/cajero", 1);
  // A trailing slash must not be doubled, and an empty variable counts as an unset one: both fall
  // back to .config under HOME.
  struct Caso {
    const char* xdg;  // nullptr: unset
    const char* esperado;
  } casos[] = {
      {"/tmp/cfg", "/tmp/cfg/Kestrova/"},
      {"/tmp/cfg/", "/tmp/cfg/Kestrova/"},
      {"", "/home/cajero/.config/Kestrova/"},
      {nullptr, "/home/cajero/.config/Kestrova/"},
  };
  for (const auto& c : casos) {
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ObtenerDirectorioApp(), c.esperado) << (c.xdg ? c.xdg : "(sin definir)");
    EXPECT_EQ(ObtenerDirectorioLog(), std::string(c.esperado) + "log/");
  }
  setenv("XDG_CONFIG_HOME", CarpetaDePrueba().c_str(), 1);
  setenv("HOME", home.c_str(), 1);

  // Two levels above the executable (this test program lives in tests/).
  EXPECT_EQ(ObtenerDirectorioRecursos(), std::string(KESTROVA_BINARY_DIR) + "/Resources/");
}

// ---------------------------------------------------------------- start-up

TEST_F(Globales, InicioCreaCarpetasEncabezadosYBanners) {
  InicializarGlobales();
  EXPECT_EQ(ArchivoLogDebug, Carpeta() + "log/debug-" + Hoy() + ".log");
  EXPECT_EQ(ArchivoLogInformes, Carpeta() + "log/informes-" + Hoy() + ".log");
  // The debug file, the reports file and the viewer's channel, which is counted although no viewer
  // is listening here.
  EXPECT_EQ(Logger().ChannelCount(), 3u);

  const std::regex encabezado(R"(=== Log Session Started at .+ by Kestrova ===)");
  auto debug = Lineas(LeerArchivo(ArchivoLogDebug));
  ASSERT_EQ(debug.size(), 4u) << LeerArchivo(ArchivoLogDebug);
  EXPECT_TRUE(std::regex_match(debug[0], encabezado)) << debug[0];
  EXPECT_TRUE(EsLinea(debug[1], "-----------------Initialization---------------"));
  EXPECT_TRUE(std::regex_match(debug[2].substr(13), kEstampa)) << debug[2];
  EXPECT_TRUE(EsLinea(debug[3], std::string(46, '-')));
  auto informes = Lineas(LeerArchivo(ArchivoLogInformes));
  ASSERT_EQ(informes.size(), 1u);
  EXPECT_TRUE(std::regex_match(informes[0], encabezado));

  // A second start in the same process replaces the channels, it does not
  // add to them; the shutdown writes its banner and removes them.
  InicializarGlobales();
  EXPECT_EQ(Logger().ChannelCount(), 3u);
  FinalizarGlobales();
  EXPECT_EQ(Logger().ChannelCount(), 0u);
  debug = Lineas(LeerArchivo(ArchivoLogDebug));
  // 4 lines of the first start, 4 of the second and 3 of the closing banner, which has no session
  // header: 4 + 4 + 3 = 11. The file is appended to, so the first start's lines keep indexes 0 to
  // 3.
  ASSERT_EQ(debug.size(), 11u);
  EXPECT_TRUE(std::regex_match(debug[4], encabezado));
  EXPECT_TRUE(EsLinea(debug[8], "------------------Finalization----------------"));
  EXPECT_TRUE(std::regex_match(debug[9].substr(13), kEstampa));
  EXPECT_TRUE(EsLinea(debug[10], std::string(46, '-')));

  // With no channels left every routine returns quietly.
  LogDebug("tarde");
  LogInformes("tarde");
  LogTiempo("tarde");
  EXPECT_EQ(Lineas(LeerArchivo(ArchivoLogDebug)).size(), 11u);
  EXPECT_EQ(RelojLogInformes.Get(), 0.0);
  EXPECT_EQ(RelojLogTiempo.Get(), 0.0);
}

// A data folder that cannot be created (its parent is missing) sends the
// daily files to the working folder; nothing fails.
TEST_F(Globales, SinCarpetaDeLogLosArchivosVanAlDirectorioDeTrabajo) {
  const fs::path anterior = fs::current_path();
  const std::string carpeta = CarpetaDePrueba();
  fs::current_path(carpeta);
  setenv("XDG_CONFIG_HOME", (carpeta + "/no/existe").c_str(), 1);
  InicializarGlobales();
  EXPECT_EQ(ArchivoLogDebug, "debug-" + Hoy() + ".log");
  EXPECT_EQ(ArchivoLogInformes, "informes-" + Hoy() + ".log");
  LogDebug("aqui");
  EXPECT_TRUE(Contiene(carpeta + "/" + ArchivoLogDebug, "aqui"));
  EXPECT_FALSE(fs::exists(carpeta + "/no"));
  // Called before the working folder changes back: the closing banner goes to a relative file name
  // and would otherwise land in the other folder.
  FinalizarGlobales();
  fs::current_path(anterior);
  setenv("XDG_CONFIG_HOME", carpeta.c_str(), 1);
}

// ---------------------------------------------------------------- lines

TEST_F(Globales, LineasDeDebugYErrores) {
  InicializarGlobales();
  // A result is written as 0 for false and -1 for true, unlike the F and T of the timing lines.
  LogDebugResultado("ana", "HacerBackup", false);
  LogDebugResultado("ana", "HacerBackup", true);
  LogDebugDetalle("ana", "GuardarVenta", "id 15");
  LogDebug("dos\nrenglones");

  testing::internal::CaptureStdout();
  LogError("x");
  const std::string salida = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_match(salida, std::regex(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d ERROR: x\n)"))) << salida;

  const std::string debug = LeerArchivo(ArchivoLogDebug);
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "ana: HacerBackup 0"));
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "ana: HacerBackup -1"));
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "ana: GuardarVenta id 15"));
  EXPECT_NE(debug.find(" dos\nrenglones\n"), std::string::npos);  // written as it is
  auto ultima = Lineas(debug).back();
  EXPECT_TRUE(EsLinea(ultima, "x")) << ultima;
  auto informes = Lineas(LeerArchivo(ArchivoLogInformes));
  ASSERT_EQ(informes.size(), 2u);
  EXPECT_TRUE(EsLinea(informes[1], "x"));
  // Debug lines stay out of the reports file.
  EXPECT_FALSE(Contiene(ArchivoLogInformes, "ana: HacerBackup 0"));
}

// A routine that handles a failure itself names itself and the failure's
// text in one error line, whatever was thrown.
TEST_F(Globales, ExcepcionManejadaDejaRutinaYTexto) {
  InicializarGlobales();
  const std::string antes = LocalPOS.lastuser;
  LocalPOS.lastuser = "ana@demo";
  testing::internal::CaptureStdout();
  try {
    throw Exception("No se puede conectar a la BD.");
  } catch (...) {
    // Receives only the routine's name, so the failure's text has to come from the exception being
    // handled; the call belongs inside a catch block.
    LogExcepcion("BorrarDatosAnteriores/Ventas");
  }
  try {
    throw 42;
  } catch (...) {
    LogExcepcion("PurgarRegistro");
  }
  LogErrorRutina("BaseSana", "la verificación falló");
  testing::internal::GetCapturedStdout();
  LocalPOS.lastuser = antes;
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "ana@demo: BorrarDatosAnteriores/Ventas ERROR: No se puede conectar a la BD."));
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "ana@demo: PurgarRegistro ERROR: Error desconocido"));
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "ana@demo: BaseSana ERROR: la verificación falló"));
}

TEST_F(Globales, LineasDeTiempoEnSalidaDeDebug) {
  InicializarGlobales();
  testing::internal::CaptureStdout();
  LogTiempoResultado("KVS", "GET /api/productos", true);
  LogTiempoDetalle("Sincro", "Ventas", "12 filas");
  LogTiempoResultado("KVS", "POST /api/pedido", false);
  const auto salida = Lineas(testing::internal::GetCapturedStdout());
  ASSERT_EQ(salida.size(), 3u);
  const char* esperados[] = {"KVS - GET /api/productos: T", "Sincro - Ventas: 12 filas", "KVS - POST /api/pedido: F"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::regex_match(salida[i].substr(0, 17), kEstampa)) << salida[i];
    EXPECT_EQ(salida[i].substr(17), std::string(" ") + esperados[i]);
  }
}

TEST_F(Globales, SegundosConCuatroDecimales) {
  // Near 46000 a double moves in steps of 2^-37 days, about 0.6 microseconds. The difference for
  // 1234.5 ms can therefore fall a hair short of the half and still has to round up to 1235 ms.
  const double base = 46000.25;  // a date near today, where day counts are coarsest
  struct Caso {
    // Rounded to whole milliseconds, then shown in seconds: 1234.5 ms gives 1.2350 and 0.4 ms
    // gives 0.0000. A negative span, as after a clock set back, shows its absolute value.
    double ms;
    const char* esperado;
  } casos[] = {
      {0, "0.0000"},        {1234.5, "1.2350"}, {1234.4, "1.2340"},  {-1234.5, "1.2350"},
      {999.5, "1.0000"},    {0.4, "0.0000"},    {61000, "61.0000"},  {3600000 + 7, "3600.0070"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(FormatearSegundosLog(base, base + c.ms / kMsPorDia), c.esperado) << c.ms;

  // The locale's decimal separator.
  const char anterior = FormatoNumeros.SeparadorDecimal;
  FormatoNumeros.SeparadorDecimal = ',';
  EXPECT_EQ(FormatearSegundosLog(base, base + 1234.0 / kMsPorDia), "1,2340");
  FormatoNumeros.SeparadorDecimal = anterior;
}

TEST_F(Globales, InformesMidenDesdeLaLineaAnterior) {
  InicializarGlobales();
  LogInformes("primera");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  LogInformes("segunda");
  const auto lineas = Lineas(LeerArchivo(ArchivoLogInformes));
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_TRUE(EsLinea(lineas[1], "primera \t(0.0000) Segundos")) << lineas[1];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lineas[2], m, std::regex(R"(.{13}segunda \t\((\d+\.\d{4})\) Segundos)"))) << lineas[2];
  const double s = std::stod(m[1]);
  // sleep_for waits at least the given time, so the lower bound is firm; the upper one is wide to
  // allow for a busy machine.
  EXPECT_GE(s, 0.030);
  EXPECT_LT(s, 5.0);
  // Timing lines of the reports clock do not reach the debug file.
  EXPECT_FALSE(LeerArchivo(ArchivoLogDebug).find("primera") != std::string::npos);
}

// A file channel keeps no handle between lines: a line that cannot be
// written is lost alone and the next one lands when the folder is back.
TEST_F(Globales, ArchivoInaccesiblePierdeSoloEsaLinea) {
  InicializarGlobales();
  fs::remove_all(Carpeta() + "log");
  EXPECT_NO_THROW(LogDebug("perdida"));
  EXPECT_NO_THROW(LogError("perdido"));
  fs::create_directory(Carpeta() + "log");
  LogDebug("vuelve");
  EXPECT_FALSE(Contiene(ArchivoLogDebug, "perdida"));
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "vuelve"));
}

TEST_F(Globales, HilosNoMezclanLineas) {
  InicializarGlobales();
  constexpr int kHilos = 4, kLineas = 200;
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; ++h)
    hilos.emplace_back([h] {
      const std::string texto(300, static_cast<char>('a' + h));
      for (int i = 0; i < kLineas; ++i) {
        LogDebug(texto);
        LogInformes(texto);
      }
    });
  for (auto& t : hilos) t.join();
  // A line can match one letter at most, and the header and banner match none, so the sum is the
  // number of intact lines.
  int enteras = 0;
  for (const auto& l : Lineas(LeerArchivo(ArchivoLogDebug)))
    for (int h = 0; h < kHilos; ++h) enteras += EsLinea(l, std::string(300, static_cast<char>('a' + h)));
  EXPECT_EQ(enteras, kHilos * kLineas);
  const std::regex informe(R"(\d\d:\d\d:\d\d:\d\d\d ([a-d])\1{299} \t\(\d+\.\d{4}\) Segundos)");
  int informes = 0;
  for (const auto& l : Lineas(LeerArchivo(ArchivoLogInformes))) informes += std::regex_match(l, informe);
  EXPECT_EQ(informes, kHilos * kLineas);
}

// ---------------------------------------------------------------- viewer

struct Trama {
  // In the stream the type takes 4 bytes, the time 8 and the text's length 4, followed by the
  // text. The length is not kept, as the string knows its own.
  int32_t tipo;
  double momento;
  std::string texto;
};

// Reads whole frames from the viewer's side until `cuantas` arrived (or 5 s).
std::vector<Trama> LeerTramas(QLocalSocket& s, size_t cuantas) {
  // Kept across reads: a read may end in the middle of a frame or bring several at once.
  std::string buf;
  std::vector<Trama> r;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // On a timeout the frames read so far are returned, so the caller has to check the count. It can
  // also exceed `cuantas` when the last read brought more.
  while (r.size() < cuantas && std::chrono::steady_clock::now() < limite) {
    if (s.bytesAvailable() == 0) s.waitForReadyRead(100);
    const QByteArray b = s.readAll();
    buf.append(b.constData(), static_cast<size_t>(b.size()));
    while (buf.size() >= 16) {
      Trama t;
      int32_t largo;
      std::memcpy(&t.tipo, buf.data(), 4);
      std::memcpy(&t.momento, buf.data() + 4, 8);
      std::memcpy(&largo, buf.data() + 12, 4);
      // The header is here but not all of the text: the bytes stay in the buffer for the next
      // read. A text of 22 bytes, for example, is complete at 38.
      if (buf.size() < 16 + static_cast<size_t>(largo)) break;
      t.texto = buf.substr(16, static_cast<size_t>(largo));
      buf.erase(0, 16 + static_cast<size_t>(largo));
      r.push_back(t);
    }
  }
  return r;
}

class GlobalesVisor : public Globales {
 protected:
  void SetUp() override {
    Globales::SetUp();
    if (!QCoreApplication::instance()) app_ = std::make_unique<AplicacionPrueba<>>();
  }
  void TearDown() override {
    // The base teardown closes the channels first, while the Qt application that serves the
    // sockets still exists.
    Globales::TearDown();
    app_.reset();
  }
  std::unique_ptr<QCoreApplication> app_;
};

TEST_F(GlobalesVisor, TramasLleganAlServidor) {
  QLocalServer servidor;
  QLocalServer::removeServer(kServidorLog);
  ASSERT_TRUE(servidor.listen(kServidorLog)) << servidor.errorString().toStdString();
  // The channel works out the socket's path by itself; it must agree with the path Qt's server
  // uses or the two never meet.
  ASSERT_EQ(TIPCChannel::RutaServidor(kServidorLog), servidor.fullServerName().toStdString());

  const TDateTime antes = Now();
  InicializarGlobales();
  RelojLogTiempo = 0;
  LogTiempo("uno");
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  LogTiempoResultado("KVS", "GET /", true);
  LogError("falla ñandú");
  const TDateTime despues = Now();

  ASSERT_TRUE(servidor.waitForNewConnection(5000));
  std::unique_ptr<QLocalSocket> visor(servidor.nextPendingConnection());
  ASSERT_TRUE(visor);
  // The start banner goes to the debug file only; the viewer gets the
  // timing lines and the error.
  const auto tramas = LeerTramas(*visor, 3);
  ASSERT_EQ(tramas.size(), 3u);
  for (const auto& t : tramas) {
    EXPECT_EQ(t.tipo, 1);
    // The times are in days, so 1e-6 allows about 86 milliseconds of slack.
    EXPECT_GE(t.momento, antes - 1e-6);
    EXPECT_LE(t.momento, despues + 1e-6);
  }
  EXPECT_EQ(tramas[0].texto, "uno \t(0.0000) Segundos");
  std::smatch m;
  // The viewer's text joins origin and detail with a bare dash and adds the elapsed time; standard
  // output has blanks around the dash and no elapsed time.
  ASSERT_TRUE(std::regex_match(tramas[1].texto, m, std::regex(R"(KVS-GET /: T \t\((\d+\.\d{4})\) Segundos)")))
      << tramas[1].texto;
  EXPECT_GE(std::stod(m[1]), 0.025);
  EXPECT_EQ(tramas[2].texto, "falla ñandú");
  // The timing lines never reach the files.
  EXPECT_EQ(LeerArchivo(ArchivoLogDebug).find("Segundos"), std::string::npos);

  // Once the viewer is gone, lines are dropped without a signal or an error.
  visor.reset();
  servidor.close();
  for (int i = 0; i < 3; ++i) {
    EXPECT_NO_THROW(LogTiempo("sin visor"));
    EXPECT_NO_THROW(LogError("sin visor"));
  }
  EXPECT_TRUE(Contiene(ArchivoLogDebug, "sin visor"));
}

TEST_F(GlobalesVisor, SinServidorAlInicioSeDescarta) {
  QLocalServer::removeServer(kServidorLog);
  InicializarGlobales();
  EXPECT_NO_THROW(LogTiempo("nadie escucha"));

  // A viewer started later is never reached: the channel connects only once.
  QLocalServer servidor;
  ASSERT_TRUE(servidor.listen(kServidorLog));
  EXPECT_NO_THROW(LogTiempo("tarde"));
  EXPECT_NO_THROW(LogTiempoDetalle("a", "b", "c"));
  // The wait has to run out: a connection within these 200 ms would mean a second attempt.
  EXPECT_FALSE(servidor.waitForNewConnection(200));
  for (const auto& archivo : {ArchivoLogDebug, ArchivoLogInformes}) {
    EXPECT_EQ(LeerArchivo(archivo).find("nadie escucha"), std::string::npos);
    EXPECT_EQ(LeerArchivo(archivo).find("tarde"), std::string::npos);
  }
}

// ---------------------------------------------------------------- table log and line files

TEST_F(Globales, LogMesaSoloConDepuracionYSinSecuencias) {
  InicializarGlobales();
  const std::string archivo = Carpeta() + "log/5.log";
  const std::string esc = "\x1B";
  LogMesa(5, "CrearPedidoDeMesa", "Endpoint");
  EXPECT_FALSE(fs::exists(archivo));

  LocalPOS.DebugMesas = true;
  struct Caso {
    // Printer sequences are cut from the content and plain text stays. Some literals are split
    // because a hex escape takes every hex digit after it, so a B or an f straight after one would
    // become part of it. A zero byte is added as a std::string of length 1 because a C literal
    // read as text ends there.
    std::string contenido, limpio;
  } casos[] = {
      {esc + "@" + esc + "3\x1E" + "Hola" + esc + "E\x01" + "X" + esc + "E" + std::string(1, '\0'), "HolaX"},
      // Everything between the initialise and the line-spacing sequences goes.
      {"A" + esc + "@basura" + esc + "3\x1E" + "B", "AB"},
      // Initialise without a line-spacing sequence after it: only its two bytes.
      {esc + "3\x1E" + "A" + esc + "@B", esc + "3\x1E" + "AB"},
      {"\x1D!\x10Total\x1D!" + std::string(1, '\0') + "\x1DVB" + esc + "a1" + esc + "*!\xFA" + "fin" + esc + "t'",
       "Totalfin"},
      {"", ""},
  };
  for (const auto& c : casos) {
    fs::remove(archivo);
    LogMesa(5, "T", c.contenido);
    EXPECT_EQ(LeerArchivo(archivo), "5\nT\n" + c.limpio + "\n\n");
  }
  LogMesa(5, "Otro", "x");
  EXPECT_EQ(LeerArchivo(archivo), "5\nT\n\n\n5\nOtro\nx\n\n");

  // A file that cannot be opened reaches the caller, and the lock is free.
  fs::remove_all(Carpeta() + "log");
  // Unlike the channel routines, which lose the line quietly, LogMesa reports a file it cannot
  // open.
  try {
    LogMesa(5, "T", "x");
    FAIL() << "sin excepcion";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No se puede abrir el archivo " + archivo);
  }
  bool libre = false;
  // Tried from another thread, because a thread must not call try_lock on a plain mutex it already
  // holds. The join comes at once, so `libre` is final when it is read.
  std::thread([&] {
    libre = BloqueoLogMesa.try_lock();
    if (libre) BloqueoLogMesa.unlock();
  }).join();
  EXPECT_TRUE(libre);
}

TEST_F(Globales, LogMesaDeDosHilosDejaRegistrosEnteros) {
  InicializarGlobales();
  LocalPOS.DebugMesas = true;
  constexpr int kRegistros = 20;
  constexpr size_t kLargo = 100000;  // larger than any stdio buffer
  std::vector<std::thread> hilos;
  for (char c : {'A', 'B'})
    hilos.emplace_back([c] {
      for (int i = 0; i < kRegistros; ++i) LogMesa(7, "Comanda", std::string(kLargo, c));
    });
  for (auto& t : hilos) t.join();
  const std::string contenido = LeerArchivo(Carpeta() + "log/7.log");
  const size_t largoRegistro = 10 + kLargo + 2;  // "7\nComanda\n" ... "\n\n"
  ASSERT_EQ(contenido.size(), 2 * kRegistros * largoRegistro);
  for (size_t p = 0; p < contenido.size(); p += largoRegistro) {
    const std::string registro = contenido.substr(p, largoRegistro);
    // The first content character, at index 10, names the thread that wrote the record. Records
    // may come in any order, but each has to be of one letter throughout.
    const char c = registro[10];
    ASSERT_EQ(registro, "7\nComanda\n" + std::string(kLargo, c) + "\n\n") << "registro en " << p;
  }
}

TEST_F(Globales, AgregarLineaAArchivoAnexa) {
  const std::string archivo = CarpetaDePrueba() + "/login.log";
  AgregarLineaAArchivo("No se puede hacer login online [ana] Error:clave", archivo);
  AgregarLineaAArchivo("segunda", archivo);
  EXPECT_EQ(LeerArchivo(archivo), "No se puede hacer login online [ana] Error:clave\nsegunda\n");

  // A missing folder is not created: the caller gets an Exception that names the file.
  const std::string sinCarpeta = CarpetaDePrueba() + "/no/login.log";
  try {
    AgregarLineaAArchivo("x", sinCarpeta);
    FAIL() << "sin excepcion";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No se puede abrir el archivo " + sinCarpeta);
  }
}

}  // namespace
