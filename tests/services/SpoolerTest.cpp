// The spool job writer and the spooler: the job file as readers expect it,
// no job lost or half seen when writers race, delivery oldest first to a
// loopback printer, failed jobs marked and delivered later, the printer
// watch and the disk-space warning.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "platform/FechaHora.h"
#include "services/uEnlacesServicios.h"
#include "services/uSpooler.h"
#include "support/LlamadasPrueba.h"
#include "support/TestUtil.h"

namespace {

using json = nlohmann::ordered_json;

// Names of the files of the spool folder, sorted.
std::vector<std::string> Archivos() {
  std::vector<std::string> r;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(CarpetaSpooler(), ec), fin; !ec && it != fin; it.increment(ec))
    r.push_back(it->path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

// A raw printer on 127.0.0.1: the port is taken at once, but connections
// are refused until Escuchar(); then each connection's bytes, up to the
// peer's close, are kept in arrival order. With CortarTras n > 0 it reads n
// bytes of each connection and hangs up, keeping nothing.
class ImpresoraPrueba {
 public:
  ImpresoraPrueba() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &largo) != 0)
      ADD_FAILURE() << "no se pudo reservar un puerto";
    puerto_ = ntohs(a.sin_port);
  }
  ~ImpresoraPrueba() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    ::close(fd_);
  }
  int Puerto() const { return puerto_; }
  void Escuchar() {
    ASSERT_EQ(::listen(fd_, 16), 0);
    hilo_ = std::thread([this] {
      while (!parar_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        std::string bytes;
        char b[4096];
        const size_t cortar = CortarTras;
        for (ssize_t n; (cortar == 0 || bytes.size() < cortar) &&
                        (n = ::read(c, b, cortar == 0 ? sizeof b : cortar - bytes.size())) > 0;)
          bytes.append(b, static_cast<size_t>(n));
        ::close(c);
        if (cortar != 0) {
          ++Cortes;
          continue;
        }
        std::lock_guard<std::mutex> l(m_);
        recibidos_.push_back(bytes);
      }
    });
  }
  std::vector<std::string> Recibidos() {
    std::lock_guard<std::mutex> l(m_);
    return recibidos_;
  }
  std::atomic<size_t> CortarTras{0};
  std::atomic<int> Cortes{0};

 private:
  int fd_ = -1;
  int puerto_ = 0;
  std::atomic<bool> parar_{false};
  std::thread hilo_;
  std::mutex m_;
  std::vector<std::string> recibidos_;
};

// The main window's status icons, as calls in order.
class VentanaPrueba : public IVentanaSpooler, public RegistroLlamadas {
 public:
  void MostrarIconoSpooler(const std::string& hint, bool error) override {
    Anotar(std::string(error ? "error:" : "icono:") + hint);
  }
  void OcultarIconoSpooler() override { Anotar("ocultar"); }
  void MostrarAvisoEspacioDisco(bool visible) override { Anotar(visible ? "disco:si" : "disco:no"); }
};

class ServicioPrueba : public IServicioImpresion {
 public:
  bool ExisteImpresora(const std::string& nombre) override { return nombre == sistema; }
  TEstadoImpresora EstadoImpresora(const std::string&) override {
    ++lecturas;
    if (falla) throw std::runtime_error("servicio de impresión caído");
    return estado;
  }
  std::string sistema;
  std::atomic<TEstadoImpresora> estado{TEstadoImpresora::Lista};
  std::atomic<bool> falla{false};
  std::atomic<int> lecturas{0};
};

const std::string kError = std::string("error:") + kHintErrorImpresion;
const std::string kImprimiendo = std::string("icono:") + kHintImprimiendo;
// The error icon naming the loopback printer.
const std::string kErrorLocal = kError + ": 127.0.0.1";

class Spooler : public testing::Test {
 protected:
  void SetUp() override {
    InicializarGlobales();
    LocalPOS.lastuser = "cajero@demo";
    LocalPOS.Impresoras = {"127.0.0.1"};
    LocalPOS.PuertoImpresorasRed = impresora_.Puerto();
  }
  void TearDown() override {
    EnlacesServicios = {};
    FinalizarGlobales();
    LocalPOS = TrecPOS{};
  }

