// The payment devices the main window connects: the Clover terminal through
// a stand-in connector of the factory hook, the CliSiTef PIN pad through a
// stand-in of the vendor's library loaded at run time, and the Cashlogy
// cash machine against a loopback stand-in.
#include <QLabel>
#include <QTest>
#include <QTcpServer>
#include <QTcpSocket>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "shell/ServiciosPrueba.h"
#include "shell/uCajasMensaje.h"
#include "shell/enlaces/uEnlacesConfiguracion.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainDisplay.h"
#include "shell/ventana/uMainDispositivos.h"
#include "support/RegistroPrueba.h"
#include "support/TestUtil.h"
#include "ui/uControlesSVG.h"

namespace fs = std::filesystem;

namespace {

// The stand-in library as loaded (the connector's handle is the same one).
struct TLibreriaPrueba {
  // RTLD_NOW resolves the symbols at once, so an incomplete library fails here and not at a later
  // call. dlopen counts its users: for a file that is already loaded it gives the same copy, and
  // so the counters the connector has changed. The handle is null after a failure, and the readers
  // below need a valid one.
  explicit TLibreriaPrueba(const std::string& ruta) : h(dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  void* h;
  // Gives back this one use only; the library stays loaded while the connector holds its own.
  ~TLibreriaPrueba() {
    if (h != nullptr) dlclose(h);
  }
  // dlsym finds the function by its plain name and knows nothing of its type, so the cast has to
  // match the signature in the library exactly.
  int Configuraciones() const { return reinterpret_cast<int (*)()>(dlsym(h, "ClisitefPruebaConfiguraciones"))(); }
  // Returns a copy, so the text remains valid after the library has been released or configured
  // again.
  std::string Ultima() const {
    return reinterpret_cast<const char* (*)()>(dlsym(h, "ClisitefPruebaUltimaConfiguracion"))();
  }
  std::string Mensaje() const { return reinterpret_cast<const char* (*)()>(dlsym(h, "ClisitefPruebaMensaje"))(); }
};

// Fixture with a resources folder of its own for each test, where the certificate and the library
// are looked for. The tests add or remove files there to choose how far the configuration gets.
class DispositivosVentana : public ServiciosPrueba {
 protected:
  void SetUp() override {
    ServiciosPrueba::SetUp();
    recursos_ = CarpetaDePrueba() + "/recursos";
    fs::create_directories(recursos_);
    // A link, so that the connector and the test share one loaded copy.
    fs::create_symlink(KESTROVA_CLISITEF_PRUEBA, Libreria());
    Servicio<TMainDispositivos>().CarpetaRecursos = recursos_;
    LocalPOS.UsarCliSiTef = true;
    LocalPOS.CliSiTefComercio = "00000000";
    LocalPOS.CliSiTefTerminal = "SE000001";
    LocalPOS.ClisiTefidMuxi = "00000001";
    LocalPOS.sCUIT = "20123456789";
    LocalPOS.sNombreFantasia = "Almacén Demo";
    setenv("CLISITEF_PRUEBA_PINPAD", "1", 1);
  }
  // The connectors, the environment and the settings outlive a test, so they are put back here.
  // With a PIN pad connector left over, the next ConfigurarCliSiTef would only check for the
  // device and configure nothing.
  void TearDown() override {
    LiberarConectorClover();
    LiberarConectorCliSiTef();
    unsetenv("CLISITEF_PRUEBA_PINPAD");
    unsetenv("CLISITEF_PRUEBA_RETORNO");
    CerrarConexionCashlogy();
    LocalPOS.Cashlogy = false;
    LocalPOS.UsarClover = false;
    ServiciosPrueba::TearDown();
  }
  // Built from the connector's own file name constant, so the link and the connector's search
  // agree.
  std::string Libreria() const { return recursos_ + "/" + TCliSiTefConnector::kArchivoLibreria; }
  std::string recursos_;
};

// The step through unsigned char is needed because toupper is undefined for negative values. It
// works byte by byte, which suits plain ASCII such as the server names here.
std::string Mayusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

TEST_F(DispositivosVentana, UnServidorDeProduccionSinCertificadoNoCreaConector) {
  // The production servers are settings; typed in capitals, the second one
  // is still a production server.
  LocalPOS.CliSiTefServidorProduccion1 = "sitef1.prueba:443";
  LocalPOS.CliSiTefServidorProduccion2 = "sitef2.prueba:443";
  LocalPOS.CliSiTefServer = Mayusculas(LocalPOS.CliSiTefServidorProduccion2);
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarCliSiTef();
  EXPECT_EQ(ConectorCliSiTef(), nullptr);
  EXPECT_TRUE(d.imgCliSiTef->isHidden());

  // With the certificate the SSL parameters go to the library.
  EscribirArchivo(recursos_ + "/ca_cert_prod.pem", "certificado");
  // The first attempt left no connector, so this call starts from the beginning instead of just
  // checking the PIN pad.
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  TLibreriaPrueba lib(Libreria());
  ASSERT_NE(lib.h, nullptr);
  // One and not two: the attempt without the certificate must not have reached the library.
  EXPECT_EQ(lib.Configuraciones(), 1);
  // The bracket at the end of the searched text ties the SSL part to the end of the parameter
  // list.
  EXPECT_NE(lib.Ultima().find(";TipoComunicacaoExterna=SSL;CaminhoCertificadoCA=" + recursos_ + "/ca_cert_prod.pem]"),
            std::string::npos);
  EXPECT_FALSE(d.imgCliSiTef->isHidden());
  EXPECT_EQ(lib.Mensaje(), "Almacén Demo");
}

// ConfigurarCliSiTef has two ways: without a connector it creates and configures one, with one it
// only checks the PIN pad. The server here is not one of the production settings, so no
// certificate is asked for.
TEST_F(DispositivosVentana, HomologacionConfiguraYLuegoSoloRevisaElPinPad) {
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  TLibreriaPrueba lib(Libreria());
  // Server, shop, terminal and parameter list, joined by bars and compared as a whole: the values
  // come from SetUp, and no SSL part may appear for this server.
  EXPECT_EQ(lib.Ultima(), "127.0.0.1:4096|00000000|SE000001|[CUIT=20123456789;IdMuxi=00000001;CUITISV=;]");
  EXPECT_FALSE(d.imgCliSiTef->isHidden());
  // A second call only asks for the PIN pad.
  setenv("CLISITEF_PRUEBA_PINPAD", "0", 1);
  d.ConfigurarCliSiTef();
  // The count stays at 1 while the icon follows the PIN pad's new answer.
  EXPECT_EQ(lib.Configuraciones(), 1);
  EXPECT_TRUE(d.imgCliSiTef->isHidden());
  // A configuration refused by the library frees the connector.
  LiberarConectorCliSiTef();
  // The refusal is met only while configuring, which is why the connector had to be freed before:
  // with one in place, this code would go unnoticed.
  setenv("CLISITEF_PRUEBA_RETORNO", "-5", 1);
  d.ConfigurarCliSiTef();
  EXPECT_EQ(ConectorCliSiTef(), nullptr);
}

// A missing library is handled differently from a refused configuration: the connector object
// stays, without a library, while a refusal leaves none. Code that uses the connector therefore
// has to ask LibreriaCargada besides checking for null.
TEST_F(DispositivosVentana, SinLibreriaQuedaElConectorSinConfigurar) {
  // Removes only the link in the test's folder, not the library it points to.
  fs::remove(Libreria());
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  EXPECT_FALSE(ConectorCliSiTef()->LibreriaCargada());
  EXPECT_TRUE(d.imgCliSiTef->isHidden());
}

TEST_F(DispositivosVentana, ArranqueDelPinPadEnElRegistroYEnElVisor) {
  // Created before the first call, so that the messages of every stage can be found in it.
  RegistroPrueba registro;
  auto& d = Servicio<TMainDispositivos>();
  // A production server without its certificate stops before the library.
  LocalPOS.CliSiTefServidorProduccion1 = "sitef1.prueba:443";
  LocalPOS.CliSiTefServer = "sitef1.prueba:443";
  d.ConfigurarCliSiTef();
  EXPECT_EQ(ConectorCliSiTef(), nullptr);
  EXPECT_TRUE(registro.Hay("Error Clisitef. No existe el archivo: " + recursos_ + "/ca_cert_prod.pem"));
  // Without a trade name the PIN pad shows the legal name.
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  // Kept to be put back after this stage, so that the later ones run with the fixture's names
  // again.
  const std::string fantasia = LocalPOS.sNombreFantasia, razon = LocalPOS.sRazonSocial;
  // A single blank, so the check also covers that a name made of spaces counts as no name.
  LocalPOS.sNombreFantasia = " ";
  LocalPOS.sRazonSocial = "Demo S.A.";
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  {
    // In a block of its own, so that this use of the library ends before the connector is freed.
    // Held longer, the library would stay loaded and carry its state into the next stage.
    TLibreriaPrueba lib(Libreria());
    EXPECT_EQ(lib.Mensaje(), "Demo S.A.");
  }
  LocalPOS.sNombreFantasia = fantasia;
  LocalPOS.sRazonSocial = razon;
  // A presence answer that is neither 0 nor 1 is logged; no icon.
  LiberarConectorCliSiTef();
  const std::string guion = CarpetaDePrueba() + "/presencia.json";
  EscribirArchivo(guion, R"({"presencia": 2})");
  // Names a file that scripts the answer to the presence question, here 2. It is unset right after
  // the call, so the later stages are not answered from it.
  setenv("CLISITEF_PRUEBA_GUION", guion.c_str(), 1);
  d.ConfigurarCliSiTef();
  unsetenv("CLISITEF_PRUEBA_GUION");
  EXPECT_NE(ConectorCliSiTef(), nullptr) << "configured all the same";
  EXPECT_TRUE(d.imgCliSiTef->isHidden());
  // The number in brackets is the scripted answer, so the log tells which value came back.
  EXPECT_TRUE(registro.Hay("CliSiTef: Error al configurar: PinPad.IsPresent err[2]"));
  // The library path is a setting.
  LiberarConectorCliSiTef();
  LocalPOS.CliSiTefLibreria = CarpetaDePrueba() + "/no-esta.so";
  d.ConfigurarCliSiTef();
  // Cleared before the checks: ASSERT_NE leaves the test when it fails, and the path would then
  // remain set for the next test.
  LocalPOS.CliSiTefLibreria.clear();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  EXPECT_FALSE(ConectorCliSiTef()->LibreriaCargada());
  EXPECT_TRUE(registro.Hay("Error Clisitef. No existe la libreria: " + CarpetaDePrueba() + "/no-esta.so"));
}

TEST_F(DispositivosVentana, CashlogyAvisaComoTerminoCadaOrden) {
  // The machine's stand-in answers each command line with the scripted text.
  QTcpServer maquina;
  // Port 0 takes any free port; the number it got is joined to the address in CashlogyIP below.
  ASSERT_TRUE(maquina.listen(QHostAddress::LocalHost, 0));
  std::string respuesta;
  std::string recibido;
  QTcpSocket* conexion = nullptr;
  QObject::connect(&maquina, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = conexion = maquina.nextPendingConnection();
    // The socket pointer is captured by value, because it is local to the outer function, which
    // has returned by the time data arrives. The texts are captured by reference, so changing
    // respuesta changes the next reply without a new connection.
    QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
      recibido += s->readAll().toStdString();
      s->write(respuesta.c_str());
    });
  });
  LocalPOS.Cashlogy = true;
  LocalPOS.CashlogyIP = "127.0.0.1:" + std::to_string(maquina.serverPort());
  auto& d = Servicio<TMainDispositivos>();

  // The commands go out bare, with no line end, and the reply has none;
  // the connection stays open between them.
  respuesta = "#1#";
  d.IniciarCashlogy();
  // The box can appear after the call has returned, so the test waits for the number of boxes. The
  // list is not emptied during this test: the waits expect 1, 2, 3 and then 4.
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 1; }));
  EXPECT_EQ(cajas_[0], "Error|Error al inicializar Cashlogy");
  EXPECT_EQ(recibido, "#I#");

  respuesta = "#0#";
  d.IniciarCashlogy();
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 2; }));
  EXPECT_EQ(cajas_[1], "Error|¡Cashlogy Inicializado!");

  // The received text adds up over the commands: after two starts it holds "#I##I#", so it is
  // emptied before the end command is checked.
  recibido.clear();
  respuesta = "#1#";
  d.FinalizarCashlogy();
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 3; }));
  EXPECT_EQ(cajas_[2], "Error|Error al finalizar Cashlogy");
  EXPECT_EQ(recibido, "#E#");

  // A good end command shows nothing.
  respuesta = "#0#";
  d.FinalizarCashlogy();
  // A condition that is never met turns this into a wait of half a second with events running,
  // which gives an unwanted box the time to show up.
  Esperar([] { return false; }, 500);
  EXPECT_EQ(cajas_.size(), 3u);

  // The machine gone: the same failure.
  maquina.close();
  // Closing the server only stops new connections; the accepted one stays open and has to be
  // closed itself, or the next command would still get its answer.
  if (conexion != nullptr) conexion->close();
  d.IniciarCashlogy();
  // A longer limit, since a connection that fails may take more time to be noticed than a reply
  // takes to arrive.
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 4; }, 10000));
  EXPECT_EQ(cajas_[3], "Error|Error al inicializar Cashlogy");

  // Off: no command and no box.
  LocalPOS.Cashlogy = false;
  d.IniciarCashlogy();
  d.FinalizarCashlogy();
  // Once more a wait for something that must not come: the number of boxes has to remain at 4.
  Esperar([] { return false; }, 300);
  EXPECT_EQ(cajas_.size(), 4u);
}

