// The payment devices the main window connects: the CliSiTef PIN pad through
// a stand-in of the vendor's library loaded at run time, and the Cashlogy
// cash machine against a loopback stand-in.
#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "core/uContextoPOS.h"
#include "shell/ServiciosPrueba.h"
#include "shell/uMainDispositivos.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// The stand-in library as loaded (the connector's handle is the same one).
struct TLibreriaPrueba {
  explicit TLibreriaPrueba(const std::string& ruta) : h(dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  void* h;
  ~TLibreriaPrueba() {
    if (h != nullptr) dlclose(h);
  }
  int Configuraciones() const { return reinterpret_cast<int (*)()>(dlsym(h, "ClisitefPruebaConfiguraciones"))(); }
  std::string Ultima() const {
    return reinterpret_cast<const char* (*)()>(dlsym(h, "ClisitefPruebaUltimaConfiguracion"))();
  }
  std::string Mensaje() const { return reinterpret_cast<const char* (*)()>(dlsym(h, "ClisitefPruebaMensaje"))(); }
};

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
  void TearDown() override {
    LiberarConectorCliSiTef();
    unsetenv("CLISITEF_PRUEBA_PINPAD");
    unsetenv("CLISITEF_PRUEBA_RETORNO");
    LocalPOS.Cashlogy = false;
    ServiciosPrueba::TearDown();
  }
  std::string Libreria() const { return recursos_ + "/" + TConectorCliSiTef::kArchivoLibreria; }
  std::string recursos_;
};

std::string Mayusculas(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

TEST_F(DispositivosVentana, UnServidorDeProduccionSinCertificadoNoCreaConector) {
  // Typed in capitals, it is still the production server.
  LocalPOS.CliSiTefServer = Mayusculas(kServidoresCliSiTefProduccion[0]);
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarCliSiTef();
  EXPECT_EQ(ConectorCliSiTef(), nullptr);
  EXPECT_TRUE(d.imgCliSiTef->isHidden());

  // With the certificate the SSL parameters go to the library.
  EscribirArchivo(recursos_ + "/ca_cert_prod.pem", "certificado");
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  TLibreriaPrueba lib(Libreria());
  ASSERT_NE(lib.h, nullptr);
  EXPECT_EQ(lib.Configuraciones(), 1);
  EXPECT_NE(lib.Ultima().find(";TipoComunicacaoExterna=SSL;CaminhoCertificadoCA=" + recursos_ + "/ca_cert_prod.pem]"),
            std::string::npos);
  EXPECT_FALSE(d.imgCliSiTef->isHidden());
  EXPECT_EQ(lib.Mensaje(), "Almacén Demo");
}

TEST_F(DispositivosVentana, HomologacionConfiguraYLuegoSoloRevisaElPinPad) {
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  TLibreriaPrueba lib(Libreria());
  EXPECT_EQ(lib.Ultima(), "127.0.0.1:4096|00000000|SE000001|[CUIT=20123456789;IdMuxi=00000001;CUITISV=;]");
  EXPECT_FALSE(d.imgCliSiTef->isHidden());
  // A second call only asks for the PIN pad.
  setenv("CLISITEF_PRUEBA_PINPAD", "0", 1);
  d.ConfigurarCliSiTef();
  EXPECT_EQ(lib.Configuraciones(), 1);
  EXPECT_TRUE(d.imgCliSiTef->isHidden());
  // A configuration refused by the library frees the connector.
  LiberarConectorCliSiTef();
  setenv("CLISITEF_PRUEBA_RETORNO", "-5", 1);
  d.ConfigurarCliSiTef();
  EXPECT_EQ(ConectorCliSiTef(), nullptr);
}

TEST_F(DispositivosVentana, SinLibreriaQuedaElConectorSinConfigurar) {
  fs::remove(Libreria());
  LocalPOS.CliSiTefServer = "127.0.0.1:4096";
  auto& d = Servicio<TMainDispositivos>();
  d.ConfigurarCliSiTef();
  ASSERT_NE(ConectorCliSiTef(), nullptr);
  EXPECT_FALSE(ConectorCliSiTef()->LibreriaCargada());
  EXPECT_TRUE(d.imgCliSiTef->isHidden());
}

TEST_F(DispositivosVentana, CashlogyAvisaComoTerminoCadaOrden) {
  // The machine's stand-in answers each command line with the scripted text.
  QTcpServer maquina;
  ASSERT_TRUE(maquina.listen(QHostAddress::LocalHost, 0));
  std::string respuesta;
  std::string recibido;
  QObject::connect(&maquina, &QTcpServer::newConnection, [&] {
    QTcpSocket* s = maquina.nextPendingConnection();
    QObject::connect(s, &QTcpSocket::readyRead, [&, s] {
      recibido += s->readAll().toStdString();
      s->write(respuesta.c_str());
    });
  });
  LocalPOS.Cashlogy = true;
  LocalPOS.CashlogyIP = "127.0.0.1:" + std::to_string(maquina.serverPort());
  auto& d = Servicio<TMainDispositivos>();

  respuesta = "#1#\r\n";
  d.IniciarCashlogy();
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 1; }));
  EXPECT_EQ(cajas_[0], "Error|Error al inicializar Cashlogy");
  EXPECT_EQ(recibido, "#I#\r\n");

  respuesta = "#0#\r\n";
  d.IniciarCashlogy();
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 2; }));
  EXPECT_EQ(cajas_[1], "Error|¡Cashlogy Inicializado!");

  respuesta = "#1#\r\n";
  d.FinalizarCashlogy();
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 3; }));
  EXPECT_EQ(cajas_[2], "Error|Error al finalizar Cashlogy");

  // Nobody listening: the same failure.
  maquina.close();
  d.IniciarCashlogy();
  ASSERT_TRUE(Esperar([&] { return cajas_.size() == 4; }, 10000));
  EXPECT_EQ(cajas_[3], "Error|Error al inicializar Cashlogy");

  // Off: no command and no box.
  LocalPOS.Cashlogy = false;
  d.IniciarCashlogy();
  d.FinalizarCashlogy();
  Esperar([] { return false; }, 300);
  EXPECT_EQ(cajas_.size(), 4u);
}

}  // namespace
