// The bounds that keep one client from holding the server: connections,
// line length and count, body size, a bad Content-Length, the time to send a
// request's head; and the request reader itself on a scripted source.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "restserver/ServidorHTTPPrueba.h"

namespace {

class Limites : public ServidorHTTPPrueba {};

// Resident memory of this process.
int64_t MemoriaResidente() {
  std::ifstream f("/proc/self/statm");
  int64_t total = 0, residente = 0;
  f >> total >> residente;
  return residente * sysconf(_SC_PAGESIZE);
}

// Sends `cabeza` and then `cuerpo` in pieces, and stops sending as soon as
// an answer arrives: its status line ("" when none came within 30 s).
std::string EnviarHastaLaRespuesta(int puerto, const std::string& cabeza, const std::string& cuerpo) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string recibido;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    // Head and body sent as one stream, without copying the body.
    const size_t total = cabeza.size() + cuerpo.size();
    size_t enviado = 0;
    const auto limite = std::chrono::steady_clock::now() + 30s;
    while (recibido.find("\r\n") == std::string::npos && std::chrono::steady_clock::now() < limite) {
      pollfd p{fd, static_cast<short>(POLLIN | (enviado < total ? POLLOUT : 0)), 0};
      if (poll(&p, 1, 100) <= 0) continue;
      if (p.revents & POLLIN) {
        char b[4096];
        const ssize_t n = recv(fd, b, sizeof b, 0);
        if (n <= 0) break;
        recibido.append(b, static_cast<size_t>(n));
      } else if (p.revents & POLLOUT) {
        const bool enCabeza = enviado < cabeza.size();
        const char* desde = enCabeza ? cabeza.data() + enviado : cuerpo.data() + (enviado - cabeza.size());
        const size_t resta = enCabeza ? cabeza.size() - enviado : total - enviado;
        const ssize_t n = send(fd, desde, std::min<size_t>(65536, resta), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) enviado += static_cast<size_t>(n);
      } else {
        break;
      }
    }
  }
  close(fd);
  return recibido.substr(0, recibido.find("\r\n"));
}

TEST_F(Limites, UnCuerpoDemasiadoGrandeSeRechazaSinLeerlo) {
  for (const std::string largo : {"2147483648", "8388609", "99999999999999999"}) {
    ClienteCrudo c(puerto_);
    // Only the head is sent: the answer must not wait for the body.
    ASSERT_TRUE(c.Escribir("POST /api/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: " + largo +
                           "\r\n\r\n"));
    const TRespuestaCruda r = c.Respuesta(5s);
    EXPECT_EQ(r.Estado, "HTTP/1.1 413 Content Too Large") << largo;
    EXPECT_FALSE(r.Cabecera("Connection: close").empty());
    EXPECT_TRUE(c.CerradaPorElServidor()) << largo;
  }
  // The bound itself is accepted from a caller its head proves.
  std::string cuerpo(8 * 1024 * 1024, ' ');
  cuerpo.replace(0, 2, "{}");
  EXPECT_EQ(Pedir(Post("/api/pedidosmesas", cuerpo, "Authorization: Bearer " + Token() + "\r\n")).Estado,
            "HTTP/1.1 200 OK");
}