  // The main window and the printing service the next spooler takes.
  static void Enlazar(VentanaPrueba& ventana, std::shared_ptr<IServicioImpresion> servicio = nullptr) {
    EnlacesServicios.VentanaSpooler = [v = &ventana] { return v; };
    EnlacesServicios.ServicioImpresion = [servicio] { return servicio; };
  }

  // A spooler with short waits, not started.
  std::unique_ptr<TSpooler> NuevoSpooler(std::shared_ptr<IServicioImpresion> servicio = nullptr) {
    Enlazar(ventana_, std::move(servicio));
    auto s = std::make_unique<TSpooler>(true, 4u << 20);
    s->EsperaCicloMs = 20;
    s->EsperaFalloMs = 5;
    s->EsperaTrasEnvioMs = 5;
    s->EsperaReintentoMs = 20;
    s->EsperaReintentoMaximaMs = 160;
    s->EspacioLibre = [] { return int64_t{1} << 40; };
    return s;
  }

  static int ContarEnLog(const std::string& texto) {
    const std::string log = LeerArchivo(ArchivoLogDebug);
    int n = 0;
    for (size_t p = 0; (p = log.find(texto, p)) != std::string::npos; p += texto.size()) ++n;
    return n;
  }

  static std::string Trabajo(const std::string& host, const std::string& datos, TDateTime momento) {
    return GuardarTrabajoSpooler("Comanda", host, "cajero@demo", datos, momento);
  }

  ImpresoraPrueba impresora_;
  VentanaPrueba ventana_;
};

TEST_F(Spooler, ElEscritorGuardaElTrabajoComoLoLeenLosDemas) {
  // Chunks joined with nothing between them, printer commands byte for byte.
  auto* escritor = new TTCPPrinter(true, 4u << 20);
  escritor->FreeOnTerminate = false;
  escritor->Contenido = "Recibo";
  escritor->Host = "cocina";
  escritor->AgregarLineas({"AB", "C"});
  escritor->AgregarLineas({std::string("\x1B@\x00\xFF\n", 5)});
  escritor->Start();
  escritor->WaitFor();
  delete escritor;

  const auto archivos = Archivos();
  ASSERT_EQ(archivos.size(), 1u) << "no temporary file is left behind";
  const std::string texto = LeerArchivo(CarpetaSpooler() + archivos[0]);
  const json j = json::parse(texto);
  EXPECT_EQ(texto.find('\n'), std::string::npos);
  std::vector<std::string> claves;
  for (auto it = j.begin(); it != j.end(); ++it) claves.push_back(it.key());
  EXPECT_EQ(claves, (std::vector<std::string>{"content", "host", "time", "owner", "status", "data"}));
  EXPECT_EQ(j["content"], "Recibo");
  EXPECT_EQ(j["host"], "cocina");
  EXPECT_EQ(j["owner"], "cajero@demo");
  EXPECT_EQ(j["status"], "Pendiente");
  EXPECT_EQ(j["data"], "QUJDG0AA/wo=");  // "ABC" ESC @ 00 FF LF
  // The name and `time` come from the same moment.
  const std::string n = archivos[0];
  ASSERT_EQ(n.size(), 27u) << n;
  EXPECT_EQ(j["time"], n.substr(8, 2) + "/" + n.substr(5, 2) + "/" + n.substr(0, 4) + " " + n.substr(11, 2) + ":" +
                           n.substr(14, 2) + ":" + n.substr(17, 2) + ":" + n.substr(20, 3));
}

TEST_F(Spooler, FormatoExactoDelTrabajo) {
  const TDateTime t = CodificarFechaHora(2024, 5, 17, 14, 3, 22, 123);
  EXPECT_EQ(NombreTrabajoSpooler(t), "2024-05-17-14-03-22-123.tmp");
  EXPECT_EQ(HoraTrabajoSpooler(CodificarFechaHora(2024, 1, 2, 3, 4, 5, 6)), "02/01/2024 03:04:05:006");
  const std::string ruta = GuardarTrabajoSpooler("Vale", "10.0.0.7", "ana", "ABC", t);
  EXPECT_EQ(ruta, CarpetaSpooler() + "2024-05-17-14-03-22-123.tmp");
  EXPECT_EQ(LeerArchivo(ruta),
            R"({"content":"Vale","host":"10.0.0.7","time":"17/05/2024 14:03:22:123","owner":"ana",)"
            R"("status":"Pendiente","data":"QUJD"})");
}