TEST(Cashlogy, LasRespuestasDeInicioYFin) {
  TOrdenCashlogy o;
  o.Modo = kCashlogyInicializar;
  EXPECT_EQ(ComandoCashlogy(o), "#I#");
  o.Modo = kCashlogyFinalizar;
  EXPECT_EQ(ComandoCashlogy(o), "#E#");
  // The good replies all begin with "#0", with or without more behind it, so "#0#12#" passes. "0#"
  // lacks the leading sign, "#" lacks the number, and the empty reply counts as a failure.
  const struct {
    const char* respuesta;
    bool exito;
  } casos[] = {{"#0", true},  {"#0#", true},  {"#0#12#", true}, {"#1#", false},
               {"0#", false}, {"", false},    {"#", false},     {"#WR:LEVEL#", false}};
  for (const auto& c : casos)
    for (int32_t modo : {kCashlogyInicializar, kCashlogyFinalizar}) {
      // One order object serves all the cases, so Exito has to be written for failures too: "#1#"
      // comes right after three good replies and would otherwise keep their true.
      o.Modo = modo;
      InterpretarRespuestaCashlogy(o, c.respuesta);
      EXPECT_EQ(o.Exito, c.exito) << c.respuesta;
    }
}

// A Clover connector of the test: records what the window asks and lets the
// test raise the device's events. Its record outlives it.
struct TRegistroClover {
  // One entry for each connector the factory makes, so its size shows whether a second one was
  // created.
  std::vector<TParametrosClover> creados;
  // The calls in the order they came; for a message or a key the text is part of the entry.
  std::vector<std::string> llamadas;
  TCloverLineItems lineas;
  TCloverDiscounts descuentos;
  Currency total;
  // The answers of IsConnected and IsReady. Raising an event does not change them: the test sets
  // both flags itself.
  bool conectado = false, listo = false;
  // The functions the window has registered, which the test calls to play the device. They are set
  // only once a connector has been configured.
  TCloverNotifyEvent alCodigo, alListo, alConectar, alDesconectar;
};