TEST_F(Limites, ElCuerpoDeQuienNoMuestraCredencialesTieneSuPropioLimite) {
  struct Caso {
    std::string uri, cabeceras;
    size_t largo;
    std::string estado;
  };
  const std::string token = "Authorization: Bearer " + Token() + "\r\n";
  const std::vector<Caso> casos = {
      {"/api/login", "", 8 * 1024, "HTTP/1.1 200 OK"},
      {"/api/login", "", 8 * 1024 + 1, "HTTP/1.1 413 Content Too Large"},
      {"/api/register-device", "", 8 * 1024 + 1, "HTTP/1.1 413 Content Too Large"},
      {"/api/enviarPedido", "", 64 * 1024 + 1, "HTTP/1.1 413 Content Too Large"},
      // A write route reads a body that may carry the pair, up to 1 MiB...
      {"/api/pedidosmesas", "", 1024 * 1024, "HTTP/1.1 401 Unauthorized"},
      {"/api/pedidosmesas", "", 1024 * 1024 + 1, "HTTP/1.1 413 Content Too Large"},
      {"/api/pedidosmesas", "Authorization: Bearer falso\r\n", 1024 * 1024 + 1, "HTTP/1.1 413 Content Too Large"},
      // ...and the whole bound when the head shows who calls.
      {"/api/pedidosmesas", token, 2 * 1024 * 1024, "HTTP/1.1 200 OK"},
      {"/api/pedidosmesas?param_idvendedor=V1&param_codigo=1234", "", 2 * 1024 * 1024, "HTTP/1.1 200 OK"},
  };
  for (const Caso& c : casos) {
    std::string cuerpo(c.largo, ' ');
    cuerpo.replace(0, 2, "{}");
    EXPECT_EQ(EnviarHastaLaRespuesta(puerto_, "", Post(c.uri, cuerpo, c.cabeceras)), c.estado)
        << c.uri << " " << c.largo;
  }
  // A refused address gets its 401 before it sends the body.
  GuardiaIntentos().Vaciar();
  for (int i = 0; i < TGuardiaIntentos::kFallosMaximos; ++i) GuardiaIntentos().Fallo("127.0.0.1");
  ClienteCrudo c(puerto_);
  ASSERT_TRUE(c.Escribir("POST /api/pedidosmesas HTTP/1.1\r\nContent-Type: application/json\r\n"
                         "Content-Length: 1000\r\n\r\n"));
  EXPECT_EQ(c.Respuesta(5s).Estado, "HTTP/1.1 401 Unauthorized");
}

TEST_F(Limites, CuerposGrandesSinCredencialesNoLlenanLaMemoria) {
  // An array of 4 Mi small numbers: 8 MiB of text, far more as a tree.
  std::string cuerpo = "[";
  cuerpo.reserve(8 * 1024 * 1024);
  for (size_t i = 0; i < (8 * 1024 * 1024 - 3) / 2; ++i) cuerpo += "0,";
  cuerpo += "0]";
  ASSERT_LE(cuerpo.size(), static_cast<size_t>(TLimitesHTTP{}.CuerpoMaximo));
  for (const std::string ruta : {"/api/login", "/api/pedidosmesas"}) {
    const int64_t antes = MemoriaResidente();
    std::atomic<int64_t> pico{antes};
    std::atomic<bool> fin{false};
    std::thread medidor([&] {
      while (!fin) {
        const int64_t m = MemoriaResidente();
        if (m > pico) pico = m;
        std::this_thread::sleep_for(5ms);
      }
    });
    std::vector<std::string> estados(32);
    std::vector<std::thread> clientes;
    const std::string conLargo = "POST " + ruta + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                                 "Content-Length: " + std::to_string(cuerpo.size()) + "\r\n\r\n";
    for (size_t i = 0; i < estados.size(); ++i)
      clientes.emplace_back([&, i] { estados[i] = EnviarHastaLaRespuesta(puerto_, conLargo, cuerpo); });
    for (auto& t : clientes) t.join();
    fin = true;
    medidor.join();
    for (const std::string& e : estados)
      EXPECT_TRUE(e == "HTTP/1.1 413 Content Too Large" || e == "HTTP/1.1 401 Unauthorized") << ruta << ": " << e;
    EXPECT_LT(pico - antes, 200 * 1024 * 1024) << ruta << ": " << (pico - antes) / (1024 * 1024) << " MiB";
  }
}