TEST_F(Spooler, SinPiezasNoHayTrabajo) {
  auto* escritor = new TTCPPrinter(true, 4u << 20);
  escritor->FreeOnTerminate = false;
  escritor->Host = "cocina";
  escritor->Start();
  escritor->WaitFor();
  delete escritor;
  EXPECT_TRUE(Archivos().empty());
}

// Writers of the same millisecond never replace each other's job: each takes
// the next free millisecond, whose name and `time` agree.
TEST_F(Spooler, EscritoresSimultaneosNoPierdenTrabajos) {
  const TDateTime t = CodificarFechaHora(2024, 5, 17, 23, 59, 59, 990);
  constexpr int kHilos = 8, kPorHilo = 12;
  std::atomic<int> listos{0};
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; ++h)
    hilos.emplace_back([&, h] {
      ++listos;
      while (listos < kHilos) std::this_thread::yield();
      for (int i = 0; i < kPorHilo; ++i)
        Trabajo("p", "trabajo " + std::to_string(h) + "-" + std::to_string(i), t);
    });
  for (auto& h : hilos) h.join();

  // And real writer threads started together, each with its own job.
  std::vector<TTCPPrinter*> escritores;
  for (int h = 0; h < kHilos; ++h) {
    auto* e = new TTCPPrinter(true, 4u << 20);
    e->FreeOnTerminate = false;
    e->Host = "p";
    e->AgregarLineas({"escritor ", std::to_string(h)});
    escritores.push_back(e);
  }
  for (auto* e : escritores) e->Start();
  for (auto* e : escritores) {
    e->WaitFor();
    delete e;
  }

  const auto archivos = Archivos();
  ASSERT_EQ(archivos.size(), static_cast<size_t>(kHilos * kPorHilo + kHilos));
  std::set<std::string> datos;
  for (const auto& n : archivos) {
    ASSERT_EQ(n.size(), 27u) << n;
    ASSERT_EQ(n.substr(n.size() - 4), ".tmp");
    const json j = json::parse(LeerArchivo(CarpetaSpooler() + n));
    EXPECT_EQ(j["time"].get<std::string>().substr(11), n.substr(11, 2) + ":" + n.substr(14, 2) + ":" +
                                                           n.substr(17, 2) + ":" + n.substr(20, 3));
    datos.insert(j["data"].get<std::string>());
  }
  EXPECT_EQ(datos.size(), archivos.size()) << "every job kept its own bytes";
  // The first names are the colliding millisecond and the ones after it.
  EXPECT_EQ(archivos.front(), "2024-05-17-23-59-59-990.tmp");
  EXPECT_EQ(archivos[kHilos * kPorHilo - 1], NombreTrabajoSpooler(CodificarFechaHora(2024, 5, 18, 0, 0, 0, 85)));
}

TEST_F(Spooler, EnviaLosTrabajosDelMasViejoAlMasNuevo) {
  impresora_.Escuchar();
  Trabajo("127.0.0.1", "cien", CodificarFechaHora(2024, 5, 17, 10, 0, 0, 100));
  Trabajo("127.0.0.1", "cincuenta", CodificarFechaHora(2024, 5, 17, 10, 0, 0, 50));
  Trabajo("127.0.0.1", std::string("antes\x1B\x00", 7), CodificarFechaHora(2024, 5, 17, 9, 59, 59, 999));
  auto spooler = NuevoSpooler();
  spooler->ProcesarCola();

  EXPECT_TRUE(Archivos().empty()) << "delivered jobs are deleted";
  ASSERT_TRUE(Esperar([&] { return impresora_.Recibidos().size() == 3; }));
  EXPECT_EQ(impresora_.Recibidos(), (std::vector<std::string>{std::string("antes\x1B\x00", 7), "cincuenta", "cien"}));
  EXPECT_FALSE(spooler->ErrorEnTrabajo);
  EXPECT_EQ(ventana_.Llamadas(), std::vector<std::string>(3, kImprimiendo));
}