// Keeps no state of its own: what it is asked goes to the shared record, and its answers come from
// there or are fixed. The test holds the record too, so it can still read the last "Close" after
// the window has destroyed the connector.
class TCloverPrueba : public ICloverConnector {
 public:
  explicit TCloverPrueba(std::shared_ptr<TRegistroClover> r) : r_(std::move(r)) {}
  void Initialize() override { r_->llamadas.push_back("Initialize"); }
  void Close() override { r_->llamadas.push_back("Close"); }
  bool IsReady() const override { return r_->listo; }
  bool IsConnected() const override { return r_->conectado; }
  // Always the same, so the changing states that EstadoClover reports in these tests cannot come
  // from here.
  TCloverDeviceState GetState() const override { return cdsDisconnected; }
  void Sale(const std::string&, int32_t, Currency) override { r_->llamadas.push_back("Sale"); }
  void CancelPayment() override { r_->llamadas.push_back("CancelPayment"); }
  void ShowWelcomeScreen() override { r_->llamadas.push_back("ShowWelcomeScreen"); }
  void ShowOrderScreen(const TCloverLineItems& l, const TCloverDiscounts& d, Currency total) override {
    r_->llamadas.push_back("ShowOrderScreen");
    r_->lineas = l;
    r_->descuentos = d;
    r_->total = total;
  }
  void ShowTerminalMessage(const std::string& t) override { r_->llamadas.push_back("Mensaje " + t); }
  void InvokeInputOption(const std::string& o) override { r_->llamadas.push_back("Tecla " + o); }
  std::string GetMerchantId() const override { return "MID-77"; }
  std::string GetMerchantName() const override { return "Almacén Demo"; }
  std::string GetModel() const override { return "FLEX"; }
  std::string GetSerial() const override { return "C045UQ12345"; }
  std::string GetLastMessage() const override { return ""; }
  TResultMediosDePago GetLastPayment() const override { return {}; }
  std::string GetPairingCode() const override { return "4821"; }
  // Differs from the tokens the fixture sets, so the test can see which of the two settings was
  // overwritten.
  std::string GetAuthenticationToken() const override { return "token-nuevo"; }
  // Not recorded: the token handed over is checked in the creation parameters instead.
  void SetAuthenticationToken(const std::string&) override {}
  void StartPairing() override { r_->llamadas.push_back("StartPairing"); }
  void SetOnDeviceReady(TCloverNotifyEvent e) override { r_->alListo = std::move(e); }
  void SetOnDeviceConnected(TCloverNotifyEvent e) override { r_->alConectar = std::move(e); }
  void SetOnDeviceDisconnected(TCloverNotifyEvent e) override { r_->alDesconectar = std::move(e); }
  // The payment events are dropped, as no test here takes a payment; the ready, connected,
  // disconnected and pairing events are the ones kept.
  void SetOnPaymentOK(TCloverMessageEvent) override {}
  void SetOnPaymentCancel(TCloverNotifyEvent) override {}
  void SetOnSaleResponseOK(TCloverNotifyEvent) override {}
  void SetOnSaleResponseFail(TCloverMessageEvent) override {}
  void SetOnUIState(TCloverUIStateEvent) override {}
  void SetOnPairingCode(TCloverNotifyEvent e) override { r_->alCodigo = std::move(e); }