TEST_F(Limites, UnContentLengthInvalidoContesta400) {
  for (const std::string valor : {"12abc", "-1", "0x10", "", "1 2"}) {
    ClienteCrudo c(puerto_);
    ASSERT_TRUE(c.Escribir("POST /api/login HTTP/1.1\r\nContent-Length: " + valor + "\r\n\r\n{}"));
    EXPECT_EQ(c.Respuesta().Estado, "HTTP/1.1 400 Bad Request") << valor;
    EXPECT_TRUE(c.CerradaPorElServidor()) << valor;
  }
  // Two that disagree; two that agree are one.
  EXPECT_EQ(Pedir("POST /api/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}x").Estado,
            "HTTP/1.1 400 Bad Request");
  EXPECT_EQ(Pedir("POST /api/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                  "content-length: 2\r\n\r\n{}")
                .Estado,
            "HTTP/1.1 200 OK");
}

TEST_F(Limites, UnCuerpoConTransferEncodingContesta501YCierra) {
  int llamadas = 0;
  RegistrarManejadorPOST("pedidosmesas", [&](TTCPHttpThrd&, const std::string&) {
    ++llamadas;
    return std::string("{}");
  });
  const std::string auth = "Authorization: Bearer " + Token() + "\r\n";
  for (const std::string cabecera : {"Transfer-Encoding: chunked", "transfer-encoding: gzip, chunked",
                                     "TRANSFER-ENCODING: identity"}) {
    ClienteCrudo c(puerto_);
    // Its pieces must not be read as a next request.
    ASSERT_TRUE(c.Escribir("POST /api/pedidosmesas HTTP/1.1\r\nContent-Type: application/json\r\n" + auth +
                           cabecera + "\r\n\r\n2\r\n{}\r\n0\r\n\r\nGET /api/health HTTP/1.1\r\n\r\n"));
    const TRespuestaCruda r = c.Respuesta();
    EXPECT_EQ(r.Estado, "HTTP/1.1 501 Not Implemented") << cabecera;
    EXPECT_FALSE(r.Cabecera("Connection: close").empty()) << cabecera;
    EXPECT_TRUE(c.CerradaPorElServidor()) << cabecera;
    EXPECT_TRUE(c.Pendiente().empty()) << cabecera << ": " << c.Pendiente();
  }
  EXPECT_EQ(llamadas, 0);
}

TEST_F(Limites, LineasLargasOMuchasCabecerasContestan431) {
  struct Caso {
    std::string pedido, estado;
  };
  const std::string ocho(8192 - std::string("X-Relleno: ").size(), 'a');
  std::string cien, cientouno;
  for (int i = 0; i < 100; ++i) cien += "X-" + std::to_string(i) + ": v\r\n";
  cientouno = cien + "X-100: v\r\n";
  const std::vector<Caso> casos = {
      {"GET /api/health HTTP/1.1\r\nX-Relleno: " + std::string(9 * 1024, 'a') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"GET /api/health HTTP/1.1\r\nX-Relleno: " + ocho + "\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET /api/health HTTP/1.1\r\nX-Relleno: " + ocho + "a\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {"GET /api/health?" + std::string(9000, 'q') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {"GET /api/health HTTP/1.1\r\n" + cien + "\r\n", "HTTP/1.1 200 OK"},
      {"GET /api/health HTTP/1.1\r\n" + cientouno + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  for (const Caso& c : casos) {
    ClienteCrudo k(puerto_);
    ASSERT_TRUE(k.Escribir(c.pedido));
    EXPECT_EQ(k.Respuesta().Estado, c.estado) << c.pedido.substr(0, 40) << " (" << c.pedido.size() << ")";
  }
  // A line that never ends is cut at the bound, not buffered without end.
  ClienteCrudo k(puerto_);
  ASSERT_TRUE(k.Escribir("GET /api/health HTTP/1.1\r\nX: "));
  for (int i = 0; i < 20 && k.Escribir(std::string(1024, 'b')); ++i) {
  }
  EXPECT_EQ(k.Respuesta().Estado, "HTTP/1.1 431 Request Header Fields Too Large");
}

TEST_F(Limites, MasAllaDe256ConexionesOcupadasSeContesta503YLaSaludSigue) {
  // Each of them has begun a request: none is idle.
  std::vector<std::unique_ptr<ClienteCrudo>> abiertas;
  for (int i = 0; i < 256; ++i) {
    abiertas.push_back(std::make_unique<ClienteCrudo>(puerto_));
    ASSERT_TRUE(abiertas.back()->Conectado());
    ASSERT_TRUE(abiertas.back()->Escribir("GET /api/health HTTP/1.1\r\n"));
  }
  ASSERT_TRUE(Esperar([&] { return servidor_->ConexionesAbiertas() == 256; }, 20s));
  int rechazadas = 0;
  for (int i = 0; i < 44; ++i) {
    ClienteCrudo extra(puerto_);
    // Half of them send their request at once: the 503 must outlive the
    // unread request instead of being wiped out by a reset.
    if (i % 2 == 1) extra.Escribir(Post("/api/login", "{\"relleno\":\"" + std::string(4000, 'r') + "\"}"));
    const TRespuestaCruda r = extra.Respuesta(5s);
    if (r.Estado == "HTTP/1.1 503 Service Unavailable") ++rechazadas;
    EXPECT_TRUE(extra.CerradaPorElServidor()) << i << ": " << r.Estado;
  }
  EXPECT_EQ(rechazadas, 44);
  EXPECT_EQ(servidor_->ConexionesAbiertas(), 256u);
  // Those already open are still served.
  ASSERT_TRUE(abiertas.front()->Escribir("Host: x\r\n\r\n"));
  EXPECT_EQ(abiertas.front()->Respuesta().Estado, "HTTP/1.1 200 OK");
  // Once some close, new ones are served again.
  abiertas.resize(200);
  ASSERT_TRUE(Esperar([&] { return servidor_->ConexionesAbiertas() <= 200; }, 20s));
  EXPECT_EQ(Pedir(Get("/api/health")).Estado, "HTTP/1.1 200 OK");
}

TEST_F(Limites, LasConexionesOciosasNoDejanAfueraAUnClienteNuevo) {
  std::vector<std::unique_ptr<ClienteCrudo>> ociosas;
  for (int i = 0; i < 300; ++i) {
    ociosas.push_back(std::make_unique<ClienteCrudo>(puerto_));
    ASSERT_TRUE(ociosas.back()->Conectado());
  }
  ASSERT_TRUE(Esperar([&] { return servidor_->ConexionesAtendidas() >= 256; }, 20s));
  // The other 44 are still being taken in when a real client comes: it is
  // answered at once.
  ClienteCrudo nuevo(puerto_);
  ASSERT_TRUE(nuevo.Escribir(Get("/api/health")));
  // Well within the time the stalled accept loop took for the 44 (about 9 s).
  const TRespuestaCruda r = nuevo.Respuesta(5s);
  // Served, not refused: room was made by closing idle ones, oldest first.
  EXPECT_EQ(r.Estado, "HTTP/1.1 200 OK");
  EXPECT_LE(servidor_->ConexionesAbiertas(), 256u);
  EXPECT_TRUE(ociosas.front()->CerradaPorElServidor());
  EXPECT_FALSE(ociosas.back()->CerradaPorElServidor(200ms));
  // A connection that dropped its idleness by sending is kept.
  ASSERT_TRUE(ociosas.back()->Escribir(Get("/api/health")));
  EXPECT_EQ(ociosas.back()->Respuesta().Estado, "HTTP/1.1 200 OK");
}

TEST_F(Limites, UnaCabeceraLentaSeCortaAlVencerSuPlazo) {
  // The program's own limit is 30 s; a short one here, so the test does not
  // wait in real time.
  EXPECT_EQ(TLimitesHTTP{}.PlazoCabecera, 30s);
  TLimitesHTTP limites;
  limites.PlazoCabecera = 3s;
  Iniciar(limites);
  // Beside it, a connection that never sends anything: it has the same time.
  ClienteCrudo callada(puerto_);
  ClienteCrudo c(puerto_);
  const std::string pedido = Get("/api/health", "X-Lento: " + std::string(100, 'z') + "\r\n");
  const auto inicio = std::chrono::steady_clock::now();
  bool cortada = false;
  // A byte every 200 ms never lets a single wait run out.
  for (size_t i = 0; i < pedido.size() && !cortada; ++i) {
    c.Escribir(pedido.substr(i, 1));
    cortada = c.CerradaPorElServidor(200ms);
  }
  const auto pasados = std::chrono::steady_clock::now() - inicio;
  EXPECT_TRUE(cortada);
  EXPECT_GE(pasados, 2800ms);
  EXPECT_LE(pasados, 8s);
  EXPECT_TRUE(c.Pendiente().empty()) << "cut without an answer";
  EXPECT_TRUE(callada.CerradaPorElServidor(2s));
  EXPECT_TRUE(callada.Pendiente().empty());
  EXPECT_EQ(Pedir(Get("/api/health")).Estado, "HTTP/1.1 200 OK");
}

TEST_F(Limites, UnCuerpoLentoSeCortaAlVencerSuPlazo) {
  TLimitesHTTP limites;
  limites.PlazoCuerpo = 2s;
  Iniciar(limites);
  ClienteCrudo c(puerto_);
  ASSERT_TRUE(c.Escribir("POST /api/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n"));
  // A byte every 200 ms never lets a single wait run out.
  const auto inicio = std::chrono::steady_clock::now();
  bool cortada = false;
  for (int i = 0; i < 40 && !cortada; ++i) {
    c.Escribir(" ");
    cortada = c.CerradaPorElServidor(200ms);
  }
  const auto pasados = std::chrono::steady_clock::now() - inicio;
  EXPECT_TRUE(cortada);
  EXPECT_GE(pasados, 1800ms);
  EXPECT_LE(pasados, 5s);
  EXPECT_TRUE(c.Pendiente().empty()) << "cut without an answer";
  // A body in time is served.
  EXPECT_EQ(Pedir(Post("/api/login", "{}")).Estado, "HTTP/1.1 200 OK");
}

TEST_F(Limites, AlDetenerseSeCierranTodasLasConexionesYSusHilos) {
  std::vector<std::unique_ptr<ClienteCrudo>> abiertas;
  for (int i = 0; i < 20; ++i) abiertas.push_back(std::make_unique<ClienteCrudo>(puerto_));
  // One in the middle of a request's head, one in the middle of a body.
  abiertas[0]->Escribir("GET /api/health HTTP/1.1\r\nX: ");
  abiertas[1]->Escribir("POST /api/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{");
  ASSERT_TRUE(Esperar([&] { return servidor_->ConexionesAbiertas() == 20; }, 20s));
  const auto inicio = std::chrono::steady_clock::now();
  servidor_->Detener();
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, 5s);
  EXPECT_FALSE(servidor_->Activo());
  EXPECT_EQ(servidor_->ConexionesAbiertas(), 0u);
  for (auto& c : abiertas) EXPECT_TRUE(c->CerradaPorElServidor(2s));
  ClienteCrudo tarde(puerto_);
  EXPECT_FALSE(tarde.Conectado());
}

TEST_F(Limites, ElPuertoOcupadoSeReintentaHastaQueQuedaLibre) {
  const int puerto = PuertoLibre();
  const int ocupante = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(ocupante, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(ocupante, 1), 0);
  TTCPHttpDaemon d("/tmp/", puerto, "127.0.0.1");
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(d.Activo());
  close(ocupante);
  EXPECT_TRUE(Esperar([&] { return d.Activo(); }, 10s));
  ClienteCrudo c(puerto);
  ASSERT_TRUE(c.Escribir(Get("/api/health")));
  EXPECT_EQ(c.Respuesta().Estado, "HTTP/1.1 200 OK");
}

// The reader on a scripted source: each step hands over some bytes, or
// nothing (a time-out).
class FuenteGuion : public TFuenteBytes {
 public:
  std::deque<std::string> Pasos;
  ssize_t Recibir(char* b, size_t n, int) override {
    if (Pasos.empty()) return 0;
    std::string& p = Pasos.front();
    if (p.empty()) {
      Pasos.pop_front();
      return -1;
    }
    const size_t toma = std::min(n, p.size());
    std::memcpy(b, p.data(), toma);
    p.erase(0, toma);
    if (p.empty()) Pasos.pop_front();
    return static_cast<ssize_t>(toma);
  }
};

TEST(LectorHTTP, LasSolicitudesDeUnFlujoEnPedazos) {
  FuenteGuion f;
  f.Pasos = {"GET /a HT", "TP/1.1\r\nHost: x\r", "\nContent-Length: 3\r\n\r\nab", "cPOST /b HTTP/1.0\nA: 1\n\n",
             "GET /c\r\n"};
  TLectorHTTP lector(f);
  TSolicitudHTTP s;
  const TLimitesHTTP limites;
  ASSERT_EQ(LeerSolicitud(lector, s, limites).Tipo, TResultadoLectura::Solicitud);
  EXPECT_EQ(s.Metodo, "GET");
  EXPECT_EQ(s.URI, "/a");
  EXPECT_EQ(s.Cabeceras, (std::vector<std::string>{"Host: x", "Content-Length: 3"}));
  EXPECT_EQ(s.Cuerpo, "abc");
  EXPECT_FALSE(s.CerrarDespues);
  ASSERT_EQ(LeerSolicitud(lector, s, limites).Tipo, TResultadoLectura::Solicitud);
  EXPECT_EQ(s.Metodo, "POST");
  EXPECT_EQ(s.Protocolo, "HTTP/1.0");
  EXPECT_TRUE(s.CerrarDespues);
  EXPECT_EQ(s.Cabeceras, (std::vector<std::string>{"A: 1"}));
  ASSERT_EQ(LeerSolicitud(lector, s, limites).Tipo, TResultadoLectura::Solicitud);
  EXPECT_EQ(s.URI, "/c");
  EXPECT_TRUE(s.Protocolo.empty());
  EXPECT_EQ(LeerSolicitud(lector, s, limites).Tipo, TResultadoLectura::Terminar);
}

TEST(LectorHTTP, UnSilencioOUnCierreAMitadTerminanSinRespuesta) {
  for (const std::deque<std::string>& pasos :
       {std::deque<std::string>{"GET /a HTTP/1.1\r\n", ""}, std::deque<std::string>{"GET /a HTTP/1.1\r\nHost"},
        std::deque<std::string>{"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nab", ""},
        std::deque<std::string>{""}}) {
    FuenteGuion f;
    f.Pasos = pasos;
    TLectorHTTP lector(f);
    TSolicitudHTTP s;
    EXPECT_EQ(LeerSolicitud(lector, s, TLimitesHTTP{}).Tipo, TResultadoLectura::Terminar) << pasos.front();
  }
}

TEST(LectorHTTP, ElCuerpoCreceConLoQueLlegaNoConLoAnunciado) {
  FuenteGuion f;
  f.Pasos = {"POST /a HTTP/1.1\r\nContent-Length: 8388608\r\n\r\n{}"};
  TLectorHTTP lector(f);
  TSolicitudHTTP s;
  EXPECT_EQ(LeerSolicitud(lector, s, TLimitesHTTP{}).Tipo, TResultadoLectura::Terminar);
  EXPECT_EQ(s.Cuerpo, "{}");
  EXPECT_LT(s.Cuerpo.capacity(), 65536u);
}

TEST(LectorHTTP, LaCabeceraDeLaRespuestaParaUnaFechaConocida) {
  const auto momento = std::chrono::system_clock::from_time_t(784111777);  // 1994-11-06 08:49:37 UTC
  EXPECT_EQ(FechaIMF(momento), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(CabeceraRespuesta("", 200, {"X: 1"}, 3, true, momento), " 200 OK\r\n");
  const std::string c = CabeceraRespuesta("HTTP/1.0", 404, {"Content-type: application/json"}, 3, true, momento);
  EXPECT_EQ(c.substr(0, c.find("Access")), "HTTP/1.0 404 Not Found\r\nContent-type: application/json\r\n");
  EXPECT_NE(c.find("\r\nContent-length: 3\r\nConnection: close\r\nDate: Sun, 06 Nov 1994 08:49:37 GMT\r\n"
                   "Server: Kestrova\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(CabeceraRespuesta("HTTP/1.1", 299, {}, 0, false, momento).substr(0, 14), "HTTP/1.1 299\r\n");
}

// The Date line across the calendar's edges: leap days, the ends of a
// year and of a century, and a moment before 1970 (the second it lies in,
// not the one after). A part of a second never moves it to the next one.
TEST(LectorHTTP, LaFechaDeLaRespuestaEnLosBordesDelCalendario) {
  using namespace std::chrono;
  const struct {
    int64_t Ms;
    const char* Texto;
  } casos[] = {
      {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
      {-1, "Wed, 31 Dec 1969 23:59:59 GMT"},
      {-1000, "Wed, 31 Dec 1969 23:59:59 GMT"},
      {951782400999, "Tue, 29 Feb 2000 00:00:00 GMT"},
      {946684799000, "Fri, 31 Dec 1999 23:59:59 GMT"},
      {1798761599500, "Thu, 31 Dec 2026 23:59:59 GMT"},
      {4102444800000, "Fri, 01 Jan 2100 00:00:00 GMT"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Ms);
    EXPECT_EQ(FechaIMF(system_clock::time_point(milliseconds(c.Ms))), c.Texto);
  }
}

}  // namespace