// A printer that refuses leaves its job marked "Error", the error icon and
// one log line per try; once it listens, the next cycle delivers the job and
// hides the icon.
TEST_F(Spooler, ImpresoraQueRechazaYLuegoVuelve) {
  const std::string ruta = Trabajo("127.0.0.1", "ticket", Now());
  auto spooler = NuevoSpooler();
  spooler->Start();

  const std::string linea = "Exception TSpooler.Print: No se puede conectar a 127.0.0.1 - Connection refused";
  ASSERT_TRUE(Esperar([&] { return ContarEnLog(linea) >= 2; })) << LeerArchivo(ArchivoLogDebug);
  const json j = json::parse(LeerArchivo(ruta));
  EXPECT_EQ(j["status"], "Error");
  EXPECT_EQ(j["content"], "Comanda") << "the rest of the job stays as it was";
  EXPECT_EQ(j["data"], "dGlja2V0");
  EXPECT_TRUE(ventana_.Vio(kErrorLocal));
  EXPECT_FALSE(ventana_.Vio("ocultar")) << "the failed job leaves the error icon";

  impresora_.Escuchar();
  ASSERT_TRUE(Esperar([&] { return Archivos().empty(); }));
  ASSERT_TRUE(Esperar([&] { return ventana_.Ultima() == "ocultar"; }));
  spooler.reset();
  EXPECT_EQ(impresora_.Recibidos(), std::vector<std::string>{"ticket"});
}

// A printer that hangs up after 10 bytes has not printed the job: it stays
// marked "Error" and is delivered whole, once, when the printer is back.
TEST_F(Spooler, ImpresoraQueCuelgaAMitadDelTrabajo) {
  std::string datos;
  for (int i = 0; i < 400; ++i) datos += "Milanesa " + std::to_string(i) + "\n";
  impresora_.CortarTras = 10;
  impresora_.Escuchar();
  const std::string ruta = Trabajo("127.0.0.1", datos, Now());
  auto spooler = NuevoSpooler();
  spooler->ProcesarCola();
  ASSERT_TRUE(Esperar([&] { return impresora_.Cortes >= 1; }));
  ASSERT_EQ(Archivos().size(), 1u) << "a job cut short is not deleted";
  EXPECT_EQ(json::parse(LeerArchivo(ruta))["status"], "Error");
  EXPECT_TRUE(spooler->ErrorEnTrabajo);
  EXPECT_TRUE(ventana_.Vio(kErrorLocal));

  impresora_.CortarTras = 0;
  spooler->Start();
  ASSERT_TRUE(Esperar([&] { return Archivos().empty(); }));
  spooler.reset();
  EXPECT_EQ(impresora_.Recibidos(), std::vector<std::string>{datos});
}

// Five jobs for a printer that refuses (nothing listens on 127.0.0.2) ahead
// of one for the live printer: one pass tries the dead printer once, sends
// the live job and names the dead printer; the dead printer's next tries
// come after a pause that doubles up to its maximum.
TEST_F(Spooler, UnaImpresoraCaidaNoDemoraALasDemas) {
  impresora_.Escuchar();
  for (int i = 1; i <= 5; ++i) Trabajo("127.0.0.2", "muerta", CodificarFechaHora(2024, 5, 17, 10, 0, 0, i));
  Trabajo("127.0.0.1", "viva", CodificarFechaHora(2024, 5, 17, 10, 0, 1, 0));
  const std::string linea = "No se puede conectar a 127.0.0.2";
  auto spooler = NuevoSpooler();
  spooler->EsperaReintentoMs = 600000;
  spooler->ProcesarCola();
  ASSERT_TRUE(Esperar([&] { return impresora_.Recibidos().size() == 1; }));
  EXPECT_EQ(impresora_.Recibidos(), std::vector<std::string>{"viva"});
  EXPECT_EQ(ContarEnLog(linea), 1);
  EXPECT_EQ(Archivos().size(), 5u);
  EXPECT_EQ(ventana_.Ultima(), kError + ": 127.0.0.2");
  spooler->ProcesarCola();
  EXPECT_EQ(ContarEnLog(linea), 1) << "the dead printer waits out its pause";
  EXPECT_EQ(spooler->PausaImpresora("127.0.0.2"), 600000);
  EXPECT_EQ(spooler->PausaImpresora("127.0.0.1"), 0);

  auto otro = NuevoSpooler();
  otro->EsperaReintentoMs = 1;
  otro->EsperaReintentoMaximaMs = 8;
  for (int esperada : {1, 2, 4, 8, 8}) {
    const int intentos = ContarEnLog(linea);
    ASSERT_TRUE(Esperar([&] {
      otro->ProcesarCola();
      return ContarEnLog(linea) > intentos;
    }));
    EXPECT_EQ(ContarEnLog(linea), intentos + 1) << "one try a pass";
    EXPECT_EQ(otro->PausaImpresora("127.0.0.2"), esperada);
  }
}