 private:
  std::shared_ptr<TRegistroClover> r_;
};

// Adds a Clover device to the fixture by putting its own factory into the window's hook. The tests
// then drive the window through TMainDispositivos and watch the device's side in r_.
class CloverVentana : public DispositivosVentana {
 protected:
  void SetUp() override {
    DispositivosVentana::SetUp();
    // Copies the shared pointer into the function instead of capturing the fixture: the hook is
    // global and may outlive it. It is set after the base SetUp, so it has the last word.
    EnlacesVentanaPrincipal.CrearConectorClover = [r = r_](const TParametrosClover& p) {
      r->creados.push_back(p);
      return std::make_unique<TCloverPrueba>(r);
    };
    LocalPOS.UsarClover = true;
    LocalPOS.CloverHost = "ws://192.168.0.40:12345/remote_pay";
    LocalPOS.CloverDeviceID = "C045UQ";
    LocalPOS.CloverBearerToken = "portador";
    LocalPOS.CloverAuthenticationToken = "token-viejo";
    LocalPOS.CloverRemoteAppId = "K3RWQ2ZTB8HMV";
    LocalPOS.CloverURLProduccion = "https://produccion.prueba";
    LocalPOS.CloverURLSandbox = "https://sandbox.prueba";
  }
  // Created together with the fixture, so it already exists when SetUp copies it into the hook.
  std::shared_ptr<TRegistroClover> r_ = std::make_shared<TRegistroClover>();
};

