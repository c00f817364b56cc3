// The connectivity, clock and LAN presence checks against loopback stand-ins:
// the cloud stand-in plays the API host and the world-time service; a UDP
// socket of the test plays the LAN order server.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "services/TokensPrueba.h"
#include "services/uChequeos.h"
#include "support/TestUtil.h"

namespace {

class ChequeosTest : public TokensPrueba {};

// A UTC moment in the world-time service's own form.
std::string TextoUTC(TDateTime utc) {
  const PartesFecha p = DecodificarFechaHora(utc);
  char b[64];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d417+00:00", p.anio, p.mes, p.dia, p.hora, p.minuto,
                p.segundo, p.milisegundo);
  return b;
}

// ---------------------------------------------------------------------------
// API connection

TEST_F(ChequeosTest, EstadoDeLaApiSigueLosFallosSeguidos) {
  TCheckAPIConnection api(true, nube_->BaseApi());
  api.FreeOnTerminate = false;
  EXPECT_EQ(api.URLBase.back(), 'i');  // the trailing "/" is dropped
  EXPECT_EQ(api.Estado, asDisconnected);
  EXPECT_TRUE(api.Conectado);

  nube_->Responder("GET", "^/api/?$", 200, R"({"started":"2026-01-01T00:00:00Z","uptime":1234.6})");
  api.Verificar();
  EXPECT_EQ(api.Estado, asConnected);
  EXPECT_TRUE(api.Conectado);
  EXPECT_EQ(api.Fallos, 0);
  EXPECT_EQ(api.Uptime, 1235);
  EXPECT_EQ(nube_->Peticiones("GET", "^/api/$").size(), 1u);

  // Later single failures show the unstable state until the third in a row.
  nube_->Responder("GET", "^/api/?$", 500, R"({"error":"x"})", 3);
  const struct {
    int32_t fallos;
    TAPIStatus estado;
  } kCasos[] = {{1, asUnstable}, {2, asUnstable}, {3, asDisconnected}};
  for (const auto& c : kCasos) {
    api.Verificar();
    EXPECT_EQ(api.Fallos, c.fallos);
    EXPECT_EQ(api.Estado, c.estado) << c.fallos;
    EXPECT_FALSE(api.Conectado);
  }
  EXPECT_EQ(api.Uptime, 1235);

  // A good answer whose body is not JSON: reachable, uptime unchanged.
  const TDateTime antes = api.UltimoAccesoOK;
  nube_->Responder("GET", "^/api/?$", 200, "esto no es json");
  api.Verificar();
  EXPECT_EQ(api.Estado, asConnected);
  EXPECT_EQ(api.Fallos, 0);
  EXPECT_EQ(api.Uptime, 1235);
  EXPECT_GE(static_cast<TDateTime>(api.UltimoAccesoOK), antes);
}

// An uptime that no 64-bit integer holds is no uptime: the host is reachable
// and the last uptime stays (not the smallest integer the rounding gives).
TEST_F(ChequeosTest, UnUptimeFueraDeRangoDejaElAnterior) {
  TCheckAPIConnection api(true, nube_->BaseApi());
  api.FreeOnTerminate = false;
  nube_->Responder("GET", "^/api/?$", 200, R"({"uptime":60})");
  api.Verificar();
  ASSERT_EQ(api.Uptime, 60);
  for (const char* uptime : {"1e300", "-1e300", "9.3e18", "-9.3e18"}) {
    SCOPED_TRACE(uptime);
    nube_->Responder("GET", "^/api/?$", 200, std::string(R"({"uptime":)") + uptime + "}");
    api.Verificar();
    EXPECT_EQ(api.Estado, asConnected);
    EXPECT_EQ(api.Fallos, 0);
    EXPECT_EQ(api.Uptime, 60);
  }
}

TEST_F(ChequeosTest, ApiCaidaDesdeElInicioSeMuestraDesconectadaAlPrimerFallo) {
  TCheckAPIConnection api(true, "http://127.0.0.1:" + std::to_string(PuertoLibre()) + "/api/");
  api.FreeOnTerminate = false;
  api.Verificar();
  EXPECT_EQ(api.Fallos, 3);
  EXPECT_EQ(api.Estado, asDisconnected);
  EXPECT_FALSE(api.Conectado);
  EXPECT_FALSE(api.PrimeraVez);
  api.Verificar();
  EXPECT_EQ(api.Fallos, 4);
}