TEST_F(Spooler, SinImpresorasDeRedNoEnvia) {
  impresora_.Escuchar();
  LocalPOS.Impresoras.clear();
  Trabajo("127.0.0.1", "quieto", Now());
  auto spooler = NuevoSpooler();
  spooler->Start();
  ASSERT_TRUE(Esperar([&] { return ventana_.Llamadas().size() >= 5; }));
  spooler.reset();
  EXPECT_EQ(Archivos().size(), 1u);
  EXPECT_TRUE(impresora_.Recibidos().empty());
}

// Files the spooler cannot use: without host or data they are skipped
// silently; a damaged one is logged; neither is changed.
TEST_F(Spooler, TrabajosQueNoSePuedenEnviar) {
  struct Caso {
    std::string contenido;
    bool registrado;
  } casos[] = {
      {R"({"content":"x","data":"QUJD"})", false},
      {R"({"content":"x","host":"127.0.0.1"})", false},
      {R"({"content":"x","host":"127.0.0.1","da)", true},
  };
  impresora_.Escuchar();
  auto spooler = NuevoSpooler();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.contenido);
    const std::string ruta = CarpetaSpooler() + "2024-01-01-00-00-00-000.tmp";
    std::filesystem::create_directories(CarpetaSpooler());
    EscribirArchivo(ruta, c.contenido);
    const int antes = ContarEnLog("Exception TSpooler.Print: ");
    spooler->Print(ruta);
    EXPECT_EQ(LeerArchivo(ruta), c.contenido);
    EXPECT_EQ(ContarEnLog("Exception TSpooler.Print: ") - antes, c.registrado ? 1 : 0);
    EXPECT_FALSE(spooler->ErrorEnTrabajo);
  }
  spooler->Print(CarpetaSpooler() + "no-existe.tmp");
  EXPECT_TRUE(impresora_.Recibidos().empty());
}

// A job file that is not JSON is logged once and never tried again, and
// stays for the print-jobs form; the good jobs around it go out.
TEST_F(Spooler, UnTrabajoDanadoNoSeReintenta) {
  impresora_.Escuchar();
  std::filesystem::create_directories(CarpetaSpooler());
  const std::string roto = CarpetaSpooler() + "2024-01-01-00-00-00-000.tmp";
  EscribirArchivo(roto, "{\"host\":\"127.0.0.1\",\"da");
  Trabajo("127.0.0.1", "bien", CodificarFechaHora(2024, 1, 1, 0, 0, 1, 0));
  auto spooler = NuevoSpooler();
  spooler->Start();
  ASSERT_TRUE(Esperar([&] { return ventana_.Llamadas().size() >= 8; }));
  spooler.reset();
  EXPECT_EQ(impresora_.Recibidos(), std::vector<std::string>{"bien"});
  EXPECT_EQ(Archivos(), std::vector<std::string>{"2024-01-01-00-00-00-000.tmp"});
  EXPECT_EQ(ContarEnLog("Exception TSpooler.Print: "), 1);
  EXPECT_EQ(ContarEnLog("trabajo de impresión dañado, no se reintenta: " + roto), 1);
}

