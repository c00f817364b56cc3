// The serial barcode scanner against a pseudo-terminal: the test plays the
// scanner on one end with scripted chunks and silences, and the thread
// writes into an offscreen entry field whose Enter handler records what it
// held.
#include <QApplication>
#include <QLineEdit>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/DispositivosPrueba.h"
#include "devices/ScannerSerial.h"
#include "devices/screens/uDestinoScanner.h"
#include "support/AplicacionPrueba.h"
#include "support/RegistroPrueba.h"
#include "support/SocatPty.h"
#include "support/TestUtil.h"

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

// An entry field that records its text at each Enter, and when.
struct CampoSonda {
  QLineEdit campo;
  std::vector<std::string> entregas;
  std::vector<Reloj::time_point> horas;
  CampoSonda() {
    QObject::connect(&campo, &QLineEdit::returnPressed, [this] {
      entregas.push_back(campo.text().toStdString());
      horas.push_back(Reloj::now());
    });
  }
};

class ScannerSerial : public AjustesDispositivos {
 protected:
  void SetUp() override {
    AjustesDispositivos::SetUp();
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    LocalPOS.UsarScannerSerial = true;
  }
  void TearDown() override {
    FinalizarScannerSerial();
    EXPECT_EQ(HiloScanner, nullptr);
    app_.reset();
    AjustesDispositivos::TearDown();
  }

  // A new pair whose code end is the scanner's port; the test writes on the
  // other end.
  std::unique_ptr<TSocatPty> NuevoPar() {
    auto par = std::make_unique<TSocatPty>(CarpetaDePrueba(), "scanner", "puerto");
    LocalPOS.PuertoScannerSerial = par->ExtremoB();
    return par;
  }
  // Starts the scanner on the field, recording its states, and waits until
  // it has the port open.
  void Iniciar(CampoSonda& sonda) {
    IniciarScannerSerial(DestinoScanner(&sonda.campo));
    ASSERT_NE(HiloScanner, nullptr);
    AsignarEventoScannerSerial([this](TScannerThread* h) { estados_.push_back(h->Estado()); });
    ASSERT_TRUE(Esperar([] { return EstadoScannerSerial() == 1; }, 5s, true));
  }
  static void Servir(std::chrono::milliseconds ms) {
    Esperar([] { return false; }, ms, true);
  }

  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  std::vector<int> estados_;
};