// A failed round is logged with its reason; the same failure in the next
// rounds is not written again until a good round, so a link that stays down
// leaves one line instead of one every round.
TEST_F(ChequeosTest, UnFalloSeRegistraUnaVezMientrasSeRepite) {
  TCheckAPIConnection api(true, nube_->BaseApi());
  api.FreeOnTerminate = false;
  const auto lineas = [this] {
    std::vector<std::string> r;
    for (const auto& l : Lineas())
      if (l.find("Verificar API: ") != std::string::npos) r.push_back(l);
    return r;
  };
  nube_->Responder("GET", "^/api/?$", 500, R"({"error":"x"})", 3);
  for (int i = 0; i < 3; ++i) api.Verificar();
  ASSERT_EQ(lineas().size(), 1u);
  EXPECT_NE(lineas()[0].find("respondió 500"), std::string::npos) << lineas()[0];

  nube_->Responder("GET", "^/api/?$", 200, "{}");
  api.Verificar();
  nube_->Responder("GET", "^/api/?$", 503, "{}");
  api.Verificar();
  ASSERT_EQ(lineas().size(), 2u);
  EXPECT_NE(lineas()[1].find("respondió 503"), std::string::npos) << lineas()[1];
}

TEST_F(ChequeosTest, HiloDeLaApiCorreHastaQueSeLoTermina) {
  auto* api = new TCheckAPIConnection(true, nube_->BaseApi());
  api->FreeOnTerminate = false;
  api->IntervaloMs = 50;
  api->Start();
  for (int i = 0; i < 100 && nube_->Peticiones("GET", "^/api/$").size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_GE(nube_->Peticiones("GET", "^/api/$").size(), 2u);
  EXPECT_EQ(api->Estado, asConnected);
  delete api;  // terminates and waits
}

// ---------------------------------------------------------------------------
// Internet time

TEST_F(ChequeosTest, RelojDelEquipoErroneoMasAllaDeTreintaMinutos) {
  LocalPOS.URLHoraInternet = Host() + "/";
  const struct {
    double minutos;
    bool erroneo;
  } kCasos[] = {{0, false}, {29, false}, {-29, false}, {31, true}, {-31, true}, {600, true}};
  for (const auto& c : kCasos) {
    TCheckInternetTime hora(true);
    hora.FreeOnTerminate = false;
    nube_->Responder("GET", "^/api/timezone/Etc/utc$", 200,
                     R"({"utc_datetime":")" + TextoUTC(NowUTC() + c.minutos / 1440.0) +
                         R"(","client_ip":"203.0.113.7","unixtime":1})");
    ASSERT_TRUE(hora.ConsultarHora());
    EXPECT_TRUE(hora.HoraLeida);
    EXPECT_EQ(hora.IPPublica.Get(), "203.0.113.7");
    EXPECT_NEAR(hora.HoraInternet, Now() + c.minutos / 1440.0, 5.0 / 86400);
    EXPECT_EQ(RelojDelEquipoErroneo(hora, Now()), c.erroneo) << c.minutos;
  }
}

TEST_F(ChequeosTest, RespuestasDeHoraQueNoSirven) {
  LocalPOS.URLHoraInternet = Host();
  TCheckInternetTime hora(true);
  hora.FreeOnTerminate = false;

  // A date that does not parse: no time, but the service answered.
  nube_->Responder("GET", "^/api/timezone/Etc/utc$", 200, R"({"utc_datetime":"ayer","client_ip":"203.0.113.7"})");
  EXPECT_TRUE(hora.ConsultarHora());
  EXPECT_TRUE(hora.HoraLeida);
  EXPECT_EQ(hora.HoraInternet, 0);
  EXPECT_FALSE(RelojDelEquipoErroneo(hora, Now()));

  // A member missing: both cleared, no log line.
  nube_->Responder("GET", "^/api/timezone/Etc/utc$", 200, R"({"utc_datetime":")" + TextoUTC(NowUTC()) + R"("})");
  EXPECT_TRUE(hora.ConsultarHora());
  EXPECT_EQ(hora.HoraInternet, 0);
  EXPECT_EQ(hora.IPPublica.Get(), "");

  // Not JSON: both cleared and the timing log says so.
  nube_->Responder("GET", "^/api/timezone/Etc/utc$", 200, "<html>mantenimiento</html>");
  EXPECT_TRUE(hora.ConsultarHora());
  EXPECT_EQ(hora.HoraInternet, 0);
  EXPECT_EQ(hora.IPPublica.Get(), "");
  EXPECT_TRUE(AlgunaLineaCon("Error de JSON / ComprobarHora: "));

  // A refused answer is a failed request.
  nube_->Responder("GET", "^/api/timezone/Etc/utc$", 503, "{}");
  EXPECT_FALSE(hora.ConsultarHora());
  LocalPOS.URLHoraInternet = "http://127.0.0.1:" + std::to_string(PuertoLibre());
  EXPECT_FALSE(hora.ConsultarHora());
}