// Each mode goes through a whole life: creation, a second call, the device's events and the
// closing. The closing is needed, as a connector left from one round would keep the next from
// creating its own.
TEST_F(CloverVentana, ElConectorSeCreaUnaVezConLosDatosDeCadaModo) {
  const struct {
    int modo;
    bool sandbox;
    const char* endpoint;
    const char* hint;
  } casos[] = {
      {0, false, "ws://192.168.0.40:12345/remote_pay", "Clover conectado (FLEX/Almacén Demo)"},
      {1, true, "https://sandbox.prueba", "Clover Cloud Display - SANDBOX (Device: C045UQ)"},
      // Every mode but 0 is the cloud.
      {2, false, "https://produccion.prueba", "Clover Cloud Display - PRODUCTION (Device: C045UQ)"},
  };
  auto& d = Servicio<TMainDispositivos>();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo);
    LocalPOS.CloverMode = c.modo;
    LocalPOS.CloverUseSandbox = c.sandbox;
    r_->creados.clear();
    r_->llamadas.clear();
    d.ConfigurarClover();
    ASSERT_EQ(r_->creados.size(), 1u);
    const TParametrosClover& p = r_->creados[0];
    // Mode 2 arrives as 1: the parameters distinguish only between the local network and the
    // cloud.
    EXPECT_EQ(p.Modo, c.modo != 0 ? 1 : 0);
    EXPECT_EQ(p.Direccion, c.endpoint);
    EXPECT_EQ(p.ApplicationId, "com.kestrova.desktop:3.0.2");
    EXPECT_EQ(p.PosName, "Kestrova Desktop");
    EXPECT_EQ(p.PosSerial, "K3RWQ2ZTB8HMV");
    EXPECT_EQ(p.AuthenticationToken, "token-viejo");
    EXPECT_EQ(p.DeviceId, "C045UQ");
    EXPECT_EQ(p.BearerToken, "portador");
    // Creating the connector also starts it, once, and asks nothing else of it.
    EXPECT_EQ(r_->llamadas, std::vector<std::string>{"Initialize"});
    // A second call while the connector exists changes nothing.
    LocalPOS.CloverHost = "otro";
    d.ConfigurarClover();
    EXPECT_EQ(r_->creados.size(), 1u);
    LocalPOS.CloverHost = "ws://192.168.0.40:12345/remote_pay";

    // The device's events: connected asks to pair, the pairing code is told,
    // ready keeps the token and shows the icon, disconnected hides it.
    EXPECT_EQ(TMainDispositivos::EstadoClover(), 1);
    r_->conectado = true;
    r_->alConectar(nullptr);
    EXPECT_EQ(r_->llamadas.back(), "StartPairing");
    cajas_.clear();
    r_->alCodigo(nullptr);
    EXPECT_EQ(cajas_, std::vector<std::string>{"Información|En el dispositivo Clover Ingrese el Codigo: 4821"});
    // The states go up with the device: 1 for a connector that is not connected yet, 2 for
    // connected and 3 for ready. Without a connector the state is 0, as the later tests check.
    EXPECT_EQ(TMainDispositivos::EstadoClover(), 2);
    r_->listo = true;
    r_->alListo(nullptr);
    EXPECT_EQ(TMainDispositivos::EstadoClover(), 3);
    // Each token keeps its own setting: the LAN pairing token, or the
    // cloud's bearer token.
    EXPECT_EQ(LocalPOS.CloverAuthenticationToken, c.modo == 0 ? "token-nuevo" : "token-viejo");
    EXPECT_EQ(LocalPOS.CloverBearerToken, c.modo == 0 ? "portador" : "token-nuevo");
    EXPECT_FALSE(d.imgClover->isHidden());
    EXPECT_EQ(d.imgClover->toolTip().toStdString(), c.hint);
    r_->alDesconectar(nullptr);
    EXPECT_TRUE(d.imgClover->isHidden());

    // Closing frees it; the next call creates a new one.
    d.CerrarClover();
    EXPECT_EQ(ConectorClover(), nullptr);
    EXPECT_EQ(r_->llamadas.back(), "Close");
    // The record and the settings are shared by the three rounds, and the ready event has
    // overwritten one of the tokens, so all are put back for the next mode.
    r_->conectado = r_->listo = false;
    LocalPOS.CloverAuthenticationToken = "token-viejo";
    LocalPOS.CloverBearerToken = "portador";
  }
}