TEST_F(ScannerSerial, EntregaCadaCodigoEnElCampo) {
  const struct {
    const char* caso;
    std::string textoPrevio;
    std::vector<std::string> bloques;  // written 60 ms apart
    std::vector<std::string> entregas;
  } casos[] = {
      {"CR LF", "", {"7791234567890\r\n"}, {"7791234567890"}},
      {"cantidad", "3*", {"7791234567890\r"}, {"3*7791234567890"}},
      {"asterisco delante", "*5", {"7791234567890\r"}, {"7791234567890"}},
      {"asterisco en medio", "3*2", {"7791234567890\r"}, {"7791234567890"}},
      {"dos en un bloque", "", {"111\r222\r"}, {"111", "222"}},
      {"CR LF partido", "", {"123\r", "\n456\r"}, {"123", "456"}},
      {"código partido", "", {"77912", "34567890\n"}, {"7791234567890"}},
      {"bytes de control", "", {"12\x01\x1b" "3\r"}, {"123"}},
      {"un byte alto", "", {"CAF\xc9\r"}, {"CAF\xc3\x89"}},  // single-byte É, UTF-8 in the field
      {"código sin terminador", "", {"4711"}, {"4711"}},
      {"demasiado largo", "", {std::string(300, '9') + "\r5\r"}, {"5"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    RegistroPrueba registro;
    auto par = NuevoPar();
    TPuertoSerie escaner;
    ASSERT_TRUE(escaner.Abrir(par->ExtremoA(), 9600));
    CampoSonda sonda;
    sonda.campo.setText(QString::fromStdString(c.textoPrevio));
    ASSERT_NO_FATAL_FAILURE(Iniciar(sonda));
    for (const std::string& b : c.bloques) {
      ASSERT_TRUE(escaner.Escribir(b));
      std::this_thread::sleep_for(60ms);
    }
    EXPECT_TRUE(Esperar([&] { return sonda.entregas.size() >= c.entregas.size(); }, 5s, true));
    Servir(400ms);  // nothing more comes: Enter once per code
    EXPECT_EQ(sonda.entregas, c.entregas);
    EXPECT_EQ(sonda.campo.cursorPosition(), sonda.campo.text().size());
    EXPECT_FALSE(sonda.campo.hasSelectedText());
    EXPECT_EQ(registro.Hay("descartado"), std::string(c.caso) == "demasiado largo");
    DetenerScannerSerial();
    TThread::EsperarLiberados();
  }
}

TEST_F(ScannerSerial, SinTerminadorEntregaTrasElSilencio) {
  auto par = NuevoPar();
  TPuertoSerie escaner;
  ASSERT_TRUE(escaner.Abrir(par->ExtremoA(), 9600));
  CampoSonda sonda;
  ASSERT_NO_FATAL_FAILURE(Iniciar(sonda));
  ASSERT_TRUE(escaner.Escribir("123"));
  const auto escrito = Reloj::now();
  ASSERT_TRUE(Esperar([&] { return !sonda.entregas.empty(); }, 5s, true));
  EXPECT_EQ(sonda.entregas, std::vector<std::string>{"123"});
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sonda.horas[0] - escrito).count();
  // Not before the 200 ms silence; the loop's steps (a 100 ms wait and a
  // 25 ms sleep) end it by about 325 ms, plus the main thread's turn, which
  // a loaded machine (or ThreadSanitizer) stretches: the bound keeps the
  // delivery tied to the silence, not to the test's own five-second wait.
  EXPECT_GE(ms, 200);
  EXPECT_LE(ms, 2500);
}

TEST_F(ScannerSerial, UnCodigoDemasiadoLargoSinTerminadorTerminaConElSilencio) {
  // A scanner that ends its codes by silence: after an overlong burst the
  // silence ends the dropping too, so the next code is not lost.
  auto par = NuevoPar();
  TPuertoSerie escaner;
  ASSERT_TRUE(escaner.Abrir(par->ExtremoA(), 9600));
  CampoSonda sonda;
  ASSERT_NO_FATAL_FAILURE(Iniciar(sonda));
  ASSERT_TRUE(escaner.Escribir("1\r"));  // the thread is reading
  ASSERT_TRUE(Esperar([&] { return sonda.entregas.size() == 1; }, 5s, true));
  ASSERT_TRUE(escaner.Escribir(std::string(300, '9')));
  Servir(500ms);
  ASSERT_TRUE(escaner.Escribir("4711"));
  EXPECT_TRUE(Esperar([&] { return sonda.entregas.size() == 2; }, 5s, true));
  EXPECT_EQ(sonda.entregas, (std::vector<std::string>{"1", "4711"}));
}

TEST_F(ScannerSerial, ApagadoNoArrancaYUnSegundoInicioConservaElDestino) {
  auto par = NuevoPar();
  TPuertoSerie escaner;
  ASSERT_TRUE(escaner.Abrir(par->ExtremoA(), 9600));
  CampoSonda primero, segundo;

  LocalPOS.UsarScannerSerial = false;
  IniciarScannerSerial(DestinoScanner(&primero.campo));
  EXPECT_EQ(HiloScanner, nullptr);
  EXPECT_EQ(EstadoScannerSerial(), 0);
  AsignarEventoScannerSerial([](TScannerThread*) { ADD_FAILURE() << "sin hilo no hay eventos"; });

  LocalPOS.UsarScannerSerial = true;
  ASSERT_NO_FATAL_FAILURE(Iniciar(primero));
  TScannerThread* hilo = HiloScanner;
  IniciarScannerSerial(DestinoScanner(&segundo.campo));
  EXPECT_EQ(HiloScanner, hilo);
  ASSERT_TRUE(escaner.Escribir("7791234567890\r"));
  EXPECT_TRUE(Esperar([&] { return !primero.entregas.empty(); }, 5s, true));
  EXPECT_EQ(primero.entregas, std::vector<std::string>{"7791234567890"});
  EXPECT_TRUE(segundo.entregas.empty());
}

TEST_F(ScannerSerial, NadaLlegaTrasLaDetencionNiAUnCampoLiberado) {
  auto par = NuevoPar();
  TPuertoSerie escaner;
  ASSERT_TRUE(escaner.Abrir(par->ExtremoA(), 9600));
  {
    // The code is read and waits for the main thread while the scanner is
    // stopped: it is dropped.
    CampoSonda sonda;
    ASSERT_NO_FATAL_FAILURE(Iniciar(sonda));
    ASSERT_TRUE(escaner.Escribir("111\r"));
    std::this_thread::sleep_for(400ms);  // the main thread serves nothing meanwhile
    DetenerScannerSerial();
    TThread::EsperarLiberados();
    EXPECT_TRUE(sonda.entregas.empty());
    EXPECT_TRUE(sonda.campo.text().isEmpty());
  }
  // The field goes away while the scanner still points at it.
  auto campo = std::make_unique<QLineEdit>();
  IniciarScannerSerial(DestinoScanner(campo.get()));
  ASSERT_TRUE(Esperar([] { return EstadoScannerSerial() == 1; }, 5s, true));
  campo.reset();
  ASSERT_TRUE(escaner.Escribir("222\r"));
  Servir(400ms);
  // Still running and reading: a next field gets the next code.
  EXPECT_EQ(EstadoScannerSerial(), 1);
}

TEST_F(ScannerSerial, SeRecuperaDelPuertoPerdidoYNoMarcaErrorEnReposo) {
  // Short waits: a read attempt gives up after 40 ms of silence.
  TiemposSerie.ScannerEsperaDatosMs = 5;
  TiemposSerie.ScannerPausaMs = 5;
  TiemposSerie.ScannerInactividadMs = 40;
  TiemposSerie.ScannerCicloMs = 5;
  TiemposSerie.ScannerConexionMs = 5;
  auto par = NuevoPar();
  CampoSonda sonda;
  ASSERT_NO_FATAL_FAILURE(Iniciar(sonda));

  // 25 idle attempts and more (each about 80 ms): reopened on the way, never
  // shown as an error.
  Servir(2500ms);
  EXPECT_EQ(EstadoScannerSerial(), 1);
  EXPECT_EQ(std::count(estados_.begin(), estados_.end(), 2), 0);

  // The adapter goes away: error, and an open is tried every pass.
  par.reset();
  ASSERT_TRUE(Esperar([] { return EstadoScannerSerial() == 2; }, 5s, true));
  Servir(300ms);
  EXPECT_EQ(EstadoScannerSerial(), 2);

  // A new pair on the same link: active again, and codes flow.
  par = NuevoPar();
  ASSERT_TRUE(Esperar([] { return EstadoScannerSerial() == 1; }, 5s, true));
  TPuertoSerie escaner;
  ASSERT_TRUE(escaner.Abrir(par->ExtremoA(), 9600));
  ASSERT_TRUE(escaner.Escribir("7791234567890\r"));
  EXPECT_TRUE(Esperar([&] { return !sonda.entregas.empty(); }, 5s, true));
  EXPECT_EQ(sonda.entregas, std::vector<std::string>{"7791234567890"});
  ASSERT_FALSE(estados_.empty());
  EXPECT_EQ(estados_.back(), 1);
}

}  // namespace