// The watched printer is the first of the ticket and kitchen printers that
// is a system printer; its state drives the spooler icon.
TEST_F(Spooler, EstadoDeLaImpresoraDelSistema) {
  struct Caso {
    TEstadoImpresora estado;
    std::string icono;
  } casos[] = {
      {TEstadoImpresora::Lista, "ocultar"},
      {TEstadoImpresora::Imprimiendo, "ocultar"},  // printing alone is no error
      {TEstadoImpresora::Detenida, kError},
      {TEstadoImpresora::Indefinido, kError},
  };
  LocalPOS.Impresoras.clear();
  LocalPOS.Impresora = "no es del sistema";
  LocalPOS.Comandera3 = "Cocina";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.icono);
    auto servicio = std::make_shared<ServicioPrueba>();
    servicio->sistema = "Cocina";
    servicio->estado = c.estado;
    VentanaPrueba ventana;
    Enlazar(ventana, servicio);
    auto spooler = std::make_unique<TSpooler>(true, 4u << 20);
    spooler->EsperaCicloMs = 5;
    spooler->EspacioLibre = [] { return int64_t{1} << 40; };
    spooler->Start();
    ASSERT_TRUE(Esperar([&] { return ventana.Llamadas().size() >= 3; }));
    spooler.reset();
    EXPECT_EQ(ventana.Llamadas()[0], c.icono);
  }
}

// A printing service that fails is logged every cycle; the spooler goes on
// sending jobs.
TEST_F(Spooler, FalloDelServicioDeImpresionNoDetieneElSpooler) {
  impresora_.Escuchar();
  LocalPOS.Impresora = "Ticket";
  auto servicio = std::make_shared<ServicioPrueba>();
  servicio->sistema = "Ticket";
  servicio->falla = true;
  auto spooler = NuevoSpooler(servicio);
  spooler->Start();
  const std::string linea = "Exception TSpooler.Execute: servicio de impresión caído";
  ASSERT_TRUE(Esperar([&] { return ContarEnLog(linea) >= 2; }));
  Trabajo("127.0.0.1", "sigue", Now());
  ASSERT_TRUE(Esperar([&] { return impresora_.Recibidos().size() == 1; }));
  ASSERT_TRUE(Esperar([&] { return Archivos().empty(); }));
  spooler.reset();
  EXPECT_EQ(impresora_.Recibidos()[0], "sigue");
}

// A window that fails to show an icon is logged; the job is still
// delivered and the loop goes on.
TEST_F(Spooler, UnaVentanaQueFallaNoDetieneLaImpresion) {
  class VentanaRota : public VentanaPrueba {
   public:
    void MostrarIconoSpooler(const std::string&, bool) override { throw std::runtime_error("icono no disponible"); }
  };
  impresora_.Escuchar();
  VentanaRota ventana;
  Enlazar(ventana);
  auto spooler = std::make_unique<TSpooler>(true, 4u << 20);
  spooler->EsperaCicloMs = 20;
  spooler->EsperaTrasEnvioMs = 5;
  spooler->EspacioLibre = [] { return int64_t{1} << 40; };
  Trabajo("127.0.0.1", "sigue", Now());
  spooler->Start();
  ASSERT_TRUE(Esperar([&] { return impresora_.Recibidos().size() == 1; }));
  ASSERT_TRUE(Esperar([&] { return ventana.Vio("ocultar"); }));
  EXPECT_FALSE(spooler->Finished());
  spooler.reset();
  EXPECT_EQ(impresora_.Recibidos()[0], "sigue");
  EXPECT_GE(ContarEnLog("Exception TSpooler.Notificar: icono no disponible"), 1);
}

TEST_F(Spooler, AvisoDeEspacioEnDisco) {
  struct Caso {
    int64_t libre;
    bool aviso;
  } casos[] = {{249999999, true}, {250000000, false}, {-1, true}};
  LocalPOS.Impresoras.clear();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.libre);
    VentanaPrueba ventana;
    Enlazar(ventana);
    auto spooler = std::make_unique<TSpooler>(true, 4u << 20);
    spooler->EsperaCicloMs = 5;
    const int64_t libre = c.libre;
    spooler->EspacioLibre = [libre] { return libre; };
    spooler->Start();
    ASSERT_TRUE(Esperar([&] { return ventana.Llamadas().size() >= 3; }));
    spooler.reset();
    EXPECT_EQ(ventana.Vio("disco:si"), c.aviso);
    EXPECT_FALSE(ventana.Vio("disco:no"));
  }
}

}  // namespace