// A click on a status icon, and the system box it showed with its icon.
std::string ClicEnIcono(QWidget* icono, std::vector<std::string>& cajas, Qt::MouseButton boton = Qt::LeftButton) {
  // The list is the caller's and may hold older boxes, so it is emptied for each click. The result
  // is empty when no box appeared, otherwise icon, title and text joined by bars.
  cajas.clear();
  std::string icono_;
  // The hook belongs to the whole program and the replacement refers to local variables, so the
  // former function is put back right after the click; later boxes would otherwise write to
  // variables that are gone.
  const auto previo = CajasShell.Sistema;
  CajasShell.Sistema = [&](const std::string& titulo, const std::string& texto, TIconoCaja i, bool) {
    cajas.push_back(titulo + "|" + texto);
    icono_ = i == TIconoCaja::Error ? "error" : i == TIconoCaja::Informacion ? "info" : "otro";
    return 1;
  };
  QTest::mouseClick(icono, boton);
  CajasShell.Sistema = previo;
  if (cajas.empty()) return "";
  EXPECT_EQ(cajas.size(), 1u);
  return icono_ + "|" + cajas.back();
}

TEST_F(CloverVentana, ElClicEnSuIconoDiceComoEstaElDispositivo) {
  auto& d = Servicio<TMainDispositivos>();
  // Asked before any connector exists, the only case here with the error icon. A device that is
  // not ready also has the title "Error" but comes with the information icon.
  EXPECT_EQ(ClicEnIcono(d.imgClover, cajas_), "error|Error|No hay conector Clover");
  d.ConfigurarClover();
  // The device's data needs both flags: ready without connected is answered like the two cases
  // before it.
  const struct {
    bool conectado, listo;
    const char* caja;
  } casos[] = {
      {false, false, "info|Error|El dispositivo Clover no esta listo."},
      {true, false, "info|Error|El dispositivo Clover no esta listo."},
      {false, true, "info|Error|El dispositivo Clover no esta listo."},
      {true, true,
       "info|Información|Clover: FLEX\nMerchantName: Almacén Demo\nSerial: C045UQ12345\nMerchantId: MID-77\n"},
  };
  for (const auto& c : casos) {
    // Only the record changes while the connector stays the same, so each click has to ask the
    // device anew.
    r_->conectado = c.conectado;
    r_->listo = c.listo;
    EXPECT_EQ(ClicEnIcono(d.imgClover, cajas_), c.caja) << c.conectado << c.listo;
  }
  // Only the left button asks.
  EXPECT_EQ(ClicEnIcono(d.imgClover, cajas_, Qt::RightButton), "");
}