TEST_F(ChequeosTest, HiloDeHoraMarcaNoLeidaTrasUnFallo) {
  LocalPOS.URLHoraInternet = "http://127.0.0.1:" + std::to_string(PuertoLibre());
  auto* hora = new TCheckInternetTime(true);
  hora->FreeOnTerminate = false;
  hora->IntervaloMs = 20;
  hora->Start();
  for (int i = 0; i < 100 && hora->HoraLeida; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(hora->HoraLeida);
  delete hora;
}

// ---------------------------------------------------------------------------
// LAN presence

// The LAN order server of the test: a UDP socket on loopback that answers
// the next datagram it receives with `respuesta`.
class ServidorLan {
 public:
  ServidorLan() {
    s_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(s_, reinterpret_cast<sockaddr*>(&a), &n);
    puerto_ = ntohs(a.sin_port);
  }
  ~ServidorLan() {
    if (hilo_.joinable()) hilo_.join();
    close(s_);
  }
  int Puerto() const { return puerto_; }
  // Answers the next datagram (waiting up to 2 s) from another thread.
  void ResponderCon(const std::string& respuesta) {
    hilo_ = std::thread([this, respuesta] {
      pollfd p{s_, POLLIN, 0};
      if (poll(&p, 1, 2000) != 1) return;
      char b[512];
      sockaddr_in de{};
      socklen_t n = sizeof de;
      const ssize_t r = recvfrom(s_, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&de), &n);
      if (r < 0) return;
      recibido_.assign(b, static_cast<size_t>(r));
      sendto(s_, respuesta.data(), respuesta.size(), 0, reinterpret_cast<sockaddr*>(&de), n);
    });
  }
  std::string Recibido() {
    if (hilo_.joinable()) hilo_.join();
    return recibido_;
  }

 private:
  int s_ = -1;
  int puerto_ = 0;
  std::thread hilo_;
  std::string recibido_;
};

TEST_F(ChequeosTest, PresenciaEnLanAceptaSoloElIdDeLaEmpresa) {
  LocalPOS.idEmpresa = "4321";
  LocalPOS.DireccionZeroConfig = "127.0.0.1";
  const struct {
    const char* respuesta;
    const char* direccion;  // IPKestrova afterwards (it was "10.9.9.9")
  } kCasos[] = {
      {"4321\r\n", "127.0.0.1"}, {"  4321\t", "127.0.0.1"}, {"4321", "127.0.0.1"},
      {"1234", "10.9.9.9"},      {"43210", "10.9.9.9"},     {"hola", "10.9.9.9"},
  };
  for (const auto& c : kCasos) {
    ServidorLan servidor;
    LocalPOS.PuertoZeroConfig = servidor.Puerto();
    LocalPOS.IPKestrova = "10.9.9.9";
    TZeroConfig zc(true);
    zc.FreeOnTerminate = false;
    servidor.ResponderCon(c.respuesta);
    zc.Buscar();
    EXPECT_EQ(servidor.Recibido(), "4321");
    EXPECT_EQ(LocalPOS.IPKestrova, c.direccion) << c.respuesta;
  }
}

TEST_F(ChequeosTest, PresenciaEnLanSinRespuestaManualOFallo) {
  LocalPOS.idEmpresa = "4321";
  LocalPOS.DireccionZeroConfig = "127.0.0.1";
  ServidorLan servidor;
  LocalPOS.PuertoZeroConfig = servidor.Puerto();
  TZeroConfig zc(true);
  zc.FreeOnTerminate = false;

  // Set by hand: nothing is sent and the address is never changed.
  LocalPOS.IPKestrova = "10.9.9.9";
  LocalPOS.PedidosEnLANManual = true;
  servidor.ResponderCon("4321");
  zc.Buscar();
  EXPECT_EQ(servidor.Recibido(), "");
  EXPECT_EQ(LocalPOS.IPKestrova, "10.9.9.9");
  LocalPOS.PedidosEnLANManual = false;

  // Nobody answers: the address stays.
  zc.Buscar();
  EXPECT_EQ(LocalPOS.IPKestrova, "10.9.9.9");

  // The broadcast cannot be sent: the address is cleared.
  LocalPOS.DireccionZeroConfig = "no es una direccion";
  zc.Buscar();
  EXPECT_EQ(LocalPOS.IPKestrova, "");
}

}  // namespace