TEST_F(DispositivosVentana, ElClicEnElIconoDelPinPadDiceSiEstaListo) {
  auto& d = Servicio<TMainDispositivos>();
  EXPECT_EQ(ClicEnIcono(d.imgCliSiTef, cajas_), "error|Error|No esta el conector de Posnet.");
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  EXPECT_EQ(ClicEnIcono(d.imgCliSiTef, cajas_), "info|Información|Dispositivo Posnet conectado.");
  // The PIN pad is asked again at each click.
  setenv("CLISITEF_PRUEBA_PINPAD", "0", 1);
  EXPECT_EQ(ClicEnIcono(d.imgCliSiTef, cajas_), "info|Error|El equipo Posnet no esta listo.");
  // A connector whose library is missing is not ready either.
  LiberarConectorCliSiTef();
  fs::remove(Libreria());
  // The PIN pad is present again, so this time the answer can come only from the missing library.
  setenv("CLISITEF_PRUEBA_PINPAD", "1", 1);
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  EXPECT_EQ(ClicEnIcono(d.imgCliSiTef, cajas_), "info|Error|El equipo Posnet no esta listo.");
}

// An empty hook and a factory that returns null are handled alike: no connector, no icon and state
// 0.
TEST_F(CloverVentana, SinFabricaNoHayConectorNiIcono) {
  EnlacesVentanaPrincipal.CrearConectorClover = nullptr;
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarClover();
  EXPECT_EQ(ConectorClover(), nullptr);
  EXPECT_TRUE(d.imgClover->isHidden());
  // The interim factory of the start-up gives none either.
  EnlacesVentanaPrincipal.CrearConectorClover = [](const TParametrosClover&) -> std::unique_ptr<ICloverConnector> {
    return nullptr;
  };
  d.ConfigurarClover();
  EXPECT_EQ(ConectorClover(), nullptr);
  EXPECT_EQ(TMainDispositivos::EstadoClover(), 0);
}

// The settings form reaches the device through the functions in EnlacesConfiguracionPagos. The
// test shows that they act on the same connector that ConectorClover gives the window, and that
// state 0 and no connector go together.
TEST_F(CloverVentana, ElFormularioDeConfiguracionManejaElConectorDeLaVentana) {
  auto& p = EnlacesConfiguracionPagos;
  EXPECT_EQ(p.EstadoClover(), 0);
  p.ConectarClover();
  ASSERT_NE(ConectorClover(), nullptr);
  EXPECT_EQ(p.EstadoClover(), 1);
  p.MensajeClover("HOLA DESDE KESTROVA!");
  EXPECT_EQ(r_->llamadas.back(), "Mensaje HOLA DESDE KESTROVA!");
  p.CerrarClover();
  EXPECT_EQ(ConectorClover(), nullptr);
  EXPECT_EQ(p.EstadoClover(), 0);
  // The window's shutdown closes it too.
  p.ConectarClover();
  ASSERT_NE(ConectorClover(), nullptr);
  EnlacesVentanaPrincipal.DetenerConectores();
  EXPECT_EQ(ConectorClover(), nullptr);
  EXPECT_EQ(r_->llamadas.back(), "Close");
}

TEST_F(CloverVentana, LaVentaSeMuestraEnElDispositivoListo) {
  auto& d = Servicio<TMainDispositivos>();
  auto& display = Servicio<TMainDisplay>();
  d.ConfigurarClover();
  // Drops the "Initialize" of the line above, so that the empty list below speaks only of the
  // display.
  r_->llamadas.clear();
  // Not ready: nothing goes to the device.
  r_->conectado = true;
  display.EnviarACustomerDisplay("", "");
  EXPECT_TRUE(r_->llamadas.empty());
  r_->listo = true;
  // No lines: the welcome screen.
  display.EnviarACustomerDisplay("", "");
  EXPECT_EQ(r_->llamadas, std::vector<std::string>{"ShowWelcomeScreen"});

  // The lines are handed over in a table of the test with just a name, a quantity and a unit
  // price.
  TkbmMemTable renglones;
  renglones.AddFieldDef("sNombre", TFieldType::ftString, 100);
  renglones.AddFieldDef("rCantidad", TFieldType::ftFloat);
  renglones.AddFieldDef("rPrecioU", TFieldType::ftFloat);
  renglones.CreateTable();
  for (const auto& [nombre, cantidad, precio] :
       {std::tuple{"Yerba 1 kg", 2.0, 3500.0}, std::tuple{"Azúcar", 1.0, 1200.5}}) {
    renglones.Append();
    renglones.FieldByName("sNombre").SetAsString(nombre);
    renglones.FieldByName("rCantidad").SetAsFloat(cantidad);
    renglones.FieldByName("rPrecioU").SetAsFloat(precio);
    renglones.Post();
  }
  // The total is passed on as it stands and not worked out again: the lines make 2 x 3500 + 1200.5
  // = 8200.5, which less 500.25 would be 7700.25, while the device receives the 7700.5 set here.
  display.Total = Currency::FromDouble(7700.5);
  // Discounts and promotions with VAT go as one entry, negative.
  display.DescuentosConIVA = Currency::FromDouble(300);
  display.PromocionesConIVA = Currency::FromDouble(200.25);
  display.EnviarACustomerDisplayClover(&renglones);
  EXPECT_EQ(r_->llamadas.back(), "ShowOrderScreen");
  ASSERT_EQ(r_->lineas.size(), 2u);
  EXPECT_EQ(r_->lineas[1].Name, "Azúcar");
  EXPECT_DOUBLE_EQ(r_->lineas[0].Quantity, 2.0);
  EXPECT_EQ(r_->lineas[1].Price, Currency::FromDouble(1200.5));
  ASSERT_EQ(r_->descuentos.size(), 1u);
  EXPECT_EQ(r_->descuentos[0].Name, "PROMOCIONES/DESCUENTOS");
  // The sum of both amounts with its sign turned: 300 + 200.25 becomes -500.25.
  EXPECT_EQ(r_->descuentos[0].Amount, Currency::FromDouble(-500.25));
  EXPECT_EQ(r_->total, Currency::FromDouble(7700.5));
  // Without discounts the list is empty; with Clover off nothing is sent.
  display.DescuentosConIVA = display.PromocionesConIVA = Currency();
  display.EnviarACustomerDisplayClover(&renglones);
  EXPECT_TRUE(r_->descuentos.empty());
  LocalPOS.UsarClover = false;
  r_->llamadas.clear();
  display.EnviarACustomerDisplayClover(&renglones);
  EXPECT_TRUE(r_->llamadas.empty());
}

}  // namespace
